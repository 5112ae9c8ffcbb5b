// InkOf: the alpha channel grown by inkMargin texels, then blocks of
// inkBlock texels a side that hold any of it, joined along each row of
// blocks and down the rows where the same columns are inked.

#include "gfx/picture_ink.h"

#include <algorithm>
#include <vector>

namespace {

// For each texel: does any texel within inkMargin of it (a square) have alpha?
std::vector<uint8_t> GrownInk(const picture::Image& image) {
    const int w = int(image.width), h = int(image.height);
    std::vector<int> rowCount(size_t(w) + 1);
    std::vector<uint8_t> across(size_t(w) * size_t(h));  // grown along the row
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &image.pixels[size_t(y) * size_t(w) * 4];
        for (int x = 0; x < w; ++x) rowCount[size_t(x) + 1] = rowCount[size_t(x)] + (row[x * 4 + 3] != 0);
        for (int x = 0; x < w; ++x) {
            const int from = std::max(0, x - inkMargin), to = std::min(w, x + inkMargin + 1);
            across[size_t(y) * size_t(w) + size_t(x)] = rowCount[size_t(to)] > rowCount[size_t(from)];
        }
    }
    std::vector<uint8_t> grown(across.size());
    for (int y = 0; y < h; ++y) {
        const int from = std::max(0, y - inkMargin), to = std::min(h, y + inkMargin + 1);
        uint8_t* out = &grown[size_t(y) * size_t(w)];
        for (int near = from; near < to; ++near) {
            const uint8_t* in = &across[size_t(near) * size_t(w)];
            for (int x = 0; x < w; ++x) out[x] |= in[x];
        }
    }
    return grown;
}

}  // namespace

PictureInk InkOf(const picture::Image& image) {
    PictureInk ink;
    const int w = int(image.width), h = int(image.height);
    if (w <= 0 || h <= 0 || image.pixels.size() < size_t(w) * size_t(h) * 4) return ink;
    bool anyClear = false;
    for (size_t i = 3; i < image.pixels.size() && !anyClear; i += 4) anyClear = image.pixels[i] == 0;
    if (!anyClear) return ink;

    struct TexelRect {
        int left, top, right, bottom;
    };
    std::vector<TexelRect> rects;
    const std::vector<uint8_t> grown = GrownInk(image);
    const int columns = (w + inkBlock - 1) / inkBlock;
    std::vector<uint8_t> inked(static_cast<size_t>(columns));
    bool anyClearBlock = false;
    for (int top = 0; top < h; top += inkBlock) {
        const int bottom = std::min(h, top + inkBlock);
        std::fill(inked.begin(), inked.end(), 0);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < w; ++x) inked[size_t(x / inkBlock)] |= grown[size_t(y) * size_t(w) + size_t(x)];
        for (int block = 0; block < columns;) {
            if (!inked[size_t(block)]) {
                anyClearBlock = true;
                ++block;
                continue;
            }
            const int first = block;
            while (block < columns && inked[size_t(block)]) ++block;
            const int left = first * inkBlock, right = std::min(w, block * inkBlock);
            // The same columns inked in the blocks above: one rectangle.
            auto above = std::find_if(rects.begin(), rects.end(), [&](const TexelRect& r) {
                return r.left == left && r.right == right && r.bottom == top;
            });
            if (above != rects.end()) above->bottom = bottom;
            else rects.push_back({left, top, right, bottom});
        }
    }
    if (!anyClearBlock || rects.size() > size_t(PictureInk::maxRects)) return ink;

    ink.whole = false;
    for (const TexelRect& r : rects)
        ink.rects[ink.count++] = {float(r.left) / float(w), float(r.top) / float(h), float(r.right) / float(w),
                                  float(r.bottom) / float(h)};
    return ink;
}
