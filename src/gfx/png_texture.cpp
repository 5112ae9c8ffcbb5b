// CreateTextureFromPng: PNG bytes already in memory -> an RGBA8 texture of
// the picture's own size, handed out as its shader-resource view only.
// Start-up only, on the program's one thread.
//
// The decoder is stb_image, built here for PNG only and kept private to this
// file so that it cannot meet another copy of the library at link time.

#include <climits>

#include "gfx/renderer.h"
#include "gfx/textures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

bool CreateTextureFromPng(const uint8_t* bytes, size_t length,
                          gpu::Ptr<gpu::ShaderResourceView>* view) {
    if (!bytes || !view || length == 0 || length > size_t(INT_MAX)) return false;

    int width = 0, height = 0, storedChannels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(length), &width, &height, &storedChannels, 4);
    if (!pixels) return false;

    gpu::Texture2DDesc desc{};
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = gpu::Format::R8G8B8A8_UNORM;
    desc.sampleDesc = {1, 0};
    desc.usage = gpu::Usage::DEFAULT;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    const gpu::SubresourceData initial{pixels, uint32_t(width) * 4,
                                       uint32_t(width) * uint32_t(height) * 4};
    gpu::Ptr<gpu::Texture2D> texture;
    const gpu::HRESULT created =
        gpu::CreateTexture2D(renderer.device.get(), &desc, &initial, &texture);
    stbi_image_free(pixels);
    if (gpu::Failed(created)) return false;

    // The view holds the texture; our own reference goes when `texture` does.
    gpu::Ptr<gpu::ShaderResourceView> made;
    if (gpu::Failed(gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr,
                                                  &made)))
        return false;
    *view = std::move(made);
    return true;
}
