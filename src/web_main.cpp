// The browser's entry (the browser build's brevantis): the shell's own
// start-up, frame loop and shutdown, then the page's closing overlay.
//
// When the page asks for one moment of the show (index.html?at=20, within
// the show's 0..71 s), the setup form is answered at once, the clock stands
// still during start-up, the music is taken from the sound layer's pull
// sink (nothing plays), and the program draws that moment once, as the
// offscreen session does natively, and tells the page "frame-ready".

#include <cstdio>

#include "app/shell.h"
#include "app/clock.h"
#include "platform/gpu/gpu.h"
#include "platform/os/os.h"
#include "platform/os/web/page.h"
#include "platform/sound/sound.h"

namespace {

int64_t presents = 0;  // of the program's swap chain, start-up's included

void CountPresent(gpu::SwapChain* /*swapChain*/, void* /*user*/) { presents += 1; }

// One pass of the frame loop; a drawn frame is told to the page.
bool Pass() {
    const int64_t before = presents;
    const bool going = RunPass();
    if (presents != before) os::ReportShowFrame(LastFrame().elapsedMs);
    return going;
}

}  // namespace

int main() {
    if (!os::Init(os::Backend::windowed)) {
        os::SetPageState("failed");
        os::ShowEndOfShow("The show could not start.");
        return 1;
    }
    uint32_t momentMs = 0;
    const bool moment = os::PageAsksForMoment(showLengthMs, &momentMs);
    if (moment) {
        os::SetTickCount(0);
        sound::SelectOutput(sound::Output::pullSink);
    }
    gpu::SetPresentHook(CountPresent, nullptr);

    int32_t result = StartUp(os::GetModuleHandle(nullptr), os::SW_SHOWDEFAULT);
    if (result != 0) {
        if (mainWindow) ShutDown();
        std::fprintf(stderr, "brevantis: the start-up ended (%d)\n", int(result));
        const bool cancelled = result == exitCancelled;
        os::SetPageState(cancelled ? "ended" : "failed");
        os::ShowEndOfShow(cancelled ? "The show was not started." : "The show could not start.");
        os::Shutdown();
        return int(result);
    }
    os::SetPageState("running");

    if (moment) {
        sound::AdvanceTo(momentMs / 1000.0);
        os::SetTickCount(demoClock.startTick + momentMs);
        const int64_t before = presents;
        while (presents == before && Pass()) {
        }
        // The picture stays on the page; the program holds it there.
        os::SetPageState(presents != before ? "frame-ready" : "ended");
        return 0;
    }

    while (Pass()) {
    }
    result = ShutDown();
    os::SetPageState("ended");
    os::ShowEndOfShow("The show is over.");
    os::Shutdown();
    return int(result);
}
