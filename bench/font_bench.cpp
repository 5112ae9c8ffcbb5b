// Baking one font slot: LoadFont of "segoeui.ttf" 64 units high for outputs
// of 720 and 2160 lines (64 and 192 pixels; file read, check, bake, R8 atlas
// upload), and the check and bake alone at 64 pixels. Run from the
// build directory, where Data/ is staged: cd build && bench/font_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "draw2d/draw2d.h"
#include "draw2d/fonts.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"
#include "platform/picture/font_bake.h"

namespace {

void LoadFontSlot64(benchmark::State& state) {
    const float outputLines = float(state.range(0));
    std::string error;
    if (!StartSession({}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        LoadFont("segoeui.ttf", 64, 3, outputLines);
        if (!draw2d.fontSlots[3].atlas) state.SkipWithError("Data/segoeui.ttf did not load");
    }
    EndSession();
}

void CheckAndBake64(benchmark::State& state) {
    std::vector<uint8_t> font;
    if (FILE* file = std::fopen("Data/segoeui.ttf", "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) font.push_back(uint8_t(c));
        std::fclose(file);
    }
    std::vector<uint8_t> bitmap(2048 * 2048);
    picture::BakedChar chars[96];
    for (auto _ : state) {
        if (!picture::BakeFont(font.data(), font.size(), 64, bitmap.data(), 2048, 2048, 32, 96, chars))
            state.SkipWithError("bake refused");
    }
}

void CheckOnly(benchmark::State& state) {
    std::vector<uint8_t> font;
    if (FILE* file = std::fopen("Data/segoeui.ttf", "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) font.push_back(uint8_t(c));
        std::fclose(file);
    }
    for (auto _ : state) benchmark::DoNotOptimize(picture::FontIsSafeToBake(font.data(), font.size(), 32, 96));
}

}  // namespace

BENCHMARK(LoadFontSlot64)->Arg(720)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CheckAndBake64)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
