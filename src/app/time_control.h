// The development build's time control: where in the show the clock stands,
// how fast it runs and which section loops, as one plain record changed by
// pure functions of the record and the tick count. The frame loop reads the
// show time from it instead of from the playback start; the keys of the
// workbench change it; the music follows it (workbench.cpp).
//
// Every position is whole milliseconds of show time, so a step lands on an
// exact beat time and a paused frame is drawn at exactly the same time again.
#pragma once

#include <cstdint>

constexpr uint32_t beatMs = 600;               // one beat of the soundtrack (100 per minute)
constexpr uint32_t sectionMs = 16 * beatMs;    // one 16-beat section, 9.6 s
constexpr int32_t slowestSpeedStep = -2;       // 1/4x
constexpr int32_t fastestSpeedStep = 2;        // 4x

// Written by the time keys (between frames) and by AdvanceTimeControl (once
// per frame); all zero is the show at 0 ms, running at 1x from tick 0.
struct TimeControl {
    uint32_t anchorTick;   // tick count at which the show stood at anchorMs
    uint32_t anchorMs;     // show time at anchorTick
    int32_t speedStep;     // speed 2^speedStep: -2 (1/4x) .. 2 (4x); 0 is 1x
    bool paused;           // the show stands still at anchorMs
    bool looping;          // the section from loopStartMs repeats
    uint32_t loopStartMs;  // a multiple of sectionMs; the loop ends 9.6 s later or at the show's end
    uint32_t jumps;        // counts every move that was not the clock running on (keys, loop wraps)
};

// The show time at tick now, wrapped into the loop when one is on. Pure.
uint32_t ShowTimeAt(const TimeControl& control, uint32_t now);
// ShowTimeAt, and a loop that passed its end starts over: the record is
// anchored at the wrapped time and counts a jump. Once per drawn frame.
uint32_t AdvanceTimeControl(TimeControl& control, uint32_t now);

// The operations behind the keys; each anchors the record at now first.
void TogglePause(TimeControl& control, uint32_t now);
// Moves to the beat beats away: forward to the next beat time after the
// current one (or the nth), back to the one before it; within 0 .. the show's end.
void StepBeats(TimeControl& control, uint32_t now, int32_t beats);
// Moves to ms (clamped to the show's end). A loop moves to the new section.
void JumpTo(TimeControl& control, uint32_t now, uint32_t ms);
// Loops the section the show is in, or stops looping.
void ToggleLoop(TimeControl& control, uint32_t now);
// Halves (-1) or doubles (+1) the speed, within 1/4x .. 4x.
void ChangeSpeed(TimeControl& control, uint32_t now, int32_t steps);

// The workbench's time keys: Space, Left / Right, Up / Down, Backspace, 1..9,
// L, '[' and ']' (Windows virtual-key codes). repeat is true for a key's
// auto-repeat, which only the steps follow. False for any other key.
bool ApplyTimeKey(TimeControl& control, uint32_t now, int virtualKey, bool repeat);
