// libFuzzer target: PNG and JPEG bytes through the picture layer's decoder
// (the PNG sRGB chunk scan, the JPEG EXIF ColorSpace scan, the pixel budget
// from the header, stb_image's decoding), as LoadTexture does after reading
// the file. A decoded picture must hold exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture/picture.h"

// Four megapixels instead of the program's 64: a fuzzer's input claiming a
// huge picture costs seconds per run at the program's budget, and the
// budget's check is the same code either way.
constexpr uint64_t kMaxPixels = 4u << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture::Image image;
    if (picture::DecodePicture(data, size, &image, kMaxPixels)) {
        if (image.pixels.size() != size_t(image.width) * image.height * 4) std::abort();
        if (uint64_t(image.width) * image.height > kMaxPixels) std::abort();
    } else if (!image.pixels.empty()) {
        std::abort();
    }
    // The tag scans on their own, whatever the file's signature says.
    picture::PngHasSrgbChunk(data, size);
    picture::JpegExifColorSpaceIsSrgb(data, size);
    return 0;
}
