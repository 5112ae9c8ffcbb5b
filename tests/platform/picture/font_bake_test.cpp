// The font check and the bake on a real TrueType file (the staged
// Data/segoeui.ttf) and on copies of it that are cut short or damaged. The
// damaged copies that pass the check are baked: run this program under
// AddressSanitizer to see that no read leaves the file's bytes.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/picture/font_bake.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const char* path) {
    Bytes bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

uint32_t Big32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Offset and length of a table of the directory.
bool FindTable(const Bytes& font, const char* tag, size_t* offset, size_t* length) {
    const size_t count = size_t(font[4]) << 8 | font[5];
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 12 + i * 16;
        if (std::equal(tag, tag + 4, font.begin() + long(entry))) {
            *offset = Big32(font, entry + 8);
            *length = Big32(font, entry + 12);
            return true;
        }
    }
    return false;
}

class FontBake : public ::testing::Test {
protected:
    void SetUp() override {
        font = ReadAll("Data/segoeui.ttf");
        ASSERT_GT(font.size(), 100000u) << "Data/segoeui.ttf is staged by the build";
        bitmap.assign(256 * 256, 0);
    }

    // Bakes at 16 pixels into a small bitmap; the atlas size does not matter here.
    bool Bake(const Bytes& bytes, picture::BakedChar* chars) {
        return picture::BakeFont(bytes.data(), bytes.size(), 16, bitmap.data(), 256, 256, 32, 96,
                                 chars);
    }

    Bytes font;
    Bytes bitmap;
};

TEST_F(FontBake, WholeFontBakesAllPrintableCharacters) {
    picture::BakedChar chars[96] = {};
    ASSERT_TRUE(picture::FontIsSafeToBake(font.data(), font.size(), 32, 96));
    ASSERT_TRUE(Bake(font, chars));
    EXPECT_EQ(chars[0].x0, chars[0].x1);  // space: empty box
    EXPECT_GT(chars[0].xadvance, 0);
    EXPECT_LT(chars['A' - 32].x0, chars['A' - 32].x1);
    EXPECT_LT(chars['A' - 32].y0, chars['A' - 32].y1);
}

// stb moves such a glyph to the next row but never checks the width: it
// would write past the bitmap's rows.
TEST_F(FontBake, GlyphsLargerThanTheBitmapRefuseTheFont) {
    picture::BakedChar chars[96] = {};
    bitmap[0] = 9;
    EXPECT_FALSE(picture::BakeFont(font.data(), font.size(), 400, bitmap.data(), 256, 256, 32, 96, chars));
    EXPECT_EQ(bitmap[0], 9);
    EXPECT_EQ(chars['W' - 32].x1, 0);
    EXPECT_TRUE(picture::BakeFont(font.data(), font.size(), 100, bitmap.data(), 256, 256, 32, 96, chars));
}

// Whether every character found room, for bitmaps that hold all, some or
// none of them (the bake packs row by row, so the records that fit are the
// first ones).
TEST_F(FontBake, SaysWhetherEveryCharacterFitTheBitmap) {
    const struct {
        float pixelHeight;
        int side;
        bool allFit;
    } cases[] = {{16, 256, true}, {80, 256, false}, {80, 1024, true}, {100, 128, false}};
    for (const auto& c : cases) {
        Bytes bitmap(size_t(c.side) * size_t(c.side));
        picture::BakedChar chars[96] = {};
        bool allFit = !c.allFit;
        ASSERT_TRUE(picture::BakeFont(font.data(), font.size(), c.pixelHeight, bitmap.data(), c.side, c.side,
                                      32, 96, chars, &allFit));
        EXPECT_EQ(allFit, c.allFit) << c.pixelHeight << " pixels into " << c.side;
        EXPECT_EQ(chars[94].x1 > chars[94].x0, c.allFit) << "'~' has a box only when all fit";
    }
}

