// Every caption of the release table against the room the strip gives it:
// both lines start at x 600 and must end by x 1260, measured with the glyphs
// the program bakes (the first line in slot 8's font, the second in slot
// 10's, both 64 units high) for outputs of 720, 1080 and 2160 lines, placed
// by DrawText's own rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw2d/text_placement.h"
#include "platform/picture/font_bake.h"
#include "script/release_table.h"

namespace {

constexpr float kCaptionX = 600;
constexpr float kRightLimit = 1260;
constexpr int kAtlasSize = 2048;

struct BakedSlot {
    bool loaded = false;
    float bakePixels = 1;
    picture::BakedChar glyphs[96] = {};
};

BakedSlot Bake(const char* path, float outputLines) {
    BakedSlot slot;
    const int32_t pixelHeight = FontBakeHeight(64, outputLines);
    slot.bakePixels = float(pixelHeight) / 64;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> font{std::istreambuf_iterator<char>(file), {}};
    std::vector<uint8_t> bitmap(size_t(kAtlasSize) * kAtlasSize);
    slot.loaded = !font.empty() && picture::BakeFont(font.data(), font.size(), float(pixelHeight), bitmap.data(),
                                                      kAtlasSize, kAtlasSize, 32, 96, slot.glyphs);
    return slot;
}

// The rightmost layout x that a line drawn from x touches: the pen's end or
// the far edge of a glyph's box, whichever lies further right.
float RightEdge(const BakedSlot& slot, const TextGrid& grid, const std::string& line, float x) {
    float pen = x, right = x;
    for (unsigned char c : line) {
        if (c < 32 || c > 127) continue;
        const picture::BakedChar& g = slot.glyphs[c - 32];
        const GlyphQuad quad = PlaceGlyph(g, slot.bakePixels, pen, 0, grid);
        right = std::max(right, quad.left + quad.width);
        pen += g.xadvance / slot.bakePixels;
        right = std::max(right, pen);
    }
    return right;
}

class CaptionWidth : public ::testing::TestWithParam<float> {};

TEST_P(CaptionWidth, EveryLineEndsInsideTheLayoutFromTheCaptionColumn) {
    const float lines = GetParam();
    const TextGrid grid = TextGridFor(0, 0, lines * 16 / 9, lines);
    const BakedSlot first = Bake("Data/seguibli.ttf", lines), second = Bake("Data/seguili.ttf", lines);
    ASSERT_TRUE(first.loaded) << "Data/seguibli.ttf (font slot 8)";
    ASSERT_TRUE(second.loaded) << "Data/seguili.ttf (font slot 10)";
    for (int i = 0; i < kReleaseCount; ++i) {
        const char* caption = releaseCaptions[i];
        const char* star = std::strchr(caption, '*');
        ASSERT_NE(star, nullptr) << "row " << i;
        const struct {
            const BakedSlot& slot;
            std::string text;
        } lines[] = {{first, std::string(caption, size_t(star - caption))}, {second, std::string(star + 1)}};
        for (const auto& line : lines)
            EXPECT_LE(RightEdge(line.slot, grid, line.text, kCaptionX), kRightLimit)
                << "row " << i << ": \"" << line.text << "\" leaves the screen at " << lines << " lines";
    }
}

INSTANTIATE_TEST_SUITE_P(OutputLines, CaptionWidth, ::testing::Values(720.0f, 1080.0f, 2160.0f));

}  // namespace
