/*
 * Compiles small HLSL sources through hlsl::Compile and checks both outcomes: a blob holding a
 * code header followed by SPIR-V, or a negative result with error text. For good code,
 * ReadCodeHeader finds the module and ReadSpirv walks its words, so that registers and semantics
 * can be compared with those written in the source. Failing requests are made twice, with and
 * without a place for the errors. The last test damages a good blob in one way at a time and
 * expects ReadCodeHeader to refuse each.
 */
#include "platform/hlsl/hlsl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Register numbers chosen so that any shift or renumbering would show.
constexpr const char* kGoodSource = R"(cbuffer Globals : register(b2)
{
    float4x4 WorldViewProj;
    float4 Tint;
};
Texture2D Diffuse : register(t5);
SamplerState DiffuseSampler : register(s3);

struct VSIn { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 col : COLOR0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 col : COLOR1; };

VSOut VSMain(VSIn i)
{
    VSOut o;
    o.pos = mul(i.pos, WorldViewProj);
    o.uv = i.uv;
    o.col = i.col * Tint;
    return o;
}

float4 PSMain(VSOut i) : SV_Target
{
    return Diffuse.Sample(DiffuseSampler, i.uv) * i.col * Tint;
}
)";

// What the tests need to know of a SPIR-V module: the descriptor set and
// binding of each resource (by variable name, or block name for a cbuffer)
// and the semantic strings.
struct SpirvFacts {
    std::map<std::string, std::pair<uint32_t, uint32_t>> bindings;  // name -> (set, binding)
    std::set<std::string> semantics;
};

// One pass gathers ids into maps and the bindings are joined afterwards, because a SPIR-V module
// puts names and decorations ahead of the types and variables they refer to.
SpirvFacts ReadSpirv(const uint32_t* words, size_t count) {
    constexpr uint32_t kOpName = 5, kOpTypePointer = 32, kOpVariable = 59, kOpDecorate = 71,
                       kOpDecorateString = 5632;
    constexpr uint32_t kBinding = 33, kDescriptorSet = 34, kHlslSemantic = 5635;
    // SPIR-V strings end in a zero byte and are packed from the low byte of each word, so a
    // little-endian host can read them in place.
    auto literal = [](const uint32_t* at) { return std::string(reinterpret_cast<const char*>(at)); };

    std::map<uint32_t, std::string> names;
    std::map<uint32_t, uint32_t> pointee, typeOf, set, binding;
    SpirvFacts facts;
    // The first five words are the module's header, not instructions.
    for (size_t i = 5; i < count;) {
        // An instruction's first word holds the opcode in its low half and the length in words,
        // itself included, in its high half: 0x0004003B is opcode 59, OpVariable, four words long.
        const uint32_t op = words[i] & 0xFFFF, length = words[i] >> 16;
        // A zero length would loop forever and one that overruns would read past the end, so the
        // walk stops with what it has.
        if (length == 0 || i + length > count) break;
        const uint32_t* w = words + i;
        if (op == kOpName) names[w[1]] = literal(w + 2);
        if (op == kOpTypePointer) pointee[w[1]] = w[3];
        // OpVariable puts its type before its own id, while OpTypePointer above starts with its
        // id; hence the swapped indices.
        if (op == kOpVariable) typeOf[w[2]] = w[1];
        if (op == kOpDecorate && w[2] == kBinding) binding[w[1]] = w[3];
        if (op == kOpDecorate && w[2] == kDescriptorSet) set[w[1]] = w[3];
        if (op == kOpDecorateString && w[2] == kHlslSemantic) facts.semantics.insert(literal(w + 3));
        i += length;
    }
    // Only variables with a Binding decoration are listed, so stage inputs and outputs stay out.
    for (auto [id, number] : binding) {
        std::string name = names[id];
        // Goes from the variable to its pointer type, then to the block that points at, whose name
        // is the cbuffer's, such as Globals.
        if (name.empty()) name = names[pointee[typeOf[id]]];  // a cbuffer's variable is nameless
        // A missing set becomes ~0u, which cannot pass for the set 0 that the tests expect.
        facts.bindings[name] = {set.count(id) ? set[id] : ~0u, number};
    }
    return facts;
}

int32_t CompileText(const std::string& text, const char* name, const char* entry, const char* target,
                    hlsl::BlobPtr* code, hlsl::BlobPtr* errors) {
    return hlsl::Compile(text.data(), text.size(), name, entry, target, hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0,
                         code, errors);
}

