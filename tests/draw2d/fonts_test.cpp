// LoadFont with the staged fonts and with damaged copies of one: the slot's
// records and its R8 atlas (read back and compared with the glyph boxes).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw2d/canvas.h"
#include "draw2d/fonts.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const char* path) {
    Bytes bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(file);
    }
    return bytes;
}

void WriteAll(const char* path, const Bytes& bytes) {
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool SlotIsEmpty(const BakedFont& slot) {
    static const BakedGlyph zero[96] = {};
    return !slot.atlas && std::memcmp(slot.glyphs, zero, sizeof zero) == 0;
}

class Fonts : public Canvas {
protected:
    // Start-up bakes the program's fonts; these tests start from empty slots.
    void SetUp() override {
        Canvas::SetUp();
        for (BakedFont& slot : draw2d.fontSlots) {
            slot.atlas.release();
            std::memset(slot.glyphs, 0, sizeof slot.glyphs);
        }
    }
    void TearDown() override {
        for (const char* path : written) std::remove(path);
        Canvas::TearDown();
    }
    std::vector<const char*> written;
};

TEST_F(Fonts, MissingFileOrRefusedCallLeavesTheSlotAsItWas) {
    BakedFont& slot = draw2d.fontSlots[3];
    slot.glyphs[5].xadvance = 12.5f;  // a mark that must survive
    testing::internal::CaptureStderr();
    LoadFont("no-such-font.ttf", 32, 3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no-such-font.ttf"), std::string::npos) << "a debug line names it: " << said;
    LoadFont("segoeui.ttf", 0, 3);    // no pixel height
    LoadFont("segoeui.ttf", 32, 11);  // no such slot
    LoadFont(std::string(300, 'x').c_str(), 32, 3);  // path too long for its buffer
    EXPECT_FALSE(slot.atlas);
    EXPECT_EQ(slot.glyphs[5].xadvance, 12.5f);
    for (int i = 0; i < fontSlotCount; ++i)
        EXPECT_TRUE(i == 3 || SlotIsEmpty(draw2d.fontSlots[i])) << i;
}

TEST_F(Fonts, GoodLoadFillsRecordsAndAnR8AtlasAtTheMappedPitch) {
    LoadFont("segoeui.ttf", 32, 3);
    const BakedFont& slot = draw2d.fontSlots[3];
    ASSERT_TRUE(slot.atlas);
    const BakedGlyph& space = slot.glyphs[0];
    EXPECT_EQ(space.x0, space.x1);
    EXPECT_EQ(space.y0, space.y1);
    EXPECT_GT(space.xadvance, 0);
    for (int i = 1; i < 95; ++i) {  // every printable character but the space has ink
        EXPECT_LT(slot.glyphs[i].x0, slot.glyphs[i].x1) << char(32 + i);
        EXPECT_GT(slot.glyphs[i].xadvance, 0) << char(32 + i);
    }

    gpu::Texture2D* atlas = gpu::GetTexture(slot.atlas.get());
    const gpu::Texture2DDesc desc = gpu::GetDesc(atlas);
    EXPECT_EQ(desc.width, 2048u);
    EXPECT_EQ(desc.height, 2048u);
    EXPECT_EQ(desc.format, gpu::Format::R8_UNORM);
    EXPECT_EQ(desc.usage, gpu::Usage::DYNAMIC);

    // Coverage lies inside the glyph boxes and nowhere else: a row written at
    // the wrong pitch would shear the glyphs out of their boxes.
    Bytes texels;
    ASSERT_TRUE(gpu::ReadBack(renderer.context.get(), atlas, &texels));
    ASSERT_EQ(texels.size(), 2048u * 2048);
    std::vector<bool> inBox(texels.size());
    for (const BakedGlyph& g : slot.glyphs)
        for (int y = g.y0; y < g.y1; ++y)
            for (int x = g.x0; x < g.x1; ++x) inBox[size_t(y) * 2048 + size_t(x)] = true;
    size_t inside = 0, outside = 0;
    for (size_t i = 0; i < texels.size(); ++i) (inBox[i] ? inside : outside) += texels[i] != 0;
    EXPECT_GT(inside, 1000u);
    EXPECT_EQ(outside, 0u);
}

TEST_F(Fonts, SameFileAtTwoHeightsGivesTwoIndependentAtlases) {
    LoadFont("seguibli.ttf", 32, 5);
    LoadFont("seguibli.ttf", 64, 6);
    const BakedFont& small = draw2d.fontSlots[5];
    const BakedFont& large = draw2d.fontSlots[6];
    ASSERT_TRUE(small.atlas);
    ASSERT_TRUE(large.atlas);
    EXPECT_NE(gpu::GetTexture(small.atlas.get()), gpu::GetTexture(large.atlas.get()));
    const BakedGlyph& a = small.glyphs['M' - 32];
    const BakedGlyph& b = large.glyphs['M' - 32];
    EXPECT_NEAR(b.xadvance, 2 * a.xadvance, 0.01);
    EXPECT_NEAR(b.y1 - b.y0, 2 * (a.y1 - a.y0), 2);
}

// Above 720 lines a slot is baked for the output, into the usual atlas
// while the glyphs fit it and into a larger one only when they do not; its
// coverage still lies in its boxes, at the larger atlas's pitch too.
TEST_F(Fonts, OutputsAboveSevenHundredTwentyLinesBakeLargerAndGrowTheAtlasOnlyWhenNeeded) {
    LoadFont("seguibli.ttf", 64, 5);
    const BakedGlyph m720 = draw2d.fontSlots[5].glyphs['M' - 32];
    const struct {
        float lines;
        float bakePixels;
        uint32_t width, height;
    } cases[] = {{720, 1, 2048, 2048}, {1080, 1.5f, 2048, 2048}, {2160, 3, 2048, 2048}, {5760, 8, 2048, 4096}};
    for (const auto& c : cases) {
        LoadFont("seguibli.ttf", 64, 6, c.lines);
        const BakedFont& slot = draw2d.fontSlots[6];
        ASSERT_TRUE(slot.atlas) << c.lines;
        EXPECT_EQ(slot.bakePixels, c.bakePixels) << c.lines;
        gpu::Texture2D* atlas = gpu::GetTexture(slot.atlas.get());
        const gpu::Texture2DDesc desc = gpu::GetDesc(atlas);
        EXPECT_EQ(desc.width, c.width) << c.lines;
        EXPECT_EQ(desc.height, c.height) << c.lines;
        EXPECT_EQ(uint32_t(slot.atlasWidth), desc.width) << c.lines;
        EXPECT_EQ(uint32_t(slot.atlasHeight), desc.height) << c.lines;
        for (int i = 1; i < 95; ++i) EXPECT_LT(slot.glyphs[i].x0, slot.glyphs[i].x1) << char(32 + i) << " at " << c.lines;
        const BakedGlyph& m = slot.glyphs['M' - 32];
        EXPECT_NEAR(m.xadvance, c.bakePixels * m720.xadvance, 0.01 * c.bakePixels) << c.lines;
        EXPECT_NEAR(m.y1 - m.y0, c.bakePixels * (m720.y1 - m720.y0), c.bakePixels + 1) << c.lines;  // each box rounded outwards

        Bytes texels;
        ASSERT_TRUE(gpu::ReadBack(renderer.context.get(), atlas, &texels));
        ASSERT_EQ(texels.size(), size_t(desc.width) * desc.height);
        std::vector<bool> inBox(texels.size());
        for (const BakedGlyph& g : slot.glyphs)
            for (int y = g.y0; y < g.y1; ++y)
                for (int x = g.x0; x < g.x1; ++x) inBox[size_t(y) * desc.width + size_t(x)] = true;
        size_t inside = 0, outside = 0;
        for (size_t i = 0; i < texels.size(); ++i) (inBox[i] ? inside : outside) += texels[i] != 0;
        EXPECT_GT(inside, 1000u) << c.lines;
        EXPECT_EQ(outside, 0u) << c.lines;
    }
}

TEST_F(Fonts, DamagedFontsEmptyTheSlot) {
    const Bytes font = ReadAll("Data/segoeui.ttf");
    ASSERT_GT(font.size(), 100000u);
    Bytes corrupted = font;
    for (size_t i = 12; i < 12 + 19 * 16; i += 16) corrupted[i + 8] = 0x7F;  // every table far past the end
    Bytes huge = font;
    huge.resize(fontFileBufferSize + 1);  // one byte more than the buffer holds
    const struct {
        const char* name;
        const char* path;
        Bytes bytes;
    } cases[] = {
        {"test-truncated.ttf", "Data/test-truncated.ttf", Bytes(font.begin(), font.begin() + 20000)},
        {"test-corrupted.ttf", "Data/test-corrupted.ttf", corrupted},
        {"test-too-large.ttf", "Data/test-too-large.ttf", huge},
        {"test-empty.ttf", "Data/test-empty.ttf", {}},
    };
    for (const auto& c : cases) {
        WriteAll(c.path, c.bytes);
        written.push_back(c.path);
        LoadFont("segoeui.ttf", 32, 8);
        ASSERT_TRUE(draw2d.fontSlots[8].atlas);
        LoadFont(c.name, 32, 8);
        EXPECT_TRUE(SlotIsEmpty(draw2d.fontSlots[8])) << c.name;
    }
}

}  // namespace
