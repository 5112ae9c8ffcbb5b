// The timeline at its edge moments, rendered by the real program offscreen
// at 1280 x 720 (layout units are pixels). Expected values come from the
// timing rules and the data files (the logo picture), never from the
// program: where the picture under something matters, the same moment is
// rendered again without that input and used as the base.

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/frame_at_time.h"
#include "platform/picture/picture.h"
#include "commands/executor.h"
#include "script/demo_script.h"

namespace {

using Frame = std::vector<uint8_t>;

struct Box {
    int x0, y0, x1, y1;  // layout units, end exclusive
};

int Channel(const Frame& f, int x, int y, int c) { return f[(size_t(y) * 1280 + x) * 4 + c]; }
int Grey(const Frame& f, int x, int y) {
    return (Channel(f, x, y, 0) + Channel(f, x, y, 1) + Channel(f, x, y, 2)) / 3;
}
int Brightest(const Frame& f, Box b) {
    int best = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) best = std::max(best, Grey(f, x, y));
    return best;
}
double MeanDifference(const Frame& a, const Frame& b, Box box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(Channel(a, x, y, c) - Channel(b, x, y, c));
    return sum / ((box.x1 - box.x0) * (box.y1 - box.y0) * 3.0);
}

picture::Image ReadPicture(const char* path) {
    picture::Image image;
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(file);
    }
    picture::DecodeRgba(bytes.data(), bytes.size(), &image);
    return image;
}

class Timeline : public FrameAtTime {
protected:
    Frame At(uint32_t ms) {
        PassAt(ms);
        return Presented();
    }
    // The same moment with one of the show's pictures left out.
    Frame AtWithout(uint32_t ms, gpu::Ptr<gpu::ShaderResourceView>& input) {
        auto kept = std::move(input);
        Frame frame = At(ms);
        input = std::move(kept);
        return frame;
    }
};

constexpr Box kWhole{0, 0, 1280, 720};
constexpr Box kTitle{400, 350, 880, 402};        // "M O R V A N E" above its baseline 400
constexpr Box kClosingRight{660, 560, 800, 602};  // right part of "53 PODIUMS", baseline 600

TEST_F(Timeline, TheStartIsBlack) { EXPECT_LE(Brightest(At(0), kWhole), 2); }

TEST_F(Timeline, TitlesAppearAfterOneSecondAtHalfOpacityMidway) {
    const int before = Brightest(At(1000), kTitle);
    const int midway = Brightest(At(1500), kTitle);
    const int held = Brightest(At(4000), kTitle);
    EXPECT_LT(before, 60) << "no titles at exactly one second";
    EXPECT_GE(held, 245) << "white at full opacity";
    EXPECT_NEAR(midway, 128, 30) << "white at half opacity over the dark background";
}

TEST_F(Timeline, TheLogoEasesInWithItsAlphaAndZoomAtOneAndAHalfSeconds) {
    const picture::Image logo = ReadPicture("Data/MRV_triangle_small.png");
    ASSERT_GT(logo.width, 0u);
    const Frame with = At(1500);
    const Frame base = AtWithout(1500, pictureSlots[logoPicture]);
    const double k = std::sin(0.5 * 3.141592 * 0.5);  // 0.7071
    const double zoom = 2 * (1 - k) + k;              // 1.2929
    // Sample the logo where it is opaque; each layout point shows the texel
    // at u = 0.5 - zoom/2 + zoom * x/1280 (and likewise v, with the picture
    // placed 100 units higher).
    int checked = 0;
    double error = 0;
    for (int y = 40; y < 500; y += 7) {
        for (int x = 300; x < 980; x += 7) {
            const double u = 0.5 - zoom / 2 + zoom * x / 1280.0;
            const double v = 0.5 - zoom / 2 + zoom * (y + 100) / 720.0;
            const int tx = int(u * logo.width), ty = int(v * logo.height);
            if (tx < 2 || ty < 2 || tx >= int(logo.width) - 2 || ty >= int(logo.height) - 2) continue;
            bool opaque = true;  // away from edges, so filtering cannot blur it
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    opaque = opaque && logo.pixels[((ty + dy) * logo.width + tx + dx) * 4 + 3] == 255;
            if (!opaque) continue;
            const uint8_t* texel = &logo.pixels[(ty * logo.width + tx) * 4];
            for (int c = 0; c < 3; ++c) {
                const double expected = k * texel[c] + (1 - k) * Channel(base, x, y, c);
                error += std::abs(expected - Channel(with, x, y, c));
            }
            ++checked;
        }
    }
    ASSERT_GT(checked, 50) << "the logo has an opaque emblem";
    EXPECT_LT(error / (checked * 3), 8.0) << "mean difference per channel over " << checked << " points";
}

