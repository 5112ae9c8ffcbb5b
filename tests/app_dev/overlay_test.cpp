// The development overlay on read-back frames: its lines of text and the
// music readout's bars and values, compared with the same strings drawn on
// their own, and the bar heights at silence and at saturation.

#include <cmath>
#include <cstdio>
#include <string>

#include "app/dev_mode.h"
#include "app/frame_at_time.h"
#include "app/workbench.h"
#include "audio/soundtrack.h"
#include "draw2d/text.h"

namespace {

class Overlay : public FrameAtTime {
protected:
    template <class Drawing>
    std::vector<uint8_t> Draw(Drawing draw) {
        const float black[4] = {0, 0, 0, 1};
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
        gpu::RenderTargetView* targets[] = {renderer.backBufferView.get()};
        gpu::OMSetRenderTargets(renderer.context.get(), 1, targets, renderer.depthView.get());
        gpu::RSSetViewports(renderer.context.get(), 1, &renderer.letterboxViewport);
        draw();
        return Presented();
    }
    static bool SameRows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 1280; ++x)
                for (int c = 0; c < 3; ++c)
                    if (a[(size_t(y) * 1280 + x) * 4 + c] != b[(size_t(y) * 1280 + x) * 4 + c]) return false;
        return true;
    }
    static int Lit(const std::vector<uint8_t>& px, int x, int y) { return px[(size_t(y) * 1280 + x) * 4 + 1]; }
};

void Print(float x, float y, const std::string& text) { DrawText(3, text.c_str(), x, y, 1, textAlignLeft); }

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

TEST_F(Overlay, SilenceDrawsNoBarsAndPrintsMinusTwo) {
    DemoFrame frame{};
    for (float& band : frame.bands) band = -3.0f / 127;
    const auto overlay = Draw([&] { DrawMusicOverlay(frame); });
    const auto expected = Draw([] {
        for (int i = 0; i < 32; ++i) {
            Print(40.0f * i, 700, " -2");
            Print(40.0f * i, 720, Format("%3.0f", i));
        }
    });
    EXPECT_TRUE(SameRows(overlay, expected, 600, 720)) << "values and indices, no bars";
}

TEST_F(Overlay, ASaturatedBandPrints100WithItsBarTopNear478) {
    DemoFrame frame{};
    for (float& band : frame.bands) band = -3.0f / 127;
    frame.bands[5] = 128.0f / 127;
    const auto overlay = Draw([&] { DrawMusicOverlay(frame); });
    const int x = 40 * 5 + 20;
    EXPECT_GT(Lit(overlay, x, 480), 200) << "inside the bar";
    EXPECT_GT(Lit(overlay, x, 679), 200);
    EXPECT_LT(Lit(overlay, x, 476), 50) << "above its top at 478.4";
    EXPECT_LT(Lit(overlay, 40 * 6 + 20, 600), 50) << "the next band is silent";
    const auto expected = Draw([] { Print(200, 700, "100"); });
    for (int y = 682; y < 698; ++y)
        for (int px = 200; px < 240; ++px)
            ASSERT_EQ(Lit(overlay, px, y), Lit(expected, px, y)) << px << "," << y;
}

TEST_F(Overlay, TimingAndModeLines) {
    const DemoFrame frame{12345, 12.345f, {}};
    frameRateCounter.framesPerSecond = 59.5f;
    freeCamera.position = {1.25f, -2.5f, 3.0f, 0};
    const auto overlay = Draw([&] { DrawDevOverlay(frame); });
    const auto expected = Draw([&] {
        DrawMusicOverlay(frame);
        Print(780, 30, "time: 12.35 fps: 59.50 debugfloat: 0.00");
        Print(780, 50, "test mode: 1 ");
        Print(780, 70, "cam pos: (1.25, -2.50, 3.00)");
        DrawWorkbenchOverlay(frame);
    });
    EXPECT_TRUE(SameRows(overlay, expected, 0, 720));
    const auto blank = Draw([&] { DrawMusicOverlay(frame); });
    EXPECT_FALSE(SameRows(overlay, blank, 0, 80)) << "the lines were drawn";
}

}  // namespace
