// Vertex and pixel shaders and input layouts of platform/gpu.
//
// A shader's code is platform/hlsl's blob: a header and SPIR-V, which
// spirv_cross/translate.cpp (SPIRV-Cross) turns into GLSL 330, or GLSL ES 3.00 with
// every float, int and sampler highp on an ES context; or a header and a
// shader translated at build time for the browser's context (a build with
// BREVANTIS_PRECOMPILED_SHADERS has no translator and takes only those).
// The GLSL is compiled into a GL shader object; a vertex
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

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu/objects.h"
#include "platform/hlsl/hlsl.h"

namespace gpu {
namespace {

// Semantic names are ASCII; the C library's toupper follows the locale
// (in Turkish, 'i' does not become 'I'), so it is not used here.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool MinimumLevelMet(Device* device, uint32_t shaderModel) {
    const FeatureLevel needed = shaderModel >= 50   ? FeatureLevel::L11_0
                                : shaderModel >= 41 ? FeatureLevel::L10_1
                                                    : FeatureLevel::L10_0;
    return uint32_t(device->level) >= uint32_t(needed);
}

#if !BREVANTIS_PRECOMPILED_SHADERS
// The translator's refusal as this layer's: E_INVALIDARG said as a refused
// call, anything else on the debug output.
HRESULT Translated(HRESULT hr, const std::string& problem) {
    if (hr == E_INVALIDARG) return Refuse("Create*Shader", problem.c_str());
    Warn("%s", problem.c_str());
    return hr;
}
#endif

// The shader in a code blob of the given stage, translated for this
// device: read from a record made at build time, or (with a translator)
// translated from SPIR-V now. inputsOnly: a vertex shader's inputs are all
// that is wanted.
HRESULT ReadCode(Device* device, const void* code, size_t size, hlsl::Stage stage, bool inputsOnly,
                 TranslatedShader* out) {
    const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(code, size);
    if (!header) return Refuse("shader code", "header");
    if (header->stage != stage) return Refuse("Create*Shader", "code: the stage");
    // A precompiled shader's faults are the build's or the file's, not the
    // caller's: said in every build.
    if (header->magic == hlsl::kTranslatedMagic) {
        if (!ReadTranslatedShader(header + 1, header->length, out) ||
            (stage == hlsl::Stage::pixel && !out->inputs.empty())) {
            Warn("a precompiled shader's record is damaged");
            return E_INVALIDARG;
        }
        if (!inputsOnly && (out->es != device->es || out->flipsY != device->flipsY)) {
            const auto kind = [](bool es, bool flipsY) {
                return std::string(es ? "OpenGL ES" : "desktop OpenGL") + (flipsY ? " flipping y" : "");
            };
            Warn("a shader precompiled for %s met a context of %s%s", kind(out->es, out->flipsY).c_str(),
                 kind(device->es, device->flipsY).c_str(), device->es ? "" : " (BREVANTIS_GL=es3 asks for ES)");
            return E_INVALIDARG;
        }
        return S_OK;
    }
#if BREVANTIS_PRECOMPILED_SHADERS
    (void)inputsOnly;
    return Refuse("shader code", "SPIR-V, and this build translates none");
#else
    const auto* words = reinterpret_cast<const uint32_t*>(header + 1);
    std::string problem;
    HRESULT hr = inputsOnly ? ReadSpirvVertexInputs(words, header->length, &out->inputs, &problem)
                            : TranslateSpirv(words, header->length, stage == hlsl::Stage::pixel,
                                             device->es, device->flipsY, out, &problem);
    return Failed(hr) ? Translated(hr, problem) : S_OK;
#endif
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
    const hlsl::Stage stage = pixelStage ? hlsl::Stage::pixel : hlsl::Stage::vertex;
    const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(code, size);
    if (header && header->stage == stage && !MinimumLevelMet(device, header->shaderModel))
        return Refuse("Create*Shader", "code: the shader model above the device level");
    TranslatedShader translated;
    HRESULT hr = ReadCode(device, code, size, stage, false, &translated);
    if (Failed(hr)) return hr;
    const GLuint shader =
        CompileGlsl(pixelStage ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, translated.glsl);
    if (!shader) return E_FAIL;
    out->shader = shader;
    out->blocks = std::move(translated.blocks);
    out->pairs = std::move(translated.pairs);
    out->inputs = std::move(translated.inputs);
    return S_OK;
}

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
    TranslatedShader translated;
    HRESULT hr = ReadCode(device, code, size, hlsl::Stage::vertex, true, &translated);
    if (Failed(hr)) return hr;
    const std::vector<VertexInput>& inputs = translated.inputs;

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
