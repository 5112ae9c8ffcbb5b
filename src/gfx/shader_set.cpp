// Shader sets: loading a shader source's compressed twin (".shader"),
// inflating it, compiling one entry point, and building the vertex shader,
// input layout, pixel shader and constant buffer of one 2D draw from it.
// Nothing is cached: every set reads and inflates its file once per entry.
#include "gfx/shader_set.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gfx/renderer.h"
#include "platform/os/os.h"

namespace {

constexpr size_t kPathCapacity = 260;  // the buffer the packed file's name is built in
constexpr char kPackedExtension[] = ".shader";
// A source length beyond this in a packed file's header is taken as damage,
// not as a reason to allocate.
constexpr uint32_t kMaxSourceLength = 64u << 20;

void DebugLine(const std::string& text) { os::OutputDebugString((text + "\n").c_str()); }

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// sourcePath with its extension replaced by ".shader", built in a buffer of
// kPathCapacity bytes. False when the result would not fit.
bool PackedName(const char* sourcePath, char (&path)[kPathCapacity]) {
    const size_t length = std::strlen(sourcePath);
    if (length >= kPathCapacity) return false;
    std::memcpy(path, sourcePath, length + 1);
    os::PathRemoveExtension(path);
    const size_t stem = std::strlen(path);
    if (stem + sizeof kPackedExtension > kPathCapacity) return false;
    std::memcpy(path + stem, kPackedExtension, sizeof kPackedExtension);
    return true;
}

// Reads the packed file: the source length from its header and the whole
// file's worth of buffer holding the zlib stream that follows.
bool ReadPacked(const char* path, uint32_t* sourceLength, std::vector<uint8_t>* stream) {
    const FileHandle file(os::OpenFile(path, "rb"));
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size < 4 || uint64_t(size) > std::numeric_limits<uInt>::max()) return false;
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return false;

    uint8_t header[4];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
    *sourceLength = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                    uint32_t(header[3]) << 24;

    stream->assign(size_t(size), 0);
    const size_t streamSize = size_t(size) - sizeof header;
    if (std::fread(stream->data(), 1, streamSize, file.get()) != streamSize) return false;
    stream->resize(streamSize);
    return true;
}

// Inflates the zlib stream into text, which holds the header's length. The
// inflater gets one call for the whole stream. When it reaches the stream's
// end the text is what it produced; otherwise (text too short for the
// stream, or a damaged stream) the header's length stands and whatever was
// not produced stays zero.
bool Inflate(const std::vector<uint8_t>& stream, std::vector<char>* text) {
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) return false;
    // zlib never writes through next_in; its interface just predates const.
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    // The buffer has at least one byte so that an empty text still has a place.
    z.next_out = reinterpret_cast<Bytef*>(text->data());
    z.avail_out = uInt(text->size() - 1);
    const int status = inflate(&z, Z_FINISH);
    const size_t produced = z.total_out;
    inflateEnd(&z);
    text->resize(status == Z_STREAM_END ? produced : text->size() - 1);
    return true;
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

    char path[kPathCapacity];
    if (!PackedName(sourcePath, path)) {
        DebugLine(std::string("shader name too long: ") + sourcePath);
        return hlsl::E_FAIL;
    }

    uint32_t sourceLength = 0;
    std::vector<uint8_t> stream;
    if (!ReadPacked(path, &sourceLength, &stream)) {
        DebugLine(std::string("cannot read shader file ") + path);
        return hlsl::E_FAIL;
    }
    if (sourceLength > kMaxSourceLength) {
        DebugLine(std::string("shader file ") + path + " claims " + std::to_string(sourceLength) +
                  " bytes of source");
        return hlsl::E_FAIL;
    }

    std::vector<char> text(size_t(sourceLength) + 1, 0);
    if (!Inflate(stream, &text)) {
        DebugLine(std::string("cannot inflate shader file ") + path);
        return hlsl::E_FAIL;
    }
    stream = {};

    hlsl::BlobPtr errors;
    const int32_t result = hlsl::Compile(text.data(), text.size(), sourcePath, entry, target,
                                         hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, code, &errors);
    if (result < 0 && errors && errors->size() > 0) {
        const std::string message(errors->bytes.begin(), errors->bytes.end());
        os::MessageBox(nullptr, message.c_str(), "Error", os::MB_OK);
        os::OutputDebugString(message.c_str());
    }
    return result;
}

ShaderSetPtr LoadShaderSet(const char* sourcePath, const char* pixelEntry, const char* vertexEntry,
                         const gpu::InputElementDesc* elements, uint32_t elementCount,
                         uint32_t constantSize) {
    ShaderSetPtr set(new ShaderSet);
    gpu::Device* device = renderer.device.get();

    hlsl::BlobPtr code;
    if (gpu::Failed(CompileShaderFile(sourcePath, vertexEntry, "vs_4_0", &code))) return set;
    if (gpu::Failed(gpu::CreateVertexShader(device, code->data(), code->size(), nullptr,
                                            &set->vertexShader))) {
        return set;
    }
    const gpu::HRESULT layoutResult = gpu::CreateInputLayout(device, elements, elementCount,
                                                             code->data(), code->size(),
                                                             &set->inputLayout);
    code.reset();
    if (gpu::Failed(layoutResult)) return set;

    if (gpu::Failed(CompileShaderFile(sourcePath, pixelEntry, "ps_5_0", &code))) return set;
    const gpu::HRESULT pixelResult = gpu::CreatePixelShader(device, code->data(), code->size(),
                                                            nullptr, &set->pixelShader);
    code.reset();
    if (gpu::Failed(pixelResult)) return set;

    const gpu::BufferDesc constants{constantSize, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER,
                                    0, 0, 0};
    // A set without its constant buffer still draws (with zero constants).
    gpu::CreateBuffer(device, &constants, nullptr, &set->constantBuffer);
    return set;
}
