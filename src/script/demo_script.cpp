// The timeline: background with chromatic aberration, the intro (logo and
// titles, 0-8 s), the rising film strip of the releases under the VHS effect
// with their captions (8-71 s), the closing texts from 62 s and the fades to
// black. Every value is computed from this frame's clock.

#include "script/demo_script.h"

#include <algorithm>
#include <cmath>

#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "gfx/demo_clock.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"
#include "post/post_processor.h"
#include "script/release_table.h"

ShaderSet* backgroundSet = nullptr;
gpu::Ptr<gpu::ShaderResourceView> logoTexture;
gpu::Ptr<gpu::ShaderResourceView> filmStripTexture;
gpu::Ptr<gpu::ShaderResourceView> pictureTextures[kReleaseCount];

namespace {

constexpr float kBlendFactor[4] = {0, 0, 0, 0};
constexpr float kBlack[4] = {0, 0, 0, 1};
constexpr float kClear[4] = {0, 0, 0, 0};
constexpr float kWhite[4] = {1, 1, 1, 1};

void SetBlend(gpu::BlendState* state) {
    gpu::OMSetBlendState(renderer.context.get(), state, kBlendFactor, 0xFFFFFFFF);
}

void WriteConstants(ShaderSet* set, const float values[4]) {
    if (set) gpu::UpdateSubresource(renderer.context.get(), set->constantBuffer.get(), 0, nullptr, values, 0, 0);
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void DrawIntro(uint32_t now) {
    DrawFade(0, 2000, kBlack, kClear);
    SetBlend(renderer.alphaBlend.get());
    const Float2 at{0, -100};
    gpu::ShaderResourceView* logo = logoTexture.get();
    DrawEasedPicture(1, 2, logo, {1, 1, 1, 0}, {1, 1, 1, 1}, at, at, 2, 1);
    DrawEasedPicture(2, 6, logo, {1, 1, 1, 1}, {1, 1, 1, 1}, at, at, 1, 1);
    DrawEasedPicture(6, 8, logo, {1, 1, 1, 1}, {1, 1, 1, 0}, at, at, 1, 1);
    SetBlend(renderer.opaqueBlend.get());
    if (now <= 1000) return;
    const float a = now <= 6000 ? float(now - 1000) / 1000 : 1 - float(now - 6000) / 2000;
    const float alpha = Clamp01(a);
    DrawText(4, "M O R V A N E", 525, 400, alpha, textAlignLeft);
    DrawText(4, "BREVANTIS", 640, 450, alpha, textAlignCentre);
}

void DrawStrip(float s) {
    const float offset = ScrollOffset(s);
    for (int i = 0; i < kReleaseCount; ++i) {
        WriteConstants(renderer.textureSet, kWhite);
        DrawSprite(renderer.textureSet, pictureTextures[i].get(), 84, 240.0f * float(i) - offset, 480, 240, 0, 0, 1, 1);
    }
    SetBlend(renderer.alphaBlend.get());
    for (int i = 0; i < kReleaseCount; ++i) {
        WriteConstants(renderer.textureSet, kWhite);
        DrawSprite(renderer.textureSet, filmStripTexture.get(), 0, 240.0f * float(i) - 120 - offset, 640, 480, 0, 0, 1, 1);
    }
    SetBlend(renderer.opaqueBlend.get());
    postProcessor.apply(uint32_t(PostEffect::VHS));
    for (int i = 0; i < kReleaseCount; ++i)
        DrawText(8, releaseCaptions[i], 600, 240.0f * float(i) - offset + 120, 1, textAlignLeft);

    if (s > 62) {
        const float a = Clamp01((s - 62) * 0.25f);
        SetBlend(renderer.alphaBlend.get());
        DrawEasedPicture(62, 80, logoTexture.get(), {1, 1, 1, a / 2}, {1, 1, 1, a / 2}, {0, -200}, {0, -200}, 1, 1);
        SetBlend(renderer.opaqueBlend.get());
        const struct {
            const char* text;
            float baseline;
        } closing[] = {{"MORVANE", 340}, {"BREVANTIS", 400}, {"ON DEMOSCENE", 460}, {"23 WINS", 540}, {"53 PODIUMS", 600}};
        for (const auto& line : closing) DrawText(4, line.text, 640, line.baseline, a, textAlignCentre);
    }
    DrawFade(68000, 70000, kClear, kBlack);
    DrawFade(70000, 80000, kBlack, kBlack);
}

}  // namespace

float ScrollOffset(float s) { return std::max(0.0f, (s - 8) * 400) - 720; }

void DrawEasedPicture(float start, float end, gpu::ShaderResourceView* texture, Float4 colourFrom,
                      Float4 colourTo, Float2 positionFrom, Float2 positionTo, float zoomFrom,
                      float zoomTo) {
    const float s = demoClock.elapsedSeconds;
    if (s <= start || s >= end) return;
    const float k = float(std::sin(double((s - start) / (end - start)) * 3.141592 * 0.5));
    const float colour[4] = {colourFrom.r + (colourTo.r - colourFrom.r) * k,
                             colourFrom.g + (colourTo.g - colourFrom.g) * k,
                             colourFrom.b + (colourTo.b - colourFrom.b) * k,
                             colourFrom.a + (colourTo.a - colourFrom.a) * k};
    const float x = positionFrom.x + (positionTo.x - positionFrom.x) * k;
    const float y = positionFrom.y + (positionTo.y - positionFrom.y) * k;
    const float zoom = zoomFrom * (1 - k) + zoomTo * k;
    WriteConstants(renderer.textureSet, colour);
    DrawSprite(renderer.textureSet, texture, x, y, 1280, 720, 0.5f - zoom / 2, 0.5f - zoom / 2,
               0.5f + zoom / 2, 0.5f + zoom / 2);
}

void RunDemoScript() {
    const uint32_t now = demoClock.elapsedMs;
    const float s = demoClock.elapsedSeconds;

    const float background[4] = {float(now) / 5000, 0, 0, 0};
    WriteConstants(backgroundSet, background);
    if (backgroundSet) DrawFullScreenQuad(backgroundSet);
    postProcessor.apply(uint32_t(PostEffect::ChromaticAberration));
    DrawFade(62000, 64000, kClear, kBlack);
    DrawFade(64000, 82000, kBlack, kBlack);

    if (s < 8) DrawIntro(now);
    else if (s < 71) DrawStrip(s);
}
