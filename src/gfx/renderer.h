// The Renderer: the one graphics state object of the program. It owns the
// device, its immediate context, the swap chain, the back-buffer and depth
// views, the letterboxed 16:9 output viewport, two quad buffers, the fixed
// depth-stencil/blend/sampler states, the three 2D shader sets, the font
// slots and the frame-constant buffer.
//
// Written once by Renderer::create at start-up and emptied by
// Renderer::release at shutdown; the drawing code reads its fields and binds
// states through `context` itself. Single-threaded.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

namespace os {
struct Window;
}
struct ShaderSet;

// One vertex of every quad: clip-space position and texture coordinate.
struct QuadVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 20);

// The quad input layout of every 2D and full-screen shader set.
extern const gpu::InputElementDesc quadLayout[2];

// One baked character: atlas box and placement (stb_truetype's record).
struct BakedGlyph {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
};
static_assert(sizeof(BakedGlyph) == 20);

// One font slot: the atlas view (empty until loaded) and codes 32..127.
struct BakedFont {
    gpu::Ptr<gpu::ShaderResourceView> atlas;
    BakedGlyph glyphs[96];
};

constexpr int fontSlotCount = 11;

struct Renderer {
    int32_t clientWidth = 0;   // pixels; back and depth buffer width; set by create
    int32_t clientHeight = 0;  // pixels; back and depth buffer height; set by create
    gpu::Ptr<gpu::Texture2D> depthBuffer;
    gpu::Ptr<gpu::Buffer> fullScreenQuad;  // 80 bytes, never changed
    gpu::Ptr<gpu::Buffer> spriteQuad;      // 80 bytes, rewritten for every sprite and rectangle
    BakedFont fontSlots[fontSlotCount];
    gpu::Ptr<gpu::DepthStencilState> depthOnState;
    gpu::Ptr<gpu::DepthStencilState> depthOffState;
    gpu::Ptr<gpu::BlendState> opaqueBlend;
    gpu::Ptr<gpu::BlendState> alphaBlend;
    ShaderSet* textSet = nullptr;     // "TTFPS"
    ShaderSet* colorSet = nullptr;    // "ColorPS"
    ShaderSet* textureSet = nullptr;  // "Texture2DPS"
    gpu::Ptr<gpu::SamplerState> wrapSampler;
    gpu::Ptr<gpu::SamplerState> clampSampler;
    gpu::Ptr<gpu::Device> device;
    gpu::Ptr<gpu::DeviceContext> context;
    gpu::Ptr<gpu::SwapChain> swapChain;
    gpu::Ptr<gpu::RenderTargetView> backBufferView;
    gpu::Ptr<gpu::DepthStencilView> depthView;
    gpu::Viewport letterboxViewport{};
    gpu::Ptr<gpu::Buffer> frameConstantBuffer;  // 528 bytes

    // Builds everything for the window's current client size. False when a
    // step the program cannot draw without failed; what was made stays set.
    bool create(os::Window* window, bool windowed);
    void release();        // gives everything back; safe to call twice
    void enableDepth();    // depthOnState with stencil reference 1
};

// The one instance.
extern Renderer renderer;

// The largest centred 16:9 rectangle inside a client area, depth 0..1.
gpu::Viewport LetterboxViewport(int32_t clientWidth, int32_t clientHeight);
