// DrawText with the caption fonts loaded as the shell loads them (slot 8
// black italic, slot 10 light italic, both 64 pixels): glyph boxes from the
// records against the pixels read back, centring, the "*" line break,
// unloaded slots, characters without records and the blend state left; and
// at 1920 x 1080, glyphs drawn texel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw2d/canvas.h"
#include "draw2d/fonts.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "draw2d/text_placement.h"
#include "gfx/renderer.h"

namespace {

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};

class Text : public Canvas {
protected:
    void SetUp() override {
        Canvas::SetUp();
        LoadFont("seguibli.ttf", 64, 8);
        LoadFont("seguili.ttf", 64, 10);
        ASSERT_TRUE(draw2d.fontSlots[8].atlas);
        ASSERT_TRUE(draw2d.fontSlots[10].atlas);
    }

    // Where the baked-quad rule puts c with the pen at (penX, penY).
    static Box Place(int slot, char c, float penX, float penY) {
        const BakedGlyph& g = draw2d.fontSlots[slot].glyphs[c - 32];
        const int left = int(std::floor(penX + g.xoff + 0.5f));
        const int top = int(std::floor(penY + g.yoff + 0.5f));
        return {left, top, left + g.x1 - g.x0, top + g.y1 - g.y0};
    }
    static float Advance(int slot, char c) { return draw2d.fontSlots[slot].glyphs[c - 32].xadvance; }

    // Every lit pixel lies in one of the boxes, and every box has lit pixels.
    void ExpectInkExactlyIn(const std::vector<Box>& boxes) {
        Read();
        std::vector<int> lit(boxes.size(), 0);
        int stray = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                if (At(x, y) == 0) continue;
                bool found = false;
                for (size_t i = 0; i < boxes.size(); ++i)
                    if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top &&
                        y < boxes[i].bottom) {
                        ++lit[i];
                        found = true;
                    }
                stray += !found;
            }
        EXPECT_EQ(stray, 0);
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_GT(lit[i], 20) << "box " << i;
    }
};

TEST_F(Text, StarBreaksTheLineIntoSlotTenAtTheCallersX) {
    DrawText(8, "AB*CD", 600, 300, 1, textAlignLeft);
    const Box a = Place(8, 'A', 600, 300);
    const Box b = Place(8, 'B', 600 + Advance(8, 'A'), 300);
    const Box c = Place(10, 'C', 600, 364);
    const Box d = Place(10, 'D', 600 + Advance(10, 'C'), 364);
    ExpectInkExactlyIn({a, b, c, d});
    // The second line hangs from baseline 364: C's box ends a little below it
    // and starts near x 600, in the light italic's own metrics.
    EXPECT_LT(c.top, 364);
    EXPECT_GT(c.bottom, 350);
    EXPECT_NEAR(c.left, 600, 8);
}

TEST_F(Text, EachFurtherStarMovesAnotherLineDown) {
    DrawText(8, "A**B", 600, 300, 1, textAlignLeft);
    ExpectInkExactlyIn({Place(8, 'A', 600, 300), Place(10, 'B', 600, 428)});
}

TEST_F(Text, CentredTextStartsHalfTheFullWidthLeftOfX) {
    const float width = Advance(8, 'H') + Advance(8, 'i') + Advance(8, '!');  // last advance included
    EXPECT_FLOAT_EQ(MeasureText(8, "Hi!"), width);
    DrawText(8, "Hi!", 640, 300, 1, textAlignCentre);
    const std::vector<uint8_t> centred = Read();
    Clear();
    DrawText(8, "Hi!", 640 - width * 0.5f, 300, 1, textAlignLeft);
    EXPECT_TRUE(Read() == centred);
    const float start = 640 - width * 0.5f;
    ExpectInkExactlyIn({Place(8, 'H', start, 300), Place(8, 'i', start + Advance(8, 'H'), 300),
                        Place(8, '!', start + Advance(8, 'H') + Advance(8, 'i'), 300)});
}

TEST_F(Text, UnloadedSlotDrawsNothingAndMeasuresZero) {
    for (uint8_t slot : {uint8_t(0), uint8_t(5), uint8_t(11), uint8_t(255)}) {
        Clear();
        EXPECT_EQ(MeasureText(slot, "Hello"), 0) << int(slot);
        DrawText(slot, "Hello", 600, 300, 1, textAlignCentre);
        Read();
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 0; }))
            << int(slot);
    }
}

