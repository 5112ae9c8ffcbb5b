// The browser build's shaders, natively: every shader set the program loads
// (gfx/program_shaders.h) taken from the build's Shaders/web.pack the way a
// build without a compiler takes it (CompileFromPack) holds the same GLSL
// and reflection as the translator makes from the same packed source now,
// and draws the same on an OpenGL ES 3.0 context (BREVANTIS_GL=es3, as
// ctest runs this program). Then packs and records that are stale or
// damaged: a failed compile or a refused shader, never a read past the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/packed_shader.h"
#include "gfx/program_shaders.h"
#include "gfx/renderer.h"
#include "post/effect_table.h"
#include "platform/gpu/gpu_fixture.h"
#include "platform/gpu/translate.h"
#include "platform/hlsl/shader_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so callers check for emptiness
// or let the unpacking fail. Binary mode keeps every byte as stored, which the pack's offsets and
// lengths depend on.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The packed text the program compiles for a source name.
std::string PackedText(const char* source) {
    // Turns a source name into the path of its packed twin: "A\B.hlsl" becomes "A/B.hlsl" and then
    // "A/B.shader". The slashes are changed first because a backslash separates directories only
    // on Windows.
    std::string path = source;
    for (char& c : path)
        if (c == '\\') c = '/';
    path = std::filesystem::path(path).replace_extension(".shader").string();
    const Bytes bytes = ReadFile(path);
    UnpackedShader unpacked;
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. After
    // a failure the text returned is whatever the unpacking left, and the compiles that follow
    // fail on it too.
    EXPECT_TRUE(UnpackShader(bytes.data(), bytes.size(), &unpacked)) << path << " " << unpacked.problem;
    return unpacked.text;
}

// A null blob reads as empty text, so the callers can print the errors of a compile that reported
// none.
std::string Text(const hlsl::BlobPtr& blob) {
    return blob ? std::string(blob->bytes.begin(), blob->bytes.end()) : std::string();
}

// The outcome of one lookup in a pack. The tests hold failures to a null code and an explanation
// in errors, so look at result before using code.
struct Compiled {
    int32_t result;
    hlsl::BlobPtr code;
    std::string errors;
};

// Looks a compile up by its text, entry and target. The source name is the same for every shader:
// it is no part of what must match, and it comes back as the prefix of the error messages, which
// ACompileNotInThePackFailsAndSaysSo checks. A packProblem stands for a pack that could not be
// loaded.
Compiled FromPack(const Bytes& pack, const std::string& text, const char* entry, const char* target,
                  const std::string& packProblem = {}) {
    Compiled c;
    hlsl::BlobPtr errors;
    c.result = hlsl::CompileFromPack(pack.data(), pack.size(), packProblem, text.data(), text.size(),
                                     "Shaders/Test.hlsl", entry, target, &c.code, &errors);
    c.errors = Text(errors);
    return c;
}

// The reference side of the comparisons: compiles the text now, without a pack. The blob carries
// kCodeMagic and SPIR-V, which Translate turns into GLSL and Draw can also hand straight to the
// device.
hlsl::BlobPtr FromCompiler(const std::string& text, const char* source, const char* entry,
                           const char* target) {
    hlsl::BlobPtr code, errors;
    EXPECT_EQ(hlsl::Compile(text.data(), text.size(), source, entry, target,
                            hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, &code, &errors),
              hlsl::S_OK)
        << Text(errors);
    return code;
}

// The translated shader behind a blob with kTranslatedMagic.
gpu::TranslatedShader Record(const hlsl::BlobPtr& code) {
    gpu::TranslatedShader shader;
    // A null blob leaves header null, so a failed compile shows up as a failed expectation here
    // and not as a crash. The shader returned is then an empty one.
    const hlsl::CodeHeader* header = code ? hlsl::ReadCodeHeader(code->data(), code->size()) : nullptr;
    EXPECT_TRUE(header && header->magic == hlsl::kTranslatedMagic);
    if (header) {
        // The record starts directly behind the header, so header + 1 is its first byte and
        // header->length its size in bytes.
        EXPECT_TRUE(gpu::ReadTranslatedShader(header + 1, header->length, &shader));
    }
    return shader;
}

