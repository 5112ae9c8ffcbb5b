// InkOf on small pictures drawn as strings: where a picture holds ink, and
// that a blended draw of the rectangles alone leaves out only texels that,
// with every texel within inkMargin of them, are wholly transparent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/picture_ink.h"

namespace {

// One character a texel: '#' ink (alpha 255), '+' faint ink (alpha 1),
// '.' clear (alpha 0, colour left white, as a picture may store it).
picture::Image Drawn(const std::vector<std::string>& rows) {
    picture::Image image;
    image.width = uint32_t(rows[0].size());
    image.height = uint32_t(rows.size());
    for (const std::string& row : rows)
        for (char c : row) image.pixels.insert(image.pixels.end(), {255, 255, 255, uint8_t(c == '#' ? 255 : c == '+')});
    return image;
}

// A film frame of 96 x 96: borders left and right, a bar across the middle,
// two clear windows, and a sprocket hole too small to leave out.
std::vector<std::string> Film() {
    std::vector<std::string> rows(96, std::string(16, '#') + std::string(64, '.') + std::string(16, '#'));
    rows[5][3] = '.';
    for (int y = 46; y < 50; ++y) rows[size_t(y)] = std::string(96, '#');
    return rows;
}

bool Covered(const PictureInk& ink, const picture::Image& image, int x, int y) {
    const float u = (float(x) + 0.5f) / float(image.width), v = (float(y) + 0.5f) / float(image.height);
    for (int i = 0; i < ink.count; ++i)
        if (u >= ink.rects[i].uLeft && u < ink.rects[i].uRight && v >= ink.rects[i].vTop && v < ink.rects[i].vBottom)
            return true;
    return false;
}

TEST(PictureInk, LeavesOutOnlyClearTexelsFarFromInk) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        bool whole;
        int count;
    } cases[] = {
        {"opaque", std::vector<std::string>(8, std::string(32, '#')), true, 0},
        {"no clear block", std::vector<std::string>(20, "####" + std::string(14, '.') + "####"), true, 0},
        {"film frame", Film(), false, 5},
        {"faint ink counts as ink", std::vector<std::string>(8, std::string(40, '+')), true, 0},
        {"wholly clear", std::vector<std::string>(8, std::string(40, '.')), false, 0},
    };
    for (const auto& c : cases) {
        const picture::Image image = Drawn(c.rows);
        const PictureInk ink = InkOf(image);
        EXPECT_EQ(ink.whole, c.whole) << c.what;
        if (ink.whole) continue;
        EXPECT_EQ(ink.count, c.count) << c.what;
        for (int y = 0; y < int(image.height); ++y)
            for (int x = 0; x < int(image.width); ++x) {
                bool nearInk = false;
                for (int dy = -inkMargin; dy <= inkMargin; ++dy)
                    for (int dx = -inkMargin; dx <= inkMargin; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < int(image.width) && ny < int(image.height))
                            nearInk = nearInk || c.rows[size_t(ny)][size_t(nx)] != '.';
                    }
                if (nearInk) {
                    EXPECT_TRUE(Covered(ink, image, x, y)) << c.what << ": " << x << ", " << y;
                }
            }
    }
}

TEST(PictureInk, RectanglesDoNotOverlapAndSpareTheWindows) {
    const picture::Image image = Drawn(Film());
    const PictureInk ink = InkOf(image);
    ASSERT_FALSE(ink.whole);
    int covered = 0;
    for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x) {
            const float u = (float(x) + 0.5f) / float(image.width), v = (float(y) + 0.5f) / float(image.height);
            int hits = 0;
            for (int i = 0; i < ink.count; ++i)
                hits += u >= ink.rects[i].uLeft && u < ink.rects[i].uRight && v >= ink.rects[i].vTop &&
                        v < ink.rects[i].vBottom;
            EXPECT_LE(hits, 1) << x << ", " << y << ": a texel blended twice";
            covered += hits;
        }
    // The windows' middles are left out: the two blocks between the
    // borders' margins, in the two rows of blocks above the bar's and below.
    EXPECT_EQ(covered, 96 * 96 - 2 * 2 * 2 * inkBlock * inkBlock);
}

TEST(PictureInk, DamagedImagesAreDrawnWhole) {
    picture::Image empty;
    EXPECT_TRUE(InkOf(empty).whole);
    picture::Image short_ = Drawn(Film());
    short_.pixels.resize(short_.pixels.size() / 2);
    EXPECT_TRUE(InkOf(short_).whole);
}

}  // namespace
