// Shader sets: what one draw needs from one shader source file. Each source
// is stored as a compressed twin (".shader": 4-byte little-endian source
// length, then one zlib stream) that is read, inflated and compiled at
// start-up, once per entry point.
//
// LoadShaderSet always returns a set; a failure leaves the later interfaces
// empty. A compile error is shown in a message box captioned "Error" and on
// the debug output. Runs at start-up on the program's one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu/gpu.h"
#include "platform/hlsl/hlsl.h"

struct ShaderSet {
    gpu::Ptr<gpu::VertexShader> vertexShader;
    gpu::Ptr<gpu::PixelShader> pixelShader;
    gpu::Ptr<gpu::Buffer> constantBuffer;  // the drawing code binds it to pixel and vertex b0
    gpu::Ptr<gpu::InputLayout> inputLayout;

    void release();  // releases the four interfaces in field order, emptying each
};

// Releases a set's interfaces and frees it: the owner of a set holds a
// ShaderSetPtr, and resetting it gives everything back.
struct ShaderSetRelease {
    void operator()(ShaderSet* set) const;
};
using ShaderSetPtr = std::unique_ptr<ShaderSet, ShaderSetRelease>;

// Builds a set, never empty. elementCount is at most 16; constantSize a
// multiple of 16.
ShaderSetPtr LoadShaderSet(const char* sourcePath, const char* pixelEntry, const char* vertexEntry,
                         const gpu::InputElementDesc* elements, uint32_t elementCount,
                         uint32_t constantSize);

// One whole-buffer update of the set's constant buffer from block; nothing
// for a null set.
void WriteConstants(ShaderSet* set, const void* block);

// What LoadShaderSet was asked for, kept so that a set can be built again.
// The pointers are the caller's, which pass constants that live for the run.
struct ShaderRecipe {
    const char* sourcePath;
    const char* pixelEntry;
    const char* vertexEntry;
    const gpu::InputElementDesc* elements;
    uint32_t elementCount;
    uint32_t constantSize;
};

// How LoadShaderSet finds its sources, for the development build. Zero (the
// delivered build): the compressed twins, and nobody is told of the sets.
// Set before start-up.
struct ShaderLoading {
    bool plainSources;  // compile sourcePath's own text, not its compressed twin
    void (*loaded)(ShaderSet* set, const ShaderRecipe& recipe);  // told of every set built
};
extern ShaderLoading shaderLoading;

// Reads, inflates and compiles one entry of sourcePath's compressed twin
// (or of sourcePath itself with shaderLoading.plainSources).
// Returns 0 with *code set, or a failure code with *code empty.
int32_t CompileShaderFile(const char* sourcePath, const char* entry, const char* target,
                          hlsl::BlobPtr* code);
