// Textures and render targets: an off-screen colour target that can also be
// sampled, a texture from PNG bytes in memory, and a texture from a picture
// file (PNG or JPEG). All use the renderer's device; start-up only, on the
// program's one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu.h"

struct PictureInk;

// An 8-bit RGBA texture with its render-target and shader-resource views.
// The owner releases the three itself.
struct RenderTarget {
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::Ptr<gpu::RenderTargetView> targetView;
    gpu::Ptr<gpu::ShaderResourceView> resourceView;
};

// Fills an empty target; a failed step leaves the fields it did not reach empty.
void CreateRenderTarget(int32_t width, int32_t height, RenderTarget& target);

// Decodes PNG bytes to RGBA8; true when *view was made.
bool CreateTextureFromPng(const uint8_t* bytes, size_t length, gpu::Ptr<gpu::ShaderResourceView>* view);

// Loads a PNG or JPEG file at full size with one mip level; the sRGB form of
// the format when the file says it is sRGB. *view is emptied first and stays
// empty on failure. Returns 0 on success or a failure code. With `ink`, also
// where the picture holds ink (InkOf; whole on a failure).
int32_t LoadPictureTexture(const wchar_t* fileName, gpu::Ptr<gpu::ShaderResourceView>* view,
                           PictureInk* ink = nullptr);
