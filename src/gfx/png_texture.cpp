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

    gpu::Ptr<gpu::ShaderResourceView> made;
    if (gpu::Failed(picture::CreateTexture(renderer.device.get(), image, &made))) return false;
    *view = std::move(made);
    return true;
}
