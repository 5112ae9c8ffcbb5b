// RebuildShaderSet and the plain source reader; see shader_reload.h.
#include "gfx/shader_reload.h"

#include <cstdint>

#include "gfx/program_shaders.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"

namespace {

// 16u << 20 is 16777216 bytes; shifting back by 20 gives the 16 shown in the error text. The limit
// holds for the source and for each included file.
constexpr size_t kMaxSourceBytes = 16u << 20;

// The first line of a message blob.
std::string FirstLine(const hlsl::BlobPtr& messages) {
    // No messages give an empty string, which CompileEntry replaces with a line of its own.
    if (!messages || messages->size() == 0) return {};
    std::string text(messages->bytes.begin(), messages->bytes.end());
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// The reader handed to ExpandShaderIncludes. It reports every failed read as plain false, so an
// include that is too large gets the same "cannot open include file" message as a missing one.
bool ReadText(const std::string& path, std::string* text) {
    std::vector<uint8_t> bytes;
    if (os::ReadWholeFile(path.c_str(), kMaxSourceBytes, &bytes) != os::ReadStatus::ok) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool CompileEntry(const std::string& text, const ShaderRecipe& recipe, const char* entry,
                  const char* target, hlsl::BlobPtr* code, std::string* firstError) {
    hlsl::BlobPtr messages;
    const int32_t result = hlsl::Compile(text.data(), text.size(), recipe.sourcePath, entry, target,
                                         hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, code, &messages);
    // Messages that come with a successful compile are dropped, and *firstError is left as it was.
    if (result >= 0) return true;
    *firstError = FirstLine(messages);
    if (firstError->empty()) *firstError = std::string(recipe.sourcePath) + ": " + entry + " does not compile";
    return false;
}

}  // namespace

bool ReadShaderSource(const char* sourcePath, ExpandedShader* source) {
    *source = {};
    std::vector<uint8_t> bytes;
    const os::ReadStatus status = os::ReadWholeFile(sourcePath, kMaxSourceBytes, &bytes);
    if (status != os::ReadStatus::ok) {
        source->error = std::string(sourcePath) + " " + os::ReadStatusText(status);
        if (status == os::ReadStatus::tooLarge)
            source->error += " (" + std::to_string(kMaxSourceBytes >> 20) + " MB)";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    // ReadText is called for the includes only; the source's own text was read above so that its
    // read status could go into the error.
    return ExpandShaderIncludes(sourcePath, text, ReadText, source);
}

// Everything new is built in local variables first. Any return before the moves at the end leaves
// the set as it was, so the running program can go on drawing with it.
bool RebuildShaderSet(ShaderSet& set, const ShaderRecipe& recipe, std::string* firstError) {
    firstError->clear();
    ExpandedShader source;
    if (!ReadShaderSource(recipe.sourcePath, &source)) {
        *firstError = source.error;
        return false;
    }
    const std::string& text = source.text;
    hlsl::BlobPtr vertexCode, pixelCode;
    // The vertex entry goes first and || stops at the first failure, so *firstError belongs to the
    // entry that failed first.
    if (!CompileEntry(text, recipe, recipe.vertexEntry, programShaders::kVertexTarget, &vertexCode,
                      firstError) ||
        !CompileEntry(text, recipe, recipe.pixelEntry, programShaders::kPixelTarget, &pixelCode,
                      firstError))
        return false;

    gpu::Device* device = renderer.device.get();
    gpu::Ptr<gpu::VertexShader> vertexShader;
    gpu::Ptr<gpu::InputLayout> inputLayout;
    gpu::Ptr<gpu::PixelShader> pixelShader;
    // The input layout is made against the new vertex code, which is why it is replaced together
    // with the shaders: a changed vertex input needs a layout that matches it.
    if (gpu::Failed(gpu::CreateVertexShader(device, vertexCode->data(), vertexCode->size(), nullptr,
                                            &vertexShader)) ||
        gpu::Failed(gpu::CreateInputLayout(device, recipe.elements, recipe.elementCount,
                                           vertexCode->data(), vertexCode->size(), &inputLayout)) ||
        gpu::Failed(gpu::CreatePixelShader(device, pixelCode->data(), pixelCode->size(), nullptr,
                                           &pixelShader))) {
        *firstError = std::string(recipe.sourcePath) + ": the device refused the compiled code";
        return false;
    }
    set.vertexShader = std::move(vertexShader);
    set.inputLayout = std::move(inputLayout);
    set.pixelShader = std::move(pixelShader);
    // An existing buffer is kept along with its contents, still at the size it was made with.
    // Failing to make one here is only printed by Created, and the rebuild still counts as a
    // success.
    if (!set.constantBuffer) {  // a set that never built at start-up
        const gpu::BufferDesc constants{recipe.constantSize, gpu::Usage::DEFAULT,
                                        gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
        Created(gpu::CreateBuffer(device, &constants, nullptr, &set.constantBuffer),
                "a shader set's constant buffer");
    }
    return true;
}
