// The letterbox viewport: the largest centred 16:9 rectangle of the client area.

#include <gtest/gtest.h>

#include "gfx/renderer.h"

namespace {

TEST(Letterbox, LargestCentredSixteenByNine) {
    const struct {
        int32_t w, h;
        float left, top, width, height;
    } cases[] = {
        {1280, 720, 0, 0, 1280, 720},          // exactly 16:9
        {1920, 1080, 0, 0, 1920, 1080},
        {1920, 720, 320, 0, 1280, 720},        // wider: full height, centred horizontally
        {2560, 1080, 320, 0, 1920, 1080},
        {1280, 1024, 0, 152, 1280, 720},       // narrower: full width, centred vertically
        {800, 600, 0, 75, 800, 450},
        {1, 1, 0, 0.21875f, 1, 0.5625f},
    };
    for (const auto& c : cases) {
        const gpu::Viewport v = LetterboxViewport(c.w, c.h);
        const float tolerance = 0.01f;  // single-precision rounding of 16/9
        EXPECT_NEAR(v.topLeftX, c.left, tolerance) << c.w << "x" << c.h;
        EXPECT_NEAR(v.topLeftY, c.top, tolerance) << c.w << "x" << c.h;
        EXPECT_NEAR(v.width, c.width, tolerance) << c.w << "x" << c.h;
        EXPECT_NEAR(v.height, c.height, tolerance) << c.w << "x" << c.h;
        EXPECT_EQ(v.minDepth, 0.0f);
        EXPECT_EQ(v.maxDepth, 1.0f);
    }
}

}  // namespace
