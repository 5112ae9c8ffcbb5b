// Comparing a rendered frame with its reference picture, tolerant of the
// small differences between rasterizers (edge coverage, rounding, filtering)
// but not of a moved picture, a missing caption or a wrong fade.
//
// Two measures, both on RGB (alpha is ignored):
//  - pixels whose largest channel difference exceeds pixelThreshold; the
//    frame fails when more than mismatchShare of its pixels do;
//  - the mean of each channel over every blockSize x blockSize block (the
//    last row and column of blocks may be smaller); the frame fails when any
//    block's mean moves by more than blockThreshold in one channel.
// The first catches sharp local changes, the second broad faint ones that
// stay under the per-pixel threshold, such as a fade a quarter too dark.
//
// Pure functions on pixels; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// RGBA8 rows, top row first, packed (width x 4 bytes a row).
struct Frame {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct Tolerance {
    int pixelThreshold = 24;       // of 255, the largest channel difference a pixel may show
    double mismatchShare = 0.005;  // of all pixels, the share allowed past pixelThreshold
    int blockSize = 16;            // pixels on a side
    double blockThreshold = 12;    // of 255, the largest change of a block's channel mean
};

struct Comparison {
    bool sameSize = false;        // false: nothing else was measured
    size_t mismatchedPixels = 0;  // pixels past pixelThreshold
    double mismatchedShare = 0;   // mismatchedPixels over all pixels
    double worstBlockChange = 0;  // the largest change of a block's channel mean, of 255
    int32_t worstBlockX = 0, worstBlockY = 0;  // that block's top-left pixel
    bool passes = false;
};

Comparison CompareFrames(const Frame& expected, const Frame& actual,
                         const Tolerance& tolerance = {});

// One line for a failure message: the measures against the tolerance.
std::string Describe(const Comparison& comparison, const Tolerance& tolerance = {});

// The absolute difference per channel, multiplied by gain and clamped,
// opaque: what a reader looks at to see where two frames part. Both frames
// must have the same size.
Frame AmplifiedDifference(const Frame& expected, const Frame& actual, int gain = 4);
