// Time from the program's start-up to its first presented frame, offscreen
// on this machine's GL driver (shader compilation and the first draws'
// code generation included). Run from the build directory, where Shaders/
// is staged: cd build && bench/startup_bench

#include <benchmark/benchmark.h>

#include "app/shell.h"
#include "platform/os/os.h"

namespace {

void StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        os::Init(os::Backend::offscreen);
        os::SetTickCount(0);
        if (StartUp(os::GetModuleHandle(nullptr), os::SW_SHOWDEFAULT) != 0) {
            state.SkipWithError("start-up failed");
            break;
        }
        RunPass();  // the first frame, presented
        state.PauseTiming();
        ShutDown();
        os::Shutdown();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
