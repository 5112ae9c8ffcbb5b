// Vertex and pixel shaders and input layouts of platform/gpu.
//
// A shader's code is platform/hlsl's blob: a header and SPIR-V. SPIRV-Cross
// turns the SPIR-V into GLSL 330, or GLSL ES 3.00 with every float, int and
// sampler highp on an ES context, compiled into a GL shader object; a vertex
// and a pixel shader are linked into one program the first time they draw
// together, and the program is kept until either shader goes. What GL shares
// between the stages of a program is named so that it never collides:
//   - constant buffers: vertex b0..b13 -> GL bindings 0..13, pixel b0..b13 ->
//     14..27, so the two stages' slots stay independent; a block is named
//     after its binding and bound with glUniformBlockBinding at link time;
//   - each texture/sampler pair the shader uses becomes a combined sampler on
//     its own GL unit, named after the unit and set with glUniform1i at link
//     time; the context binds slot tN and slot sM to the unit at draw time;
//   - varyings are named after their HLSL semantic, so that the stages link.
// The vertex stage maps depth 0..1 to GL's -1..1 and, where GL's origin
// cannot move to the upper left (device.cpp), flips clip-space y, so targets
// keep Direct3D's conventions: row 0 is the top, depth runs 0 to 1.
// Vertex inputs take locations in declaration order; an input layout matches
// them by semantic name and index.

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu/objects.h"
#include "platform/hlsl/hlsl.h"

namespace gpu {
namespace {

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
    if (!text) return s;
    std::string all = text;
    for (char& c : all) c = AsciiUpper(c);
    size_t digits = all.size();
    while (digits > 0 && AsciiDigit(all[digits - 1])) --digits;
    s.name = all.substr(0, digits);
    if (digits < all.size()) s.index = uint32_t(std::stoul(all.substr(digits)));
    return s;
}

// The GLSL name of a varying: the same in both stages, so that they link.
std::string VaryingName(const Semantic& semantic) {
    return "vary_" + semantic.name + std::to_string(semantic.index);
}

// One SPIRV-Cross context per translation, destroyed on every path.
struct Cross {
    spvc_context context = nullptr;
    spvc_compiler compiler = nullptr;
    std::string error;
    ~Cross() {
        if (context) spvc_context_destroy(context);
    }
};

void OnCrossError(void* user, const char* text) { static_cast<Cross*>(user)->error = text; }

// Checks the blob and parses its SPIR-V. Leaves the header in *header.
HRESULT OpenCode(const void* code, size_t size, Cross* cross, const hlsl::CodeHeader** header) {
    *header = hlsl::ReadCodeHeader(code, size);
    if (!*header) return Refuse("shader code", "header");
    if (spvc_context_create(&cross->context) != SPVC_SUCCESS) return E_OUTOFMEMORY;
    spvc_context_set_error_callback(cross->context, OnCrossError, cross);
    const auto* words = reinterpret_cast<const SpvId*>(static_cast<const uint8_t*>(code) +
                                                        sizeof(hlsl::CodeHeader));
    spvc_parsed_ir ir = nullptr;
    if (spvc_context_parse_spirv(cross->context, words, (*header)->spirvWords, &ir) !=
            SPVC_SUCCESS ||
        spvc_context_create_compiler(cross->context, SPVC_BACKEND_GLSL, ir,
                                     SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &cross->compiler) != SPVC_SUCCESS) {
        Warn("shader code rejected: %s", cross->error.c_str());
        return Refuse("shader code", "SPIR-V");
    }
    return S_OK;
}

const spvc_reflected_resource* List(spvc_resources resources, spvc_resource_type type,
                                    size_t* count) {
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
        result.push_back({semantic.name, semantic.index, uint32_t(i),
                          spvc_type_get_vector_size(type),
                          base == SPVC_BASETYPE_FP32 || base == SPVC_BASETYPE_FP16});
    }
    return result;
}

bool MinimumLevelMet(Device* device, uint32_t shaderModel) {
    const FeatureLevel needed = shaderModel >= 50   ? FeatureLevel::L11_0
                                : shaderModel >= 41 ? FeatureLevel::L10_1
                                                    : FeatureLevel::L10_0;
    return uint32_t(device->level) >= uint32_t(needed);
}

