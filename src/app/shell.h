// The application shell: the program's entry, start-up, frame loop and
// shutdown. The demo clock and the frame record are app/clock.h's, the
// display settings and render-scale flags app/settings.h's.
//
// WinMain runs the whole program: StartUp, then RunPass until it returns
// false, then ShutDown. The three pieces are separate so that a test (or the
// capture tool) can run the real start-up and the real frame loop on the
// offscreen backend with a clock it sets itself. Everything runs on the
// program's one thread.
#pragma once

#include <cstdint>

#include "gfx/frame.h"
#include "platform/os/os.h"
#include "platform/result.h"

extern os::Window* mainWindow;

// The fonts the start-up loads (draw2d/fonts.h), in its order: file in
// Data/, height in layout units (baked for the output's lines), flags (the
// slot).
struct ShowFont {
    const char* file;
    int32_t pixelHeight;
    uint32_t flags;
};
constexpr ShowFont kShowFonts[] = {
    {"segoeui.ttf", 32, 3}, {"seguibli.ttf", 64, 8}, {"seguili.ttf", 64, 10}, {"saira-regular.ttf", 64, 4}};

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

// The frame record the frame loop made last; zeroed before the first frame.
const DemoFrame& LastFrame();
