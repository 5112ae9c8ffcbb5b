// Subframe moments and the linear-light average of their renders.

#include "motion_blur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Merges moments into ascending {ms, weight} records, none later than the
// show's end unless the first is already past it.
std::vector<Subframe> Merged(std::vector<int64_t> moments, int64_t showMs) {
    std::vector<Subframe> merged;
    const bool pastEnd = moments.front() > showMs;
    for (int64_t ms : moments) {
        ms = pastEnd ? moments.front() : std::min(ms, showMs);
        if (!merged.empty() && merged.back().ms == ms) merged.back().weight += 1;
        else merged.push_back({ms, 1});
    }
    return merged;
}

double Decode(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The linear value of each 8-bit sRGB value.
const std::array<float, 256>& DecodeTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v) t[size_t(v)] = float(Decode(v / 255.0));
        return t;
    }();
    return table;
}

// The linear values halfway (in sRGB) between neighbouring 8-bit values:
// a linear value encodes to the number of these below it.
const std::array<float, 255>& EncodeThresholds() {
    static const std::array<float, 255> table = [] {
        std::array<float, 255> t{};
        for (int v = 0; v < 255; ++v) t[size_t(v)] = float(Decode((v + 0.5) / 255.0));
        return t;
    }();
    return table;
}

}  // namespace

std::vector<Subframe> FrameSubframes(const FrameRate& rate, int64_t n, const Shutter& shutter,
                                     int64_t showMs) {
    // Subframe k of S: (n + k * degrees / (360 * S)) * D / N seconds, in ms.
    const int64_t unit = rate.numerator * shutter.subframes * 360;
    std::vector<int64_t> moments;
    for (int64_t k = 0; k < shutter.subframes; ++k)
        moments.push_back((n * shutter.subframes * 360 + k * shutter.degrees) * 1000 *
                          rate.denominator / unit);
    return Merged(moments, showMs);
}

std::vector<Subframe> MomentSubframes(const FrameRate& rate, int64_t ms, const Shutter& shutter,
                                      int64_t showMs) {
    const int64_t unit = rate.numerator * shutter.subframes * 360;
    std::vector<int64_t> moments;
    for (int64_t k = 0; k < shutter.subframes; ++k)
        moments.push_back(ms + k * shutter.degrees * 1000 * rate.denominator / unit);
    return Merged(moments, showMs);
}

void ClearSum(LinearSum* sum, size_t pixels) {
    sum->rgb.assign(pixels * 3, 0.0f);
    sum->weight = 0;
}

void AddPicture(LinearSum* sum, const std::vector<uint8_t>& rgba, int32_t weight) {
    const std::array<float, 256>& decode = DecodeTable();
    const float w = float(weight);
    const size_t pixels = std::min(sum->rgb.size() / 3, rgba.size() / 4);
    for (size_t i = 0; i < pixels; ++i)
        for (size_t c = 0; c < 3; ++c) sum->rgb[i * 3 + c] += w * decode[rgba[i * 4 + c]];
    sum->weight += weight;
}

void AveragePicture(const LinearSum& sum, std::vector<uint8_t>* rgba) {
    const std::array<float, 255>& thresholds = EncodeThresholds();
    const float scale = sum.weight > 0 ? 1.0f / float(sum.weight) : 0.0f;
    const size_t pixels = sum.rgb.size() / 3;
    rgba->resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const float linear = sum.rgb[i * 3 + c] * scale;
            (*rgba)[i * 4 + c] = uint8_t(
                std::lower_bound(thresholds.begin(), thresholds.end(), linear) - thresholds.begin());
        }
        (*rgba)[i * 4 + 3] = 255;
    }
}
