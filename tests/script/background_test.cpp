// The background shader staged from shaders/Effects.hlsl, loaded as the show
// loads it and drawn into the real program's back buffer: a complete set,
// moving with time and with the music, dark enough for white text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/frame_at_time.h"
#include "draw2d/primitives.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"

namespace {

class Background : public FrameAtTime {
protected:
    void SetUp() override {
        FrameAtTime::SetUp();
        if (HasFatalFailure()) return;
        set = LoadShaderSet("Shaders/Effects.hlsl", "Effect3PS", "VS", quadLayout, 2, 16);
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

    const std::vector<uint8_t> early = Draw(3000, 0), late = Draw(30000, 0), loud = Draw(30000, 0.9f);
    ASSERT_EQ(early.size(), size_t(1280) * 720 * 4);
    for (const auto* picture : {&early, &late, &loud}) {
        const double mean = MeanLuminance(*picture);
        EXPECT_GT(mean, 4.0) << "the background must not be black";
        EXPECT_LT(mean, 70.0) << "white text must stay readable over it";
    }
    EXPECT_GT(MeanDifference(early, late), 1.0) << "the background must move with time";
    EXPECT_GT(MeanLuminance(loud), MeanLuminance(late) + 2.0) << "the bass must lift it";
}

// The median luminance of the right edge (x >= 1180), where the strip
// leaves the background bare.
double RightEdgeMedian(const std::vector<uint8_t>& p) {
    std::vector<double> luma;
    for (size_t y = 0; y < 720; ++y)
        for (size_t x = 1180; x < 1280; ++x) {
            const uint8_t* c = &p[(y * 1280 + x) * 4];
            luma.push_back(0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]);
        }
    std::nth_element(luma.begin(), luma.begin() + long(luma.size() / 2), luma.end());
    return luma[luma.size() / 2];
}

// Spectra as the soundtrack gives them between 14 and 20 s (the medians over
// the ten kicks from 14.0 to 19.4 s, 33 ms and 333 ms after each): just
// after a kick its body fills bands 4 and 5 to their top and band 6 nearly;
// half a beat later the off-beat bass leaves bands 3 to 7 near half.
TEST_F(Background, FlashesOnTheKickAndNotOnTheBassBetween) {
    float kick[32], between[32];
    for (int i = 0; i < 32; ++i) kick[i] = between[i] = i < 3 ? 0.5f : i < 14 ? 0.3f : 0.2f;
    const float body[5] = {0.70f, 1.0f, 1.0f, 0.88f, 0.63f}, bass[5] = {0.46f, 0.51f, 0.46f, 0.34f, 0.37f};
    for (int i = 0; i < 5; ++i) {
        kick[3 + i] = body[i];
        between[3 + i] = bass[i];
    }
    const struct {
        uint32_t ms;
    } moments[] = {{14033}, {16433}, {19433}};
    for (const auto& m : moments) {
        const double flash = RightEdgeMedian(DrawBands(m.ms, kick)), rest = RightEdgeMedian(DrawBands(m.ms + 300, between));
        EXPECT_GE(flash - rest, 3.0) << "at " << m.ms << " ms the kick must lift the right edge visibly";
    }
}

}  // namespace
