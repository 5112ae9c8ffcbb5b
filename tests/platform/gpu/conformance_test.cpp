// Renders small scenes offscreen and checks the pixels against what
// Direct3D 11 gives for the same calls.

#include <cmath>

#include "platform/gpu/gpu_fixture.h"

namespace gputest {
namespace {

using gpu::Format;

// Bytes widen to int before the subtraction, so a difference can go negative without wrapping. The
// tolerance applies to each channel alone; its default of 1 lets a half-way value such as 0.5 *
// 255 = 127.5 land on 127 or 128. p must point at four readable bytes in r, g, b, a order.
bool IsColour(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int tolerance = 1) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance && std::abs(p[3] - a) <= tolerance;
}

// Adds to the shared fixture the objects that several cases need alive until their last draw. A
// case fills just the members it uses and the rest stay empty.
class Conformance : public GpuTest {
protected:
    // This class's references go first, then the base's. A new member that holds a gpu object
    // needs its own line here, or it keeps its reference past this call.
    void ReleaseAll() override {
        target = {};
        extra.release();
        views[0].release();
        views[1].release();
        samplers[0].release();
        samplers[1].release();
        GpuTest::ReleaseAll();
    }

    // Gives all three axes the same address mode. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value, so after a failure the case still runs on with
    // the returned pointer.
    gpu::Ptr<gpu::SamplerState> MakeSampler(gpu::TextureAddressMode mode) {
        // The level of detail runs from 0 to the largest finite float, which leaves the mip range
        // unlimited. The comparison function and border colour play no part with this filter and
        // the modes the cases pass in.
        gpu::SamplerDesc d{gpu::Filter::MIN_MAG_MIP_LINEAR, mode, mode, mode, 0, 0,
                           gpu::ComparisonFunc::NEVER, {0, 0, 0, 0}, 0, 3.402823466e38f};
        gpu::Ptr<gpu::SamplerState> s;
        EXPECT_EQ(gpu::CreateSamplerState(device.get(), &d, &s), gpu::S_OK);
        return s;
    }

    Target target;
    gpu::Ptr<gpu::Buffer> extra;
    gpu::Ptr<gpu::ShaderResourceView> views[2];
    gpu::Ptr<gpu::SamplerState> samplers[2];
};

// Clip x from -1 to 0 covers columns 0 to 3 of the 8, and 0 to 1 covers columns 4 to 7. Swapping
// left and right reverses the winding, so the second quad faces away and its columns keep the
// cleared transparent black.
TEST_F(Conformance, ClockwiseStripDrawsAndMirroredQuadIsCulled) {
    UsePixelShader("ColorPS");
    target = MakeTarget(8, 8);
    RenderInto(target);
    SetColour(1, 0, 0, 1);
    DrawQuad(Quad(-1, 1, 0, -1));  // left half, top-left first
    DrawQuad(Quad(1, 1, 0, -1));   // right half with left and right swapped: mirrored
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 1, 4), 255, 0, 0, 255));
    EXPECT_TRUE(IsColour(Pixel(px, 8, 6, 4), 0, 0, 0, 0));
}

TEST_F(Conformance, RowZeroIsTheTopWhenRenderingAndSampling) {
    UsePixelShader("ColorPS");
    target = MakeTarget(8, 8);
    RenderInto(target);
    SetColour(0, 1, 0, 1);
    // Clip y from 1 down to 0 must fill rows 0 to 3. A back end that counts rows from the bottom
    // would put the green in rows 4 to 7 and fail both checks.
    DrawQuad(Quad(-1, 1, 1, 0));  // upper half of clip space
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 3, 0), 0, 255, 0, 255));
    EXPECT_TRUE(IsColour(Pixel(px, 8, 3, 7), 0, 0, 0, 0));

    // Sampling it with (0,0) at the top-left reproduces it the same way up.
    Target copy = MakeTarget(8, 8);
    pixelShader.release();
    hlsl::BlobPtr ps = Compile(kShaders, "TexturePS", "ps_5_0");
    ASSERT_EQ(gpu::CreatePixelShader(device.get(), ps->data(), ps->size(), nullptr, &pixelShader), gpu::S_OK);
    gpu::PSSetShader(context.get(), pixelShader.get());
    // The copy becomes the render target before the first target's view is bound for reading.
    // Direct3D 11 does not let one texture be written and sampled at once, so the order of these
    // two steps matters.
    RenderInto(copy);
    gpu::ShaderResourceView* srv[] = {target.srv.get()};
    gpu::PSSetShaderResources(context.get(), 0, 1, srv);
    DrawQuad(Quad(-1, 1, 1, -1));
    auto copied = Read(copy);
    // The same two pixels as before, so a flip in the sampling step alone shows up here, while a
    // flip in rendering has already failed above.
    EXPECT_TRUE(IsColour(Pixel(copied, 8, 3, 0), 0, 255, 0, 255));
    EXPECT_TRUE(IsColour(Pixel(copied, 8, 3, 7), 0, 0, 0, 0));
}

