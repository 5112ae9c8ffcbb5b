// UnpackShader: a packed shader file's bytes -> header -> one inflate call
// -> the HLSL text (packed_shader.h).
#include "gfx/packed_shader.h"

#include <zlib.h>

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
    if (length - 4 > std::numeric_limits<uInt>::max()) {
        unpacked->problem = "is too large";
        return false;
    }

    // Deflate packs at most 1032 bytes into one, so the stream cannot fill
    // more than this: a header claiming more gets no more memory.
    const uint64_t producible = uint64_t(length - 4) * 1032;
    std::string& text = unpacked->text;
    text.resize(size_t(sourceLength < producible ? sourceLength : producible));
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) {
        text.clear();
        unpacked->problem = "cannot be inflated";
        return false;
    }
    // zlib never writes through next_in; its interface just predates const.
    z.next_in = const_cast<Bytef*>(bytes + 4);
    z.avail_in = uInt(length - 4);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = uInt(text.size());
    const int status = inflate(&z, Z_FINISH);
    const size_t produced = z.total_out;
    inflateEnd(&z);
    // A stream that broke off before filling the text leaves a gap that no
    // byte of the file fills; the text is not compiled then (a compiler fed
    // the gap would report each of its bytes).
    if (status != Z_STREAM_END && produced < sourceLength) {
        unpacked->problem = "has a damaged stream after " + std::to_string(produced) +
                            " bytes of source";
        text.clear();
        return false;
    }
    text.resize(produced);
    return true;
}
