// Start-up, the frame loop and shutdown.
//
// Start-up runs in a fixed order: default display settings, the setup
// dialog, the window class and the window, the sound, the renderer and the
// post-processor, and then the loading of everything the show draws behind
// the loading screen and one drawing of the show into a single pixel (so
// that the driver has compiled all it needs), before the music and the
// clock start. The frame loop handles one message per pass
// or else draws one frame, until the quit message or the first frame past
// the show's 71 seconds. Shutdown releases in the reverse order.
//
// Failures while loading are silent by design: a missing piece leaves its
// slot empty and the show goes on. A renderer that could not be made is the
// exception: the program says so and ends, instead of drawing with no device.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/shell.h"
#include "app/clock.h"
#include "app/settings.h"
#include "app/dev_mode.h"
#include "app/render_scale.h"
#include "app/setup_dialog.h"
#include "app/warm_up.h"
#include "app/workbench.h"
#include "audio/analysis.h"
#include "audio/soundtrack.h"
#include "commands/executor.h"
#include "draw2d/draw2d.h"
#include "draw2d/fonts.h"
#include "draw2d/primitives.h"
#include "gfx/renderer.h"
#include "post/post_processor.h"
#include "script/demo_script.h"

DisplaySettings displaySettings{};
os::Window* mainWindow = nullptr;
bool dynamicResolution = false;
float sceneScale = 1;

namespace {

constexpr const char* kClassName = "D3D11Class";
constexpr const char* kTitle = "Morvane - Brevantis";

bool rendererReady = false;      // Renderer::create succeeded
os::WParam lastWParam = 0;       // wParam of the last message retrieved; 0 after the show's end
MusicAnalysis music{};           // the last frame's analysis; what the next one starts from
DemoFrame lastFrame{};           // the last frame record made
CommandList commands;            // the frame's command list; its storage kept between frames
ScaleController scaleController; // the live player's render scale
double lastPresentMs = 0;        // when the last frame's Present returned; 0 before the first
std::FILE* frameLog = nullptr;   // the development build's frame log, when asked for

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The development build writes one line per frame to the file named by
// BREVANTIS_FRAME_LOG: show ms, the frame's cost up to Present returning,
// the time since the last frame's Present returned (0 for the first), and
// the scale its scene was drawn at.
void OpenFrameLog() {
    if (!enableDevKeys || frameLog) return;
    if (const char* path = std::getenv("BREVANTIS_FRAME_LOG")) frameLog = std::fopen(path, "w");
}

// After Present: the frame's cost sets the next frame's render scale.
void MeasureFrame(const DemoFrame& frame, double startMs) {
    const double nowMs = WallMs();
    const double costMs = nowMs - startMs;
    if (frameLog)
        std::fprintf(frameLog, "%u %.2f %.2f %.3f\n", frame.elapsedMs, costMs,
                     lastPresentMs > 0 ? nowMs - lastPresentMs : 0.0, double(sceneScale));
    lastPresentMs = nowMs;
    if (devKeys.fullQuality) {
        scaleController = {};
        renderScale = 1;
    } else {
        renderScale = float(NextScale(scaleController, costMs, nowMs));
    }
}

void DrawFrame() {
    const double startMs = dynamicResolution ? WallMs() : 0;
    const uint32_t now = os::GetTickCount();  // the frame's one reading of the clock
    UpdateClock(demoClock, now);
    if (enableDevKeys) StepWorkbench(demoClock, now);  // its own time, its reloads
    PollDevKeys();
    StepFreeCamera();
    CountFrame(frameRateCounter, now);
    music = AnalyseMusic(music);
    lastFrame = MakeFrame(demoClock, music);
    const DemoFrame& frame = lastFrame;

    ShowFrame(frame, commands);
    if (testMode) {
        AddTestModeSwitches(commands);  // the music keeps its volume
    } else {
        SetSoundtrackVolume(ClosingVolume(frame.elapsedMs));
    }
    sceneScale = RunCommands(commands, frame);

    if (showHud) DrawDevOverlay(frame);
    gpu::Present(renderer.swapChain.get(), 1, 0);
    if (dynamicResolution) MeasureFrame(frame, startMs);
    // One of the strip's pictures per frame, during the intro's first
    // seconds, rather than all of them before the first frame; a frame that
    // draws one still queued loads it itself.
    LoadNextQueuedPicture();
}

}  // namespace

const DemoFrame& LastFrame() { return lastFrame; }

