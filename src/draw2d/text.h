// DrawText: a single-byte string in layout units with one of the baked font
// slots, white at the given opacity, starting at x or centred on it; "*"
// breaks the line and switches the rest of the string to slot 10.
//
// One sprite per character through draw2d.textSet and the slot's atlas,
// no batching. Glyph corners fall on whole layout units up to 720 output
// lines and on whole pixels of the output above (the renderer's letterbox,
// where text is drawn after the scene's last effect; text_placement.h).
// Sets alphaBlend before drawing and opaqueBlend after, never restoring
// what was bound; with no text set it draws nothing and binds nothing, as
// every primitive does. Render thread only.
#pragma once

#include <cstdint>

constexpr int32_t textAlignLeft = 1;    // x is the left end of the line
constexpr int32_t textAlignCentre = 2;  // x is the centre of the whole string
constexpr uint8_t textSecondLineSlot = 10;
constexpr float textLineHeight = 64;    // layout units between baselines at "*"

// The sum of the advances of every character of text in slot (the "*"
// included, looked up in slot like the rest); characters outside 32..127
// count nothing. 0 for an unloaded or unknown slot.
float MeasureText(uint8_t slot, const char* text);

// y is the baseline of the first line. Characters outside 32..127 are
// skipped: no sprite, no advance. A slot above 10 draws nothing.
void DrawText(uint8_t slot, const char* text, float x, float y, float alpha, int32_t alignment);

// The slot's ink over all its characters, in layout units: from the highest
// glyph top (above the baseline) to the lowest glyph bottom (below it).
// Baselines set above + below apart never make two lines touch. Zeroes for
// an unloaded or unknown slot.
struct TextExtent {
    float above, below;
};
TextExtent MeasureLineExtent(uint8_t slot);
