// Decoding with stb_image and the texture made from it. stb_image and
// stb_image_resize are compiled into this file with static linkage, so no
// other module sees their symbols.
//
// LoadTexture: read the file -> DecodePicture (PNG or JPEG, sRGB mark) ->
// scale down to the device's largest size if needed -> texture -> view.

#include <memory>
#include <string>
#include <utility>

#include "platform/os/os.h"
#include "platform/picture/picture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace picture {
namespace {

// Compares four of the signature's eight bytes, while PngHasSrgbChunk wants all eight. A PNG
// spoilt further on therefore still counts as a PNG, and LoadTexture reports it as damaged rather
// than as no picture.
bool IsPng(const uint8_t* bytes, size_t length) {
    return length >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}
bool IsJpeg(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Files above this are refused before they are read: the largest picture
// the program uses is a few megabytes.
constexpr size_t kMaxFileBytes = 64u << 20;

void DebugLine(const std::string& text) { os::OutputDebugString((text + "\n").c_str()); }

}  // namespace

// Fills the image only once stb_image has delivered pixels, so each false return leaves it as
// emptied here. image itself must not be null.
bool DecodeRgba(const uint8_t* bytes, size_t length, Image* image, uint64_t maxPixels) {
    *image = Image{};
    // stb_image takes the length as an int; a larger one would not survive the casts below.
    if (!bytes || length == 0 || length > size_t(INT32_MAX)) return false;
    int width = 0, height = 0, channels = 0;
    if (IsJpeg(bytes, length) && !JpegHuffmanTablesFit(bytes, length)) {
        DebugLine("picture: a JPEG Huffman table has more than 256 codes or is used undefined; not decoded");
        return false;
    }
    // The header's size first: a small file can claim a picture that would
    // take gigabytes and many seconds to decode.
    if (!stbi_info_from_memory(bytes, int(length), &width, &height, &channels)) return false;
    // Multiplied in 64 bits because 65536 x 65536 would wrap to 0 in 32 and pass. With the default
    // budget of 67108864, 8192 x 8192 just passes and 8193 x 8192 is refused.
    if (uint64_t(width) * uint64_t(height) > maxPixels) {
        DebugLine("picture: " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is above the budget of " + std::to_string(maxPixels) +
                  " pixels; not decoded");
        return false;
    }
    // The final 4 makes stb_image deliver RGBA whatever the file holds; channels receives the
    // file's own count, which is not used afterwards.
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(length), &width, &height, &channels, 4);
    if (!decoded) return false;
    image->width = uint32_t(width);
    image->height = uint32_t(height);
    image->pixels.assign(decoded, decoded + size_t(width) * size_t(height) * 4);
    stbi_image_free(decoded);
    return true;
}

// Picks the tag scan by the file's first bytes and refuses other formats before stb_image sees
// them.
bool DecodePicture(const uint8_t* bytes, size_t length, Image* image, uint64_t maxPixels) {
    *image = Image{};
    if (!bytes) return false;
    bool srgb;
    if (IsPng(bytes, length)) srgb = PngHasSrgbChunk(bytes, length);
    else if (IsJpeg(bytes, length)) srgb = JpegExifColorSpaceIsSrgb(bytes, length);
    else return false;
    if (!DecodeRgba(bytes, length, image, maxPixels)) return false;
    // Set last because DecodeRgba resets the whole image, srgb included.
    image->srgb = srgb;
    return true;
}

// Example with maxSide 4096: 6000 x 4000 gives (6000 x 4096 + 3000) / 6000 = 4096 and (4000 x 4096
// + 3000) / 6000 = 2731. The 64-bit products keep large sides from overflowing.
void FitSize(uint32_t width, uint32_t height, uint32_t maxSide, uint32_t* fitWidth,
             uint32_t* fitHeight) {
    *fitWidth = width;
    *fitHeight = height;
    // A maxSide of 0 means no limit. Past this line one side exceeds maxSide, so longer is never 0
    // in the divisions.
    if (maxSide == 0 || (width <= maxSide && height <= maxSide)) return;
    const uint64_t longer = width > height ? width : height;
    // Rounded to the nearest whole pixel; the longer side lands on maxSide.
    *fitWidth = uint32_t((uint64_t(width) * maxSide + longer / 2) / longer);
    *fitHeight = uint32_t((uint64_t(height) * maxSide + longer / 2) / longer);
    // A very thin picture can round to nothing: 10000 x 1 at 4096 gives (4096 + 5000) / 10000 = 0,
    // raised to 1.
    if (*fitWidth == 0) *fitWidth = 1;
    if (*fitHeight == 0) *fitHeight = 1;
}

