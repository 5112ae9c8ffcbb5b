// The makers' workbench of the development build: time control (pause,
// beat steps, jumps, a looped section, speed), the music following the
// clock, live reload of shader sources and pictures, and the overlay's
// timeline bar, state lines and key help. The delivered build never calls
// any of it (the calls sit behind enableDevKeys and showHud).
//
// Order: BeginLiveReload before the renderer is created (so that every
// shader set is compiled from its source and recorded) -> StartWorkbench
// once the music and the clock have started -> per frame StepWorkbench right
// after the clock update, DrawWorkbenchOverlay from the overlay ->
// StopWorkbench first thing at shutdown. Keys arrive through
// WorkbenchKey from the window procedure. Program thread only.
#pragma once

#include <cstdint>

#include "app/clock.h"
#include "app/time_control.h"
#include "gfx/frame.h"

// A reload that failed, shown by the overlay until the file loads again.
struct ReloadProblem {
    char file[64];    // as the program names it, with '/' ("Shaders/Effects.hlsl")
    char line[192];   // the compiler's first message line, or what else went wrong
};
constexpr int maxReloadProblems = 8;

// Written by the keys and StepWorkbench; read by the overlay.
struct Workbench {
    TimeControl time;
    bool showKeys;        // F1: the key help is shown
    bool musicRunning;    // the soundtrack plays on (1x, not paused)
    uint32_t musicJumps;  // time.jumps as the music last followed them
    uint32_t reloads;     // files reloaded since start-up
    int problemCount;
    ReloadProblem problems[maxReloadProblems];
    char watchNote[96];   // the last watched folder found replaced, said so; empty: none
};

extern Workbench workbench;

// Shader sets from their sources, each recorded for reloading.
void BeginLiveReload();
// The clock anchored at the playback start; the folders watched.
void StartWorkbench(uint32_t startTick);
// A key pressed in the window (Windows virtual-key code); repeat for auto-repeat.
void WorkbenchKey(int virtualKey, bool repeat);
// Reloads what changed, then sets the clock's elapsed fields from the time
// control and has the music follow. now is the frame's tick count.
void StepWorkbench(DemoClock& clock, uint32_t now);
void DrawWorkbenchOverlay(const DemoFrame& frame);
// Stops watching and forgets the recorded sets (which shutdown releases).
void StopWorkbench();

// Reloads one changed file by its name as the watch reports it
// ("Shaders/Effects.hlsl", "Data/pictures/x.jpg"); other files are ignored.
// True when the file is one the show uses.
bool ReloadFile(const char* path);

// live_reload.cpp, called by the functions above.
void StartWatching();
void ReloadChangedFiles();  // every change waiting, each through ReloadFile
void StopWatching();

// When row i of the picture strip comes into view at the bottom of the
// screen, in ms of show time (row 0 at 8 s, one beat per row after it).
uint32_t ReleaseRowMs(int row);
