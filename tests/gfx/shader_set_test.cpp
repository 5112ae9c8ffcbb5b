// Shader sets on the offscreen device: how a source name becomes the packed
// file's name, reading and inflating packed files (the header's length
// against the stream's), compile errors, and the sets of the real 2D shaders
// drawn once each.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/renderer.h"
#include "gfx/shader_reload.h"
#include "gfx/shader_set.h"
#include "platform/gpu/gpu_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr char kShaders[] = R"(cbuffer Colour : register(b0) { float4 colour; };
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.pos = float4(i.pos, 1); o.uv = i.uv; return o; }
float4 ColorPS(VSOut i) : SV_Target { return colour; }
)";
constexpr char kNotHlsl[] = "@@ this is not HLSL @@\n";

// A packed file: the given source length (4 bytes, little-endian), then the
// text as one zlib stream.
Bytes Pack(const std::string& text, uint32_t headerLength) {
    uLongf size = compressBound(uLong(text.size()));
    Bytes packed(4 + size);
    for (int i = 0; i < 4; ++i) packed[i] = uint8_t(headerLength >> (8 * i));
    EXPECT_EQ(compress2(packed.data() + 4, &size, reinterpret_cast<const Bytef*>(text.data()),
                        uLong(text.size()), Z_BEST_COMPRESSION),
              Z_OK);
    packed.resize(4 + size);
    return packed;
}
Bytes Pack(const std::string& text) { return Pack(text, uint32_t(text.size())); }