// A null blob gives an empty string, so this can be streamed into a failure message whether or not
// there are errors.
std::string Text(const hlsl::BlobPtr& blob) {
    return blob ? std::string(reinterpret_cast<const char*>(blob->bytes.data()), blob->size()) : std::string();
}

struct GoodCase {
    const char* target;
    const char* entry;
    hlsl::Stage stage;
    // Major version times ten plus minor: 40 for vs_4_0, 50 for ps_5_0.
    uint32_t shaderModel;
    // Compared as a whole, so an extra resource fails too. The vertex row lists Globals alone
    // because VSMain uses neither the texture nor the sampler.
    std::map<std::string, std::pair<uint32_t, uint32_t>> bindings;
    // System values are expected in capitals: SV_Position in the source is SV_POSITION here.
    std::set<std::string> semantics;
};

TEST(HlslCompile, EntryPointsCompileWithRegistersAndSemanticsKept) {
    const GoodCase cases[] = {
        {"vs_4_0", "VSMain", hlsl::Stage::vertex, 40, {{"Globals", {0, 2}}},
         {"POSITION", "TEXCOORD0", "COLOR0", "SV_POSITION", "COLOR1"}},
        {"ps_5_0", "PSMain", hlsl::Stage::pixel, 50,
         {{"Globals", {0, 2}}, {"Diffuse", {0, 5}}, {"DiffuseSampler", {0, 3}}},
         {"TEXCOORD0", "COLOR1", "SV_TARGET"}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.target);
        hlsl::BlobPtr code;
        // Starts out non-null, so the null check below proves that a successful compile clears old
        // errors.
        hlsl::BlobPtr errors = std::make_unique<hlsl::Blob>(hlsl::Blob{{'x'}});
        ASSERT_EQ(CompileText(kGoodSource, "Shaders/Good.hlsl", c.entry, c.target, &code, &errors), hlsl::S_OK)
            << Text(errors);
        EXPECT_EQ(errors, nullptr);
        ASSERT_NE(code, nullptr);

        const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(code->data(), code->size());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->stage, c.stage);
        EXPECT_EQ(header->shaderModel, c.shaderModel);

        // The SPIR-V starts right behind the header, and spirvWords counts its words without the
        // header's.
        const SpirvFacts facts = ReadSpirv(reinterpret_cast<const uint32_t*>(header + 1), header->spirvWords);
        EXPECT_EQ(facts.bindings, c.bindings);
        EXPECT_EQ(facts.semantics, c.semantics);
    }
}

struct FailCase {
    const char* what;
    const char* source;  // null: pass a null pointer
    size_t length;       // ~0: the source's length
    const char* entry;
    const char* target;
    // False passes a null code pointer, which must itself be a failure.
    bool codeOut;
    std::vector<std::string> expected;  // pieces of the error text
};

constexpr size_t kWhole = ~size_t(0);

