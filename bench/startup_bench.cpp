// Time from the program's start-up to its first presented frame, offscreen
// on this machine's GL driver (shader compilation and the first draws'
// code generation included). Run from the build directory, where Shaders/
// is staged: cd build && bench/startup_bench
//
// The first start-up in a process is what a user waits for: it also pays
// for the libraries' first use and for every page of memory the driver
// touches for the first time. Later ones in the same process reuse memory
// the allocator kept, so they are reported apart. Each is timed at the
// default 1280 x 720 (the argument 720) and at 3840 x 2160 (2160), where the
// fonts are baked larger for the output.

#include <benchmark/benchmark.h>

#include <string>

#include "app/offscreen_session.h"
#include "app/shell.h"

namespace {

void StartUpToFirstFrame(benchmark::State& state) {
    const int32_t lines = int32_t(state.range(0));
    SessionStart start{};
    if (lines != 720) start = {lines * 16 / 9, lines, 0, false, false};  // 720: the defaults
    for (auto _ : state) {
        std::string error;
        if (!StartSession(start, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        RunPass();  // the first frame, presented
        state.PauseTiming();
        EndSession();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(StartUpToFirstFrame)
    ->Name("FirstStartUpInTheProcess")
    ->Arg(720)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(StartUpToFirstFrame)
    ->Name("LaterStartUps")
    ->Arg(720)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_MAIN();
