// Seeking and pausing: a stream of tone steps (a different FFT bin every
// quarter second) is moved around on the pull sink and on SDL's dummy
// device, and what the analysis reads after each move is compared with a
// fresh decode that played up to the same place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/sound/mp3_fixture.h"
#include "platform/sound/sound.h"

namespace {

constexpr double kStepSeconds = 0.25;
constexpr int kSteps = 16;  // 4 s
constexpr float kAmplitude = 0.4f;

int BinOfStep(int step) { return 40 + 12 * step; }  // centred bins, well apart

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "seek_" + std::to_string(getpid()) + "_" + name;
}

// A tone per step, each centred on its bin, with the phase carried on so the
// steps join without a click.
bool WriteStepsMp3(const std::string& path) {
    const uint32_t stepFrames = uint32_t(kStepSeconds * 44100);
    std::vector<float> pcm(size_t(stepFrames) * kSteps * 2);
    double phase = 0;
    for (int step = 0; step < kSteps; ++step) {
        const double hz = BinOfStep(step) * 44100.0 / 2048;
        for (uint32_t n = 0; n < stepFrames; ++n) {
            const size_t i = size_t(step) * stepFrames + n;
            pcm[i * 2] = pcm[i * 2 + 1] = kAmplitude * float(std::sin(phase));
            phase += 2 * M_PI * hz / 44100;
        }
    }
    return EncodeMp3(path.c_str(), pcm.data(), uint32_t(pcm.size() / 2), 256);
}

int64_t Bytes(double seconds) { return int64_t(std::llround(seconds * 44100)) * 4; }

double Seconds(sound::Stream stream) {
    return sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream));
}

std::vector<float> Spectrum(sound::Stream stream) {
    std::vector<float> bins(1024, -1.0f);
    EXPECT_TRUE(sound::ChannelGetFFT2048(stream, bins.data()));
    return bins;
}