// What the translator makes of a SPIR-V blob for the browser's context
// (es), or for a desktop context with clip control.
gpu::TranslatedShader Translate(const hlsl::BlobPtr& code, bool pixelStage, bool es = true) {
    gpu::TranslatedShader shader;
    const hlsl::CodeHeader* header = code ? hlsl::ReadCodeHeader(code->data(), code->size()) : nullptr;
    EXPECT_TRUE(header && header->magic == hlsl::kCodeMagic);
    std::string problem;
    if (header) {
        // The one flag is passed twice, so this helper makes just the two matched kinds: ES with
        // both set, or desktop with both clear. A mixed record has to be put together by hand, as
        // ARecordForAnotherKindOfContextIsRefused does.
        EXPECT_EQ(gpu::TranslateSpirv(reinterpret_cast<const uint32_t*>(header + 1), header->length,
                                      pixelStage, es, es, &shader, &problem),
                  gpu::S_OK)
            << problem;
    }
    return shader;
}

// Compares two shaders field by field and in order, so the same blocks listed in another order
// count as a difference. The sizes are asserted before each loop, because the loop indexes both
// lists by the first one's size. A failed ASSERT leaves only this helper; the calling test goes
// on.
void ExpectSame(const gpu::TranslatedShader& a, const gpu::TranslatedShader& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.es, b.es);
    EXPECT_EQ(a.flipsY, b.flipsY);
    EXPECT_EQ(a.glsl, b.glsl);
    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        EXPECT_EQ(a.blocks[i].slot, b.blocks[i].slot);
        EXPECT_EQ(a.blocks[i].size, b.blocks[i].size);
    }
    ASSERT_EQ(a.pairs.size(), b.pairs.size());
    for (size_t i = 0; i < a.pairs.size(); ++i) {
        EXPECT_EQ(a.pairs[i].unit, b.pairs[i].unit);
        EXPECT_EQ(a.pairs[i].textureSlot, b.pairs[i].textureSlot);
        EXPECT_EQ(a.pairs[i].samplerSlot, b.pairs[i].samplerSlot);
    }
    ASSERT_EQ(a.inputs.size(), b.inputs.size());
    for (size_t i = 0; i < a.inputs.size(); ++i) {
        EXPECT_EQ(a.inputs[i].semantic, b.inputs[i].semantic);
        EXPECT_EQ(a.inputs[i].index, b.inputs[i].index);
        EXPECT_EQ(a.inputs[i].location, b.inputs[i].location);
        EXPECT_EQ(a.inputs[i].components, b.inputs[i].components);
        EXPECT_EQ(a.inputs[i].isFloat, b.inputs[i].isFloat);
    }
}

// An unset variable gives a null pointer, which counts as not ES. The match is exact: "ES3" or
// "es3 " would skip the tests.
bool OnOpenGLES() {
    const char* dialect = std::getenv("BREVANTIS_GL");
    return dialect && std::strcmp(dialect, "es3") == 0;
}

