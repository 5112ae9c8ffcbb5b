// Test mode leaves the music alone: through the closing seconds, where the
// delivered show fades it out, what is heard keeps the stream's own level.
// The music plays on the offscreen session's pull sink, so the test hears
// exactly what plays.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/clock.h"
#include "app/dev_mode.h"
#include "app/frame_at_time.h"
#include "audio/soundtrack.h"
#include "platform/sound/sound.h"

namespace {

class TestModeMusic : public FrameAtTime {
protected:
    // What is heard over the next 0.1 s, as a share of the stream's own
    // level (before the volume): the volume in force.
    static double HeardShare() {
        std::vector<float> heard(4410 * 2);
        if (!sound::PullSamples(heard.data(), 4410)) return -1;
        double sum = 0;  // of the channels mixed to mono, as the level is measured
        for (size_t i = 0; i < heard.size(); i += 2) {
            const double mono = (double(heard[i]) + heard[i + 1]) / 2;
            sum += mono * mono;
        }
        float level = 0;
        if (!sound::ChannelGetLevel(soundtrackStream, 0.1f, &level) || level <= 0) return -1;
        return std::sqrt(sum / double(heard.size() / 2)) / level;
    }
};

TEST_F(TestModeMusic, TheMusicKeepsFullVolumeThroughTheClosingFade) {
    ASSERT_TRUE(testMode);
    ASSERT_NE(soundtrackStream, 0u) << "Data/ferrowind.mp3 is staged by the build";
    ASSERT_TRUE(sound::AdvanceTo(68.8));
    for (uint32_t ms : {69000u, 69250u, 69500u}) {
        ASSERT_TRUE(PassAt(ms));
        const double share = HeardShare();
        EXPECT_GT(share, 0.85) << ms << " ms: the delivered show is at " << ClosingVolume(ms);
        EXPECT_LT(share, 1.2) << ms;
    }
    // The measure sees a lowered volume.
    SetSoundtrackVolume(0.25f);
    HeardShare();  // the 10 ms ramp
    EXPECT_NEAR(HeardShare(), 0.25, 0.1);
}

}  // namespace
