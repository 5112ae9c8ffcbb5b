// The timeline: background with chromatic aberration, the intro (logo and
// titles, 0-8 s), the rising film strip of the releases under the VHS effect
// with their captions (8-71 s), the closing texts from 62 s and the fades to
// black. Every value is computed from this frame's clock.

#include "script/demo_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "post/post_processor.h"
#include "script/release_table.h"

ShaderSetPtr backgroundSet;
gpu::Ptr<gpu::ShaderResourceView> logoTexture;
gpu::Ptr<gpu::ShaderResourceView> filmStripTexture;
gpu::Ptr<gpu::ShaderResourceView> pictureTextures[kReleaseCount];

namespace {

constexpr float kBlack[4] = {0, 0, 0, 1};
constexpr float kClear[4] = {0, 0, 0, 0};
constexpr float kWhite[4] = {1, 1, 1, 1};

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void DrawIntro(const DemoFrame& frame) {
    const uint32_t now = frame.elapsedMs;
    DrawFade(frame, 0, 2000, kBlack, kClear);
    SetAlphaBlend(true);
    const Float2 at{0, -100};
    gpu::ShaderResourceView* logo = logoTexture.get();
    // The held and fading windows start at their first moment, so that a
    // frame at exactly 2 or 6 s still shows the logo.
    DrawEasedPicture(frame, 1, 2, logo, {1, 1, 1, 0}, {1, 1, 1, 1}, at, at, 2, 1);
    DrawEasedPicture(frame, 2, 6, logo, {1, 1, 1, 1}, {1, 1, 1, 1}, at, at, 1, 1, true);
    DrawEasedPicture(frame, 6, 8, logo, {1, 1, 1, 1}, {1, 1, 1, 0}, at, at, 1, 1, true);
    SetAlphaBlend(false);
    if (now <= 1000) return;
    const float a = now <= 6000 ? float(now - 1000) / 1000 : 1 - float(now - 6000) / 2000;
    const float alpha = Clamp01(a);
    // Both titles centred on the logo's axis.
    DrawText(4, "M O R V A N E", 640, 400, alpha, textAlignCentre);
    DrawText(4, "BREVANTIS", 640, 450, alpha, textAlignCentre);
}

void DrawStrip(const DemoFrame& frame) {
    const float s = frame.elapsedSeconds;
    const float offset = ScrollOffset(s);
    for (int i = 0; i < kReleaseCount; ++i)
        DrawPicture(pictureTextures[i].get(), {84, 240.0f * float(i) - offset, 480, 240}, kWhite);
    SetAlphaBlend(true);
    for (int i = 0; i < kReleaseCount; ++i)
        DrawPicture(filmStripTexture.get(), {0, 240.0f * float(i) - 120 - offset, 640, 480}, kWhite);
    SetAlphaBlend(false);
    postProcessor.apply(uint32_t(PostEffect::VHS), frame);
    for (int i = 0; i < kReleaseCount; ++i)
        DrawText(8, releaseCaptions[i], 600, 240.0f * float(i) - offset + 120, 1, textAlignLeft);

    if (s > 62) {
        const float a = Clamp01((s - 62) * 0.25f);
        SetAlphaBlend(true);
        DrawEasedPicture(frame, 62, 80, logoTexture.get(), {1, 1, 1, a / 2}, {1, 1, 1, a / 2}, {0, -200}, {0, -200}, 1, 1);
        SetAlphaBlend(false);
        const struct {
            const char* text;
            float baseline;
        } closing[] = {{"MORVANE", 340}, {"BREVANTIS", 400}, {"ON DEMOSCENE", 460}, {"23 WINS", 540}, {"53 PODIUMS", 600}};
        for (const auto& line : closing) DrawText(4, line.text, 640, line.baseline, a, textAlignCentre);
    }
    DrawFade(frame, 68000, 70000, kClear, kBlack);
    DrawFade(frame, 70000, 80000, kBlack, kBlack);
}

}  // namespace

float ScrollOffset(float s) { return std::max(0.0f, (s - 8) * 400) - 720; }

void DrawEasedPicture(const DemoFrame& frame, float start, float end, gpu::ShaderResourceView* texture,
                      Float4 colourFrom, Float4 colourTo, Float2 positionFrom, Float2 positionTo,
                      float zoomFrom, float zoomTo, bool fromStart) {
    const float s = frame.elapsedSeconds;
    if (s < start || (s == start && !fromStart) || s >= end) return;
    const float k = float(std::sin(double((s - start) / (end - start)) * 3.141592 * 0.5));
    const float colour[4] = {colourFrom.r + (colourTo.r - colourFrom.r) * k,
                             colourFrom.g + (colourTo.g - colourFrom.g) * k,
                             colourFrom.b + (colourTo.b - colourFrom.b) * k,
                             colourFrom.a + (colourTo.a - colourFrom.a) * k};
    const float x = positionFrom.x + (positionTo.x - positionFrom.x) * k;
    const float y = positionFrom.y + (positionTo.y - positionFrom.y) * k;
    const float zoom = zoomFrom * (1 - k) + zoomTo * k;
    const float half = zoom / 2;
    DrawPicture(texture, {x, y, 1280, 720}, colour, {0.5f - half, 0.5f - half, 0.5f + half, 0.5f + half});
}

namespace {

// The closing's opaque black: from kBlackFromMs the second fade covers the
// whole target.
constexpr uint32_t kBlackFromMs = 64000, kBlackUntilMs = 82000;

// Under that black the background and its aberration could not show, so
// they are not drawn (the fade alone gives the same black) - unless the fade
// itself cannot be drawn.
bool BackgroundHidden(const DemoFrame& frame) {
    return draw2d.colorSet && frame.elapsedMs >= kBlackFromMs && frame.elapsedMs < kBlackUntilMs;
}

}  // namespace

bool BackgroundCoversScene(const DemoFrame& frame) {
    return backgroundSet && backgroundSet->pixelShader && !BackgroundHidden(frame);
}

void RunDemoScript(const DemoFrame& frame) {
    if (!BackgroundHidden(frame)) {
        const float background[4] = {float(frame.elapsedMs) / 5000, 0, 0, 0};
        WriteConstants(backgroundSet.get(), background);
        DrawFullScreenQuad(backgroundSet.get());
        postProcessor.apply(uint32_t(PostEffect::ChromaticAberration), frame);
    }
    DrawFade(frame, 62000, kBlackFromMs, kClear, kBlack);
    DrawFade(frame, kBlackFromMs, kBlackUntilMs, kBlack, kBlack);

    const float s = frame.elapsedSeconds;
    if (s < 8) DrawIntro(frame);
    else if (s < 71) DrawStrip(frame);
}

void LoadShowBackground() {
    backgroundSet = LoadShaderSet("Shaders/Effects.hlsl", "Effect3PS", "VS", quadLayout, 2, 16);
}

void LoadShowPictures() {
    LoadPictureTexture(L"Data/MRV_triangle_small.png", &logoTexture);
    LoadPictureTexture(L"Data/filmstrip1.png", &filmStripTexture);
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::wstring path = L"Data/pictures/" + releasePictures[i];
        LoadPictureTexture(path.c_str(), &pictureTextures[i]);
    }
}

void ReleaseShow() {
    backgroundSet.reset();
    logoTexture.release();
    filmStripTexture.release();
    for (auto& picture : pictureTextures) picture.release();
}
