// platform/picture: picture files and bytes to RGBA8 pixels and textures, on
// stb_image (PNG and JPEG), plus a small scan of the file's own tags for the
// sRGB marks: a PNG `sRGB` chunk, or a JPEG's EXIF ColorSpace = 1.
//
// Order of calls: Decode* turn bytes into an Image (no device needed);
// LoadTexture reads a file, decodes it, scales it down when it is larger
// than the device allows and makes the texture and its view. Every failure
// leaves the outputs empty; nothing here crashes on bad bytes. Single
// thread: the thread that owns the gpu device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"

namespace picture {

// 8-bit RGBA pixels, rows top to bottom, packed (width x 4 bytes a row).
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    bool srgb = false;  // the file marks its colours as sRGB
    std::vector<uint8_t> pixels;
};

// Pictures with more pixels than this (width x height, from the file's
// header) are refused before decoding, with a debug line.
constexpr uint64_t maxPicturePixels = 64u << 20;

// Any picture stb_image reads, 4 channels whatever the file stores (alpha
// 255 where it has none). srgb stays false. False, image empty, on failure
// and above maxPixels (width x height from the header, checked before
// decoding).
bool DecodeRgba(const uint8_t* bytes, size_t length, Image* image,
                uint64_t maxPixels = maxPicturePixels);

// PNG or JPEG only, with the sRGB mark read from the file's tags.
bool DecodePicture(const uint8_t* bytes, size_t length, Image* image,
                   uint64_t maxPixels = maxPicturePixels);

// The sRGB marks, bounds-checked scans of the raw file.
bool PngHasSrgbChunk(const uint8_t* bytes, size_t length);
bool JpegExifColorSpaceIsSrgb(const uint8_t* bytes, size_t length);
// True when no Huffman table of the JPEG (DHT segments before or between
// scans) declares more than the 256 codes the format allows, and every scan
// uses only tables defined before it. stb_image 2.27 writes past its tables
// for more codes and reads tables it never filled for undefined ones, so
// such files are refused unread.
bool JpegHuffmanTablesFit(const uint8_t* bytes, size_t length);

// The size a width x height picture gets when neither side may exceed
// maxSide: unchanged when it fits, else scaled down keeping the aspect
// (each side at least 1).
void FitSize(uint32_t width, uint32_t height, uint32_t maxSide, uint32_t* fitWidth,
             uint32_t* fitHeight);

// Reads a PNG or JPEG file (UTF-8 path) into a default-usage, shader-resource
// texture of one mip level: R8G8B8A8_UNORM, or R8G8B8A8_UNORM_SRGB when the
// file is marked sRGB; scaled down to the device's largest 2D size when it is
// larger. *view is emptied first. Returns S_OK, or a failure code with *view
// empty; a file that cannot be read or decoded puts why into *problem (when
// given) and prints nothing, so that the caller says it in one line. When
// `made` is given it receives the pixels the texture was made of (emptied
// on a failure).
gpu::HRESULT LoadTexture(gpu::Device* device, const char* path,
                         gpu::Ptr<gpu::ShaderResourceView>* view, std::string* problem = nullptr,
                         Image* made = nullptr);

// An image as a texture of its own size (sRGB form when image.srgb) with one
// mip level, handed out as its view. *view is emptied first.
gpu::HRESULT CreateTexture(gpu::Device* device, const Image& image,
                           gpu::Ptr<gpu::ShaderResourceView>* view);

}  // namespace picture
