// A device on the offscreen backend with small helpers for render-and-read
// tests: compile an entry, make a target, draw a quad, read pixels back.
// Every test ends with all GPU objects released and the live counts at zero.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/hlsl/hlsl.h"
#include "platform/os/os.h"

namespace gputest {

// Clip-space quad in Direct3D strip order: top-left, top-right, bottom-left,
// bottom-right, with texture coordinates (0,0) at the top-left.
struct Vertex {
    // Five packed floats make a vertex 20 bytes, with the position at byte 0 and the texture
    // coordinates at byte 12. kQuadLayout, the stride in UsePixelShader and the 80-byte copy in
    // DrawQuad all rely on these numbers, so a new field means changing all three.
    float x, y, z, u, v;
};
// Clip-space y grows upwards, so top is normally the larger value: Quad(-1, 1, 1, -1) covers the
// whole viewport. v0 goes with the top edge and v1 with the bottom; swapping them turns the
// texture upside down without moving the quad.
inline std::vector<Vertex> Quad(float left, float top, float right, float bottom, float z = 0,
                                float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {{left, top, z, u0, v0}, {right, top, z, u1, v0}, {left, bottom, z, u0, v1},
            {right, bottom, z, u1, v1}};
}

// TwoTexturePS crosses its slots on purpose: red is texture 1 through sampler 0, green is texture
// 0 through sampler 1. A back end that ties a sampler to the texture of the same number shows up
// when the two samplers differ.
constexpr const char* kShaders = R"(
cbuffer Colour : register(b0) { float4 colour; };
Texture2D tex0 : register(t0);
Texture2D tex1 : register(t1);
SamplerState sampler0 : register(s0);
SamplerState sampler1 : register(s1);
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.pos = float4(i.pos, 1); o.uv = i.uv; return o; }
float4 ColorPS(VSOut i) : SV_Target { return colour; }
float4 TexturePS(VSOut i) : SV_Target { return tex0.Sample(sampler0, i.uv); }
float4 TwoTexturePS(VSOut i) : SV_Target {
    return float4(tex1.Sample(sampler0, i.uv).r, tex0.Sample(sampler1, i.uv).r, 0, 1);
}
)";

// A vertex stage that reads a constant buffer of its own in b0.
constexpr const char* kShiftShader = R"(
cbuffer Shift : register(b0) { float4 shift; };
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.pos = float4(i.pos + shift.xyz, 1); o.uv = i.uv; return o; }
)";

// Every compile the conformance cases make, for a pack made at build time
// where no compiler runs (tests/windows/gpu_test_pack.cpp).
struct TestCompile {
    const char* source;
    const char* entry;
    const char* target;
};
// The targets repeat those UsePixelShader passes to Compile, vs_4_0 for VS and ps_5_0 for pixel
// entries, so a change there belongs here too.
inline const TestCompile kConformanceCompiles[] = {
    {kShaders, "VS", "vs_4_0"},         {kShaders, "ColorPS", "ps_5_0"},
    {kShaders, "TexturePS", "ps_5_0"},  {kShaders, "TwoTexturePS", "ps_5_0"},
    {kShiftShader, "VS", "vs_4_0"},
};

// The semantic names match VSIn in the shaders. The second offset is 12 because three 4-byte
// floats of position come first.
inline const gpu::InputElementDesc kQuadLayout[] = {
    {"POSITION", 0, gpu::Format::R32G32B32_FLOAT, 0, 0, gpu::InputClassification::PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, gpu::Format::R32G32_FLOAT, 0, 12, gpu::InputClassification::PER_VERTEX_DATA, 0},
};

// Both views refer to the one texture, so a test can draw through rtv in one pass and sample the
// result through srv in the next.
struct Target {
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::Ptr<gpu::RenderTargetView> rtv;
    gpu::Ptr<gpu::ShaderResourceView> srv;
};

// A typical test calls UsePixelShader, then MakeTarget and RenderInto, then SetColour and
// DrawQuad, and checks the result of Read with Pixel. The bindings stay on the context between
// draws, so only what changes needs setting again.
class GpuTest : public ::testing::Test {
protected:
    // A derived fixture overrides this to call OpenDevice with other levels or another backend.
    void SetUp() override { OpenDevice(nullptr, 0); }