int32_t StartUp(os::Module* instance, int showCommand) {
    displaySettings = {1280, 720, 32, 0, 0};
    demoClock = {};
    frameRateCounter = {};
    lastWParam = 0;
    music = {};
    lastFrame = {};
    scaleController = {};
    lastPresentMs = 0;
    sceneScale = 1;
    renderScale = 1;
    if (dynamicResolution) OpenFrameLog();

    // -1, a dialog that cannot be shown, runs with the defaults.
    if (RunSetupDialog(instance) == 0) return exitCancelled;

    os::WindowClass windowClass{};
    windowClass.size = 48;
    windowClass.style = 3;  // redraw on horizontal and vertical size changes
    windowClass.windowProc = WindowProc;
    windowClass.instance = instance;
    windowClass.background = 6;
    windowClass.className = kClassName;
    if (!os::RegisterClass(&windowClass)) return exitFailed;

    os::Rect rect{0, 0, displaySettings.width, displaySettings.height};
    uint32_t style;
    if (displaySettings.windowed) {
        os::AdjustWindowRect(&rect, os::WS_OVERLAPPEDWINDOW, false);
        style = os::WS_OVERLAPPEDWINDOW;
    } else {
        os::ShowCursor(false);  // hidden for the rest of the run
        style = os::WS_POPUP;
    }
    mainWindow = os::CreateWindow(0, kClassName, kTitle, style, os::CW_USEDEFAULT,
                                  os::CW_USEDEFAULT, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (!mainWindow) {
        os::UnregisterClass(kClassName, instance);
        return exitFailed;
    }
    os::ShowWindow(mainWindow, showCommand);

    // Without sound the show runs silently, on the same clock.
    StartAudio(mainWindow);
    OpenSoundtrack();

    if (enableDevKeys) BeginLiveReload();  // shader sets from their sources, recorded
    rendererReady = renderer.create(mainWindow, displaySettings.windowed != 0) && draw2d.create();
    if (!rendererReady) {
        // A driver too old for the program is named, so the user knows why.
        std::string message = "The graphics device could not be created.";
        if (*gpu::DeviceFailureReason()) message += std::string("\n\n") + gpu::DeviceFailureReason();
        os::MessageBox(nullptr, message.c_str(), "Error", os::MB_OK);
        return exitFailed;
    }
    postProcessor.create();
    // The makers' build says once when the script names an effect the table lacks.
    postProcessor.reportUnknownEffect = enableDevKeys || showHud || testMode;

    // The loading stages, each shown on the loading screen.
    DrawLoadingScreen(0);
    DrawLoadingScreen(10);
    // Baked for the output's lines, so that text above 720 lines is drawn
    // texel for pixel instead of magnified.
    const float outputLines = renderer.letterboxViewport.height;
    for (const ShowFont& font : kShowFonts) LoadFont(font.file, font.pixelHeight, font.flags, outputLines);
    DrawLoadingScreen(20);
    DrawLoadingScreen(80);
    LoadBackground();
    DrawLoadingScreen(90);
    LoadPicture(logoPicture, ShowPicturePath(logoPicture).c_str());
    LoadPicture(filmStripPicture, ShowPicturePath(filmStripPicture).c_str());
    // The player queues the strip's pictures and loads them during the intro;
    // the workbench, which jumps anywhere and reloads pictures from disk,
    // loads them all now.
    for (int i = 0; i < kReleaseCount; ++i) {
        const int slot = ReleasePicture(i);
        if (enableDevKeys) LoadPicture(slot, ShowPicturePath(slot).c_str());
        else QueuePicture(slot, ShowPicturePath(slot).c_str());
    }
    WarmUpShow();
    DrawLoadingScreen(100);

    PlaySoundtrack();
    demoClock.startTick = os::GetTickCount();
    if (enableDevKeys) StartWorkbench(demoClock.startTick);
    return 0;
}

bool RunPass() {
    if (demoClock.elapsedMs > showLengthMs) {
        lastWParam = 0;  // the show ran to its end: a success, whatever key came last
        return false;
    }
    os::Message message{};
    if (os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE)) {
        lastWParam = message.wParam;
        os::TranslateMessage(&message);
        os::DispatchMessage(&message);
        return message.message != os::WM_QUIT;
    }
    DrawFrame();
    return true;
}

int32_t ShutDown() {
    if (frameLog) {
        std::fclose(frameLog);
        frameLog = nullptr;
    }
    renderScale = 1;
    if (enableDevKeys) StopWorkbench();
    StopSoundtrack();
    ReleaseShowAssets();
    postProcessor.release();
    draw2d.release();
    renderer.release();
    if (mainWindow) {
        os::DestroyWindow(mainWindow);
        mainWindow = nullptr;
    }
    os::UnregisterClass(kClassName, os::GetModuleHandle(nullptr));
    if (!rendererReady) return exitFailed;
    rendererReady = false;
    return int32_t(lastWParam);
}

int WinMain(os::Module* instance, os::Module* /*previous*/, const char* /*commandLine*/,
            int showCommand) {
    instance = os::GetModuleHandle(nullptr);
    const int32_t early = StartUp(instance, showCommand);
    if (early != 0) {
        if (mainWindow) ShutDown();
        return early;
    }
    while (RunPass()) {
    }
    return ShutDown();
}
