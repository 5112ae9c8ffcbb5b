// The spectrum's FFT on FFTW (single precision), planned once by StartFft
// on buffers of its own (FFTW's aligned ones).

#include <fftw3.h>

#include <cstring>

#include "platform/sound/heard.h"

namespace sound::internal {
namespace {

float* input = nullptr;            // fftSize samples
fftwf_complex* output = nullptr;   // fftSize / 2 + 1 bins
fftwf_plan plan = nullptr;

}  // namespace

void StartFft() {
    if (plan) return;
    input = fftwf_alloc_real(fftSize);
    output = fftwf_alloc_complex(fftSize / 2 + 1);
    plan = fftwf_plan_dft_r2c_1d(fftSize, input, output, FFTW_ESTIMATE);
}

void StopFft() {
    if (!plan) return;
    fftwf_destroy_plan(plan);
    fftwf_free(input);
    fftwf_free(output);
    plan = nullptr;
    input = nullptr;
    output = nullptr;
}

void RealFft(const float* samples, float (*bins)[2]) {
    std::memcpy(input, samples, sizeof(float) * fftSize);
    fftwf_execute(plan);
    std::memcpy(bins, output, sizeof(fftwf_complex) * (fftSize / 2 + 1));
}

}  // namespace sound::internal
