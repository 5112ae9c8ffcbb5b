// The demo clock, the frame record made from it, the frame-rate counter and
// the closing's volume: pure computations on tick counts (clock.cpp), run
// once per drawn frame by the frame loop (shell.h).
#pragma once

#include <cstdint>

#include "audio/analysis.h"
#include "gfx/frame.h"
#include "script/timeline_times.h"

// The demo clock: the one time base of the show. Written once per drawn
// frame, as the frame's first step, by the frame loop, which hands its
// values down in the frame record; nothing else reads it.
struct DemoClock {
    uint32_t startTick;      // tick count taken right after playback started
    uint32_t elapsedMs;      // this frame's tick count - startTick, mod 2^32; 0 before the first frame
    float elapsedSeconds;    // elapsedMs / 1000; 0 before the first frame
};

// Drawn frames per second, for the development overlay. Written by the frame loop.
struct FrameRateCounter {
    int32_t framesCounted;    // frames since the last update
    float lastUpdateSeconds;  // tick count / 1000 at the last update; 0 at start
    float framesPerSecond;    // the last computed rate; 0 at start
};

extern DemoClock demoClock;
extern FrameRateCounter frameRateCounter;

// The loop ends after the first frame past this.
constexpr uint32_t showLengthMs = timeline::kEndMs;

void UpdateClock(DemoClock& clock, uint32_t now);
// The frame record of the clock's current values and this frame's music.
DemoFrame MakeFrame(const DemoClock& clock, const MusicAnalysis& music);
void CountFrame(FrameRateCounter& counter, uint32_t now);
// 1 until the fade-out (68 s), falling to 0 when the picture is black (70 s).
float ClosingVolume(uint32_t elapsedMs);