TEST(HlslCompile, FailuresReportWhyAndYieldNoCode) {
    const std::string broken = "float4 Tint;\n\nfloat4 VSMain(float4 p : POSITION) : SV_Position\n{\n"
                               "    return p * Tint\n}\n";
    // A source saved midway: glslang's front end crashes on this one, which
    // must be only a failed compile.
    const std::string cutShort = "float4 PS(float4 p : SV_Position) : SV_Target\n{\n"
                                 "    float a = p.x > 0 ? 1.0\n            : p.y > 0 ? 0.0\n            :";
    const std::string includer = "#include \"common.hlsl\"\nfloat4 VSMain() : SV_Position { return 0; }\n";
    const FailCase cases[] = {
        {"syntax error", broken.c_str(), kWhole, "VSMain", "vs_4_0", true, {"Shaders/Test.hlsl:6: error:", "';'"}},
        {"include", includer.c_str(), kWhole, "VSMain", "vs_4_0", true, {"Shaders/Test.hlsl:1: error:", "include"}},
        {"unknown entry", kGoodSource, kWhole, "Missing", "ps_4_0", true, {"Shaders/Test.hlsl", "'Missing'"}},
        {"geometry target", kGoodSource, kWhole, "VSMain", "gs_4_0", true, {"Shaders/Test.hlsl", "gs_4_0"}},
        {"short target", kGoodSource, kWhole, "VSMain", "vs_4", true, {"vs_4"}},
        {"level target", kGoodSource, kWhole, "VSMain", "vs_4_0_level_9_1", true, {"vs_4_0_level_9_1"}},
        {"null target", kGoodSource, kWhole, "VSMain", nullptr, true, {"target"}},
        {"null entry", kGoodSource, kWhole, nullptr, "vs_4_0", true, {"entry"}},
        {"null source", nullptr, 10, "VSMain", "vs_4_0", true, {"source"}},
        {"empty source", kGoodSource, 0, "VSMain", "vs_4_0", true, {"source"}},
        {"cut short", cutShort.c_str(), kWhole, "PS", "ps_4_0", true, {"Shaders/Test.hlsl: error:", "crashed"}},
        {"no code out", kGoodSource, kWhole, "VSMain", "vs_4_0", false, {"Shaders/Test.hlsl"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // strlen runs only for kWhole, so the row with a null source must give a length of its
        // own.
        const size_t length = c.length == kWhole ? std::strlen(c.source) : c.length;
        hlsl::BlobPtr code, errors;
        const int32_t result = hlsl::Compile(c.source, length, "Shaders/Test.hlsl", c.entry, c.target, 0, 0,
                                             c.codeOut ? &code : nullptr, &errors);
        // Failing HRESULTs are negative; which one comes back is left open.
        EXPECT_LT(result, 0);
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr);
        const std::string text = Text(errors);
        ASSERT_FALSE(text.empty());
        // The blob's size must not count a terminating zero.
        EXPECT_NE(text.back(), '\0');
        for (const std::string& piece : c.expected) EXPECT_NE(text.find(piece), std::string::npos) << text;

        // Without an errors pointer the failure is the same, just silent.
        EXPECT_EQ(hlsl::Compile(c.source, length, "Shaders/Test.hlsl", c.entry, c.target, 0, 0,
                                c.codeOut ? &code : nullptr, nullptr),
                  result);
    }
    // The compiler's crash above ended no more than that compile.
    hlsl::BlobPtr code;
    EXPECT_EQ(hlsl::Compile(kGoodSource, std::strlen(kGoodSource), "Shaders/Test.hlsl", "PSMain", "ps_5_0", 0, 0,
                            &code, nullptr),
              hlsl::S_OK);
}

// The index counts 32-bit words, so index 3 overwrites bytes 12 to 15.
void SetWord(std::vector<uint8_t>& bytes, size_t index, uint32_t value) {
    std::memcpy(bytes.data() + index * 4, &value, 4);
}

TEST(HlslCodeHeader, RejectsDamagedBlobs) {
    hlsl::BlobPtr code, errors;
    ASSERT_EQ(CompileText(kGoodSource, "Shaders/Good.hlsl", "PSMain", "ps_5_0", &code, &errors), hlsl::S_OK);
    const std::vector<uint8_t> good = code->bytes;
    // The undamaged blob must be accepted first, or the refusals below would prove nothing.
    ASSERT_NE(hlsl::ReadCodeHeader(good.data(), good.size()), nullptr);

    using Bytes = std::vector<uint8_t>;
    struct Damage {
        const char* what;
        void (*apply)(Bytes&);
    };
    // Words 0 to 3 are the header and word 4 is the first of the SPIR-V. A blob of 100 words
    // therefore holds 96 of SPIR-V, and the "too big" row claims 97. The "not SPIR-V" row writes
    // the SPIR-V magic number with its bytes reversed.
    const Damage damages[] = {
        {"wrong magic", [](Bytes& b) { SetWord(b, 0, 0x12345678); }},
        {"unknown stage", [](Bytes& b) { SetWord(b, 1, 7); }},
        {"word count too big", [](Bytes& b) { SetWord(b, 3, uint32_t(b.size() / 4 - 4 + 1)); }},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 4); }},
        {"trailing byte", [](Bytes& b) { b.push_back(0); }},
        {"not SPIR-V", [](Bytes& b) { SetWord(b, 4, 0x03022307); }},
        {"header only", [](Bytes& b) {
             // The count is set to zero as well, so size and header agree and only the absence of
             // any SPIR-V is left to refuse.
             b.resize(sizeof(hlsl::CodeHeader));
             SetWord(b, 3, 0);
         }},
    };
    EXPECT_EQ(hlsl::ReadCodeHeader(nullptr, good.size()), nullptr);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each row damages a fresh copy, so the damages do not add up.
        Bytes bytes = good;
        d.apply(bytes);
        EXPECT_EQ(hlsl::ReadCodeHeader(bytes.data(), bytes.size()), nullptr);
    }
}

}  // namespace
