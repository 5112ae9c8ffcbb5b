// The post-processor: the picture chain of fourteen full-screen float
// targets, the thirteen effects and the bloom, with every GPU object they
// need.
//
// Order of calls: PostProcessor::create once at start-up, right after
// Renderer::create. Per frame: UploadFrameConstants, BindSceneTarget (opens
// the chain at target 0), the demo script draws and calls apply as often as
// it likes, then the frame loop sets chainOpen to false and copies
// chainResourceViews[chainPosition] to the back buffer with compositeSet.
// PostProcessor::release once at shutdown, before Renderer::release.
// Everything runs on the render thread.
#pragma once

#include <cstdint>

#include "gfx/textures.h"
#include "platform/gpu/gpu.h"

struct ShaderSet;

// Effect numbers passed to PostProcessor::apply.
enum class PostEffect : uint32_t {
    ChromaticAberration = 1,
    Bokeh = 2,
    RGB = 3,
    Glitch = 4,
    Pixelate = 5,
    DepthOfField = 6,
    MPEGArtifact = 7,
    LensDistort = 8,
    Kaleidoscope = 9,
    Blur = 10,
    Bloom = 11,
    DhDof = 12,
    VHS = 13,
};

constexpr int chainLength = 14;
constexpr int starRayCount = 5;

// The post-processor's state. Written by create and release at start-up and
// shutdown; chainPosition and chainOpen change every frame (BindSceneTarget,
// apply, and the frame loop's close). Empty references mean "not created".
struct PostProcessor {
    ShaderSet* compositeSet = nullptr;             // "PS": copies a chain picture
    ShaderSet* glitchSet = nullptr;                // "GlitchPS"
    ShaderSet* pixelateSet = nullptr;              // "PixelatePS"
    ShaderSet* chromaticAberrationSet = nullptr;   // "ChromaticAberrationPS"
    ShaderSet* bokehSet = nullptr;                 // "BokehPS"
    ShaderSet* rgbSet = nullptr;                   // "RGBPS"
    ShaderSet* mpegArtifactSet = nullptr;          // "MPEGArtifactPS"
    ShaderSet* lensDistortSet = nullptr;           // "LensDistortPS"
    ShaderSet* kaleidoscopeSet = nullptr;          // "KaleidoscopePS"
    ShaderSet* hexablurSet = nullptr;              // "HexablurPS"
    ShaderSet* dhDofSet = nullptr;                 // "Dh_Dof_PS"
    ShaderSet* vhsSet = nullptr;                   // "VHSPS"
    ShaderSet* dofSet = nullptr;                   // "DOFPS"
    ShaderSet* dofBlurSet = nullptr;               // "DOFBlurPS"
    ShaderSet* downScale4x4Set = nullptr;          // "DownScale4x4PS"
    ShaderSet* brightPassSet = nullptr;            // "BrightPassPS"
    ShaderSet* gaussBlur5x5Set = nullptr;          // "GaussBlur5x5PS"
    ShaderSet* gaussBlur15x1Set = nullptr;         // "GaussBlur15x1PS"
    ShaderSet* finalPassSet = nullptr;             // "FinalPassPS"
    ShaderSet* starSet = nullptr;                  // "StarPS"
    gpu::Ptr<gpu::ShaderResourceView> grainView;   // the film grain; read by the MPEG effect
    gpu::Ptr<gpu::ShaderResourceView> glitchView;  // bound for the glitch effect; nothing loads it
    gpu::Ptr<gpu::Texture2D> chainTextures[chainLength];  // client size, RGBA32F
    gpu::Ptr<gpu::RenderTargetView> chainTargetViews[chainLength];
    gpu::Ptr<gpu::ShaderResourceView> chainResourceViews[chainLength];
    uint32_t alignedWidth = 0;   // clientWidth rounded down to a multiple of 8; set by create
    uint32_t alignedHeight = 0;  // clientHeight rounded down to a multiple of 8; set by create
    RenderTarget quarterScene;   // aligned / 4: the 4x4-downscaled picture
    RenderTarget brightTarget;   // aligned / 4: bright pass
    RenderTarget blurredBright;  // aligned / 4: 5x5-blurred bright pass
    RenderTarget bloomHorizontal;  // aligned / 8: horizontal Gaussian
    RenderTarget bloomVertical;    // aligned / 8: vertical Gaussian, the bloom
    RenderTarget starTargets[starRayCount];  // aligned / 4: one star ray each
    RenderTarget hexTarget;      // aligned / 4: hexagonal blur
    RenderTarget halfTarget;     // aligned / 2: blurred picture for depth of field
    int32_t chainPosition = 0;   // chain target holding the current picture; 0..13
    bool chainOpen = false;      // true from BindSceneTarget until the frame loop's composite

    void create();   // shader sets, reduced targets, chain, grain; reports nothing
    void release();  // gives everything back and empties every field; safe twice
    void apply(uint32_t effect);  // one effect (a PostEffect number), while the chain is open
};

// The one instance.
extern PostProcessor postProcessor;

// Opens the frame's picture chain: chain target 0 with the depth view,
// client-size viewport, cleared to transparent black; chainPosition 0.
void BindSceneTarget();
