// Not a check: writes one picture per effect, all from the same test
// picture, for docs/effects/. Disabled in ordinary runs; regenerate with
//   cd build && BREVANTIS_EFFECT_PICTURES=../docs/effects tests/test_post
//       --gtest_also_run_disabled_tests --gtest_filter='*EffectPictures*'
// (one command line).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "post_fixture.h"

#include <stb/stb_image_write.h>

namespace {

// Half size (640 x 360), 2 x 2 box filter, clamped to 0..1.
void WriteHalfSize(const std::string& path, const std::vector<float>& t) {
    std::vector<uint8_t> out(640 * 360 * 3);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += t[((size_t(2 * y + dy) * 1280) + size_t(2 * x + dx)) * 4 + c];
                const float v = std::fmin(1.0f, std::fmax(0.0f, sum / 4));
                out[(size_t(y) * 640 + size_t(x)) * 3 + c] = uint8_t(std::lround(v * 255));
            }
    EXPECT_TRUE(stbi_write_png(path.c_str(), 640, 360, 3, out.data(), 640 * 3)) << path;
}

TEST_F(PostTest, DISABLED_EffectPictures) {
    const char* dir = std::getenv("BREVANTIS_EFFECT_PICTURES");
    const std::string out = dir ? dir : ".";
    const char* names[14] = {"00-original", "01-chromatic-aberration", "02-bokeh", "03-rgb",
                             "04-glitch", "05-pixelate", "06-depth-of-field", "07-mpeg-artifact",
                             "08-lens-distort", "09-kaleidoscope", "10-blur", "11-bloom",
                             "12-dh-dof", "13-vhs"};
    frame.bands[0] = 0.3f;
    for (uint32_t effect = 0; effect <= 13; ++effect) {
        BindSceneTarget();
        DrawTestPicture();
        if (effect) postProcessor.apply(effect, frame);
        WriteHalfSize(out + "/" + names[effect] + ".png", Chain(postProcessor.chainPosition));
    }
}

}  // namespace
