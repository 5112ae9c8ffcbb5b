// The development build's keys and free camera (switches on).

#include <gtest/gtest.h>

#include <cmath>

#include "app/dev_mode.h"
#include "platform/os/os.h"

namespace {

// Drives the free camera with injected keys on the offscreen platform. A frame here is PollDevKeys
// followed by StepFreeCamera, in that order, so a key pressed or released takes effect in the next
// frame. Speeds build up and decay frame by frame, which is why the tests count frames instead of
// measuring time.
class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(os::Init(os::Backend::offscreen));
        // The camera and key states are globals; without this reset, speeds and held keys would
        // carry over from the test before.
        freeCamera = {};
        devKeys = {};
    }
    void TearDown() override { os::Shutdown(); }

    void Hold(int key, bool down) { os::InjectKey(key, down); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            PollDevKeys();
            StepFreeCamera();
        }
    }
    // Frames until pred holds, at most limit.
    template <class Pred>
    int FramesUntil(Pred pred, int limit = 1000) {
        // The frame runs before the condition is tested, so the smallest count is 1; -1 means the
        // limit was used up.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (pred()) return i;
        }
        return -1;
    }
};

TEST_F(FreeCameraTest, SwitchesAreOnInTheDevelopmentBuild) {
    EXPECT_TRUE(enableDevKeys);
    EXPECT_TRUE(showHud);
    EXPECT_TRUE(testMode);
}

TEST_F(FreeCameraTest, HoldingWReachesItsTopSpeedThenDecaysToRest) {
    Hold('W', true);
    // The numbers fit a gain of 0.00015 a frame: 33 frames give 0.00495, and the 34th brings
    // 0.0051.
    Frames(33);
    EXPECT_LT(freeCamera.speedForward, 0.0051f - 1e-6f);
    Frames(1);
    EXPECT_NEAR(freeCamera.speedForward, 0.0051f, 1e-6f) << "after 34 frames";
    Frames(20);
    EXPECT_NEAR(freeCamera.speedForward, 0.0051f, 1e-6f) << "settles one step above the limit";
    Hold('W', false);
    // Slowing down takes longer than speeding up, 52 frames against 34, at roughly 0.0001 a frame.
    EXPECT_EQ(FramesUntil([] { return freeCamera.speedForward == 0; }), 52);
    EXPECT_GT(freeCamera.position.z, 0) << "W moves along +z";
    EXPECT_EQ(freeCamera.position.x, 0);
}

TEST_F(FreeCameraTest, ShiftRaisesTheTopSpeedAndDropsWithinThreeFrames) {
    Hold('W', true);
    Hold(os::VK_LSHIFT, true);
    // With the same gain of 0.00015, 101 frames reach 0.01515.
    Frames(101);
    EXPECT_NEAR(freeCamera.speedForward, 0.01515f, 2e-4f);
    Hold(os::VK_LSHIFT, false);
    EXPECT_LE(FramesUntil([] { return freeCamera.boost == 0; }), 3);
}

TEST_F(FreeCameraTest, DirectionsAndCancellation) {
    const struct {
        int keys[2];
        float dx, dy, dz;  // sign of the movement
    } cases[] = {
        {{'W', 'S'}, 0, 0, 0},  // both accelerate, the movements cancel
        {{'D', 0}, 1, 0, 0},
        {{'A', 0}, -1, 0, 0},
        {{'Q', 0}, 0, 1, 0},
        {{os::VK_PRIOR, 0}, 0, 1, 0},
        {{'Z', 0}, 0, -1, 0},
        {{os::VK_NEXT, 0}, 0, -1, 0},
        {{'S', 0}, 0, 0, -1},
    };
    for (const auto& c : cases) {
        freeCamera = {};
        for (int key : c.keys)
            if (key) Hold(key, true);
        Frames(40);
        for (int key : c.keys)
            if (key) Hold(key, false);
        // Longer than the 52 frames needed to come to rest from the normal top speed, and the
        // releases are polled before the next case starts.
        Frames(60);
        // The tolerance absorbs rounding left over when opposite movements cancel.
        auto sign = [](float v) { return v > 1e-6f ? 1.0f : v < -1e-6f ? -1.0f : 0.0f; };
        EXPECT_EQ(sign(freeCamera.position.x), c.dx) << c.keys[0];
        EXPECT_EQ(sign(freeCamera.position.y), c.dy) << c.keys[0];
        EXPECT_EQ(sign(freeCamera.position.z), c.dz) << c.keys[0];
    }
}

TEST_F(FreeCameraTest, HomeResetsOnceWhileHeld) {
    Hold('W', true);
    Frames(50);
    Hold('W', false);
    EXPECT_GT(freeCamera.position.z, 0.1f);
    Hold(os::VK_HOME, true);
    Frames(1);
    // Back at the origin, and moved on by this frame's speed: the speeds are not reset.
    EXPECT_GT(freeCamera.speedForward, 0);
    EXPECT_NEAR(freeCamera.position.z, freeCamera.speedForward, 1e-6f);
    Frames(5);
    // The speed is still above 0.004 in these five frames, so they add more than 0.02. A reset in
    // each frame would leave just one frame's movement.
    EXPECT_GT(freeCamera.position.z, 5 * 0.004f) << "held: no second reset";
    Hold(os::VK_HOME, false);
    // One frame must see the key up, or the next press would count as still held.
    Frames(1);
    Hold(os::VK_HOME, true);
    Frames(1);
    EXPECT_NEAR(freeCamera.position.z, freeCamera.speedForward, 1e-6f) << "pressed again: reset again";
}

}  // namespace