// The titles' ink is centred on the logo's axis, x 640.
TEST_F(Timeline, TheTitlesAreCentredOnTheLogo) {
    const Frame frame = AtWithout(4000, pictureSlots[logoPicture]);
    const struct {
        const char* title;
        Box rows;
    } titles[] = {{"M O R V A N E", {0, 355, 1280, 402}}, {"BREVANTIS", {0, 412, 1280, 452}}};
    for (const auto& t : titles) {
        int left = 1280, right = -1;
        for (int y = t.rows.y0; y < t.rows.y1; ++y)
            for (int x = 0; x < 1280; ++x)
                if (Grey(frame, x, y) > 128) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GT(right - left, 150) << t.title << " has ink";
        EXPECT_NEAR((left + right + 1) / 2.0, 640.0, 4.0) << t.title << " spans x " << left << " to " << right;
    }
}

// The logo's windows meet without a gap: no frame between two of them
// loses the logo, while at exactly one second it has not appeared yet.
TEST_F(Timeline, TheLogoShowsOnEveryFrameWhereTwoOfItsWindowsMeet) {
    constexpr Box kEmblem{560, 120, 720, 300};
    const struct {
        uint32_t ms;
        bool shown;
    } moments[] = {{1000, false}, {1999, true}, {2000, true}, {2001, true},
                   {5999, true},  {6000, true}, {6001, true}};
    for (const auto& m : moments) {
        const double difference = MeanDifference(At(m.ms), AtWithout(m.ms, pictureSlots[logoPicture]), kEmblem);
        if (m.shown) EXPECT_GT(difference, 20.0) << "logo at " << m.ms << " ms";
        else EXPECT_LT(difference, 0.5) << "no logo at " << m.ms << " ms";
    }
}

TEST_F(Timeline, TheStripStartsAtEightSecondsWithRowZeroBelowTheLayout) {
    const Frame intro = At(7999);
    const Frame strip = At(8000);
    const Frame stripWithoutFilm = AtWithout(8000, pictureSlots[filmStripPicture]);
    // Row 0's film frame starts 120 units above its picture, at y = 600.
    EXPECT_GT(MeanDifference(strip, stripWithoutFilm, {0, 602, 84, 720}), 4.0)
        << "the film's edge shows at the bottom";
    EXPECT_LT(MeanDifference(strip, stripWithoutFilm, {0, 400, 84, 590}), 1.0)
        << "nothing above the first frame";
    EXPECT_LT(MeanDifference(intro, AtWithout(7999, pictureSlots[filmStripPicture]), {0, 0, 1280, 720}), 0.01)
        << "the intro draws no film";
    // Row 0's picture enters 0.3 s later, at y = 600.
    const Frame later = At(8300);
    const Frame laterWithoutPicture = AtWithout(8300, pictureSlots[ReleasePicture(0)]);
    EXPECT_GT(MeanDifference(later, laterWithoutPicture, {100, 610, 550, 715}), 8.0);
    EXPECT_LT(MeanDifference(later, laterWithoutPicture, {100, 420, 550, 590}), 1.0);
}

TEST_F(Timeline, TheClosingFadesInFromSixtyTwoSeconds) {
    const int at62 = Brightest(At(62000), kClosingRight);
    const int at64 = Brightest(At(64000), kClosingRight);
    const int at66 = Brightest(At(66000), kClosingRight);
    EXPECT_LT(at62, 110) << "no closing text yet";
    EXPECT_NEAR(at64, 128, 25) << "closing texts at half opacity over black";
    EXPECT_GE(at66, 240);
}

TEST_F(Timeline, TheClosingLogoReachesAQuarterOpacityAtSixtyFourSeconds) {
    const picture::Image logo = ReadPicture("Data/MRV_triangle_small.png");
    ASSERT_GT(logo.width, 0u);
    const Frame frame = At(64000);
    const Frame base = AtWithout(64000, pictureSlots[logoPicture]);
    // Zoom 1, placed 200 units higher: layout (x, y) shows texel (x, y + 200),
    // over what the VHS effect left of the black background.
    int checked = 0;
    double error = 0;
    for (int y = 0; y < 280; y += 5) {
        for (int x = 400; x < 880; x += 5) {
            const int tx = x * int(logo.width) / 1280, ty = (y + 200) * int(logo.height) / 720;
            if (logo.pixels[(ty * logo.width + tx) * 4 + 3] != 255) continue;
            const uint8_t* texel = &logo.pixels[(ty * logo.width + tx) * 4];
            for (int c = 0; c < 3; ++c)
                error += std::abs(0.25 * texel[c] + 0.75 * Channel(base, x, y, c) - Channel(frame, x, y, c));
            ++checked;
        }
    }
    ASSERT_GT(checked, 50);
    EXPECT_LT(error / (checked * 3), 6.0);
}

TEST_F(Timeline, TheEndFadesToBlack) {
    const int full = Brightest(At(67000), kClosingRight);
    const int half = Brightest(At(69000), kClosingRight);
    EXPECT_GE(full, 240);
    EXPECT_NEAR(half, full / 2, 15) << "half black midway between 68 and 70 s";
    EXPECT_LE(Brightest(At(70500), kWhole), 2);
    EXPECT_LE(Brightest(At(71000), kWhole), 2) << "from 71 s only the background under black";
}

}  // namespace
