// DrawLoadingScreen: one frame of the start-up progress bar, presented at
// once. The shell calls it between the loading steps, while the back buffer
// and the letterbox viewport are bound as Renderer::create left them.
//
// The bar's width is progress x 11.76 - 104, as it has always been drawn: it
// is culled below about 8.84 percent and ends at x = 1124 at 100 percent,
// short of the inside's right edge at 1228.

#include "draw2d/primitives.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"

void DrawLoadingScreen(float progress) {
    gpu::DeviceContext* context = renderer.context.get();
    const float clear[4] = {0, 0, 0, 0};
    gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), clear);
    gpu::ClearDepthStencilView(context, renderer.depthView.get(), gpu::CLEAR_DEPTH, 1.0f, 0);
    const float silence[spectrumBandCount] = {};  // the music has not started
    UploadFrameConstants(silence);

    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    DrawRect(50, 235, 1180, 50, white);
    DrawRect(52, 237, 1176, 46, black);
    DrawRect(52, 237, progress * 1176 / 100 - 52 - 52, 46, white);

    gpu::Present(renderer.swapChain.get(), 1, 0);
}