TEST_F(Conformance, AlphaBlendWithZeroAlphaFactorsClearsTargetAlpha) {
    UsePixelShader("ColorPS");
    target = MakeTarget(4, 4);
    RenderInto(target, 0, 0, 1, 1);
    gpu::BlendDesc d{};
    // Colour is source * alpha + target * (1 - alpha); alpha is source * 0 + target * 0.
    // Half-transparent red over opaque blue gives red 0.5, blue 0.5 and alpha 0, though both the
    // source and the target had alpha above zero.
    d.renderTarget[0] = {true, gpu::Blend::SRC_ALPHA, gpu::Blend::INV_SRC_ALPHA, gpu::BlendOp::ADD,
                         gpu::Blend::ZERO, gpu::Blend::ZERO, gpu::BlendOp::ADD,
                         gpu::COLOR_WRITE_ENABLE_ALL};
    gpu::Ptr<gpu::BlendState> blend;
    ASSERT_EQ(gpu::CreateBlendState(device.get(), &d, &blend), gpu::S_OK);
    // None of the blend terms above refers to the constant factor, so its zeros have no effect.
    // The full mask leaves every sample enabled.
    const float factor[4] = {0, 0, 0, 0};
    gpu::OMSetBlendState(context.get(), blend.get(), factor, 0xFFFFFFFF);
    SetColour(1, 0, 0, 0.5f);
    DrawQuad(Quad(-1, 1, 1, -1));
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 4, 2, 2), 128, 0, 128, 0));
}

TEST_F(Conformance, DepthTestLessOnAndOff) {
    UsePixelShader("ColorPS");
    target = MakeTarget(4, 4);
    // The typeless format lets one texture carry both bind flags: a depth view and a shader view
    // each give it their own typed reading. The depth view below therefore names its format.
    gpu::Texture2DDesc dd{4, 4, 1, 1, Format::R24G8_TYPELESS, {1, 0}, gpu::Usage::DEFAULT,
                          gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE, 0, 0};
    gpu::Ptr<gpu::Texture2D> depth;
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &dd, nullptr, &depth), gpu::S_OK);
    gpu::DepthStencilViewDesc dv{Format::D24_UNORM_S8_UINT, gpu::Dimension::TEXTURE2D, 0, 0};
    gpu::Ptr<gpu::DepthStencilView> dsv;
    ASSERT_EQ(gpu::CreateDepthStencilView(device.get(), depth.get(), &dv, &dsv), gpu::S_OK);

    const gpu::DepthStencilOpDesc keep{gpu::StencilOp::KEEP, gpu::StencilOp::KEEP, gpu::StencilOp::KEEP,
                                       gpu::ComparisonFunc::ALWAYS};
    gpu::DepthStencilDesc on{true, gpu::DepthWriteMask::ALL, gpu::ComparisonFunc::LESS, false, 0xFF, 0xFF, keep, keep};
    // Copied from the first state so that depthEnable is the sole difference, and a change in the
    // picture can come from nothing else.
    gpu::DepthStencilDesc off = on;
    off.depthEnable = false;
    gpu::Ptr<gpu::DepthStencilState> onState, offState;
    ASSERT_EQ(gpu::CreateDepthStencilState(device.get(), &on, &onState), gpu::S_OK);
    ASSERT_EQ(gpu::CreateDepthStencilState(device.get(), &off, &offState), gpu::S_OK);

    gpu::RenderTargetView* views[] = {target.rtv.get()};
    RenderInto(target);
    // RenderInto is given just the colour target, so the target is bound again here together with
    // the depth view. This has to follow RenderInto and come before the draws.
    gpu::OMSetRenderTargets(context.get(), 1, views, dsv.get());
    // Depth starts at the far end. The quad at 0.5 passes LESS against 1.0 and writes 0.5; the one
    // at 0.7 then fails against 0.5.
    gpu::ClearDepthStencilView(context.get(), dsv.get(), gpu::CLEAR_DEPTH, 1.0f, 0);

    gpu::OMSetDepthStencilState(context.get(), onState.get(), 1);
    SetColour(1, 0, 0, 1);
    DrawQuad(Quad(-1, 1, 1, -1, 0.5f));
    SetColour(0, 1, 0, 1);
    DrawQuad(Quad(-1, 1, 1, -1, 0.7f));  // behind: rejected
    EXPECT_TRUE(IsColour(Pixel(Read(target), 4, 1, 1), 255, 0, 0, 255));

    // The colour is still the green of the rejected draw, so green in the target now proves that
    // this draw got through with the same depth of 0.7.
    gpu::OMSetDepthStencilState(context.get(), offState.get(), 1);
    DrawQuad(Quad(-1, 1, 1, -1, 0.7f));  // no test: drawn
    EXPECT_TRUE(IsColour(Pixel(Read(target), 4, 1, 1), 0, 255, 0, 255));
}

