// platform/hlsl: HLSL source text -> shader code, or the compiler's messages.
//
// Stands in for the HLSL compiler library. The code is SPIR-V behind a small
// header that records the stage and the shader model of the target, so that
// the gpu layer can refuse a pixel shader of model 5 on a lower feature level.
// Single-threaded. Compiles run in a child process, started at the first
// compile and kept, so that a source the compiler crashes on is only a
// failed compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/result.h"

namespace hlsl {

// An owned block of bytes: compiled code or message text (not terminated).
struct Blob {
    std::vector<uint8_t> bytes;
    const void* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }
};
using BlobPtr = std::unique_ptr<Blob>;

// Result codes: the platform layer's one set (platform/result.h).
using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::S_OK;

enum class Stage : uint32_t { vertex = 0, pixel = 1 };

// Every code blob starts with this header; the SPIR-V words follow.
constexpr uint32_t kCodeMagic = 0x43534C48;  // "HLSC"
struct CodeHeader {
    uint32_t magic;        // kCodeMagic
    Stage stage;
    uint32_t shaderModel;  // 40 for "vs_4_0", 50 for "ps_5_0"
    uint32_t spirvWords;   // number of 32-bit words after the header
};

constexpr uint32_t D3DCOMPILE_ENABLE_STRICTNESS = 2048;

// Compiles one entry point. sourceName is what messages name. target is
// "vs_X_Y" or "ps_X_Y". On success *code receives the code and *errors stays
// empty (warnings are dropped); on failure *code stays empty and *errors,
// when not null, receives text of the form "name:line: error: message".
// There is no include handler: #include fails.
int32_t Compile(const void* source, size_t length, const char* sourceName, const char* entry,
                const char* target, uint32_t flags1, uint32_t flags2, BlobPtr* code,
                BlobPtr* errors);

// Parses a code blob's header; null when the blob is too short, the magic is
// wrong, the word count does not match the size or the words after the header
// do not start like SPIR-V. The blob must be 4-byte aligned (a Blob's bytes,
// or a file read into a vector, are).
const CodeHeader* ReadCodeHeader(const void* code, size_t size);

}  // namespace hlsl
