// DrawFullScreenQuad, DrawSprite, DrawRect, DrawPicture, DrawFadeColour and DrawFade.
//
// Sprites and rectangles rewrite draw2d.spriteQuad (mapped with discard)
// for every draw and bind their whole pipeline state again; nothing is kept
// between calls; a quad that cannot be mapped is not drawn. One that lies
// wholly outside the clip square (the film strip's pictures and captions
// above and below the screen) cannot touch a pixel, so it is not drawn and
// binds nothing. A rectangle is a four-vertex strip in the order
// bottom-left, top-left, bottom-right, top-right: clockwise on screen for a
// positive size.

#include "draw2d/primitives.h"

#include <algorithm>

#include "draw2d/draw2d.h"
#include "draw2d/fade.h"
#include "draw2d/layout.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"

namespace {

constexpr uint32_t kStride = sizeof(QuadVertex);
constexpr uint32_t kOffset = 0;

// True when the rectangle lies wholly beyond one edge of the clip square, so
// that no pixel centre of any viewport can fall inside it.
bool OutsideClip(float x, float y, float width, float height) {
    const float left = LayoutToClipX(x), right = LayoutToClipX(x + width);
    const float top = LayoutToClipY(y), bottom = LayoutToClipY(y + height);
    return std::max(left, right) <= -1 || std::min(left, right) >= 1 ||
           std::max(top, bottom) <= -1 || std::min(top, bottom) >= 1;
}

// Writes the rectangle's strip into spriteQuad and binds it for drawing.
// False when the buffer cannot be mapped: it still holds the previous quad's
// corners, so the caller must not draw.
bool FillSpriteQuad(float x, float y, float width, float height, float uLeft, float vTop,
                    float uRight, float vBottom) {
    const float left = LayoutToClipX(x);
    const float right = LayoutToClipX(x + width);
    const float top = LayoutToClipY(y);
    const float bottom = LayoutToClipY(y + height);

    gpu::DeviceContext* context = renderer.context.get();
    gpu::Buffer* quad = draw2d.spriteQuad.get();
    gpu::MappedSubresource mapped{};
    const bool filled =
        !gpu::Failed(gpu::Map(context, quad, 0, gpu::MapType::WRITE_DISCARD, 0, &mapped));
    if (filled) {
        QuadVertex* v = static_cast<QuadVertex*>(mapped.data);
        v[0] = {left, bottom, 0, uLeft, vBottom};
        v[1] = {left, top, 0, uLeft, vTop};
        v[2] = {right, bottom, 0, uRight, vBottom};
        v[3] = {right, top, 0, uRight, vTop};
        gpu::Unmap(context, quad, 0);
    }
    gpu::IASetVertexBuffers(context, 0, 1, &quad, &kStride, &kOffset);
    gpu::IASetPrimitiveTopology(context, gpu::PrimitiveTopology::TRIANGLESTRIP);
    return filled;
}

}  // namespace

void DrawFullScreenQuad(ShaderSet* set) {
    if (!set) return;
    gpu::DeviceContext* context = renderer.context.get();
    gpu::Buffer* quad = draw2d.fullScreenQuad.get();
    gpu::IASetVertexBuffers(context, 0, 1, &quad, &kStride, &kOffset);
    gpu::IASetInputLayout(context, set->inputLayout.get());
    gpu::IASetPrimitiveTopology(context, gpu::PrimitiveTopology::TRIANGLESTRIP);

    gpu::Buffer* constants = set->constantBuffer.get();
    gpu::VSSetShader(context, set->vertexShader.get());
    gpu::VSSetConstantBuffers(context, 0, 1, &constants);
    gpu::PSSetShader(context, set->pixelShader.get());
    gpu::PSSetConstantBuffers(context, 0, 1, &constants);
    gpu::Draw(context, 4, 0);
}

void DrawSprite(ShaderSet* set, gpu::ShaderResourceView* texture, float x, float y, float width,
                float height, float uLeft, float vTop, float uRight, float vBottom) {
    if (!set || OutsideClip(x, y, width, height)) return;
    gpu::DeviceContext* context = renderer.context.get();
    SetDepthTest(false);
    const bool filled = FillSpriteQuad(x, y, width, height, uLeft, vTop, uRight, vBottom);
    gpu::IASetInputLayout(context, set->inputLayout.get());

    gpu::SamplerState* sampler = renderer.clampSampler.get();
    gpu::Buffer* constants = set->constantBuffer.get();
    gpu::PSSetSamplers(context, 0, 1, &sampler);
    gpu::VSSetShader(context, set->vertexShader.get());
    gpu::VSSetConstantBuffers(context, 0, 1, &constants);  // a vertex stage may read them too
    gpu::PSSetShader(context, set->pixelShader.get());
    gpu::PSSetConstantBuffers(context, 0, 1, &constants);
    gpu::PSSetShaderResources(context, 0, 1, &texture);
    if (filled) gpu::Draw(context, 4, 0);
    SetDepthTest(true);
}

void DrawRect(float x, float y, float width, float height, const float colour[4]) {
    ShaderSet* set = draw2d.colorSet.get();
    if (!set || OutsideClip(x, y, width, height)) return;
    gpu::DeviceContext* context = renderer.context.get();
    SetDepthTest(false);
    const bool filled = FillSpriteQuad(x, y, width, height, 0, 0, 0, 0);
    WriteConstants(set, colour);

    gpu::Buffer* constants = set->constantBuffer.get();
    gpu::IASetInputLayout(context, set->inputLayout.get());
    gpu::VSSetShader(context, set->vertexShader.get());
    gpu::PSSetShader(context, set->pixelShader.get());
    gpu::PSSetConstantBuffers(context, 0, 1, &constants);
    if (filled) gpu::Draw(context, 4, 0);
    SetDepthTest(true);
}

void DrawPicture(gpu::ShaderResourceView* texture, LayoutRect rect, const float colour[4],
                 TextureRect part) {
    ShaderSet* set = draw2d.textureSet.get();
    if (!set) return;
    WriteConstants(set, colour);
    DrawSprite(set, texture, rect.x, rect.y, rect.width, rect.height, part.uLeft, part.vTop,
               part.uRight, part.vBottom);
}

void DrawFadeColour(const float colour[4]) {
    ShaderSet* set = draw2d.colorSet.get();
    if (!set) return;
    SetDepthTest(false);
    SetAlphaBlend(true);
    WriteConstants(set, colour);
    DrawFullScreenQuad(set);
    SetDepthTest(true);
    SetAlphaBlend(false);
}

void DrawFade(const DemoFrame& frame, uint32_t fromMs, uint32_t toMs, const float colourFrom[4],
              const float colourTo[4]) {
    float colour[4];
    if (FadeColour(frame.elapsedMs, fromMs, toMs, colourFrom, colourTo, colour)) DrawFadeColour(colour);
}
