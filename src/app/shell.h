// The application shell: the program's entry, start-up, frame loop and
// shutdown, the demo clock, the frame record and the frame-rate counter.
//
// WinMain runs the whole program: StartUp, then RunPass until it returns
// false, then ShutDown. The three pieces are separate so that a test (or the
// capture tool) can run the real start-up and the real frame loop on the
// offscreen backend with a clock it sets itself. Everything runs on the
// program's one thread.
#pragma once

#include <cstdint>

#include "audio/analysis.h"
#include "gfx/frame.h"
#include "platform/os/os.h"
#include "platform/result.h"

// The demo clock: the one time base of the show. Written once per drawn
// frame, as the frame's first step, by the frame loop, which hands its
// values down in the frame record; nothing else reads it.
struct DemoClock {
    uint32_t startTick;      // tick count taken right after playback started
    uint32_t elapsedMs;      // this frame's tick count - startTick, mod 2^32; 0 before the first frame
    float elapsedSeconds;    // elapsedMs / 1000; 0 before the first frame
};

// The start-up choices; filled with defaults by the shell, edited by the
// setup dialog, read by the window creation and Renderer::create.
struct DisplaySettings {
    int32_t width;          // pixels; default 1280
    int32_t height;         // pixels; default 720
    int32_t bitsPerPixel;   // 32; only modes of this depth are offered
    int32_t windowed;       // 0: full screen (default)
    int32_t multisampling;  // 0; the hidden check box; nothing else reads it
};

// Drawn frames per second, for the development overlay. Written by the frame loop.
struct FrameRateCounter {
    int32_t framesCounted;    // frames since the last update
    float lastUpdateSeconds;  // tick count / 1000 at the last update; 0 at start
    float framesPerSecond;    // the last computed rate; 0 at start
};

// The live player's dynamic resolution: when on, the frame loop times each
// frame up to Present returning and sets the executor's render scale from
// it (app/render_scale.h). Only the program's own entry (main) turns it on;
// the capture tool, --at and the tests leave it off and draw every scene at
// full size. sceneScale is the scale the last frame's scene was drawn at.
extern bool dynamicResolution;
extern float sceneScale;

extern DemoClock demoClock;
extern DisplaySettings displaySettings;
extern FrameRateCounter frameRateCounter;
extern os::Window* mainWindow;

// The fonts the start-up loads (draw2d/fonts.h), in its order: file in
// Data/, pixel height, flags (the slot).
struct ShowFont {
    const char* file;
    int32_t pixelHeight;
    uint32_t flags;
};
constexpr ShowFont kShowFonts[] = {
    {"segoeui.ttf", 32, 3}, {"seguibli.ttf", 64, 8}, {"seguili.ttf", 64, 10}, {"saira-regular.ttf", 64, 4}};

constexpr uint32_t showLengthMs = 71000;  // the loop ends after the first frame past this
constexpr int32_t exitCancelled = -1;
constexpr int32_t exitFailed = platform::E_FAIL;

os::LResult WindowProc(os::Window* window, uint32_t message, os::WParam wParam, os::LParam lParam);

int WinMain(os::Module* instance, os::Module* previous, const char* commandLine, int showCommand);

// Start-up in its fixed order. Returns 0 when the frame loop may run, or the
// exit code to return at once (Cancel in the setup dialog, no window).
int32_t StartUp(os::Module* instance, int showCommand);
// One pass of the frame loop: one message, or else one frame. False when the
// loop is over (quit message retrieved, or the show's end was passed).
bool RunPass();
// Stops the music, releases everything; returns the exit code.
int32_t ShutDown();

// Frame-loop steps, exposed for tests.
void UpdateClock(DemoClock& clock, uint32_t now);
// The frame record of the clock's current values and this frame's music.
DemoFrame MakeFrame(const DemoClock& clock, const MusicAnalysis& music);
// The frame record the frame loop made last; zeroed before the first frame.
const DemoFrame& LastFrame();
void CountFrame(FrameRateCounter& counter, uint32_t now);
float ClosingVolume(uint32_t elapsedMs);  // 1 until 68 s, falling to 0 at 70 s