// Empties made and the view before anything can fail. Only refuse writes *problem; bad arguments
// and failures in scaling or texture creation give just a code, and success leaves the string as
// it was.
gpu::HRESULT LoadTexture(gpu::Device* device, const char* path,
                         gpu::Ptr<gpu::ShaderResourceView>* view, std::string* problem, Image* made) {
    if (made) *made = Image{};
    if (!view) return gpu::E_INVALIDARG;
    view->release();
    if (!device || !path) return gpu::E_INVALIDARG;

    std::vector<uint8_t> bytes;
    const os::ReadStatus status = os::ReadWholeFile(path, kMaxFileBytes, &bytes);
    // The reasons leave out the path and read as the rest of a sentence, so a caller that takes
    // *problem puts the file's name in front.
    const auto refuse = [&](const std::string& why) {
        if (problem) *problem = why;
        else DebugLine(std::string("picture ") + path + " " + why);
        return gpu::E_FAIL;
    };
    if (status != os::ReadStatus::ok) return refuse(os::ReadStatusText(status));
    Image image;
    // DecodePicture returns only false, so the branch works out the reason again from the bytes.
    // It decodes with the default budget, the same maxPicturePixels the size message compares
    // against.
    if (!DecodePicture(bytes.data(), bytes.size(), &image)) {
        // What the file is, as far as its first bytes and header tell.
        int width = 0, height = 0, channels = 0;
        const bool known = IsPng(bytes.data(), bytes.size()) || IsJpeg(bytes.data(), bytes.size());
        bool sized = known && bytes.size() <= size_t(INT32_MAX) &&
                     stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels);
        // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
        // type, then width at 16 and height at 20.
        if (!sized && IsPng(bytes.data(), bytes.size()) && bytes.size() >= 24) {
            // stb_image refuses the header of a very large PNG: its size
            // is read from the IHDR chunk here.
            const auto be32 = [&bytes](size_t at) {
                return int(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]));
            };
            width = be32(16);
            height = be32(20);
            // A value with its top bit set turns negative as an int and is not taken as a size.
            sized = width > 0 && height > 0;
        }
        if (!known) return refuse("is not a picture (no PNG or JPEG); not loaded");
        if (sized && uint64_t(width) * uint64_t(height) > maxPicturePixels)
            return refuse("is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, above the " + std::to_string(maxPicturePixels) +
                          " this program decodes; not loaded");
        // What remains is called damaged, including a JPEG within the budget that was refused for
        // its Huffman tables.
        return refuse("is a damaged PNG or JPEG; not loaded");
    }
    bytes = {};

    uint32_t width, height;
    FitSize(image.width, image.height, gpu::MaxTexture2DDimension(device), &width, &height);
    if (width != image.width || height != image.height) {
        std::vector<uint8_t> scaled(size_t(width) * height * 4);
        // The sRGB resize averages in linear light, so black and white mix to about 188 instead of
        // 128; channel 3 is named as alpha and stays linear. Strides of 0 mean packed rows.
        const int ok =
            image.srgb
                ? stbir_resize_uint8_srgb(image.pixels.data(), int(image.width), int(image.height),
                                          0, scaled.data(), int(width), int(height), 0, 4, 3, 0)
                : stbir_resize_uint8(image.pixels.data(), int(image.width), int(image.height), 0,
                                     scaled.data(), int(width), int(height), 0, 4);
        if (!ok) return gpu::E_FAIL;
        // Pixels and both sides change together, since CreateTexture rejects an image whose byte
        // count does not match its size.
        image.pixels = std::move(scaled);
        image.width = width;
        image.height = height;
    }

    const gpu::HRESULT created = CreateTexture(device, image, view);
    // Moved only after CreateTexture has read the pixels. The caller gets the scaled picture,
    // which may be smaller than the file's.
    if (made && !gpu::Failed(created)) *made = std::move(image);
    return created;
}

gpu::HRESULT CreateTexture(gpu::Device* device, const Image& image,
                           gpu::Ptr<gpu::ShaderResourceView>* view) {
    if (!view) return gpu::E_INVALIDARG;
    view->release();
    // The upload reads as many bytes as the sides imply, so a shorter pixel vector would be read
    // past its end.
    if (image.pixels.size() != size_t(image.width) * image.height * 4) return gpu::E_INVALIDARG;
    gpu::Texture2DDesc desc{};
    desc.width = image.width;
    desc.height = image.height;
    // The bytes are the same in both formats; the sRGB one makes the sampler convert colours to
    // linear when a shader reads them.
    desc.format = image.srgb ? gpu::Format::R8G8B8A8_UNORM_SRGB : gpu::Format::R8G8B8A8_UNORM;
    desc.usage = gpu::Usage::DEFAULT;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    // Points into image.pixels without copying, so the image has to stay unchanged until
    // CreateTexture2D returns. A row is width x 4 bytes, 16384 for a width of 4096.
    const gpu::SubresourceData initial{image.pixels.data(), image.width * 4,
                                       image.width * image.height * 4};
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::HRESULT hr = gpu::CreateTexture2D(device, &desc, &initial, &texture);
    if (gpu::Failed(hr)) return hr;
    // The view holds the texture; our own reference goes with `texture`.
    hr = gpu::CreateShaderResourceView(device, texture.get(), nullptr, view);
    if (gpu::Failed(hr)) view->release();
    return hr;
}

}  // namespace picture