    // A failed ASSERT only leaves this function, but googletest then skips the test body and still
    // runs TearDown, which must therefore cope with a half-made fixture.
    void OpenDevice(const gpu::FeatureLevel* levels, uint32_t count,
                    os::Backend backend = os::Backend::offscreen) {
        ASSERT_TRUE(os::Init(backend));
        os::WindowClass wc{};
        wc.size = sizeof wc;
        wc.windowProc = os::DefWindowProc;
        wc.className = "GpuTest";
        ASSERT_NE(os::RegisterClass(&wc), 0);
        window = os::CreateWindow(0, "GpuTest", "gpu test", os::WS_POPUP, 0, 0, 64, 64, nullptr,
                                  nullptr, os::GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        gpu::SwapChainDesc sc{};
        // The same 64 by 64 as the window, so buffer pixels and window pixels correspond one to
        // one.
        sc.width = 64;
        sc.height = 64;
        sc.refreshRate = {60, 1};
        sc.format = gpu::Format::R8G8B8A8_UNORM;
        sc.sampleDesc = {1, 0};
        sc.bufferCount = 2;
        sc.outputWindow = window;
        sc.windowed = true;
        ASSERT_EQ(gpu::CreateDeviceAndSwapChain(gpu::DriverType::HARDWARE, levels, count, &sc,
                                                &swapChain, &device, &level, &context),
                  gpu::S_OK);
    }

    // The order matters: graphics objects go before the count is taken, and the window and the os
    // layer outlast the swap chain that presents to them. Smart pointers local to a test body are
    // already gone here.
    void TearDown() override {
        ReleaseAll();
        swapChain.release();
        context.release();
        device.release();
        const gpu::LiveCounts live = gpu::GetLiveCounts();
        // EXPECT rather than ASSERT, so that a leak is reported by kind and the window and os
        // layer are still shut down.
        EXPECT_EQ(live.total(), 0) << "textures " << live.textures << " views " << live.views
                                   << " buffers " << live.buffers << " states " << live.states
                                   << " shaders " << live.shaders << " layouts " << live.layouts;
        if (window) os::DestroyWindow(window);
        os::Shutdown();
    }

    // Tests that hold objects in their own fields release them here.
    virtual void ReleaseAll() {
        // An override has to call this version as well, or these five objects are still alive when
        // TearDown counts.
        vertexShader.release();
        pixelShader.release();
        layout.release();
        quadBuffer.release();
        constants.release();
    }

    // ASSERT cannot be used in a function that returns a value, so a failed compile is recorded
    // here and the caller checks the blob for null.
    hlsl::BlobPtr Compile(const char* source, const char* entry, const char* target) {
        hlsl::BlobPtr code, errors;
        const int32_t hr = hlsl::Compile(source, std::strlen(source), "test.hlsl", entry, target,
                                         hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, &code, &errors);
        EXPECT_EQ(hr, hlsl::S_OK) << (errors ? std::string(errors->bytes.begin(), errors->bytes.end())
                                             : std::string());
        return code;
    }

    // Builds VS + the given pixel entry of kShaders, the quad layout, a
    // 16-byte constant buffer in pixel b0 and a dynamic quad buffer.
    void UsePixelShader(const char* entry, const char* source = kShaders) {
        // The source has to hold both VS and the pixel entry, as kShaders does.
        hlsl::BlobPtr vs = Compile(source, "VS", "vs_4_0");
        hlsl::BlobPtr ps = Compile(source, entry, "ps_5_0");
        ASSERT_TRUE(vs && ps);
        ASSERT_EQ(gpu::CreateVertexShader(device.get(), vs->data(), vs->size(), nullptr, &vertexShader), gpu::S_OK);
        ASSERT_EQ(gpu::CreatePixelShader(device.get(), ps->data(), ps->size(), nullptr, &pixelShader), gpu::S_OK);
        // Direct3D matches the layout against the vertex shader's input signature, which is why
        // the vertex bytecode is passed again.
        ASSERT_EQ(gpu::CreateInputLayout(device.get(), kQuadLayout, 2, vs->data(), vs->size(), &layout), gpu::S_OK);
        // One float4 is 16 bytes, and Direct3D wants constant buffer sizes in multiples of 16.
        gpu::BufferDesc cb{16, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
        ASSERT_EQ(gpu::CreateBuffer(device.get(), &cb, nullptr, &constants), gpu::S_OK);
        // Four vertices of 20 bytes. DYNAMIC with CPU write access is what lets DrawQuad map it
        // with WRITE_DISCARD.
        gpu::BufferDesc vb{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER, gpu::CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(gpu::CreateBuffer(device.get(), &vb, nullptr, &quadBuffer), gpu::S_OK);
        auto* ctx = context.get();
        gpu::IASetInputLayout(ctx, layout.get());
        gpu::IASetPrimitiveTopology(ctx, gpu::PrimitiveTopology::TRIANGLESTRIP);
        const uint32_t stride = 20, offset = 0;
        gpu::Buffer* buffers[] = {quadBuffer.get()};
        gpu::IASetVertexBuffers(ctx, 0, 1, buffers, &stride, &offset);
        gpu::VSSetShader(ctx, vertexShader.get());
        gpu::PSSetShader(ctx, pixelShader.get());
        gpu::Buffer* cbs[] = {constants.get()};
        // Only the pixel stage gets this buffer; a vertex shader that reads b0 needs one bound
        // separately.
        gpu::PSSetConstantBuffers(ctx, 0, 1, cbs);
    }

    // Needs the buffer made by UsePixelShader. The colour holds for all later draws until the next
    // call.
    void SetColour(float r, float g, float b, float a) {
        const float c[4] = {r, g, b, a};
        gpu::UpdateSubresource(context.get(), constants.get(), 0, nullptr, c, 0, 0);
    }

    // The quad must hold at least four vertices, since 80 bytes are copied whatever its size;
    // further ones are ignored.
    void DrawQuad(const std::vector<Vertex>& quad) {
        gpu::MappedSubresource mapped{};
        // WRITE_DISCARD hands out fresh contents, so a second quad in the same frame does not
        // disturb the vertices of a draw still pending.
        ASSERT_EQ(gpu::Map(context.get(), quadBuffer.get(), 0, gpu::MapType::WRITE_DISCARD, 0, &mapped), gpu::S_OK);
        std::memcpy(mapped.data, quad.data(), 80);
        gpu::Unmap(context.get(), quadBuffer.get(), 0);
        gpu::Draw(context.get(), 4, 0);
    }

    Target MakeTarget(uint32_t w, uint32_t h, gpu::Format format = gpu::Format::R8G8B8A8_UNORM) {
        Target t;
        gpu::Texture2DDesc d{w, h, 1, 1, format, {1, 0}, gpu::Usage::DEFAULT,
                             gpu::BIND_RENDER_TARGET | gpu::BIND_SHADER_RESOURCE, 0, 0};
        EXPECT_EQ(gpu::CreateTexture2D(device.get(), &d, nullptr, &t.texture), gpu::S_OK);
        EXPECT_EQ(gpu::CreateRenderTargetView(device.get(), t.texture.get(), nullptr, &t.rtv), gpu::S_OK);
        EXPECT_EQ(gpu::CreateShaderResourceView(device.get(), t.texture.get(), nullptr, &t.srv), gpu::S_OK);
        return t;
    }

    // Binds the target alone with a viewport over all of it and clears it.
    void RenderInto(const Target& t, float r = 0, float g = 0, float b = 0, float a = 0) {
        gpu::RenderTargetView* views[] = {t.rtv.get()};
        gpu::OMSetRenderTargets(context.get(), 1, views, nullptr);
        // The size comes from the texture itself, so targets of different sizes can alternate
        // without a stale viewport.
        const gpu::Texture2DDesc d = gpu::GetDesc(t.texture.get());
        const gpu::Viewport vp{0, 0, float(d.width), float(d.height), 0, 1};
        gpu::RSSetViewports(context.get(), 1, &vp);
        const float clear[4] = {r, g, b, a};
        gpu::ClearRenderTargetView(context.get(), t.rtv.get(), clear);
    }

    // The texture pointer is local; the returned view keeps the texture alive, as Direct3D views
    // do.
    gpu::Ptr<gpu::ShaderResourceView> MakeTexture(uint32_t w, uint32_t h, gpu::Format format,
                                                  const void* texels) {
        gpu::Texture2DDesc d{w, h, 1, 1, format, {1, 0}, gpu::Usage::DEFAULT,
                             gpu::BIND_SHADER_RESOURCE, 0, 0};
        gpu::SubresourceData data{texels, 0, 0};
        gpu::Ptr<gpu::Texture2D> texture;
        gpu::Ptr<gpu::ShaderResourceView> view;
        EXPECT_EQ(gpu::CreateTexture2D(device.get(), &d, &data, &texture), gpu::S_OK);
        EXPECT_EQ(gpu::CreateShaderResourceView(device.get(), texture.get(), nullptr, &view), gpu::S_OK);
        return view;
    }

    std::vector<uint8_t> Read(const Target& t) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(gpu::ReadBack(context.get(), t.texture.get(), &bytes));
        return bytes;
    }

    // A plain handle outside the live counts, destroyed by hand in TearDown.
    os::Window* window = nullptr;
    gpu::Ptr<gpu::SwapChain> swapChain;
    gpu::Ptr<gpu::Device> device;
    gpu::Ptr<gpu::DeviceContext> context;
    gpu::FeatureLevel level{};
    gpu::Ptr<gpu::VertexShader> vertexShader;
    gpu::Ptr<gpu::PixelShader> pixelShader;
    gpu::Ptr<gpu::InputLayout> layout;
    gpu::Ptr<gpu::Buffer> quadBuffer;
    gpu::Ptr<gpu::Buffer> constants;
};

// An RGBA8 staging texture's description: read-back only.
inline gpu::Texture2DDesc StagingDesc(uint32_t w, uint32_t h) {
    gpu::Texture2DDesc d{};
    d.width = w;
    d.height = h;
    d.format = gpu::Format::R8G8B8A8_UNORM;
    d.usage = gpu::Usage::STAGING;
    d.cpuAccessFlags = gpu::CPU_ACCESS_READ;
    return d;
}

// RGBA8 pixel at (x, y) of a w-wide read-back.
inline const uint8_t* Pixel(const std::vector<uint8_t>& bytes, uint32_t w, uint32_t x, uint32_t y) {
    // Rows are taken as tightly packed, four bytes a pixel: with w = 64, pixel (5, 40) starts at
    // (40 * 64 + 5) * 4 = 10260. There is no bounds check, and the pointer lasts only as long as
    // the vector.
    return &bytes[(size_t(y) * w + x) * 4];
}

}  // namespace gputest
