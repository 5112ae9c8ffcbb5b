// platform/picture: TrueType glyph atlases on stb_truetype, guarded.
//
// stb_truetype trusts the font file: its table offsets, glyph locations and
// outline counts are read without bounds checks. BakeFont therefore walks
// every structure the bake will touch for the requested characters (table
// directory, cmap lookup, hhea/hmtx metrics, loca, the glyf outlines and
// their components) against the bytes actually present, and bakes only a
// font that passes. Single-threaded; no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// One baked character, laid out as stb_truetype's record: atlas box
// (x1, y1 exclusive, in texels) and placement (pixels of the bake).
struct BakedChar {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
};

// True when baking characters firstChar .. firstChar + charCount - 1 reads
// only inside font[0, length): a plain TrueType file (not a collection, not
// CFF) whose tables and outlines for those characters are whole.
bool FontIsSafeToBake(const uint8_t* font, size_t length, int firstChar, int charCount);

// Checks the font as above (and that no glyph is wider or taller than the
// bitmap at this height), then packs the characters row by row into the
// width x height one-channel bitmap (cleared first) and fills chars. False,
// with bitmap and chars untouched, when the font fails the check. Characters
// that do not fit keep their records as they were; *allFit (when given) says
// whether every character found room.
bool BakeFont(const uint8_t* font, size_t length, float pixelHeight, uint8_t* bitmap, int width,
              int height, int firstChar, int charCount, BakedChar* chars, bool* allFit = nullptr);

}  // namespace picture
