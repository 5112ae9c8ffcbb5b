// The parts of translate.h that need no translator: the GLSL names, and
// WriteTranslatedShader and ReadTranslatedShader. A record's layout:
//   u8 es, u8 flipsY, u32 length + the GLSL text,
//   u32 count + blocks (u8 slot, u32 size),
//   u32 count + pairs (u8 unit, u8 texture slot, i8 sampler slot),
//   u32 count + vertex inputs (u32 length + semantic, u32 index,
//       u32 location, u32 components, u8 isFloat).
// The reader checks every size against what is left, so damaged bytes are
// a refused record and never a read past the end.
#include "platform/gpu/translate.h"

#include <cstring>

namespace gpu {
namespace {

constexpr uint32_t kMaxUnit = 31;
constexpr uint32_t kMaxInputs = 16;
constexpr size_t kMaxText = 1u << 20;

void PutU8(std::vector<uint8_t>* out, uint8_t value) { out->push_back(value); }
void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(value >> shift));
}
void PutText(std::vector<uint8_t>* out, const std::string& text) {
    PutU32(out, uint32_t(text.size()));
    out->insert(out->end(), text.begin(), text.end());
}

// Reads forward through a record; once a read would pass the end, every
// later read fails too.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool ok = true;

    bool Take(size_t size, const uint8_t** bytes) {
        if (!ok || size > left) return ok = false;
        *bytes = at;
        at += size;
        left -= size;
        return true;
    }
    uint8_t U8() {
        const uint8_t* b = nullptr;
        return Take(1, &b) ? b[0] : 0;
    }
    uint32_t U32() {
        const uint8_t* b = nullptr;
        if (!Take(4, &b)) return 0;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    bool Flag(bool* value) {
        const uint8_t v = U8();
        *value = v == 1;
        return ok = ok && v <= 1;
    }
    bool Text(std::string* text, size_t limit) {
        const uint32_t size = U32();
        const uint8_t* b = nullptr;
        if (size > limit || !Take(size, &b)) return ok = false;
        text->assign(reinterpret_cast<const char*>(b), size);
        return true;
    }
};

bool ReadFields(Reader& r, TranslatedShader* out) {
    if (!r.Flag(&out->es) || !r.Flag(&out->flipsY) || !r.Text(&out->glsl, kMaxText)) return false;

    const uint32_t blocks = r.U32();
    if (blocks > uint32_t(kConstantSlots)) return false;
    for (uint32_t i = 0; i < blocks && r.ok; ++i) {
        const BlockUse block{r.U8(), r.U32()};
        if (block.slot >= kConstantSlots) return false;
        out->blocks.push_back(block);
    }

    const uint32_t pairs = r.U32();
    if (pairs > uint32_t(kMaxPairs)) return false;
    for (uint32_t i = 0; i < pairs && r.ok; ++i) {
        const SamplerPair pair{r.U8(), r.U8(), int8_t(r.U8())};
        if (pair.unit > kMaxUnit || pair.textureSlot >= kResourceSlots || pair.samplerSlot < -1 ||
            pair.samplerSlot >= kSamplerSlots)
            return false;
        out->pairs.push_back(pair);
    }

    const uint32_t inputs = r.U32();
    if (inputs > kMaxInputs) return false;
    for (uint32_t i = 0; i < inputs && r.ok; ++i) {
        VertexInput input;
        if (!r.Text(&input.semantic, 64)) return false;
        input.index = r.U32();
        input.location = r.U32();
        input.components = r.U32();
        if (!r.Flag(&input.isFloat) || input.location >= kMaxInputs || input.components < 1 ||
            input.components > 4)
            return false;
        out->inputs.push_back(std::move(input));
    }
    return r.ok && r.left == 0;
}

}  // namespace

std::string BlockName(unsigned binding) { return "block" + std::to_string(binding); }

std::string UnitName(unsigned unit) { return "unit" + std::to_string(unit); }

std::vector<uint8_t> WriteTranslatedShader(const TranslatedShader& shader) {
    std::vector<uint8_t> out;
    PutU8(&out, shader.es ? 1 : 0);
    PutU8(&out, shader.flipsY ? 1 : 0);
    PutText(&out, shader.glsl);
    PutU32(&out, uint32_t(shader.blocks.size()));
    for (const BlockUse& block : shader.blocks) {
        PutU8(&out, block.slot);
        PutU32(&out, block.size);
    }
    PutU32(&out, uint32_t(shader.pairs.size()));
    for (const SamplerPair& pair : shader.pairs) {
        PutU8(&out, pair.unit);
        PutU8(&out, pair.textureSlot);
        PutU8(&out, uint8_t(pair.samplerSlot));
    }
    PutU32(&out, uint32_t(shader.inputs.size()));
    for (const VertexInput& input : shader.inputs) {
        PutText(&out, input.semantic);
        PutU32(&out, input.index);
        PutU32(&out, input.location);
        PutU32(&out, input.components);
        PutU8(&out, input.isFloat ? 1 : 0);
    }
    return out;
}

bool ReadTranslatedShader(const void* bytes, size_t size, TranslatedShader* out) {
    *out = TranslatedShader{};
    if (!bytes) return false;
    Reader reader{static_cast<const uint8_t*>(bytes), size};
    if (ReadFields(reader, out)) return true;
    *out = TranslatedShader{};
    return false;
}

}  // namespace gpu
