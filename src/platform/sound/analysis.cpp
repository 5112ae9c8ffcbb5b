// Level, spectrum and position of what is being heard.
//
// All three read the stream's history: the mono samples (left + right) / 2
// that the output has handed on, before the volume, ending at the heard
// position. Samples before the stream's start count as silence. Program
// thread only; each call copies what it needs under mixLock and computes
// outside it.
//
// The spectrum: a 2048-point real FFT (fftw3, single precision, planned once
// at Init) of the last 2048 samples under a Hann window
// w[n] = 0.5 − 0.5 cos(2πn / 2048). Magnitude k = |X[k]| × 2 / Σw, with
// Σw = 1024, so a sine of amplitude A centred on bin k reads A there (a
// full-scale sine gives about 1; off-centre it spreads to the neighbour and
// reads down to about 0.85). Element 0 is |X[0]| / Σw, the mean of the
// windowed block.

#include <fftw3.h>

#include <algorithm>
#include <cmath>

#include "platform/sound/internal.h"

namespace sound::internal {

namespace {

struct Analysis {
    float* input = nullptr;            // fftSize windowed samples
    fftwf_complex* output = nullptr;   // fftSize / 2 + 1 bins
    fftwf_plan plan = nullptr;
    float window[fftSize] = {};
    float samples[historyFrames] = {};  // the copy taken under mixLock
};

Analysis analysis;

// Copies the count samples that end at the heard position into
// analysis.samples. False when the stream is neither playing nor paused.
bool CopyHeard(Stream stream, uint32_t count) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    if (!slot->playing && !slot->paused) return false;
    const int64_t first = int64_t(HeardFrame(*slot)) - int64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t frame = first + i;
        analysis.samples[i] = frame < 0 ? 0.0f : slot->history[uint64_t(frame) % historyFrames];
    }
    return true;
}

}  // namespace

void StartAnalysis() {
    if (analysis.plan) return;
    analysis.input = fftwf_alloc_real(fftSize);
    analysis.output = fftwf_alloc_complex(fftSize / 2 + 1);
    analysis.plan = fftwf_plan_dft_r2c_1d(fftSize, analysis.input, analysis.output, FFTW_ESTIMATE);
    for (int n = 0; n < fftSize; ++n)
        analysis.window[n] = float(0.5 - 0.5 * std::cos(2 * M_PI * n / fftSize));
}

void StopAnalysis() {
    if (!analysis.plan) return;
    fftwf_destroy_plan(analysis.plan);
    fftwf_free(analysis.input);
    fftwf_free(analysis.output);
    analysis.plan = nullptr;
    analysis.input = nullptr;
    analysis.output = nullptr;
}

}  // namespace sound::internal

namespace sound {

using namespace internal;

bool ChannelGetLevel(Stream stream, float seconds, float* level) {
    if (!level || !(seconds > 0)) return false;
    const uint32_t count = uint32_t(std::clamp(std::lround(seconds * sampleRate), 1l,
                                               long(historyFrames - 2 * blockFrames)));
    if (!CopyHeard(stream, count)) return false;
    double sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += double(analysis.samples[i]) * analysis.samples[i];
    *level = float(std::sqrt(sum / count));
    return true;
}

bool ChannelGetFFT2048(Stream stream, float* bins) {
    if (!bins || !CopyHeard(stream, fftSize)) return false;
    for (int n = 0; n < fftSize; ++n) analysis.input[n] = analysis.samples[n] * analysis.window[n];
    fftwf_execute(analysis.plan);
    constexpr float windowSum = fftSize / 2.0f;
    for (int k = 0; k < fftSize / 2; ++k) {
        const float magnitude = std::hypot(analysis.output[k][0], analysis.output[k][1]);
        bins[k] = magnitude * (k == 0 ? 1.0f : 2.0f) / windowSum;
    }
    return true;
}

int64_t ChannelGetPosition(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return -1;
    std::lock_guard<std::mutex> hold(mixLock);
    return int64_t(HeardFrame(*slot) * bytesPerFrame);
}

double ChannelBytes2Seconds(Stream stream, int64_t bytes) {
    if (!Find(stream) || bytes < 0) return -1;
    return double(bytes / bytesPerFrame) / sampleRate;
}

}  // namespace sound
