// Motion blur: an output frame as the average of several renders spread
// over the shutter, which opens at the frame's own moment and stays open
// for shutter/360 of the frame interval.
//
// The program's clock counts whole milliseconds, so each subframe's moment
// is rounded down to its millisecond; subframes that round to the same
// millisecond are drawn once and weighted by how many they are. No moment
// is later than the show's end (a frame already past it is drawn once, as
// without blur). The renders are added in linear light (sRGB decoded into
// float sums) and encoded to sRGB once, rounded to the nearest value.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_times.h"

struct Subframe {
    int64_t ms;      // the clock's moment to draw
    int32_t weight;  // how many of the subframes round to it
};

struct Shutter {
    int32_t subframes = 1;  // renders a frame averages, 1..64
    int32_t degrees = 180;  // open for degrees/360 of the frame interval, 1..360
};

// The moments of frame n at that rate, ascending.
std::vector<Subframe> FrameSubframes(const FrameRate& rate, int64_t n, const Shutter& shutter,
                                     int64_t showMs);
// The moments from ms on, over a shutter of that rate's frame interval.
std::vector<Subframe> MomentSubframes(const FrameRate& rate, int64_t ms, const Shutter& shutter,
                                      int64_t showMs);

// The sum of renders in linear light: three floats a pixel.
struct LinearSum {
    std::vector<float> rgb;
    int32_t weight = 0;  // the renders added so far
};

// Clears the sum for pixels pixels.
void ClearSum(LinearSum* sum, size_t pixels);
// Adds RGBA8 sRGB pixels (alpha ignored) weight times.
void AddPicture(LinearSum* sum, const std::vector<uint8_t>& rgba, int32_t weight);
// The average as RGBA8 sRGB, alpha 255; rgba is resized to fit.
void AveragePicture(const LinearSum& sum, std::vector<uint8_t>* rgba);
