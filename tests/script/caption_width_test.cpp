// Every caption of the release table against the room the strip gives it:
// both lines start at x 600 and must end by x 1260, measured with the glyphs
// the program bakes (the first line in slot 8's font, the second in slot
// 10's, both at 64 pixels), placed by the same rule as DrawText.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture/font_bake.h"
#include "script/release_table.h"

namespace {

constexpr float kCaptionX = 600;
constexpr float kRightLimit = 1260;
constexpr int kAtlasSize = 2048;

struct BakedSlot {
    bool loaded = false;
    picture::BakedChar glyphs[96] = {};
};

BakedSlot Bake(const char* path, float pixelHeight) {
    BakedSlot slot;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> font{std::istreambuf_iterator<char>(file), {}};
    std::vector<uint8_t> bitmap(size_t(kAtlasSize) * kAtlasSize);
    slot.loaded = !font.empty() && picture::BakeFont(font.data(), font.size(), pixelHeight, bitmap.data(),
                                                      kAtlasSize, kAtlasSize, 32, 96, slot.glyphs);
    return slot;
}

// The rightmost layout x that a line drawn from x touches: the pen's end or
// the far edge of a glyph's box, whichever lies further right.
float RightEdge(const BakedSlot& slot, const std::string& line, float x) {
    float pen = x, right = x;
    for (char c : line) {
        if (c < 32 || c > 127) continue;
        const picture::BakedChar& g = slot.glyphs[c - 32];
        right = std::max(right, std::floor(pen + g.xoff + 0.5f) + float(g.x1 - g.x0));
        pen += g.xadvance;
        right = std::max(right, pen);
    }
    return right;
}

TEST(CaptionWidth, EveryLineEndsInsideTheLayoutFromTheCaptionColumn) {
    const BakedSlot first = Bake("Data/seguibli.ttf", 64), second = Bake("Data/seguili.ttf", 64);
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
            EXPECT_LE(RightEdge(line.slot, line.text, kCaptionX), kRightLimit)
                << "row " << i << ": \"" << line.text << "\" leaves the screen";
    }
}

}  // namespace
