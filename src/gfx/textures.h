// Textures and render targets: an off-screen colour target that can also be
// sampled, a texture from PNG bytes in memory, and a texture from a picture
// file (PNG or JPEG). All use the renderer's device; start-up only, on the
// render thread. A picture file can also be read and decoded ahead of its
// upload (DecodePictureFile, any thread), then made a texture on the render
// thread (CreatePictureTexture): the two halves of LoadPictureTexture.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

#include "platform/gpu/gpu.h"
#include "platform/picture/picture.h"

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
// empty on failure. Returns 0 on success or a failure code.
int32_t LoadPictureTexture(const wchar_t* fileName, gpu::Ptr<gpu::ShaderResourceView>* view);

// A picture file read and decoded, not yet a texture.
struct DecodedPicture {
    std::string path;        // UTF-8; empty when the wide name was no valid text
    picture::Image image;    // empty when the file could not be read or decoded
    int32_t result = 0;      // 0 when decoded, else the failure code
};

// The first half of LoadPictureTexture: reads and decodes the file. Needs no
// device; safe on any thread, several at once.
DecodedPicture DecodePictureFile(const wchar_t* fileName);
// The second half, on the render thread: the texture and its view, scaled
// down when the device cannot hold the picture's size. Takes the pixels
// (decoded is left empty); *view is emptied first and stays empty on failure,
// with a debug line. Returns LoadPictureTexture's result.
int32_t CreatePictureTexture(DecodedPicture* decoded, gpu::Ptr<gpu::ShaderResourceView>* view);