class ShaderSetTest : public gputest::GpuTest {
protected:
    void SetUp() override {
        OpenDevice(levels_.data(), uint32_t(levels_.size()));
        if (HasFatalFailure()) return;
        // The shader sets create through the renderer's device: share ours.
        gpu::detail::AddRef(device.get());
        renderer.device = gpu::Ptr<gpu::Device>(device.get());
        gpu::detail::AddRef(context.get());
        renderer.context = gpu::Ptr<gpu::DeviceContext>(context.get());

        dir_ = fs::temp_directory_path() /
               ("shader_set_test_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }

    void ReleaseAll() override {
        sets_.clear();  // each set's release, then its memory
        sampler_.release();
        texture_.release();
        renderer.context.release();
        renderer.device.release();
        GpuTest::ReleaseAll();
    }

    void TearDown() override {
        GpuTest::TearDown();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Writes bytes to dir/name (creating folders) and returns the full name.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        EXPECT_TRUE(out.good()) << path;
        return path.string();
    }
    std::string Source(const std::string& name) const { return (dir_ / name).string(); }

    // CompileShaderFile, checking that code comes exactly with success.
    int32_t Compile(const std::string& sourceName, const char* entry = "ColorPS",
                    const char* target = "ps_5_0") {
        hlsl::BlobPtr code;
        const int32_t result = CompileShaderFile(sourceName.c_str(), entry, target, &code);
        EXPECT_EQ(result >= 0, code != nullptr) << "result " << result;
        return result;
    }

    ShaderSet* Load(const std::string& sourceName, const char* pixelEntry,
                    const gpu::InputElementDesc* elements = quadLayout, uint32_t count = 2) {
        sets_.push_back(LoadShaderSet(sourceName.c_str(), pixelEntry, "VS", elements, count, 16));
        return sets_.back().get();
    }

    static int Boxes() { return os::OffscreenMessageBoxes().count; }

    // Draws a full quad with the set's shaders into a fresh 2x2 target, with
    // colour in its constants; returns the top-left pixel.
    std::vector<uint8_t> DrawWith(const ShaderSet& set, const float (&colour)[4]) {
        if (!quadBuffer) {
            const gpu::BufferDesc vb{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER,
                                     gpu::CPU_ACCESS_WRITE, 0, 0};
            EXPECT_EQ(gpu::CreateBuffer(device.get(), &vb, nullptr, &quadBuffer), gpu::S_OK);
        }
        const gputest::Target target = MakeTarget(2, 2);
        gpu::DeviceContext* ctx = context.get();
        RenderInto(target);
        gpu::IASetInputLayout(ctx, set.inputLayout.get());
        gpu::IASetPrimitiveTopology(ctx, gpu::PrimitiveTopology::TRIANGLESTRIP);
        const uint32_t stride = sizeof(QuadVertex), offset = 0;
        gpu::Buffer* buffers[] = {quadBuffer.get()};
        gpu::IASetVertexBuffers(ctx, 0, 1, buffers, &stride, &offset);
        gpu::VSSetShader(ctx, set.vertexShader.get());
        gpu::PSSetShader(ctx, set.pixelShader.get());
        gpu::Buffer* constants[] = {set.constantBuffer.get()};
        gpu::PSSetConstantBuffers(ctx, 0, 1, constants);
        gpu::UpdateSubresource(ctx, set.constantBuffer.get(), 0, nullptr, colour, 0, 0);
        DrawQuad(gputest::Quad(-1, 1, 1, -1));
        const std::vector<uint8_t> pixels = Read(target);
        return {pixels.begin(), pixels.begin() + 4};
    }

    std::vector<gpu::FeatureLevel> levels_;  // empty: the device's default
    fs::path dir_;
    std::vector<ShaderSetPtr> sets_;
    gpu::Ptr<gpu::ShaderResourceView> texture_;
    gpu::Ptr<gpu::SamplerState> sampler_;
};

// The source name the caller gives becomes the packed file's name by
// replacing the extension of its last component with ".shader".
TEST_F(ShaderSetTest, PackedFileIsTheSourceNameWithItsExtensionReplaced) {
    const struct {
        const char* given;
        const char* packed;
    } cases[] = {
        {"plain.hlsl", "plain.shader"},
        {"noextension", "noextension.shader"},
        {"two.dots.fx", "two.dots.shader"},
        {"dir.v2/noextension", "dir.v2/noextension.shader"},
        {"sub\\backslash.hlsl", "sub/backslash.shader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Write(c.packed, Pack(kShaders));
        EXPECT_EQ(Compile(Source(c.given)), hlsl::S_OK);
    }
    EXPECT_EQ(Boxes(), 0);
}

// The packed name is built in a 260-byte buffer; a name that does not fit
// there with ".shader" is refused, even when such a file exists.
TEST_F(ShaderSetTest, NamesTooLongForThePathBufferAreRejected) {
    // A stem (without extension) whose packed name is `length` characters.
    const auto stem = [&](size_t length) {
        const std::string base = Source(std::string(150, 'd') + "/");
        return base + std::string(length - 7 - base.size(), 's');
    };
    const struct {
        const char* what;
        std::string stem;
        std::string extension;
        bool accepted;
    } cases[] = {
        {"packed name of 259 characters", stem(259), ".fx", true},
        {"packed name of 260 characters", stem(260), ".fx", false},
        {"short stem, source name past the buffer", Source("short"), "." + std::string(260, 'e'),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(fs::path(c.stem + ".shader").lexically_relative(dir_).string(), Pack(kShaders));
        testing::internal::CaptureStderr();
        const int32_t result = Compile(c.stem + c.extension);
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        if (c.accepted) {
            EXPECT_EQ(result, hlsl::S_OK);
        } else {
            EXPECT_LT(result, 0);
            EXPECT_EQ(std::count(debugOutput.begin(), debugOutput.end(), '\n'), 1) << debugOutput;
        }
    }
    EXPECT_EQ(Boxes(), 0);
}

// Files that cannot be read fail with one line of debug output and no box.
TEST_F(ShaderSetTest, UnreadablePackedFilesFailQuietly) {
    Bytes absurd = Pack(kShaders);
    std::fill_n(absurd.begin(), 4, 0xFF);
    const struct {
        const char* what;
        bool exists;
        Bytes contents;
    } cases[] = {
        {"missing file", false, {}},
        {"empty file", true, {}},
        {"shorter than its header", true, {0x10, 0x00, 0x00}},
        {"absurd source length", true, absurd},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "unreadable" + std::to_string(index++);
        if (c.exists) Write(name + ".shader", c.contents);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Compile(Source(name + ".hlsl")), hlsl::E_FAIL);
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(debugOutput.begin(), debugOutput.end(), '\n'), 1) << debugOutput;
        EXPECT_NE(debugOutput.find(name + ".shader"), std::string::npos) << debugOutput;
    }
    EXPECT_EQ(Boxes(), 0);
}

// The header's length sizes the text. Reaching the stream's end makes the
// text what was inflated; a header shorter than the text cuts it.
TEST_F(ShaderSetTest, HeaderLengthOrStreamEndDecidesTheTextCompiled) {
    const std::string shaders = kShaders;
    const std::string trailed = shaders + kNotHlsl;
    const uint32_t length = uint32_t(shaders.size());
    const uint32_t insideColorPS = uint32_t(shaders.find("return colour"));
    const struct {
        const char* what;
        std::string text;
        uint32_t headerLength;
        bool compiles;
    } cases[] = {
        {"header matches the text", shaders, length, true},
        {"header longer than the text", shaders, length + 100, true},
        {"trailing garbage inside the header's length", trailed, uint32_t(trailed.size()), false},
        {"header cuts the trailing garbage off", trailed, length, true},
        {"header cuts into the entry", shaders, insideColorPS, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "length" + std::to_string(index++);
        Write(name + ".shader", Pack(c.text, c.headerLength));
        const int boxes = Boxes();
        EXPECT_EQ(Compile(Source(name + ".fx")) >= 0, c.compiles);
        EXPECT_EQ(Boxes() - boxes, c.compiles ? 0 : 1);
    }
}

// Damage leaves part of the text undefined by the stream; the rest is zeros
// and the compile fails on it.
TEST_F(ShaderSetTest, DamagedStreamFailsWithoutCrashing) {
    const uint32_t length = uint32_t(std::string(kShaders).size());
    const auto damaged = [](Bytes packed, auto damage) {
        damage(packed);
        return packed;
    };
    const struct {
        const char* what;
        Bytes packed;
    } cases[] = {
        {"zlib header broken", damaged(Pack(kShaders), [](Bytes& b) { b[4] ^= 0xFF; })},
        {"stream cut in half", damaged(Pack(kShaders), [](Bytes& b) { b.resize(4 + (b.size() - 4) / 2); })},
        {"stream overwritten in the middle",
         damaged(Pack(kShaders), [](Bytes& b) { std::fill_n(b.begin() + b.size() / 3, b.size() / 3, 0xA5); })},
        {"checksum wrong, header longer than the text",
         damaged(Pack(kShaders, length + 64), [](Bytes& b) { b.back() ^= 0x01; })},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "damaged" + std::to_string(index++);
        Write(name + ".shader", c.packed);
        EXPECT_LT(Compile(Source(name + ".fx")), 0);
    }
}

// A stream cut short fills only part of the header's length. Nothing of
// the gap is compiled: the file is refused with one debug line naming it,
// no box (a compiler fed the gap's zero bytes reports each of them).
TEST_F(ShaderSetTest, CutStreamIsRefusedWithOneDebugLine) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "static const float padding" + std::to_string(i) + " = 1;\n";
    text += kShaders;
    Bytes packed = Pack(text);
    packed.resize(4 + (packed.size() - 4) / 2);
    Write("cut.shader", packed);

    const int boxes = Boxes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Compile(Source("cut.fx")), hlsl::E_FAIL);
    const std::string debugOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Boxes(), boxes);
    EXPECT_EQ(std::count(debugOutput.begin(), debugOutput.end(), '\n'), 1)
        << debugOutput.substr(0, 2000);
    EXPECT_NE(debugOutput.find("cut.shader has a damaged stream"), std::string::npos)
        << debugOutput.substr(0, 2000);
}

