// Draw2DState::create and Draw2DState::release, and the depth and blend
// toggles.
//
// create makes the two quad buffers, the depth-stencil and blend states and
// the three 2D shader sets from "Shaders/Shaders2D.fx"; release gives them
// back in reverse order and empties the font slots that LoadFont filled.

#include "draw2d/draw2d.h"

#include "gfx/program_shaders.h"
#include "gfx/renderer.h"

Draw2DState draw2d;

namespace {

// One of the 2D sets: a pixel entry over the shared quad vertex stage.
ShaderSetPtr Load2DSet(const programShaders::SetSource& shaders) {
    return LoadShaderSet(shaders.source, shaders.pixelEntry, shaders.vertexEntry,
                         quadLayout, 2, 16);
}

// Top-left, top-right, bottom-left, bottom-right: clockwise on screen.
// v is 1 at the top edge and 0 at the bottom edge.
const QuadVertex kQuad[4] = {
    {-1, 1, 0, 0, 1},
    {1, 1, 0, 1, 1},
    {-1, -1, 0, 0, 0},
    {1, -1, 0, 1, 0},
};

constexpr float kNoBlendFactor[4] = {0, 0, 0, 0};
constexpr uint32_t kAllSamples = 0xFFFFFFFF;

// Depth written with the default LESS test; the stencil counts front faces
// up and back faces down, its other operations and tests the defaults.
gpu::DepthStencilDesc DepthStencil(bool depthTest) {
    gpu::DepthStencilDesc d{};
    d.depthEnable = depthTest;
    d.depthWriteMask = gpu::DepthWriteMask::ALL;
    d.stencilEnable = true;
    d.stencilReadMask = 0xFF;
    d.stencilWriteMask = 0xFF;
    d.frontFace.stencilDepthFailOp = gpu::StencilOp::INCR;
    d.backFace.stencilDepthFailOp = gpu::StencilOp::DECR;
    return d;
}

// Colour by source alpha; the alpha channel written as 0 (both factors ZERO).
gpu::BlendDesc Blending(bool on) {
    gpu::BlendDesc d{};
    d.renderTarget[0].blendEnable = on;
    d.renderTarget[0].srcBlend = gpu::Blend::SRC_ALPHA;
    d.renderTarget[0].destBlend = gpu::Blend::INV_SRC_ALPHA;
    d.renderTarget[0].srcBlendAlpha = gpu::Blend::ZERO;
    d.renderTarget[0].destBlendAlpha = gpu::Blend::ZERO;
    d.renderTarget[0].renderTargetWriteMask = gpu::COLOR_WRITE_ENABLE_ALL;
    return d;
}

}  // namespace

bool Draw2DState::create() {
    gpu::Device* device = renderer.device.get();
    const gpu::SubresourceData quadData{kQuad, 0, 0};
    const gpu::BufferDesc fullDesc{80, gpu::Usage::DEFAULT, gpu::BIND_VERTEX_BUFFER, 0, 0, 0};
    Created(gpu::CreateBuffer(device, &fullDesc, &quadData, &fullScreenQuad), "the full-screen quad");
    const gpu::BufferDesc spriteDesc{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER,
                                     gpu::CPU_ACCESS_WRITE, 0, 0};
    if (gpu::Failed(gpu::CreateBuffer(device, &spriteDesc, &quadData, &spriteQuad))) return false;

    const gpu::DepthStencilDesc depthOn = DepthStencil(true), depthOff = DepthStencil(false);
    Created(gpu::CreateDepthStencilState(device, &depthOn, &depthOnState), "the depth-on state");
    Created(gpu::CreateDepthStencilState(device, &depthOff, &depthOffState), "the depth-off state");
    const gpu::BlendDesc opaque = Blending(false), alpha = Blending(true);
    Created(gpu::CreateBlendState(device, &opaque, &opaqueBlend), "the opaque blend state");
    Created(gpu::CreateBlendState(device, &alpha, &alphaBlend), "the alpha blend state");

    textSet = Load2DSet(programShaders::kText);
    colorSet = Load2DSet(programShaders::kColor);
    textureSet = Load2DSet(programShaders::kTexture);
    return true;
}

void Draw2DState::release() {
    textureSet.reset();
    colorSet.reset();
    textSet.reset();
    for (BakedFont& slot : fontSlots) {
        slot.atlas.release();
        for (BakedGlyph& glyph : slot.glyphs) glyph = {};
        slot.atlasWidth = slot.atlasHeight = 0;
        slot.bakePixels = 1;
    }
    alphaBlend.release();
    opaqueBlend.release();
    depthOffState.release();
    depthOnState.release();
    spriteQuad.release();
    fullScreenQuad.release();
}

void SetDepthTest(bool on) {
    gpu::DepthStencilState* state = on ? draw2d.depthOnState.get() : draw2d.depthOffState.get();
    gpu::OMSetDepthStencilState(renderer.context.get(), state, 1);
}

void SetAlphaBlend(bool on) {
    gpu::BlendState* state = on ? draw2d.alphaBlend.get() : draw2d.opaqueBlend.get();
    gpu::OMSetBlendState(renderer.context.get(), state, kNoBlendFactor, kAllSamples);
}
