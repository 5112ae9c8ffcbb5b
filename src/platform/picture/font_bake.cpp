// The font check and the bake. stb_truetype is compiled into this file with
// static linkage.
//
// The check follows the reads that stbtt_BakeFontBitmap makes, in its order:
// stbtt_InitFont (table directory, cmap encoding records, head, maxp),
// stbtt_ScaleForPixelHeight (hhea), then per character stbtt_FindGlyphIndex
// (the chosen cmap subtable, with its own binary search replayed),
// stbtt_GetGlyphHMetrics (hmtx), stbtt_GetGlyphBox (loca, glyph header) and
// stbtt_GetGlyphShape (the outline; components recursively). Anything that
// would read outside the file, or that stb would assert on, fails the check.

#include "platform/picture/font_bake.h"

#include <cstring>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace picture {
namespace {

// A byte range of the file.
struct Span {
    const uint8_t* data = nullptr;
    size_t length = 0;

    bool Has(size_t offset, size_t count) const {
        return offset <= length && count <= length - offset;
    }
    uint16_t U16(size_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    int16_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
               uint32_t(data[at + 2]) << 8 | data[at + 3];
    }
    Span Sub(size_t offset, size_t count) const { return {data + offset, count}; }
};

constexpr int kMaxComponentDepth = 8;  // stb recurses without a limit; cycles would never end

struct FontCheck {
    Span file, cmap, loca, head, glyf, hhea, hmtx, maxp;
    Span indexMap;  // the cmap subtable stb will use
    uint32_t numGlyphs = 0;
    uint32_t numLongMetrics = 0;
    bool longLoca = false;

    // The first directory entry with this tag, as stb finds it. False when
    // it is absent or lies outside the file. stb takes offset 0 as absent.
    bool Table(const char* tag, Span* table) const {
        const uint32_t count = file.U16(4);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = 12 + size_t(i) * 16;
            if (std::memcmp(file.data + entry, tag, 4) != 0) continue;
            const uint32_t offset = file.U32(entry + 8);
            const uint32_t length = file.U32(entry + 12);
            if (offset == 0 || !file.Has(offset, length)) return false;
            *table = file.Sub(offset, length);
            return true;
        }
        return false;
    }

    // stb's choice of encoding: the last Microsoft Unicode (BMP or full) or
    // Unicode-platform record.
    bool ChooseIndexMap() {
        if (!cmap.Has(0, 4)) return false;
        const uint32_t records = cmap.U16(2);
        if (!cmap.Has(4, size_t(records) * 8)) return false;
        bool found = false;
        uint32_t offset = 0;
        for (uint32_t i = 0; i < records; ++i) {
            const size_t record = 4 + size_t(i) * 8;
            const uint16_t platform = cmap.U16(record);
            const uint16_t encoding = cmap.U16(record + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
                offset = cmap.U32(record + 4);
                found = true;
            }
        }
        if (!found || offset == 0 || !cmap.Has(offset, 2)) return false;
        indexMap = cmap.Sub(offset, cmap.length - offset);
        return true;
    }

