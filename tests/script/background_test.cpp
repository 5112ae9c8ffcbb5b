// The background shader staged from shaders/Effects.hlsl, loaded as the show
// loads it and drawn into the real program's back buffer: a complete set,
// moving with time and with the music, dark enough for white text, lit by
// the kicks of the section map and set by its sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/frame_at_time.h"
#include "draw2d/primitives.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"
#include "gfx/program_shaders.h"
#include "gfx/shader_set.h"
#include "script/sections.h"

namespace {

class Background : public FrameAtTime {
protected:
    void SetUp() override {
        FrameAtTime::SetUp();
        if (HasFatalFailure()) return;
        set = LoadShaderSet(programShaders::kBackground.source, programShaders::kBackground.pixelEntry,
                            programShaders::kBackground.vertexEntry, quadLayout, 2, 16);
    }

    void TearDown() override {
        set.reset();
        FrameAtTime::TearDown();
    }

    // The background at demo time ms with every band at level.
    std::vector<uint8_t> Draw(uint32_t ms, float level) {
        float bands[spectrumBandCount];
        for (float& band : bands) band = level;
        return DrawBands(ms, bands);
    }

    // The background at demo time ms with the given bands.
    std::vector<uint8_t> DrawBands(uint32_t ms, const float* bands) {
        UploadFrameConstants(bands);
        const float black[4] = {0, 0, 0, 0};
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
        gpu::ClearDepthStencilView(renderer.context.get(), renderer.depthView.get(), gpu::CLEAR_DEPTH,
                                   1.0f, 0);
        const float params[4] = {float(ms) / 5000.0f, 0, 0, 0};
        WriteConstants(set.get(), params);
        DrawFullScreenQuad(set.get());
        return Presented();
    }

    static double MeanLuminance(const std::vector<uint8_t>& p) {
        double sum = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4) sum += 0.2126 * p[i] + 0.7152 * p[i + 1] + 0.0722 * p[i + 2];
        return sum / double(p.size() / 4);
    }

    static double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        double sum = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
        return sum / double(a.size());
    }

    ShaderSetPtr set;
};

TEST_F(Background, LoadsWholeAndStaysDarkWhileMovingWithTimeAndMusic) {
    ASSERT_TRUE(set->vertexShader && set->pixelShader && set->constantBuffer && set->inputLayout);
    ASSERT_EQ(renderer.letterboxViewport.width, 1280);

    // 30217 ms: 17 ms after a kick of the map
    const std::vector<uint8_t> early = Draw(3000, 0), late = Draw(30217, 0), loud = Draw(30217, 0.9f);
    ASSERT_EQ(early.size(), size_t(1280) * 720 * 4);
    for (const auto* picture : {&early, &late, &loud}) {
        const double mean = MeanLuminance(*picture);
        EXPECT_GT(mean, 4.0) << "the background must not be black";
        EXPECT_LT(mean, 70.0) << "white text must stay readable over it";
    }
    EXPECT_GT(MeanDifference(early, late), 1.0) << "the background must move with time";
    EXPECT_GT(MeanLuminance(loud), MeanLuminance(late) + 2.0) << "the bass must lift the kick's light";
}

// A spectrum as the soundtrack gives it between two kicks: the bass line
// holds the low bands near half.
void Between(float (&bands)[spectrumBandCount]) {
    for (int i = 0; i < spectrumBandCount; ++i) bands[i] = i < 8 ? 0.5f : i < 14 ? 0.3f : 0.2f;
}

// The kick's light is an envelope of the clock and the map's kicks, not of
// the bands: full within a frame of the kick, at least a quarter of it
// 150 ms later, under a tenth from 400 ms; nothing on the drop's empty
// beats. The rise is measured against 10 ms before the kick.
TEST_F(Background, TheKickLightsAnEnvelopeThatDiesWithinFourHundredMilliseconds) {
    float bands[spectrumBandCount];
    Between(bands);
    const struct {
        uint32_t kickMs;
        const char* where;
    } kicks[] = {{14000, "theme"}, {30200, "variation"}, {55400, "climax"}};
    for (const auto& k : kicks) {
        SCOPED_TRACE(k.where);
        const double before = MeanLuminance(DrawBands(k.kickMs - 10, bands));
        const double frame = MeanLuminance(DrawBands(k.kickMs + 17, bands)) - before;
        const double later = MeanLuminance(DrawBands(k.kickMs + 150, bands)) - before;
        const double gone = MeanLuminance(DrawBands(k.kickMs + 400, bands)) - before;
        EXPECT_GT(frame, 2.0) << "a frame after the kick";
        EXPECT_GE(later, 0.25 * frame) << "150 ms after";
        EXPECT_LT(gone, 0.1 * frame) << "400 ms after";
    }
    // 47.0 s is beat 77, in the drop: no kick, however loud the bands.
    float loud[spectrumBandCount];
    for (float& band : loud) band = 0.9f;
    const double drop = MeanLuminance(DrawBands(47017, loud)) - MeanLuminance(DrawBands(46990, loud));
    EXPECT_LT(std::abs(drop), 0.3) << "the drop has no pulse";
}

// The sections' light against the theme's, every 400 ms over each section
// but its opening flash, with the same spectrum throughout.
TEST_F(Background, SectionsSetItsLight) {
    float bands[spectrumBandCount];
    Between(bands);
    const auto mean = [&](const SectionSpan& span, double* blueShare) {
        double sum = 0, blue = 0;
        int n = 0;
        for (uint32_t ms = span.startMs + 300; ms < span.endMs; ms += 400, ++n) {
            const std::vector<uint8_t> p = DrawBands(ms, bands);
            sum += MeanLuminance(p);
            double rgb[3] = {0, 0, 0};
            for (size_t i = 0; i + 3 < p.size(); i += 4)
                for (int c = 0; c < 3; ++c) rgb[c] += p[i + c];
            blue += rgb[2] / (rgb[0] + rgb[1] + rgb[2]);
        }
        *blueShare = blue / n;
        return sum / n;
    };
    double themeBlue, breakdownBlue, climaxBlue;
    const double theme = mean(kSections[int(Section::Theme)], &themeBlue);
    const double breakdown = mean(kSections[int(Section::Breakdown)], &breakdownBlue);
    const double climax = mean(kSections[int(Section::Climax)], &climaxBlue);
    EXPECT_LE(breakdown, 0.75 * theme) << "the breakdown is darker";
    EXPECT_GT(breakdownBlue, themeBlue) << "and cooler";
    EXPECT_GE(climax, 1.15 * theme) << "the climax is brighter";
}

}  // namespace
