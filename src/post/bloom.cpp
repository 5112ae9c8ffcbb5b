// Effect 11, the bloom: from the current chain picture, at a quarter and an
// eighth of the aligned size, a 4x4 downscale, a bright pass, a 5x5 blur, a
// separable 15-tap Gaussian, five star rays and a hexagonal blur; then one
// full-size pass combines them all into the next chain target.
//
// Runs inside PostProcessor::apply between its preamble and common end, on
// the render thread. Every constant block lives on the stack.

#include "gfx/renderer.h"
#include "post/constants.h"
#include "post/passes.h"
#include "post/post_processor.h"

namespace {

// One reduced pass: bind the target alone, its viewport, upload, draw.
void ReducedPass(ShaderSet* set, const RenderTarget& source, const RenderTarget& target,
                 int32_t width, int32_t height, const SampleConstants* constants) {
    BindPassTarget(target.targetView.get(), false);
    SetReducedViewport(width, height);
    if (constants) WriteConstants(set, constants);
    FullScreenPass(set, source.resourceView.get());
}

}  // namespace

void ApplyBloom(PostProcessor& post) {
    const ReducedSizes sizes = ReducedSizesFor(int32_t(post.alignedWidth), int32_t(post.alignedHeight));
    const int32_t qw = sizes.quarterWidth, qh = sizes.quarterHeight;
    const int32_t ew = sizes.eighthWidth, eh = sizes.eighthHeight;
    gpu::ShaderResourceView* current = post.chainResourceViews[post.chainPosition].get();
    SampleConstants samples{};

    // 1: 4x4 downscale of the chain picture.
    DownScaleOffsets(qw, qh, samples);
    BindPassTarget(post.quarterScene.targetView.get(), false);
    SetReducedViewport(qw, qh);
    WriteConstants(post.downScale4x4Set.get(), &samples);
    FullScreenPass(post.downScale4x4Set.get(), current);
    // 2: bright pass.
    ReducedPass(post.brightPassSet.get(), post.quarterScene, post.brightTarget, qw, qh, nullptr);
    // 3: 5x5 blur (13 taps).
    DiamondKernel(1.0f / float(qw), 1.0f / float(qh), samples);
    ReducedPass(post.gaussBlur5x5Set.get(), post.brightTarget, post.blurredBright, qw, qh, &samples);
    // 4 and 5: the separable Gaussian at eighth size.
    GaussianKernel(false, ew, eh, samples);
    ReducedPass(post.gaussBlur15x1Set.get(), post.blurredBright, post.bloomHorizontal, ew, eh, &samples);
    GaussianKernel(true, ew, eh, samples);
    ReducedPass(post.gaussBlur15x1Set.get(), post.bloomHorizontal, post.bloomVertical, ew, eh, &samples);
    // 6 to 10: one pass per star ray.
    for (int ray = 0; ray < starRayCount; ++ray) {
        StarRay(ray, qw, qh, samples);
        ReducedPass(post.starSet.get(), post.blurredBright, post.starTargets[ray], qw, qh, &samples);
    }
    // 11: hexagonal blur of the unblurred bright pass.
    ReducedPass(post.hexablurSet.get(), post.brightTarget, post.hexTarget, qw, qh, nullptr);

    // 12: the final pass.
    const FinalPassConstants finalConstants{{1, 1, 1}, {}};
    WriteConstants(post.finalPassSet.get(), &finalConstants);
    BindPassTarget(post.chainTargetViews[post.chainPosition + 1].get(), true);
    SetClientViewport();
    gpu::DeviceContext* context = renderer.context.get();
    gpu::ShaderResourceView* bloom = post.bloomVertical.resourceView.get();
    gpu::PSSetShaderResources(context, 1, 1, &bloom);
    for (int ray = 0; ray < starRayCount; ++ray) {
        gpu::ShaderResourceView* star = post.starTargets[ray].resourceView.get();
        gpu::PSSetShaderResources(context, uint32_t(2 + ray), 1, &star);
    }
    gpu::ShaderResourceView* hex = post.hexTarget.resourceView.get();
    gpu::PSSetShaderResources(context, 7, 1, &hex);
    FullScreenPass(post.finalPassSet.get(), current);

    gpu::ShaderResourceView* none[8] = {};
    gpu::PSSetShaderResources(context, 0, 8, none);
}
