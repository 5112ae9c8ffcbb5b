// PostProcessor::create and PostProcessor::release: the shader sets,
// the reduced targets, the fourteen-target picture chain and the film grain.
// Both run once, create right after Renderer::create and release right
// before Renderer::release, on the render thread. Nothing here reports a
// failure: a piece that could not be made stays empty and the show goes on.

#include "post/post_processor.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/program_shaders.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"
#include "platform/os/os.h"
#include "post/constants.h"

// Holds only empty references and zero sizes until create runs, and both GPU objects and per-frame
// chain state live in this one instance.
PostProcessor postProcessor;

namespace {

constexpr size_t kMaxGrainFileBytes = 64u << 20;  // larger files are refused unread

// One row ties a member of PostProcessor to the shaders that fill it. The pointer to member lets
// create load and release empty the same list of sets, so a helper set added as a row gets both,
// and one left out gets neither.
struct ShaderTableRow {
    ShaderSetPtr PostProcessor::*field;
    programShaders::SetSource shaders;
    uint32_t constantSize;
};

// The helper sets, in load order; the effects' own sets follow them
// (postEffects::rows).
constexpr ShaderTableRow kShaderTable[] = {
    {&PostProcessor::compositeSet, programShaders::kComposite, sizeof(EffectConstants)},
    {&PostProcessor::dofBlurSet, programShaders::kDofBlur, 512},
    {&PostProcessor::dofSet, programShaders::kDof, sizeof(EffectConstants)},
    {&PostProcessor::hexablurSet, programShaders::kHexablur, sizeof(EffectConstants)},
    {&PostProcessor::upscaleSet, programShaders::kUpscale, sizeof(EffectConstants)},
    {&PostProcessor::downScale4x4Set, programShaders::kDownScale4x4, 512},
    {&PostProcessor::brightPassSet, programShaders::kBrightPass, 32},
    {&PostProcessor::gaussBlur5x5Set, programShaders::kGaussBlur5x5, 512},
    {&PostProcessor::gaussBlur15x1Set, programShaders::kGaussBlur15x1, 512},
    {&PostProcessor::finalPassSet, programShaders::kFinalPass, 32},
    {&PostProcessor::starSet, programShaders::kStar, 512},
};

void ReleaseTarget(RenderTarget& target) {
    target.texture.release();
    target.targetView.release();
    target.resourceView.release();
}

// The fourteen chain textures, then their target views, then their resource
// views; false at the first creation that fails.
bool CreateChain(PostProcessor& post) {
    gpu::Device* device = renderer.device.get();
    gpu::Texture2DDesc desc{};
    // The chain takes the full client size, not the size rounded down to multiples of 8. At 16
    // bytes a pixel, 1920 x 1080 comes to 33,177,600 bytes a target and 464,486,400 for all
    // fourteen.
    desc.width = uint32_t(renderer.clientWidth);
    desc.height = uint32_t(renderer.clientHeight);
    desc.format = gpu::Format::R32G32B32A32_FLOAT;
    desc.usage = gpu::Usage::DEFAULT;
    // Both uses are needed, since a pass writes one chain target and a later pass reads it as its
    // source.
    desc.bindFlags = gpu::BIND_RENDER_TARGET | gpu::BIND_SHADER_RESOURCE;
    for (auto& texture : post.chainTextures)
        if (gpu::Failed(gpu::CreateTexture2D(device, &desc, nullptr, &texture))) return false;

    const gpu::RenderTargetViewDesc targetDesc{gpu::Format::R32G32B32A32_FLOAT,
                                               gpu::Dimension::TEXTURE2D, 0};
    for (int i = 0; i < chainLength; ++i)
        if (gpu::Failed(gpu::CreateRenderTargetView(device, post.chainTextures[i].get(), &targetDesc,
                                                    &post.chainTargetViews[i])))
            return false;

    const gpu::ShaderResourceViewDesc viewDesc{gpu::Format::R32G32B32A32_FLOAT,
                                               gpu::Dimension::TEXTURE2D, 0, 1};
    for (int i = 0; i < chainLength; ++i)
        if (gpu::Failed(gpu::CreateShaderResourceView(device, post.chainTextures[i].get(), &viewDesc,
                                                      &post.chainResourceViews[i])))
            return false;
    return true;
}

}  // namespace

