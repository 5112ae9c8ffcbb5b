// Shader translation of platform/gpu, without GL: a shader's SPIR-V ->
// the GLSL text that GL compiles and what the layer needs to know of it
// (its constant buffers, texture/sampler pairs and vertex inputs), and that
// record as bytes, so that it can be made at build time and read where no
// translator runs (the browser build). How names are given is described in
// shaders.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace gpu {

constexpr int kConstantSlots = 14;  // b0..b13 per stage
constexpr int kResourceSlots = 8;   // t0..t7 per stage (the program uses the pixel stage)
constexpr int kSamplerSlots = 8;    // s0..s7
constexpr int kPixelUniformBase = kConstantSlots;  // GL binding of pixel-stage b0
constexpr int kPixelUnitBase = 0;   // GL texture units of the pixel stage's pairs
constexpr int kVertexUnitBase = 16; // and of the vertex stage's
constexpr int kMaxPairs = 16;       // texture/sampler pairs per stage

// A texture/sampler pair that a shader samples, and the GL unit it reads.
struct SamplerPair {
    uint8_t unit;
    uint8_t textureSlot;
    int8_t samplerSlot;  // -1: the shader only loads texels
};

struct VertexInput {
    std::string semantic;  // upper case, without the index
    uint32_t index;
    uint32_t location;
    uint32_t components;
    bool isFloat;
};

// A constant buffer a shader reads, and the bytes it declares.
struct BlockUse {
    uint8_t slot;
    uint32_t size;
};

// One stage translated for one kind of context.
struct TranslatedShader {
    bool es = false;      // GLSL ES 3.00 (else GLSL 330)
    bool flipsY = false;  // the vertex stage flips clip-space y
    std::string glsl;
    std::vector<BlockUse> blocks;
    std::vector<SamplerPair> pairs;
    std::vector<VertexInput> inputs;  // vertex shaders only
};

// Translates SPIR-V words of the given stage. On failure *problem says why:
// E_INVALIDARG for code the layer refuses (the stage, a slot out of range),
// E_FAIL when the translator fails.
platform::HRESULT TranslateSpirv(const uint32_t* words, size_t count, bool pixelStage, bool es,
                                 bool flipsY, TranslatedShader* out, std::string* problem);

// A vertex shader's inputs alone, as TranslateSpirv reports them.
platform::HRESULT ReadSpirvVertexInputs(const uint32_t* words, size_t count,
                                        std::vector<VertexInput>* inputs, std::string* problem);

// What needs no translator (translated_shader.cpp):
// GLSL names of the blocks and combined samplers a translated shader declares.
std::string BlockName(unsigned binding);
std::string UnitName(unsigned unit);

// A translated shader as bytes: little-endian
// counts and fields, strings with their length first.
std::vector<uint8_t> WriteTranslatedShader(const TranslatedShader& shader);
// False, with *out cleared, for bytes that are not exactly one record or
// hold a slot, unit or count out of range.
bool ReadTranslatedShader(const void* bytes, size_t size, TranslatedShader* out);

}  // namespace gpu
