// The cost of one frame of the show at 1280 x 720 at three moments: the
// intro (1.5 s), the picture strip (30 s) and the closing (64 s). The program
// is started offscreen as the capture tool starts it (setup dialog answered
// at that size, music on the pull sink) and the sound is pulled up to each
// moment; then the same moment is drawn again and again, which the show
// allows because every frame is a function of the clock alone.
//
// Offscreen, Present returns at once and the driver may still be drawing, so
// each iteration reads the presented picture back, which waits for it;
// ReadBackOnly is that read alone, to subtract. Wall time, since the
// software rasterizer draws on threads of its own.
// Run from the build directory: cd build && bench/show_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/offscreen_session.h"

namespace {

std::vector<uint8_t> picture;  // the read-back frame, reused

// Registered in ascending moments: the sound only moves forward.
void Frame(benchmark::State& state) {
    const int64_t ms = state.range(0);
    PullSoundTo(ms * 44100 / 1000, nullptr);
    if (!DrawShowFrame(ms) || !ReadPicture(&picture)) {
        state.SkipWithError("the show did not present a frame");
        return;
    }
    for (auto _ : state) {
        DrawShowFrame(ms);
        ReadPicture(&picture);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Frame)->Arg(1500)->Arg(30000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadBackOnly(benchmark::State& state) {
    for (auto _ : state) ReadPicture(&picture);
}
BENCHMARK(ReadBackOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!StartSession({1280, 720, 1000, false, false}, &error)) {
        std::fprintf(stderr, "show_bench: %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndSession();
    return 0;
}
