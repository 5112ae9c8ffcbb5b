// The building blocks that every post-processing pass shares: binding one
// target, the two viewports and the full-screen pass itself (a sprite over the whole layout space). Used by
// effects.cpp and bloom.cpp on the render thread.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

struct ShaderSet;
struct PostProcessor;

// target as the only render target, with or without the renderer's depth view.
void BindPassTarget(gpu::RenderTargetView* target, bool withDepth);
// Origin (0, 0), the client size, depth 0..1.
void SetClientViewport();
// Origin (0, 0), width x height, depth 0..1; the client size when either is 0.
void SetReducedViewport(int32_t width, int32_t height);
// DrawSprite over 1280 x 720 layout units with texture rectangle (0, 0)-(1, 1).
void FullScreenPass(ShaderSet* set, gpu::ShaderResourceView* source);

// Effect 11, between the preamble and the common end of apply.
void ApplyBloom(PostProcessor& post);
