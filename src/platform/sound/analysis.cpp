// Level and spectrum of what is being heard.
//
// Both read the samples that end at the heard position (heard.h): the mono
// samples (left + right) / 2 before the volume. Samples before the stream's
// start count as silence. Program thread only.
//
// The spectrum: a 2048-point real FFT (heard.h's RealFft) of the last 2048
// samples under a Hann window w[n] = 0.5 − 0.5 cos(2πn / 2048). Magnitude
// k = |X[k]| × 2 / Σw, with Σw = 1024, so a sine of amplitude A centred on
// bin k reads A there (a full-scale sine gives about 1; off-centre it
// spreads to the neighbour and reads down to about 0.85). Element 0 is
// |X[0]| / Σw, the mean of the windowed block.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sound/heard.h"

namespace sound::internal {

namespace {

struct Analysis {
    bool started = false;
    float window[fftSize] = {};
    float samples[maxLevelSamples] = {};  // the copy of what is heard
    float input[fftSize] = {};            // the windowed samples
    float output[fftSize / 2 + 1][2] = {};
};

static_assert(fftSize <= maxLevelSamples);

Analysis analysis;

}  // namespace

void StartAnalysis() {
    if (analysis.started) return;
    StartFft();
    for (int n = 0; n < fftSize; ++n)
        analysis.window[n] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / fftSize));
    analysis.started = true;
}

void StopAnalysis() {
    if (!analysis.started) return;
    StopFft();
    analysis.started = false;
}

}  // namespace sound::internal

namespace sound {

using namespace internal;

bool ChannelGetLevel(Stream stream, float seconds, float* level) {
    if (!level || !(seconds > 0)) return false;
    const uint32_t count =
        uint32_t(std::clamp(std::lround(seconds * sampleRate), 1l, long(maxLevelSamples)));
    if (!CopyHeard(stream, count, analysis.samples)) return false;
    double sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += double(analysis.samples[i]) * analysis.samples[i];
    *level = float(std::sqrt(sum / count));
    return true;
}

bool ChannelGetFFT2048(Stream stream, float* bins) {
    if (!bins || !analysis.started || !CopyHeard(stream, fftSize, analysis.samples)) return false;
    for (int n = 0; n < fftSize; ++n) analysis.input[n] = analysis.samples[n] * analysis.window[n];
    RealFft(analysis.input, analysis.output);
    constexpr float windowSum = fftSize / 2.0f;
    for (int k = 0; k < fftSize / 2; ++k) {
        const float magnitude = std::hypot(analysis.output[k][0], analysis.output[k][1]);
        bins[k] = magnitude * (k == 0 ? 1.0f : 2.0f) / windowSum;
    }
    return true;
}

}  // namespace sound
