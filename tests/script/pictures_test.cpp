// The pictures the build makes for the show, read back from Data/ in the
// build directory: one decodable 960 x 480 screenshot per release row, no
// two alike, the late nineties in whole low-resolution pixels, the newest
// eras colourful; the film-strip frame's clear window;
// the logo's transparent surround.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture/picture.h"
#include "script/release_table.h"

namespace {

bool Load(const std::string& path, picture::Image* image) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return !bytes.empty() && picture::DecodeRgba(bytes.data(), bytes.size(), image);
}

std::string Narrow(const std::wstring& name) {
    std::string s;
    for (wchar_t c : name) s += char(c);
    return s;
}

// Mean colour of 8 x 8 blocks: pictures this far apart are at least as far
// apart whole, since averaging only brings them closer.
std::vector<float> Blocks(const picture::Image& image) {
    std::vector<float> blocks(size_t(120 * 60 * 3), 0.0f);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 960; ++x)
            for (int c = 0; c < 3; ++c)
                blocks[(size_t(y / 8) * 120 + x / 8) * 3 + size_t(c)] += image.pixels[(size_t(y) * 960 + x) * 4 + size_t(c)] / 64.0f;
    return blocks;
}

TEST(ReleasePictures, EveryRowHasADistinct960By480Screenshot) {
    std::vector<std::vector<float>> blocks(kReleaseCount);
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string path = "Data/pictures/" + Narrow(releasePictures[i]);
        picture::Image image;
        ASSERT_TRUE(Load(path, &image)) << path;
        EXPECT_EQ(image.width, 960u) << path;
        ASSERT_EQ(image.height, 480u) << path;
        if (image.width == 960) blocks[size_t(i)] = Blocks(image);
    }
    for (int i = 0; i < kReleaseCount; ++i)
        for (int j = i + 1; j < kReleaseCount; ++j) {
            double sum = 0;
            for (size_t k = 0; k < blocks[size_t(i)].size(); ++k) sum += std::abs(blocks[size_t(i)][k] - blocks[size_t(j)][k]);
            EXPECT_GT(sum / double(blocks[size_t(i)].size()), 10.0) << "rows " << i << " and " << j << " look alike";
        }
}

// The picture reduced to 48 x 24 mean colours (20 x 20 blocks): what is
// left of it when the strip flies past.
std::vector<float> Thumbnail(const picture::Image& image) {
    std::vector<float> thumb(size_t(48 * 24 * 3), 0.0f);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 960; ++x)
            for (int c = 0; c < 3; ++c)
                thumb[(size_t(y / 20) * 48 + x / 20) * 3 + size_t(c)] += image.pixels[(size_t(y) * 960 + x) * 4 + size_t(c)] / 400.0f;
    return thumb;
}

TEST(ReleasePictures, ThumbnailsAreDistinctAndNoneIsNearlyBlack) {
    std::vector<std::vector<float>> thumbs(kReleaseCount);
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string path = "Data/pictures/" + Narrow(releasePictures[i]);
        picture::Image image;
        ASSERT_TRUE(Load(path, &image)) << path;
        ASSERT_EQ(image.width, 960u) << path;
        ASSERT_EQ(image.height, 480u) << path;
        thumbs[size_t(i)] = Thumbnail(image);
        double sum = 0;
        for (float v : thumbs[size_t(i)]) sum += v;
        EXPECT_GT(sum / double(thumbs[size_t(i)].size()), 16.0) << "row " << i << " is nearly black";
    }
    for (int i = 0; i < kReleaseCount; ++i)
        for (int j = i + 1; j < kReleaseCount; ++j) {
            double sum = 0;
            for (size_t k = 0; k < thumbs[size_t(i)].size(); ++k) sum += std::abs(thumbs[size_t(i)][k] - thumbs[size_t(j)][k]);
            EXPECT_GT(sum / double(thumbs[size_t(i)].size()), 14.0) << "rows " << i << " and " << j << " look alike";
        }
}

// Mean HSV saturation, (max - min) / max per pixel, black counting as grey.
double Saturation(const picture::Image& image) {
    double sum = 0;
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
        if (high > 0) sum += double(high - low) / high;
    }
    return sum / (double(image.width) * image.height);
}

// The newest releases are the strip's finale: neither era of them may fade
// to grey (the early nineties' palettes reach about 0.6).
TEST(ReleasePictures, RecentErasAreColourful) {
    struct Era {
        int first, last;
        double sum;
        int count;
    };
    Era eras[] = {{2006, 2012, 0, 0}, {2013, 2017, 0, 0}, {2018, 2024, 0, 0}};
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string name = Narrow(releasePictures[i]);
        const int year = std::atoi(name.c_str());
        for (Era& era : eras) {
            if (year < era.first || year > era.last) continue;
            picture::Image image;
            ASSERT_TRUE(Load("Data/pictures/" + name, &image)) << name;
            era.sum += Saturation(image);
            ++era.count;
        }
    }
    for (const Era& era : eras) {
        ASSERT_GT(era.count, 0) << era.first;
        EXPECT_GE(era.sum / era.count, 0.30) << era.first << "-" << era.last;
    }
}

