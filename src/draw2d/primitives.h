// The 2D primitives: a full-screen quad with any shader set, a textured
// rectangle (sprite), a solid rectangle, a tinted picture, a timed
// full-screen fade, and the loading screen with its progress bar.
//
// Each draws at once, without batching, into whatever target and viewport
// are bound, taking coordinates in layout units (draw2d/layout.h). Sprites,
// rectangles and fades switch the depth test off for their draw and back on
// afterwards (stencil reference 1). Only the fade touches the blend state:
// alphaBlend for its draw, opaqueBlend after. Every primitive given no shader
// set (or whose draw2d set is empty) draws nothing and binds nothing. Render
// thread only.
#pragma once

#include <cstdint>

#include "gfx/frame.h"
#include "platform/gpu/gpu.h"

struct ShaderSet;

// Draws draw2d.fullScreenQuad with set; the caller fills the set's
// constant block first. Depth, blend, sampler and texture stay as they are.
void DrawFullScreenQuad(ShaderSet* set);

// Draws texture over the rectangle with top-left corner (x, y), sampling the
// texture rectangle (uLeft, vTop)-(uRight, vBottom) with clamp addressing.
// The caller fills the set's constant block and chooses the blend state.
// A negative width or height mirrors the quad, which is then culled. A
// rectangle wholly outside the clip square draws nothing and binds nothing.
void DrawSprite(ShaderSet* set, gpu::ShaderResourceView* texture, float x, float y, float width,
                float height, float uLeft, float vTop, float uRight, float vBottom);

// A solid rectangle in colour (RGBA) through draw2d.colorSet; like a sprite,
// nothing at all when it lies wholly outside the clip square.
void DrawRect(float x, float y, float width, float height, const float colour[4]);

// A rectangle in layout units: top-left corner and size.
struct LayoutRect {
    float x, y, width, height;
};
// A rectangle of a texture in texture coordinates, (0, 0) its top-left corner.
struct TextureRect {
    float uLeft, vTop, uRight, vBottom;
};
constexpr TextureRect wholeTexture{0, 0, 1, 1};

// The part of texture over rect through draw2d.textureSet, each texel
// multiplied by colour (RGBA). The blend state stays as the caller set it.
void DrawPicture(gpu::ShaderResourceView* texture, LayoutRect rect, const float colour[4],
                 TextureRect part = wholeTexture);

// A full-screen colour (RGBA), alpha-blended over the bound target with the
// depth test off; leaves opaque blending and the depth test on.
void DrawFadeColour(const float colour[4]);

// A full-screen colour fade while frame.elapsedMs lies in [fromMs, toMs),
// from colourFrom at fromMs towards colourTo. Draws nothing outside it.
void DrawFade(const DemoFrame& frame, uint32_t fromMs, uint32_t toMs, const float colourFrom[4],
              const float colourTo[4]);

// Clears, draws one loading frame with the bar at progress percent (0..100)
// and presents it with vertical sync. It runs before the music: the frame
// constants carry silent (zero) bands.
void DrawLoadingScreen(float progress);
