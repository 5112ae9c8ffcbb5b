// UnpackShader: a packed shader file's bytes -> header -> one inflate call
// -> the HLSL text (packed_shader.h).
#include "gfx/packed_shader.h"

#include "platform/inflate/inflate.h"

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
    // A stream that broke off before filling the text leaves a gap that no
    // byte of the file fills; the text is not compiled then (a compiler fed
    // the gap would report each of its bytes).
    const inflater::Inflated inflated =
        inflater::Inflate(bytes + 4, length - 4, sourceLength, &unpacked->text);
    switch (inflated.outcome) {
        case inflater::Outcome::inflated: return true;
        case inflater::Outcome::tooLarge: unpacked->problem = "is too large"; break;
        case inflater::Outcome::cannotStart: unpacked->problem = "cannot be inflated"; break;
        case inflater::Outcome::damaged:
            unpacked->problem = "has a damaged stream";
            if (inflated.produced > 0)
                unpacked->problem += " after " + std::to_string(inflated.produced) +
                                     " bytes of source";
            break;
    }
    return false;
}
