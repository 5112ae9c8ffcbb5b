// The shell's clock, frame loop, end condition and exit codes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/frame_at_time.h"
#include "app/shell.h"
#include "app/clock.h"
#include "audio/soundtrack.h"
#include "platform/sound/sound.h"

#include "app/counting_new.h"  // in this file only: it replaces operator new

namespace {

// Checks the clock, frame-rate and fade arithmetic as plain function calls, then WindowProc
// through the message queue, then the running show. The show cases use a fixture that starts a
// session and drives it one pass at a time: PassAt(ms) runs a pass at a chosen show time, RunPass
// a plain one, and false means the loop has ended. They share the globals session, demoClock and
// renderer, so a pass leaves its results there for the checks. Cases that test the exit code clear
// session.started before ShutDown returns it.
TEST(DemoClock, ElapsedTimeWrapsWithTheTickCount) {
    // Elapsed time is the difference modulo 2^32: from 0xFFFFFF00 to 0x00000100 is 0x200, or 512
    // ms, although the later count is the smaller number.
    struct Case {
        uint32_t start, now, elapsedMs;
    } cases[] = {
        {1000, 1000, 0},
        {1000, 72000, 71000},
        {0xFFFFFF00u, 0x00000100u, 0x200},  // the tick count wrapped during the show
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        DemoClock clock{c.start, 0, 0};
        UpdateClock(clock, c.now);
        EXPECT_EQ(clock.elapsedMs, c.elapsedMs);
        EXPECT_FLOAT_EQ(clock.elapsedSeconds, float(c.elapsedMs) / 1000);
    }
}

TEST(FrameRateCounter, FirstFrameAlreadyUpdatesThenAfterEachSecond) {
    FrameRateCounter counter{};
    CountFrame(counter, 50000);  // 50 s since system start, last update at 0
    EXPECT_NEAR(counter.framesPerSecond, 1.0f / 50, 1e-6);
    EXPECT_EQ(counter.framesCounted, 0);
    // Runs 62 frames, the last at 50992, which is 992 ms after the first update and so still
    // inside the second.
    for (uint32_t t = 50016; t <= 51000; t += 16) CountFrame(counter, t);
    EXPECT_EQ(counter.framesCounted, 62) << "no update until more than a second has passed";
    CountFrame(counter, 51010);
    // The frame at 51010 is the 63rd since the update at 50000, and the rate divides by the real
    // 1.01 s, giving about 62.4 rather than 63.
    EXPECT_NEAR(counter.framesPerSecond, 63 / 1.01f, 0.01f);
}

TEST(ClosingVolume, FallsFromOneAt68sToZeroAt70s) {
    const struct {
        uint32_t ms;
        // The fall is linear over 2000 ms: 68500 is a quarter of the way, so 0.75. Past 70 s the
        // volume stays at 0 and must not turn negative, even at the largest tick value.
        float volume;
    } cases[] = {{0, 1}, {68000, 1}, {68500, 0.75f}, {69000, 0.5f}, {70000, 0}, {71000, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ClosingVolume(c.ms), c.volume) << c.ms;
}

TEST(WindowProc, EscapeAndDestroyPostQuitOtherKeysDoNothing) {
    ASSERT_TRUE(os::Init(os::Backend::offscreen));
    const struct {
        uint32_t message;
        os::WParam key;
        bool quits;
    } cases[] = {{os::WM_KEYDOWN, os::VK_ESCAPE, true},
                 {os::WM_KEYDOWN, 'A', false},
                 {os::WM_KEYDOWN, os::VK_SPACE, false},
                 {os::WM_DESTROY, 0, true}};
    for (const auto& c : cases) {
        // Called directly, without a window, so whatever is found in the queue afterwards was
        // posted by this call. PM_REMOVE takes it out again, leaving the queue empty for the next
        // case.
        EXPECT_EQ(WindowProc(nullptr, c.message, c.key, 0), 0);
        os::Message m{};
        const bool got = os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE);
        EXPECT_EQ(got && m.message == os::WM_QUIT, c.quits) << c.message << " " << c.key;
        if (got) {
            // The wParam of a quit message is the program's exit code.
            EXPECT_EQ(m.wParam, 0u);
        }
    }
    os::Shutdown();
}

using Shell = FrameAtTime;

TEST_F(Shell, EscapeDuringLoadingEndsTheLoopOnALaterPass) {
    os::InjectKey(os::VK_ESCAPE, true);  // queued before the loop runs
    EXPECT_TRUE(RunPass()) << "the first pass dispatches the key";
    // The key's handler posts the quit message, which a later pass has to fetch. The limit of 10
    // turns a loop that never ends into a failure instead of a hang.
    int passes = 1;
    while (RunPass() && passes < 10) ++passes;
    EXPECT_LT(passes, 10) << "the quit message ends the loop";
    session.started = false;
    EXPECT_EQ(ShutDown(), 0);
}

TEST_F(Shell, ClosingTheWindowEndsTheLoopWithExitCodeZero) {
    os::InjectClose(mainWindow);
    int passes = 0;
    while (RunPass() && passes < 10) ++passes;
    EXPECT_LT(passes, 10);
    session.started = false;
    EXPECT_EQ(ShutDown(), 0);
}

TEST_F(Shell, TheLoopEndsAfterTheFirstFramePast71Seconds) {
    EXPECT_TRUE(PassAt(70000));
    EXPECT_TRUE(PassAt(71000)) << "exactly 71000 ms still runs";
    EXPECT_EQ(demoClock.elapsedMs, 71000u);
    EXPECT_TRUE(PassAt(71001)) << "the first frame past the end is drawn";
    // The end is tested with a strict "greater than", and after drawing: 71001 still gets its
    // frame, and the next pass is refused.
    EXPECT_FALSE(RunPass());
    session.started = false;
    EXPECT_EQ(ShutDown(), 0);
}

TEST_F(Shell, AShowThatRunsToItsEndExitsWithZeroWhateverKeyCameLast) {
    EXPECT_TRUE(PassAt(30000));
    os::InjectKey('A', true);
    os::InjectKey(os::VK_SHIFT, true);
    int passes = 0;
    while (PassAt(30000 + uint32_t(passes) * 1000) && passes < 100) ++passes;
    EXPECT_GT(demoClock.elapsedMs, showLengthMs) << "the show ran to its end";
    session.started = false;
    EXPECT_EQ(ShutDown(), 0) << "not the key's code (65 for A, 16 for Shift)";
}

// No audio device at all: the show runs silently on its own clock, frame
// for frame as with sound.
class ShellWithoutAudio : public FrameAtTime {
protected:
    void SetUp() override {
        // Must be set before the base SetUp starts the session, since SDL reads the variable when
        // it opens audio.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        audioDevice = true;
        FrameAtTime::SetUp();
    }
    void TearDown() override {
        FrameAtTime::TearDown();
        // The environment belongs to the whole process, so the variable goes away once the session
        // is over and later tests find audio as usual.
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(ShellWithoutAudio, TheShowRunsSilentlyOnItsClockToItsEnd) {
    for (uint32_t ms : {0u, 20000u, 45000u, 71000u, 71001u}) {
        EXPECT_TRUE(PassAt(ms)) << ms;
        EXPECT_EQ(demoClock.elapsedMs, ms);
    }
    EXPECT_FALSE(RunPass()) << "the frame past 71 s was the last";
    EXPECT_FALSE(sound::ChannelIsPlaying(soundtrackStream));
}

TEST_F(Shell, AFastVirtualClockRunsTheWholeShowToItsEnd) {
    int frames = 0;
    uint32_t ms = 0;
    while (PassAt(ms)) {
        ++frames;
        ms += 1000;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 73);  // 0, 1000, ... 71000, 72000: the frame past 71 s is the last
    // The refused pass at 73000 does not move the clock, which keeps the time of the last drawn
    // frame.
    EXPECT_EQ(demoClock.elapsedMs, 72000u);
}

TEST_F(Shell, TheTickCountMayWrapDuringTheShow) {
    EndSession();  // restart with a clock just before the wrap
    // A tick count 1000 ms after this start has passed zero and reads 499.
    startTick = 0xFFFFFFFFu - 500;
    Start(0, 0);
    EXPECT_TRUE(PassAt(1000));
    EXPECT_EQ(demoClock.elapsedMs, 1000u);
    EXPECT_LT(os::GetTickCount(), demoClock.startTick) << "the tick count wrapped";
}

TEST_F(Shell, SteadyFramesAllocateNothing) {
    // The first pass over a stretch of the show lets the GL driver compile
    // the state combinations it meets; the second pass is the steady loop.
    for (uint32_t start : {1000u, 30000u}) {
        for (uint32_t i = 0; i < 100; ++i) PassAt(start + i * 16);
        const size_t before = g_allocations;
        // Repeats exactly the same 100 show times, so anything allocated on first use already fell
        // into the pass before the count was read.
        for (uint32_t i = 0; i < 100; ++i) PassAt(start + i * 16);
        EXPECT_EQ(g_allocations - before, 0u) << "frames from " << start << " ms";
    }
}

TEST_F(Shell, PresentsTheClearedBackBufferAtTheClientSize) {
    EXPECT_TRUE(PassAt(0));
    const auto pixels = Presented();
    ASSERT_EQ(pixels.size(), size_t(1280) * 720 * 4);
    EXPECT_EQ(renderer.clientWidth, 1280);
    EXPECT_EQ(renderer.clientHeight, 720);
}

}  // namespace
