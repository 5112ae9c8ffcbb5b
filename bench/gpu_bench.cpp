// Costs of the gpu layer on this machine's GL driver:
//  - 3000 sprite-sized draws, each after a map-discard of an 80-byte vertex
//    buffer, through the layer and through plain GL doing the same work;
//  - compiling one HLSL entry point and creating its shader.
// Run: build/bench/gpu_bench (offscreen; no display needed).

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/gpu/gpu.h"
#include "platform/hlsl/hlsl.h"
#include "platform/os/os.h"

namespace {

// Draws in one iteration of either draw benchmark. The draws/s counters multiply by it too, so
// loop and rate have to share this constant.
constexpr int kDraws = 3000;
constexpr int kWidth = 1280, kHeight = 720;

// Positions pass through as clip coordinates and the pixel shader multiplies the constant colour
// by the texture coordinates. The GLSL in DrawsThroughPlainGL repeats the same arithmetic, so a
// change here needs the same change there or the two timings stop being comparable.
const char* kSource = R"(
cbuffer Colour : register(b0) { float4 colour; };
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.pos = float4(i.pos, 1); o.uv = i.uv; return o; }
float4 ColorPS(VSOut i) : SV_Target { return colour * float4(i.uv, 1, 1); }
)";

// Five packed floats, 20 bytes, with uv starting at byte 12. Both draw benchmarks write these
// figures out by hand (stride 20, offset 12, four vertices in 80 bytes), so a new field means
// changing them all.
struct Vertex {
    float x, y, z, u, v;
};

// A 40 x 40 pixel quad somewhere on a 1280 x 720 target, in strip order.
void SpriteAt(int i, Vertex out[4]) {
    // The modulo keeps the whole quad inside the target: x stays within 0..1239 and y within
    // 0..679. For i = 13, 1261 % 1240 gives x = 21 and 741 % 680 gives y = 61.
    const float x = float((i * 97) % (kWidth - 40)), y = float((i * 57) % (kHeight - 40));
    // Pixels to clip space: 640 and 360 are half the target's size, and y is flipped because pixel
    // rows count downwards. For i = 0 this gives l = -1, r = -0.9375, t = 1 and b = about 0.889.
    const float l = x / 640 - 1, r = (x + 40) / 640 - 1, t = 1 - y / 360, b = 1 - (y + 40) / 360;
    // The callers pass memory mapped for writing only, so vertices are stored whole and nothing is
    // read back from out.
    out[0] = {l, t, 0, 0, 0};
    out[1] = {r, t, 0, 1, 0};
    out[2] = {l, b, 0, 0, 1};
    out[3] = {r, b, 0, 1, 1};
}

// Offscreen window, device and back buffer for one benchmark run. It has no destructor of its own:
// after Open returns true, the caller has to call Close.
struct Scene {
    os::Window* window = nullptr;
    gpu::Ptr<gpu::SwapChain> swapChain;
    gpu::Ptr<gpu::Device> device;
    gpu::Ptr<gpu::DeviceContext> context;
    gpu::Ptr<gpu::Texture2D> target;
    gpu::Ptr<gpu::RenderTargetView> view;

    bool Open() {
        if (!os::Init(os::Backend::offscreen)) return false;
        os::WindowClass wc{};
        wc.size = sizeof wc;
        wc.windowProc = os::DefWindowProc;
        wc.className = "Bench";
        os::RegisterClass(&wc);
        window = os::CreateWindow(0, "Bench", "bench", os::WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, os::GetModuleHandle(nullptr), nullptr);
        gpu::SwapChainDesc sc{kWidth, kHeight, {60, 1}, gpu::Format::R8G8B8A8_UNORM, {1, 0}, 0, 2,
                              window, true, 0, 0};
        if (gpu::Failed(gpu::CreateDeviceAndSwapChain(gpu::DriverType::HARDWARE, nullptr, 0, &sc,
                                                      &swapChain, &device, nullptr, &context)))
            return false;
        // The view over back buffer 0 is where DrawsThroughLayer renders. Nothing is ever
        // presented; glFinish ends each batch instead.
        gpu::GetBuffer(swapChain.get(), 0, &target);
        gpu::CreateRenderTargetView(device.get(), target.get(), nullptr, &view);
        return true;
    }
    // Takes things down in reverse order of dependence: view before texture, device objects before
    // the window the swap chain was made for, and the os layer last. Callers release their own GPU
    // objects first.
    void Close() {
        view.release();
        target.release();
        swapChain.release();
        context.release();
        device.release();
        os::DestroyWindow(window);
        os::Shutdown();
    }
};

