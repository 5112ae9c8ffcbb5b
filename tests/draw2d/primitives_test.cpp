// The 2D primitives and the loading screen, drawn by the real program's
// renderer offscreen into the 1280 x 720 back buffer, where the letterbox
// viewport covers the whole buffer and one layout unit is one pixel.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/frame_at_time.h"
#include "app/probe_shader.h"
#include "draw2d/draw2d.h"
#include "draw2d/fonts.h"
#include "draw2d/layout.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "gfx/frame_constants.h"
#include "gfx/shader_set.h"

namespace {

// Channels are ints rather than bytes so that they print as numbers and can be passed to
// EXPECT_NEAR without wrapping.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both colours
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Alpha 0 is what SetUp clears to, so this value means "nothing drawn here"; a pixel painted
// opaque black reads {0, 0, 0, 255} and compares unequal.
constexpr Rgba kBlack{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};

// Tests draw, call Read once, then inspect the copy through At and AllZero; later drawing is not
// seen until the next Read.
class Draw2D : public FrameAtTime {
protected:
    void SetUp() override {
        FrameAtTime::SetUp();
        // The pixel coordinates in the tests rely on this viewport. A fatal failure here makes
        // GoogleTest skip the test body.
        ASSERT_EQ(renderer.letterboxViewport.width, 1280);
        ASSERT_EQ(renderer.letterboxViewport.height, 720);
        const float black[4] = {0, 0, 0, 0};
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
        // Depth 1 is the far end of the range, so depths left from starting the program cannot
        // reject the quads drawn by a test.
        gpu::ClearDepthStencilView(renderer.context.get(), renderer.depthView.get(),
                                   gpu::CLEAR_DEPTH, 1.0f, 0);
    }

    void TearDown() override { FrameAtTime::TearDown(); }

    void Read() { pixels = Presented(); }

