// The staging pair behind the one-frame-late read-back: CopyResource into
// a staging texture, Map for reading one frame later.

#include "frame_readback.h"

#include <cstring>

#include "gfx/renderer.h"

namespace {

// Uses two staging textures in turn, so that one frame is copied into one while the frame before
// it waits in the other. The frame array is also the state: a number from 0 up marks an unread
// copy, -1 a free slot. CopyPresentedFrame fills the slot that is not newest and makes it newest,
// and refuses when that slot is still unread; ReadCopy frees a slot by reading it.
int SlotOf(const FrameReadback& readback, Copy which) {
    return which == Copy::newest ? readback.newest : 1 - readback.newest;
}

bool ReadSlot(FrameReadback* readback, int slot, int64_t* number, std::vector<uint8_t>* rgba) {
    if (readback->frame[slot] < 0) return false;
    gpu::DeviceContext* context = renderer.context.get();
    gpu::Texture2D* staging = readback->staging[slot].get();
    gpu::MappedSubresource mapped{};
    if (gpu::Failed(gpu::Map(context, staging, 0, gpu::MapType::READ, 0, &mapped))) return false;
    const size_t row = size_t(readback->width) * 4;
    rgba->resize(row * size_t(readback->height));
    // Row by row, because the mapped rows lie rowPitch bytes apart, which can be more than width *
    // 4: row 2 starts at 2 * rowPitch there but at 2 * row in rgba.
    for (int32_t y = 0; y < readback->height; ++y)
        std::memcpy(rgba->data() + row * size_t(y),
                    static_cast<const uint8_t*>(mapped.data) + size_t(mapped.rowPitch) * size_t(y),
                    row);
    gpu::Unmap(context, staging, 0);
    *number = readback->frame[slot];
    // Frees the slot for CopyPresentedFrame; after a failed Map the frame stays marked unread.
    readback->frame[slot] = -1;
    return true;
}

}  // namespace

bool CreateFrameReadback(FrameReadback* readback) {
    gpu::Ptr<gpu::Texture2D> backBuffer;
    if (gpu::Failed(gpu::GetBuffer(renderer.swapChain.get(), 0, &backBuffer))) return false;
    const gpu::Texture2DDesc back = gpu::GetDesc(backBuffer.get());
    gpu::Texture2DDesc desc{};
    desc.width = back.width;
    desc.height = back.height;
    desc.format = back.format;
    desc.usage = gpu::Usage::STAGING;
    desc.cpuAccessFlags = gpu::CPU_ACCESS_READ;
    for (auto& staging : readback->staging)
        if (gpu::Failed(gpu::CreateTexture2D(renderer.device.get(), &desc, nullptr, &staging)))
            return false;
    readback->width = int32_t(back.width);
    readback->height = int32_t(back.height);
    // ReadSlot copies the bytes unconverted, so they are RGBA only with this format.
    return back.format == gpu::Format::R8G8B8A8_UNORM;
}

bool CopyPresentedFrame(FrameReadback* readback, int64_t number) {
    // Starting with newest 0, frame 0 goes to slot 1 and frame 1 to slot 0; the older copy is then
    // frame 0 in slot 1.
    const int slot = 1 - readback->newest;
    if (readback->frame[slot] >= 0 || !readback->staging[slot]) return false;
    gpu::Ptr<gpu::Texture2D> backBuffer;
    if (gpu::Failed(gpu::GetBuffer(renderer.swapChain.get(), 0, &backBuffer))) return false;
    gpu::CopyResource(renderer.context.get(), readback->staging[slot].get(), backBuffer.get());
    readback->frame[slot] = number;
    readback->newest = slot;
    return true;
}

bool HasCopy(const FrameReadback& readback, Copy which) {
    return readback.frame[SlotOf(readback, which)] >= 0;
}

bool ReadCopy(FrameReadback* readback, Copy which, int64_t* number, std::vector<uint8_t>* rgba) {
    return ReadSlot(readback, SlotOf(*readback, which), number, rgba);
}

void ReleaseFrameReadback(FrameReadback* readback) {
    for (auto& staging : readback->staging) staging.release();
    *readback = FrameReadback{};
}
