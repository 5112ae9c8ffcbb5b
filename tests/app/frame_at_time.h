// Runs the real program offscreen: its start-up, then passes of its frame
// loop at clock values the test chooses, and reads the presented picture.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/shell.h"
#include "gfx/renderer.h"
#include "platform/gpu/gpu.h"
#include "platform/os/os.h"

class FrameAtTime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(os::Init(os::Backend::offscreen));
        os::SetTickCount(startTick);
        ASSERT_EQ(StartUp(os::GetModuleHandle(nullptr), os::SW_SHOWDEFAULT), 0);
        started = true;
    }

    void TearDown() override {
        if (started) ShutDown();
        const gpu::LiveCounts live = gpu::GetLiveCounts();
        EXPECT_EQ(live.total(), 0);
        os::Shutdown();
    }

    // Sets the clock to ms after playback started and runs one pass.
    bool PassAt(uint32_t ms) {
        os::SetTickCount(demoClock.startTick + ms);
        return RunPass();
    }

    // The back buffer as presented: RGBA8 rows, top row first.
    std::vector<uint8_t> Presented() {
        gpu::Ptr<gpu::Texture2D> buffer;
        std::vector<uint8_t> pixels;
        if (!gpu::Failed(gpu::GetBuffer(renderer.swapChain.get(), 0, &buffer)))
            gpu::ReadBack(renderer.context.get(), buffer.get(), &pixels);
        return pixels;
    }

    uint32_t startTick = 1000;
    bool started = false;
};
