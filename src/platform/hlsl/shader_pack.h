// The pack of shaders translated at build time (tools/web_shader_pack.cpp):
// what a build without an HLSL compiler compiles from. Each entry holds the
// code of one (source text, entry point, target), found by a hash of the
// three, so that a pack made from other sources is never used: their
// compiles fail instead.
//
// The file, all numbers little-endian:
//   u32 kPackMagic, u32 kPackVersion, u32 entry count, then each entry:
//   u64 key, u32 stage, u32 shader model, u32 size, size bytes of code
//   (the record of a translated shader, platform/gpu's translate.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hlsl/hlsl.h"

namespace hlsl {

constexpr uint32_t kPackMagic = 0x4B505342;  // "BSPK"
constexpr uint32_t kPackVersion = 1;
// Where the program finds its pack, beside the packed sources: the
// browser's (GLSL ES 3.00, clip-space y flipped), or the desktop's (GLSL 330
// on a context with clip control, no flip) that the Windows build reads.
constexpr const char* kWebPackPath = "Shaders/web.pack";
constexpr const char* kDesktopPackPath = "Shaders/desktop.pack";
#if BREVANTIS_DESKTOP_SHADER_PACK
constexpr const char* kPackPath = kDesktopPackPath;
#else
constexpr const char* kPackPath = kWebPackPath;
#endif

struct PackEntry {
    uint64_t key;
    Stage stage;
    uint32_t shaderModel;
    std::vector<uint8_t> code;
};

// The key of one compile: 64-bit FNV-1a over the source text, the entry
// point and the target, each followed by a zero byte.
uint64_t PackKey(const void* source, size_t length, const char* entry, const char* target);

std::vector<uint8_t> WritePack(const std::vector<PackEntry>& entries);

// Compile (hlsl.h) from the bytes of a pack: the same argument checks and
// messages; on success *code is the entry's code behind a header with
// kTranslatedMagic. A compile not in the pack, or a pack that is damaged
// (any size or field out of place), is a failed compile that says so;
// packProblem, when not empty, is why there are no pack bytes at all.
int32_t CompileFromPack(const void* pack, size_t packSize, const std::string& packProblem,
                        const void* source, size_t length, const char* sourceName,
                        const char* entry, const char* target, BlobPtr* code, BlobPtr* errors);

}  // namespace hlsl
