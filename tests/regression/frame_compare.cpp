// The frame comparison: one pass over the pixels for the mismatch count, one
// over the blocks for their channel means.

#include "regression/frame_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Measures how far two RGBA frames differ, words the result as a message and paints the difference
// as a picture. Both CompareFrames and AmplifiedDifference go through one size check first, which
// also demands positive dimensions and exactly four bytes per pixel; the later indexing and
// divisions rely on it. CompareFrames then takes the per-pixel and per-block measures
// independently and combines them into one verdict. No state is kept between calls.
bool SameSize(const Frame& a, const Frame& b) {
    const size_t bytes = size_t(a.width) * size_t(a.height) * 4;
    return a.width == b.width && a.height == b.height && a.width > 0 && a.height > 0 &&
           a.rgba.size() == bytes && b.rgba.size() == bytes;
}

// The sums of R, G and B over the block at (x0, y0) of at most size pixels a side.
void BlockSums(const Frame& frame, int32_t x0, int32_t y0, int32_t size, double sums[3],
               double* count) {
    // The caller passes uninitialised arrays, so the sums must be cleared here.
    sums[0] = sums[1] = sums[2] = 0;
    // Blocks on the right and bottom edges are clipped to the frame: at 360 rows and size 16 the
    // last row of blocks starts at 352 and is 8 high, so a full-width block there counts 128
    // pixels.
    const int32_t x1 = std::min(frame.width, x0 + size), y1 = std::min(frame.height, y0 + size);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t* p = &frame.rgba[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) sums[c] += p[c];
        }
    *count = double(x1 - x0) * double(y1 - y0);
}

}  // namespace

Comparison CompareFrames(const Frame& expected, const Frame& actual, const Tolerance& tolerance) {
    Comparison result;
    // The default result has passes false, so frames that cannot be compared count as a failure.
    if (!SameSize(expected, actual)) return result;
    result.sameSize = true;

    const size_t pixels = size_t(expected.width) * size_t(expected.height);
    for (size_t i = 0; i < pixels * 4; i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(expected.rgba[i + c]) - int(actual.rgba[i + c])));
        // Strictly greater: with the default threshold a difference of exactly 24 is not counted.
        result.mismatchedPixels += worst > tolerance.pixelThreshold;
    }
    result.mismatchedShare = double(result.mismatchedPixels) / double(pixels);

    // A block size of 0 or less would keep the loops below from advancing, so it is raised to 1.
    const int32_t size = std::max(1, tolerance.blockSize);
    for (int32_t y = 0; y < expected.height; y += size)
        for (int32_t x = 0; x < expected.width; x += size) {
            double a[3], b[3], count = 0;
            BlockSums(expected, x, y, size, a, &count);
            BlockSums(actual, x, y, size, b, &count);
            for (int c = 0; c < 3; ++c) {
                // Both calls give the same count, so this equals the difference of the means.
                // Opposite changes inside a block cancel out here; the per-pixel measure is what
                // sees those.
                const double change = std::fabs(a[c] - b[c]) / count;
                // On a tie the first block in row order is kept, and identical frames leave the
                // position at 0, 0.
                if (change > result.worstBlockChange) {
                    result.worstBlockChange = change;
                    result.worstBlockX = x;
                    result.worstBlockY = y;
                }
            }
        }

    // Both limits are inclusive. A flat channel going from 80 to 60 counts no pixels at the
    // default threshold of 24, yet its block moves by 20, over 12, and fails.
    result.passes = result.mismatchedShare <= tolerance.mismatchShare &&
                    result.worstBlockChange <= tolerance.blockThreshold;
    return result;
}

// Pass the tolerance that CompareFrames was given; the comparison does not store it, so another
// one would print the wrong limits.
std::string Describe(const Comparison& comparison, const Tolerance& tolerance) {
    if (!comparison.sameSize) return "the frames differ in size (or one is empty)";
    char line[256];
    std::snprintf(line, sizeof line,
                  "%zu pixels (%.3f%%, at most %.3f%%) differ by more than %d/255; the worst "
                  "%dx%d block (at %d,%d) moved %.1f/255 (at most %.1f)",
                  comparison.mismatchedPixels, comparison.mismatchedShare * 100,
                  tolerance.mismatchShare * 100, tolerance.pixelThreshold, tolerance.blockSize,
                  tolerance.blockSize, int(comparison.worstBlockX), int(comparison.worstBlockY),
                  comparison.worstBlockChange, tolerance.blockThreshold);
    return line;
}

Frame AmplifiedDifference(const Frame& expected, const Frame& actual, int gain) {
    Frame difference;
    // Returns an empty frame on a mismatch, which callers can detect by its empty rgba.
    if (!SameSize(expected, actual)) return difference;
    difference.width = expected.width;
    difference.height = expected.height;
    difference.rgba.resize(expected.rgba.size());
    for (size_t i = 0; i < expected.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            // With a gain of 4 a difference of 10 shows as 40, and anything from 64 up saturates
            // at 255.
            const int d = std::abs(int(expected.rgba[i + c]) - int(actual.rgba[i + c])) * gain;
            difference.rgba[i + c] = uint8_t(std::min(255, d));
        }
        // resize left alpha at 0, which would make the picture fully transparent.
        difference.rgba[i + 3] = 255;
    }
    return difference;
}
