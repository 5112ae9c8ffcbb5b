// What the passes read: each pass's pixel shader is swapped for a probe that
// copies one texture slot texel for texel (Load at the pixel's own
// position), so the next chain target shows exactly what the slot held
// during that pass. Also the directions of the bloom's five star rays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "gfx/textures.h"
#include "app/probe_shader.h"
#include "post_fixture.h"

namespace {

// A shader set whose pixel shader copies texture slot `slot`; no constants.
ShaderSetPtr SlotCopy(int slot) {
    const std::string n = std::to_string(slot);
    const std::string source =
        "Texture2D copied : register(t" + n + ");\n"
        "struct PSInput { float4 position : SV_Position; float2 uv : TEXCOORD0; };\n"
        "PSInput VS(float3 position : POSITION, float2 uv : TEXCOORD0)\n"
        "{ PSInput o; o.position = float4(position, 1.0); o.uv = uv; return o; }\n"
        "float4 PS(PSInput i) : SV_Target { return copied.Load(int3(i.position.xy, 0)); }\n";
    return ProbeShaderSet(source);
}

class Wiring : public PostTest {
protected:
    // Runs `effect` on the test picture with `slot` copied instead of the
    // pass whose set is `pass`; the copy lands in chain target 1.
    std::vector<float> CopyDuring(ShaderSetPtr& pass, uint32_t effect, int slot) {
        ShaderSetPtr probe = SlotCopy(slot);
        std::swap(pass, probe);
        BindSceneTarget();
        DrawTestPicture();
        postProcessor.apply(effect, frame);
        std::swap(pass, probe);
        return Chain(1);
    }

    // True when the top-left width x height texels of a chain picture equal
    // an 8-bit target's texels.
    static bool Holds(const std::vector<float>& chain, const RenderTarget& target) {
        const gpu::Texture2DDesc d = gpu::GetDesc(target.texture.get());
        std::vector<uint8_t> bytes;
        if (!gpu::ReadBack(renderer.context.get(), target.texture.get(), &bytes)) return false;
        for (uint32_t y = 0; y < d.height; ++y)
            for (uint32_t x = 0; x < d.width; ++x)
                for (int c = 0; c < 4; ++c)
                    if (std::fabs(Texel(chain, int(x), int(y))[c] - bytes[(y * d.width + x) * 4 + c] / 255.0f) > 1e-6f)
                        return false;
        return true;
    }
};

TEST_F(Wiring, TheBloomsFinalPassReadsBloomStarsAndHexagonalBlurInTheirSlots) {
    const struct {
        int slot;
        const RenderTarget* target;
        const char* what;
    } cases[] = {
        {1, &postProcessor.bloomVertical, "the bloom"},
        {2, &postProcessor.starTargets[0], "star ray 0"},
        {3, &postProcessor.starTargets[1], "star ray 1"},
        {4, &postProcessor.starTargets[2], "star ray 2"},
        {5, &postProcessor.starTargets[3], "star ray 3"},
        {6, &postProcessor.starTargets[4], "star ray 4"},
        {7, &postProcessor.hexTarget, "the hexagonal blur"},
    };
    for (const auto& c : cases) {
        const std::vector<float> copied =
            CopyDuring(postProcessor.finalPassSet, uint32_t(PostEffect::Bloom), c.slot);
        EXPECT_TRUE(Holds(copied, *c.target)) << "slot " << c.slot << " holds " << c.what;
        // The rays differ, so a swapped pair would show.
        for (const auto& other : cases) {
            if (other.target != c.target && other.slot > 1 && c.slot > 1) {
                EXPECT_FALSE(Holds(copied, *other.target)) << "slot " << c.slot << " vs " << other.what;
            }
        }
    }
}

TEST_F(Wiring, SlotOneHoldsTheGrainForMPEGAndTheBlurredPictureForDepthOfField) {
    const std::vector<float> blurred =
        CopyDuring(postProcessor.dofSet, uint32_t(PostEffect::DepthOfField), 1);
    EXPECT_TRUE(Holds(blurred, postProcessor.halfTarget)) << "the half-size blur";

    const std::vector<float> grain =
        CopyDuring(postProcessor.effectSets[uint32_t(PostEffect::MPEGArtifact)], uint32_t(PostEffect::MPEGArtifact), 1);
    // The same picture loaded here and copied through the same probe.
    gpu::Ptr<gpu::ShaderResourceView> own;
    ASSERT_EQ(LoadPictureTexture(L"Data/PardelGrain5.png", &own), 0);
    std::swap(postProcessor.grainView, own);
    const std::vector<float> expected =
        CopyDuring(postProcessor.effectSets[uint32_t(PostEffect::MPEGArtifact)], uint32_t(PostEffect::MPEGArtifact), 1);
    std::swap(postProcessor.grainView, own);
    double lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(Texel(grain, x, y)[0], Texel(expected, x, y)[0]) << x << ", " << y;
            lit += Texel(grain, x, y)[0];
        }
    EXPECT_GT(lit, 0) << "the grain is not empty";
}

// One bright spot: star ray r streaks away from it against its sampling
// direction, (sin, cos) of r x 60 degrees in texture space (v down).
TEST_F(Wiring, FiveStarRaysAtZeroTo240DegreesAndNoneAt300) {
    BindSceneTarget();
    Rect(0, 0, 1280, 720, 0, 0, 0);
    Rect(624, 344, 32, 32, 1, 1, 1);
    postProcessor.apply(uint32_t(PostEffect::Bloom), frame);

    const int qw = 320;
    const double cx = 160, cy = 90;  // the spot's centre in quarter texels
    auto brightness = [&](const RenderTarget& target, int degrees) {
        std::vector<uint8_t> bytes;
        gpu::ReadBack(renderer.context.get(), target.texture.get(), &bytes);
        const double a = degrees * 3.14159265358979 / 180;
        // Four sample steps (4.5 quarter texels each) away from the spot.
        const int x = int(std::lround(cx - std::sin(a) * 18)), y = int(std::lround(cy - std::cos(a) * 18));
        return int(bytes[size_t(y * qw + x) * 4]);
    };
    for (int ray = 0; ray < starRayCount; ++ray)
        for (int degrees = 0; degrees < 360; degrees += 60) {
            const int level = brightness(postProcessor.starTargets[ray], degrees);
            if (degrees == ray * 60)
                EXPECT_GT(level, 4) << "ray " << ray << " streaks at " << degrees << " degrees";
            else
                EXPECT_EQ(level, 0) << "ray " << ray << " at " << degrees << " degrees";
        }
}

}  // namespace
