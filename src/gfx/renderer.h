// The Renderer: the device and what every layer above draws with. It owns
// the device, its immediate context, the swap chain, the back-buffer and
// depth views, the letterboxed 16:9 output viewport, the two samplers and
// the frame-constant buffer. What only 2D drawing uses (font slots, 2D
// shader sets, quads, depth and blend states) is draw2d's (draw2d/draw2d.h).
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
// One vertex of every quad: clip-space position and texture coordinate.
struct QuadVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 20);

// The quad input layout of every 2D and full-screen shader set.
extern const gpu::InputElementDesc quadLayout[2];

struct Renderer {
    int32_t clientWidth = 0;   // pixels; back and depth buffer width; set by create
    int32_t clientHeight = 0;  // pixels; back and depth buffer height; set by create
    gpu::Ptr<gpu::Texture2D> depthBuffer;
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
    void release();  // gives everything back; safe to call twice
};

// The one instance.
extern Renderer renderer;

// True when a gpu::Create* call succeeded; otherwise prints one line, "gpu:
// <what> could not be made", and leaves the slot empty for the caller.
bool Created(gpu::HRESULT result, const char* what);

// The largest centred 16:9 rectangle inside a client area, depth 0..1.
gpu::Viewport LetterboxViewport(int32_t clientWidth, int32_t clientHeight);
