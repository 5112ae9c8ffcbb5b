// Zero means default in every state description: a zeroed enumeration
// field takes Direct3D's default, other fields keep their meaning, and a
// value that is neither zero nor valid is still refused.

#include "platform/gpu/gpu_fixture.h"

namespace gputest {
namespace {

using gpu::ComparisonFunc;
using gpu::StencilOp;
using gpu::TextureAddressMode;

// Needs no setup beyond GpuTest, which supplies the device the create calls take.
class ZeroDefaults : public GpuTest {};

TEST_F(ZeroDefaults, DepthStencilFieldsLeftZeroTakeTheDefaults) {
    gpu::DepthStencilDesc counting{};
    counting.frontFace.stencilDepthFailOp = StencilOp::INCR;
    counting.depthFunc = ComparisonFunc::GREATER;
    gpu::DepthStencilDesc bad{};
    // Direct3D's stencil operations run from KEEP = 1 to DECR = 8, so 9 is the first value past
    // them. The bad value sits in the back face, so checking the front face alone would not be
    // enough to refuse it.
    bad.backFace.stencilPassOp = StencilOp(9);
    const struct {
        const char* what;
        gpu::DepthStencilDesc desc;
        gpu::HRESULT result;
        // This field and the next are read only for rows that expect S_OK, so the refused row
        // leaves them zero.
        ComparisonFunc depthFunc;
        StencilOp frontDepthFail;
    } cases[] = {
        {"zeroed", {}, gpu::S_OK, ComparisonFunc::LESS, StencilOp::KEEP},
        {"set fields kept", counting, gpu::S_OK, ComparisonFunc::GREATER, StencilOp::INCR},
        {"a value past the last refused", bad, gpu::E_INVALIDARG, {}, {}},
    };
    for (const auto& c : cases) {
        gpu::Ptr<gpu::DepthStencilState> state;
        // A wrong result ends the test here, because the reads below need a state that exists.
        ASSERT_EQ(gpu::CreateDepthStencilState(device.get(), &c.desc, &state), c.result) << c.what;
        if (c.result != gpu::S_OK) continue;
        // Read back from the created state: the description passed in still holds its zeros.
        const gpu::DepthStencilDesc d = gpu::GetDesc(state.get());
        EXPECT_EQ(d.depthFunc, c.depthFunc) << c.what;
        // Direct3D's own default turns the depth test on, so a zeroed description is not the same
        // as the default one.
        EXPECT_FALSE(d.depthEnable) << c.what << ": a boolean keeps its meaning";
        EXPECT_EQ(d.stencilWriteMask, 0) << c.what << ": so does a mask";
        EXPECT_EQ(d.frontFace.stencilDepthFailOp, c.frontDepthFail) << c.what;
        // These three fields are zero on both faces in both accepted rows. The depth-fail
        // operation is checked per row above, because one row sets it to INCR.
        for (const gpu::DepthStencilOpDesc& face : {d.frontFace, d.backFace}) {
            EXPECT_EQ(face.stencilFailOp, StencilOp::KEEP) << c.what;
            EXPECT_EQ(face.stencilPassOp, StencilOp::KEEP) << c.what;
            EXPECT_EQ(face.stencilFunc, ComparisonFunc::ALWAYS) << c.what;
        }
    }
}

TEST_F(ZeroDefaults, SamplerFieldsLeftZeroTakeTheDefaults) {
    gpu::SamplerDesc wrapU{};
    wrapU.addressU = TextureAddressMode::WRAP;
    gpu::SamplerDesc bad{};
    bad.addressV = TextureAddressMode(5);
    const struct {
        const char* what;
        gpu::SamplerDesc desc;
        gpu::HRESULT result;
        TextureAddressMode u;
    } cases[] = {
        {"zeroed", {}, gpu::S_OK, TextureAddressMode::CLAMP},
        {"set fields kept", wrapU, gpu::S_OK, TextureAddressMode::WRAP},
        {"a value past the last refused", bad, gpu::E_INVALIDARG, {}},
    };
    for (const auto& c : cases) {
        gpu::Ptr<gpu::SamplerState> state;
        ASSERT_EQ(gpu::CreateSamplerState(device.get(), &c.desc, &state), c.result) << c.what;
        if (c.result != gpu::S_OK) continue;
        const gpu::SamplerDesc d = gpu::GetDesc(state.get());
        EXPECT_EQ(d.addressU, c.u) << c.what;
        EXPECT_EQ(d.addressV, TextureAddressMode::CLAMP) << c.what;
        EXPECT_EQ(d.addressW, TextureAddressMode::CLAMP) << c.what;
        // The default belongs to the field, not to the enumeration: a zero ComparisonFunc becomes
        // NEVER here, but LESS as the depth test and ALWAYS as a stencil test.
        EXPECT_EQ(d.comparisonFunc, ComparisonFunc::NEVER) << c.what;
        // Direct3D's default filter is linear, but zero already names point filtering, so it
        // cannot also stand for "not set".
        EXPECT_EQ(d.filter, gpu::Filter::MIN_MAG_MIP_POINT) << c.what << ": zero is a valid filter";
        EXPECT_EQ(d.maxLOD, 0.0f) << c.what << ": a number keeps its meaning";
    }
}

// A zeroed blend with blending on (ONE, ZERO, ADD) was refused before its
// factors took the defaults; a bad operation still is.
TEST_F(ZeroDefaults, ABlendLeftZeroIsAcceptedAndABadOneRefused) {
    gpu::BlendDesc zeroed{};
    zeroed.renderTarget[0].blendEnable = true;
    zeroed.renderTarget[0].renderTargetWriteMask = gpu::COLOR_WRITE_ENABLE_ALL;
    // Copied from the accepted description, so the operation alone can cause the refusal.
    gpu::BlendDesc bad = zeroed;
    bad.renderTarget[0].blendOp = gpu::BlendOp(6);
    gpu::Ptr<gpu::BlendState> blend, refused;
    ASSERT_EQ(gpu::CreateBlendState(device.get(), &zeroed, &blend), gpu::S_OK);
    EXPECT_EQ(gpu::CreateBlendState(device.get(), &bad, &refused), gpu::E_INVALIDARG);
    // A refused create must leave the caller's pointer empty.
    EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace gputest
