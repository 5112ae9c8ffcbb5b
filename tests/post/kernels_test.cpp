// The post-processor's pure computations: effect timing, the diamond
// kernel, the downscale offsets, the Gaussian and star-ray weights and the
// reduced sizes, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>

#include "post/constants.h"

namespace {

// Checks the values and struct layout that the post-processor's constant-building functions
// produce, with no device or window needed. Tests that loop over a table call one function per row
// and compare its result with numbers worked out by hand. The kernel functions fill a
// SampleConstants passed in by the caller, so most tests start from a zeroed one, where an
// unwritten entry would show up as zero. Exact comparison is used where a value must pass through
// or be a plain constant, and a tolerance where rounding enters.
TEST(EffectConstants, SecondsAndTenSecondCycle) {
    const struct {
        uint32_t ms;
        // The cycle runs at 50 units a second and restarts every 10 s: 12500 ms is 2.5 s into its
        // cycle, giving 125, while 9999 ms gives 499.95 just before the drop to 0.
        float seconds, cycle;
    } cases[] = {
        {0, 0, 0}, {9999, 9.999f, 499.95f}, {10000, 10, 0}, {12500, 12.5f, 125}, {71000, 71, 50},
    };
    for (const auto& c : cases) {
        const EffectConstants e = MakeEffectConstants(c.ms, 0.25f);
        EXPECT_FLOAT_EQ(e.seconds, c.seconds) << c.ms;
        EXPECT_NEAR(e.cycle, c.cycle, 1e-3) << c.ms;
        EXPECT_EQ(e.band0, 0.25f);
        EXPECT_EQ(e.one, 1.0f);
        EXPECT_EQ(e.half, 0.5f);
    }
    // The value checks above would still pass if fields were reordered or one was inserted; these
    // offsets catch that.
    EXPECT_EQ(offsetof(EffectConstants, band0), 0u);
    EXPECT_EQ(offsetof(EffectConstants, seconds), 4u);
    EXPECT_EQ(offsetof(EffectConstants, cycle), 8u);
    EXPECT_EQ(offsetof(EffectConstants, one), 12u);
    EXPECT_EQ(offsetof(EffectConstants, half), 16u);
    // 256 bytes leave room for sixteen offsets of four floats each ahead of the weights.
    EXPECT_EQ(offsetof(SampleConstants, weights), 256u);
}

TEST(DiamondKernel, ThirteenTapsInOrderWithEqualWeights) {
    // These are the whole-texel positions with |x| + |y| at most 2, sorted by x and then y; the
    // index matters because each offset is compared with the tap at the same place.
    const int taps[13][2] = {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0},
                             {0, 1},  {0, 2},   {1, -1}, {1, 0},  {1, 1},  {2, 0}};
    const struct {
        const char* use;
        float tu, tv;
        float unitU, unitV;
    } cases[] = {
        {"blur at 1280 x 720", 1.0f / 1280, 1.0f / 720, 1280, 720},
        {"depth of field at 1280 x 720", 1.0f / float(1280 / 2), 1.0f / float(720 / 2), 640, 360},
    };
    for (const auto& c : cases) {
        SampleConstants k{};
        DiamondKernel(c.tu, c.tv, k);
        for (int i = 0; i < 13; ++i) {
            // Multiplying by the target's size turns the offset back into whole texels, so one tap
            // table serves both texel sizes.
            EXPECT_NEAR(k.offsets[i][0] * c.unitU, taps[i][0], 1e-5) << c.use << " tap " << i;
            EXPECT_NEAR(k.offsets[i][1] * c.unitV, taps[i][1], 1e-5) << c.use << " tap " << i;
            for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(k.weights[i][j], 1.0f / 13) << c.use;
        }
    }
}

TEST(DownScale, SixteenOffsetsAtHalfAndOneAndAHalfTexels) {
    SampleConstants k{};
    DownScaleOffsets(320, 180, k);
    // Symmetric about zero, the steps put a 4 x 4 grid around the centre, 1 texel apart.
    const float steps[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The column picks u and the row picks v, so entry 1 is (-0.5 / 320, -1.5 / 180);
            // swapping the two would fail here.
            EXPECT_FLOAT_EQ(k.offsets[4 * r + c][0], steps[c] / 320) << r << ", " << c;
            EXPECT_FLOAT_EQ(k.offsets[4 * r + c][1], steps[r] / 180) << r << ", " << c;
        }
}

