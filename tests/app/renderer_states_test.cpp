// The fixed states that the program's start-up made, seen on screen: what
// draw2d's two depth-stencil states let through and the depth they write,
// how the renderer's two samplers filter and address, and the wrapping
// stencil increment where the depth test fails.

#include <gtest/gtest.h>

#include "app/frame_at_time.h"
#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"
#include "gfx/shader_set.h"

namespace {

using gpu::ComparisonFunc;
using gpu::StencilOp;

using RendererStates = FrameAtTime;

// A white rectangle drawn again (once or twice) with each of draw2d's
// depth-stencil states over depth cleared to 0 or 1: the depth test keeps
// what is nearer (LESS, so the same depth again fails) and writes its depth;
// with the test off everything shows.
TEST_F(RendererStates, TheDepthStatesTestAndWriteDepthOnScreen) {
    const struct {
        const char* name;
        gpu::DepthStencilState* state;
        float clearDepth;
        int draws;
        uint8_t shown;
    } cases[] = {
        {"test off, behind the cleared depth", draw2d.depthOffState.get(), 0, 1, 255},
        {"test off, same depth twice", draw2d.depthOffState.get(), 1, 2, 255},
        {"test on, behind the cleared depth", draw2d.depthOnState.get(), 0, 1, 0},
        {"test on, in front of it", draw2d.depthOnState.get(), 1, 1, 255},
        {"test on, same depth again: the first draw wrote it", draw2d.depthOnState.get(), 1, 2, 0},
    };
    gpu::DeviceContext* context = renderer.context.get();
    const float black[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    const size_t inside = (size_t(200) * 1280 + 200) * 4;
    for (const auto& c : cases) {
        ASSERT_NE(c.state, nullptr) << c.name;
        gpu::ClearDepthStencilView(context, renderer.depthView.get(), gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL,
                                   c.clearDepth, 0);
        DrawRect(100, 100, 200, 200, white);  // binds the quad and its colour, the test off
        gpu::OMSetDepthStencilState(context, c.state, 1);
        for (int i = 0; i < c.draws; ++i) {
            gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
            gpu::Draw(context, 4, 0);
        }
        EXPECT_EQ(Presented()[inside], c.shown) << c.name;
    }
    SetDepthTest(true);
}

// A 2 x 1 texture, black then white, stretched over u 0..2 with each of the
// renderer's samplers: linear (grey between the texel centres), and past
// u = 1 the wrap sampler starts again at black while the clamp sampler stays
// white.
TEST_F(RendererStates, TheSamplersFilterLinearlyAndWrapOrClampOnScreen) {
    const uint8_t texels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    gpu::Texture2DDesc desc{};
    desc.width = 2;
    desc.height = 1;
    desc.format = gpu::Format::R8G8B8A8_UNORM;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    const gpu::SubresourceData data{texels, 8, 0};
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::Ptr<gpu::ShaderResourceView> view;
    ASSERT_FALSE(gpu::Failed(gpu::CreateTexture2D(renderer.device.get(), &desc, &data, &texture)));
    ASSERT_FALSE(gpu::Failed(gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr, &view)));

    const struct {
        const char* name;
        gpu::SamplerState* sampler;
        uint8_t pastTheEdge;  // at u = 1.25
    } cases[] = {{"wrapSampler", renderer.wrapSampler.get(), 0},
                 {"clampSampler", renderer.clampSampler.get(), 255}};
    gpu::DeviceContext* context = renderer.context.get();
    const float black[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    ShaderSet* set = draw2d.textureSet.get();
    ASSERT_NE(set, nullptr);
    for (const auto& c : cases) {
        ASSERT_NE(c.sampler, nullptr) << c.name;
        gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
        WriteConstants(set, white);
        DrawSprite(set, view.get(), 0, 0, 400, 100, 0, 0, 2, 1);  // u = x / 200
        gpu::PSSetSamplers(context, 0, 1, &c.sampler);
        SetDepthTest(false);
        gpu::Draw(context, 4, 0);
        SetDepthTest(true);
        const auto px = Presented();
        const auto red = [&](int x) { return int(px[(size_t(50) * 1280 + x) * 4]); };
        EXPECT_LT(red(50), 8) << c.name << ": u 0.25, the black texel";
        EXPECT_NEAR(red(100), 128, 12) << c.name << ": u 0.5, half way";
        EXPECT_GT(red(150), 247) << c.name << ": u 0.75, the white texel";
        EXPECT_NEAR(red(250), c.pastTheEdge, 8) << c.name << ": u 1.25";
    }
}

// Depth cleared to 0, so every draw fails the depth test of depthOnState:
// a front-facing rectangle takes the stencil from 255 round to 0.
TEST_F(RendererStates, TheFrontFaceIncrementWrapsOnScreen) {
    gpu::DeviceContext* context = renderer.context.get();
    const gpu::DepthStencilOpDesc equal{StencilOp::KEEP, StencilOp::KEEP, StencilOp::KEEP,
                                        ComparisonFunc::EQUAL};
    const gpu::DepthStencilDesc probeDesc{false, gpu::DepthWriteMask::ALL, ComparisonFunc::LESS, true,
                                          0xFF, 0xFF, equal, equal};
    gpu::Ptr<gpu::DepthStencilState> probe;  // draws where the stencil equals the reference
    ASSERT_FALSE(gpu::Failed(gpu::CreateDepthStencilState(renderer.device.get(), &probeDesc, &probe)));

    const float black[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
    gpu::ClearDepthStencilView(context, renderer.depthView.get(), gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL,
                               0.0f, 255);
    // The rectangle's own draw binds depthOffState; draw the strip again with depthOnState.
    DrawRect(100, 100, 200, 200, white);
    gpu::OMSetDepthStencilState(context, draw2d.depthOnState.get(), 1);
    gpu::Draw(context, 4, 0);
    gpu::OMSetDepthStencilState(context, probe.get(), 0);
    gpu::Draw(context, 4, 0);  // white where the stencil came round to 0
    const auto wrapped = Presented();

    gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
    gpu::OMSetDepthStencilState(context, probe.get(), 255);
    gpu::Draw(context, 4, 0);  // where it stayed at 255: nowhere inside
    const auto stayed = Presented();
    const size_t inside = (size_t(200) * 1280 + 200) * 4;
    EXPECT_EQ(wrapped[inside], 255) << "255 + 1 wrapped to 0";
    EXPECT_EQ(stayed[inside], 0) << "not held at 255";
    SetDepthTest(true);
}

}  // namespace