int Peak(const std::vector<float>& bins) {
    return int(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

float LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

class Seek : public OnPullSink {
protected:
    static void SetUpTestSuite() {
        path = TempPath("steps.mp3");
        ASSERT_TRUE(WriteStepsMp3(path));
    }
    static inline std::string path;
};

TEST_F(Seek, AnalysisReadsTheNewPlaceAsAFreshDecodeWould) {
    // Places inside steps, right after a step's start, and near the start of
    // the file, where fewer samples than the spectrum needs come before.
    const double places[] = {2.13, 0.5 + 2048 / 44100.0, 3.6, 0.02, 1.01};
    for (double place : places) {
        SCOPED_TRACE(place);
        // The reference: a stream played from its start up to the place.
        const sound::Stream fresh = sound::StreamCreateFile(path.c_str());
        ASSERT_NE(fresh, 0u);
        ASSERT_TRUE(sound::ChannelPlay(fresh, true));
        ASSERT_TRUE(sound::PullSamples(nullptr, uint32_t(place * 44100)));
        ASSERT_EQ(sound::ChannelGetPosition(fresh), int64_t(place * 44100) * 4);
        const std::vector<float> expected = Spectrum(fresh);
        float expectedLevel = -1;
        ASSERT_TRUE(sound::ChannelGetLevel(fresh, 0.05f, &expectedLevel));
        sound::StreamFree(fresh);

        // The stream under test played elsewhere, then moved to the place.
        const sound::Stream moved = sound::StreamCreateFile(path.c_str());
        ASSERT_TRUE(sound::ChannelPlay(moved, true));
        ASSERT_TRUE(sound::PullSamples(nullptr, 30000));
        ASSERT_TRUE(sound::ChannelSetPosition(moved, int64_t(place * 44100) * 4));
        EXPECT_EQ(sound::ChannelGetPosition(moved), int64_t(place * 44100) * 4);
        const std::vector<float> got = Spectrum(moved);
        EXPECT_EQ(Peak(got), Peak(expected));
        EXPECT_LT(LargestDifference(got, expected), 1e-3f);
        float level = -1;
        ASSERT_TRUE(sound::ChannelGetLevel(moved, 0.05f, &level));
        EXPECT_NEAR(level, expectedLevel, 1e-3f);

        // Playing on from the place hears what follows it.
        ASSERT_TRUE(sound::PullSamples(nullptr, 4410));
        EXPECT_EQ(sound::ChannelGetPosition(moved), (int64_t(place * 44100) + 4410) * 4);
        sound::StreamFree(moved);
    }
}

TEST_F(Seek, MovesBackAndForthLandOnTheirSteps) {
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(0.5));
    const int order[] = {9, 2, 15, 0, 7, 7, 3};
    for (int step : order) {
        SCOPED_TRACE(step);
        const double place = (step + 0.6) * kStepSeconds;
        ASSERT_TRUE(sound::ChannelSetPosition(stream, Bytes(place)));
        EXPECT_DOUBLE_EQ(Seconds(stream), place);
        EXPECT_EQ(Peak(Spectrum(stream)), BinOfStep(step));
        EXPECT_TRUE(sound::ChannelIsPlaying(stream)) << "a seek leaves playing as it was";
    }
}

TEST_F(Seek, PastTheEndLandsOnTheEndAndBadPositionsAreRefused) {
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_TRUE(sound::ChannelSetPosition(stream, Bytes(60)));
    EXPECT_DOUBLE_EQ(Seconds(stream), kSteps * kStepSeconds);
    EXPECT_FALSE(sound::ChannelSetPosition(stream, -4));
    EXPECT_FALSE(sound::ChannelSetPosition(0, 0));
    EXPECT_FALSE(sound::ChannelPause(0));
    // A stopped stream moves too; playing starts from there.
    ASSERT_TRUE(sound::ChannelSetPosition(stream, Bytes(1.3)));
    ASSERT_TRUE(sound::ChannelPlay(stream, false));
    ASSERT_TRUE(sound::PullSamples(nullptr, 4410));
    EXPECT_DOUBLE_EQ(Seconds(stream), 1.4);
    EXPECT_EQ(Peak(Spectrum(stream)), BinOfStep(5));
}

TEST_F(Seek, PauseHoldsPositionAndSpectrumAndResumesThere) {
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(1.2));
    const std::vector<float> atPause = Spectrum(stream);
    ASSERT_TRUE(sound::ChannelPause(stream));
    EXPECT_FALSE(sound::ChannelIsPlaying(stream));
    EXPECT_DOUBLE_EQ(Seconds(stream), 1.2);

    ASSERT_TRUE(sound::AdvanceTo(2.0));  // time passes, the stream does not
    EXPECT_DOUBLE_EQ(Seconds(stream), 1.2);
    EXPECT_EQ(Spectrum(stream), atPause) << "the spectrum is read while paused, unchanged";
    float level = -1;
    EXPECT_TRUE(sound::ChannelGetLevel(stream, 0.05f, &level));
    EXPECT_GT(level, 0.2f);

    // Moving while paused: the analysis follows, the stream stays paused.
    ASSERT_TRUE(sound::ChannelSetPosition(stream, Bytes(3.1)));
    EXPECT_EQ(Peak(Spectrum(stream)), BinOfStep(12));
    ASSERT_TRUE(sound::AdvanceTo(2.5));
    EXPECT_DOUBLE_EQ(Seconds(stream), 3.1);

    ASSERT_TRUE(sound::ChannelPlay(stream, false));
    ASSERT_TRUE(sound::AdvanceTo(2.75));
    EXPECT_DOUBLE_EQ(Seconds(stream), 3.35);
    EXPECT_EQ(Peak(Spectrum(stream)), BinOfStep(13));

    ASSERT_TRUE(sound::ChannelStop(stream));
    std::vector<float> bins(1024, 7.0f);
    EXPECT_FALSE(sound::ChannelGetFFT2048(stream, bins.data())) << "stopped is not paused";
}

TEST(SeekOnDevice, PauseAndSeekOnTheDummyDevice) {
    const std::string file = TempPath("device_steps.mp3");
    ASSERT_TRUE(WriteStepsMp3(file));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sound::Init(-1, 44100, 0, nullptr));
    const sound::Stream stream = sound::StreamCreateFile(file.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ASSERT_TRUE(sound::ChannelSetPosition(stream, Bytes(2.6)));
    const double right = Seconds(stream);
    EXPECT_NEAR(right, 2.6, 0.03) << "at once, give or take the device's progress";
    EXPECT_EQ(Peak(Spectrum(stream)), BinOfStep(10));

    ASSERT_TRUE(sound::ChannelPause(stream));
    const double paused = Seconds(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Seconds(stream), paused);
    ASSERT_TRUE(sound::ChannelPlay(stream, false));
    double later = paused;
    for (int i = 0; i < 100 && later < paused + 0.2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        later = Seconds(stream);
    }
    EXPECT_GE(later, paused + 0.2);
    EXPECT_LT(later, paused + 1.0);
    sound::Free();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
