// draw2d's own state: the font slots, the three 2D shader sets, the two quad
// buffers and the depth and blend states that every 2D draw toggles, with
// the two toggles themselves.
//
// Order: Draw2DState::create once at start-up, right after Renderer::create
// (it uses the renderer's device); Draw2DState::release once at shutdown,
// before Renderer::release. Render thread only.
#pragma once

#include <cstdint>

#include "gfx/shader_set.h"
#include "platform/gpu/gpu.h"
#include "platform/picture/font_bake.h"

// One baked character: atlas box and placement, stb_truetype's own record.
using BakedGlyph = picture::BakedChar;
static_assert(sizeof(BakedGlyph) == 20);

// One font slot: the atlas view (empty until loaded), its size, how many
// pixels of the bake make one layout unit, and codes 32..127.
struct BakedFont {
    gpu::Ptr<gpu::ShaderResourceView> atlas;
    BakedGlyph glyphs[96];
    int32_t atlasWidth = 0, atlasHeight = 0;  // texels; 0 while unloaded
    float bakePixels = 1;  // bake pixels a layout unit: 1 up to 720 output lines
};

constexpr int fontSlotCount = 11;

// Written by create and release; the font slots also by LoadFont at
// start-up. Empty fields mean "not made": a primitive whose shader set is
// empty draws nothing.
struct Draw2DState {
    BakedFont fontSlots[fontSlotCount];
    ShaderSetPtr textSet;     // "TTFPS"
    ShaderSetPtr colorSet;    // "ColorPS"
    ShaderSetPtr textureSet;  // "Texture2DPS"
    gpu::Ptr<gpu::Buffer> fullScreenQuad;  // 80 bytes, never changed
    gpu::Ptr<gpu::Buffer> spriteQuad;      // 80 bytes, rewritten for every sprite and rectangle
    gpu::Ptr<gpu::DepthStencilState> depthOnState;
    gpu::Ptr<gpu::DepthStencilState> depthOffState;
    gpu::Ptr<gpu::BlendState> opaqueBlend;
    gpu::Ptr<gpu::BlendState> alphaBlend;

    // Builds everything with the renderer's device. False when the sprite
    // quad, without which nothing 2D can be drawn, could not be made; the
    // other pieces stay empty on failure and the run goes on.
    bool create();
    void release();  // gives everything back and empties the font slots; safe twice
};

// The one instance.
extern Draw2DState draw2d;

// The depth test on (depthOnState) or off (depthOffState), stencil reference 1.
void SetDepthTest(bool on);
// alphaBlend when on, opaqueBlend when off; a blend factor of 0 and every sample.
void SetAlphaBlend(bool on);
