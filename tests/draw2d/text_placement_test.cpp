// Where glyphs go: the height a slot is baked at for an output, the grid an
// output gives, and one glyph placed on it, as tables of cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw2d/text_placement.h"

namespace {

TEST(TextPlacement, BakeHeightFollowsTheOutputsLinesAboveSevenHundredTwenty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int32_t height;
        float lines;
        int32_t baked;
    } cases[] = {
        {64, 720, 64},   {32, 720, 32},   {64, 360, 64},    {64, 0, 64},    {64, nan, 64},
        {64, 721, 64},   {64, 1080, 96},  {32, 1080, 48},   {64, 2160, 192}, {32, 2160, 96},
        {64, 768, 68},   {32, 768, 34},   {64, 1440, 128},  {64, 4320, 384}, {64, 1e30f, 65536},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontBakeHeight(c.height, c.lines), c.baked) << c.height << " units at " << c.lines << " lines";
}

TEST(TextPlacement, GridIsLayoutSpaceUpToSevenHundredTwentyLinesAndWholePixelsAbove) {
    const struct {
        float left, top, width, height;
        TextGrid grid;
    } cases[] = {
        {0, 0, 1280, 720, {0, 0, 1, 1}},
        {0, 0, 640, 360, {0, 0, 1, 1}},
        {0, 152, 1280, 720, {0, 0, 1, 1}},            // bars above and below: still layout space
        {0, 0, 1920, 1080, {0, 0, 1.5f, 1.5f}},
        {0, 60, 1920, 1080, {0, 60, 1.5f, 1.5f}},      // 1920 x 1200
        {0, 0, 3840, 2160, {0, 0, 3, 3}},
        {0.35f, 0, 1365.3f, 768, {0, 0, 1365.0f / 1280, 768.0f / 720}},  // 1366 x 768, drawn whole
    };
    for (const auto& c : cases) {
        const TextGrid g = TextGridFor(c.left, c.top, c.width, c.height);
        EXPECT_EQ(g.originX, c.grid.originX) << c.width << " x " << c.height;
        EXPECT_EQ(g.originY, c.grid.originY) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(g.cellsPerUnitX, c.grid.cellsPerUnitX) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(g.cellsPerUnitY, c.grid.cellsPerUnitY) << c.width << " x " << c.height;
    }
}

// A glyph box of 30 x 40 texels, 3.3 texels right of the pen.
TEST(TextPlacement, CornersLandOnWholeCellsAndTheBoxKeepsItsTexels) {
    const TextGrid layout{}, at1080{0, 0, 1.5f, 1.5f}, at2160{0, 60, 3, 3};
    const struct {
        const char* name;
        float yoff, bakePixels, penX, penY;
        TextGrid grid;
        GlyphQuad quad;  // layout units
    } cases[] = {
        // Layout space: the corner rounded to whole units (halves up), the
        // box one unit a texel.
        {"layout", -35.7f, 1, 600, 300, layout, {603, 264, 30, 40}},
        {"layout, half units", -35.7f, 1, 600.2f, 300.2f, layout, {604, 265, 30, 40}},
        // 1080 lines, a bake of 1.5 pixels a unit: pixel x (600 + 2.2) x 1.5
        // = 903.3 rounds to 903, a third of a unit off the unit grid; the
        // 30 x 40 texels are 30 x 40 pixels.
        {"1080", -53.55f, 1.5f, 600, 300, at1080, {602, 264, 20, 80.0f / 3}},
        {"1080, off the unit grid", -53.55f, 1.5f, 600.5f, 300, at1080, {602 + 2.0f / 3, 264, 20, 80.0f / 3}},
        // 2160 lines below 60 rows of bars: rows count from the bar.
        {"2160", -35.7f, 3, 600, 300, at2160, {601, 288, 10, 40.0f / 3}},
        // A bake for 2160 lines drawn on 720: shrunk to its units.
        {"2160 bake on 720", -35.7f, 3, 600, 300, layout, {601, 288, 10, 13}},
    };
    for (const auto& c : cases) {
        const picture::BakedChar g{10, 20, 40, 60, 3.3f, c.yoff, 31.0f};
        const GlyphQuad q = PlaceGlyph(g, c.bakePixels, c.penX, c.penY, c.grid);
        EXPECT_FLOAT_EQ(q.left, c.quad.left) << c.name;
        EXPECT_FLOAT_EQ(q.top, c.quad.top) << c.name;
        EXPECT_FLOAT_EQ(q.width, c.quad.width) << c.name;
        EXPECT_FLOAT_EQ(q.height, c.quad.height) << c.name;
        // Every corner is a whole cell of its grid.
        for (float cell : {c.grid.originX + q.left * c.grid.cellsPerUnitX,
                           c.grid.originX + (q.left + q.width) * c.grid.cellsPerUnitX,
                           c.grid.originY + q.top * c.grid.cellsPerUnitY,
                           c.grid.originY + (q.top + q.height) * c.grid.cellsPerUnitY})
            EXPECT_NEAR(cell, std::round(cell), 1e-3) << c.name;
    }
}

}  // namespace
