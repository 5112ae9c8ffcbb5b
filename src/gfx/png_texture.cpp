// CreateTextureFromPng: PNG bytes already in memory -> an RGBA8 texture of
// the picture's own size, handed out as its shader-resource view only.
// Start-up only, on the program's one thread.

#include <cstring>

#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "platform/picture/picture.h"

bool CreateTextureFromPng(const uint8_t* bytes, size_t length,
                          gpu::Ptr<gpu::ShaderResourceView>* view) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!bytes || !view || length < sizeof kSignature ||
        std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return false;
    picture::Image image;
    if (!picture::DecodeRgba(bytes, length, &image)) return false;

    gpu::Texture2DDesc desc{};
    desc.width = image.width;
    desc.height = image.height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = gpu::Format::R8G8B8A8_UNORM;
    desc.sampleDesc = {1, 0};
    desc.usage = gpu::Usage::DEFAULT;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    const gpu::SubresourceData initial{image.pixels.data(), image.width * 4,
                                       image.width * image.height * 4};
    gpu::Ptr<gpu::Texture2D> texture;
    if (gpu::Failed(gpu::CreateTexture2D(renderer.device.get(), &desc, &initial, &texture)))
        return false;

    // The view holds the texture; our own reference goes when `texture` does.
    gpu::Ptr<gpu::ShaderResourceView> made;
    if (gpu::Failed(gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr,
                                                  &made)))
        return false;
    *view = std::move(made);
    return true;
}