TEST_F(FontBake, CutFontsAreRefusedAndLeaveEverythingUntouched) {
    // Every cut inside the directory and the first tables, then cuts spread
    // over the rest, each in a buffer of exactly that size.
    std::vector<size_t> lengths;
    for (size_t n = 0; n < 2048; ++n) lengths.push_back(n);
    for (size_t n = 2048; n < font.size(); n += 997) lengths.push_back(n);
    lengths.push_back(font.size() - 1);
    for (size_t length : lengths) {
        const Bytes cut(font.begin(), font.begin() + long(length));
        picture::BakedChar chars[96] = {};
        chars[0].x1 = 7;  // a marker the bake must not overwrite
        bitmap[0] = 9;
        const bool baked = Bake(cut, chars);
        // Tables lie before glyf's end in this file; any cut that reaches into
        // a table stb reads must be refused.
        if (baked) {
            size_t offset = 0, size = 0;
            for (const char* tag : {"cmap", "loca", "head", "glyf", "hhea", "hmtx", "maxp"}) {
                ASSERT_TRUE(FindTable(font, tag, &offset, &size));
                EXPECT_LE(offset + size, length) << tag << " cut at " << length;
            }
        } else {
            EXPECT_EQ(chars[0].x1, 7) << length;
            EXPECT_EQ(bitmap[0], 9) << length;
        }
    }
}

TEST_F(FontBake, DamagedFontsAreReadWithinTheirBytes) {
    size_t offset = 0, size = 0;
    struct Area {
        const char* tag;
        size_t offset, size;
    };
    std::vector<Area> areas = {{"directory", 0, 12 + 16 * 20}};
    for (const char* tag : {"cmap", "loca", "head", "glyf", "hhea", "hmtx", "maxp"}) {
        ASSERT_TRUE(FindTable(font, tag, &offset, &size));
        areas.push_back({tag, offset, std::min<size_t>(size, 4096)});
    }
    std::mt19937 random(12345);
    int refused = 0, baked = 0;
    for (int round = 0; round < 600; ++round) {
        Bytes damaged = font;
        const Area& area = areas[size_t(round) % areas.size()];
        for (int k = 0; k < 1 + round % 6; ++k) {
            const size_t at = area.offset + random() % area.size;
            damaged[at] = (round & 1) ? uint8_t(random()) : uint8_t(damaged[at] ^ (1u << (random() % 8)));
        }
        picture::BakedChar chars[96] = {};
        (Bake(damaged, chars) ? baked : refused) += 1;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(baked, 0);
}

TEST_F(FontBake, HandMadeTrapsAreRefused) {
    size_t glyfOffset = 0, glyfSize = 0, locaOffset = 0, locaSize = 0;
    ASSERT_TRUE(FindTable(font, "glyf", &glyfOffset, &glyfSize));
    ASSERT_TRUE(FindTable(font, "loca", &locaOffset, &locaSize));
    const struct {
        const char* name;
        void (*damage)(Bytes&, size_t glyf, size_t loca);
    } cases[] = {
        {"collection header", [](Bytes& f, size_t, size_t) { f[0] = 't', f[1] = 't', f[2] = 'c', f[3] = 'f'; }},
        {"table count past the file", [](Bytes& f, size_t, size_t) { f[4] = 0xFF, f[5] = 0xFF; }},
        {"glyf length past the file",
         [](Bytes& f, size_t, size_t) {
             const size_t count = size_t(f[4]) << 8 | f[5];
             for (size_t i = 0; i < count; ++i)
                 if (std::equal(f.begin() + long(12 + i * 16), f.begin() + long(16 + i * 16), "glyf"))
                     f[12 + i * 16 + 12] = 0x7F;
         }},
        {"every loca entry past glyf",
         [](Bytes& f, size_t, size_t loca) {
             for (size_t i = 0; i < 200; ++i) {  // growing offsets, all past glyf's end
                 const size_t words = 40000 + i * 8;
                 f[loca + 2 * i] = uint8_t(words >> 8), f[loca + 2 * i + 1] = uint8_t(words);
             }
         }},
    };
    for (const auto& c : cases) {
        Bytes damaged = font;
        c.damage(damaged, glyfOffset, locaOffset);
        picture::BakedChar chars[96] = {};
        EXPECT_FALSE(Bake(damaged, chars)) << c.name;
    }
}

}  // namespace
