// The cost of each post-processing effect at 1280 x 720, offscreen on this
// machine's GL driver, as a multiple of the plain copy pass "PS" measured in
// the same run (counter copy_passes); the bloom likewise. Each iteration
// draws the effect and then a tiny pass that reads its result, so the time
// includes the GPU work. Run from the build directory: cd build && bench/post_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "draw2d/primitives.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"
#include "post/passes.h"
#include "post/post_processor.h"

namespace {

RenderTarget probe;       // 8 x 8: a pass into it waits for the effect's target
double copySeconds = 0;   // one copy pass, measured first

void Start() {
    std::string error;
    if (!StartSession({}, &error)) std::fprintf(stderr, "post_bench: %s\n", error.c_str());
    if (!postProcessor.compositeSet) postProcessor.create();
    CreateRenderTarget(8, 8, probe);
}

// Reads the chain target at chainPosition into the probe and back to the CPU.
void Wait() {
    BindPassTarget(probe.targetView.get(), false);
    SetReducedViewport(8, 8);
    FullScreenPass(postProcessor.compositeSet.get(),
                   postProcessor.chainResourceViews[postProcessor.chainPosition].get());
    std::vector<uint8_t> bytes;
    gpu::ReadBack(renderer.context.get(), probe.texture.get(), &bytes);
}

void Scene() {
    BindSceneTarget();
    const float colour[4] = {0.6f, 0.4f, 0.9f, 1};
    DrawRect(0, 0, 1280, 720, colour);
    const float white[4] = {1, 1, 1, 1};
    DrawRect(600, 300, 80, 80, white);
}

double Run(benchmark::State& state, uint32_t effect) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene();
        Wait();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (effect == 0) {
            BindPassTarget(postProcessor.chainTargetViews[1].get(), false);
            SetClientViewport();
            FullScreenPass(postProcessor.compositeSet.get(),
                           postProcessor.chainResourceViews[0].get());
            postProcessor.chainPosition = 1;
        } else {
            postProcessor.apply(effect, DemoFrame{});
        }
        Wait();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / double(state.iterations());
}

void CopyPass(benchmark::State& state) {
    copySeconds = Run(state, 0);
    state.counters["copy_passes"] = 1;
}

void Effect(benchmark::State& state) {
    const double seconds = Run(state, uint32_t(state.range(0)));
    if (copySeconds > 0) state.counters["copy_passes"] = seconds / copySeconds;
}

}  // namespace

BENCHMARK(CopyPass)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(Effect)->DenseRange(1, int(postEffects::count))->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv) {
    Start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    probe.texture.release();
    probe.targetView.release();
    probe.resourceView.release();
    postProcessor.release();
    EndSession();
    return 0;
}
