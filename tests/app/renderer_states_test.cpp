// The fixed states that the program's start-up made, read back from the
// objects it made: draw2d's two depth-stencil states with their wrapping
// stencil increment (front faces) and decrement (back faces) when the depth
// test fails, and the renderer's two samplers. Then the increment seen on
// screen.

#include <gtest/gtest.h>

#include "app/frame_at_time.h"
#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"

namespace {

using gpu::ComparisonFunc;
using gpu::StencilOp;

using RendererStates = FrameAtTime;

TEST_F(RendererStates, DepthStencilStatesCountWithWrapWhereTheDepthTestFails) {
    const struct {
        gpu::DepthStencilState* state;
        bool depthTest;
        const char* name;
    } cases[] = {{draw2d.depthOnState.get(), true, "depthOnState"},
                 {draw2d.depthOffState.get(), false, "depthOffState"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.state, nullptr) << c.name;
        const gpu::DepthStencilDesc d = gpu::GetDesc(c.state);
        EXPECT_EQ(d.depthEnable, c.depthTest) << c.name;
        EXPECT_EQ(d.depthWriteMask, gpu::DepthWriteMask::ALL) << c.name;
        EXPECT_EQ(d.depthFunc, ComparisonFunc::LESS) << c.name;
        EXPECT_TRUE(d.stencilEnable) << c.name;
        EXPECT_EQ(d.stencilReadMask, 0xFF) << c.name;
        EXPECT_EQ(d.stencilWriteMask, 0xFF) << c.name;
        const struct {
            gpu::DepthStencilOpDesc face;
            StencilOp depthFail;  // INCR and DECR wrap; the _SAT forms would saturate
            const char* which;
        } faces[] = {{d.frontFace, StencilOp::INCR, "front"}, {d.backFace, StencilOp::DECR, "back"}};
        for (const auto& f : faces) {
            EXPECT_EQ(f.face.stencilFailOp, StencilOp::KEEP) << c.name << " " << f.which;
            EXPECT_EQ(f.face.stencilDepthFailOp, f.depthFail) << c.name << " " << f.which;
            EXPECT_EQ(f.face.stencilPassOp, StencilOp::KEEP) << c.name << " " << f.which;
            EXPECT_EQ(f.face.stencilFunc, ComparisonFunc::ALWAYS) << c.name << " " << f.which;
        }
    }
}

TEST_F(RendererStates, SamplersAreLinearWithWrapOrClampAddressing) {
    const struct {
        gpu::SamplerState* sampler;
        gpu::TextureAddressMode mode;
        const char* name;
    } cases[] = {{renderer.wrapSampler.get(), gpu::TextureAddressMode::WRAP, "wrapSampler"},
                 {renderer.clampSampler.get(), gpu::TextureAddressMode::CLAMP, "clampSampler"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.sampler, nullptr) << c.name;
        const gpu::SamplerDesc d = gpu::GetDesc(c.sampler);
        EXPECT_EQ(d.filter, gpu::Filter::MIN_MAG_MIP_LINEAR) << c.name;
        EXPECT_EQ(d.addressU, c.mode) << c.name;
        EXPECT_EQ(d.addressV, c.mode) << c.name;
        EXPECT_EQ(d.addressW, c.mode) << c.name;
        EXPECT_EQ(d.mipLODBias, 0.0f) << c.name;
        EXPECT_EQ(d.maxAnisotropy, 0u) << c.name;
        EXPECT_EQ(d.comparisonFunc, ComparisonFunc::NEVER) << c.name;
        for (float border : d.borderColor) EXPECT_EQ(border, 0.0f) << c.name;
        EXPECT_EQ(d.minLOD, 0.0f) << c.name;
        EXPECT_EQ(d.maxLOD, 3.402823466e38f) << c.name;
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
