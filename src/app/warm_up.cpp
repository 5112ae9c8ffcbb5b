// WarmUpShow: the show's frames drawn once during the loading screen, into a
// one-pixel corner of the targets, so that the driver compiles every shader
// and state combination the show uses before the music starts (a software
// rasterizer compiles each on its first draw, which would otherwise cost the
// first frames of the show). Nothing is presented; the loading screen's
// targets and viewport are bound again afterwards.

#include "app/warm_up.h"

#include "commands/executor.h"
#include "gfx/renderer.h"
#include "script/demo_script.h"
#include "script/timeline_times.h"

namespace {

// One moment of each part of the show: the intro with its fade, logo and
// titles; the strip's first frame, where the tape tears (its full set);
// the strip under the steady tape with its captions (30 s, far from any
// section's opening); the closing texts and fade.
using namespace timeline;
constexpr uint32_t kMoments[] = {(kTitlesInMs + kOutOfBlackMs) / 2, kStripMs, 30000, (kFadeOutMs + kBlackMs) / 2};

}  // namespace

void WarmUpShow() {
    const int32_t width = renderer.clientWidth, height = renderer.clientHeight;
    const gpu::Viewport letterbox = renderer.letterboxViewport;
    renderer.clientWidth = renderer.clientHeight = 1;
    renderer.letterboxViewport = {0, 0, 1, 1, 0, 1};

    for (const uint32_t ms : kMoments) {
        DemoFrame frame{};
        frame.elapsedMs = ms;
        frame.elapsedSeconds = SecondsOf(ms);
        CommandList list;
        ShowFrame(frame, list);
        RunCommands(list, frame);
    }

    renderer.clientWidth = width;
    renderer.clientHeight = height;
    renderer.letterboxViewport = letterbox;
    gpu::DeviceContext* context = renderer.context.get();
    gpu::RenderTargetView* targets[] = {renderer.backBufferView.get()};
    gpu::OMSetRenderTargets(context, 1, targets, renderer.depthView.get());
    gpu::RSSetViewports(context, 1, &renderer.letterboxViewport);
}
