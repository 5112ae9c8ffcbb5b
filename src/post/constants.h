// The constant blocks of the post-processing shaders and the pure
// computations that fill them: effect timing, the sample kernels and
// weights, and the reduced sizes. Shared layouts with shaders/PostProcess.hlsl
// and shaders/Bloom.hlsl; any thread (no state).
#pragma once

#include <cstdint>

// 48 bytes, uploaded to every single-pass effect's set.
struct EffectConstants {
    float band0;    // first spectrum band of the frame
    float seconds;  // elapsedMs / 1000
    float cycle;    // (elapsedMs mod 10000) / 10000 * 500: 0 .. just under 500, every 10 s
    float one;      // 1.0
    float half;     // 0.5
    // The scene's share of the chain target read (its top-left rectangle,
    // in texture units); 1, 1: the whole target, read as it is.
    float sceneU, sceneV;
    // The rows the effect writes per row of the screen: 1 when it draws at
    // full size, the scene's share when it draws into a scaled scene's
    // rectangle (a pattern finer than that target's rows is left out).
    float outputScale;
    // The part of the scene, in texture units, that holds no picture this
    // frame (holeLeft <= u < holeRight, holeTop <= v < holeBottom, left
    // undrawn under a column of opaque pictures drawn later): the chromatic
    // aberration's reads from beside it, above it or below it stay there.
    // holeLeft and holeRight both 9 (beyond any read) when there is none.
    float holeLeft, holeRight, holeTop, holeBottom;
};
static_assert(sizeof(EffectConstants) == 48);

// 512 bytes: 16 sample offsets (x, y in texture units), then 16 weights.
struct SampleConstants {
    float offsets[16][4];
    float weights[16][4];
};
static_assert(sizeof(SampleConstants) == 512);

// 32 bytes: three integer switches of the bloom's final pass, each 1.
struct FinalPassConstants {
    int32_t flags[3];
    uint8_t unused[20];
};
static_assert(sizeof(FinalPassConstants) == 32);

EffectConstants MakeEffectConstants(uint32_t elapsedMs, float band0);

// The 13 taps with |x| + |y| <= 2 (x outer, y inner), offsets (x tu, y tv),
// every weight 1/13 in all four components. Entries 13..15 are left alone.
void DiamondKernel(float tu, float tv, SampleConstants& out);

// The 4x4 downscale: entry 4r + c gets ((c - 1.5) tu, (r - 1.5) tv).
void DownScaleOffsets(int32_t quarterWidth, int32_t quarterHeight, SampleConstants& out);

// The 15-tap Gaussian (deviation 3, multiplier 2): sample i at d = 7 - i.
float GaussianWeight(int i);
void GaussianKernel(bool vertical, int32_t eighthWidth, int32_t eighthHeight, SampleConstants& out);

// One of the five star rays at r x 60 degrees: 8 samples with attenuated
// grey weights; a sample whose step reaches 0.9 is zeroed.
float StarAttenuationScale(int32_t quarterWidth, int32_t quarterHeight);
void StarRay(int ray, int32_t quarterWidth, int32_t quarterHeight, SampleConstants& out);

// The reduced sizes follow from the client size rounded down to a multiple of 8.
struct ReducedSizes {
    uint32_t alignedWidth, alignedHeight;
    int32_t halfWidth, halfHeight, quarterWidth, quarterHeight, eighthWidth, eighthHeight;
};
ReducedSizes ReducedSizesFor(int32_t clientWidth, int32_t clientHeight);