// Works in two passes over one stencil buffer: the first changes the count without drawing any
// colour, the second makes the count visible by drawing where it equals the reference.
TEST_F(Conformance, StencilIncrementWrapsOnFrontFacesWithReferenceOne) {
    UsePixelShader("ColorPS");
    target = MakeTarget(4, 4);
    gpu::Texture2DDesc dd{4, 4, 1, 1, Format::R24G8_TYPELESS, {1, 0}, gpu::Usage::DEFAULT,
                          gpu::BIND_DEPTH_STENCIL, 0, 0};
    gpu::Ptr<gpu::Texture2D> depth;
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &dd, nullptr, &depth), gpu::S_OK);
    gpu::Ptr<gpu::DepthStencilView> dsv;
    ASSERT_EQ(gpu::CreateDepthStencilView(device.get(), depth.get(), nullptr, &dsv), gpu::S_OK);

    // Depth always fails (cleared to 0, test less): the depth-fail ops run.
    // Front faces increment with wrap, back faces decrement with wrap.
    gpu::DepthStencilDesc counting{true, gpu::DepthWriteMask::ALL, gpu::ComparisonFunc::LESS, true, 0xFF, 0xFF,
                                   {gpu::StencilOp::KEEP, gpu::StencilOp::INCR, gpu::StencilOp::KEEP, gpu::ComparisonFunc::ALWAYS},
                                   {gpu::StencilOp::KEEP, gpu::StencilOp::DECR, gpu::StencilOp::KEEP, gpu::ComparisonFunc::ALWAYS}};
    // Then: draw where stencil equals the reference 1 (depth off).
    const gpu::DepthStencilOpDesc equal{gpu::StencilOp::KEEP, gpu::StencilOp::KEEP, gpu::StencilOp::KEEP,
                                        gpu::ComparisonFunc::EQUAL};
    // Depth testing is off because the depth buffer holds 0 and would reject the probe quad too.
    // Both faces keep the stencil, so probing leaves the count as it was for the next probe.
    gpu::DepthStencilDesc probe{false, gpu::DepthWriteMask::ALL, gpu::ComparisonFunc::LESS, true, 0xFF, 0xFF, equal, equal};
    gpu::Ptr<gpu::DepthStencilState> countState, probeState;
    ASSERT_EQ(gpu::CreateDepthStencilState(device.get(), &counting, &countState), gpu::S_OK);
    ASSERT_EQ(gpu::CreateDepthStencilState(device.get(), &probe, &probeState), gpu::S_OK);

    RenderInto(target);
    gpu::RenderTargetView* views[] = {target.rtv.get()};
    gpu::OMSetRenderTargets(context.get(), 1, views, dsv.get());
    // Starts at 255; two front-facing draws wrap it to 0, then 1.
    gpu::ClearDepthStencilView(context.get(), dsv.get(), gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 0.0f, 255);
    // The reference passed here does not matter to the count, since both faces compare with
    // ALWAYS; the increments come from the depth test failing.
    gpu::OMSetDepthStencilState(context.get(), countState.get(), 1);
    // White must not reach the target, as both counting draws fail the depth test. The probe's
    // blue is a different colour, so the two passes cannot be confused.
    SetColour(1, 1, 1, 1);
    DrawQuad(Quad(-1, 1, 1, -1, 0.5f));
    DrawQuad(Quad(-1, 1, 1, -1, 0.5f));
    gpu::OMSetDepthStencilState(context.get(), probeState.get(), 1);
    SetColour(0, 0, 1, 1);
    DrawQuad(Quad(-1, 1, 1, -1));
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 4, 2, 2), 0, 0, 255, 255)) << "255 + 1 + 1 wraps to 1";

    // The stencil reference is what the state is bound with.
    RenderInto(target);
    // The stencil is not cleared again and still holds 1. With reference 2 the EQUAL test fails
    // everywhere, and the target stays at its cleared colour.
    gpu::OMSetRenderTargets(context.get(), 1, views, dsv.get());
    gpu::OMSetDepthStencilState(context.get(), probeState.get(), 2);
    DrawQuad(Quad(-1, 1, 1, -1));
    EXPECT_TRUE(IsColour(Pixel(Read(target), 4, 2, 2), 0, 0, 0, 0));
}

