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
// but its opening flash (and the breakdown's last bar, which builds into the
// climax), with the same spectrum throughout.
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
    SectionSpan drop = kSections[int(Section::Breakdown)];
    drop.endMs -= 4 * kBeatMs;
    const double breakdown = mean(drop, &breakdownBlue);
    const double climax = mean(kSections[int(Section::Climax)], &climaxBlue);
    EXPECT_LE(breakdown, 0.75 * theme) << "the breakdown is darker";
    EXPECT_GT(breakdownBlue, themeBlue) << "and cooler";
    EXPECT_GE(climax, 1.15 * theme) << "the climax is brighter";
}

// The breakdown's last bar builds into the climax: its light climbs at every
// step of 200 ms, to at least twice its level a bar's first beat later.
TEST_F(Background, TheBreakBuildsIntoTheClimax) {
    float bands[spectrumBandCount];
    Between(bands);
    const uint32_t barStart = kSections[int(Section::Breakdown)].endMs - 4 * kBeatMs;
    std::vector<double> light;
    for (uint32_t ms = barStart; ms < kSections[int(Section::Breakdown)].endMs; ms += 200)
        light.push_back(MeanLuminance(DrawBands(ms, bands)));
    for (size_t i = 1; i < light.size(); ++i) EXPECT_GT(light[i], light[i - 1]) << "step " << i;
    EXPECT_GE(light.back(), 2.0 * light[1]) << "51.0 s against 49.0 s";
}

// The kick's light follows the phrasing: a bar's first beat lands harder than
// the other three, a four-bar phrase's first beat harder still. The pulse is
// the light 17 ms after the kick less its light 50 ms before.
TEST_F(Background, KicksLandByTheirPlaceInThePhrase) {
    float bands[spectrumBandCount];
    Between(bands);
    const auto pulse = [&](uint32_t kickMs) {
        return MeanLuminance(DrawBands(kickMs + 17, bands)) - MeanLuminance(DrawBands(kickMs - 50, bands));
    };
    const struct {
        uint32_t strongMs, weakMs;
        double ratio;
        const char* what;
    } pairs[] = {
        {15200, 14600, 1.5, "a bar's first beat against the beat before it"},
        {36800, 34400, 1.25, "a phrase's first beat against the bar's before it"},
        {56000, 53600, 1.25, "a phrase's first beat in the climax"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.what);
        const double strong = pulse(p.strongMs), weak = pulse(p.weakMs);
        EXPECT_GT(weak, 1.0);
        EXPECT_GE(strong, p.ratio * weak);
    }
}

// The intro answers its chord changes at 3.2 and 5.6 s: the field swells
// and a band of light sweeps it; and in the show's frame its dark gradients
// do not break into bands of one colour (the aberration, the intro's last
// pass, dithers them as they are rounded to 8 bits): along a row left of the
// logo, runs of equal pixels stay short.
TEST_F(Background, TheIntroAnswersItsChordsWithoutBanding) {
    float bands[spectrumBandCount];
    Between(bands);
    for (uint32_t change : {3200u, 5600u}) {
        const double before = MeanLuminance(DrawBands(change - 50, bands));
        const double after = MeanLuminance(DrawBands(change + 250, bands));
        EXPECT_GT(after, 1.25 * before) << "the chord change at " << change << " ms";
    }
    ASSERT_TRUE(PassAt(1500));
    const std::vector<uint8_t> p = Presented();
    ASSERT_EQ(p.size(), size_t(1280) * 720 * 4);
    size_t runs = 0, pixels = 0;
    for (int y = 0; y < 720; y += 8) {
        for (int x = 1; x < 240; ++x, ++pixels) {
            const uint8_t* a = &p[(size_t(y) * 1280 + x) * 4];
            runs += !std::equal(a, a + 3, a - 4);
        }
        ++runs;
    }
    EXPECT_LT(double(pixels) / double(runs), 3.0) << "mean run of equal pixels along a row";
}

}  // namespace