// Draws program shaders on an ES context with fixed inputs, so that two versions of one shader can
// be compared by their pixels. SetUp makes the inputs once for each test; Draw creates, binds and
// releases the shaders and the layout on every call.
class WebPackTest : public gputest::GpuTest {
protected:
    void SetUp() override {
        // Comes before the base SetUp, so a run on another context is skipped without any GPU
        // setup.
        if (!OnOpenGLES()) GTEST_SKIP() << "the pack is for OpenGL ES 3.0: run with BREVANTIS_GL=es3";
        GpuTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a device that may not exist.
        if (HasFatalFailure()) return;
        pack_ = ReadFile(hlsl::kPackPath);
        ASSERT_FALSE(pack_.empty()) << hlsl::kPackPath << " is missing";

        // Inputs for every set: a gradient in each texture slot, a linear
        // sampler in each sampler slot, 512 bytes of constants in b0.
        std::vector<uint8_t> texels(16 * 16 * 4);
        // A row is 16 * 4 = 64 bytes, so i / 64 is the row number and shifts each row by one more
        // step. Values wrap at 256: the first byte of row 1 is 64 * 7 + 1 = 449, stored as 193.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7 + i / 64);
        picture_ = MakeTexture(16, 16, gpu::Format::R8G8B8A8_UNORM, texels.data());
        const gpu::SamplerDesc linear{gpu::Filter::MIN_MAG_MIP_LINEAR, gpu::TextureAddressMode::CLAMP,
                                      gpu::TextureAddressMode::CLAMP, gpu::TextureAddressMode::CLAMP,
                                      0, 1, gpu::ComparisonFunc::NEVER, {0, 0, 0, 0}, 0, 1000};
        ASSERT_EQ(gpu::CreateSamplerState(device.get(), &linear, &sampler_), gpu::S_OK);
        float block[128];
        // Values run from 0.05 to 0.44 and start over after 40 floats, so no constant is zero and
        // neighbours differ. A shader that read the wrong offset would then usually draw something
        // else.
        for (int i = 0; i < 128; ++i) block[i] = 0.05f + 0.01f * float(i % 40);
        const gpu::BufferDesc cb{sizeof block, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0};
        const gpu::SubresourceData data{block, 0, 0};
        ASSERT_EQ(gpu::CreateBuffer(device.get(), &cb, &data, &constants), gpu::S_OK);
        // 80 bytes hold four vertices of the 20-byte stride that Draw binds, enough for one quad
        // as a triangle strip.
        const gpu::BufferDesc vb{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER, gpu::CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(gpu::CreateBuffer(device.get(), &vb, nullptr, &quadBuffer), gpu::S_OK);
        target_ = MakeTarget(32, 32);
    }

    // The objects this class added go first, then the base class releases its own.
    void ReleaseAll() override {
        target_ = {};
        picture_.release();
        sampler_.release();
        GpuTest::ReleaseAll();
    }

    // The picture of one set drawn over the whole target, cleared first to
    // the given grey; empty when a shader or the layout is refused.
    Bytes Draw(const hlsl::BlobPtr& vs, const hlsl::BlobPtr& ps, float clear) {
        // Empty also stands for a refusal below, and two empty pictures compare equal. A caller
        // must therefore check that the first picture is not empty before comparing it with
        // another.
        if (!vs || !ps) return {};
        gpu::Device* d = device.get();
        // The layout is made against the vertex shader's own blob, so a blob whose inputs do not
        // fit quadLayout is refused here. All three are created before anything is bound.
        if (gpu::Failed(gpu::CreateVertexShader(d, vs->data(), vs->size(), nullptr, &vertexShader)) ||
            gpu::Failed(gpu::CreatePixelShader(d, ps->data(), ps->size(), nullptr, &pixelShader)) ||
            gpu::Failed(gpu::CreateInputLayout(d, quadLayout, 2, vs->data(), vs->size(), &layout)))
            return {};
        auto* ctx = context.get();
        gpu::IASetInputLayout(ctx, layout.get());
        gpu::IASetPrimitiveTopology(ctx, gpu::PrimitiveTopology::TRIANGLESTRIP);
        const uint32_t stride = 20, offset = 0;
        gpu::Buffer* buffers[] = {quadBuffer.get()};
        gpu::IASetVertexBuffers(ctx, 0, 1, buffers, &stride, &offset);
        gpu::VSSetShader(ctx, vertexShader.get());
        gpu::PSSetShader(ctx, pixelShader.get());
        gpu::Buffer* cbs[] = {constants.get()};
        gpu::PSSetConstantBuffers(ctx, 0, 1, cbs);
        // Every set gets the same picture and sampler in slots 0 to 7, whichever of them it reads,
        // so no set needs its own list of inputs.
        for (uint32_t slot = 0; slot < 8; ++slot) {
            gpu::ShaderResourceView* views[] = {picture_.get()};
            gpu::SamplerState* samplers[] = {sampler_.get()};
            gpu::PSSetShaderResources(ctx, slot, 1, views);
            gpu::PSSetSamplers(ctx, slot, 1, samplers);
        }
        RenderInto(target_, clear, clear, clear, clear);
        // The corners (-1, 1) and (1, -1) span all of clip space, so the quad covers every pixel
        // and none should keep the clear value.
        DrawQuad(gputest::Quad(-1, 1, 1, -1));
        Bytes picture = Read(target_);
        // Unbound before they are released, so the context is not left pointing at them, and the
        // same members are free for the next call.
        gpu::VSSetShader(ctx, nullptr);
        gpu::PSSetShader(ctx, nullptr);
        gpu::IASetInputLayout(ctx, nullptr);
        vertexShader.release();
        pixelShader.release();
        layout.release();
        return picture;
    }

    Bytes pack_;
    gpu::Ptr<gpu::ShaderResourceView> picture_;
    gpu::Ptr<gpu::SamplerState> sampler_;
    gputest::Target target_;
};

TEST_F(WebPackTest, EveryProgramShaderFromThePackIsTheTranslatorsAndDrawsTheSame) {
    for (const programShaders::SetSource& set : postEffects::ProgramShaders()) {
        const std::string what = std::string(set.source) + " " + set.pixelEntry;
        SCOPED_TRACE(what);
        const std::string text = PackedText(set.source);
        // Both stages are looked up with the same text and differ only in entry and target.
        Compiled vs = FromPack(pack_, text, set.vertexEntry, programShaders::kVertexTarget);
        Compiled ps = FromPack(pack_, text, set.pixelEntry, programShaders::kPixelTarget);
        ASSERT_EQ(vs.result, hlsl::S_OK) << vs.errors;
        ASSERT_EQ(ps.result, hlsl::S_OK) << ps.errors;
        const hlsl::BlobPtr spirvVs =
            FromCompiler(text, set.source, set.vertexEntry, programShaders::kVertexTarget);
        const hlsl::BlobPtr spirvPs =
            FromCompiler(text, set.source, set.pixelEntry, programShaders::kPixelTarget);
        // Compares the stored record with a fresh translation, so a pack built by an older
        // translator fails here even if it still draws correctly.
        ExpectSame(Record(vs.code), Translate(spirvVs, false), "vertex stage");
        ExpectSame(Record(ps.code), Translate(spirvPs, true), "pixel stage");

        // Drawn over two different clears, a program that links and draws
        // leaves the same picture; one that does not leaves each clear.
        const Bytes fromPack = Draw(vs.code, ps.code, 0.25f);
        // Must stay ahead of the comparisons: if every draw were refused, the empty pictures would
        // all be equal and the test would pass.
        ASSERT_FALSE(fromPack.empty()) << "the pack's shaders were refused";
        EXPECT_EQ(fromPack, Draw(vs.code, ps.code, 0.75f)) << "the pack's shaders did not draw";
        // The SPIR-V blobs go through the same Draw, so the device accepts both kinds of blob. The
        // clear is 0.25 again, which leaves the shaders as the only difference between the two
        // pictures.
        EXPECT_EQ(fromPack, Draw(spirvVs, spirvPs, 0.25f));
    }
}

// The pack made for ES refused by a context of another kind is covered by
// the record's flags; here, a record for desktop GL on this ES context.
TEST_F(WebPackTest, ARecordForAnotherKindOfContextIsRefused) {
    const std::string text = PackedText(programShaders::kColor.source);
    const hlsl::BlobPtr spirv = FromCompiler(text, "2D", programShaders::kColor.pixelEntry,
                                             programShaders::kPixelTarget);
    // Neither pass makes a matched pair: es false goes with flipsY true, and es true with flipsY
    // false. In the second pass es suits this context, so the flip alone has to cause the refusal.
    for (const bool es : {false, true}) {
        gpu::TranslatedShader shader = Translate(spirv, true);
        shader.es = es;
        shader.flipsY = !es;
        const Bytes record = gpu::WriteTranslatedShader(shader);
        const hlsl::CodeHeader header{hlsl::kTranslatedMagic, hlsl::Stage::pixel, 50, uint32_t(record.size())};
        hlsl::Blob blob;
        // Builds the layout that Record reads: the header, then the record with no gap, and the
        // record's size in header.length.
        blob.bytes.resize(sizeof header);
        std::memcpy(blob.bytes.data(), &header, sizeof header);
        blob.bytes.insert(blob.bytes.end(), record.begin(), record.end());
        EXPECT_EQ(gpu::CreatePixelShader(device.get(), blob.data(), blob.size(), nullptr, &pixelShader),
                  gpu::E_INVALIDARG)
            << "es " << es << " flipsY " << !es;
    }
}

// The desktop pack (the Windows build's, GLSL 330 with clip control and no
// flip) holds, for every shader set, what the desktop translator makes of
// the same packed source now.
TEST(DesktopPackTest, EveryProgramShaderIsTheDesktopTranslators) {
    // Needs no context, since nothing is drawn, so it runs whatever BREVANTIS_GL says.
    const Bytes pack = ReadFile(hlsl::kDesktopPackPath);
    ASSERT_FALSE(pack.empty()) << hlsl::kDesktopPackPath << " is missing";
    for (const programShaders::SetSource& set : programShaders::kProgramShaders) {
        const std::string text = PackedText(set.source);
        const struct {
            const char* entry;
            const char* target;
            bool pixel;
        } stages[] = {{set.vertexEntry, programShaders::kVertexTarget, false},
                      {set.pixelEntry, programShaders::kPixelTarget, true}};
        for (const auto& stage : stages) {
            const Compiled packed = FromPack(pack, text, stage.entry, stage.target);
            ASSERT_EQ(packed.result, hlsl::S_OK) << set.source << " " << stage.entry << ": " << packed.errors;
            const gpu::TranslatedShader fromPack = Record(packed.code);
            // ExpectSame compares the flags only with the translator's. These two lines hold them
            // to fixed values, so a mistake shared by pack and translator still fails.
            EXPECT_FALSE(fromPack.es);
            EXPECT_FALSE(fromPack.flipsY);
            ExpectSame(fromPack,
                       Translate(FromCompiler(text, set.source, stage.entry, stage.target), stage.pixel, false),
                       std::string(set.source) + " " + stage.entry);
        }
    }
}

// Stale and damaged packs, on the 2D source's real entries.
class DamagedPackTest : public ::testing::Test {
protected:
    // Proves first that the undamaged pack yields the shader, then keeps that blob as good_. A
    // stale pack stops the tests here, so later failures come from the damage they make
    // themselves.
    void SetUp() override {
        pack_ = ReadFile(hlsl::kPackPath);
        ASSERT_FALSE(pack_.empty()) << hlsl::kPackPath << " is missing";
        text_ = PackedText(programShaders::kColor.source);
        const Compiled good = FromPack(pack_, text_, programShaders::kColor.pixelEntry,
                                       programShaders::kPixelTarget);
        ASSERT_EQ(good.result, hlsl::S_OK) << good.errors;
        good_ = good.code->bytes;
    }