    // stbtt_FindGlyphIndex with every read checked. False when a read
    // would leave the subtable or the format is one stb cannot handle.
    bool GlyphIndex(int codepoint, int* glyph) const {
        const Span& m = indexMap;
        const uint16_t format = m.U16(0);
        *glyph = 0;
        if (format == 0) {
            if (!m.Has(0, 6)) return false;
            const int32_t bytes = m.U16(2);
            if (codepoint < bytes - 6) {
                if (!m.Has(6 + size_t(codepoint), 1)) return false;
                *glyph = m.data[6 + codepoint];
            }
            return true;
        }
        if (format == 6) {
            if (!m.Has(0, 10)) return false;
            const uint32_t first = m.U16(6), count = m.U16(8);
            const uint32_t cp = uint32_t(codepoint);
            if (cp >= first && cp < first + count) {
                const size_t at = 10 + size_t(cp - first) * 2;
                if (!m.Has(at, 2)) return false;
                *glyph = m.U16(at);
            }
            return true;
        }
        if (format == 4) {
            if (!m.Has(0, 14)) return false;
            const uint16_t segcount = m.U16(6) >> 1;
            uint16_t searchRange = m.U16(8) >> 1;
            uint16_t entrySelector = m.U16(10);
            const uint16_t rangeShift = m.U16(12) >> 1;
            const size_t endCount = 14;
            size_t search = endCount;
            if (!m.Has(search + size_t(rangeShift) * 2, 2)) return false;
            if (codepoint >= m.U16(search + size_t(rangeShift) * 2)) search += size_t(rangeShift) * 2;
            search -= 2;
            while (entrySelector) {
                searchRange >>= 1;
                const size_t at = search + size_t(searchRange) * 2;
                if (!m.Has(at, 2)) return false;
                if (codepoint > m.U16(at)) search += size_t(searchRange) * 2;
                --entrySelector;
            }
            search += 2;
            const uint16_t item = uint16_t((search - endCount) >> 1);
            const size_t startAt = 14 + size_t(segcount) * 2 + 2 + 2 * size_t(item);
            const size_t lastAt = endCount + 2 * size_t(item);
            const size_t deltaAt = 14 + size_t(segcount) * 4 + 2 + 2 * size_t(item);
            const size_t offsetAt = 14 + size_t(segcount) * 6 + 2 + 2 * size_t(item);
            if (!m.Has(startAt, 2) || !m.Has(lastAt, 2)) return false;
            const uint16_t start = m.U16(startAt), last = m.U16(lastAt);
            if (codepoint < start || codepoint > last) return true;
            if (!m.Has(offsetAt, 2) || !m.Has(deltaAt, 2)) return false;
            const uint16_t offset = m.U16(offsetAt);
            if (offset == 0) {
                *glyph = uint16_t(codepoint + m.S16(deltaAt));
                return true;
            }
            const size_t at = offset + size_t(codepoint - start) * 2 + offsetAt;
            if (!m.Has(at, 2)) return false;
            *glyph = m.U16(at);
            return true;
        }
        if (format == 12 || format == 13) {
            if (!m.Has(0, 16)) return false;
            const uint32_t groups = m.U32(12);
            if (uint64_t(groups) * 12 > m.length - 16) return false;
            int32_t low = 0, high = int32_t(groups);
            while (low < high) {
                const int32_t mid = low + ((high - low) >> 1);
                const size_t at = 16 + size_t(mid) * 12;
                const uint32_t startChar = m.U32(at), endChar = m.U32(at + 4);
                if (uint32_t(codepoint) < startChar) high = mid;
                else if (uint32_t(codepoint) > endChar) low = mid + 1;
                else {
                    const uint32_t startGlyph = m.U32(at + 8);
                    *glyph = int(format == 12 ? startGlyph + uint32_t(codepoint) - startChar
                                              : startGlyph);
                    return true;
                }
            }
            return true;
        }
        return false;  // format 2 and unknown formats: stb asserts
    }

    // stbtt_GetGlyphHMetrics reads hmtx for any index, in range or not.
    bool MetricsReadable(int glyph) const {
        const size_t g = size_t(glyph);
        if (g < numLongMetrics) return hmtx.Has(4 * g, 4);
        return hmtx.Has(4 * size_t(numLongMetrics - 1), 4) &&
               hmtx.Has(4 * size_t(numLongMetrics) + 2 * (g - numLongMetrics), 2);
    }

    // The glyph's outline bytes (empty for an empty glyph); false when loca
    // points outside glyf or the outline is shorter than its header.
    bool Outline(uint32_t glyph, Span* outline) const {
        *outline = {};
        if (glyph >= numGlyphs) return true;  // stb: no box, no shape
        size_t g1, g2;
        if (longLoca) {
            if (!loca.Has(size_t(glyph) * 4, 8)) return false;
            g1 = loca.U32(size_t(glyph) * 4);
            g2 = loca.U32(size_t(glyph) * 4 + 4);
        } else {
            if (!loca.Has(size_t(glyph) * 2, 4)) return false;
            g1 = size_t(loca.U16(size_t(glyph) * 2)) * 2;
            g2 = size_t(loca.U16(size_t(glyph) * 2 + 2)) * 2;
        }
        if (g1 == g2) return true;
        if (g1 > g2 || !glyf.Has(g1, g2 - g1) || g2 - g1 < 10) return false;
        *outline = glyf.Sub(g1, g2 - g1);
        return true;
    }

