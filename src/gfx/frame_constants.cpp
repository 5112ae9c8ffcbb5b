// UploadFrameConstants: the per-frame spectrum block, built on the stack and
// written whole; nothing survives from one call to the next.

#include "gfx/frame_constants.h"

#include "gfx/renderer.h"

void UploadFrameConstants(const float* bands) {
    FrameConstants block{};
    block.frameFlags[0] = 1;
    for (int i = 0; i < spectrumBandCount; ++i) block.bands[i][0] = bands[i];

    gpu::DeviceContext* context = renderer.context.get();
    gpu::Buffer* buffer = renderer.frameConstantBuffer.get();
    gpu::UpdateSubresource(context, buffer, 0, nullptr, &block, 0, 0);
    gpu::PSSetConstantBuffers(context, 2, 1, &buffer);
}
