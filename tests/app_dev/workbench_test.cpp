// The workbench in the real development build, offscreen, with the music on
// the sound layer's pull sink: keys pause the show (the picture and the
// music stand still), step it to beat times (the music follows), loop it;
// the overlay's timeline and state lines; no allocation in the frame loop
// while nothing reloads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dev_mode.h"
#include "app/frame_at_time.h"
#include "app/workbench.h"
#include "audio/analysis.h"
#include "audio/soundtrack.h"
#include "script/demo_script.h"

#include "app/counting_new.h"  // in this file only: it replaces operator new

namespace {

constexpr double kMp3Frame = 1152.0 / 44100;  // seconds

class Workbench : public FrameAtTime {
protected:
    void SetUp() override {
        sound::SelectOutput(sound::Output::pullSink);
        freeCamera = {};  // at rest: its position line stays the same
        devKeys = {};
        FrameAtTime::SetUp();
    }
    void TearDown() override {
        FrameAtTime::TearDown();
        sound::Free();
        sound::SelectOutput(sound::Output::audioDevice);
    }

    // One frame at ms after playback started, with the music heard up to then.
    void FrameAt(uint32_t ms) {
        sound::AdvanceTo(ms / 1000.0);
        os::SetTickCount(demoClock.startTick + ms);
        os::Message message{};
        while (os::PeekMessage(&message, nullptr, 0, 0, os::PM_NOREMOVE)) ASSERT_TRUE(RunPass());
        ASSERT_TRUE(RunPass());  // the queue is empty: this pass draws
    }
    // A key pressed and released at ms, then the frame drawn at ms.
    void Press(int key, uint32_t ms) {
        os::SetTickCount(demoClock.startTick + ms);
        os::InjectKey(key, true);
        os::InjectKey(key, false);
        FrameAt(ms);
    }
    static double MusicSeconds() { return GetSoundtrackSeconds(); }

    // Equal but for the overlay's timing line (top right): its frame rate is
    // measured on the tick count, which runs on while the show stands still.
    static bool SamePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const size_t pixel = i / 4;
            if (pixel / 1280 < 40 && pixel % 1280 >= 770) continue;
            if (a[i] != b[i]) return false;
        }
        return true;
    }
};

TEST_F(Workbench, PauseFreezesPictureAndMusicAndStepsLandOnBeats) {
    ASSERT_NE(soundtrackStream, 0u) << "Data/ferrowind.mp3 is made by the build";
    FrameAt(1000);
    FrameAt(2000);
    EXPECT_EQ(demoClock.elapsedMs, 2000u);
    EXPECT_NEAR(MusicSeconds(), 2.0, 1e-3);

    Press(os::VK_SPACE, 2100);
    EXPECT_TRUE(workbench.time.paused);
    EXPECT_EQ(demoClock.elapsedMs, 2100u);
    const std::vector<uint8_t> paused = Presented();
    std::vector<float> bands(std::begin(LastFrame().bands), std::end(LastFrame().bands));
    FrameAt(2600);
    EXPECT_EQ(demoClock.elapsedMs, 2100u);
    EXPECT_TRUE(SamePicture(Presented(), paused)) << "the same picture, noise and all";
    EXPECT_EQ(std::vector<float>(std::begin(LastFrame().bands), std::end(LastFrame().bands)), bands);
    EXPECT_NEAR(MusicSeconds(), 2.1, kMp3Frame);
    FrameAt(4000);
    EXPECT_NEAR(MusicSeconds(), 2.1, kMp3Frame) << "the music stands still too";

    const struct {
        int key;
        uint32_t ms;
    } steps[] = {{os::VK_RIGHT, 2400}, {os::VK_RIGHT, 3000}, {os::VK_UP, 9000},
                 {os::VK_LEFT, 8400},  {os::VK_DOWN, 2400}, {'5', 35500}};
    uint32_t tick = 4000;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        const std::vector<uint8_t> before = Presented();
        Press(step.key, tick += 100);
        EXPECT_EQ(demoClock.elapsedMs, step.ms);
        EXPECT_NEAR(MusicSeconds(), step.ms / 1000.0, kMp3Frame);
        EXPECT_FALSE(SamePicture(Presented(), before)) << "the picture moved with the clock";
    }

    // Resumed, clock and music run on together from the step.
    Press(os::VK_SPACE, tick += 100);
    FrameAt(tick + 500);
    EXPECT_EQ(demoClock.elapsedMs, 36000u);
    EXPECT_NEAR(MusicSeconds(), 36.0, kMp3Frame);
}