// The software 3D of 1996-1999 is shown in whole pixels of a 320-wide mode,
// 3 x 3 picture pixels each: neighbours inside a cell hardly differ (what
// does is the JPEG's), neighbours across a cell's edge differ as much as the
// picture does. A smooth scale would spread the edges evenly.
TEST(ReleasePictures, SoftwareYearsShowWholeLowResolutionPixels) {
    int checked = 0;
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string name = Narrow(releasePictures[i]);
        const int year = std::atoi(name.c_str());
        if (year < 1996 || year > 1999) continue;
        picture::Image image;
        ASSERT_TRUE(Load("Data/pictures/" + name, &image)) << name;
        ASSERT_EQ(image.width, 960u) << name;
        ASSERT_EQ(image.height, 480u) << name;
        // in luma: the JPEG's halved chroma blurs colour over the cells' edges
        auto luma = [&](uint32_t x, uint32_t y) {
            const uint8_t* p = &image.pixels[(size_t(y) * 960 + x) * 4];
            return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        };
        double inside = 0, across = 0;
        for (uint32_t y = 0; y + 1 < 480; ++y)
            for (uint32_t x = 0; x + 1 < 960; ++x) {
                (x % 3 == 2 ? across : inside) += std::fabs(luma(x + 1, y) - luma(x, y));
                (y % 3 == 2 ? across : inside) += std::fabs(luma(x, y + 1) - luma(x, y));
            }
        // per pair of neighbours (two of every three lie inside a cell)
        EXPECT_GT(across * 2 / inside, 2.0) << name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(ReleasePictures, FilmStripIsClearOverThePictureAndOpaqueBesideIt) {
    picture::Image strip;
    ASSERT_TRUE(Load("Data/filmstrip1.png", &strip));
    ASSERT_EQ(strip.width, 640u);
    ASSERT_EQ(strip.height, 480u);
    auto alpha = [&](uint32_t x, uint32_t y) { return strip.pixels[(size_t(y) * 640 + x) * 4 + 3]; };
    for (uint32_t y = 120; y < 360; ++y)
        for (uint32_t x = 84; x < 564; ++x) ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
    // the base beside the window, between the sprocket holes, and the gap between pictures
    for (uint32_t y = 0; y < 480; y += 60) {
        EXPECT_EQ(alpha(2, y), 255) << y;
        EXPECT_EQ(alpha(592, y), 255) << y;
        EXPECT_EQ(alpha(76, y + 5), 255) << y;
    }
    EXPECT_EQ(alpha(300, 118), 255);
    EXPECT_EQ(alpha(300, 361), 255);
    // a sprocket hole on each edge lets the background through
    EXPECT_EQ(alpha(30, 30), 0);
    EXPECT_EQ(alpha(580, 30), 0);
    // the film ends before the caption column (x 600)
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 596; x < 640; ++x) ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
}

TEST(ReleasePictures, LogoIsAnEmblemOnATransparentWideField) {
    picture::Image logo;
    ASSERT_TRUE(Load("Data/MRV_triangle_small.png", &logo));
    ASSERT_EQ(logo.width * 9, logo.height * 16) << "stretched over the 16:9 layout";
    auto alpha = [&](uint32_t x, uint32_t y) { return logo.pixels[(size_t(y) * logo.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(logo.width - 1, logo.height - 1), 0);
    EXPECT_EQ(alpha(logo.width / 8, logo.height / 2), 0);
    size_t opaque = 0;
    for (uint32_t y = 0; y < logo.height; ++y)
        for (uint32_t x = 0; x < logo.width; ++x) opaque += alpha(x, y) > 200;
    EXPECT_GT(opaque, size_t(logo.width) * logo.height / 100) << "the emblem must be visible";
    EXPECT_LT(opaque, size_t(logo.width) * logo.height / 4);
    // The intro draws the logo 100 units up, so picture row 445 is layout y
    // 345, above the title "M O R V A N E" (baseline 400); the closing draws
    // it 200 units up, so rows above 200 would leave the screen.
    for (uint32_t y = 0; y < logo.height; ++y) {
        if (y >= logo.height * 200 / 720 && y < logo.height * 445 / 720) continue;
        for (uint32_t x = 0; x < logo.width; ++x) ASSERT_LE(alpha(x, y), 25) << "visible logo pixel at " << x << "," << y;
    }
}

}  // namespace
