// shader-packer IN OUT
//
// Writes OUT as the length of IN's text in bytes (4 bytes, little-endian)
// followed by the text compressed as a single zlib stream at the best level.
// The program reads the length, inflates the rest and checks that the two
// agree. The text is IN with its `#include "name"` lines expanded
// (gfx/shader_include.h), the files named as IN is named: run from the
// program's working directory with IN as "Shaders/x.hlsl", the messages of
// the compiler name the runtime files.
#include <zlib.h>

#include "gfx/shader_include.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "shader-packer: %s\n", message.c_str());
    return 1;
}

std::string Reason() { return errno ? std::strerror(errno) : "unknown error"; }

bool ReadText(const std::string& path, std::string* text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in && !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shader-packer IN OUT\n");
        return 2;
    }
    const std::string inPath = argv[1], outPath = argv[2];

    std::error_code error;
    if (!std::filesystem::is_regular_file(inPath, error)) {
        return Fail("cannot read " + inPath + ": " + (error ? error.message() : "not a regular file"));
    }
    errno = 0;
    std::ifstream in(inPath, std::ios::binary);
    if (!in) return Fail("cannot open " + inPath + ": " + Reason());
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail("cannot read " + inPath + ": " + Reason());
    ExpandedShader expanded;
    if (!ExpandShaderIncludes(inPath, raw, ReadText, &expanded)) return Fail(expanded.error);
    const std::string& source = expanded.text;
    if (source.size() > std::numeric_limits<uint32_t>::max()) return Fail(inPath + " is too large to pack");

    uLongf packedSize = compressBound(uLong(source.size()));
    std::vector<unsigned char> packed(4 + packedSize);
    const uint32_t length = uint32_t(source.size());
    for (int i = 0; i < 4; ++i) packed[i] = static_cast<unsigned char>(length >> (8 * i));
    const int status = compress2(packed.data() + 4, &packedSize, reinterpret_cast<const Bytef*>(source.data()),
                                 uLong(source.size()),
                                 Z_BEST_COMPRESSION);
    if (status != Z_OK) return Fail("compressing " + inPath + " failed: " + zError(status));
    packed.resize(4 + packedSize);

    // Written under a temporary name and renamed, so that a failed run never
    // leaves a truncated OUT that looks up to date.
    const std::string tempPath = outPath + ".tmp";
    errno = 0;
    {
        std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
        if (!out) return Fail("cannot create " + outPath + ": " + Reason());
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        out.close();
        if (!out) {
            const std::string reason = Reason();
            std::remove(tempPath.c_str());
            return Fail("cannot write " + outPath + ": " + reason);
        }
    }
    if (std::rename(tempPath.c_str(), outPath.c_str()) != 0) {
        const std::string reason = Reason();
        std::remove(tempPath.c_str());
        return Fail("cannot write " + outPath + ": " + reason);
    }
    return 0;
}
