// libFuzzer target: a packed shader file's bytes (4-byte source length, then
// a zlib stream) through UnpackShader, the reader the program's start-up
// uses for every ".shader" file. The text it gives back must hold at most
// the header's length and be empty on refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx/packed_shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UnpackedShader unpacked;
    const bool usable = UnpackShader(data, size, &unpacked);
    if (!usable && (!unpacked.text.empty() || unpacked.problem.empty())) std::abort();
    if (usable && size >= 4) {
        const uint32_t header = uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        if (unpacked.text.size() > header) std::abort();
    }
    return 0;
}