// Texel centres lie at u = 0.25 and 0.75, so u = 0 is an equal blend of texel 0 and whatever is to
// its left. Clamping repeats texel 0, giving 0; wrapping takes texel 1, giving (0 + 200) / 2 =
// 100.
TEST_F(Conformance, WrapAndClampAddressingWithLinearFilter) {
    UsePixelShader("TexturePS");
    const uint8_t texels[8] = {0, 0, 0, 255, 200, 200, 200, 255};  // black | grey
    views[0] = MakeTexture(2, 1, Format::R8G8B8A8_UNORM, texels);
    target = MakeTarget(2, 2);
    struct Case {
        gpu::TextureAddressMode mode;
        uint8_t expected;  // at u = 0: halfway between texel 0 and its left neighbour
    } cases[] = {{gpu::TextureAddressMode::CLAMP, 0}, {gpu::TextureAddressMode::WRAP, 100}};
    for (const Case& c : cases) {
        samplers[0] = MakeSampler(c.mode);
        gpu::SamplerState* s[] = {samplers[0].get()};
        gpu::PSSetSamplers(context.get(), 0, 1, s);
        gpu::ShaderResourceView* v[] = {views[0].get()};
        gpu::PSSetShaderResources(context.get(), 0, 1, v);
        RenderInto(target);
        // Both corners get the same texture coordinate, u = 0 and v = 0.5, so the whole quad
        // samples a single point and any pixel would do for the check.
        DrawQuad(Quad(-1, 1, 1, -1, 0, 0, 0.5f, 0, 0.5f));
        // A tolerance of 2 leaves room for the limited precision of filter weights; the two
        // expected values are 100 apart.
        EXPECT_TRUE(IsColour(Pixel(Read(target), 2, 0, 0), c.expected, c.expected, c.expected, 255, 2))
            << "mode " << int(c.mode);
    }
}

