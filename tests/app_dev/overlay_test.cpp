// The development overlay on read-back frames: from a known state (clock,
// frame rate, camera, music position and level, bands) it must show the
// lines and bars written out here, and the bar heights at silence and at
// saturation. Built twice: with all switches on (the test-mode lines) and
// with the overlay alone (the "demo mode" line). The music plays on the
// offscreen session's pull sink, so its position is the one the test moves
// it to.

#include <cmath>
#include <cstdio>
#include <string>

#include "app/dev_mode.h"
#include "app/frame_at_time.h"
#include "app/workbench.h"
#include "audio/analysis.h"
#include "audio/soundtrack.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "platform/sound/sound.h"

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
    // The runs of rows in [y0, y1) with white ink between x0 and x1: one per
    // text line when the lines do not touch.
    static int InkRuns(const std::vector<uint8_t>& px, int x0, int x1, int y0, int y1) {
        int runs = 0;
        bool inRun = false;
        for (int y = y0; y < y1; ++y) {
            bool ink = false;
            for (int x = x0; x < x1 && !ink; ++x) ink = Lit(px, x, y) > 100;
            if (ink && !inRun) ++runs;
            inRun = ink;
        }
        return runs;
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

TEST_F(Overlay, ShowsTheValuesOfAKnownState) {
    ASSERT_NE(soundtrackStream, 0u) << "Data/ferrowind.mp3 is staged by the build";
    ASSERT_TRUE(sound::AdvanceTo(3.5));
    DemoFrame frame{12345, 12.345f, {}, 0.25f};
    for (float& band : frame.bands) band = -3.0f / 127;
    frame.bands[0] = 0.5f;
    frame.bands[6] = 0.25f;
    frame.bands[31] = 1.0f;
    frameRateCounter.framesPerSecond = 59.5f;
    freeCamera.position = {1.25f, -2.5f, 3.0f, 0};
    const auto overlay = Draw([&] { DrawDevOverlay(frame); });

    const auto expected = Draw([&] {
        Print(0, OverlayBaseline(1), "music time: 3.50 level: 0.25 scale: 1.000");
        const float red[4] = {1, 0.9f, 0.9f, 0}, blue[4] = {0.9f, 0.9f, 1, 0}, white[4] = {1, 1, 1, 0};
        DrawRect(0, 580, 40, 100, red);     // band 0 at 0.5: 100 tall, standing on 680
        DrawRect(240, 630, 40, 50, blue);   // band 6 at 0.25
        DrawRect(1240, 480, 40, 200, white);  // band 31 at 1
        for (int i = 0; i < 32; ++i) {
            const char* value = i == 0 ? " 50" : i == 6 ? " 25" : i == 31 ? "100" : " -2";
            Print(40.0f * i, 700, value);
            Print(40.0f * i, 720, Format("%3.0f", i));
        }
        Print(780, OverlayBaseline(0), "time: 12.35 fps: 59.50 debugfloat: 0.00");
        if (testMode) {
            Print(780, OverlayBaseline(1), "test mode: 1 ");
            Print(780, OverlayBaseline(2), "cam pos: (1.25, -2.50, 3.00)");
        } else {
            Print(780, OverlayBaseline(1), "demo mode");
        }
        DrawWorkbenchOverlay(frame);
    });
    EXPECT_TRUE(SameRows(overlay, expected, 0, 720));
    EXPECT_FALSE(SameRows(overlay, Draw([] {}), 0, 100)) << "the lines were drawn";
}

TEST_F(Overlay, NoTwoLinesTouch) {
    DemoFrame frame{12345, 12.345f, {}, 0.25f};
    for (float& band : frame.bands) band = -3.0f / 127;
    freeCamera.position = {1.25f, -2.5f, 3.0f, 0};
    workbench.problemCount = 3;
    for (int i = 0; i < 3; ++i)
        std::snprintf(workbench.problems[i].line, sizeof workbench.problems[i].line,
                      "Shaders/Effects.hlsl(%d): error X3000: syntax error: unexpected 'g'", 10 + i);
    std::snprintf(workbench.watchNote, sizeof workbench.watchNote, "Data/ was replaced; watching the new one (gjpqy)");
    const auto overlay = Draw([&] { DrawDevOverlay(frame); });
    workbench.problemCount = 0;
    workbench.watchNote[0] = 0;

    const int bottom = int(OverlayBaseline(overlayFirstWorkbenchLine + 3));
    // Right: time, the test-mode lines or "demo mode", then the three state lines.
    EXPECT_EQ(InkRuns(overlay, 780, 1280, 0, bottom), testMode ? 6 : 5);
    // Left: the music line, then the three problems on their red boxes.
    EXPECT_EQ(InkRuns(overlay, 0, 770, 0, bottom), 4);
    EXPECT_GE(OverlayLineStep(), MeasureLineExtent(3).above + MeasureLineExtent(3).below);
}

}  // namespace
