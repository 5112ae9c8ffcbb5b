// Compile for builds without an HLSL compiler (BREVANTIS_PRECOMPILED_SHADERS):
// every compile is looked up in the pack (shader_pack.h), read from
// kPackPath at the first compile and kept for the run.
#include <cstdio>

#include "platform/hlsl/hlsl.h"
#include "platform/hlsl/shader_pack.h"

namespace hlsl {
namespace {

// A pack beyond this is refused unread (the whole show's is a few hundred KB).
constexpr long kMaxPackBytes = 16l << 20;

struct LoadedPack {
    std::vector<uint8_t> bytes;
    std::string problem;  // why there are no bytes
};

LoadedPack ReadPack() {
    LoadedPack pack;
    FILE* file = std::fopen(kPackPath, "rb");
    if (!file) {
        pack.problem = std::string(kPackPath) + " cannot be opened";
        return pack;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || size > kMaxPackBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        pack.problem = std::string(kPackPath) + " cannot be read or is too large";
    } else {
        pack.bytes.resize(size_t(size));
        if (std::fread(pack.bytes.data(), 1, pack.bytes.size(), file) != pack.bytes.size()) {
            pack.bytes.clear();
            pack.problem = std::string(kPackPath) + " cannot be read";
        }
    }
    std::fclose(file);
    return pack;
}

}  // namespace

int32_t Compile(const void* source, size_t length, const char* sourceName, const char* entry,
                const char* target, uint32_t flags1, uint32_t flags2, BlobPtr* code,
                BlobPtr* errors) {
    (void)flags1;
    (void)flags2;
    static const LoadedPack pack = ReadPack();
    return CompileFromPack(pack.bytes.data(), pack.bytes.size(), pack.problem, source, length,
                           sourceName, entry, target, code, errors);
}

}  // namespace hlsl