// Uploads texels as initial data and reads them back without a draw, so the bytes must return
// unchanged. That holds for the sRGB format as well: its conversion belongs to sampling, not to
// storage.
TEST_F(Conformance, FormatsRoundTrip) {
    const uint8_t r8[4] = {0, 64, 128, 255};
    const uint8_t rgba8[8] = {1, 2, 3, 4, 250, 251, 252, 253};
    // Values below 0 and above 1 would be altered by any step that clamps or passes through an
    // 8-bit format.
    const float rgba32f[4] = {1.5f, -2.0f, 0.25f, 1e6f};
    struct Case {
        Format format;
        uint32_t width;
        const void* texels;
        size_t bytes;
    } cases[] = {{Format::R8_UNORM, 4, r8, 4},
                 {Format::R8G8B8A8_UNORM, 2, rgba8, 8},
                 {Format::R8G8B8A8_UNORM_SRGB, 2, rgba8, 8},
                 {Format::R32G32B32A32_FLOAT, 1, rgba32f, 16}};
    for (const Case& c : cases) {
        gpu::Texture2DDesc d{c.width, 1, 1, 1, c.format, {1, 0}, gpu::Usage::DEFAULT,
                             gpu::BIND_SHADER_RESOURCE, 0, 0};
        // Each texture is one row high, so no row pitch is needed to find a next row.
        gpu::SubresourceData data{c.texels, 0, 0};
        gpu::Ptr<gpu::Texture2D> texture;
        ASSERT_EQ(gpu::CreateTexture2D(device.get(), &d, &data, &texture), gpu::S_OK);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gpu::ReadBack(context.get(), texture.get(), &bytes));
        // An ASSERT, because the memcmp below reads c.bytes bytes and a shorter result would be
        // read past its end.
        ASSERT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(std::memcmp(bytes.data(), c.texels, c.bytes), 0) << "format " << int(c.format);
    }
}

TEST_F(Conformance, SrgbTexturesAreLinearisedWhenSampledAndFloatTargetsKeepRange) {
    UsePixelShader("TexturePS");
    const uint8_t grey[4] = {128, 128, 128, 255};  // sRGB 128 is linear 0.2158
    views[0] = MakeTexture(1, 1, Format::R8G8B8A8_UNORM_SRGB, grey);
    target = MakeTarget(2, 2);
    RenderInto(target);
    gpu::ShaderResourceView* v[] = {views[0].get()};
    gpu::PSSetShaderResources(context.get(), 0, 1, v);
    DrawQuad(Quad(-1, 1, 1, -1));
    // 0.2158 * 255 is about 55. Without the conversion the pixel would read 128, as it would if
    // the target encoded the value back to sRGB. Alpha is not converted and stays 255.
    EXPECT_TRUE(IsColour(Pixel(Read(target), 2, 1, 1), 55, 55, 55, 255));

    // No draw is needed for the range check: the clear writes the values straight into the float
    // target. All four are exact in binary, so they are compared without tolerance.
    Target wide = MakeTarget(2, 2, Format::R32G32B32A32_FLOAT);
    const float value[4] = {1.5f, -2.0f, 0.25f, 3.0f};
    gpu::ClearRenderTargetView(context.get(), wide.rtv.get(), value);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gpu::ReadBack(context.get(), wide.texture.get(), &bytes));
    float first[4];
    std::memcpy(first, bytes.data(), sizeof first);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first[i], value[i]);
}

// Both draws are issued before anything is read. If the second colour or the second set of corners
// overwrote data the first draw still needed, the left half would come out green or empty.
TEST_F(Conformance, MapDiscardRewritesTheBufferBetweenDraws) {
    UsePixelShader("ColorPS");
    target = MakeTarget(8, 2);
    RenderInto(target);
    SetColour(1, 0, 0, 1);
    DrawQuad(Quad(-1, 1, 0, -1));
    SetColour(0, 1, 0, 1);
    DrawQuad(Quad(0, 1, 1, -1));
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 1, 1), 255, 0, 0, 255));
    EXPECT_TRUE(IsColour(Pixel(px, 8, 6, 1), 0, 255, 0, 255));
}

