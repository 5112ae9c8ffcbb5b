// Renderer::create and Renderer::release, the fixed states and the letterbox.
//
// create runs once at start-up, right after the window exists with its final
// size: device and swap chain, back-buffer and depth views, the letterbox
// viewport, the frame-constant buffer and the two samplers. A failure in a step the program
// cannot draw without ends it with false; the other steps go on regardless,
// leaving their field empty (binding an empty state gives the pipeline
// default). release gives everything back in a fixed order.

#include "gfx/renderer.h"

#include <string>

#include "platform/os/os.h"

Renderer renderer;

const gpu::InputElementDesc quadLayout[2] = {
    {"POSITION", 0, gpu::Format::R32G32B32_FLOAT, 0, 0, gpu::InputClassification::PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, gpu::Format::R32G32_FLOAT, 0, 12, gpu::InputClassification::PER_VERTEX_DATA, 0},
};

namespace {

// Linear filtering over every mip level; the rest as zeroed.
gpu::SamplerDesc Sampling(gpu::TextureAddressMode mode) {
    gpu::SamplerDesc d{};
    d.filter = gpu::Filter::MIN_MAG_MIP_LINEAR;
    d.addressU = d.addressV = d.addressW = mode;
    d.maxLOD = 3.402823466e38f;
    return d;
}

}  // namespace

bool Created(gpu::HRESULT result, const char* what) {
    if (!gpu::Failed(result)) return true;
    os::OutputDebugString((std::string("gpu: ") + what + " could not be made\n").c_str());
    return false;
}

gpu::Viewport LetterboxViewport(int32_t clientWidth, int32_t clientHeight) {
    const float w = float(clientWidth), h = float(clientHeight);
    const float r = (w / h) / 1.7777778f;
    gpu::Viewport v{};
    if (r > 1) {
        v.width = w * (1 / r);
        v.height = h;
    } else {
        v.width = w;
        v.height = h * r;
    }
    v.topLeftX = (w - v.width) * 0.5f;
    v.topLeftY = (h - v.height) * 0.5f;
    v.minDepth = 0;
    v.maxDepth = 1;
    return v;
}

bool Renderer::create(os::Window* window, bool windowed) {
    os::Rect client{};
    os::GetClientRect(window, &client);
    clientWidth = client.right - client.left;
    clientHeight = client.bottom - client.top;

    gpu::SwapChainDesc sc{};
    sc.width = uint32_t(clientWidth);
    sc.height = uint32_t(clientHeight);
    sc.refreshRate = {60, 1};
    sc.format = gpu::Format::R8G8B8A8_UNORM;
    sc.bufferUsage = 0x20;  // render-target output
    sc.bufferCount = 2;
    sc.outputWindow = window;
    sc.windowed = windowed;
    const gpu::FeatureLevel levels[] = {gpu::FeatureLevel::L11_0, gpu::FeatureLevel::L10_1,
                                        gpu::FeatureLevel::L10_0};
    bool made = false;
    for (gpu::DriverType type :
         {gpu::DriverType::HARDWARE, gpu::DriverType::WARP, gpu::DriverType::REFERENCE}) {
        if (!gpu::Failed(gpu::CreateDeviceAndSwapChain(type, levels, 3, &sc, &swapChain, &device,
                                                       nullptr, &context))) {
            made = true;
            break;
        }
    }
    if (!made) return false;

    gpu::Ptr<gpu::Texture2D> backBuffer;
    if (gpu::Failed(gpu::GetBuffer(swapChain.get(), 0, &backBuffer))) return false;
    const gpu::HRESULT viewResult =
        gpu::CreateRenderTargetView(device.get(), backBuffer.get(), nullptr, &backBufferView);
    backBuffer.release();  // the view keeps the buffer alive
    if (gpu::Failed(viewResult)) return false;

    gpu::Texture2DDesc depthDesc{};
    depthDesc.width = uint32_t(clientWidth);
    depthDesc.height = uint32_t(clientHeight);
    depthDesc.format = gpu::Format::R24G8_TYPELESS;
    depthDesc.usage = gpu::Usage::DEFAULT;
    depthDesc.bindFlags = gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE;
    if (gpu::Failed(gpu::CreateTexture2D(device.get(), &depthDesc, nullptr, &depthBuffer)))
        return false;
    const gpu::DepthStencilViewDesc depthViewDesc{gpu::Format::D24_UNORM_S8_UINT,
                                                  gpu::Dimension::TEXTURE2D, 0, 0};
    if (gpu::Failed(gpu::CreateDepthStencilView(device.get(), depthBuffer.get(), &depthViewDesc,
                                                &depthView)))
        return false;

    gpu::RenderTargetView* targets[] = {backBufferView.get()};
    gpu::OMSetRenderTargets(context.get(), 1, targets, depthView.get());
    letterboxViewport = LetterboxViewport(clientWidth, clientHeight);
    gpu::RSSetViewports(context.get(), 1, &letterboxViewport);

    const gpu::BufferDesc frameDesc{528, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
    Created(gpu::CreateBuffer(device.get(), &frameDesc, nullptr, &frameConstantBuffer),
            "the frame-constant buffer");
    const gpu::SamplerDesc wrap = Sampling(gpu::TextureAddressMode::WRAP);
    const gpu::SamplerDesc clamp = Sampling(gpu::TextureAddressMode::CLAMP);
    if (gpu::Failed(gpu::CreateSamplerState(device.get(), &wrap, &wrapSampler))) return false;
    if (gpu::Failed(gpu::CreateSamplerState(device.get(), &clamp, &clampSampler))) return false;
    return true;
}

void Renderer::release() {
    frameConstantBuffer.release();
    wrapSampler.release();
    clampSampler.release();
    depthBuffer.release();
    depthView.release();
    backBufferView.release();
    if (swapChain) gpu::SetFullscreenState(swapChain.get(), false);
    swapChain.release();
    context.release();
    device.release();
}
