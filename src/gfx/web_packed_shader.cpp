// UnpackShader in the browser build, which has no zlib: the same header,
// and the zlib stream inflated by stb_image's inflater (a copy of its own,
// PNG's part only) in place of zlib's. The text is what the stream holds,
// cut to the header's length.
#include "gfx/packed_shader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdlib>
#include <string>
#include <limits>

bool UnpackShader(const uint8_t* bytes, size_t length, UnpackedShader* unpacked) {
    *unpacked = UnpackedShader{};
    if (!bytes || length < 4) {
        unpacked->problem = "is shorter than its header";
        return false;
    }
    const uint32_t sourceLength = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                  uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    if (sourceLength > maxPackedSourceLength) {
        unpacked->problem = "claims " + std::to_string(sourceLength) + " bytes of source";
        return false;
    }
    if (length - 4 > size_t(std::numeric_limits<int>::max())) {
        unpacked->problem = "is too large";
        return false;
    }
    int produced = 0;
    char* text = stbi_zlib_decode_malloc_guesssize_headerflag(
        reinterpret_cast<const char*>(bytes + 4), int(length - 4), int(sourceLength) + 1,
        &produced, 1);
    if (!text) {
        unpacked->problem = "has a damaged stream";
        return false;
    }
    unpacked->text.assign(text, std::min<size_t>(size_t(produced), sourceLength));
    std::free(text);
    return true;
}