// CreateChain needs renderer.device, and the sizes need the client size, so both must be set
// before this runs. The grain comes last because a failed chain ends the method early.
void PostProcessor::create() {
    for (const ShaderTableRow& row : kShaderTable)
        this->*row.field =
            LoadShaderSet(row.shaders.source, row.shaders.pixelEntry, row.shaders.vertexEntry,
                          quadLayout, 2, row.constantSize);
    for (const postEffects::Row& row : postEffects::rows) {
        // The effect's number is the array index as it stands, which is why both arrays hold count
        // + 1 entries.
        const uint32_t number = uint32_t(row.id);
        if (row.shaders.source)
            effectSets[number] = LoadShaderSet(row.shaders.source, row.shaders.pixelEntry,
                                               row.shaders.vertexEntry, quadLayout, 2, sizeof(EffectConstants));
        // The steady set gets the same vertex layout and constant size as the effect's own set, so
        // either can be drawn with the same EffectConstants. A null source leaves the slot empty.
        if (row.steady.source)
            steadySets[number] = LoadShaderSet(row.steady.source, row.steady.pixelEntry,
                                               row.steady.vertexEntry, quadLayout, 2, sizeof(EffectConstants));
    }

    // By the sizes the header gives, a 1366 x 768 client area is aligned to 1360 x 768, which
    // makes the half targets 680 x 384, the quarter ones 340 x 192 and the eighth ones 170 x 96,
    // all without a remainder.
    const ReducedSizes sizes = ReducedSizesFor(renderer.clientWidth, renderer.clientHeight);
    alignedWidth = sizes.alignedWidth;
    alignedHeight = sizes.alignedHeight;
    const int32_t qw = sizes.quarterWidth, qh = sizes.quarterHeight;
    CreateRenderTarget(qw, qh, quarterScene);
    CreateRenderTarget(qw, qh, brightTarget);
    CreateRenderTarget(qw, qh, blurredBright);
    CreateRenderTarget(sizes.eighthWidth, sizes.eighthHeight, bloomHorizontal);
    CreateRenderTarget(sizes.eighthWidth, sizes.eighthHeight, bloomVertical);
    CreateRenderTarget(qw, qh, hexTarget);
    for (RenderTarget& star : starTargets) CreateRenderTarget(qw, qh, star);
    CreateRenderTarget(sizes.halfWidth, sizes.halfHeight, halfTarget);

    // The shader sets and reduced targets made above are kept when this fails, and whatever part
    // of the chain was made stays in its members until release.
    if (!CreateChain(*this)) {
        os::OutputDebugString("post: the picture chain could not be created\n");
        return;
    }

    loadGrain();
}

// Works on locals and changes grainView only after both the read and the decoding have succeeded,
// which is how a failed reload keeps the earlier grain. create can ignore the result because each
// failure has already written its own message.
bool PostProcessor::loadGrain() {
    std::vector<uint8_t> grain;
    const os::ReadStatus status = os::ReadWholeFile(kGrainPicture, kMaxGrainFileBytes, &grain);
    gpu::Ptr<gpu::ShaderResourceView> fresh;
    if (status != os::ReadStatus::ok) {
        os::OutputDebugString((std::string("post: ") + kGrainPicture + " " +
                               os::ReadStatusText(status) + "\n").c_str());
        return false;
    }
    if (!CreateTextureFromPng(grain.data(), grain.size(), &fresh)) {
        os::OutputDebugString((std::string("post: ") + kGrainPicture +
                               " is no PNG this program can decode\n").c_str());
        return false;
    }
    grainView = std::move(fresh);
    return true;
}

// Goes through the same shader table as create, then puts the frame state back to its starting
// values. Members that were never filled pass through the same calls, so a start-up that stopped
// half-way needs no special case.
void PostProcessor::release() {
    for (int i = 0; i < chainLength; ++i) {
        chainTextures[i].release();
        chainTargetViews[i].release();
        chainResourceViews[i].release();
    }
    for (const ShaderTableRow& row : kShaderTable) (this->*row.field).reset();
    for (ShaderSetPtr& set : effectSets) set.reset();
    for (ShaderSetPtr& set : steadySets) set.reset();
    ReleaseTarget(quarterScene);
    ReleaseTarget(brightTarget);
    ReleaseTarget(blurredBright);
    ReleaseTarget(bloomHorizontal);
    ReleaseTarget(bloomVertical);
    for (RenderTarget& star : starTargets) ReleaseTarget(star);
    ReleaseTarget(hexTarget);
    ReleaseTarget(halfTarget);
    grainView.release();
    glitchView.release();
    chainPosition = 0;
    chainOpen = false;
    sceneWidth = sceneHeight = 0;
    wroteBackBuffer = false;
    // The request to report is cleared together with its once-only mark, so a caller that wants
    // the message after a new create must set reportUnknownEffect again.
    reportUnknownEffect = reportedUnknownEffect = false;
}