TEST(Gaussian, FifteenSymmetricWeightsAndSteps) {
    // The weights follow a normal density with standard deviation 3 centred on index 7, doubled:
    // the peak is 2 x 0.39894 / 3 = 0.26596, and one step away it is multiplied by exp(-1/18).
    const struct {
        int i;
        float weight;
    } cases[] = {{7, 0.26596156f}, {6, 0.25158885f}, {8, 0.25158885f}, {5, 0.21296535f},
                 {9, 0.21296535f},  {0, 0.01748126f}, {14, 0.01748126f}};
    for (const auto& c : cases) EXPECT_NEAR(GaussianWeight(c.i), c.weight, 1e-8) << c.i;
    float sum = 0;
    for (int i = 0; i < 15; ++i) sum += GaussianWeight(i);
    // The doubling leaves a sum near 2 instead of 1, so the blur brightens; the tails cut off
    // beyond 7 steps account for the missing 0.024.
    EXPECT_NEAR(sum, 1.976f, 1e-3);

    SampleConstants h{}, v{};
    GaussianKernel(false, 160, 90, h);
    GaussianKernel(true, 160, 90, v);
    for (int i = 0; i < 15; ++i) {
        // Offsets run from +7 texels at index 0 down to -7 at index 14, with index 7 on the pixel
        // itself.
        const float d = float(7 - i);
        EXPECT_FLOAT_EQ(h.offsets[i][0], d * (1.0f / 160)) << i;
        EXPECT_EQ(h.offsets[i][1], 0.0f);
        EXPECT_EQ(v.offsets[i][0], 0.0f);
        EXPECT_FLOAT_EQ(v.offsets[i][1], d * (1.0f / 90)) << i;
        EXPECT_EQ(h.weights[i][0], GaussianWeight(i));
        EXPECT_EQ(h.weights[i][1], 0.0f);
    }
}

TEST(StarRays, AttenuationAndStepsAt1280x720) {
    EXPECT_NEAR(StarAttenuationScale(320, 180), 0.31866f, 1e-5);
    // Each entry is the previous one times about 0.98708, so brightness falls geometrically along
    // the ray.
    const float lum[8] = {1, 0.98708f, 0.97432f, 0.96173f, 0.94930f, 0.93703f, 0.92492f, 0.91296f};
    const struct {
        int ray;
        float su, sv;
    } steps[] = {{0, 0, 0.025f}, {1, 0.012178f, 0.0125f}, {3, 0, -0.025f}};
    for (const auto& s : steps) {
        SampleConstants k{};
        StarRay(s.ray, 320, 180, k);
        for (int i = 0; i < 8; ++i) {
            // The tolerance grows with the tap because the table's rounded step is multiplied by
            // i, and its rounding error with it.
            EXPECT_NEAR(k.offsets[i][0], s.su * float(i), 1e-6 * (1 + i)) << "ray " << s.ray << " tap " << i;
            EXPECT_NEAR(k.offsets[i][1], s.sv * float(i), 1e-6 * (1 + i)) << "ray " << s.ray << " tap " << i;
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(k.weights[i][j], lum[i], 1e-5) << i;
        }
    }
}

TEST(StarRays, SamplesReachingTheLimitAreZeroed) {
    // A 4 x 2 quarter target: ray 0 steps 4.5 / 2 = 2.25 per sample, so every
    // sample after the first passes 0.9 in v.
    SampleConstants k{};
    StarRay(0, 4, 2, k);
    // Sample 0 sits on the pixel itself at offset zero, so the limit cannot drop it.
    EXPECT_EQ(k.weights[0][0], 1.0f);
    for (int i = 1; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(k.offsets[i][j], 0.0f) << i;
            EXPECT_EQ(k.weights[i][j], 0.0f) << i;
        }
    }
    // Ray 1 on 40 x 20: su = 0.866 / 40 x 4.5 = 0.0974 per sample; sample 5 passes 0.9 in v
    // (0.5 / 20 x 4.5 = 0.1125; x 8 would be 0.9) only at i = 8, so all keep; u stays below.
    StarRay(1, 40, 20, k);
    // k still holds the zeros from ray 0, so this also shows that StarRay rewrites the weights.
    // The last sample, i = 7, lies at 0.68 in u and 0.79 in v.
    for (int i = 0; i < 8; ++i) EXPECT_GT(k.weights[i][0], 0.0f) << i;
}

TEST(ReducedSizes, AlignedDownToEightThenDivided) {
    const struct {
        int32_t w, h;
        uint32_t aw, ah;
        int32_t hw, hh, qw, qh, ew, eh;
    } cases[] = {
        {1280, 720, 1280, 720, 640, 360, 320, 180, 160, 90},
        {1366, 767, 1360, 760, 680, 380, 340, 190, 170, 95},
        {7, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {12, 20, 8, 16, 4, 8, 2, 4, 1, 2},
    };
    for (const auto& c : cases) {
        const ReducedSizes r = ReducedSizesFor(c.w, c.h);
        EXPECT_EQ(r.alignedWidth, c.aw) << c.w << "x" << c.h;
        EXPECT_EQ(r.alignedHeight, c.ah) << c.w << "x" << c.h;
        EXPECT_EQ(r.halfWidth, c.hw);
        EXPECT_EQ(r.halfHeight, c.hh);
        EXPECT_EQ(r.quarterWidth, c.qw);
        EXPECT_EQ(r.quarterHeight, c.qh);
        EXPECT_EQ(r.eighthWidth, c.ew);
        EXPECT_EQ(r.eighthHeight, c.eh);
    }
}

}  // namespace