TEST_F(Text, CharactersWithoutRecordsAreSkipped) {
    DrawText(8, "AB", 600, 300, 1, textAlignLeft);
    const std::vector<uint8_t> plain = Read();
    EXPECT_FLOAT_EQ(MeasureText(8, "A\x01\x80\xff" "B"), MeasureText(8, "AB"));
    for (const char* text : {"A\x80" "B", "A\x01\x1f" "B", "\xff" "A\xc3\xa9" "B"}) {
        Clear();
        DrawText(8, text, 600, 300, 1, textAlignLeft);
        EXPECT_TRUE(Read() == plain) << text;
    }
}

// The blend state left behind shows in the next rectangle: half-transparent
// white over black stays (255, 128 alpha) when opaque, (128, 191 alpha) when blended.
TEST_F(Text, LeavesOpaqueBlendSetEvenForAnEmptyString) {
    for (const char* text : {static_cast<const char*>(""), "A", static_cast<const char*>(nullptr)}) {
        Clear();
        DrawText(8, text, 600, 300, 0.5f, textAlignLeft);
        const float halfWhite[4] = {1, 1, 1, 0.5f};
        DrawRect(10, 10, 20, 20, halfWhite);
        Read();
        EXPECT_EQ(At(20, 20, 0), 255) << (text ? text : "null");
        EXPECT_EQ(At(20, 20, 3), 128) << (text ? text : "null");
    }
}

TEST_F(Text, AlphaScalesTheCoverage) {
    DrawText(8, "I", 600, 300, 1, textAlignLeft);
    Read();
    const Box i = Place(8, 'I', 600, 300);
    const int x = (i.left + i.right) / 2, y = (i.top + i.bottom) / 2;
    const int full = At(x, y);
    EXPECT_GT(full, 240);
    Clear();
    DrawText(8, "I", 600, 300, 0.5f, textAlignLeft);
    Read();
    EXPECT_NEAR(At(x, y), full / 2, 2);
}

}  // namespace

// At 1920 x 1080 the program bakes its fonts at 1.5 pixels a layout unit and
// DrawText puts each glyph on whole pixels: every pixel of a glyph's box is
// its atlas texel, unblurred, and nothing is drawn outside the boxes.
class TextAt1080 : public FrameAtTime {
protected:
    void SetUp() override {
        Start(1920, 1080);
        if (HasFatalFailure()) return;
        ASSERT_EQ(renderer.letterboxViewport.height, 1080);
        const float black[4] = {0, 0, 0, 0};
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
    }
};

TEST_F(TextAt1080, GlyphsAreDrawnTexelForPixelOnWholePixels) {
    const BakedFont& font = draw2d.fontSlots[8];
    ASSERT_TRUE(font.atlas);
    EXPECT_EQ(font.bakePixels, 1.5f);
    std::vector<uint8_t> texels;
    ASSERT_TRUE(gpu::ReadBack(renderer.context.get(), gpu::GetTexture(font.atlas.get()), &texels));
    ASSERT_EQ(texels.size(), size_t(font.atlasWidth) * size_t(font.atlasHeight));

    const char* text = "HIM";
    const float x = 600.3f, y = 300.4f;  // off the unit grid and off the pixel grid
    DrawText(8, text, x, y, 1, textAlignLeft);
    const std::vector<uint8_t> pixels = Presented();
    ASSERT_EQ(pixels.size(), size_t(1920) * 1080 * 4);

    const TextGrid grid = TextGridFor(0, 0, 1920, 1080);
    std::vector<bool> inBox(size_t(1920) * 1080);
    float pen = x;
    int compared = 0, differing = 0;
    for (const char* p = text; *p; ++p) {
        const BakedGlyph& g = font.glyphs[*p - 32];
        const GlyphQuad q = PlaceGlyph(g, font.bakePixels, pen, y, grid);
        pen += g.xadvance / font.bakePixels;
        const int left = int(std::lround(q.left * 1.5f)), top = int(std::lround(q.top * 1.5f));
        EXPECT_NEAR(q.left * 1.5f, float(left), 1e-3) << *p;
        EXPECT_NEAR(q.top * 1.5f, float(top), 1e-3) << *p;
        for (int j = 0; j < g.y1 - g.y0; ++j)
            for (int i = 0; i < g.x1 - g.x0; ++i) {
                inBox[size_t(top + j) * 1920 + size_t(left + i)] = true;
                const int drawn = pixels[(size_t(top + j) * 1920 + size_t(left + i)) * 4];
                const int texel = texels[size_t(g.y0 + j) * size_t(font.atlasWidth) + size_t(g.x0 + i)];
                ++compared;
                differing += std::abs(drawn - texel) > 1;
            }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_EQ(differing, 0) << "pixels that are not their texel";
    int stray = 0;
    for (size_t i = 0; i < inBox.size(); ++i) stray += !inBox[i] && pixels[i * 4] != 0;
    EXPECT_EQ(stray, 0);
}
