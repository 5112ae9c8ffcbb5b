// TranslateSpirv and ReadSpirvVertexInputs: SPIRV-Cross's C API, one
// context per call (translate.h).
#include "platform/gpu/translate.h"

#include <spirv_cross/spirv_cross_c.h>

namespace gpu {
namespace {

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_OUTOFMEMORY;
using platform::HRESULT;
using platform::S_OK;

// A semantic split as ParseSemantic does it: "TexCoord3" becomes name "TEXCOORD" and index 3,
// while "POSITION" has no digits and keeps index 0. Both the varying names and the matching of
// input layouts rest on this one form.
struct Semantic {
    std::string name;  // upper case, no index
    uint32_t index = 0;
};

// Semantic names are ASCII; the C library's toupper follows the locale
// (in Turkish, 'i' does not become 'I'), so it is not used here.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

Semantic ParseSemantic(const char* text) {
    Semantic s;
    // A null string yields an empty name and index 0 rather than a failure.
    if (!text) return s;
    std::string all = text;
    for (char& c : all) c = AsciiUpper(c);
    // Walks back from the end, so that only trailing digits count as the index: "TEX2COORD1" gives
    // "TEX2COORD" and 1.
    size_t digits = all.size();
    while (digits > 0 && AsciiDigit(all[digits - 1])) --digits;
    s.name = all.substr(0, digits);
    // std::stoul throws on an empty string, hence the check that there are digits at all.
    if (digits < all.size()) s.index = uint32_t(std::stoul(all.substr(digits)));
    return s;
}

// The GLSL name of a varying: the same in both stages, so that they link.
std::string VaryingName(const Semantic& semantic) {
    // The index is always written, even when the source left it out, so "TEXCOORD" in one stage
    // and "TEXCOORD0" in the other both become vary_TEXCOORD0.
    return "vary_" + semantic.name + std::to_string(semantic.index);
}

// One SPIRV-Cross context per translation, destroyed on every path.
struct Cross {
    // The context owns the compiler, the resource lists and the strings handed out through it.
    // Destroying it frees them all, so nothing taken from them may outlive this object unless it
    // is copied.
    spvc_context context = nullptr;
    spvc_compiler compiler = nullptr;
    std::string error;
    ~Cross() {
        if (context) spvc_context_destroy(context);
    }
};

// Keeps a copy of the message, which Parse and TranslateSpirv append to their own problem text.
// The user pointer is the Cross that Parse registered.
void OnCrossError(void* user, const char* text) { static_cast<Cross*>(user)->error = text; }

// Fills cross with a context and a compiler ready for reflection. The context keeps a pointer to
// cross for its error callback, so cross must stay at the same address until it is destroyed.
HRESULT Parse(const uint32_t* words, size_t count, Cross* cross, std::string* problem) {
    if (spvc_context_create(&cross->context) != SPVC_SUCCESS) {
        *problem = "no memory for the translator";
        return E_OUTOFMEMORY;
    }
    // Set before parsing, so that the reason for a rejection is already in cross->error when the
    // message below is built.
    spvc_context_set_error_callback(cross->context, OnCrossError, cross);
    spvc_parsed_ir ir = nullptr;
    // The compiler is created only if the parse succeeded. It takes the parsed module over instead
    // of copying it, so ir must not be used again afterwards.
    if (spvc_context_parse_spirv(cross->context, words, count, &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross->context, SPVC_BACKEND_GLSL, ir,
                                     SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &cross->compiler) != SPVC_SUCCESS) {
        *problem = "code: SPIR-V rejected: " + cross->error;
        return E_INVALIDARG;
    }
    return S_OK;
}

const spvc_reflected_resource* List(spvc_resources resources, spvc_resource_type type,
                                    size_t* count) {
    // The library's result is not checked: a failed query leaves the null list and zero count set
    // here, which callers see as no resources of that type. The array belongs to the context.
    const spvc_reflected_resource* list = nullptr;
    *count = 0;
    spvc_resources_get_resource_list_for_type(resources, type, &list, count);
    return list;
}

Semantic SemanticOf(spvc_compiler compiler, SpvId id) {
    return ParseSemantic(spvc_compiler_get_decoration_string(compiler, id,
                                                             SpvDecorationHlslSemanticGOOGLE));
}

// Vertex inputs in declaration order, with the locations this layer gives them.
std::vector<VertexInput> ReflectVertexInputs(spvc_compiler compiler, spvc_resources resources) {
    size_t count = 0;
    const spvc_reflected_resource* inputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
    std::vector<VertexInput> result;
    for (size_t i = 0; i < count; ++i) {
        spvc_type type = spvc_compiler_get_type_handle(compiler, inputs[i].type_id);
        const Semantic semantic = SemanticOf(compiler, inputs[i].id);
        const spvc_basetype base = spvc_type_get_basetype(type);
        // The location is the position in the list, not what the SPIR-V says.
        // ReadSpirvVertexInputs and TranslateSpirv both come through here, so an input layout and
        // the shader made from the same code agree on locations. The last field tells
        // CreateInputLayout whether the input is a float, as it refuses others.
        result.push_back({semantic.name, semantic.index, uint32_t(i),
                          spvc_type_get_vector_size(type),
                          base == SPVC_BASETYPE_FP32 || base == SPVC_BASETYPE_FP16});
    }
    return result;
}

// ESSL 3.00 samples a sampler2D at lowp unless told otherwise, and the
// values read take the sampler's precision: ask for highp, right after the
// version line (SPIRV-Cross sets only float and int).
std::string WithHighpSamplers(const char* glsl) {
    std::string text = glsl;
    const size_t line = text.find('\n');
    // GLSL wants #version first, so the line goes in behind it: in "#version 300 es" the newline
    // is at 15 and the insertion at 16. Text without a newline is returned unchanged.
    if (line != std::string::npos) text.insert(line + 1, "precision highp sampler2D;\n");
    return text;
}

}  // namespace

// Reflects the inputs without generating GLSL, which is all CreateInputLayout needs. On failure
// inputs is left as it was and problem says why.
HRESULT ReadSpirvVertexInputs(const uint32_t* words, size_t count, std::vector<VertexInput>* inputs,
                              std::string* problem) {
    Cross cross;
    HRESULT hr = Parse(words, count, &cross, problem);
    if (platform::Failed(hr)) return hr;
    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(cross.compiler, &resources) != SPVC_SUCCESS) {
        *problem = "code: no resources";
        return E_INVALIDARG;
    }
    *inputs = ReflectVertexInputs(cross.compiler, resources);
    return S_OK;
}

