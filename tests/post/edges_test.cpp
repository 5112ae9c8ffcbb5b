// The reduced targets at the picture's edges and at an odd client size: a
// bright edge must not light the opposite edge through the half, quarter and
// eighth-size pictures, and a client size that is not a multiple of 8 (the
// reduced targets then cover a little less than the picture) still gives
// whole, centred results.
#include <gtest/gtest.h>

#include <cmath>

#include "post_fixture.h"

namespace {

TEST_F(PostTest, ABrightEdgeLeavesTheOppositeEdgeDark) {
    const struct {
        float x, y, w, h;  // the bright band, layout units
        bool row;          // the opposite edge is a row (else a column)
        int index;         // which row or column
        const char* what;
    } bands[] = {{0, 0, 1280, 24, true, 719, "top band, bottom row"},
                 {0, 696, 1280, 24, true, 0, "bottom band, top row"},
                 {0, 0, 24, 720, false, 1279, "left band, right column"},
                 {1256, 0, 24, 720, false, 0, "right band, left column"}};
    for (PostEffect effect : {PostEffect::DepthOfField, PostEffect::Bloom}) {
        for (const auto& band : bands) {
            BindSceneTarget();
            Rect(0, 0, 1280, 720, 0, 0, 0);
            Rect(band.x, band.y, band.w, band.h, 1, 1, 1);
            postProcessor.apply(uint32_t(effect), frame);
            const std::vector<float> t = Chain(1);
            float most = 0;
            for (int i = 0; i < (band.row ? 1280 : 720); ++i) {
                const float* p = band.row ? Texel(t, i, band.index) : Texel(t, band.index, i);
                most = std::fmax(most, std::fmax(p[0], std::fmax(p[1], p[2])));
            }
            EXPECT_LT(most, 0.02f) << "effect " << uint32_t(effect) << ", " << band.what;
        }
    }
}

// The program started at 1001 x 563: chain targets of that size, reduced
// targets of 1000 x 560 divided by 2, 4 and 8.
class OddSize : public PostTest {
protected:
    static constexpr int kWidth = 1001, kHeight = 563;

    void SetUp() override {
        Start(kWidth, kHeight);
        if (HasFatalFailure()) return;
        ASSERT_EQ(renderer.clientWidth, kWidth);
        ASSERT_EQ(renderer.clientHeight, kHeight);
        if (!postProcessor.compositeSet) postProcessor.create();
        ASSERT_TRUE(postProcessor.chainResourceViews[13]);
        frame = {12345, 12.345f, {}, 0};
    }

    static const float* At(const std::vector<float>& t, int x, int y) {
        return &t[(size_t(y) * kWidth + size_t(x)) * 4];
    }
};

TEST_F(OddSize, TheReducedTargetsAreAlignedDownToEight) {
    EXPECT_EQ(postProcessor.alignedWidth, 1000u);
    EXPECT_EQ(postProcessor.alignedHeight, 560u);
    EXPECT_EQ(gpu::GetDesc(postProcessor.chainTextures[0].get()).width, uint32_t(kWidth));
    EXPECT_EQ(gpu::GetDesc(postProcessor.halfTarget.texture.get()).width, 500u);
    EXPECT_EQ(gpu::GetDesc(postProcessor.bloomVertical.texture.get()).height, 70u);
}

TEST_F(OddSize, EveryEffectGivesAWholePictureWithinSaneBounds) {
    for (uint32_t effect = 1; effect <= postEffects::count; ++effect) {
        BindSceneTarget();
        DrawTestPicture();
        postProcessor.apply(effect, frame);
        const std::vector<float> t = Chain(1);
        ASSERT_EQ(t.size(), size_t(kWidth) * kHeight * 4);
        int insane = 0;
        double lastRow = 0, lastColumn = 0;
        for (size_t i = 0; i < t.size(); ++i)
            if (!std::isfinite(t[i]) || t[i] < -0.001f || t[i] > 4) ++insane;
        for (int x = 0; x < kWidth; ++x) lastRow += At(t, x, kHeight - 1)[2];
        for (int y = 0; y < kHeight; ++y) lastColumn += At(t, kWidth - 1, y)[2];
        EXPECT_EQ(insane, 0) << "effect " << effect;
        // The test picture is blue-grey or coloured everywhere: no black seam
        // (but the lens distortion is black outside its glass, by design).
        if (effect == uint32_t(PostEffect::LensDistort)) continue;
        EXPECT_GT(lastRow / kWidth, 0.05) << "effect " << effect << ": last row";
        EXPECT_GT(lastColumn / kHeight, 0.05) << "effect " << effect << ": last column";
    }
}

TEST_F(OddSize, FlatPicturesStayFlatThroughTheReducedTargets) {
    for (PostEffect effect : {PostEffect::DepthOfField, PostEffect::Blur, PostEffect::Bloom}) {
        BindSceneTarget();
        Rect(0, 0, 1280, 720, 0.3f, 0.3f, 0.3f);
        postProcessor.apply(uint32_t(effect), frame);
        const std::vector<float> t = Chain(1);
        float worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) worst = std::fmax(worst, std::fabs(At(t, x, y)[0] - 0.3f));
        EXPECT_LT(worst, 0.01f) << "effect " << uint32_t(effect);
    }
}

TEST_F(OddSize, TheBloomStaysCentredOnItsSpot) {
    BindSceneTarget();
    Rect(0, 0, 1280, 720, 0, 0, 0);
    Rect(620, 340, 40, 40, 1, 1, 1);  // layout units: the client's middle
    postProcessor.apply(uint32_t(PostEffect::Bloom), frame);
    const std::vector<float> t = Chain(1);
    // Rays 0 and 180 degrees make the glow symmetric up and down (left and
    // right it is not: no ray at 300 degrees).
    const int cx = kWidth / 2, cy = kHeight / 2;
    for (int d : {30, 60}) {
        const float up = At(t, cx, cy - d)[0], down = At(t, cx, cy + d)[0];
        EXPECT_GT(up, 0.02f) << d;
        EXPECT_NEAR(up, down, 0.15f * std::fmax(up, down)) << d << " above and below the spot";
    }
}

}  // namespace
