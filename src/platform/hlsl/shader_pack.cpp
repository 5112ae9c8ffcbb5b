// PackKey, WritePack and CompileFromPack (shader_pack.h).
#include "platform/hlsl/shader_pack.h"

#include <cstring>

namespace hlsl {
namespace {

// 4-byte header fields and entries' fixed parts.
constexpr size_t kPackHeaderBytes = 12;
// The 64-bit key (8) plus stage, shader model and size (4 each). An entry with 100 bytes of code
// therefore takes 120 bytes, with no padding before the next one.
constexpr size_t kEntryHeaderBytes = 20;

// Appends the lowest byte first whatever the host's byte order: kPackMagic, 0x4B505342, goes out
// as 42 53 50 4B. U32At is the inverse, so the two must change together.
void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(value >> shift));
}

// Assembled from single bytes because an entry may start at any offset: code sizes need not be
// multiples of 4. The caller must have checked that 4 bytes are there.
uint32_t U32At(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Takes the running hash so that parts can be chained. The last step folds in a zero byte, where
// the XOR changes nothing and only the multiplication counts. It keeps "ab" then "c" from hashing
// like "a" then "bc".
uint64_t Hash(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return (hash ^ 0) * 0x100000001B3ull;
}

}  // namespace

// The source goes by length and needs no terminator; entry and target must be terminated strings.
// Writer and reader must agree on this value, so any change to it makes the entries of existing
// packs unfindable.
uint64_t PackKey(const void* source, size_t length, const char* entry, const char* target) {
    uint64_t hash = 0xCBF29CE484222325ull;
    hash = Hash(hash, source, length);
    hash = Hash(hash, entry, std::strlen(entry));
    return Hash(hash, target, std::strlen(target));
}

// Entries are written in the order given, without sorting or dropping duplicates; for two equal
// keys the lookup takes the first.
std::vector<uint8_t> WritePack(const std::vector<PackEntry>& entries) {
    std::vector<uint8_t> out;
    PutU32(&out, kPackMagic);
    PutU32(&out, kPackVersion);
    PutU32(&out, uint32_t(entries.size()));
    for (const PackEntry& entry : entries) {
        PutU32(&out, uint32_t(entry.key));
        PutU32(&out, uint32_t(entry.key >> 32));
        PutU32(&out, uint32_t(entry.stage));
        PutU32(&out, entry.shaderModel);
        PutU32(&out, uint32_t(entry.code.size()));
        out.insert(out.end(), entry.code.begin(), entry.code.end());
    }
    return out;
}

int32_t CompileFromPack(const void* pack, size_t packSize, const std::string& packProblem,
                        const void* source, size_t length, const char* sourceName,
                        const char* entry, const char* target, BlobPtr* code, BlobPtr* errors) {
    // Cleared before any check, so that every failing return below leaves *code empty.
    if (errors) errors->reset();
    if (code) code->reset();
    const char* name = sourceName && *sourceName ? sourceName : "<source>";
    const int32_t checked = CheckCompileArguments(source, length, name, entry, target, code, errors);
    if (checked < 0) return checked;
    Stage stage{};
    uint32_t shaderModel = 0;
    ParseTarget(target, &stage, &shaderModel);
    const std::string what = std::string("'") + entry + "' (" + target + ")";
    // Comes after the argument checks, so a bad argument is reported as such even when there is no
    // pack.
    if (!packProblem.empty())
        return Fail(E_FAIL, errors, name, "no precompiled shaders for " + what + ": " + packProblem);

    const auto* bytes = static_cast<const uint8_t*>(pack);
    const std::string damaged = std::string("the precompiled shaders (") + kPackPath + ") are damaged";
    // The size test must precede the first U32At; it also covers the version and count read below.
    if (!bytes || packSize < kPackHeaderBytes || U32At(bytes) != kPackMagic)
        return Fail(E_FAIL, errors, name, damaged + ": no pack header");
    if (U32At(bytes + 4) != kPackVersion)
        return Fail(E_FAIL, errors, name, damaged + ": another version");
    const uint64_t key = PackKey(source, length, entry, target);
    const uint32_t count = U32At(bytes + 8);
    size_t at = kPackHeaderBytes;
    for (uint32_t i = 0; i < count; ++i) {
        // Here at never exceeds packSize, so the subtraction cannot wrap. Comparing the remainder,
        // rather than at plus a size read from the file, also avoids overflow.
        if (packSize - at < kEntryHeaderBytes)
            return Fail(E_FAIL, errors, name, damaged + ": an entry breaks off");
        const uint64_t entryKey = uint64_t(U32At(bytes + at)) | uint64_t(U32At(bytes + at + 4)) << 32;
        const uint32_t entryStage = U32At(bytes + at + 8);
        const uint32_t entryModel = U32At(bytes + at + 12);
        const uint32_t size = U32At(bytes + at + 16);
        at += kEntryHeaderBytes;
        if (size > packSize - at) return Fail(E_FAIL, errors, name, damaged + ": an entry breaks off");
        if (entryKey == key) {
            // The target is already part of the key, so a differing stage or model means the entry
            // contradicts its own key.
            if (entryStage != uint32_t(stage) || entryModel != shaderModel)
                return Fail(E_FAIL, errors, name, damaged + ": " + what + " is stored for another target");
            // The last field receives the code's size in bytes here. With 100 bytes of code the
            // blob is 116 bytes long: 16 of header, then the code.
            const CodeHeader header{kTranslatedMagic, stage, shaderModel, size};
            auto blob = std::make_unique<Blob>();
            blob->bytes.resize(sizeof header + size);
            std::memcpy(blob->bytes.data(), &header, sizeof header);
            if (size > 0) std::memcpy(blob->bytes.data() + sizeof header, bytes + at, size);
            *code = std::move(blob);
            return S_OK;
        }
        at += size;
    }
    return Fail(E_FAIL, errors, name,
                what + " of this source is not among the precompiled shaders (" + kPackPath +
                    " is older than the source, or the program never compiles it)");
}

}  // namespace hlsl
