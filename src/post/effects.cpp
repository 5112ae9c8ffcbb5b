// BindSceneTarget, PostProcessor::apply and PostProcessor::composite: the
// picture chain's frame protocol and every effect of post/effect_table.h
// but the bloom (bloom.cpp).
//
// Each applied effect reads the chain target at chainPosition, writes the
// next one, advances chainPosition and leaves that target bound, so that
// what the script draws afterwards lands on top of the processed picture.
// Render thread only; nothing is allocated per call.

#include <algorithm>
#include <cmath>
#include <string>

#include "draw2d/draw2d.h"
#include "draw2d/layout.h"
#include "draw2d/primitives.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"
#include "platform/os/os.h"
#include "post/constants.h"
#include "post/passes.h"
#include "post/post_processor.h"

namespace {

// The effect's own set, for the single-pass effects; null for the others.
// Outside a section's opening an effect with a steady set draws that, where
// it loaded.
ShaderSet* SinglePassSet(const PostProcessor& post, const postEffects::Row& row, bool opening) {
    if (!row.singlePass) return nullptr;
    const uint32_t number = uint32_t(row.id);
    const ShaderSet* steady = post.steadySets[number].get();
    if (!opening && steady && steady->pixelShader) return post.steadySets[number].get();
    return post.effectSets[number].get();
}

gpu::ShaderResourceView* ExtraView(const PostProcessor& post, postEffects::Extra extra) {
    switch (extra) {
    case postEffects::Extra::glitch: return post.glitchView.get();
    case postEffects::Extra::grain: return post.grainView.get();
    case postEffects::Extra::none: break;
    }
    return nullptr;
}

// Origin (0, 0), the scene's rectangle (the client size before any scene
// was opened), depth 0..1.
void SetSceneViewport(const PostProcessor& post) {
    SetReducedViewport(post.sceneWidth, post.sceneHeight);
}

// The scene's share of a chain target along one axis, in texture units.
float SceneShare(int32_t scene, int32_t client) {
    return scene > 0 && scene < client ? float(scene) / float(client) : 1.0f;
}

void BindTextureSlot(uint32_t slot, gpu::ShaderResourceView* view) {
    gpu::PSSetShaderResources(renderer.context.get(), slot, 1, &view);
}

// Two passes: the 13-tap blur into halfTarget, then the mix of the sharp
// picture and the blurred one into the next chain target.
void ApplyDepthOfField(PostProcessor& post, gpu::ShaderResourceView* current) {
    const int32_t halfWidth = int32_t(post.alignedWidth / 2);
    const int32_t halfHeight = int32_t(post.alignedHeight / 2);
    SampleConstants kernel;
    DiamondKernel(1.0f / float(halfWidth), 1.0f / float(halfHeight), kernel);
    BindPassTarget(post.halfTarget.targetView.get(), false);
    SetReducedViewport(halfWidth, halfHeight);
    WriteConstants(post.dofBlurSet.get(), &kernel);
    FullScreenPass(post.dofBlurSet.get(), current);

    BindPassTarget(post.chainTargetViews[post.chainPosition + 1].get(), true);
    SetClientViewport();
    BindTextureSlot(1, post.halfTarget.resourceView.get());
    FullScreenPass(post.dofSet.get(), current);
}

void ApplyBlur(PostProcessor& post, gpu::ShaderResourceView* current) {
    SampleConstants kernel;
    DiamondKernel(1.0f / float(post.alignedWidth), 1.0f / float(post.alignedHeight), kernel);
    WriteConstants(post.dofBlurSet.get(), &kernel);
    FullScreenPass(post.dofBlurSet.get(), current);
}

}  // namespace

bool ReadsScaledScene(uint32_t effect) {
    const postEffects::Row* row = postEffects::Find(effect);
    return row && row->readsScaledScene;
}

void BindSceneTarget(bool clear, float scale) {
    PostProcessor& post = postProcessor;
    gpu::DeviceContext* context = renderer.context.get();
    gpu::ShaderResourceView* none[8] = {};
    gpu::PSSetShaderResources(context, 0, 8, none);
    BindPassTarget(post.chainTargetViews[0].get(), true);
    post.sceneWidth = renderer.clientWidth;
    post.sceneHeight = renderer.clientHeight;
    if (scale < 1) {
        post.sceneWidth = std::max(1, int32_t(std::lround(float(renderer.clientWidth) * scale)));
        post.sceneHeight = std::max(1, int32_t(std::lround(float(renderer.clientHeight) * scale)));
    }
    post.wroteBackBuffer = false;
    SetSceneViewport(post);
    const float transparent[4] = {0, 0, 0, 0};
    if (clear) gpu::ClearRenderTargetView(context, post.chainTargetViews[0].get(), transparent);
    post.chainPosition = 0;
    post.chainOpen = true;
}

PixelSpan PostProcessor::scenePixels(LayoutSpan span) const {
    const float perLayout = float(sceneWidth) / float(layoutWidth);
    return {std::max(0, int32_t(std::ceil(span.left * perLayout))),
            std::min(sceneWidth, int32_t(std::floor(span.right * perLayout)))};
}

PixelSpan PostProcessor::scenePixelRows(float top, float bottom) const {
    const float perLayout = float(sceneHeight) / float(layoutHeight);
    return {std::max(0, int32_t(std::ceil(top * perLayout))),
            std::min(sceneHeight, int32_t(std::floor(bottom * perLayout)))};
}

