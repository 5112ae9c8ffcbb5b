// DrawText: measure, place the pen, then one sprite per character with the
// glyph records of the slot, placed by the baked-quad rule (corners rounded
// to the output's grid, no half-cell shift: text_placement.h). The slot's
// records are in pixels of its bake, bakePixels to a layout unit.

#include "draw2d/text.h"

#include <algorithm>
#include <cmath>

#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"
#include "draw2d/text_placement.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 127;

// The record of c in the slot, or null for a character without one.
const BakedGlyph* Glyph(const BakedFont& font, unsigned char c) {
    if (c < kFirstChar || c > kLastChar) return nullptr;
    return &font.glyphs[c - kFirstChar];
}

}  // namespace

float MeasureText(uint8_t slot, const char* text) {
    if (slot >= fontSlotCount || !text) return 0;
    const BakedFont& font = draw2d.fontSlots[slot];
    float width = 0;
    for (const char* p = text; *p; ++p)
        if (const BakedGlyph* g = Glyph(font, static_cast<unsigned char>(*p))) width += g->xadvance;
    return width / font.bakePixels;
}

TextExtent MeasureLineExtent(uint8_t slot) {
    TextExtent extent{0, 0};
    if (slot >= fontSlotCount) return extent;
    const BakedFont& font = draw2d.fontSlots[slot];
    for (const BakedGlyph& g : font.glyphs) {
        if (g.y1 == g.y0) continue;  // no ink: the space, or a glyph that did not fit
        extent.above = std::max(extent.above, -g.yoff);
        extent.below = std::max(extent.below, g.yoff + float(g.y1 - g.y0));
    }
    return {extent.above / font.bakePixels, extent.below / font.bakePixels};
}

void DrawText(uint8_t slot, const char* text, float x, float y, float alpha, int32_t alignment) {
    ShaderSet* set = draw2d.textSet.get();
    if (!set) return;
    SetAlphaBlend(true);

    if (slot < fontSlotCount && text) {
        const float colour[4] = {1, 1, 1, alpha};
        WriteConstants(set, colour);

        float penX = alignment == textAlignCentre ? x - MeasureText(slot, text) * 0.5f : x;
        float penY = y;
        const gpu::Viewport& output = renderer.letterboxViewport;
        const TextGrid grid = TextGridFor(output.topLeftX, output.topLeftY, output.width, output.height);
        const BakedFont* font = &draw2d.fontSlots[slot];
        for (const char* p = text; *p; ++p) {
            if (*p == '*') {
                font = &draw2d.fontSlots[textSecondLineSlot];
                penX = x;  // the caller's x, also for a centred string
                penY += textLineHeight;
                continue;
            }
            const BakedGlyph* g = Glyph(*font, static_cast<unsigned char>(*p));
            if (!g) continue;
            const GlyphQuad quad = PlaceGlyph(*g, font->bakePixels, penX, penY, grid);
            penX += g->xadvance / font->bakePixels;
            // Texel positions over the atlas's own size (an unloaded slot has
            // none, and only empty boxes).
            const float atlasWidth = float(std::max(1, font->atlasWidth));
            const float atlasHeight = float(std::max(1, font->atlasHeight));
            DrawSprite(set, font->atlas.get(), quad.left, quad.top, quad.width, quad.height,
                       float(g->x0) / atlasWidth, float(g->y0) / atlasHeight, float(g->x1) / atlasWidth,
                       float(g->y1) / atlasHeight);
        }
    }
    SetAlphaBlend(false);
}