    Rgba At(int x, int y) const {
        // Rows are 1280 pixels of four bytes, so At(2, 1) starts at byte (1280 + 2) * 4 = 5128.
        // There is no bounds check: x must be in 0..1279, y in 0..719, and Read must have run.
        const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Alpha counts too, so even opaque black is noticed. An empty vector also gives true, so the
    // result means something only after Read.
    bool AllZero() const {
        for (uint8_t p : pixels)
            if (p) return false;
        return true;
    }

    std::vector<uint8_t> pixels;
};

// The expected values follow x / 640 - 1 and 1 - y / 360: (320, 180) gives (-0.5, 0.5), with y
// turned upside down. The last two cases lie outside the layout and must not be clamped.
TEST(LayoutSpace, MapsToClipSpace) {
    const struct {
        float x, y, clipX, clipY;
    } cases[] = {
        {0, 0, -1, 1},      {1280, 720, 1, -1},  {640, 360, 0, 0},
        {320, 180, -0.5f, 0.5f}, {-640, 1080, -2, -2}, {1920, -360, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(LayoutToClipX(c.x), c.clipX) << c.x;
        EXPECT_NEAR(LayoutToClipY(c.y), c.clipY, 1e-6) << c.y;
    }
}

TEST_F(Draw2D, RectCoversExactlyItsLayoutBox) {
    const float red[4] = {1, 0, 0, 1};
    DrawRect(100, 200, 30, 40, red);
    Read();
    const Rgba inside{255, 0, 0, 255};
    // The box is half-open: 100 + 30 = 130 is the first column outside and 129 the last inside;
    // likewise rows 239 and 240.
    const struct {
        int x, y;
        Rgba colour;
    } cases[] = {
        {100, 200, inside}, {129, 239, inside}, {115, 220, inside},
        {99, 200, kBlack},  {130, 200, kBlack}, {100, 199, kBlack}, {100, 240, kBlack},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST_F(Draw2D, SpriteMapsTheTextureRectangleUprightOntoItsBox) {
    // 2 x 2 texels: red, green on the top row; blue, white below.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    gpu::Texture2DDesc desc{2, 2, 1, 1, gpu::Format::R8G8B8A8_UNORM, {1, 0},
                            gpu::Usage::DEFAULT, gpu::BIND_SHADER_RESOURCE, 0, 0};
    // The row pitch is 8 bytes, two texels of four bytes each.
    const gpu::SubresourceData data{texels, 8, 0};
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::Ptr<gpu::ShaderResourceView> view;
    ASSERT_FALSE(gpu::Failed(gpu::CreateTexture2D(renderer.device.get(), &desc, &data, &texture)));
    ASSERT_FALSE(gpu::Failed(
        gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr, &view)));
    const float white[4] = {1, 1, 1, 1};
    ShaderSet* set = draw2d.textureSet.get();
    // A white tint multiplies by one, so the texels should arrive unchanged.
    WriteConstants(set, white);

    DrawSprite(set, view.get(), 10, 20, 64, 32, 0, 0, 1, 1);
    // Each texel covers 32 x 16 pixels. The corner pixel's u is 0.5 / 64, about 0.008, short of
    // the first texel's centre at 0.25; wrapped addressing would therefore mix in the opposite
    // texel, while clamping leaves it pure.
    Read();
    // Clamp addressing gives the corner pixels their corner texel exactly.
    const struct {
        int x, y;
        Rgba colour;
    } cases[] = {
        {10, 20, {255, 0, 0, 255}},    {73, 20, {0, 255, 0, 255}}, {10, 51, {0, 0, 255, 255}},
        {73, 51, {255, 255, 255, 255}}, {9, 20, kBlack},            {74, 51, kBlack},
        {10, 19, kBlack},              {10, 52, kBlack},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << ", " << c.y;
    view.release();
    texture.release();
}

TEST_F(Draw2D, NegativeSizesDrawNothing) {
    const float white[4] = {1, 1, 1, 1};
    const struct {
        float x, y, width, height;
    } cases[] = {{200, 200, -50, 40}, {200, 200, 50, -40}};
    ShaderSet* set = draw2d.colorSet.get();
    // White constants make a sprite that is drawn by mistake visible against the cleared buffer.
    WriteConstants(set, white);
    for (const auto& c : cases) {
        DrawRect(c.x, c.y, c.width, c.height, white);
        DrawSprite(set, nullptr, c.x, c.y, c.width, c.height, 0, 0, 1, 1);
    }
    Read();
    EXPECT_TRUE(AllZero());
}

TEST_F(Draw2D, AQuadThatCannotBeMappedIsNotDrawn) {
    // A quad buffer that refuses to be mapped (not dynamic), still holding
    // the corners of an earlier rectangle at (100, 100), 200 x 100.
    const float left = LayoutToClipX(100), right = LayoutToClipX(300);
    const float top = LayoutToClipY(100), bottom = LayoutToClipY(200);
    // The corners run left-bottom, left-top, right-bottom, right-top. If the draw went ahead after
    // the failed map, these would show up as a rectangle far from the one requested.
    const QuadVertex stale[4] = {{left, bottom, 0, 0, 0}, {left, top, 0, 0, 0},
                                 {right, bottom, 0, 0, 0}, {right, top, 0, 0, 0}};
    const gpu::BufferDesc desc{sizeof stale, gpu::Usage::DEFAULT, gpu::BIND_VERTEX_BUFFER, 0, 0, 0};
    const gpu::SubresourceData data{stale, 0, 0};
    gpu::Ptr<gpu::Buffer> unmappable;
    ASSERT_FALSE(gpu::Failed(gpu::CreateBuffer(renderer.device.get(), &desc, &data, &unmappable)));
    // After the swap the local pointer owns the real quad buffer and draw2d the unmappable one. No
    // ASSERT may stand between the two swaps, since leaving early would destroy the real buffer
    // and leave draw2d with this one.
    std::swap(draw2d.spriteQuad, unmappable);

    const float white[4] = {1, 1, 1, 1};
    DrawRect(600, 400, 100, 100, white);
    DrawSprite(draw2d.colorSet.get(), nullptr, 600, 400, 100, 100, 0, 0, 1, 1);
    Read();
    std::swap(draw2d.spriteQuad, unmappable);
    EXPECT_EQ(At(150, 150), kBlack) << "the earlier rectangle is not drawn again";
    EXPECT_EQ(At(650, 450), kBlack);
    EXPECT_TRUE(AllZero());
}

TEST_F(Draw2D, EveryPrimitiveWithoutItsShaderSetDrawsNothing) {
    const float white[4] = {1, 1, 1, 1};
    // The time 1500 lies inside the fade's span of 1000 to 2000, so the missing shader set is what
    // must stop the fade.
    const DemoFrame frame{1500, 1.5f, {}, 0};
    const struct {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so primitives with
        // different parameters fit one table; each ignores the arguments it has no use for.
        void (*draw)(const float* colour, const DemoFrame& frame);
    } cases[] = {
        {"full-screen quad", [](const float*, const DemoFrame&) { DrawFullScreenQuad(nullptr); }},
        {"sprite", [](const float*, const DemoFrame&) {
             DrawSprite(nullptr, nullptr, 0, 0, 1280, 720, 0, 0, 1, 1);
         }},
        {"rectangle", [](const float* c, const DemoFrame&) { DrawRect(0, 0, 1280, 720, c); }},
        {"picture", [](const float* c, const DemoFrame&) { DrawPicture(nullptr, {0, 0, 1280, 720}, c); }},
        {"fade", [](const float* c, const DemoFrame& f) { DrawFade(f, 1000, 2000, c, c); }},
        {"text", [](const float*, const DemoFrame&) {
             DrawText(3, "MMMM", 100, 100, 1, textAlignLeft);
         }},
    };
    // Without the sets draw2d made: as if "Shaders/Shaders2D.fx" had not loaded.
    ShaderSetPtr text = std::move(draw2d.textSet), colour = std::move(draw2d.colorSet),
                 texture = std::move(draw2d.textureSet);
    // With slot 3 loaded, the text case cannot pass merely because its font is absent.
    LoadFont("segoeui.ttf", 32, 3);
    // The buffer is not cleared between cases, so the first primitive that draws also makes the
    // later cases fail; look at the first failure.
    for (const auto& c : cases) {
        c.draw(white, frame);
        Read();
        EXPECT_TRUE(AllZero()) << c.what;
    }
    draw2d.textSet = std::move(text);
    draw2d.colorSet = std::move(colour);
    draw2d.textureSet = std::move(texture);
    // This rectangle shows that the black frames came from the missing sets and not from a
    // renderer that had stopped drawing.
    DrawRect(0, 0, 10, 10, white);
    Read();
    EXPECT_EQ(At(5, 5), kWhite) << "the sets given back draw again";
}

TEST_F(Draw2D, FadeDrawsOnlyWithinItsHalfOpenSpan) {
    const float from[4] = {1, 0.5f, 0, 1};
    const float to[4] = {0, 0, 1, 1};
    // Halfway, (1, 0.5, 0) and (0, 0, 1) average to (0.5, 0.25, 0.5), or 128, 64, 128. The end
    // time itself is outside the span, and a span whose ends are equal contains no time, so it
    // draws nothing.
    const struct {
        uint32_t now, fromMs, toMs;
        Rgba colour;  // at the centre; the blend writes alpha 0
    } cases[] = {
        {1000, 1000, 2000, {255, 128, 0, 0}},
        {1500, 1000, 2000, {128, 64, 128, 0}},
        {999, 1000, 2000, kBlack},
        {2000, 1000, 2000, kBlack},
        {1000, 1000, 1000, kBlack},
        {0, 0, 0, kBlack},
    };
    for (const auto& c : cases) {
        const float black[4] = {0, 0, 0, 0};
        // Each case needs a fresh buffer, as the fade blends over what is there and the cases
        // outside the span expect it untouched.
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
        const DemoFrame frame{c.now, float(c.now) / 1000, {}, 0};
        DrawFade(frame, c.fromMs, c.toMs, from, to);
        Read();
        const Rgba got = At(640, 360);
        EXPECT_NEAR(got.r, c.colour.r, 1) << c.now << " in [" << c.fromMs << ", " << c.toMs << ")";
        EXPECT_NEAR(got.g, c.colour.g, 1) << c.now;
        EXPECT_NEAR(got.b, c.colour.b, 1) << c.now;
        EXPECT_EQ(got.a, c.colour.a) << c.now;
        EXPECT_EQ(At(0, 0), got) << "the fade covers the whole viewport";
    }
}

TEST_F(Draw2D, FadeAtItsStartDrawsColourFromExactlyAndLeavesBlendingOff) {
    const float from[4] = {0.2f, 0.4f, 0.6f, 1};
    const float to[4] = {1, 1, 1, 0};
    const DemoFrame frame{5000, 5, {}, 0};
    DrawFade(frame, 5000, 6000, from, to);
    Read();
    // At the start the share of the second colour is 0, leaving 0.2, 0.4 and 0.6 of 255: 51, 102
    // and 153.
    EXPECT_EQ(At(300, 300), (Rgba{51, 102, 153, 0}));

    // With blending off, a transparent rectangle still replaces the picture.
    const float clearWhite[4] = {1, 1, 1, 0};
    DrawRect(0, 0, 10, 10, clearWhite);
    Read();
    EXPECT_EQ(At(5, 5), (Rgba{255, 255, 255, 0}));
}

TEST_F(Draw2D, LoadingScreenFrameInsideAndBar) {
    // The frame is 2 pixels thick around an inside 1176 wide, from x 52 to 1227. At 5 the bar is
    // 58.8 wide and ends at 110.8, so column 110, centred at 110.5, is lit and 111 is not; at 10
    // it ends at 169.6, after column 169. Alpha tells the painted inside (255) from the untouched
    // outside (0).
    const struct {
        float progress;
        int x, y;
        Rgba colour;
        const char* what;
    } cases[] = {
        {0, 50, 260, kWhite, "frame, left"},
        {0, 51, 260, kWhite, "frame, left"},
        {0, 52, 260, {0, 0, 0, 255}, "inside, no bar at 0"},
        {0, 1227, 260, {0, 0, 0, 255}, "inside, right"},
        {0, 1228, 260, kWhite, "frame, right"},
        {0, 1230, 260, kBlack, "outside"},
        {0, 640, 235, kWhite, "frame, top"},
        {0, 640, 234, kBlack, "outside"},
        {0, 640, 284, kWhite, "frame, bottom"},
        {0, 640, 285, kBlack, "outside"},
        {5, 52, 260, kWhite, "bar, 58.8 wide"},
        {5, 110, 260, kWhite, "bar's last column"},
        {5, 111, 260, {0, 0, 0, 255}, "past the bar"},
        {10, 52, 260, kWhite, "bar, 117.6 wide"},
        {10, 169, 260, kWhite, "bar's last column"},
        {10, 170, 260, {0, 0, 0, 255}, "past the bar"},
        {100, 52, 237, kWhite, "bar"},
        {100, 1227, 282, kWhite, "the full bar fills the inside"},
        {100, 640, 260, kWhite, "the full bar fills the inside"},
        {100, 1230, 260, kBlack, "outside"},
    };
    for (const auto& c : cases) {
        DrawLoadingScreen(c.progress);
        Read();
        EXPECT_EQ(At(c.x, c.y), c.colour) << c.progress << "%: " << c.what;
    }
}

// Reads the frame constants at b2 and writes some of them out as a colour.
constexpr char kProbeSource[] = R"(
cbuffer FrameConstants : register(b2)
{
    int4 frameFlags;
    float4 bands[32];
};
struct PSInput
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
PSInput VS(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    PSInput output;
    output.position = float4(position, 1.0);
    output.uv = uv;
    return output;
}
float4 PS(PSInput input) : SV_Target
{
    return float4(bands[3].x, frameFlags.x == 1 ? 1.0 : 0.0, bands[31].x, bands[0].x + 0.5);
}
)";

TEST_F(Draw2D, FrameConstantsReachPixelRegisterB2) {
    const ShaderSetPtr probe = ProbeShaderSet(kProbeSource);
    // Stop here if the probe has no pixel shader, since the frames read below would say nothing
    // about the constants.
    ASSERT_TRUE(probe->pixelShader);

    // The probe returns band 3, the flag, band 31 and band 0 plus 0.5, so -0.25 reads as 0.25 *
    // 255, about 64. The 0.5 keeps a negative band visible in a target that cannot store values
    // below 0: were it clamped to 0 on the way, alpha would be 128. In the second case 128 / 127
    // exceeds 1 and saturates at 255.
    const struct {
        float band0, band3, band31;
        Rgba colour;
    } cases[] = {
        {-0.25f, 0.25f, 0.75f, {64, 255, 191, 64}},
        {-3.0f / 127, 128.0f / 127, 0, {255, 255, 0, 121}},  // negative bands pass unchanged
    };
    for (const auto& c : cases) {
        float bands[spectrumBandCount] = {};
        // Were this first value still in place, alpha would read 0.5 + 0.5 = 1, or 255, well away
        // from both expected values.
        bands[0] = 0.5f;  // a first upload in the same frame leaves nothing behind
        UploadFrameConstants(bands);
        bands[0] = c.band0;
        bands[3] = c.band3;
        bands[31] = c.band31;
        UploadFrameConstants(bands);
        // Clearing depth for each case keeps the earlier full-screen quad from rejecting this one
        // at the same depth.
        gpu::ClearDepthStencilView(renderer.context.get(), renderer.depthView.get(),
                                   gpu::CLEAR_DEPTH, 1.0f, 0);
        DrawFullScreenQuad(probe.get());
        Read();
        const Rgba got = At(640, 360);
        EXPECT_NEAR(got.r, c.colour.r, 1);
        EXPECT_EQ(got.g, c.colour.g) << "register 0 x holds the integer 1";
        EXPECT_NEAR(got.b, c.colour.b, 1);
        EXPECT_NEAR(got.a, c.colour.a, 1);
    }
}

}  // namespace
