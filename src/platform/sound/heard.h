// platform/sound internals shared by the analysis (analysis.cpp), the pull
// sink's clock (pull_sink.cpp) and the two ways of playing: the samples being
// heard, the FFT under the spectrum, and the frames pulled. Natively the
// output's history gives the samples (mpg123/heard.cpp); in the browser the
// decoded soundtrack at the playback position (web/stream.cpp). The
// transform is kissfft's in every build (kissfft/fft.cpp).
#pragma once

#include <cstdint>

#include "platform/sound/sound.h"

namespace sound::internal {

// The most samples a level reads: natively the history less two output blocks.
constexpr uint32_t maxLevelSamples = 6144;

// Copies the count mono samples, (left + right) / 2 before the volume, that
// end at the heard position into samples; samples before the stream's start
// are silence. False when the stream is neither playing nor paused.
bool CopyHeard(Stream stream, uint32_t count, float* samples);

// The FFT of fftSize real samples into fftSize / 2 + 1 complex bins
// (real, imaginary), unnormalised. Set up by StartFft, released by StopFft.
void StartFft();
void StopFft();
void RealFft(const float* input, float (*output)[2]);

// Pull sink only: the frames pulled since Init; -1 on another output or
// before Init. AdvanceTo (pull_sink.cpp) pulls on from there.
int64_t PulledFrames();

// The window and the FFT, made by Init, released by Free.
void StartAnalysis();
void StopAnalysis();

}  // namespace sound::internal
