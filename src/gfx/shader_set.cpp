// Shader sets: reading a shader source's compressed twin (".shader"),
// unpacking it (packed_shader.h), compiling one entry point, and building
// the vertex shader, input layout, pixel shader and constant buffer of one
// 2D draw from it. The development build compiles the plain sources instead
// and is told of every set built (shaderLoading).
// Every set reads and inflates its file once per entry; a compile of a text
// already compiled for the same entry and target is not run again.
#include "gfx/shader_set.h"

#include <cstring>
#include <string>
#include <vector>

#include "gfx/packed_shader.h"
#include "gfx/program_shaders.h"
#include "gfx/renderer.h"
#include "gfx/shader_reload.h"
#include "platform/os/os.h"

ShaderLoading shaderLoading{};

namespace {

constexpr size_t kPathCapacity = 260;  // the buffer the packed file's name is built in
constexpr char kPackedExtension[] = ".shader";
// A packed file beyond this is refused unread (the largest holds a few KB).
constexpr size_t kMaxFileBytes = 16u << 20;

void DebugLine(const std::string& text) { os::OutputDebugString((text + "\n").c_str()); }

// sourcePath with its extension replaced by ".shader" and its separators
// made '/' (which every file system here opens, so that the name in a
// message is the one opened), built in a buffer of kPathCapacity bytes.
// False when the result would not fit.
bool PackedName(const char* sourcePath, char (&path)[kPathCapacity]) {
    const size_t length = std::strlen(sourcePath);
    if (length >= kPathCapacity) return false;
    std::memcpy(path, sourcePath, length + 1);
    for (size_t i = 0; i < length; ++i)
        if (path[i] == '\\') path[i] = '/';
    os::PathRemoveExtension(path);
    const size_t stem = std::strlen(path);
    if (stem + sizeof kPackedExtension > kPathCapacity) return false;
    std::memcpy(path + stem, kPackedExtension, sizeof kPackedExtension);
    return true;
}

// The last code each entry of each source was compiled to, with the text it
// came from: the post-processor's sets all compile the same vertex entry of
// one source, and the same text compiles to the same code. An entry whose
// text changed (the development build's reload) is compiled again and kept
// in its place, so this holds one record per entry the program names.
struct CompiledEntry {
    std::string sourcePath, entry, target, text;
    std::vector<uint8_t> code;
};
std::vector<CompiledEntry> compiledEntries;

// Compiles one entry of a source text; a compile error goes to a message
// box and the debug output, as at start-up it always has.
int32_t CompileText(const char* text, size_t length, const char* sourcePath, const char* entry,
                    const char* target, hlsl::BlobPtr* code) {
    CompiledEntry* known = nullptr;
    for (CompiledEntry& e : compiledEntries)
        if (e.sourcePath == sourcePath && e.entry == entry && e.target == target) known = &e;
    if (known && known->text.size() == length && std::memcmp(known->text.data(), text, length) == 0) {
        *code = hlsl::MakeBlob(known->code.data(), known->code.size());
        return hlsl::S_OK;
    }
    hlsl::BlobPtr errors;
    const int32_t result = hlsl::Compile(text, length, sourcePath, entry, target,
                                         hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, code, &errors);
    if (result >= 0 && *code) {
        if (!known) known = &compiledEntries.emplace_back(CompiledEntry{sourcePath, entry, target, {}, {}});
        known->text.assign(text, length);
        known->code = (*code)->bytes;
    }
    if (result < 0 && errors && errors->size() > 0) {
        const std::string message(errors->bytes.begin(), errors->bytes.end());
        os::MessageBox(nullptr, message.c_str(), "Error", os::MB_OK);
        os::OutputDebugString(message.c_str());
    }
    return result;
}

}  // namespace

void ShaderSet::release() {
    vertexShader.release();
    pixelShader.release();
    constantBuffer.release();
    inputLayout.release();
}

void ShaderSetRelease::operator()(ShaderSet* set) const {
    set->release();
    delete set;
}

