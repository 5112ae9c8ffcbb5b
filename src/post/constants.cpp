// Effect timing, sample kernels and reduced sizes of the post-processor.
// The floating-point steps follow the program's historical arithmetic
// exactly (which parts run in single and which in double precision), so the
// kernels match the shaders' expectations bit for bit.

#include "post/constants.h"

#include <cmath>
#include <cstring>

#include "gfx/frame.h"

// Pure functions that fill constant blocks for the effect passes and derive the reduced target
// sizes. ApplyBloom takes its sizes from ReducedSizesFor, then has each kernel function overwrite
// one shared SampleConstants block just before the pass that uploads it. A function writes only
// the entries its kernel uses, so the rest keep what the block held before. MakeEffectConstants
// assumes an unscaled scene without a hole; PostProcessor::apply then replaces those fields where
// needed.
EffectConstants MakeEffectConstants(uint32_t elapsedMs, float band0) {
    EffectConstants c{};
    c.band0 = band0;
    c.seconds = SecondsOf(elapsedMs);
    c.cycle = float(elapsedMs % 10000) / 10000 * 500;
    c.one = 1.0f;
    c.half = 0.5f;
    c.sceneU = c.sceneV = 1.0f;
    c.outputScale = 1.0f;
    c.holeLeft = c.holeRight = c.holeTop = c.holeBottom = 9.0f;
    return c;
}

void DiamondKernel(float tu, float tv, SampleConstants& out) {
    int k = 0;
    float weightSum = 0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            // Leaves rows of 1, 3, 5, 3 and 1 taps as x goes from -2 to 2.
            if (std::abs(x) + std::abs(y) > 2) continue;
            out.offsets[k][0] = float(x) * tu;
            out.offsets[k][1] = float(y) * tv;
            out.offsets[k][2] = 0;
            out.offsets[k][3] = 0;
            for (float& w : out.weights[k]) w = 1;
            weightSum += out.weights[k][0];
            ++k;
        }
    }
    // Needs a second loop, as the sum (13) is known only after the last tap; dividing by it keeps
    // the picture's brightness.
    for (int i = 0; i < k; ++i)
        for (float& w : out.weights[i]) w = w / weightSum * 1.0f;
}

void DownScaleOffsets(int32_t quarterWidth, int32_t quarterHeight, SampleConstants& out) {
    const float tu = 1.0f / float(quarterWidth);
    const float tv = 1.0f / float(quarterHeight);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float* offset = out.offsets[4 * r + c];
            // Steps are -1.5, -0.5, 0.5 and 1.5 texels of the quarter size, centred on the pixel;
            // weights stay untouched.
            offset[0] = (float(c) - 1.5f) * tu;
            offset[1] = (float(r) - 1.5f) * tv;
            offset[2] = 0;
            offset[3] = 0;
        }
    }
}

// The 18 is twice the deviation squared. The centre, i = 7, gets about 0.266 and the ends, i = 0
// and 14, about 0.017.
float GaussianWeight(int i) {
    // 2 / (sqrt(2 pi) x deviation), with pi as the single-precision 3.141592.
    const double scale = 2.0 / (std::sqrt(6.283184051513672) * 3.0);
    const float d = float(7 - i);
    const float e = -(d * d) / 18.0f;
    return float(std::exp(double(e)) * scale);
}

void GaussianKernel(bool vertical, int32_t eighthWidth, int32_t eighthHeight, SampleConstants& out) {
    const float tu = 1.0f / float(eighthWidth);
    const float tv = 1.0f / float(eighthHeight);
    for (int i = 0; i < 15; ++i) {
        const float d = float(7 - i);
        const float w = GaussianWeight(i);
        out.offsets[i][0] = vertical ? 0 : d * tu;
        out.offsets[i][1] = vertical ? d * tv : 0;
        out.offsets[i][2] = 0;
        out.offsets[i][3] = 0;
        // The weight goes into the first component alone, unlike the other kernels, which fill all
        // four.
        out.weights[i][0] = w;
        out.weights[i][1] = 0;
        out.weights[i][2] = 0;
        out.weights[i][3] = 0;
    }
}

// Larger pictures get a smaller exponent, so a ray fades less per sample: 480 x 270 gives about
// 0.212.
float StarAttenuationScale(int32_t quarterWidth, int32_t quarterHeight) {
    const float a = (float(std::atan(0.3926990032196045)) + 0.1f) * 280.0f;
    return a / float(quarterWidth + quarterHeight) * 1.2f;
}

void StarRay(int ray, int32_t quarterWidth, int32_t quarterHeight, SampleConstants& out) {
    const float s = StarAttenuationScale(quarterWidth, quarterHeight);
    const float angle = float(ray) * 60.0f * 3.141592f / 180.0f;
    const float su = float(std::sin(double(angle))) / float(quarterWidth) * 4.5f;
    const float sv = float(std::cos(double(angle))) / float(quarterHeight) * 4.5f;
    for (int i = 0; i < 8; ++i) {
        // Sample 0 keeps full weight, since its exponent is 0.
        const float lum = float(std::pow(0.9599999785423279, double(s * float(i))));
        float* offset = out.offsets[i];
        float* weight = out.weights[i];
        offset[0] = su * float(i);
        offset[1] = sv * float(i);
        offset[2] = 0;
        offset[3] = 0;
        for (int k = 0; k < 4; ++k) weight[k] = lum;
        // Reached only on tiny targets: at quarter height 30, ray 0 steps by 0.15, so sample 7
        // lands at 1.05 and is dropped.
        if (std::fabs(double(offset[0])) >= 0.8999999761581421 ||
            std::fabs(double(offset[1])) >= 0.8999999761581421) {
            std::memset(offset, 0, 4 * sizeof(float));
            std::memset(weight, 0, 4 * sizeof(float));
        }
    }
}

ReducedSizes ReducedSizesFor(int32_t clientWidth, int32_t clientHeight) {
    ReducedSizes r{};
    // Rounding first makes every later division exact: 1366 becomes 1360, then 680, 340 and 170.
    // Sizes below 8 give 0.
    const int32_t w = clientWidth > 0 ? clientWidth - clientWidth % 8 : 0;
    const int32_t h = clientHeight > 0 ? clientHeight - clientHeight % 8 : 0;
    r.alignedWidth = uint32_t(w);
    r.alignedHeight = uint32_t(h);
    r.halfWidth = w / 2;
    r.halfHeight = h / 2;
    r.quarterWidth = w / 4;
    r.quarterHeight = h / 4;
    r.eighthWidth = w / 8;
    r.eighthHeight = h / 8;
    return r;
}