    bool SimpleOutline(const Span& o, int contours) const {
        const int16_t xMin = o.S16(2), yMin = o.S16(4), xMax = o.S16(6), yMax = o.S16(8);
        const size_t endPts = 10;
        if (!o.Has(endPts, size_t(contours) * 2 + 2)) return false;
        int previous = -1;
        for (int c = 0; c < contours; ++c) {
            const int end = o.U16(endPts + size_t(c) * 2);
            if (end <= previous) return false;  // stb walks contours assuming increasing ends
            previous = end;
        }
        const size_t n = size_t(previous) + 1;
        size_t p = endPts + size_t(contours) * 2;
        p += 2 + o.U16(p);
        if (p > o.length) return false;

        std::vector<uint8_t> flags(n);
        uint8_t flag = 0, repeat = 0;
        for (size_t i = 0; i < n; ++i) {
            if (repeat == 0) {
                if (!o.Has(p, 1)) return false;
                flag = o.data[p++];
                if (flag & 8) {
                    if (!o.Has(p, 1)) return false;
                    repeat = o.data[p++];
                }
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        // Coordinates, accumulated as stb does; each point must lie in the
        // glyph's box, which is what the bake sizes its bitmap from.
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
            const int low = axis ? yMin : xMin, high = axis ? yMax : xMax;
            int32_t v = 0;
            for (size_t i = 0; i < n; ++i) {
                if (flags[i] & shortBit) {
                    if (!o.Has(p, 1)) return false;
                    const int16_t d = o.data[p++];
                    v += (flags[i] & sameBit) ? d : -d;
                } else if (!(flags[i] & sameBit)) {
                    if (!o.Has(p, 2)) return false;
                    v += o.S16(p);
                    p += 2;
                }
                const int16_t stored = int16_t(v);
                if (stored < low || stored > high) return false;
            }
        }
        // A contour that starts off the curve makes stb look at the point
        // after it; the last point has none.
        for (int c = 0; c < contours; ++c) {
            const size_t start = c == 0 ? 0 : size_t(o.U16(endPts + size_t(c - 1) * 2)) + 1;
            if (start == n - 1 && !(flags[start] & 1)) return false;
        }
        return true;
    }

    bool CompositeOutline(const Span& o, int depth) const {
        if (depth >= kMaxComponentDepth) return false;
        size_t p = 10;
        for (;;) {
            if (!o.Has(p, 4)) return false;
            const uint16_t flags = o.U16(p), component = o.U16(p + 2);
            p += 4;
            if (!(flags & 2)) return false;  // point matching: stb asserts
            p += (flags & 1) ? 4 : 2;
            if (flags & (1 << 3)) p += 2;
            else if (flags & (1 << 6)) p += 4;
            else if (flags & (1 << 7)) p += 8;
            if (p > o.length) return false;
            if (!GlyphReadable(component, depth + 1)) return false;
            if (!(flags & (1 << 5))) return true;
        }
    }

    bool GlyphReadable(uint32_t glyph, int depth) const {
        Span o;
        if (!Outline(glyph, &o)) return false;
        if (!o.data) return true;
        if (o.S16(2) > o.S16(6) || o.S16(4) > o.S16(8)) return false;  // inverted box
        const int contours = o.S16(0);
        if (contours > 0) return SimpleOutline(o, contours);
        if (contours < 0) return CompositeOutline(o, depth);
        return true;
    }

    bool Run(int firstChar, int charCount) {
        if (!file.Has(0, 12)) return false;
        const uint32_t version = file.U32(0);
        if (version != 0x00010000 && version != 0x74727565 /* "true" */) return false;
        if (!file.Has(12, size_t(file.U16(4)) * 16)) return false;
        if (!Table("cmap", &cmap) || !Table("loca", &loca) || !Table("head", &head) ||
            !Table("glyf", &glyf) || !Table("hhea", &hhea) || !Table("hmtx", &hmtx) ||
            !Table("maxp", &maxp))
            return false;
        if (!head.Has(50, 2) || !hhea.Has(34, 2) || !maxp.Has(4, 2)) return false;
        const uint16_t locFormat = head.U16(50);
        if (locFormat > 1) return false;
        longLoca = locFormat == 1;
        numGlyphs = maxp.U16(4);
        numLongMetrics = hhea.U16(34);
        if (numLongMetrics == 0 || !hmtx.Has(0, size_t(numLongMetrics) * 4)) return false;
        if (hhea.S16(4) - hhea.S16(6) <= 0) return false;  // ascent - descent: the scale's divisor
        if (!ChooseIndexMap()) return false;

        for (int i = 0; i < charCount; ++i) {
            int glyph;
            if (!GlyphIndex(firstChar + i, &glyph)) return false;
            if (glyph < 0 || !MetricsReadable(glyph)) return false;
            if (!GlyphReadable(uint32_t(glyph), 0)) return false;
        }
        return true;
    }
};

}  // namespace

