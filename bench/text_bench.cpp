// Text on the software rasterizer: 3000 glyph sprites per frame through
// DrawText (30 strings of 100 characters, caption font, 64 pixels), then a
// present. Run from the build directory: cd build && bench/text_bench

#include <benchmark/benchmark.h>

#include <string>

#include "app/offscreen_session.h"
#include "draw2d/fonts.h"
#include "draw2d/text.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"

namespace {

void Draw3000Glyphs(benchmark::State& state) {
    std::string error;
    if (!StartSession({}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LoadFont("seguibli.ttf", 64, 8);
    std::string line;
    for (int i = 0; i < 100; ++i) line.push_back(char('A' + i % 58));
    for (auto _ : state) {
        for (int row = 0; row < 30; ++row)
            DrawText(8, line.c_str(), float(-200 + row * 7), float(24 + row * 24), 0.8f, textAlignLeft);
        gpu::Present(renderer.swapChain.get(), 0, 0);
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(3000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    EndSession();
}

}  // namespace

BENCHMARK(Draw3000Glyphs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_MAIN();
