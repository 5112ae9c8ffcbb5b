// The spectrum's FFT, in every build: kissfft's real transform (a complex
// FFT of half the size, then untangled), single precision.

#include <kissfft/kissfft.hh>

#include <complex>
#include <memory>

#include "platform/sound/heard.h"

namespace sound::internal {
namespace {

std::unique_ptr<kissfft<float>> transform;
std::complex<float> packed[fftSize / 2];

}  // namespace

void StartFft() {
    if (!transform) transform = std::make_unique<kissfft<float>>(fftSize / 2, false);
}

void StopFft() { transform.reset(); }

void RealFft(const float* input, float (*output)[2]) {
    transform->transform_real(input, packed);
    // Bin 0 holds the mean's sum and, as its imaginary part, the Nyquist bin.
    output[0][0] = packed[0].real();
    output[0][1] = 0.0f;
    output[fftSize / 2][0] = packed[0].imag();
    output[fftSize / 2][1] = 0.0f;
    for (int k = 1; k < fftSize / 2; ++k) {
        output[k][0] = packed[k].real();
        output[k][1] = packed[k].imag();
    }
}

}  // namespace sound::internal