// A set is built step by step and stops at the first failure, leaving the
// later interfaces empty. Only compile errors are shown, once each, in a box
// captioned "Error" that names the source as the caller gave it.
TEST_F(ShaderSetTest, LoadStopsAtTheFirstFailure) {
    const gpu::InputElementDesc positionOnly[] = {quadLayout[0]};
    Write("good.shader", Pack(kShaders));
    Write("broken.shader", Pack(std::string(kShaders) + "float4 BrokenPS() : SV_Target { return undefinedName; }\n"));
    const struct {
        const char* what;
        const char* file;
        const char* pixelEntry;
        const gpu::InputElementDesc* elements;
        uint32_t elementCount;
        bool vertexShader, inputLayout, pixelShader, constantBuffer;
        bool box;
    } cases[] = {
        {"complete", "good.fx", "ColorPS", quadLayout, 2, true, true, true, true, false},
        {"missing file", "absent.fx", "ColorPS", quadLayout, 2, false, false, false, false, false},
        {"error in the source", "broken.fx", "ColorPS", quadLayout, 2, false, false, false, false, true},
        {"layout misses an input", "good.fx", "ColorPS", positionOnly, 1, true, false, false, false, false},
        {"pixel entry missing", "good.fx", "MissingPS", quadLayout, 2, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Source(c.file);
        const int boxes = Boxes();
        const ShaderSet* set = Load(source, c.pixelEntry, c.elements, c.elementCount);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(bool(set->vertexShader), c.vertexShader);
        EXPECT_EQ(bool(set->inputLayout), c.inputLayout);
        EXPECT_EQ(bool(set->pixelShader), c.pixelShader);
        EXPECT_EQ(bool(set->constantBuffer), c.constantBuffer);
        ASSERT_EQ(Boxes() - boxes, c.box ? 1 : 0);
        if (c.box) {
            EXPECT_STREQ(os::OffscreenMessageBoxes().caption, "Error");
            EXPECT_NE(std::string(os::OffscreenMessageBoxes().text).find(source), std::string::npos)
                << os::OffscreenMessageBoxes().text;
        }
    }
}

// On a device below feature level 11 the pixel shader (model 5) is refused:
// no box, and the set stops there.
class ShaderSetOnLevel10 : public ShaderSetTest {
protected:
    ShaderSetOnLevel10() { levels_ = {gpu::FeatureLevel::L10_0}; }
};

TEST_F(ShaderSetOnLevel10, RefusedPixelShaderEndsTheSetQuietly) {
    ASSERT_EQ(level, gpu::FeatureLevel::L10_0);
    Write("good.shader", Pack(kShaders));
    const ShaderSet* set = Load(Source("good.fx"), "ColorPS");
    EXPECT_TRUE(set->vertexShader && set->inputLayout);
    EXPECT_FALSE(set->pixelShader);
    EXPECT_FALSE(set->constantBuffer);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(ShaderSetTest, ReleaseEmptiesTheSet) {
    Write("good.shader", Pack(kShaders));
    ShaderSet* set = Load(Source("good.fx"), "ColorPS");
    set->release();
    EXPECT_FALSE(set->vertexShader || set->pixelShader || set->constantBuffer || set->inputLayout);
    EXPECT_EQ(gpu::GetLiveCounts().shaders, 0);
    EXPECT_EQ(gpu::GetLiveCounts().layouts, 0);
}

// The staged 2D shaders: each pixel entry makes a complete set that draws
// what it is for into a 4x4 target.
TEST_F(ShaderSetTest, Shaders2DDrawColourPictureAndText) {
    const uint8_t picture[4] = {255, 128, 0, 255};
    const uint8_t coverage[1] = {128};
    const struct {
        const char* entry;
        gpu::Format format;
        const uint8_t* texel;
        float colour[4];
        uint8_t expected[4];
    } cases[] = {
        {"ColorPS", gpu::Format::R8G8B8A8_UNORM, picture, {0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}},
        {"Texture2DPS", gpu::Format::R8G8B8A8_UNORM, picture, {0.5f, 1, 1, 0.5f}, {128, 128, 0, 128}},
        {"TTFPS", gpu::Format::R8_UNORM, coverage, {1, 0.5f, 0, 0.8f}, {255, 128, 0, 102}},
    };
    const gpu::SamplerDesc point{gpu::Filter::MIN_MAG_MIP_POINT, gpu::TextureAddressMode::CLAMP,
                                 gpu::TextureAddressMode::CLAMP, gpu::TextureAddressMode::CLAMP,
                                 0, 1, gpu::ComparisonFunc::NEVER, {0, 0, 0, 0}, 0, 0};
    ASSERT_EQ(gpu::CreateSamplerState(device.get(), &point, &sampler_), gpu::S_OK);
    const gpu::BufferDesc vb{80, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER, gpu::CPU_ACCESS_WRITE, 0, 0};
    ASSERT_EQ(gpu::CreateBuffer(device.get(), &vb, nullptr, &quadBuffer), gpu::S_OK);
    const gputest::Target target = MakeTarget(4, 4);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const ShaderSet* set = Load("Shaders/Shaders2D.fx", c.entry);
        ASSERT_TRUE(set->vertexShader && set->inputLayout && set->pixelShader && set->constantBuffer);
        texture_ = MakeTexture(1, 1, c.format, c.texel);

        gpu::DeviceContext* ctx = context.get();
        RenderInto(target);
        gpu::IASetInputLayout(ctx, set->inputLayout.get());
        gpu::IASetPrimitiveTopology(ctx, gpu::PrimitiveTopology::TRIANGLESTRIP);
        const uint32_t stride = sizeof(QuadVertex), offset = 0;
        gpu::Buffer* buffers[] = {quadBuffer.get()};
        gpu::IASetVertexBuffers(ctx, 0, 1, buffers, &stride, &offset);
        gpu::VSSetShader(ctx, set->vertexShader.get());
        gpu::PSSetShader(ctx, set->pixelShader.get());
        gpu::Buffer* constants[] = {set->constantBuffer.get()};
        gpu::PSSetConstantBuffers(ctx, 0, 1, constants);
        gpu::UpdateSubresource(ctx, set->constantBuffer.get(), 0, nullptr, c.colour, 0, 0);
        gpu::ShaderResourceView* views[] = {texture_.get()};
        gpu::PSSetShaderResources(ctx, 0, 1, views);
        gpu::SamplerState* samplers[] = {sampler_.get()};
        gpu::PSSetSamplers(ctx, 0, 1, samplers);
        DrawQuad(gputest::Quad(-1, 1, 1, -1));

        const std::vector<uint8_t> pixels = Read(target);
        ASSERT_EQ(pixels.size(), 4u * 4 * 4);
        const uint8_t* pixel = gputest::Pixel(pixels, 4, 2, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
    }
    EXPECT_EQ(Boxes(), 0);
}

// The development build compiles the plain sources and builds sets again
// when a source changes: a good change swaps the shaders in, a broken one
// keeps the last good shaders and hands back the compiler's first line,
// with the file and the line; no box is shown for either.
TEST_F(ShaderSetTest, PlainSourcesRebuildKeepingTheLastGoodShaders) {
    static std::vector<ShaderRecipe> told;
    told.clear();
    shaderLoading = {true, [](ShaderSet*, const ShaderRecipe& recipe) { told.push_back(recipe); }};
    const std::string source = Source("live.hlsl");
    const auto save = [&](const std::string& text) {
        Write("live.hlsl", Bytes(text.begin(), text.end()));
    };
    const std::string constantColour = kShaders;
    std::string red = kShaders;
    red.replace(red.find("return colour;"), 14, "return float4(1, 0, 0, 1);");
    std::string broken = kShaders;
    broken.replace(broken.find("return colour;"), 14, "return colour * missingName;");

    save(constantColour);
    ShaderSet* set = Load(source, "ColorPS");
    shaderLoading = {};
    ASSERT_EQ(told.size(), 1u);
    EXPECT_STREQ(told[0].sourcePath, source.c_str());
    EXPECT_STREQ(told[0].pixelEntry, "ColorPS");
    EXPECT_EQ(told[0].constantSize, 16u);
    const float blue[4] = {0, 0, 1, 1};
    EXPECT_EQ(DrawWith(*set, blue), (std::vector<uint8_t>{0, 0, 255, 255})) << "read from the source";

    const struct {
        const char* what;
        const std::string& text;
        bool rebuilt;
        std::vector<uint8_t> drawn;
        const char* error;  // the start of the first error line
    } steps[] = {
        {"changed", red, true, {255, 0, 0, 255}, ""},
        {"broken", broken, false, {255, 0, 0, 255}, ":5: error:"},
        {"broken still", broken, false, {255, 0, 0, 255}, ":5: error:"},
        {"mended", constantColour, true, {0, 0, 255, 255}, ""},
    };
    const int boxes = Boxes();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        save(step.text);
        std::string error = "stale";
        EXPECT_EQ(RebuildShaderSet(*set, told[0], &error), step.rebuilt);
        EXPECT_EQ(DrawWith(*set, blue), step.drawn);
        if (step.rebuilt) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(error.rfind(source + step.error, 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        }
    }
    EXPECT_EQ(Boxes(), boxes);

    std::filesystem::remove(source);
    std::string error;
    EXPECT_FALSE(RebuildShaderSet(*set, told[0], &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    // A source too large to be one says so.
    {
        std::ofstream big(source, std::ios::binary);
        big << std::string(20u << 20, ' ');
    }
    EXPECT_FALSE(RebuildShaderSet(*set, told[0], &error));
    EXPECT_NE(error.find("is larger than allowed (16 MB)"), std::string::npos) << error;
    EXPECT_EQ(DrawWith(*set, blue), (std::vector<uint8_t>{0, 0, 255, 255}));
}

}  // namespace
