// Bad descriptions, foreign code and mismatched layouts give failure codes,
// never a crash; feature levels below 11_0 refuse model-5 pixel shaders.

#include "platform/gpu/gpu_fixture.h"

namespace gputest {
namespace {

using gpu::Format;

// These tests call the gpu layer's create, copy, map and draw functions with arguments that must
// be refused. Creation calls report refusal through their result code, while copies and draws are
// checked by reading back memory that must not have changed. The tables mostly start from a
// description that would be accepted and spoil one thing, and several tests add an accepted call
// to show that the rest of the setup is sound. Both fixtures draw on the device and context of
// GpuTest, but the second opens its device with lower feature levels.
class BadInput : public GpuTest {};

TEST_F(BadInput, TextureDescriptionsAreChecked) {
    // Every case copies this description and changes only what its label names, so a refusal can
    // be put down to that change. The null-device call at the end also uses it unchanged.
    const gpu::Texture2DDesc good{4, 4, 1, 1, Format::R8G8B8A8_UNORM, {1, 0}, gpu::Usage::DEFAULT,
                                  gpu::BIND_SHADER_RESOURCE, 0, 0};
    struct Case {
        const char* what;
        gpu::Texture2DDesc desc;
    } cases[] = {
        {"zero width", [&] { auto d = good; d.width = 0; return d; }()},
        {"zero height", [&] { auto d = good; d.height = 0; return d; }()},
        {"too large", [&] { auto d = good; d.width = 1u << 20; return d; }()},
        {"unknown format", [&] { auto d = good; d.format = Format(12345); return d; }()},
        {"no format", [&] { auto d = good; d.format = Format::UNKNOWN; return d; }()},
        {"multisampled", [&] { auto d = good; d.sampleDesc.count = 4; return d; }()},
        {"depth format as target", [&] { auto d = good; d.format = Format::R24G8_TYPELESS; d.bindFlags = gpu::BIND_RENDER_TARGET; return d; }()},
        {"dynamic without CPU write", [&] { auto d = good; d.usage = gpu::Usage::DYNAMIC; return d; }()},
    };
    // The pointer is new for each case, so the second check shows that a refused call leaves no
    // object behind.
    for (const Case& c : cases) {
        gpu::Ptr<gpu::Texture2D> texture;
        EXPECT_TRUE(gpu::Failed(gpu::CreateTexture2D(device.get(), &c.desc, nullptr, &texture))) << c.what;
        EXPECT_FALSE(texture) << c.what;
    }
    gpu::Ptr<gpu::Texture2D> texture;
    EXPECT_TRUE(gpu::Failed(gpu::CreateTexture2D(device.get(), nullptr, nullptr, &texture)));
    EXPECT_TRUE(gpu::Failed(gpu::CreateTexture2D(nullptr, &good, nullptr, &texture)));
}

// A zero mip count means one level here, not a full chain, which for 4 x 2 would be three levels
// (4 x 2, 2 x 1, 1 x 1). GetDesc must report the counts actually used, so the zeroed and the
// explicit description read back alike.
TEST_F(BadInput, ZeroCountsInATextureDescriptionMeanOne) {
    gpu::Texture2DDesc zeroed{};
    zeroed.width = 4;
    zeroed.height = 2;
    zeroed.format = Format::R8G8B8A8_UNORM;
    zeroed.bindFlags = gpu::BIND_SHADER_RESOURCE;
    const gpu::Texture2DDesc explicitOnes{4, 2, 1, 1, Format::R8G8B8A8_UNORM, {1, 0},
                                          gpu::Usage::DEFAULT, gpu::BIND_SHADER_RESOURCE, 0, 0};
    for (const gpu::Texture2DDesc& desc : {zeroed, explicitOnes}) {
        gpu::Ptr<gpu::Texture2D> texture;
        ASSERT_EQ(gpu::CreateTexture2D(device.get(), &desc, nullptr, &texture), gpu::S_OK);
        const gpu::Texture2DDesc made = gpu::GetDesc(texture.get());
        EXPECT_EQ(made.mipLevels, 1u);
        EXPECT_EQ(made.arraySize, 1u);
        EXPECT_EQ(made.sampleDesc.count, 1u);
        EXPECT_EQ(made.width, 4u);
    }
}

// Staging textures are for reading back only; copies between textures of
// another size or format, from a staging texture or into a mapped one are
// skipped, and a staging texture maps for reading only.
TEST_F(BadInput, StagingTexturesAndCopiesAreChecked) {
    // The exact code matters in this table: CPU write access gives E_NOTIMPL, while the other
    // three combinations give E_INVALIDARG.
    const gpu::Texture2DDesc staging = StagingDesc(4, 4);
    struct Case {
        const char* what;
        gpu::Texture2DDesc desc;
        gpu::HRESULT result;
    } cases[] = {
        {"bound as a shader resource", [&] { auto d = staging; d.bindFlags = gpu::BIND_SHADER_RESOURCE; return d; }(), gpu::E_INVALIDARG},
        {"no CPU access", [&] { auto d = staging; d.cpuAccessFlags = 0; return d; }(), gpu::E_INVALIDARG},
        {"depth format", [&] { auto d = staging; d.format = Format::R24G8_TYPELESS; return d; }(), gpu::E_INVALIDARG},
        {"CPU write", [&] { auto d = staging; d.cpuAccessFlags |= gpu::CPU_ACCESS_WRITE; return d; }(), gpu::E_NOTIMPL},
    };
    for (const Case& c : cases) {
        gpu::Ptr<gpu::Texture2D> texture;
        EXPECT_EQ(gpu::CreateTexture2D(device.get(), &c.desc, nullptr, &texture), c.result) << c.what;
        EXPECT_FALSE(texture) << c.what;
    }

    // A 4 x 4 source of one colour, a staging texture that holds it, and
    // copies that must not change what it holds.
    std::vector<uint8_t> texels(4 * 4 * 4, 200), other(8 * 4 * 4, 7);
    gpu::Texture2DDesc plain{4, 4, 1, 1, Format::R8G8B8A8_UNORM, {1, 0}, gpu::Usage::DEFAULT,
                             gpu::BIND_SHADER_RESOURCE, 0, 0};
    gpu::Texture2DDesc wide = plain, red = plain;
    wide.width = 8;
    red.format = Format::R8_UNORM;
    gpu::SubresourceData data{texels.data(), 0, 0}, otherData{other.data(), 0, 0};
    gpu::Ptr<gpu::Texture2D> source, wider, single, held, second;
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &plain, &data, &source), gpu::S_OK);
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &wide, &otherData, &wider), gpu::S_OK);
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &red, &otherData, &single), gpu::S_OK);
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &staging, nullptr, &held), gpu::S_OK);
    ASSERT_EQ(gpu::CreateTexture2D(device.get(), &staging, nullptr, &second), gpu::S_OK);
    // This is the one copy that must succeed: size and format match and the destination is not
    // mapped. It gives the later comparisons their known contents.
    gpu::CopyResource(context.get(), held.get(), source.get());

    gpu::MappedSubresource mapped{};
    ASSERT_EQ(gpu::Map(context.get(), held.get(), 0, gpu::MapType::READ, 0, &mapped), gpu::S_OK);
    gpu::CopyResource(context.get(), held.get(), wider.get());  // while mapped, and of another size
    // The comparison runs before Unmap because the pointer belongs to the mapping. It reads 64
    // bytes in one run, so it also relies on the mapped rows of 16 bytes following each other
    // without padding.
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(mapped.data),
                                   static_cast<uint8_t*>(mapped.data) + texels.size()), texels);
    gpu::Unmap(context.get(), held.get(), 0);
    // The texture is unmapped by now, so each of these copies has to be refused for its own reason
    // and not because of a mapping. One map after all of them checks the contents.
    gpu::CopyResource(context.get(), held.get(), wider.get());   // another size
    gpu::CopyResource(context.get(), held.get(), single.get());  // another format
    gpu::CopyResource(context.get(), held.get(), second.get());  // from staging
    gpu::CopyResource(context.get(), held.get(), nullptr);
    // Source and destination match here, so the contents would be the same even if the copy ran;
    // what this call shows is that a null context does not crash.
    gpu::CopyResource(nullptr, held.get(), source.get());
    ASSERT_EQ(gpu::Map(context.get(), held.get(), 0, gpu::MapType::READ, 0, &mapped), gpu::S_OK);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(mapped.data),
                                   static_cast<uint8_t*>(mapped.data) + texels.size()), texels);
    gpu::Unmap(context.get(), held.get(), 0);

    // The texture is not mapped at this point, so the refusal comes from the map type alone.
    for (const gpu::MapType type : {gpu::MapType::WRITE_DISCARD, gpu::MapType::WRITE, gpu::MapType::READ_WRITE})
        EXPECT_EQ(gpu::Map(context.get(), held.get(), 0, type, 0, &mapped), gpu::E_INVALIDARG);
    // Even a READ map is refused here, since the source has DEFAULT usage and no CPU access.
    EXPECT_EQ(gpu::Map(context.get(), source.get(), 0, gpu::MapType::READ, 0, &mapped), gpu::E_INVALIDARG);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(gpu::ReadBack(context.get(), held.get(), &bytes)) << "a staging texture is mapped, not read back";
}