TEST_F(Workbench, LoopWrapsClockAndMusic) {
    FrameAt(1000);
    Press('2', 1000);  // 14.2 s, in the section 9.6 .. 19.2 s
    Press('L', 1000);
    EXPECT_TRUE(workbench.time.looping);
    EXPECT_EQ(workbench.time.loopStartMs, 9600u);
    FrameAt(5999);
    EXPECT_EQ(demoClock.elapsedMs, 19199u);
    FrameAt(6100);
    EXPECT_EQ(demoClock.elapsedMs, 9700u);
    EXPECT_NEAR(MusicSeconds(), 9.7, kMp3Frame);
    FrameAt(6600);
    EXPECT_NEAR(MusicSeconds(), 10.2, kMp3Frame);
}

TEST_F(Workbench, OtherSpeedsSilenceTheMusicButItsBandsFollowTheClock) {
    FrameAt(1000);
    Press(0xDD, 1000);  // ']' doubles
    FrameAt(2000);
    EXPECT_EQ(demoClock.elapsedMs, 3000u);
    EXPECT_FALSE(sound::ChannelIsPlaying(soundtrackStream));
    EXPECT_NEAR(MusicSeconds(), 3.0, kMp3Frame);
    Press(0xDB, 2000);  // '[' back to 1x
    FrameAt(2500);
    EXPECT_EQ(demoClock.elapsedMs, 3500u);
    EXPECT_TRUE(sound::ChannelIsPlaying(soundtrackStream));
    EXPECT_NEAR(MusicSeconds(), 3.5, kMp3Frame);
}

TEST_F(Workbench, OverlayShowsTheTimelineAndTheKeyHelp) {
    FrameAt(20000);
    const std::vector<uint8_t> plain = Presented();
    auto pixel = [](const std::vector<uint8_t>& px, int x, int y) {
        return std::vector<uint8_t>(px.begin() + (size_t(y) * 1280 + x) * 4,
                                    px.begin() + (size_t(y) * 1280 + x) * 4 + 3);
    };
    // The position marker stands over the bar at 20 s of 71.
    const int marker = int(std::lround(40 + 1200 * 20.0 / 71));
    EXPECT_EQ(pixel(plain, marker, 656), (std::vector<uint8_t>{255, 199, 38}));
    // Row 0 comes into view at 8 s, row 88 at 60.8 s: their ticks stand on the bar.
    EXPECT_EQ(ReleaseRowMs(0), 8000u);
    EXPECT_NEAR(ScrollOffset(ReleaseRowMs(88) / 1000.0f), 240 * 88 - 720, 0.5f);
    const std::vector<uint8_t> tick = {153, 153, 166};
    const int row88 = int(40 + 1200 * 60.8 / 71);
    EXPECT_TRUE(pixel(plain, row88 - 1, 648) == tick || pixel(plain, row88, 648) == tick ||
                pixel(plain, row88 + 1, 648) == tick);

    Press(os::VK_F1, 20000);
    EXPECT_TRUE(workbench.showKeys);
    EXPECT_NE(Presented(), plain);
    Press(os::VK_F1, 20000);
    EXPECT_FALSE(workbench.showKeys);
}

TEST_F(Workbench, FramesAllocateNothingWhileNothingReloads) {
    // Playing, paused, looping, at half speed: each state's frames.
    const int keys[] = {0, os::VK_SPACE, 'L', 0xDB};
    uint32_t ms = 1000;
    for (int key : keys) {
        SCOPED_TRACE(key);
        if (key) Press(key, ms);
        for (int i = 0; i < 5; ++i) FrameAt(ms += 16);
        const size_t before = g_allocations;
        for (int i = 0; i < 15; ++i) FrameAt(ms += 16);
        EXPECT_EQ(g_allocations - before, 0u);
    }
}

}  // namespace