void DrawsThroughLayer(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) return state.SkipWithError("no device");
    auto* device = scene.device.get();
    auto* ctx = scene.context.get();
    hlsl::BlobPtr vsCode, psCode;
    hlsl::Compile(kSource, strlen(kSource), "bench.hlsl", "VS", "vs_4_0", 0, 0, &vsCode, nullptr);
    hlsl::Compile(kSource, strlen(kSource), "bench.hlsl", "ColorPS", "ps_5_0", 0, 0, &psCode, nullptr);
    gpu::Ptr<gpu::VertexShader> vs;
    gpu::Ptr<gpu::PixelShader> ps;
    gpu::Ptr<gpu::InputLayout> layout;
    gpu::Ptr<gpu::Buffer> quad, colour;
    gpu::CreateVertexShader(device, vsCode->data(), vsCode->size(), nullptr, &vs);
    gpu::CreatePixelShader(device, psCode->data(), psCode->size(), nullptr, &ps);
    const gpu::InputElementDesc elements[] = {
        {"POSITION", 0, gpu::Format::R32G32B32_FLOAT, 0, 0, gpu::InputClassification::PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, gpu::Format::R32G32_FLOAT, 0, 12, gpu::InputClassification::PER_VERTEX_DATA, 0}};
    // Takes the vertex shader's code along with the elements, so vsCode must still be alive here.
    gpu::CreateInputLayout(device, elements, 2, vsCode->data(), vsCode->size(), &layout);
    // Dynamic and CPU-writable because each draw maps it again; the colour buffer below is filled
    // once at creation and never rewritten.
    gpu::BufferDesc vb{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER, gpu::CPU_ACCESS_WRITE, 0, 0};
    gpu::CreateBuffer(device, &vb, nullptr, &quad);
    const float white[4] = {1, 1, 1, 1};
    gpu::BufferDesc cb{16, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
    gpu::SubresourceData init{white, 0, 0};
    gpu::CreateBuffer(device, &cb, &init, &colour);

    gpu::RenderTargetView* views[] = {scene.view.get()};
    gpu::OMSetRenderTargets(ctx, 1, views, nullptr);
    const gpu::Viewport vp{0, 0, kWidth, kHeight, 0, 1};
    gpu::RSSetViewports(ctx, 1, &vp);
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // What a sprite does: rebind its whole pipeline, rewrite the quad, draw.
            gpu::MappedSubresource mapped{};
            // Discarding lets the driver supply fresh storage while earlier draws still read the
            // old contents. Otherwise the CPU would have to wait for them or overwrite their
            // vertices.
            gpu::Map(ctx, quad.get(), 0, gpu::MapType::WRITE_DISCARD, 0, &mapped);
            SpriteAt(i, static_cast<Vertex*>(mapped.data));
            gpu::Unmap(ctx, quad.get(), 0);
            const uint32_t stride = 20, offset = 0;
            gpu::Buffer* buffers[] = {quad.get()};
            gpu::IASetVertexBuffers(ctx, 0, 1, buffers, &stride, &offset);
            gpu::IASetPrimitiveTopology(ctx, gpu::PrimitiveTopology::TRIANGLESTRIP);
            gpu::IASetInputLayout(ctx, layout.get());
            gpu::VSSetShader(ctx, vs.get());
            gpu::PSSetShader(ctx, ps.get());
            gpu::Buffer* constants[] = {colour.get()};
            gpu::PSSetConstantBuffers(ctx, 0, 1, constants);
            gpu::Draw(ctx, 4, 0);
        }
        // Waits until the queued draws are complete, so an iteration's time covers the rendering
        // and not just its submission.
        glFinish();
    }
    // Total draws over elapsed wall time: 100 iterations in 2 s would give 300000 / 2 = 150000
    // draws/s.
    state.counters["draws/s"] = benchmark::Counter(double(kDraws) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    vs.release();
    ps.release();
    layout.release();
    quad.release();
    colour.release();
    scene.Close();
}

