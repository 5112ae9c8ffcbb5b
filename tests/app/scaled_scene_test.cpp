// The scene drawn at a lower render scale, in the real program offscreen at
// 640 x 360: the picture stays the full-scale one, only softer, and no read
// of the last effect or of the stretch to the screen strays beyond the
// scene's rectangle into what the chain targets held before (the frame is
// the same over targets left white as over targets left black).

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "commands/executor.h"
#include "frame_at_time.h"
#include "post/post_processor.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;

class ScaledScene : public FrameAtTime {
protected:
    void SetUp() override { Start(kWidth, kHeight); }
    void TearDown() override {
        renderScale = 1;
        FrameAtTime::TearDown();
    }

    std::vector<uint8_t> FrameAt(uint32_t ms, float scale) {
        renderScale = scale;
        EXPECT_TRUE(DrawShowFrame(ms));
        return Presented();
    }
};

// Mean absolute difference of the colour channels over the pixels of a
// rectangle.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t x0, int32_t y0,
                      int32_t x1, int32_t y1) {
    double sum = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * kWidth + size_t(x)) * 4 + size_t(c);
                sum += std::abs(int(a[i]) - int(b[i]));
            }
    return sum / (3.0 * double(x1 - x0) * double(y1 - y0));
}

TEST_F(ScaledScene, LowerScaleKeepsThePictureAndNothingBeyondItsRectangle) {
    const struct {
        uint32_t ms;
        float scale;
        const char* what;
    } moments[] = {{3000, 0.5f, "the intro"},
                   {9500, 0.5f, "the strip rising in, the background's hole above the screenshots"},
                   {30000, 0.5f, "the strip"},
                   {63000, 0.5f, "the closing"},
                   {30000, 0.75f, "the strip at 3/4, stretched by a fraction"}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        const std::vector<uint8_t> full = FrameAt(m.ms, 1);
        std::vector<uint8_t> scaled[2];
        const float fills[2][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            for (auto& view : postProcessor.chainTargetViews)
                gpu::ClearRenderTargetView(renderer.context.get(), view.get(), fills[i]);
            scaled[i] = FrameAt(m.ms, m.scale);
        }
        ASSERT_EQ(full.size(), scaled[0].size());
        EXPECT_EQ(scaled[0], scaled[1]) << "what the targets held beyond the scene reached the screen";
        EXPECT_LT(MeanDifference(full, scaled[0], 0, 0, kWidth, kHeight), 4) << "the whole picture";
        // The tape's grain, strongest in its bottom lines, is drawn afresh
        // at the lower scale, so the edges differ by more than the rest.
        EXPECT_LT(MeanDifference(full, scaled[0], kWidth - 2, 0, kWidth, kHeight), 8) << "the right edge";
        EXPECT_LT(MeanDifference(full, scaled[0], 0, kHeight - 2, kWidth, kHeight), 8) << "the bottom edge";
        EXPECT_NE(full, scaled[0]) << "drawn at a lower scale";
    }
}

}  // namespace
