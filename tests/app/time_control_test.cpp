// The development build's time control as pure functions: sequences of key
// presses at given ticks, each followed by the show time the clock must read.

#include <gtest/gtest.h>

#include <vector>

#include "app/shell.h"
#include "app/time_control.h"

namespace {

// Runs sequences of key presses against a TimeControl at ticks the tests choose, so no real clock
// is involved. ApplyTimeKey changes the state at a tick, AdvanceTimeControl then carries out a
// loop wrap that has come due, and ShowTimeAt reads the show time. The state carries over from
// step to step, so the order of the steps matters and their ticks never go back.
constexpr int kLeftBracket = 0xDB, kRightBracket = 0xDD;
constexpr int kNoKey = 0;  // only read the clock

struct Step {
    uint32_t tick;
    int key;            // kNoKey: none
    uint32_t expectedMs;  // ShowTimeAt after the key, at the same tick
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

TEST(TimeControl, KeysMoveTheClockExactly) {
    // The expected times follow from a beat of 600 ms, a loop section of 16 beats or 9600 ms, and
    // a show of 71000 ms. Right at 1000 goes to 1200, the next multiple of 600; Up and Down move
    // ten beats, 6000 ms; digit 5 is 5 x 7100 = 35500. Results stay within 0 and the show's end.
    // At half speed 400 ticks add 200 ms, at a quarter 100, and further presses at either speed
    // limit change nothing.
    const Case cases[] = {
        {"running at 1x from the anchor", {{0, kNoKey, 0}, {1234, kNoKey, 1234}, {71000, kNoKey, 71000}}},
        {"pause holds, resume goes on from there",
         {{5000, os::VK_SPACE, 5000}, {5500, kNoKey, 5000}, {9000, kNoKey, 5000},
          {9000, os::VK_SPACE, 5000}, {9250, kNoKey, 5250}}},
        {"steps land on beat times",
         {{1000, os::VK_SPACE, 1000}, {1000, os::VK_RIGHT, 1200}, {1000, os::VK_RIGHT, 1800},
          {1000, os::VK_LEFT, 1200}, {1000, os::VK_LEFT, 600}, {1000, os::VK_LEFT, 0},
          {1000, os::VK_LEFT, 0}, {1000, os::VK_UP, 6000}, {1000, os::VK_UP, 12000},
          {1000, os::VK_DOWN, 6000}}},
        {"a step backwards from between beats lands on the beat before",
         {{2999, os::VK_SPACE, 2999}, {2999, os::VK_LEFT, 2400}}},
        {"steps while running go on running from the beat",
         {{700, os::VK_RIGHT, 1200}, {800, kNoKey, 1300}, {800, os::VK_DOWN, 0}}},
        {"ten beats stop at the show's end", {{70500, os::VK_UP, 71000}, {70500, os::VK_RIGHT, 71000}}},
        {"backspace restarts at 0", {{40000, os::VK_BACK, 0}, {40100, kNoKey, 100}}},
        {"digits jump to tenths of the show",
         {{100, '1', 7100}, {100, '5', 35500}, {100, '9', 63900}, {600, kNoKey, 64400}}},
        {"speed halves and doubles between 1/4x and 4x",
         {{1000, kLeftBracket, 1000}, {1400, kNoKey, 1200}, {1400, kLeftBracket, 1200},
          {1800, kNoKey, 1300}, {1800, kLeftBracket, 1300}, {2200, kNoKey, 1400},
          {2200, kRightBracket, 1400}, {2200, kRightBracket, 1400}, {2200, kRightBracket, 1400},
          {2300, kNoKey, 1600}, {2300, kRightBracket, 1600}, {2300, kRightBracket, 1600},
          {2400, kNoKey, 2000}}},
        {"the loop wraps at the end of the 16-beat section",
         {{10000, 'L', 10000}, {19199, kNoKey, 19199}, {19200, kNoKey, 9600}, {20000, kNoKey, 10400},
          {40000, kNoKey, 11200}}},
        {"the loop follows a jump to its new section",
         {{10000, 'L', 10000}, {10000, '5', 35500}, {12899, kNoKey, 38399}, {12901, kNoKey, 28801}}},
        {"the last section loops at the show's end",
         {{70000, 'L', 70000}, {71000, kNoKey, 67200}, {71500, kNoKey, 67700}}},
        {"looping off runs on past the section",
         {{10000, 'L', 10000}, {10000, 'L', 10000}, {19200, kNoKey, 19200}}},
        {"other keys change nothing", {{3000, 'W', 3000}, {3000, os::VK_HOME, 3000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeControl control{};
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.tick);
            if (step.key != kNoKey) ApplyTimeKey(control, step.tick, step.key, false);
            // Advancing comes first because it performs the wrap; the plain reading at the same
            // tick must then agree. One advance may skip several rounds: from 10400, another 20000
            // ticks lead to 30400, which is 20800 into the section starting at 9600, and 20800
            // modulo 9600 is 1600, so 11200.
            EXPECT_EQ(AdvanceTimeControl(control, step.tick), step.expectedMs);
            EXPECT_EQ(ShowTimeAt(control, step.tick), step.expectedMs);
        }
    }
}

TEST(TimeControl, JumpsCountMovesButNotRunningOn) {
    TimeControl control{};
    // The jumps column is a running total, not the change made by one step.
    const struct {
        uint32_t tick;
        int key;
        bool repeat;
        bool handled;
        uint32_t jumps;
    } steps[] = {
        {100, kNoKey, false, false, 0},  {200, os::VK_SPACE, false, true, 0},
        {300, os::VK_SPACE, true, true, 0} /* a held Space toggles once */,
        {300, os::VK_RIGHT, false, true, 1}, {300, os::VK_RIGHT, true, true, 2} /* steps repeat */,
        {300, 'L', false, true, 2},       {400, '3', false, true, 3},
        {400, 'W', false, false, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        if (step.key != kNoKey) {
            // The return value tells whether the key belongs to the time control, not whether it
            // changed anything: a repeated Space is handled and still leaves the pause as it was.
            EXPECT_EQ(ApplyTimeKey(control, step.tick, step.key, step.repeat), step.handled);
        }
        AdvanceTimeControl(control, step.tick);
        EXPECT_EQ(control.jumps, step.jumps);
    }
    EXPECT_TRUE(control.paused);
    EXPECT_TRUE(control.looping);

    // A loop wrap is a jump: the music has to follow it.
    TimeControl looping{};
    ToggleLoop(looping, 0);
    EXPECT_EQ(AdvanceTimeControl(looping, 9599), 9599u);
    EXPECT_EQ(looping.jumps, 0u);
    // The first section ends at 9600, so 9601 lands 1 ms after its start.
    EXPECT_EQ(AdvanceTimeControl(looping, 9601), 1u);
    EXPECT_EQ(looping.jumps, 1u);
    // The wrap has been absorbed into the state, so running on from it is not counted a second
    // time.
    EXPECT_EQ(AdvanceTimeControl(looping, 9700), 100u);
    EXPECT_EQ(looping.jumps, 1u);
}

TEST(TimeControl, TickCountWrapsUnderneath) {
    // Show time 5000 is tied to a tick 256 before the wrap. At tick 0x100, 512 ticks have passed,
    // giving 5512.
    TimeControl control{0xFFFFFF00u, 5000, 0, false, false, 0, 0};
    EXPECT_EQ(ShowTimeAt(control, 0x00000100u), 5000u + 0x200u);
    ChangeSpeed(control, 0x00000100u, 1);
    // The speed change keeps the 5512 reached so far and doubles only what follows: 256 ticks add
    // 512 ms, giving 6024.
    EXPECT_EQ(ShowTimeAt(control, 0x00000200u), 5000u + 0x200u + 0x200u);
}

}  // namespace