// Reflection and renaming come first and compiling last, because the names and decorations set on
// the compiler shape the text it writes. On failure out may be partly filled and problem holds the
// reason.
HRESULT TranslateSpirv(const uint32_t* words, size_t wordCount, bool pixelStage, bool es,
                       bool flipsY, TranslatedShader* out, std::string* problem) {
    *out = TranslatedShader{};
    out->es = es;
    out->flipsY = flipsY;
    Cross cross;
    HRESULT hr = Parse(words, wordCount, &cross, problem);
    if (platform::Failed(hr)) return hr;
    spvc_compiler compiler = cross.compiler;
    const SpvExecutionModel model = spvc_compiler_get_execution_model(compiler);
    // ReadCode compares only the header's stage; this checks the SPIR-V module's own.
    if (model != (pixelStage ? SpvExecutionModelFragment : SpvExecutionModelVertex)) {
        *problem = "code: the stage";
        return E_INVALIDARG;
    }

    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, es ? 300 : 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES,
                                   es ? SPVC_TRUE : SPVC_FALSE);
    if (es) {
        spvc_compiler_options_set_bool(
            options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_FLOAT_PRECISION_HIGHP, SPVC_TRUE);
        spvc_compiler_options_set_bool(
            options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_INT_PRECISION_HIGHP, SPVC_TRUE);
    }
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS,
                                   SPVC_FALSE);
    // Neither GLSL 330 nor ES 3.00 has binding qualifiers in the core language. With the extension
    // off as well, ProgramFor has to find blocks and samplers by the names given below.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION,
                                   SPVC_FALSE);
    if (!pixelStage) {
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y,
                                       flipsY ? SPVC_TRUE : SPVC_FALSE);
        // Rewrites the final z as 2z - w: with w = 1, depth 0 becomes -1, 0.5 becomes 0 and 1
        // stays 1.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION,
                                       SPVC_TRUE);
    }
    // The options take effect only once installed, so they must all be set before this.
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
        *problem = "code: no resources";
        return E_INVALIDARG;
    }

    size_t count = 0;
    const spvc_reflected_resource* blocks = List(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned slot = spvc_compiler_get_decoration(compiler, blocks[i].id, SpvDecorationBinding);
        // Checked before the slot is narrowed to eight bits and before the pixel base is added; a
        // vertex slot past the limit could land on a pixel binding.
        if (slot >= unsigned(kConstantSlots)) {
            *problem = "code: a constant buffer slot";
            return E_INVALIDARG;
        }
        size_t declared = 0;
        spvc_compiler_get_declared_struct_size(
            compiler, spvc_compiler_get_type_handle(compiler, blocks[i].base_type_id), &declared);
        // Records the slot without the stage's base, which ProgramFor adds again. The sum must
        // equal the binding used for the name below: pixel b2 is stored as 2 and named for 14 + 2
        // = 16.
        out->blocks.push_back({uint8_t(slot), uint32_t(declared)});
        const unsigned binding = slot + (pixelStage ? kPixelUniformBase : 0);
        // GLSL looks a uniform block up by its block name, which comes from the type, so the type
        // is renamed and not the variable.
        spvc_compiler_set_name(compiler, blocks[i].base_type_id, BlockName(binding).c_str());
    }

    spvc_variable_id dummySampler = 0;
    // Texture loads use no sampler, but GLSL needs a combined one for them too. The dummy stands
    // in, and must be built before the pairs are; the id stays 0 when the shader needs none.
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    spvc_compiler_build_combined_image_samplers(compiler);
    const spvc_combined_image_sampler* pairs = nullptr;
    spvc_compiler_get_combined_image_samplers(compiler, &pairs, &count);
    if (count > size_t(kMaxPairs)) {
        *problem = "code: more than 16 texture-sampler pairs";
        return E_INVALIDARG;
    }
    for (size_t i = 0; i < count; ++i) {
        const unsigned textureSlot =
            spvc_compiler_get_decoration(compiler, pairs[i].image_id, SpvDecorationBinding);
        const bool loadsOnly = dummySampler != 0 && pairs[i].sampler_id == dummySampler;
        // The dummy has no slot of its own, so 0 merely passes the range check; the pair is
        // recorded with sampler -1.
        const unsigned samplerSlot =
            loadsOnly ? 0 : spvc_compiler_get_decoration(compiler, pairs[i].sampler_id,
                                                         SpvDecorationBinding);
        if (textureSlot >= unsigned(kResourceSlots) || samplerSlot >= unsigned(kSamplerSlots)) {
            *problem = "code: a texture or sampler slot";
            return E_INVALIDARG;
        }
        // Units follow the order of the pairs, from a base per stage: a pixel shader's third pair
        // gets kPixelUnitBase + 2, whatever its texture slot.
        const uint8_t unit = uint8_t((pixelStage ? kPixelUnitBase : kVertexUnitBase) + i);
        spvc_compiler_set_name(compiler, pairs[i].combined_id, UnitName(unit).c_str());
        out->pairs.push_back({unit, uint8_t(textureSlot), int8_t(loadsOnly ? -1 : int(samplerSlot))});
    }

    // Varyings by semantic; vertex inputs in order; pixel outputs by target index.
    const spvc_reflected_resource* inputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
    if (pixelStage) {
        for (size_t i = 0; i < count; ++i) {
            // Without a location the stages link by name alone, so a pixel shader may read fewer
            // varyings than the vertex shader writes, or in another order.
            spvc_compiler_unset_decoration(compiler, inputs[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, inputs[i].id,
                                   VaryingName(SemanticOf(compiler, inputs[i].id)).c_str());
        }
    } else {
        // Each location is also an index into the inputs list, since both come from the same
        // resources; the loop below relies on that.
        out->inputs = ReflectVertexInputs(compiler, resources);
        for (const VertexInput& input : out->inputs)
            spvc_compiler_set_decoration(compiler, inputs[input.location].id, SpvDecorationLocation,
                                         input.location);
    }
    const spvc_reflected_resource* outputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
    for (size_t i = 0; i < count; ++i) {
        const Semantic semantic = SemanticOf(compiler, outputs[i].id);
        if (pixelStage) {
            // The semantic's index picks the render target: SV_Target2 is written to location 2.
            spvc_compiler_set_decoration(compiler, outputs[i].id, SpvDecorationLocation,
                                         semantic.index);
        } else {
            spvc_compiler_unset_decoration(compiler, outputs[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, outputs[i].id, VaryingName(semantic).c_str());
        }
    }

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
        *problem = "shader translation failed: " + cross.error;
        return E_FAIL;
    }
    // The text belongs to the context, which goes when cross is destroyed on return, so it is
    // copied into out here.
    out->glsl = es ? WithHighpSamplers(glsl) : std::string(glsl);
    return S_OK;
}

}  // namespace gpu