HRESULT ReadInputLayoutCode(const void* code, size_t size, std::vector<VertexInput>* inputs) {
    Cross cross;
    const hlsl::CodeHeader* header = nullptr;
    HRESULT hr = OpenCode(code, size, &cross, &header);
    if (Failed(hr)) return hr;
    if (header->stage != hlsl::Stage::vertex) return Refuse("CreateInputLayout", "code: not a vertex shader");
    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(cross.compiler, &resources) != SPVC_SUCCESS)
        return Refuse("CreateInputLayout", "code: no resources");
    *inputs = ReflectVertexInputs(cross.compiler, resources);
    return S_OK;
}

struct VertexFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
    uint32_t bytes;
};

bool VertexFormatOf(Format format, VertexFormat* out) {
    switch (format) {
        case Format::R32G32B32A32_FLOAT: *out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
        case Format::R32G32B32_FLOAT: *out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
        case Format::R32G32_FLOAT: *out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
        case Format::R32_FLOAT: *out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
        case Format::R8G8B8A8_UNORM: *out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
        default: return false;
    }
}

bool SameName(const char* a, const std::string& b) {
    if (std::strlen(a) != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (AsciiUpper(a[i]) != b[i]) return false;
    return true;
}

// ESSL 3.00 samples a sampler2D at lowp unless told otherwise, and the
// values read take the sampler's precision: ask for highp, right after the
// version line (SPIRV-Cross sets only float and int).
std::string WithHighpSamplers(const char* glsl) {
    std::string text = glsl;
    const size_t line = text.find('\n');
    if (line != std::string::npos) text.insert(line + 1, "precision highp sampler2D;\n");
    return text;
}

// A compiled GL shader object, or 0 (GL's log reaches the debug output).
GLuint CompileGlsl(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Warn("GL refused a translated shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// An ES program needs a fragment shader even when Direct3D binds none (a
// depth-only draw; the context masks colour writes then): this empty one.
GLuint EmptyPixelShader(Device* device) {
    if (!device->emptyPixelShader)
        device->emptyPixelShader = CompileGlsl(GL_FRAGMENT_SHADER, "#version 300 es\nvoid main() {}\n");
    return device->emptyPixelShader;
}

}  // namespace

HRESULT TranslateShader(Device* device, const void* code, size_t size, bool pixelStage,
                        ShaderCode* out) {
    Cross cross;
    const hlsl::CodeHeader* header = nullptr;
    HRESULT hr = OpenCode(code, size, &cross, &header);
    if (Failed(hr)) return hr;
    const hlsl::Stage wanted = pixelStage ? hlsl::Stage::pixel : hlsl::Stage::vertex;
    const SpvExecutionModel model = spvc_compiler_get_execution_model(cross.compiler);
    if (header->stage != wanted ||
        model != (pixelStage ? SpvExecutionModelFragment : SpvExecutionModelVertex))
        return Refuse("Create*Shader", "code: the stage");
    if (!MinimumLevelMet(device, header->shaderModel))
        return Refuse("Create*Shader", "code: the shader model above the device level");

    spvc_compiler compiler = cross.compiler;
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION,
                                   device->es ? 300 : 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES,
                                   device->es ? SPVC_TRUE : SPVC_FALSE);
    if (device->es) {
        spvc_compiler_options_set_bool(
            options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_FLOAT_PRECISION_HIGHP, SPVC_TRUE);
        spvc_compiler_options_set_bool(
            options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_INT_PRECISION_HIGHP, SPVC_TRUE);
    }
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS,
                                   SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION,
                                   SPVC_FALSE);
    if (!pixelStage) {
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y,
                                       device->flipsY ? SPVC_TRUE : SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION,
                                       SPVC_TRUE);
    }
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
        return Refuse("Create*Shader", "code: no resources");

    size_t count = 0;
    const spvc_reflected_resource* blocks = List(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned slot = spvc_compiler_get_decoration(compiler, blocks[i].id, SpvDecorationBinding);
        if (slot >= unsigned(kConstantSlots)) return Refuse("Create*Shader", "code: a constant buffer slot");
        size_t declared = 0;
        spvc_compiler_get_declared_struct_size(
            compiler, spvc_compiler_get_type_handle(compiler, blocks[i].base_type_id), &declared);
        out->blocks.push_back({uint8_t(slot), uint32_t(declared)});
        const unsigned binding = slot + (pixelStage ? kPixelUniformBase : 0);
        spvc_compiler_set_name(compiler, blocks[i].base_type_id, BlockName(binding).c_str());
    }

    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    spvc_compiler_build_combined_image_samplers(compiler);
    const spvc_combined_image_sampler* pairs = nullptr;
    spvc_compiler_get_combined_image_samplers(compiler, &pairs, &count);
    if (count > 16) return Refuse("Create*Shader", "code: more than 16 texture-sampler pairs");
    for (size_t i = 0; i < count; ++i) {
        const unsigned textureSlot =
            spvc_compiler_get_decoration(compiler, pairs[i].image_id, SpvDecorationBinding);
        const bool loadsOnly = dummySampler != 0 && pairs[i].sampler_id == dummySampler;
        const unsigned samplerSlot =
            loadsOnly ? 0 : spvc_compiler_get_decoration(compiler, pairs[i].sampler_id,
                                                         SpvDecorationBinding);
        if (textureSlot >= unsigned(kResourceSlots) || samplerSlot >= unsigned(kSamplerSlots))
            return Refuse("Create*Shader", "code: a texture or sampler slot");
        const uint8_t unit = uint8_t((pixelStage ? kPixelUnitBase : kVertexUnitBase) + i);
        spvc_compiler_set_name(compiler, pairs[i].combined_id, UnitName(unit).c_str());
        out->pairs.push_back({unit, uint8_t(textureSlot), int8_t(loadsOnly ? -1 : int(samplerSlot))});
    }

    // Varyings by semantic; vertex inputs in order; pixel outputs by target index.
    const spvc_reflected_resource* inputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
    if (pixelStage) {
        for (size_t i = 0; i < count; ++i) {
            spvc_compiler_unset_decoration(compiler, inputs[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, inputs[i].id,
                                   VaryingName(SemanticOf(compiler, inputs[i].id)).c_str());
        }
    } else {
        out->inputs = ReflectVertexInputs(compiler, resources);
        for (const VertexInput& input : out->inputs)
            spvc_compiler_set_decoration(compiler, inputs[input.location].id, SpvDecorationLocation,
                                         input.location);
    }
    const spvc_reflected_resource* outputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
    for (size_t i = 0; i < count; ++i) {
        const Semantic semantic = SemanticOf(compiler, outputs[i].id);
        if (pixelStage) {
            spvc_compiler_set_decoration(compiler, outputs[i].id, SpvDecorationLocation,
                                         semantic.index);
        } else {
            spvc_compiler_unset_decoration(compiler, outputs[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, outputs[i].id, VaryingName(semantic).c_str());
        }
    }

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
        Warn("shader translation failed: %s", cross.error.c_str());
        return E_FAIL;
    }
    const std::string source = device->es ? WithHighpSamplers(glsl) : std::string(glsl);
    const GLuint shader = CompileGlsl(pixelStage ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, source);
    if (!shader) return E_FAIL;
    out->shader = shader;
    return S_OK;
}

