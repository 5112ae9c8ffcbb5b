// CreateRenderTarget: an 8-bit RGBA texture that can be drawn into and
// sampled, with its two views. Start-up only, on the program's one thread.
//
// The steps run in order and stop at the first failure, so a target of size
// 0 (a reduced target of a tiny window) stays wholly empty.

#include "gfx/renderer.h"
#include "gfx/textures.h"

void CreateRenderTarget(int32_t width, int32_t height, RenderTarget& target) {
    gpu::Device* device = renderer.device.get();
    if (width <= 0 || height <= 0) return;  // the device refuses these; skip the call

    gpu::Texture2DDesc desc{};
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.format = gpu::Format::R8G8B8A8_UNORM;
    desc.usage = gpu::Usage::DEFAULT;
    desc.bindFlags = gpu::BIND_RENDER_TARGET | gpu::BIND_SHADER_RESOURCE;
    if (gpu::Failed(gpu::CreateTexture2D(device, &desc, nullptr, &target.texture))) return;

    const gpu::RenderTargetViewDesc targetDesc{gpu::Format::R8G8B8A8_UNORM,
                                               gpu::Dimension::TEXTURE2D, 0};
    if (gpu::Failed(gpu::CreateRenderTargetView(device, target.texture.get(), &targetDesc,
                                                &target.targetView)))
        return;

    const gpu::ShaderResourceViewDesc viewDesc{gpu::Format::R8G8B8A8_UNORM,
                                               gpu::Dimension::TEXTURE2D, 0, 1};
    Created(gpu::CreateShaderResourceView(device, target.texture.get(), &viewDesc, &target.resourceView),
            "a render target's resource view");
}
