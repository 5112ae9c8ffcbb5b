// The demo clock: the one time base of the show. It sits below the drawing
// code so that timed primitives (the fade) read the same clock as the frame
// loop. Updated by the shell's frame loop (app/clock.cpp).
#pragma once

#include <cstdint>

// Written once per drawn frame, as the frame's first step, by the frame loop;
// read everywhere else.
struct DemoClock {
    uint32_t startTick;      // tick count taken right after playback started
    uint32_t elapsedMs;      // this frame's tick count - startTick, mod 2^32; 0 before the first frame
    float elapsedSeconds;    // elapsedMs / 1000; 0 before the first frame
};

extern DemoClock demoClock;