TEST_F(Conformance, TextureAndSamplerSlotsAreIndependentInOneDraw) {
    UsePixelShader("TwoTexturePS");
    // The bright texels differ, 200 and 255, so each wrong pairing gives its own result. If
    // samplers followed the texture's slot number, t0 would be clamped to 0 and t1 wrapped to
    // about 128, instead of 100 and 0.
    const uint8_t a[8] = {0, 0, 0, 255, 200, 0, 0, 255};
    const uint8_t b[8] = {0, 0, 0, 255, 255, 0, 0, 255};
    views[0] = MakeTexture(2, 1, Format::R8G8B8A8_UNORM, a);  // t0, read with s1
    views[1] = MakeTexture(2, 1, Format::R8G8B8A8_UNORM, b);  // t1, read with s0
    samplers[0] = MakeSampler(gpu::TextureAddressMode::CLAMP);
    samplers[1] = MakeSampler(gpu::TextureAddressMode::WRAP);
    gpu::ShaderResourceView* v[] = {views[0].get(), views[1].get()};
    gpu::SamplerState* s[] = {samplers[0].get(), samplers[1].get()};
    gpu::PSSetShaderResources(context.get(), 0, 2, v);
    gpu::PSSetSamplers(context.get(), 0, 2, s);
    target = MakeTarget(2, 2);
    RenderInto(target);
    DrawQuad(Quad(-1, 1, 1, -1, 0, 0, 0.5f, 0, 0.5f));
    // red: t1 clamped at its left edge = 0; green: t0 wrapped = (0 + 200) / 2.
    EXPECT_TRUE(IsColour(Pixel(Read(target), 2, 0, 0), 0, 100, 0, 255, 2));
}

// The vertex stage gets the shift and the pixel stage the colour, through separate bindings. If
// one replaced the other, the quad would stay on the left or lose its blue.
TEST_F(Conformance, VertexAndPixelStageConstantSlotsAreSeparate) {
    hlsl::BlobPtr vs = Compile(kShiftShader, "VS", "vs_4_0");
    ASSERT_TRUE(vs);
    UsePixelShader("ColorPS");
    vertexShader.release();
    ASSERT_EQ(gpu::CreateVertexShader(device.get(), vs->data(), vs->size(), nullptr, &vertexShader), gpu::S_OK);
    gpu::VSSetShader(context.get(), vertexShader.get());
    const float shift[4] = {1, 0, 0, 0};  // moves the left half to the right half
    // 16 bytes is one four-float vector, and also the step in which Direct3D 11 constant buffers
    // are sized.
    gpu::BufferDesc cb{16, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
    gpu::SubresourceData init{shift, 0, 0};
    ASSERT_EQ(gpu::CreateBuffer(device.get(), &cb, &init, &extra), gpu::S_OK);
    gpu::Buffer* vsBuffers[] = {extra.get()};
    gpu::VSSetConstantBuffers(context.get(), 0, 1, vsBuffers);
    target = MakeTarget(8, 2);
    RenderInto(target);
    SetColour(0, 0, 1, 1);
    // The corners span clip x from -1 to 0; adding 1 moves them to 0 to 1, which is columns 4 to
    // 7. Hence column 1 must be empty and column 6 blue.
    DrawQuad(Quad(-1, 1, 0, -1));
    auto px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 1, 1), 0, 0, 0, 0));
    EXPECT_TRUE(IsColour(Pixel(px, 8, 6, 1), 0, 0, 255, 255));
}

TEST_F(Conformance, ViewportOffsetAndSizeFromTheTopLeft) {
    UsePixelShader("ColorPS");
    target = MakeTarget(8, 8);
    RenderInto(target);
    // Left 2, top 1, width 4, height 2: the full clip-space quad shrinks to columns 2 to 5 and
    // rows 1 to 2. Counted from the bottom it would fill rows 5 to 6 instead.
    const gpu::Viewport vp{2, 1, 4, 2, 0, 1};
    gpu::RSSetViewports(context.get(), 1, &vp);
    SetColour(1, 1, 0, 1);
    DrawQuad(Quad(-1, 1, 1, -1));
    auto px = Read(target);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            // Red is enough to tell the two apart: the yellow quad has 255 there and the cleared
            // background 0.
            EXPECT_EQ(Pixel(px, 8, x, y)[0], inside ? 255 : 0) << x << "," << y;
        }
}

