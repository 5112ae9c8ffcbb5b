// The delivered build: the development switches are off, so the keys do
// nothing and the camera stays at rest at the origin.

#include <gtest/gtest.h>

#include "app/dev_mode.h"
#include "platform/os/os.h"

namespace {

TEST(DeliveredBuild, DevelopmentKeysDoNothing) {
    EXPECT_FALSE(enableDevKeys);
    EXPECT_FALSE(showHud);
    EXPECT_FALSE(testMode);
    ASSERT_TRUE(os::Init(os::Backend::offscreen));
    freeCamera = {};
    devKeys = {};
    for (int key : {int('W'), int('S'), int('A'), int('D'), int('Q'), int('Z'), os::VK_PRIOR,
                    os::VK_NEXT, os::VK_LSHIFT, os::VK_HOME})
        os::InjectKey(key, true);
    for (int i = 0; i < 100; ++i) {
        PollDevKeys();
        StepFreeCamera();
    }
    EXPECT_FALSE(devKeys.forward || devKeys.back || devKeys.left || devKeys.right || devKeys.up ||
                 devKeys.down || devKeys.pageUp || devKeys.pageDown || devKeys.boost ||
                 devKeys.homeLatch);
    EXPECT_EQ(freeCamera.position.x, 0);
    EXPECT_EQ(freeCamera.position.y, 0);
    EXPECT_EQ(freeCamera.position.z, 0);
    EXPECT_EQ(freeCamera.speedForward, 0);
    os::Shutdown();
}

}  // namespace