std::string BlockName(unsigned binding) { return "block" + std::to_string(binding); }

std::string UnitName(unsigned unit) { return "unit" + std::to_string(unit); }

GLuint ProgramFor(Device* device, const ShaderCode* vertex, const ShaderCode* pixel) {
    const GLuint pixelShader = pixel ? pixel->shader : 0;
    for (const LinkedProgram& p : device->programs)
        if (p.vertexShader == vertex->shader && p.pixelShader == pixelShader) return p.program;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex->shader);
    if (pixel) glAttachShader(program, pixel->shader);
    else if (device->es && EmptyPixelShader(device)) glAttachShader(program, EmptyPixelShader(device));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Warn("GL cannot link a vertex and a pixel shader: %s", log);
        glDeleteProgram(program);
        return 0;
    }
    // Blocks and samplers are set once per program; it stays current, and
    // the context's cache is told so.
    glUseProgram(program);
    if (device->context) device->context->currentProgram = program;
    const struct {
        const ShaderCode* code;
        unsigned blockBase;
    } stages[] = {{vertex, 0}, {pixel, unsigned(kPixelUniformBase)}};
    for (const auto& stage : stages) {
        if (!stage.code) continue;
        for (const BlockUse& block : stage.code->blocks) {
            const unsigned binding = stage.blockBase + block.slot;
            const GLuint index = glGetUniformBlockIndex(program, BlockName(binding).c_str());
            if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
        }
        for (const SamplerPair& pair : stage.code->pairs) {
            const GLint location = glGetUniformLocation(program, UnitName(pair.unit).c_str());
            if (location >= 0) glUniform1i(location, GLint(pair.unit));
        }
    }
    device->programs.push_back({vertex->shader, pixelShader, program});
    return program;
}

