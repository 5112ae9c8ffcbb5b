// The picture chain and the effects, drawn by the real program offscreen at
// 1280 x 720: the frame protocol, the ignore rules, each effect on a test
// picture, and what specific effects must do to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "draw2d/draw2d.h"
#include "app/probe_shader.h"
#include "post/passes.h"
#include "post_fixture.h"

namespace {

// Effects are numbered from 1 to kEffects inclusive, so loops over them start at 1 and test with
// <=. The same number picks the entry in effectSets and steadySets.
constexpr uint32_t kEffects = postEffects::count;
constexpr uint32_t kVhs = uint32_t(PostEffect::VHS);

// The chain is a row of targets. BindSceneTarget starts it at target 0, and each accepted effect
// reads the current target, draws into the next one and leaves that one bound, so whatever is
// drawn between two effects passes through the later one alone.
TEST_F(PostTest, ChainOpensAtTargetZeroClearedAndEachEffectAdvancesIt) {
    // Target 0 gets a colour first, so that the zero read below can come from nothing but the
    // clear.
    Fill(0, 0.7f);
    BindSceneTarget();
    EXPECT_TRUE(postProcessor.chainOpen);
    EXPECT_EQ(postProcessor.chainPosition, 0);
    EXPECT_EQ(Chain(0)[0], 0.0f) << "cleared to transparent black";

    DrawTestPicture();
    postProcessor.apply(1, frame);
    Rect(10, 10, 20, 20, 0, 1, 0);  // drawn after effect 1: lands on chain target 1
    postProcessor.apply(13, frame);
    Rect(40, 10, 20, 20, 1, 0, 1);  // after effect 13: on target 2
    EXPECT_EQ(postProcessor.chainPosition, 2);
    const std::vector<float> two = Chain(2);
    // The second square covers x 40 to 59 and y 10 to 29, so (50, 20) lies inside it. No effect
    // ran after it was drawn, hence the exact comparison. The green square went through effect 13,
    // so for it just the order of its channels and a minimum are checked.
    const float* magenta = Texel(two, 50, 20);
    EXPECT_EQ(magenta[0], 1.0f);
    EXPECT_EQ(magenta[1], 0.0f);
    const float* green = Texel(two, 20, 20);
    EXPECT_GT(green[1], 0.3f) << "the green square passed through effect 13";
    EXPECT_GT(green[1], green[0]);
    EXPECT_GT(green[1], green[2]);

    // The composite that closes the chain: the chain target at chainPosition.
    postProcessor.composite();
    EXPECT_FALSE(postProcessor.chainOpen);
    // The presented picture has four bytes a pixel. The expected byte is the chain's float capped
    // at 1, times 255 and rounded: 1.0 gives 255, and so does 1.7. One step either way is allowed
    // for rounding.
    const std::vector<uint8_t> shown = Presented();
    for (const auto& [x, y] : {std::pair{50, 20}, {20, 20}, {640, 300}, {1000, 650}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[(size_t(y) * 1280 + size_t(x)) * 4 + c],
                        std::lround(std::fmin(1.0f, Texel(two, x, y)[c]) * 255), 1)
                << x << ", " << y;
}

// A refused call must neither advance the chain nor draw. Since the position stays 0 after each
// refusal, all the cases can share one picture and one marked target.
TEST_F(PostTest, CallsOutsideTheOpenChainOrRangeChangeNothing) {
    BindSceneTarget();
    DrawTestPicture();
    // Marks target 1, the one an accepted effect would draw into next. A changed value below means
    // that a pass ran although the position stood still.
    Fill(1, 0.25f);
    const struct {
        const char* why;
        bool open;
        uint32_t effect;
    } cases[] = {{"closed chain", false, 1},
                 {"effect 0", true, 0},
                 {"the number after the last", true, postEffects::count + 1},
                 {"far outside", true, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        // Set anew for each case, because the first one closes the chain and the others must be
        // refused for their number alone. 0xFFFFFFFF would be -1 if it were compared as a signed
        // number.
        postProcessor.chainOpen = c.open;
        postProcessor.apply(c.effect, frame);
        EXPECT_EQ(postProcessor.chainPosition, 0) << c.why;
        EXPECT_EQ(Chain(1)[0], 0.25f) << c.why;
    }
}

// The text is compared whole, so a second line or a missing line end fails as well. With reporting
// on, the first unknown number prints its line and sets reportedUnknownEffect. The 0, the repeated
// number and the valid effect 1 after it must add nothing.
TEST_F(PostTest, AnUnknownEffectIsReportedOnceAndOnlyWhenAsked) {
    BindSceneTarget();
    const std::string line = "post: no effect " + std::to_string(postEffects::count + 1) + "; it is left out\n";
    const struct {
        bool report;
        std::string expected;
    } cases[] = {{false, ""}, {true, line}};
    for (const auto& c : cases) {
        postProcessor.reportUnknownEffect = c.report;
        // Cleared for each case, as a flag still set from an earlier report would silence this
        // one.
        postProcessor.reportedUnknownEffect = false;
        testing::internal::CaptureStderr();
        for (uint32_t number : {postEffects::count + 1, 0u, postEffects::count + 1, 1u})
            postProcessor.apply(number, frame);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.report;
        // Effect 1 at the end of the list was valid and moved the chain on, so the next case
        // starts again from target 0.
        BindSceneTarget();
    }
    postProcessor.reportUnknownEffect = postProcessor.reportedUnknownEffect = false;
}

// Thirteen effects take the position from 0 to 13, the last target. One more has nowhere to draw,
// so both the position and every float of target 13 must stay as they were.
TEST_F(PostTest, AFourteenthEffectIsIgnored) {
    BindSceneTarget();
    DrawTestPicture();
    for (uint32_t i = 0; i < 13; ++i) postProcessor.apply(10, frame);
    EXPECT_EQ(postProcessor.chainPosition, 13);
    const std::vector<float> last = Chain(13);
    postProcessor.apply(10, frame);
    EXPECT_EQ(postProcessor.chainPosition, 13);
    EXPECT_EQ(Chain(13), last);
}

// Draws target 0 into target 1 with the composite's shader set, without going through apply. Exact
// equality is asked for because a sampling position off by part of a texel would blend neighbours
// and show up at the picture's edges and outlines.
TEST_F(PostTest, CopyPassReproducesThePictureExactly) {
    BindSceneTarget();
    DrawTestPicture();
    BindPassTarget(postProcessor.chainTargetViews[1].get(), false);
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[0].get());
    const std::vector<float> copy = Chain(1), picture = Chain(0);
    ASSERT_EQ(copy.size(), picture.size());
    size_t differ = 0;
    // Not checked itself. It goes into the failure message, where a tiny value points to rounding
    // and a large one to a shifted or wrong picture.
    float most = 0;
    for (size_t i = 0; i < copy.size(); ++i) {
        differ += copy[i] != picture[i];
        most = std::fmax(most, std::fabs(copy[i] - picture[i]));
    }
    EXPECT_EQ(differ, 0u) << "largest difference " << most;
}

// A coarse net for every effect at once. Of the 921600 pixels, more than 9216 must differ by over
// 1/255 in some colour channel, and fewer than half may be black or white. Values up to 4 pass,
// since the float targets can hold more than 1.
TEST_F(PostTest, EveryEffectChangesThePictureWithinSaneBounds) {
    frame.bands[0] = 0.3f;
    for (uint32_t effect = 1; effect <= kEffects; ++effect) {
        BindSceneTarget();
        DrawTestPicture();
        postProcessor.apply(effect, frame);
        ASSERT_EQ(postProcessor.chainPosition, 1);
        const std::vector<float> before = Chain(0), after = Chain(1);
        // changed, black and white count pixels, while bad counts single channels and can grow by
        // three for one pixel. Alpha is left out of all four.
        size_t changed = 0, black = 0, white = 0, bad = 0;
        for (size_t i = 0; i < after.size(); i += 4) {
            bool differs = false;
            for (int c = 0; c < 3; ++c) {
                // The isfinite test is needed beside the range, because both comparisons are false
                // for a NaN and would let it pass.
                if (!std::isfinite(after[i + c]) || after[i + c] < -0.001f || after[i + c] > 4) ++bad;
                differs = differs || std::fabs(after[i + c] - before[i + c]) > 1.0f / 255;
            }
            changed += differs;
            black += after[i] + after[i + 1] + after[i + 2] < 0.01f;
            white += after[i] > 0.99f && after[i + 1] > 0.99f && after[i + 2] > 0.99f;
        }
        const size_t pixels = after.size() / 4;
        EXPECT_EQ(bad, 0u) << "effect " << effect;
        EXPECT_GT(changed, pixels / 100) << "effect " << effect;
        EXPECT_LT(black, pixels / 2) << "effect " << effect;
        EXPECT_LT(white, pixels / 2) << "effect " << effect;
    }
}

// Target 0 still holds the unblurred picture after the effect, so it serves as the reference. The
// variance must fall by more than half a percent.
TEST_F(PostTest, BlurLowersTheVariance) {
    for (uint32_t effect : {uint32_t(PostEffect::Blur), uint32_t(PostEffect::DepthOfField)}) {
        BindSceneTarget();
        DrawTestPicture();
        postProcessor.apply(effect, frame);
        EXPECT_LT(Variance(Chain(1)), Variance(Chain(0)) * 0.995) << "effect " << effect;
    }
}

// 1280 x 720 divides into 80 x 45 whole blocks, so no block is cut at an edge. Each texel is
// compared bit for bit with its block's top left one; the 16 bytes are its four floats, alpha
// included.
TEST_F(PostTest, PixelateMakesConstantSixteenPixelBlocks) {
    BindSceneTarget();
    DrawTestPicture();
    postProcessor.apply(uint32_t(PostEffect::Pixelate), frame);
    const std::vector<float> t = Chain(1);
    size_t uneven = 0;
    for (int by = 0; by < 720; by += 16)
        for (int bx = 0; bx < 1280; bx += 16) {
            const float* first = Texel(t, bx, by);
            for (int y = by; y < by + 16; ++y)
                for (int x = bx; x < bx + 16; ++x)
                    uneven += std::memcmp(Texel(t, x, y), first, 16) != 0;
        }
    EXPECT_EQ(uneven, 0u);
    // A picture of one single colour would pass the check above too, so two distant blocks,
    // starting at (0, 0) and (640, 448), must differ.
    EXPECT_NE(std::memcmp(Texel(t, 0, 0), Texel(t, 16 * 40, 16 * 28), 16), 0);
}

// Hue angle in degrees of a colour's mean, as HSV measures it.
double Hue(double r, double g, double b) {
    // Only ratios of differences count, so bytes, floats or sums over a picture give the same
    // angle. Navy (31, 41, 82) has top 82 and span 51: 4 + (31 - 41) / 51 = 3.80, times 60 is
    // about 228 degrees.
    const double top = std::fmax(r, std::fmax(g, b)), span = top - std::fmin(r, std::fmin(g, b));
    // A grey has no hue. 0 is returned instead of dividing by zero.
    if (span <= 0) return 0;
    double h = top == r ? (g - b) / span : top == g ? 2 + (b - r) / span : 4 + (r - g) / span;
    // Adding 360 before fmod brings negative angles into range: maroon (110, 30, 35) gives -3.75,
    // which becomes 356.25.
    return std::fmod(h * 60 + 360, 360);
}

TEST_F(PostTest, MPEGArtifactsKeepTheHueOfFlatColours) {
    const struct {
        int r, g, b;
        const char* name;
    } colours[] = {{31, 41, 82, "navy"},   {110, 30, 35, "maroon"}, {100, 100, 30, "olive"},
                   {20, 90, 90, "teal"},   {230, 180, 190, "pink"}, {200, 120, 40, "orange"}};
    for (const auto& c : colours) {
        BindSceneTarget();
        Rect(0, 0, 1280, 720, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
        postProcessor.apply(uint32_t(PostEffect::MPEGArtifact), frame);
        const std::vector<float> t = Chain(1);
        // Sums over the whole picture even out local patterns, leaving the overall tint. They need
        // no division by the pixel count, since Hue ignores scale.
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i < t.size(); i += 4)
            for (int k = 0; k < 3; ++k) sum[k] += t[i + size_t(k)];
        const double before = Hue(c.r, c.g, c.b), after = Hue(sum[0], sum[1], sum[2]);
        // remainder takes the short way round the circle: from 359 to 2 degrees the plain
        // difference is -357, and the turn comes out as 3.
        const double turn = std::fabs(std::remainder(after - before, 360.0));
        EXPECT_LT(turn, 6) << c.name << ": hue " << before << " became " << after;
    }
}

TEST_F(PostTest, KaleidoscopeIsSymmetricAboutTheHorizontalAxis) {
    BindSceneTarget();
    DrawTestPicture();
    postProcessor.apply(uint32_t(PostEffect::Kaleidoscope), frame);
    const std::vector<float> t = Chain(1);
    size_t asymmetric = 0;
    // Row y is paired with row 719 - y, so the top half covers the picture. The steps of 7 and 5
    // give 52 rows of 256 texels, 39936 channel comparisons in all, and the limit below works out
    // at 199, about half a percent.
    for (int y = 0; y < 360; y += 7)
        for (int x = 0; x < 1280; x += 5)
            for (int c = 0; c < 3; ++c)
                asymmetric += std::fabs(Texel(t, x, y)[c] - Texel(t, x, 719 - y)[c]) > 0.02f;
    // Texels on a wedge's edge may fall either side of it.
    EXPECT_LT(asymmetric, 3 * (360 / 7 + 1) * 256 / 200);
}

// The spot covers x 620 to 659 and y 340 to 379. The four texels read lie 20 pixels or so outside
// it, one on each side, and must gain more than 0.05 over the background.
TEST_F(PostTest, BloomLightsTheSurroundingsOfABrightSpotAndKeepsDarkDark) {
    BindSceneTarget();
    Rect(0, 0, 1280, 720, 0.05f, 0.05f, 0.05f);
    Rect(620, 340, 40, 40, 1, 1, 1);
    postProcessor.apply(uint32_t(PostEffect::Bloom), frame);
    const std::vector<float> lit = Chain(1);
    for (const auto& [x, y] : {std::pair{600, 360}, {680, 360}, {640, 320}, {640, 400}})
        EXPECT_GT(Texel(lit, x, y)[0], 0.05f + 0.05f) << x << ", " << y;
    EXPECT_NEAR(Texel(lit, 50, 50)[0], 0.05f, 0.01f) << "far away stays as it was";

    // The second half draws a flat picture with nothing bright in it. It must come through almost
    // unchanged in all four channels, so a faint glow added everywhere would fail.
    BindSceneTarget();
    Rect(0, 0, 1280, 720, 0.2f, 0.2f, 0.25f);
    postProcessor.apply(uint32_t(PostEffect::Bloom), frame);
    const std::vector<float> dark = Chain(1), source = Chain(0);
    float most = 0;
    for (size_t i = 0; i < dark.size(); ++i) most = std::fmax(most, std::fabs(dark[i] - source[i]));
    EXPECT_LT(most, 1e-4f);
}

// Samples the eight texture slots and writes their sum plus a marker.
constexpr char kSlotProbe[] = R"(
Texture2D t0 : register(t0); Texture2D t1 : register(t1); Texture2D t2 : register(t2);
Texture2D t3 : register(t3); Texture2D t4 : register(t4); Texture2D t5 : register(t5);
Texture2D t6 : register(t6); Texture2D t7 : register(t7);
SamplerState s0 : register(s0);
struct PSInput { float4 position : SV_Position; float2 uv : TEXCOORD0; };
PSInput VS(float3 position : POSITION, float2 uv : TEXCOORD0)
{ PSInput o; o.position = float4(position, 1.0); o.uv = uv; return o; }
float4 PS(PSInput i) : SV_Target
{
    float2 uv = float2(0.5, 0.5);
    float4 sum = t0.Sample(s0, uv) + t1.Sample(s0, uv) + t2.Sample(s0, uv) + t3.Sample(s0, uv) +
                 t4.Sample(s0, uv) + t5.Sample(s0, uv) + t6.Sample(s0, uv) + t7.Sample(s0, uv);
    return sum + float4(0.125, 0, 0, 0);
}
)";

// The test counts on an empty slot sampling as zero. The sum is then zero and the probe's output
// is its marker, 0.125 in red. Any texture left in a slot adds to it; even an opaque black one
// shows in alpha.
TEST_F(PostTest, AfterBloomAllEightTextureSlotsAreEmpty) {
    const ShaderSetPtr probe = ProbeShaderSet(kSlotProbe);
    ASSERT_TRUE(probe->pixelShader);

    BindSceneTarget();
    DrawTestPicture();
    postProcessor.apply(uint32_t(PostEffect::Bloom), frame);
    // Left bound: chain target 1 with the depth view. Draw the probe into it.
    gpu::ClearDepthStencilView(renderer.context.get(), renderer.depthView.get(), gpu::CLEAR_DEPTH,
                               1.0f, 0);
    // With the depth test off, depth values left by earlier drawing cannot reject the probe's
    // quad.
    SetDepthTest(false);
    DrawFullScreenQuad(probe.get());
    const std::vector<float> probed = Chain(1);
    const float* got = Texel(probed, 640, 360);
    EXPECT_EQ(got[0], 0.125f);
    EXPECT_EQ(got[1], 0.0f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 0.0f);
}

TEST_F(PostTest, AFailedPixelEntryLeavesOnlyItsOwnPassesWithoutEffect) {
    // The working set is kept aside and put back at the end. The checks between are EXPECTs, which
    // do not leave the test, so a failure still reaches the line that restores it.
    ShaderSetPtr working = std::move(postProcessor.effectSets[kVhs]);
    postProcessor.effectSets[kVhs] =
        LoadShaderSet("Shaders/PostProcess.hlsl", "NoSuchEntryPS", "VS", quadLayout, 2, 32);
    EXPECT_FALSE(postProcessor.effectSets[kVhs]->pixelShader);

    BindSceneTarget();
    DrawTestPicture();
    // Target 1 is where the broken effect would draw. The value must survive, which shows that the
    // pass was skipped and not drawn with some other shader.
    Fill(1, 0.25f);
    postProcessor.apply(uint32_t(PostEffect::VHS), frame);
    EXPECT_EQ(postProcessor.chainPosition, 1) << "the chain still advances";
    EXPECT_EQ(Chain(1)[4 * 1280 * 100], 0.25f) << "the target keeps its old content";

    postProcessor.apply(uint32_t(PostEffect::ChromaticAberration), frame);
    EXPECT_NE(Chain(2)[4 * 1280 * 100], 0.25f) << "the other sets keep working";

    postProcessor.effectSets[kVhs] = std::move(working);
}

// The tape drawn by its steady set where the frame is not in a section's
// opening: the same picture as the full tape's outside an opening, and
// none of the opening's tear and split inside one. With the steady set
// missing, the full tape draws.
TEST_F(PostTest, TheSteadyTapeDrawsTheTapeOutsideAnOpening) {
    // Draws the same picture at a given time with either set: opening true asks for the full tape,
    // false for the steady one. The frame carries the time in milliseconds and in seconds, and
    // both are set from ms to agree.
    const auto tape = [&](uint32_t ms, bool opening) {
        frame = {ms, float(ms) / 1000, {}, 0};
        BindSceneTarget();
        DrawTestPicture();
        postProcessor.apply(uint32_t(PostEffect::VHS), frame, EffectPass{opening});
        return Chain(1);
    };
    // same is true for times outside an opening, where the two sets must agree in every float.
    // 27300 and 27600 ms lie on either side of an opening's end, so the pair also catches a steady
    // set used too early.
    const struct {
        uint32_t ms;
        bool same;
    } cases[] = {{30000, true}, {27600, true}, {1500, true}, {27300, false}, {51250, false}};
    for (const auto& c : cases)
        EXPECT_EQ(tape(c.ms, true) == tape(c.ms, false), c.same) << c.ms << " ms";

    ShaderSetPtr steady = std::move(postProcessor.steadySets[kVhs]);
    postProcessor.steadySets[kVhs] =
        LoadShaderSet("Shaders/PostProcess.hlsl", "NoSuchEntryPS", "VS", quadLayout, 2, 48);
    // 27300 ms is a time at which the two sets differed above, so equal pictures here can only
    // mean that both calls drew with the full tape.
    EXPECT_TRUE(tape(27300, true) == tape(27300, false)) << "the full tape stands in";
    postProcessor.steadySets[kVhs] = std::move(steady);
}

// The OddSize fixture takes an empty compositeSet as its sign to create everything again, so
// release must clear it along with the textures and views.
TEST_F(PostTest, ReleaseEmptiesEveryObject) {
    postProcessor.release();
    EXPECT_FALSE(postProcessor.compositeSet);
    EXPECT_FALSE(postProcessor.starSet);
    for (int i = 0; i < chainLength; ++i) {
        EXPECT_FALSE(postProcessor.chainTextures[i]);
        EXPECT_FALSE(postProcessor.chainTargetViews[i]);
        EXPECT_FALSE(postProcessor.chainResourceViews[i]);
    }
    EXPECT_FALSE(postProcessor.grainView);
    EXPECT_FALSE(postProcessor.halfTarget.texture);
    postProcessor.release();  // twice is harmless
}

// 1280 and 720 are multiples of 8, so aligning takes nothing off and the half, quarter and eighth
// sizes come out exact: 640 x 360, 320 x 180 and 160 x 90.
TEST_F(PostTest, SizesFollowTheClientArea) {
    EXPECT_EQ(postProcessor.alignedWidth, 1280u);
    EXPECT_EQ(postProcessor.alignedHeight, 720u);
    const struct {
        const RenderTarget* target;
        uint32_t width, height;
    } cases[] = {{&postProcessor.quarterScene, 320, 180}, {&postProcessor.bloomVertical, 160, 90},
                 {&postProcessor.starTargets[4], 320, 180}, {&postProcessor.halfTarget, 640, 360},
                 {&postProcessor.hexTarget, 320, 180}};
    for (const auto& c : cases) {
        const gpu::Texture2DDesc d = gpu::GetDesc(c.target->texture.get());
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
    }
    // The last chain target stands for the rest: full client size, with 32-bit float channels that
    // keep values above 1 from one effect to the next.
    const gpu::Texture2DDesc chain = gpu::GetDesc(postProcessor.chainTextures[13].get());
    EXPECT_EQ(chain.width, 1280u);
    EXPECT_EQ(chain.format, gpu::Format::R32G32B32A32_FLOAT);
    EXPECT_TRUE(postProcessor.grainView) << "Data/PardelGrain5.png is staged by the build";
}

}  // namespace
