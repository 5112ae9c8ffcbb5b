// Small picture files made in memory for the picture tests: PNGs (grey,
// palette, with or without an sRGB chunk) and JPEGs (with or without an
// EXIF ColorSpace tag), written with stb_image_write and spliced by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <cstdlib>

#include <stb/stb_image_write.h>

// Two functions of the stb_image_write library that its header declares
// only in its implementation part.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int strideBytes, int x,
                                                int y, int n, int* outLength);
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength,
                                             int quality);

#include <zlib.h>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline uint32_t Crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void Put32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

inline Bytes Chunk(const char* type, const Bytes& body) {
    Bytes out;
    Put32(out, uint32_t(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc32(typed.data(), typed.size()));
    return out;
}

// A PNG of the given channel count (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA).
inline Bytes Png(int width, int height, int channels, const Bytes& pixels) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * channels, width, height,
                                               channels, &length);
    Bytes out(png, png + length);
    std::free(png);
    return out;
}

// The same PNG with an sRGB chunk (rendering intent 0) right after IHDR.
inline Bytes WithSrgbChunk(Bytes png) {
    const Bytes chunk = Chunk("sRGB", {0});
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8 + IHDR 25
    return png;
}

// The same PNG with an empty IDAT chunk before its data (valid: the image
// data is the concatenation of every IDAT chunk's bytes).
inline Bytes WithEmptyFirstIdat(Bytes png) {
    const Bytes chunk = Chunk("IDAT", {});
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8 + IHDR 25
    return png;
}

// A palette PNG, 8 bits per index, rows of indices.
inline Bytes PalettePng(int width, int height, const Bytes& rgbPalette, const Bytes& indices) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    }
    int zlength = 0;
    unsigned char* z = stbi_zlib_compress(raw.data(), int(raw.size()), &zlength, 8);
    const Bytes idat(z, z + zlength);
    std::free(z);
    for (const Bytes& c : {Chunk("IHDR", header), Chunk("PLTE", rgbPalette), Chunk("IDAT", idat),
                           Chunk("IEND", {})})
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

inline Bytes Jpeg(int width, int height, int channels, const Bytes& pixels, int quality = 95) {
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<Bytes*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data),
                          static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, channels, pixels.data(), quality);
    return out;
}

// An APP1 EXIF segment whose EXIF IFD holds ColorSpace = colorSpace, in
// Intel ("II") or Motorola ("MM") byte order, put right after SOI.
inline Bytes WithExifColorSpace(Bytes jpeg, uint16_t colorSpace, bool little = true) {
    Bytes tiff;
    auto u16 = [&](uint16_t v) {
        if (little) tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8)});
        else tiff.insert(tiff.end(), {uint8_t(v >> 8), uint8_t(v)});
    };
    auto u32 = [&](uint32_t v) {
        if (little) tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        else tiff.insert(tiff.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    };
    tiff.insert(tiff.end(), little ? std::initializer_list<uint8_t>{'I', 'I'}
                                   : std::initializer_list<uint8_t>{'M', 'M'});
    u16(42);
    u32(8);  // IFD0 right after the header
    // IFD0: one entry, the EXIF IFD pointer (LONG) to offset 26.
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);  // no next IFD
    // EXIF IFD at 26: one entry, ColorSpace (SHORT).
    u16(1);
    u16(0xA001), u16(3), u32(1), u16(colorSpace), u16(0);
    u32(0);

    Bytes segment = {0xFF, 0xE1};
    const size_t size = 2 + 6 + tiff.size();
    segment.insert(segment.end(), {uint8_t(size >> 8), uint8_t(size)});
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A flat picture of one grey value.
inline Bytes Grey(int width, int height, int channels, uint8_t value) {
    return Bytes(size_t(width) * height * channels, value);
}

// A valid PNG of width x height black 1-bit grey pixels: small on disk,
// width x height x 4 bytes once decoded to RGBA (a decompression bomb).
inline Bytes BombPng(uint32_t width, uint32_t height) {
    Bytes ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter, no interlace
    const Bytes raw(size_t(height) * (1 + (width + 7) / 8), 0);  // filter byte 0, black rows
    uLongf size = compressBound(uLong(raw.size()));
    Bytes idat(size);
    compress2(idat.data(), &size, raw.data(), uLong(raw.size()), 9);
    idat.resize(size);
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Bytes& chunk : {Chunk("IHDR", ihdr), Chunk("IDAT", idat), Chunk("IEND", {})})
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// A JPEG whose frame header (SOF0) is patched to claim width x height; the
// scan is the small picture's, so a decoder would make up the rest.
inline Bytes WithJpegFrameSize(Bytes jpeg, uint16_t width, uint16_t height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            break;
        }
    }
    return jpeg;
}

}  // namespace fixtures
