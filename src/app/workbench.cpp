// The workbench's time keys, its per-frame step and the music that follows
// the clock. See workbench.h for the order of calls.
//
// The music follows the time control: at 1x and not paused it plays on from
// where the clock stands; every jump of the clock (a key, a loop's wrap)
// moves it there. Paused, or at any speed other than 1x, it is silent
// (paused in the sound layer) and moved to the clock's place every frame, so
// that the spectrum every shader receives is always the one of the moment
// being drawn, at any speed.

#include "app/workbench.h"

#include "app/clock.h"
#include "audio/soundtrack.h"
#include "platform/os/os.h"
#include "script/timeline_times.h"

Workbench workbench{};

namespace {

// The soundtrack's byte position at ms of show time (16-bit stereo counting).
int64_t MusicBytesAt(uint32_t ms) { return int64_t(ms) * 441 / 10 * 4; }

void FollowMusic(uint32_t ms) {
    const TimeControl& time = workbench.time;
    const bool run = !time.paused && time.speedStep == 0;
    bool move = time.jumps != workbench.musicJumps || (!run && !time.paused);
    if (!run && workbench.musicRunning) {
        sound::ChannelPause(soundtrackStream);
        workbench.musicRunning = false;
        move = true;  // to the clock's exact place, not the device's
    }
    if (move) {
        sound::ChannelSetPosition(soundtrackStream, MusicBytesAt(ms));
        workbench.musicJumps = time.jumps;
        workbench.musicRunning = false;  // a stream that had played to its end plays again
    }
    if (run && !workbench.musicRunning) {
        sound::ChannelPlay(soundtrackStream, false);
        workbench.musicRunning = true;
    }
}

}  // namespace

uint32_t ReleaseRowMs(int row) { return timeline::kStripMs + uint32_t(row) * beatMs; }

void StartWorkbench(uint32_t startTick) {
    workbench.time = {};
    workbench.time.anchorTick = startTick;
    workbench.showKeys = false;
    workbench.musicRunning = true;  // PlaySoundtrack has just started it
    workbench.musicJumps = 0;
    StartWatching();
}

void WorkbenchKey(int virtualKey, bool repeat) {
    if (virtualKey == os::VK_F1) {
        if (!repeat) workbench.showKeys = !workbench.showKeys;
        return;
    }
    ApplyTimeKey(workbench.time, os::GetTickCount(), virtualKey, repeat);
}

void StepWorkbench(DemoClock& clock, uint32_t now) {
    ReloadChangedFiles();
    const uint32_t ms = AdvanceTimeControl(workbench.time, now);
    clock.elapsedMs = ms;
    clock.elapsedSeconds = SecondsOf(ms);
    FollowMusic(ms);
}

void StopWorkbench() { StopWatching(); }
