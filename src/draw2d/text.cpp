// DrawText: measure, place the pen, then one sprite per character with the
// glyph records of the slot, placed by the baked-quad rule (corners rounded
// to whole layout units, no half-unit shift).

#include "draw2d/text.h"

#include <algorithm>
#include <cmath>

#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"
#include "gfx/shader_set.h"

namespace {

constexpr float kTexelToUv = 1.0f / 2048;  // 0.00048828125: the atlas is 2048 texels square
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
    float width = 0;
    for (const char* p = text; *p; ++p)
        if (const BakedGlyph* g = Glyph(draw2d.fontSlots[slot], static_cast<unsigned char>(*p)))
            width += g->xadvance;
    return width;
}

TextExtent MeasureLineExtent(uint8_t slot) {
    TextExtent extent{0, 0};
    if (slot >= fontSlotCount) return extent;
    for (const BakedGlyph& g : draw2d.fontSlots[slot].glyphs) {
        if (g.y1 == g.y0) continue;  // no ink: the space, or a glyph that did not fit
        extent.above = std::max(extent.above, -g.yoff);
        extent.below = std::max(extent.below, g.yoff + float(g.y1 - g.y0));
    }
    return extent;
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
            const float left = std::floor(penX + g->xoff + 0.5f);
            const float top = std::floor(penY + g->yoff + 0.5f);
            const float width = float(g->x1 - g->x0);
            const float height = float(g->y1 - g->y0);
            penX += g->xadvance;
            DrawSprite(set, font->atlas.get(), left, top, width, height, g->x0 * kTexelToUv,
                       g->y0 * kTexelToUv, g->x1 * kTexelToUv, g->y1 * kTexelToUv);
        }
    }
    SetAlphaBlend(false);
}