void ForgetPrograms(Device* device, GLuint shader) {
    auto& list = device->programs;
    for (auto it = list.begin(); it != list.end();) {
        if (it->vertexShader == shader || it->pixelShader == shader) {
            if (device->context && device->context->currentProgram == it->program)
                device->context->currentProgram = ~0u;
            glDeleteProgram(it->program);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CreateVertexShader(Device* device, const void* code, size_t size, void* linkage,
                           Ptr<VertexShader>* shader) {
    if (!device || !code || !shader || linkage)
        return Refuse("CreateVertexShader", "a null device, code or shader, or a linkage");
    ShaderCode translated;
    HRESULT hr = TranslateShader(device, code, size, false, &translated);
    if (Failed(hr)) return hr;
    CountLive(Kind::vertexShader, +1);
    auto* object = new VertexShader;
    object->code = std::move(translated);
    *shader->put() = object;
    return S_OK;
}

HRESULT CreatePixelShader(Device* device, const void* code, size_t size, void* linkage,
                          Ptr<PixelShader>* shader) {
    if (!device || !code || !shader || linkage)
        return Refuse("CreatePixelShader", "a null device, code or shader, or a linkage");
    ShaderCode translated;
    HRESULT hr = TranslateShader(device, code, size, true, &translated);
    if (Failed(hr)) return hr;
    CountLive(Kind::pixelShader, +1);
    auto* object = new PixelShader;
    object->code = std::move(translated);
    *shader->put() = object;
    return S_OK;
}

HRESULT CreateInputLayout(Device* device, const InputElementDesc* elements, uint32_t count,
                          const void* code, size_t size, Ptr<InputLayout>* layout) {
    constexpr uint32_t kAppendAligned = 0xFFFFFFFFu;
    if (!device || !code || !layout || count > 32 || (count > 0 && !elements))
        return Refuse("CreateInputLayout", "a null device, code or layout, or count");
    std::vector<VertexInput> inputs;
    HRESULT hr = ReadInputLayoutCode(code, size, &inputs);
    if (Failed(hr)) return hr;

    // Resolve offsets and formats first, so nothing is made for a bad layout.
    struct Resolved {
        VertexFormat format;
        uint32_t offset;
    };
    std::vector<Resolved> resolved(count);
    uint32_t nextOffset[kVertexSlots] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        if (!e.semanticName || e.inputSlot >= uint32_t(kVertexSlots) ||
            e.inputSlotClass != InputClassification::PER_VERTEX_DATA ||
            !VertexFormatOf(e.format, &resolved[i].format))
            return Refuse("CreateInputLayout", "an element's name, slot, class or format");
        resolved[i].offset = e.alignedByteOffset == kAppendAligned ? nextOffset[e.inputSlot]
                                                                   : e.alignedByteOffset;
        nextOffset[e.inputSlot] = resolved[i].offset + resolved[i].format.bytes;
    }
    std::vector<int> match(inputs.size(), -1);
    for (size_t k = 0; k < inputs.size(); ++k) {
        for (uint32_t i = 0; i < count; ++i)
            if (SameName(elements[i].semanticName, inputs[k].semantic) &&
                elements[i].semanticIndex == inputs[k].index)
                match[k] = int(i);
        if (match[k] < 0 || !inputs[k].isFloat) {
            Warn("input layout does not provide %s%u", inputs[k].semantic.c_str(), inputs[k].index);
            return Refuse("CreateInputLayout", "the elements: an input of the shader");
        }
    }

    CountLive(Kind::inputLayout, +1);
    auto* object = new InputLayout;
    glGenVertexArrays(1, &object->vertexArray);
    for (size_t k = 0; k < inputs.size(); ++k) {
        const InputElementDesc& e = elements[match[k]];
        const Resolved& r = resolved[match[k]];
        object->attributes.push_back({inputs[k].location, e.inputSlot, r.offset, r.format.components,
                                      r.format.type, r.format.normalized});
        object->slotMask |= 1u << e.inputSlot;
        object->slotExtent[e.inputSlot] =
            std::max(object->slotExtent[e.inputSlot], r.offset + r.format.bytes);
    }
    *layout->put() = object;
    return S_OK;
}

}  // namespace gpu
