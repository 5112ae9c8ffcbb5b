// InkOf: the alpha channel grown by inkMargin texels, the clear runs of each
// row, bands of rows alike, and the rectangles between the clear runs.

#include "gfx/picture_ink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [first, end) texel columns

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

// The row's clear runs of at least inkMinClearRun texels.
Runs ClearRuns(const uint8_t* grown, int w) {
    Runs runs;
    for (int x = 0; x < w;) {
        if (grown[x]) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < w && !grown[x]) ++x;
        if (x - first >= inkMinClearRun) runs.push_back({first, x});
    }
    return runs;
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
    bool anyRun = false;
    Runs band;
    for (int top = 0; top < h;) {
        band = ClearRuns(&grown[size_t(top) * size_t(w)], w);
        anyRun = anyRun || !band.empty();
        int bottom = top + 1;
        while (bottom < h && ClearRuns(&grown[size_t(bottom) * size_t(w)], w) == band) ++bottom;
        // The band's ink: what lies between its clear runs.
        int x = 0;
        band.push_back({w, w});
        for (const auto& [first, end] : band) {
            if (first > x) {
                auto above = std::find_if(rects.begin(), rects.end(), [&](const TexelRect& r) {
                    return r.left == x && r.right == first && r.bottom == top;
                });
                if (above != rects.end()) above->bottom = bottom;
                else rects.push_back({x, top, first, bottom});
            }
            x = end;
        }
        top = bottom;
    }
    if (!anyRun || rects.size() > size_t(PictureInk::maxRects)) return ink;

    ink.whole = false;
    for (const TexelRect& r : rects)
        ink.rects[ink.count++] = {float(r.left) / float(w), float(r.top) / float(h), float(r.right) / float(w),
                                  float(r.bottom) / float(h)};
    return ink;
}