bool FontIsSafeToBake(const uint8_t* font, size_t length, int firstChar, int charCount) {
    if (!font || firstChar < 0 || charCount < 0 || firstChar > 0x10FFFF - charCount) return false;
    FontCheck check;
    check.file = {font, length};
    return check.Run(firstChar, charCount);
}

bool BakeFont(const uint8_t* font, size_t length, float pixelHeight, uint8_t* bitmap, int width,
              int height, int firstChar, int charCount, BakedChar* chars, bool* allFit) {
    static_assert(sizeof(BakedChar) == sizeof(stbtt_bakedchar));
    if (!bitmap || !chars || width <= 0 || height <= 0 || !(pixelHeight > 0)) return false;
    if (!FontIsSafeToBake(font, length, firstChar, charCount)) return false;
    unsigned char* data = const_cast<unsigned char*>(font);
    stbtt_fontinfo info;
    if (stbtt_GetFontOffsetForIndex(data, 0) != 0 || !stbtt_InitFont(&info, data, 0)) return false;

    // The bake moves a glyph that does not fit the row to the next row, but
    // never checks that it fits the bitmap's width at all (it asserts, and
    // without asserts writes past the row). Such a glyph - a damaged box or
    // scale, or an absurd pixel height - refuses the whole font.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    for (int i = 0; i < charCount; ++i) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&info, stbtt_FindGlyphIndex(&info, firstChar + i), &x0, &y0, &x1, &y1))
            continue;
        const float limit = 1 << 20;  // keeps the bake's float-to-int conversions in range
        const float corners[4] = {x0 * scale, y0 * scale, x1 * scale, y1 * scale};
        for (float c : corners)
            if (!(c > -limit && c < limit)) return false;
        if (corners[2] - corners[0] + 3 >= float(width) || corners[3] - corners[1] + 3 >= float(height))
            return false;
    }

    std::vector<stbtt_bakedchar> baked(static_cast<size_t>(charCount));
    for (int i = 0; i < charCount; ++i) {
        const BakedChar& c = chars[i];
        baked[size_t(i)] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance};
    }
    // Positive (the first row left unused) when every character was placed;
    // otherwise minus the count placed before one found no room.
    const int rows = stbtt_BakeFontBitmap(data, 0, pixelHeight, bitmap, width, height, firstChar,
                                          charCount, baked.data());
    if (allFit) *allFit = rows > 0;
    for (int i = 0; i < charCount; ++i) {
        const stbtt_bakedchar& b = baked[size_t(i)];
        chars[i] = {b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
    }
    return true;
}

}  // namespace picture
