// Shared pass helpers of the post-processor: target binding, viewports and
// the full-screen pass. Render thread only.

#include "post/passes.h"

#include "draw2d/layout.h"
#include "draw2d/primitives.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"

// The call replaces the whole output binding, so with withDepth false a depth view left bound by
// an earlier pass comes off as well.
void BindPassTarget(gpu::RenderTargetView* target, bool withDepth) {
    gpu::OMSetRenderTargets(renderer.context.get(), 1, &target,
                            withDepth ? renderer.depthView.get() : nullptr);
}

void SetClientViewport() {
    const gpu::Viewport viewport{0, 0, float(renderer.clientWidth), float(renderer.clientHeight),
                                 0, 1};
    gpu::RSSetViewports(renderer.context.get(), 1, &viewport);
}

void SetReducedViewport(int32_t width, int32_t height) {
    // One zero replaces both sizes: (0, 360) gives the full client rectangle.
    if (width == 0 || height == 0) {
        width = renderer.clientWidth;
        height = renderer.clientHeight;
    }
    const gpu::Viewport viewport{0, 0, float(width), float(height), 0, 1};
    gpu::RSSetViewports(renderer.context.get(), 1, &viewport);
}

void FullScreenPass(ShaderSet* set, gpu::ShaderResourceView* source) {
    // The layout quad stretches over whichever viewport is bound, so the caller sets target and
    // viewport first.
    DrawSprite(set, source, 0, 0, layoutWidth, layoutHeight, 0, 0, 1, 1);
}
