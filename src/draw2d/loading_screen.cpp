// DrawLoadingScreen: one frame of the start-up progress bar, presented at
// once. The shell calls it between the loading steps, while the back buffer
// and the letterbox viewport are bound as Renderer::create left them.
//
// The bar is progress x 11.76 wide: from the inside's left edge at x = 52,
// 117.6 units at 10 percent, the whole 1176-unit inside at 100.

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
    DrawRect(52, 237, progress * 1176 / 100, 46, white);

    gpu::Present(renderer.swapChain.get(), 1, 0);
}
