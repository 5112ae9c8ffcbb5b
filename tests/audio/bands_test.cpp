// The band folding: which FFT elements each band takes, and how a band's
// strongest element becomes its value.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/analysis.h"

namespace {

constexpr float kSilent = -3.0f / 127;
constexpr float kFull = 128.0f / 127;

std::vector<float> Fold(const std::vector<float>& bins) {
    std::vector<float> bands(32, 99.0f);
    ComputeSpectrumBands(bins.data(), bands.data());
    return bands;
}

TEST(SpectrumBands, SilenceGivesMinusThreeOver127Everywhere) {
    for (float band : Fold(std::vector<float>(1024, 0.0f))) EXPECT_EQ(band, kSilent);
}

TEST(SpectrumBands, EachElementFeedsExactlyItsBand) {
    // The last element of each band: one each for bands 0 to 11, then wider.
    const int last[32] = {1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  14,  18,  22,  28,
                          35, 44, 55, 69, 87, 109, 136, 171, 214, 267, 334, 418, 523, 654, 818, 1023};
    int band = 0;
    for (int element = 0; element < 1024; ++element) {
        std::vector<float> bins(1024, 0.0f);
        bins[element] = 1.0f;
        const std::vector<float> bands = Fold(bins);
        if (element == 0) {
            for (float b : bands) EXPECT_EQ(b, kSilent) << "element 0 is never used";
            continue;
        }
        if (element > last[band]) ++band;
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(bands[i], i == band ? kFull : kSilent) << "element " << element << " band " << i;
    }
    EXPECT_EQ(band, 31);
}

TEST(SpectrumBands, PeakBecomesValue) {
    // The smallest float at least x², so that thresholds are met, not missed by rounding.
    auto square = [](double x) {
        float f = float(x * x);
        if (double(f) < x * x) f = std::nextafter(f, 1.0f);
        return f;
    };
    const struct {
        float peak;
        float value;
    } cases[] = {
        {square(131.0 / 381), kFull},                // the saturation threshold
        {square(130.99 / 381), 127.0f / 127},        // just below it
        {1000.0f, kFull},                            // far above: clamped
        {square(3.0001 / 381), 1.0f / 127},          // sqrt × 381 between 3 and 5: y = 0
        {square(4.999 / 381), 1.0f / 127},
        {square(2.99 / 381), 0.0f},                  // y = −1
        {square(5.001 / 381), 2.0f / 127},           // y = 1
        {INFINITY, kFull},
        {NAN, kSilent},                              // not a number is no peak
    };
    for (const auto& c : cases) {
        std::vector<float> bins(1024, 0.0f);
        bins[900] = c.peak;  // band 31
        EXPECT_EQ(Fold(bins)[31], c.value) << "peak " << c.peak;
    }
}

TEST(SpectrumBands, BandTakesItsMaximumNotItsMean) {
    std::vector<float> bins(1024, 0.0f);
    bins[819] = 0.01f;
    bins[1023] = 0.04f;  // sqrt(0.04) × 381 − 4 = 72.2
    EXPECT_EQ(Fold(bins)[31], 73.0f / 127);
}

}  // namespace
