// The real program started offscreen, its 1280 x 720 back buffer cleared to
// black, with helpers to read it back: one layout unit is one pixel.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/frame_at_time.h"
#include "draw2d/draw2d.h"

class Canvas : public FrameAtTime {
protected:
    void SetUp() override {
        FrameAtTime::SetUp();
        ASSERT_EQ(renderer.letterboxViewport.width, 1280);
        ASSERT_EQ(renderer.letterboxViewport.height, 720);
        // draw2d is one global instance: glyph records of an earlier
        // test's run would outlive its release.
        for (BakedFont& slot : draw2d.fontSlots) std::memset(slot.glyphs, 0, sizeof slot.glyphs);
        Clear();
    }

    void Clear() {
        const float black[4] = {0, 0, 0, 0};
        gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
        gpu::ClearDepthStencilView(renderer.context.get(), renderer.depthView.get(),
                                   gpu::CLEAR_DEPTH, 1.0f, 0);
    }

    std::vector<uint8_t> Read() {
        pixels = Presented();
        return pixels;
    }

    // Red, green, blue or alpha (channel 0..3) of the pixel at (x, y).
    int At(int x, int y, int channel = 0) const {
        return pixels[(size_t(y) * 1280 + size_t(x)) * 4 + size_t(channel)];
    }

    std::vector<uint8_t> pixels;
};
