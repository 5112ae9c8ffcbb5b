// Runs the real program offscreen through the offscreen session: its
// start-up, then passes of its frame loop at clock values the test chooses,
// and reads the presented picture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "app/shell.h"
#include "gfx/renderer.h"
#include "platform/gpu/gpu.h"
#include "platform/os/os.h"

class FrameAtTime : public ::testing::Test {
protected:
    void SetUp() override { Start(0, 0); }

    // Starts the program; width x height chosen in the setup dialog, or its
    // defaults (1280 x 720) for 0 x 0.
    void Start(int32_t width, int32_t height) {
        std::string error;
        ASSERT_TRUE(StartSession({width, height, startTick, false, audioDevice}, &error)) << error;
    }

    // A test that shuts the program down itself clears session.started first.
    void TearDown() override {
        EndSession();
        const gpu::LiveCounts live = gpu::GetLiveCounts();
        EXPECT_EQ(live.total(), 0);
    }

    // Sets the clock to ms after playback started and runs one pass.
    bool PassAt(uint32_t ms) { return RunPassAt(ms); }

    // The back buffer as presented: RGBA8 rows, top row first.
    std::vector<uint8_t> Presented() {
        std::vector<uint8_t> pixels;
        ReadPicture(&pixels);
        return pixels;
    }

    uint32_t startTick = 1000;  // the virtual tick count at start-up
    bool audioDevice = false;   // the sound on the audio device, not the pull sink
};