// The scissor, like the viewport, counts rows from the top; it cuts draws
// only (a clear fills the whole target), and count 0 lifts it.
TEST_F(Conformance, ScissorFromTheTopLeftCutsDrawsButNotClears) {
    UsePixelShader("ColorPS");
    target = MakeTarget(8, 8);
    RenderInto(target);
    // A rectangle holds edges, not a size: left 2, top 1, right 6, bottom 3, with right and bottom
    // left out. It covers the same 4 by 2 pixels as the viewport case.
    const gpu::Rect cut{2, 1, 6, 3};
    gpu::RSSetScissorRects(context.get(), 1, &cut);
    SetColour(1, 1, 0, 1);
    DrawQuad(Quad(-1, 1, 1, -1));
    auto px = Read(target);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(Pixel(px, 8, x, y)[0], inside ? 255 : 0) << x << "," << y;
        }
    const float blue[4] = {0, 0, 1, 1};
    // The scissor is still set at this point, which is what makes the two corner checks
    // meaningful. Both corners lie outside it.
    gpu::ClearRenderTargetView(context.get(), target.rtv.get(), blue);
    px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 0, 0), 0, 0, 255, 255)) << "a clear outside the scissor";
    EXPECT_TRUE(IsColour(Pixel(px, 8, 7, 7), 0, 0, 255, 255)) << "a clear outside the scissor";
    gpu::RSSetScissorRects(context.get(), 0, nullptr);
    // The yellow set earlier is still current, so the corners turn from blue to yellow only if
    // this draw reaches them.
    DrawQuad(Quad(-1, 1, 1, -1));
    px = Read(target);
    EXPECT_TRUE(IsColour(Pixel(px, 8, 0, 0), 255, 255, 0, 255)) << "the scissor lifted";
    EXPECT_TRUE(IsColour(Pixel(px, 8, 7, 7), 255, 255, 0, 255)) << "the scissor lifted";
}

TEST_F(Conformance, EmptyTextureSlotSamplesTransparentBlack) {
    UsePixelShader("TexturePS");
    target = MakeTarget(2, 2);
    // Cleared to opaque white, so zeros in the result must have been written by the draw and
    // cannot be left over from the background.
    RenderInto(target, 1, 1, 1, 1);
    DrawQuad(Quad(-1, 1, 1, -1));
    EXPECT_TRUE(IsColour(Pixel(Read(target), 2, 0, 0), 0, 0, 0, 0));
}

