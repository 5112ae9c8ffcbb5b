// Running the program offscreen. With a size, the setup dialog is answered
// by a script (one display mode, that size, "Windowed" ticked, Run), so the
// program sizes its window, swap chain and letterbox exactly as it does for
// a user who picks that size; without one, the dialog cannot be shown and
// the program takes its defaults. Presents are counted through the gpu
// layer's present hook, which also keeps the loading screen's frames.

#include "app/offscreen_session.h"

#include "app/setup_dialog.h"
#include "app/shell.h"
#include "app/clock.h"
#include "app/settings.h"
#include "gfx/renderer.h"
#include "platform/gpu/gpu.h"
#include "platform/os/dialog.h"
#include "platform/os/os.h"
#include "platform/sound/sound.h"

OffscreenSession session;
void (*onSessionPresent)() = nullptr;

namespace {

constexpr int kMessagePasses = 1000;  // passes that may handle messages before a frame

void OnPresent(gpu::SwapChain* /*swapChain*/, void* /*user*/) {
    session.presents += 1;
    if (session.keepLoadingFrames) {
        std::vector<uint8_t> rgba;
        if (ReadPicture(&rgba)) session.loadingFrames.push_back(std::move(rgba));
    }
    if (onSessionPresent) onSessionPresent();
}

void AnswerSetupDialog(os::Dialog* dialog) {
    os::SendDlgItemMessage(dialog, idResolution, os::CB_SETCURSEL, 0, 0);
    os::SendDlgItemMessage(dialog, idWindowed, os::BM_SETCHECK, os::BST_CHECKED, 0);
    os::PressDialogButton(dialog, os::IDOK);
}

}  // namespace

bool StartSession(const SessionStart& start, std::string* error) {
    session = {};
    session.keepLoadingFrames = start.keepLoadingFrames;
    if (!os::Init(os::Backend::offscreen)) {
        *error = "the offscreen backend did not start";
        return false;
    }
    os::SetTickCount(start.startTick);
    const bool sizeChosen = start.width != 0 || start.height != 0;
    if (sizeChosen) {
        os::SetOffscreenDisplayModes({{start.width, start.height, 32, 60}});
        os::SetOffscreenDialogScript(AnswerSetupDialog);
    }
    sound::SelectOutput(start.audioDevice ? sound::Output::audioDevice : sound::Output::pullSink);
    gpu::SetPresentHook(OnPresent, nullptr);

    const int32_t result = StartUp(os::GetModuleHandle(nullptr), os::SW_SHOWDEFAULT);
    session.keepLoadingFrames = false;
    if (result != 0) {
        *error = "the program's start-up failed (exit code " + std::to_string(result) + ")";
        if (mainWindow) ShutDown();
        EndSession();
        return false;
    }
    session.started = true;
    session.width = displaySettings.width;
    session.height = displaySettings.height;
    if (sizeChosen && (session.width != start.width || session.height != start.height)) {
        *error = "the program did not take the size " + std::to_string(start.width) + "x" +
                 std::to_string(start.height);
        EndSession();
        return false;
    }
    return true;
}

void PullSoundTo(int64_t sample, std::vector<float>* out) {
    if (sample <= session.samplesPulled) return;
    const int64_t frames = sample - session.samplesPulled;
    session.samplesPulled = sample;
    if (!out) {
        sound::PullSamples(nullptr, uint32_t(frames));
        return;
    }
    const size_t at = out->size();
    out->resize(at + size_t(frames) * 2, 0.0f);  // silence when there is no sink
    sound::PullSamples(out->data() + at, uint32_t(frames));
}

bool DrawShowFrame(int64_t ms) {
    os::SetTickCount(demoClock.startTick + uint32_t(ms));
    const int64_t before = session.presents;
    // Offscreen, nothing queues messages by itself; any that are there are
    // handled first, as the program's loop would.
    for (int pass = 0; pass < kMessagePasses; ++pass) {
        if (!RunPass()) return false;
        if (session.presents != before) return true;
    }
    return false;
}

bool RunPassAt(uint32_t ms) {
    os::SetTickCount(demoClock.startTick + ms);
    return RunPass();
}

bool ReadPicture(std::vector<uint8_t>* rgba) {
    gpu::Ptr<gpu::Texture2D> buffer;
    if (gpu::Failed(gpu::GetBuffer(renderer.swapChain.get(), 0, &buffer))) return false;
    if (!gpu::ReadBack(renderer.context.get(), buffer.get(), rgba)) return false;
    return rgba->size() == size_t(renderer.clientWidth) * size_t(renderer.clientHeight) * 4;
}

void EndSession() {
    if (session.started) ShutDown();
    session.started = false;
    sound::Free();
    sound::SelectOutput(sound::Output::audioDevice);
    gpu::SetPresentHook(nullptr, nullptr);
    onSessionPresent = nullptr;
    os::Shutdown();
}
