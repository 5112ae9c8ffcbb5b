// Where DrawText puts a glyph: the grid its corners are rounded to and the
// rule that places one baked glyph on it. Pure arithmetic on plain records,
// so that code that bakes glyphs without a device (the caption check) places
// them exactly as DrawText does.
//
// Up to 720 output lines the grid is layout space itself: corners on whole
// layout units, the glyph's box drawn texel for unit. Above 720 lines a
// layout unit spans more than a pixel and the fonts are baked larger
// (FontBakeHeight); the grid is then the output's pixels, so that every
// corner lies on a whole pixel and a glyph baked for the output is drawn
// texel for pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw2d/layout.h"
#include "platform/picture/font_bake.h"

constexpr float textGridLines = layoutHeight;  // output lines up to which the grid is layout space

// A glyph baked for a slot drawn in `height` layout units: the pixel height
// that the output's scale asks for (height x outputLines / 720, rounded),
// never below height itself (nor above 65536 pixels, which no atlas holds).
inline int32_t FontBakeHeight(int32_t height, float outputLines) {
    if (!(outputLines > textGridLines)) return height;  // NaN included
    const double scaled = std::round(double(height) * double(outputLines) / double(textGridLines));
    const double capped = std::min(scaled, 65536.0);
    return capped > double(height) ? int32_t(capped) : height;
}

// The grid, in cells per layout unit, and where the layout's origin lies on
// it: cell n spans [n, n + 1) of cell space.
struct TextGrid {
    float originX = 0, originY = 0;      // cells
    float cellsPerUnitX = 1, cellsPerUnitY = 1;
};

// The grid for an output viewport (left, top, width, height in pixels) that
// layout space fills. The device draws a viewport at whole pixels (each
// value rounded, halves up), and so does the grid: a letterbox such as
// 1366 x 768's, 1365.3 pixels wide from x 0.35, is drawn 1365 wide from 0.
inline TextGrid TextGridFor(float left, float top, float width, float height) {
    if (!(height > textGridLines) || !(width > 0)) return {};
    const auto whole = [](float value) { return std::floor(value + 0.5f); };
    return {whole(left), whole(top), whole(width) / layoutWidth, whole(height) / layoutHeight};
}

// A glyph's sprite in layout units.
struct GlyphQuad {
    float left, top, width, height;
};

// The glyph with its pen at (penX, penY) in layout units, from a bake of
// bakePixels pixels per layout unit: its top-left corner rounded to the
// nearest cell (halves up), its size the box's texels in cells, rounded.
inline GlyphQuad PlaceGlyph(const picture::BakedChar& g, float bakePixels, float penX, float penY,
                            const TextGrid& grid) {
    const float left = std::floor(grid.originX + (penX + g.xoff / bakePixels) * grid.cellsPerUnitX + 0.5f);
    const float top = std::floor(grid.originY + (penY + g.yoff / bakePixels) * grid.cellsPerUnitY + 0.5f);
    const float width = std::nearbyint(float(g.x1 - g.x0) * grid.cellsPerUnitX / bakePixels);
    const float height = std::nearbyint(float(g.y1 - g.y0) * grid.cellsPerUnitY / bakePixels);
    return {(left - grid.originX) / grid.cellsPerUnitX, (top - grid.originY) / grid.cellsPerUnitY,
            width / grid.cellsPerUnitX, height / grid.cellsPerUnitY};
}