void PostProcessor::apply(uint32_t number, const DemoFrame& frame, const EffectPass& pass) {
    const postEffects::Row* row = postEffects::Find(number);
    if (!row && reportUnknownEffect && !reportedUnknownEffect) {
        reportedUnknownEffect = true;
        os::OutputDebugString(("post: no effect " + std::to_string(number) + "; it is left out\n").c_str());
    }
    if (!chainOpen || !row || chainPosition < 0 || chainPosition >= chainLength - 1) return;
    const PostEffect effect = row->id;
    gpu::DeviceContext* context = renderer.context.get();

    // Preamble.
    ShaderSet* single = SinglePassSet(*this, *row, pass.opening);
    const bool fused = pass.toBackBuffer && single;
    // A scaled scene's last effect, the dearest pass of its frame, draws at
    // the scene's scale too; the stretch to full size is one bilinear tap.
    const bool upscaled = fused && upscaleSet &&
                          (sceneWidth < renderer.clientWidth || sceneHeight < renderer.clientHeight);
    const bool direct = fused && !upscaled;
    if (direct) {
        BindPassTarget(renderer.backBufferView.get(), false);
        gpu::RSSetViewports(context, 1, &renderer.letterboxViewport);
    } else {
        BindPassTarget(chainTargetViews[chainPosition + 1].get(), false);
        SetSceneViewport(*this);
    }
    gpu::ShaderResourceView* none[2] = {};
    gpu::PSSetShaderResources(context, 0, 2, none);
    gpu::SamplerState* wrap = renderer.wrapSampler.get();
    for (uint32_t slot = 0; slot < 8; ++slot) gpu::PSSetSamplers(context, slot, 1, &wrap);
    EffectConstants constants = MakeEffectConstants(frame.elapsedMs, frame.bands[0]);
    constants.sceneU = SceneShare(sceneWidth, renderer.clientWidth);
    constants.sceneV = SceneShare(sceneHeight, renderer.clientHeight);
    constants.outputScale = direct ? 1.0f : constants.sceneV;
    // Reads stay half a texel clear of the undrawn part: a bilinear tap
    // there would weigh an older frame's texel.
    const PixelSpan holeColumns = scenePixels(pass.undrawn.columns);
    const PixelSpan holeRows = scenePixelRows(pass.undrawn.top, pass.undrawn.bottom);
    if (holeColumns.left < holeColumns.right && holeRows.left < holeRows.right) {
        constants.holeLeft = (float(holeColumns.left) - 0.5f) / float(renderer.clientWidth);
        constants.holeRight = (float(holeColumns.right) + 0.5f) / float(renderer.clientWidth);
        constants.holeTop = (float(holeRows.left) - 0.5f) / float(renderer.clientHeight);
        constants.holeBottom = (float(holeRows.right) + 0.5f) / float(renderer.clientHeight);
    }
    SetDepthTest(false);

    gpu::ShaderResourceView* current = chainResourceViews[chainPosition].get();
    if (ShaderSet* set = single) {
        WriteConstants(set, &constants);
        if (row->extra != postEffects::Extra::none) BindTextureSlot(1, ExtraView(*this, row->extra));
        // The pixels wholly inside the hidden box are skipped: the passes
        // draw the columns beside it, and above and below it in its columns.
        const PixelSpan columns = scenePixels(pass.hidden.columns);
        const PixelSpan rows = scenePixelRows(pass.hidden.top, pass.hidden.bottom);
        if (fused || columns.left >= columns.right || rows.left >= rows.right) {
            FullScreenPass(set, current);
        } else {
            gpu::Rect around[4];
            const int parts = PartsAround(columns, rows, sceneWidth, sceneHeight, around);
            for (int i = 0; i < parts; ++i) {
                gpu::RSSetScissorRects(context, 1, &around[i]);
                FullScreenPass(set, current);
            }
            gpu::RSSetScissorRects(context, 0, nullptr);
        }
    } else if (effect == PostEffect::DepthOfField) {
        ApplyDepthOfField(*this, current);
    } else if (effect == PostEffect::Blur) {
        ApplyBlur(*this, current);
    } else if (effect == PostEffect::Bloom) {
        ApplyBloom(*this);
    }

    if (upscaled) {
        BindPassTarget(renderer.backBufferView.get(), false);
        gpu::RSSetViewports(context, 1, &renderer.letterboxViewport);
        WriteConstants(upscaleSet.get(), &constants);
        FullScreenPass(upscaleSet.get(), chainResourceViews[chainPosition + 1].get());
    }

    // Common end.
    SetDepthTest(true);
    if (fused) {
        chainOpen = false;
        wroteBackBuffer = true;
        return;
    }
    ++chainPosition;
}

void PostProcessor::composite() {
    chainOpen = false;
    gpu::DeviceContext* context = renderer.context.get();
    gpu::RenderTargetView* targets[] = {renderer.backBufferView.get()};
    gpu::OMSetRenderTargets(context, 1, targets, renderer.depthView.get());
    gpu::RSSetViewports(context, 1, &renderer.letterboxViewport);
    if (wroteBackBuffer) {
        wroteBackBuffer = false;
        return;
    }
    DrawSprite(compositeSet.get(), chainResourceViews[chainPosition].get(), 0, 0, layoutWidth,
               layoutHeight, 0, 0, SceneShare(sceneWidth, renderer.clientWidth),
               SceneShare(sceneHeight, renderer.clientHeight));
}

bool PostProcessor::compositeFillsBackBuffer() const {
    const gpu::Viewport& box = renderer.letterboxViewport;
    // The chain is made in order, so its last view stands for all of them.
    return compositeSet && chainResourceViews[chainLength - 1] && box.topLeftX == 0 &&
           box.topLeftY == 0 && box.width == float(renderer.clientWidth) &&
           box.height == float(renderer.clientHeight);
}