    Compiled Color(const Bytes& pack) {
        return FromPack(pack, text_, programShaders::kColor.pixelEntry, programShaders::kPixelTarget);
    }

    Bytes pack_, good_;
    std::string text_;
};

TEST_F(DamagedPackTest, ACompileNotInThePackFailsAndSaysSo) {
    std::string edited = text_;
    // An added comment line changes nothing the shader does, yet it must miss: the lookup goes by
    // the text itself, not by its meaning.
    edited += "\n// one more line\n";
    const struct {
        const char* what;
        std::string text;
        const char* entry;
        const char* target;
        int32_t result;
        const char* message;
    } cases[] = {
        {"an edited source", edited, "ColorPS", "ps_5_0", hlsl::E_FAIL, "not among the precompiled shaders"},
        {"an entry never packed", text_, "NoSuchEntryPS", "ps_5_0", hlsl::E_FAIL,
         "not among the precompiled shaders"},
        {"another target", text_, "ColorPS", "ps_4_0", hlsl::E_FAIL, "not among the precompiled shaders"},
        {"a vertex entry as pixel", text_, "VS", "ps_5_0", hlsl::E_FAIL, "not among the precompiled shaders"},
        {"a bad target", text_, "ColorPS", "gs_5_0", hlsl::E_INVALIDARG, "unsupported target"},
    };
    // Text, entry and target are each changed alone, so each has to be part of the match. The
    // unsupported target has its own result code, because the request itself is wrong and no pack
    // could answer it.
    for (const auto& c : cases) {
        const Compiled compiled = FromPack(pack_, c.text, c.entry, c.target);
        EXPECT_EQ(compiled.result, c.result) << c.what;
        EXPECT_EQ(compiled.code, nullptr) << c.what;
        EXPECT_NE(compiled.errors.find(c.message), std::string::npos) << c.what << ": " << compiled.errors;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the source name and "error: ".
        EXPECT_EQ(compiled.errors.rfind("Shaders/Test.hlsl: error: ", 0), 0u) << compiled.errors;
    }
    // With no pack at all, the caller's reason has to reach the message, so a missing file is not
    // reported as a stale shader.
    const Compiled missing = FromPack({}, text_, "ColorPS", "ps_5_0", "Shaders/web.pack cannot be opened");
    EXPECT_EQ(missing.result, hlsl::E_FAIL);
    EXPECT_NE(missing.errors.find("cannot be opened"), std::string::npos) << missing.errors;
}

// Every cut of the pack: a failed compile, or the whole entry when it lies
// before the cut; never more.
TEST_F(DamagedPackTest, EveryTruncationFailsOrFindsTheWholeEntry) {
    for (size_t size = 0; size < pack_.size(); ++size) {
        // A real copy of exactly size bytes, not the whole pack with a smaller size passed along.
        // A read past the cut then leaves the allocation, where a memory checker can notice it.
        const Bytes cut(pack_.begin(), pack_.begin() + std::ptrdiff_t(size));
        const Compiled compiled = Color(cut);
        if (compiled.result == hlsl::S_OK) {
            ASSERT_EQ(compiled.code->bytes, good_) << "cut at " << size;
        } else {
            ASSERT_EQ(compiled.code, nullptr);
            // A cut pack must be called damaged, not merely lacking the shader, since the two call
            // for different remedies. The ASSERTs stop at the first bad cut instead of repeating
            // the failure for thousands of sizes.
            ASSERT_NE(compiled.errors.find("damaged"), std::string::npos) << "cut at " << size;
        }
    }
}

TEST_F(DamagedPackTest, DamagedHeadersAndSizesAreFailedCompiles) {
    // Returns a copy of the pack with four bytes replaced, lowest byte first: 0x12345678 is
    // written as 78 56 34 12. pack_ stays whole for the next case.
    const auto patched = [&](size_t at, uint32_t value) {
        Bytes bytes = pack_;
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
        return bytes;
    };
    // The header is three 32-bit values: magic at 0, version at 4, entry count at 8. The first
    // entry starts at 12 and has its size 16 bytes in, at 28. The pack's whole length is already
    // too large there, because the entry begins after the header.
    const struct {
        const char* what;
        Bytes pack;
    } cases[] = {
        {"another magic", patched(0, 0x12345678)},
        {"another version", patched(4, hlsl::kPackVersion + 1)},
        {"more entries than there are", patched(8, 0xFFFFFFFF)},
        {"the first entry's size past the end", patched(12 + 16, 0xFFFFFFF0)},
        {"the first entry's size one past the end", patched(12 + 16, uint32_t(pack_.size()))},
    };
    for (const auto& c : cases) {
        const Compiled compiled = Color(c.pack);
        // More entries than there are still finds the entry where it is.
        if (std::strcmp(c.what, "more entries than there are") == 0 && compiled.result == hlsl::S_OK) {
            EXPECT_EQ(compiled.code->bytes, good_);
            continue;
        }
        EXPECT_EQ(compiled.result, hlsl::E_FAIL) << c.what;
        EXPECT_EQ(compiled.code, nullptr) << c.what;
        EXPECT_NE(compiled.errors.find("damaged"), std::string::npos) << c.what << ": " << compiled.errors;
    }
}

// A record cut anywhere, or with a field out of range, is refused.
TEST_F(DamagedPackTest, DamagedRecordsAreRefused) {
    const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(good_.data(), good_.size());
    ASSERT_NE(header, nullptr);
    const auto* record = reinterpret_cast<const uint8_t*>(header + 1);
    // good_ begins with the code header, which the record reader does not expect, so only the part
    // behind it is kept.
    const Bytes whole(record, record + header->length);
    gpu::TranslatedShader shader, read;
    ASSERT_TRUE(gpu::ReadTranslatedShader(whole.data(), whole.size(), &shader));
    for (size_t size = 0; size < whole.size(); ++size)
        ASSERT_FALSE(gpu::ReadTranslatedShader(whole.data(), size, &read)) << "cut at " << size;
    Bytes longer = whole;
    // One byte too many is refused as well: a record has to fill its stated length exactly.
    longer.push_back(0);
    EXPECT_FALSE(gpu::ReadTranslatedShader(longer.data(), longer.size(), &read));
    Bytes flag = whole;
    flag[0] = 2;  // es is 0 or 1
    EXPECT_FALSE(gpu::ReadTranslatedShader(flag.data(), flag.size(), &read));

    // Each case breaks one rule in a shader that is otherwise valid. Slots count from zero, so
    // kConstantSlots and kResourceSlots are the first values out of range. In the case of too many
    // pairs, each pair is in range by itself and only their number is wrong.
    const struct {
        const char* what;
        void (*damage)(gpu::TranslatedShader*);
    } cases[] = {
        {"a block slot", [](gpu::TranslatedShader* s) { s->blocks.push_back({gpu::kConstantSlots, 16}); }},
        {"a texture slot", [](gpu::TranslatedShader* s) { s->pairs.push_back({0, gpu::kResourceSlots, 0}); }},
        {"a sampler slot", [](gpu::TranslatedShader* s) { s->pairs.push_back({0, 0, -2}); }},
        {"a unit", [](gpu::TranslatedShader* s) { s->pairs.push_back({32, 0, 0}); }},
        {"too many pairs",
         [](gpu::TranslatedShader* s) { s->pairs.assign(gpu::kMaxPairs + 1, gpu::SamplerPair{0, 0, 0}); }},
        {"an input's components", [](gpu::TranslatedShader* s) { s->inputs.push_back({"POSITION", 0, 0, 5, true}); }},
        {"an input's location", [](gpu::TranslatedShader* s) { s->inputs.push_back({"POSITION", 0, 16, 3, true}); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so the damage does not add up and a refusal can be put down
        // to that case.
        gpu::TranslatedShader damaged = shader;
        c.damage(&damaged);
        // Damaging the struct and then writing it avoids relying on the byte offsets of the
        // fields.
        const Bytes bytes = gpu::WriteTranslatedShader(damaged);
        EXPECT_FALSE(gpu::ReadTranslatedShader(bytes.data(), bytes.size(), &read)) << c.what;
        // No successful read ever fills read in this test, so any text here would come from a
        // refused record. Refusal must leave no source that a caller could go on to compile.
        EXPECT_TRUE(read.glsl.empty()) << c.what;
    }
}

}  // namespace