void WriteConstants(ShaderSet* set, const void* block) {
    if (!set) return;
    gpu::UpdateSubresource(renderer.context.get(), set->constantBuffer.get(), 0, nullptr, block, 0,
                           0);
}

int32_t CompileShaderFile(const char* sourcePath, const char* entry, const char* target,
                          hlsl::BlobPtr* code) {
    if (code) code->reset();
    if (!sourcePath || !code) return hlsl::E_INVALIDARG;

    if (shaderLoading.plainSources) {
        ExpandedShader source;
        if (!ReadShaderSource(sourcePath, &source)) {
            DebugLine("shader source " + source.error);
            return hlsl::E_FAIL;
        }
        return CompileText(source.text.data(), source.text.size(), sourcePath, entry, target, code);
    }

    char path[kPathCapacity];
    if (!PackedName(sourcePath, path)) {
        DebugLine(std::string("shader name too long: ") + sourcePath);
        return hlsl::E_FAIL;
    }

    std::vector<uint8_t> bytes;
    const os::ReadStatus status = os::ReadWholeFile(path, kMaxFileBytes, &bytes);
    if (status != os::ReadStatus::ok) {
        DebugLine(std::string("shader file ") + path + " " + os::ReadStatusText(status));
        return hlsl::E_FAIL;
    }
    UnpackedShader unpacked;
    const bool usable = UnpackShader(bytes.data(), bytes.size(), &unpacked);
    bytes = {};
    if (!usable) {
        DebugLine(std::string("shader file ") + path + " " + unpacked.problem);
        return hlsl::E_FAIL;
    }
    return CompileText(unpacked.text.data(), unpacked.text.size(), sourcePath, entry, target, code);
}

namespace {

ShaderSetPtr BuildShaderSet(const char* sourcePath, const char* pixelEntry, const char* vertexEntry,
                            const gpu::InputElementDesc* elements, uint32_t elementCount,
                            uint32_t constantSize) {
    ShaderSetPtr set(new ShaderSet);
    gpu::Device* device = renderer.device.get();

    hlsl::BlobPtr code;
    if (gpu::Failed(CompileShaderFile(sourcePath, vertexEntry, programShaders::kVertexTarget, &code)))
        return set;
    if (gpu::Failed(gpu::CreateVertexShader(device, code->data(), code->size(), nullptr,
                                            &set->vertexShader))) {
        return set;
    }
    const gpu::HRESULT layoutResult = gpu::CreateInputLayout(device, elements, elementCount,
                                                             code->data(), code->size(),
                                                             &set->inputLayout);
    code.reset();
    if (gpu::Failed(layoutResult)) return set;

    if (gpu::Failed(CompileShaderFile(sourcePath, pixelEntry, programShaders::kPixelTarget, &code)))
        return set;
    const gpu::HRESULT pixelResult = gpu::CreatePixelShader(device, code->data(), code->size(),
                                                            nullptr, &set->pixelShader);
    code.reset();
    if (gpu::Failed(pixelResult)) return set;

    const gpu::BufferDesc constants{constantSize, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER,
                                    0, 0, 0};
    // A set without its constant buffer still draws (with zero constants).
    Created(gpu::CreateBuffer(device, &constants, nullptr, &set->constantBuffer),
            "a shader set's constant buffer");
    return set;
}

}  // namespace

ShaderSetPtr LoadShaderSet(const char* sourcePath, const char* pixelEntry, const char* vertexEntry,
                           const gpu::InputElementDesc* elements, uint32_t elementCount,
                           uint32_t constantSize) {
    ShaderSetPtr set = BuildShaderSet(sourcePath, pixelEntry, vertexEntry, elements, elementCount,
                                      constantSize);
    if (shaderLoading.loaded)
        shaderLoading.loaded(set.get(), {sourcePath, pixelEntry, vertexEntry, elements, elementCount,
                                         constantSize});
    return set;
}