// Compiles and links a separable program holding a single stage, the kind glUseProgramStages
// requires.
GLuint Program(GLenum stage, const char* text) {
    return glCreateShaderProgramv(stage, 1, &text);
}

void DrawsThroughPlainGL(benchmark::State& state) {
    Scene scene;  // the same context and target, driven directly
    if (!scene.Open()) return state.SkipWithError("no device");
    // A separable vertex program has to redeclare gl_PerVertex before it writes gl_Position.
    const GLuint vs = Program(GL_VERTEX_SHADER, R"(#version 450
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 vUv;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(pos, 1.0); vUv = uv; })");
    // Binding 14 must match the index given to glBindBufferBase below, and vUv's location must
    // match the vertex program's output, since the stages are linked separately.
    const GLuint fs = Program(GL_FRAGMENT_SHADER, R"(#version 450
layout(binding = 14, std140) uniform Colour { vec4 colour; };
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 outColour;
void main() { outColour = colour * vec4(vUv, 1.0, 1.0); })");
    GLuint pipeline, vao, quad, colour, framebuffer, texture;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fs);
    glBindProgramPipeline(pipeline);
    glCreateVertexArrays(1, &vao);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    // Both attributes read from binding point 0, so the single glVertexArrayVertexBuffer call in
    // the loop supplies position and uv together.
    glVertexArrayAttribBinding(vao, 0, 0);
    glEnableVertexArrayAttrib(vao, 1);
    glVertexArrayAttribFormat(vao, 1, 2, GL_FLOAT, GL_FALSE, 12);
    glVertexArrayAttribBinding(vao, 1, 0);
    glCreateBuffers(1, &quad);
    glNamedBufferData(quad, 80, nullptr, GL_DYNAMIC_DRAW);
    const float white[4] = {1, 1, 1, 1};
    glCreateBuffers(1, &colour);
    glNamedBufferData(colour, 16, white, GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 14, colour);
    // The quads land in this texture, which has the size and format of the scene's back buffer,
    // rather than in scene.view.
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, kWidth, kHeight);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glBindVertexArray(vao);
    // Shaders, framebuffer and uniform buffer stay bound from here on; a draw only rewrites and
    // reattaches the quad. The layer's loop rebinds its pipeline for each draw, so the gap between
    // the two results includes that rebinding.
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // Invalidating the whole buffer is the counterpart of WRITE_DISCARD in the layer's
            // loop.
            void* mapped = glMapNamedBufferRange(quad, 0, 80,
                                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
            SpriteAt(i, static_cast<Vertex*>(mapped));
            glUnmapNamedBuffer(quad);
            glVertexArrayVertexBuffer(vao, 0, quad, 0, 20);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glFinish();
    }
    state.counters["draws/s"] = benchmark::Counter(double(kDraws) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    // GL names can only be deleted while the context exists, hence before scene.Close().
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &quad);
    glDeleteBuffers(1, &colour);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(vs);
    glDeleteProgram(fs);
    scene.Close();
}

void CompileAndCreatePixelShader(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) return state.SkipWithError("no device");
    int variant = 0;
    for (auto _ : state) {
        // A distinct source each time, so that no cache below us helps.
        char source[1024];
        // Variant 0 appends a function Other0PS that returns 0. ColorPS stays the entry point, so
        // the text differs while the shader asked for does not. A source longer than the buffer
        // would be cut off in mid-function, so a much longer kSource needs a larger array.
        snprintf(source, sizeof source, "%s\nfloat4 Other%dPS() : SV_Target { return %d; }\n",
                 kSource, variant, variant);
        ++variant;
        // Declared inside the loop, so each iteration starts with empty pointers and their
        // destruction is part of the measured time.
        hlsl::BlobPtr code;
        hlsl::Compile(source, strlen(source), "bench.hlsl", "ColorPS", "ps_5_0", 0, 0, &code, nullptr);
        gpu::Ptr<gpu::PixelShader> ps;
        gpu::CreatePixelShader(scene.device.get(), code->data(), code->size(), nullptr, &ps);
    }
    scene.Close();
}

}  // namespace

// Wall time for both draw benchmarks, because the calling thread's CPU time would miss work the
// driver does on other threads while glFinish waits.
BENCHMARK(DrawsThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DrawsThroughPlainGL)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(CompileAndCreatePixelShader)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