TEST_F(BadInput, BufferDescriptionsAreChecked) {
    // The first three values are the byte size, the usage and the bind flags. Cases that are not
    // about size use 16 bytes, which is also a valid constant buffer size; 20 leaves a remainder
    // of 4.
    struct Case {
        const char* what;
        gpu::BufferDesc desc;
    } cases[] = {
        {"zero size", {0, gpu::Usage::DEFAULT, gpu::BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"constant size not a multiple of 16", {20, gpu::Usage::DEFAULT, gpu::BIND_CONSTANT_BUFFER, 0, 0, 0}},
        {"no binding", {16, gpu::Usage::DEFAULT, 0, 0, 0, 0}},
        {"dynamic without CPU write", {16, gpu::Usage::DYNAMIC, gpu::BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"immutable without data", {16, gpu::Usage::IMMUTABLE, gpu::BIND_VERTEX_BUFFER, 0, 0, 0}},
    };
    // No initial data is passed in any case, and that is what makes the immutable one invalid.
    for (const Case& c : cases) {
        gpu::Ptr<gpu::Buffer> buffer;
        EXPECT_TRUE(gpu::Failed(gpu::CreateBuffer(device.get(), &c.desc, nullptr, &buffer))) << c.what;
    }
    gpu::Ptr<gpu::Buffer> buffer;
    EXPECT_TRUE(gpu::Failed(gpu::CreateBuffer(device.get(), nullptr, nullptr, &buffer)));
}

TEST_F(BadInput, CodeThatIsNotShaderCodeIsRefused) {
    const uint32_t junk[8] = {0x43534C48, 1, 50, 4, 0xdeadbeef, 1, 2, 3};  // right header, no SPIR-V
    const char text[] = "float4 main() : SV_Target { return 0; }";
    gpu::Ptr<gpu::PixelShader> ps;
    gpu::Ptr<gpu::VertexShader> vs;
    EXPECT_TRUE(gpu::Failed(gpu::CreatePixelShader(device.get(), junk, sizeof junk, nullptr, &ps)));
    EXPECT_TRUE(gpu::Failed(gpu::CreatePixelShader(device.get(), text, sizeof text, nullptr, &ps)));
    // Three bytes are less than one 32-bit word, so the length has to be checked before the header
    // is read.
    EXPECT_TRUE(gpu::Failed(gpu::CreatePixelShader(device.get(), junk, 3, nullptr, &ps)));
    EXPECT_TRUE(gpu::Failed(gpu::CreateVertexShader(device.get(), nullptr, 0, nullptr, &vs)));
    // Code of the other stage.
    hlsl::BlobPtr vsCode = Compile(kShaders, "VS", "vs_4_0");
    ASSERT_TRUE(vsCode);
    // This code is valid and was compiled successfully, so only its stage can be the reason for
    // refusal.
    EXPECT_TRUE(gpu::Failed(gpu::CreatePixelShader(device.get(), vsCode->data(), vsCode->size(), nullptr, &ps)));
    EXPECT_FALSE(ps);
}

// The layout is checked against the inputs of the vertex shader code passed with it, by semantic
// name and index. Offset 12 places TEXCOORD right after the three four-byte floats of POSITION.
TEST_F(BadInput, InputLayoutMustProvideEveryVertexInput) {
    hlsl::BlobPtr vs = Compile(kShaders, "VS", "vs_4_0");
    ASSERT_TRUE(vs);
    const auto perVertex = gpu::InputClassification::PER_VERTEX_DATA;
    const gpu::InputElementDesc positionOnly[] = {{"POSITION", 0, Format::R32G32B32_FLOAT, 0, 0, perVertex, 0}};
    const gpu::InputElementDesc wrongIndex[] = {{"POSITION", 0, Format::R32G32B32_FLOAT, 0, 0, perVertex, 0},
                                                {"TEXCOORD", 1, Format::R32G32_FLOAT, 0, 12, perVertex, 0}};
    // Both semantics match the shader here, which leaves the format of POSITION as the only fault.
    const gpu::InputElementDesc badFormat[] = {{"POSITION", 0, Format::R24G8_TYPELESS, 0, 0, perVertex, 0},
                                               {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, 12, perVertex, 0}};
    struct Case {
        const char* what;
        const gpu::InputElementDesc* elements;
        uint32_t count;
    } cases[] = {{"missing TEXCOORD0", positionOnly, 1},
                 {"TEXCOORD1 instead of 0", wrongIndex, 2},
                 {"not a vertex format", badFormat, 2},
                 {"no elements", nullptr, 0}};
    for (const Case& c : cases) {
        gpu::Ptr<gpu::InputLayout> layout;
        EXPECT_TRUE(gpu::Failed(gpu::CreateInputLayout(device.get(), c.elements, c.count, vs->data(), vs->size(), &layout))) << c.what;
    }
    gpu::Ptr<gpu::InputLayout> layout;
    // The same shader code with a matching layout is accepted, so the failures above come from the
    // layouts.
    EXPECT_EQ(gpu::CreateInputLayout(device.get(), kQuadLayout, 2, vs->data(), vs->size(), &layout), gpu::S_OK);
}

// The first draw proves that shader, buffer and target work together and leaves that state set for
// the second. The second RenderInto has to clear the target, or the white of the first quad would
// still be there. Five vertices from a buffer of four must then draw nothing, so the first byte
// stays 0.
TEST_F(BadInput, DrawReadingPastTheVertexBufferIsSkipped) {
    UsePixelShader("ColorPS");
    Target target = MakeTarget(2, 2);
    RenderInto(target);
    SetColour(1, 1, 1, 1);
    DrawQuad(Quad(-1, 1, 1, -1));
    RenderInto(target);
    gpu::Draw(context.get(), 5, 0);  // the buffer holds four vertices
    std::vector<uint8_t> px;
    ASSERT_TRUE(gpu::ReadBack(context.get(), target.texture.get(), &px));
    EXPECT_EQ(px[0], 0);
}

// This SetUp replaces the one of GpuTest and does not call it, so the only device opened is one
// limited to the two levels listed, both below 11_0.
class LowFeatureLevel : public GpuTest {
protected:
    void SetUp() override {
        const gpu::FeatureLevel levels[] = {gpu::FeatureLevel::L10_1, gpu::FeatureLevel::L10_0};
        OpenDevice(levels, 2);
    }
};

TEST_F(LowFeatureLevel, Model5PixelShadersFailBelowLevel11) {
    // The first level in the list is the one expected, so the order of the array matters.
    EXPECT_EQ(level, gpu::FeatureLevel::L10_1);
    hlsl::BlobPtr vs = Compile(kShaders, "VS", "vs_4_0");
    hlsl::BlobPtr ps = Compile(kShaders, "ColorPS", "ps_5_0");
    // Compiling for ps_5_0 must succeed whatever the device's level; the refusal is expected only
    // when the shader object is created. The vs_4_0 shader is accepted on the same device, which
    // shows that the device itself works.
    ASSERT_TRUE(vs && ps);
    gpu::Ptr<gpu::VertexShader> vertex;
    gpu::Ptr<gpu::PixelShader> pixel;
    EXPECT_EQ(gpu::CreateVertexShader(device.get(), vs->data(), vs->size(), nullptr, &vertex), gpu::S_OK);
    EXPECT_TRUE(gpu::Failed(gpu::CreatePixelShader(device.get(), ps->data(), ps->size(), nullptr, &pixel)));
}

}  // namespace
}  // namespace gputest
