// The post-processor: the picture chain of fourteen full-screen float
// targets and the effects of post/effect_table.h (the bloom among them),
// with every GPU object they need.
//
// Order of calls: PostProcessor::create once at start-up, right after
// Draw2DState::create. Per frame, as the executor runs the frame's command
// list: BindSceneTarget (opens the chain at target 0), the scene's draws and
// apply as often as the list says, then composite closes the chain and
// copies its current picture to the back buffer. PostProcessor::release once at shutdown, before
// Draw2DState::release. Everything runs on the render thread.
#pragma once

#include <cstdint>

#include "draw2d/layout.h"
#include "gfx/frame.h"
#include "gfx/shader_set.h"
#include "gfx/textures.h"
#include "platform/gpu/gpu.h"
#include "post/effect_table.h"

constexpr int chainLength = 14;
constexpr int starRayCount = 5;

// How PostProcessor::apply draws one effect, as the frame's plan decided
// (commands: PlanFrame); the default is an effect alone in the chain.
struct EffectPass {
    // The frame lies in a section's opening; outside it an effect with a
    // steady set draws that, where it loaded.
    bool opening = true;
    // The scene's last effect writes the back buffer's letterbox (single-pass
    // effects only).
    bool toBackBuffer = false;
    // The layout box that what is drawn next covers opaquely: a single-pass
    // effect into the chain leaves it unwritten.
    LayoutBox hidden = {};
    // The part of the scene that holds no picture this frame.
    LayoutBox undrawn = {};
};

// How far beside a pixel the chromatic aberration reads, in layout units,
// but in the bursts that open the sections: its taps lie on a segment
// reaching 0.65 of the fringe's length, which is at most 0.146 of the
// pixel's distance from the lens's centre (at most 0.515 of the width),
// and a bilinear tap reads one texel more. Above and below a pixel it reads
// less far (the same share of the shorter height), so the same reach serves.
constexpr float aberrationReach = 66;

// The post-processor's state. Written by create and release at start-up and
// shutdown; chainPosition and chainOpen change every frame (BindSceneTarget,
// apply and composite). Empty references mean "not created".
struct PostProcessor {
    ShaderSetPtr compositeSet;                     // "PS": copies a chain picture
    // Each effect's own set and its steady one (postEffects::Row), by
    // effect number; empty where its row names none. Index 0 is unused.
    ShaderSetPtr effectSets[postEffects::count + 1];
    ShaderSetPtr steadySets[postEffects::count + 1];
    ShaderSetPtr hexablurSet;                      // "HexablurPS"
    ShaderSetPtr upscaleSet;                       // "UpscalePS": a scaled scene's last picture to the screen
    ShaderSetPtr dofSet;                           // "DOFPS"
    ShaderSetPtr dofBlurSet;                       // "DOFBlurPS"
    ShaderSetPtr downScale4x4Set;                  // "DownScale4x4PS"
    ShaderSetPtr brightPassSet;                    // "BrightPassPS"
    ShaderSetPtr gaussBlur5x5Set;                  // "GaussBlur5x5PS"
    ShaderSetPtr gaussBlur15x1Set;                 // "GaussBlur15x1PS"
    ShaderSetPtr finalPassSet;                     // "FinalPassPS"
    ShaderSetPtr starSet;                          // "StarPS"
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
    bool chainOpen = false;      // true from BindSceneTarget until composite
    // The scene's rectangle at the top left of the chain targets, in pixels:
    // the client size scaled by BindSceneTarget's scale. Beyond it the
    // targets hold whatever an earlier frame left there.
    int32_t sceneWidth = 0, sceneHeight = 0;
    bool wroteBackBuffer = false;  // the last effect drew the frame into the back buffer
    // apply ignores an effect number outside the table; with this set it
    // also says so in the debug output, the first time only.
    bool reportUnknownEffect = false;
    bool reportedUnknownEffect = false;

    void create();   // shader sets, reduced targets, chain, grain; reports nothing
    // (Re)loads the grain picture; on failure the view keeps what it had.
    bool loadGrain();
    void release();  // gives everything back and empties every field; safe twice
    // One effect (a PostEffect number) at the frame's time and bands, while
    // the chain is open, drawn as pass says. It reads the scene's rectangle
    // and writes the next chain target's; with toBackBuffer (single-pass
    // effects only) the frame ends in the back buffer's letterbox at full
    // size instead and the chain closes, leaving the back buffer bound (without depth) for what draws
    // after it: a full-scale scene's effect writes the letterbox itself; a
    // scaled scene's draws its rectangle of the next chain target and one
    // bilinear pass (upscaleSet) stretches that over the letterbox.
    // A single-pass effect into the chain leaves the layout's box `hidden`
    // unwritten, whole pixels only: what the caller draws next covers it
    // (the strip's column of screenshots, whole or rising into the screen
    // or leaving it), drawing as up to four scissored passes around it.
    // `undrawn` names the part of the scene that holds no picture this frame
    // (scenePixels and scenePixelRows of it): the chromatic aberration reads
    // beside it, above it or below it, never in it.
    // Without `opening` an effect with a steady set (the tape) draws that.
    void apply(uint32_t effect, const DemoFrame& frame, const EffectPass& pass = {});
    // The scene's pixel columns that lie wholly inside the layout's span.
    PixelSpan scenePixels(LayoutSpan span) const;
    // The scene's pixel rows that lie wholly inside layout rows top..bottom.
    PixelSpan scenePixelRows(float top, float bottom) const;
    // Closes the chain and draws its current picture over the back buffer in
    // the letterbox viewport, with the renderer's depth view bound; when an
    // effect already wrote the back buffer, only binds it so.
    void composite();
    // True when composite overwrites every pixel of the back buffer: the
    // letterbox fills it and there is a chain picture and a copy shader to
    // draw it with (opaquely, as the executor binds the blend). The frame
    // then needs no clear of the back buffer first.
    bool compositeFillsBackBuffer() const;
};

// The one instance.
extern PostProcessor postProcessor;

// The film grain's picture, which loadGrain reads.
constexpr const char* kGrainPicture = "Data/PardelGrain5.png";

// Opens the frame's picture chain: chain target 0 with the depth view,
// cleared to transparent black; chainPosition 0. The viewport is the scene's
// rectangle, the client size times scale (1: the whole target), so that the
// layout space draws into it. clear false leaves out the clear, for a
// caller whose first draw covers the whole target opaquely and so
// overwrites it anyway.
void BindSceneTarget(bool clear = true, float scale = 1);
// True for the effects whose shader reads a scene smaller than its target
// (postEffects::Row::readsScaledScene): only a scene that no other effect
// reads may be drawn scaled. False for a number outside the table.
bool ReadsScaledScene(uint32_t effect);
