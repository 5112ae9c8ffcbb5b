// The show's command lists at its edge moments, built without a device:
// what is drawn, in which order, and with which values, before and after the
// pass that drops hidden work. Expected values come from the timing rules.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/summary.h"
#include "script/demo_script.h"

namespace {

CommandList ShowFrameAt(uint32_t ms) {
    DemoFrame frame{};
    frame.elapsedMs = ms;
    frame.elapsedSeconds = SecondsOf(ms);
    CommandList list;
    ShowFrame(frame, list);
    return list;
}

constexpr Capabilities kAll{true, true, true};

// The strip's rows: opaque screenshots, blended film frames, the VHS effect,
// the captions.
#define STRIP "picture*89 blended*89 effect13 text*89"

TEST(ShowFrames, EachMomentDrawsWhatTheTimelineSays) {
    const struct {
        uint32_t ms;
        const char* built;
        const char* run;  // after SkipHiddenWork, with every shader there
    } cases[] = {
        {0, "clear open+clear background effect1 fade composite",
         "depth-clear open+clear fade composite"},  // the opaque black hides the background
        {1500, "clear open+clear background effect1 fade blended text*2 composite",
         "depth-clear open background effect1 fade blended text*2 composite"},
        {8000, "clear open+clear background effect1 " STRIP " composite",
         "depth-clear open background effect1 " STRIP " composite"},
        {30000, "clear open+clear background effect1 " STRIP " composite",
         "depth-clear open background effect1 " STRIP " composite"},
        {62000, "clear open+clear background effect1 fade " STRIP " composite",
         "depth-clear open background effect1 fade " STRIP " composite"},
        {64000, "clear open+clear background effect1 fade " STRIP " blended text*5 composite",
         "depth-clear open+clear fade " STRIP " blended text*5 composite"},
        {69000, "clear open+clear background effect1 fade " STRIP " blended text*5 fade composite",
         "depth-clear open+clear fade " STRIP " blended text*5 fade composite"},
        {71000, "clear open+clear background effect1 fade composite", "depth-clear open+clear fade composite"},
    };
    for (const auto& c : cases) {
        CommandList list = ShowFrameAt(c.ms);
        EXPECT_EQ(Summary(list), c.built) << c.ms << " ms";
        SkipHiddenWork(list, kAll);
        EXPECT_EQ(Summary(list), c.run) << c.ms << " ms";
    }
}

TEST(ShowFrames, FadesTextsAndPicturesCarryTheirTimedValues) {
    // 1.5 s: the intro fade three quarters of the way to clear, the logo
    // easing in (k = sin(pi/4)) from zoom 2, the titles at half opacity.
    CommandList list = ShowFrameAt(1500);
    EXPECT_FLOAT_EQ(std::get<Fade>(list[4]).colour[3], 0.25f);
    const Picture& logo = std::get<Picture>(list[5]);
    const float k = std::sin(0.5f * 3.141592f * 0.5f);
    EXPECT_EQ(logo.slot, logoPicture);
    EXPECT_NEAR(logo.colour[3], k, 1e-5);
    EXPECT_NEAR(logo.uRight - logo.uLeft, 2 * (1 - k) + k, 1e-5);
    EXPECT_EQ(logo.y, -100);
    EXPECT_FLOAT_EQ(std::get<Text>(list[6]).alpha, 0.5f);
    EXPECT_STREQ(std::get<Text>(list[7]).text, "BREVANTIS");

    // 30 s: row i's screenshot at 240 i - (22 * 400 - 720), its film frame
    // 120 units higher, its caption 120 units lower.
    list = ShowFrameAt(30000);
    const float offset = 22 * 400 - 720;
    const Picture& row40 = std::get<Picture>(list[4 + 40]);
    EXPECT_EQ(row40.slot, ReleasePicture(40));
    EXPECT_FLOAT_EQ(row40.y, 240 * 40 - offset);
    EXPECT_FLOAT_EQ(std::get<Picture>(list[4 + 89 + 40]).y, 240 * 40 - offset - 120);
    EXPECT_EQ(std::get<Picture>(list[4 + 89 + 40]).slot, filmStripPicture);
    EXPECT_STREQ(std::get<Text>(list[4 + 89 * 2 + 1 + 40]).text, releaseCaptions[40]);
    EXPECT_FLOAT_EQ(std::get<Text>(list[4 + 89 * 2 + 1 + 40]).baseline, 240 * 40 - offset + 120);

    // 69 s: the closing logo at half opacity, its texts whole, the
    // last fade half way to black.
    list = ShowFrameAt(69000);
    const Fade& last = std::get<Fade>(list[list.size() - 2]);
    EXPECT_FLOAT_EQ(last.colour[3], 0.5f);
    const Picture& closingLogo = std::get<Picture>(list[list.size() - 8]);
    EXPECT_EQ(closingLogo.slot, logoPicture);
    EXPECT_FLOAT_EQ(closingLogo.colour[3], 0.5f);
    EXPECT_FLOAT_EQ(std::get<Text>(list[list.size() - 3]).alpha, 1.0f);
}

TEST(ShowFrames, EveryPictureSlotHasAFile) {
    EXPECT_EQ(ShowPicturePath(logoPicture), L"Data/MRV_triangle_small.png");
    EXPECT_EQ(ShowPicturePath(filmStripPicture), L"Data/filmstrip1.png");
    EXPECT_EQ(ShowPicturePath(ReleasePicture(kReleaseCount - 1)), L"Data/pictures/" + releasePictures[kReleaseCount - 1]);
}

}  // namespace
