// Time from the program's start-up to its first presented frame, offscreen
// on this machine's GL driver (shader compilation and the first draws'
// code generation included). Run from the build directory, where Shaders/
// is staged: cd build && bench/startup_bench
//
// The first start-up in a process is what a user waits for: it also pays
// for the libraries' first use and for every page of memory the driver
// touches for the first time. Later ones in the same process reuse memory
// the allocator kept, so they are reported apart.

#include <benchmark/benchmark.h>

#include <string>

#include "app/offscreen_session.h"
#include "app/shell.h"

namespace {

void StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        if (!StartSession({}, &error)) {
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
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(StartUpToFirstFrame)
    ->Name("LaterStartUps")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_MAIN();
