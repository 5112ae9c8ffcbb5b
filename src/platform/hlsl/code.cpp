// What every build of platform/hlsl shares, with or without a compiler:
// the code header, the target names, the argument checks and the blobs
// (hlsl.h).
#include "platform/hlsl/hlsl.h"

#include <string_view>

namespace hlsl {
namespace {

constexpr uint32_t kSpirvMagic = 0x07230203;
// In 32-bit words: a module of less than 20 bytes cannot even hold its header.
constexpr size_t kSpirvHeaderWords = 5;

}  // namespace

// Copies the bytes, so the caller's buffer may go away afterwards.
BlobPtr MakeBlob(const void* data, size_t size) {
    auto blob = std::make_unique<Blob>();
    const auto* bytes = static_cast<const uint8_t*>(data);
    blob->bytes.assign(bytes, bytes + size);
    return blob;
}

// Hands result back so that a caller can report and return in one statement. A null errors drops
// the text, but name must not be null, as a string is built from it.
int32_t Fail(int32_t result, BlobPtr* errors, const char* name, const std::string& message) {
    const std::string text = std::string(name) + ": error: " + message + "\n";
    if (errors) *errors = MakeBlob(text.data(), text.size());
    return result;
}

// "vs_4_0" gives vertex and 40, "ps_5_1" pixel and 51. The length is tested before any character
// is indexed, which also refuses longer forms such as "vs_4_0_level_9_1". On false neither output
// has been written.
bool ParseTarget(const char* text, Stage* stage, uint32_t* shaderModel) {
    if (!text) return false;
    const std::string_view target = text;
    if (target.size() != 6 || target[2] != '_' || target[4] != '_') return false;
    const char major = target[3], minor = target[5];
    if (major < '1' || major > '9' || minor < '0' || minor > '9') return false;
    if (target.starts_with("vs")) {
        *stage = Stage::vertex;
    } else if (target.starts_with("ps")) {
        *stage = Stage::pixel;
    } else {
        return false;
    }
    *shaderModel = uint32_t(major - '0') * 10 + uint32_t(minor - '0');
    return true;
}

// Reports the first problem found, in this order. The parsed stage and model are dropped; a caller
// that needs them calls ParseTarget itself.
int32_t CheckCompileArguments(const void* source, size_t length, const char* name,
                              const char* entry, const char* target, BlobPtr* code,
                              BlobPtr* errors) {
    if (!code) return Fail(E_INVALIDARG, errors, name, "no place for the code");
    if (!source || length == 0) return Fail(E_INVALIDARG, errors, name, "empty source");
    if (!entry || !*entry) return Fail(E_INVALIDARG, errors, name, "no entry point");
    Stage stage{};
    uint32_t shaderModel = 0;
    if (!ParseTarget(target, &stage, &shaderModel)) {
        return Fail(E_INVALIDARG, errors, name,
                    std::string("unsupported target '") + (target ? target : "(null)") +
                        "' (expected vs_X_Y or ps_X_Y)");
    }
    return S_OK;
}

// Returns a pointer into the caller's bytes, valid only as long as they are, or null if they do
// not fit.
const CodeHeader* ReadCodeHeader(const void* code, size_t size) {
    if (!code || size < sizeof(CodeHeader)) return nullptr;
    // The header and the words after it are read in place, so the address must suit their type.
    if (reinterpret_cast<uintptr_t>(code) % alignof(CodeHeader) != 0) return nullptr;
    const auto* header = static_cast<const CodeHeader*>(code);
    if (header->stage != Stage::vertex && header->stage != Stage::pixel) return nullptr;
    const size_t after = size - sizeof(CodeHeader);
    // Here length counts bytes, while for SPIR-V below it counts words; either must account for
    // everything after the header.
    if (header->magic == kTranslatedMagic) return header->length == after ? header : nullptr;
    if (header->magic != kCodeMagic || size < sizeof(CodeHeader) + kSpirvHeaderWords * 4) return nullptr;
    // The remainder is tested too because the division hides it: 22 bytes also give 5 words.
    if (header->length != after / 4 || after % 4 != 0) return nullptr;
    const auto* words = reinterpret_cast<const uint32_t*>(header + 1);
    if (words[0] != kSpirvMagic) return nullptr;
    return header;
}

}  // namespace hlsl