// A render target that nothing was drawn into reads as transparent black,
// whichever use comes first: sampled, copied from, read back, or bound and
// drawn into in part.
TEST_F(Conformance, UntouchedRenderTargetsReadAsTransparentBlack) {
    const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    const char* firstUses[] = {"sampled", "copied", "read back", "drawn into in part"};
    for (const char* use : firstUses) {
        SCOPED_TRACE(use);
        // Both targets are made anew in every round. A texture that had served in an earlier round
        // would no longer be untouched, and the order of the uses would matter.
        Target untouched = MakeTarget(4, 4), other = MakeTarget(4, 4);
        const std::string first = use;
        if (first == "sampled") {
            UsePixelShader("TexturePS");
            RenderInto(other, 1, 1, 1, 1);
            gpu::ShaderResourceView* srv[] = {untouched.srv.get()};
            gpu::PSSetShaderResources(context.get(), 0, 1, srv);
            DrawQuad(Quad(-1, 1, 1, -1));
            EXPECT_EQ(Read(other), zeros);
        } else if (first == "copied") {
            // White goes into the destination first, so that a copy that does nothing is not
            // mistaken for a copy of zeros.
            RenderInto(other, 1, 1, 1, 1);
            gpu::CopyResource(context.get(), other.texture.get(), untouched.texture.get());
            EXPECT_EQ(Read(other), zeros);
        } else if (first == "read back") {
            EXPECT_EQ(Read(untouched), zeros);
        } else {
            UsePixelShader("ColorPS");
            // Bound by hand because RenderInto also clears, and a cleared target would no longer
            // test what an untouched one holds. The viewport has to be set here for the same
            // reason.
            gpu::RenderTargetView* views[] = {untouched.rtv.get()};
            gpu::OMSetRenderTargets(context.get(), 1, views, nullptr);
            const gpu::Viewport vp{0, 0, 4, 4, 0, 1};
            gpu::RSSetViewports(context.get(), 1, &vp);
            SetColour(1, 0, 0, 1);
            DrawQuad(Quad(-1, 1, 0, 0));  // the top-left quarter
            const std::vector<uint8_t> px = Read(untouched);
            EXPECT_TRUE(IsColour(Pixel(px, 4, 0, 0), 255, 0, 0, 255));
            EXPECT_TRUE(IsColour(Pixel(px, 4, 3, 3), 0, 0, 0, 0));
        }
        // The two targets end with this round, so the texture slot and the render target are
        // emptied first and the next round starts without them.
        gpu::ShaderResourceView* none[] = {nullptr};
        gpu::PSSetShaderResources(context.get(), 0, 1, none);
        gpu::OMSetRenderTargets(context.get(), 0, nullptr, nullptr);
    }
}

}  // namespace
// Read-back through a staging texture, as Direct3D does it: CopyResource
// from the target, Map READ gives the texels, top row first, rows packed;
// a copy made while an earlier one is still unread lands in its own
// staging texture. CopyResource between two GPU textures copies too.
TEST_F(Conformance, StagingTexturesReadBackWhatCopyResourceCopied) {
    UsePixelShader("ColorPS");
    target = MakeTarget(6, 4);  // 24-byte rows: no padding to hide behind
    const gpu::Texture2DDesc d = StagingDesc(6, 4);
    gpu::Ptr<gpu::Texture2D> staging[2];
    for (auto& s : staging) ASSERT_EQ(gpu::CreateTexture2D(device.get(), &d, nullptr, &s), gpu::S_OK);

    // Two frames in flight: green on top, then red on top.
    const float colours[2][3] = {{0, 1, 0}, {1, 0, 0}};
    // Both copies are made before either is mapped. If they shared storage, frame 0 would come
    // back red on top instead of green.
    for (int i = 0; i < 2; ++i) {
        RenderInto(target, 0, 0, 1, 1);
        SetColour(colours[i][0], colours[i][1], colours[i][2], 1);
        DrawQuad(Quad(-1, 1, 1, 0));
        gpu::CopyResource(context.get(), staging[i].get(), target.texture.get());
    }
    // Taken after the second frame, so it matches staging texture 1 and not 0. It also puts
    // another read-back between the copies and their maps, which must not disturb them.
    const std::vector<uint8_t> newest = Read(target);
    for (int i = 0; i < 2; ++i) {
        gpu::MappedSubresource mapped{};
        ASSERT_EQ(gpu::Map(context.get(), staging[i].get(), 0, gpu::MapType::READ, 0, &mapped), gpu::S_OK);
        EXPECT_EQ(mapped.rowPitch, 24u);
        const auto* px = static_cast<const uint8_t*>(mapped.data);
        const uint8_t r = uint8_t(colours[i][0] * 255), g = uint8_t(colours[i][1] * 255);
        // A texel sits at row * 24 + column * 4. This is the last one of the top row, at byte 20;
        // the next check takes the first of the bottom row, at byte 72. Swapped rows would
        // exchange the drawn colour and the blue.
        EXPECT_TRUE(IsColour(px + 0 * 24 + 5 * 4, r, g, 0, 255)) << "frame " << i << ": top row";
        EXPECT_TRUE(IsColour(px + 3 * 24 + 0 * 4, 0, 0, 255, 255)) << "frame " << i << ": bottom row";
        if (i == 1) {
            // 96 bytes are the 4 rows of 24, which is the whole picture because the pitch has no
            // padding.
            EXPECT_EQ(std::vector<uint8_t>(px, px + 96), newest) << "the same bytes as ReadBack";
        }
        // Mapped twice is refused; after Unmap it maps again.
        gpu::MappedSubresource again{};
        EXPECT_EQ(gpu::Map(context.get(), staging[i].get(), 0, gpu::MapType::READ, 0, &again), gpu::E_INVALIDARG);
        // Each texture is unmapped before the next is mapped, and px points into the mapping, so
        // nothing may read through it after this.
        gpu::Unmap(context.get(), staging[i].get(), 0);
    }

    // The destination here is an ordinary render target instead of a staging texture, and the
    // whole picture is compared, not just two texels.
    Target copy = MakeTarget(6, 4);
    gpu::CopyResource(context.get(), copy.texture.get(), target.texture.get());
    EXPECT_EQ(Read(copy), newest);
}

}  // namespace gputest
