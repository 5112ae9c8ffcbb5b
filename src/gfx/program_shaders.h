// Every shader set the program loads (LoadShaderSet, shader_set.h): the
// source and the pixel entry point of each, named where they are loaded
// (draw2d, post, commands) and listed once in kProgramShaders (the effects'
// own in post/effect_table.h), from which
// the build makes the browser build's precompiled shaders
// (tools/web_shader_pack.cpp). A set loaded but missing from the list has
// no shaders there.
#pragma once

namespace programShaders {

// A set's vertex stage is this entry of its source (the quad passed on),
// or TimelineVS, which also works out the frame's place on the show's
// timeline for pixel stages that follow it; the targets of the two stages.
constexpr const char* kVertexEntry = "VS";
constexpr const char* kTimelineVertexEntry = "TimelineVS";
constexpr const char* kVertexTarget = "vs_4_0";
constexpr const char* kPixelTarget = "ps_5_0";

struct SetSource {
    const char* source;  // as LoadShaderSet is given it
    const char* pixelEntry;
    const char* vertexEntry = kVertexEntry;
};

// The source names differ in their separator; the os layer's file open
// accepts both.
constexpr const char* k2DSource = "Shaders/Shaders2D.fx";
constexpr const char* kEffectsSource = "Shaders/Effects.hlsl";
constexpr const char* kPostSource = "Shaders/PostProcess.hlsl";
constexpr const char* kBloomSource = "Shaders\\Bloom.hlsl";

// draw2d
constexpr SetSource kText{k2DSource, "TTFPS"};
constexpr SetSource kColor{k2DSource, "ColorPS"};
constexpr SetSource kTexture{k2DSource, "Texture2DPS"};
// commands: the background
constexpr SetSource kBackground{kEffectsSource, "Effect3PS", kTimelineVertexEntry};
// post: the chain's copy and stretch and the helper sets of the effects
// drawn by passes of their own; each effect's own sets are its row of
// post/effect_table.h
constexpr SetSource kComposite{kPostSource, "PS"};
constexpr SetSource kDofBlur{kPostSource, "DOFBlurPS"};
constexpr SetSource kDof{kPostSource, "DOFPS"};
constexpr SetSource kHexablur{kPostSource, "HexablurPS"};
constexpr SetSource kUpscale{kPostSource, "UpscalePS"};
constexpr SetSource kDownScale4x4{kBloomSource, "DownScale4x4PS"};
constexpr SetSource kBrightPass{kBloomSource, "BrightPassPS"};
constexpr SetSource kGaussBlur5x5{kBloomSource, "GaussBlur5x5PS"};
constexpr SetSource kGaussBlur15x1{kBloomSource, "GaussBlur15x1PS"};
constexpr SetSource kFinalPass{kBloomSource, "FinalPassPS"};
constexpr SetSource kStar{kBloomSource, "StarPS"};

// Every set but the effects' own (postEffects::ProgramShaders adds those).
constexpr SetSource kProgramShaders[] = {
    kText, kColor, kTexture, kBackground, kComposite, kDofBlur, kDof, kHexablur, kUpscale,
    kDownScale4x4, kBrightPass, kGaussBlur5x5, kGaussBlur15x1, kFinalPass, kStar,
};

}  // namespace programShaders
