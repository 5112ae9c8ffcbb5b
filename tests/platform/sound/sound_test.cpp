// The sound layer on its pull sink: a sine MP3 made by the test is played
// and pulled sample by sample, so level, spectrum, volume and position are
// checked against exactly what was heard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <vector>

#include "platform/sound/mp3_fixture.h"
#include "platform/sound/sound.h"

namespace {

// The peak tests rely on a whole number of cycles, here 93, fitting into the 2048 samples of the
// transform. The energy then gathers in one bin, and that bin can be compared with the amplitude
// itself. A frequency between two bins would be shared by both and read lower.
constexpr int kSineBin = 93;                              // of the 2048-point FFT
constexpr double kSineHz = kSineBin * 44100.0 / 2048;     // 2002.6 Hz, centred on the bin
constexpr float kAmplitude = 0.5f;

// Test programs may run side by side: each process writes files of its own.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "sound_" + std::to_string(getpid()) + "_" + name;
}

class PullSink : public OnPullSink {
protected:
    // Runs once, before the first test of the suite, so the tests share one three-second file.
    // Tests that need a damaged file read its bytes and write them under another name, which
    // leaves this one whole for the rest.
    static void SetUpTestSuite() {
        sinePath = TempPath("sine.mp3");
        ASSERT_TRUE(WriteSineMp3(sinePath, kSineHz, kAmplitude, 3.0));
    }


    // Returns interleaved stereo, two floats for each sample frame, while PullSamples counts
    // frames. Half a second is 22050 frames and so 44100 floats. The check is an EXPECT because
    // the fatal ASSERT macros return without a value, which a function with a result cannot do.
    static std::vector<float> Pull(double seconds) {
        std::vector<float> out(size_t(seconds * 44100) * 2);
        EXPECT_TRUE(sound::PullSamples(out.data(), uint32_t(out.size() / 2)));
        return out;
    }

    // Takes both channels together. A sine of amplitude a gives a divided by the square root of 2,
    // so 0.5 gives about 0.354. An empty vector would divide zero by zero and give a NaN.
    static double Rms(const std::vector<float>& samples) {
        double sum = 0;
        for (float s : samples) sum += double(s) * s;
        return std::sqrt(sum / samples.size());
    }

    static inline std::string sinePath;
};

TEST_F(PullSink, SineGivesItsBinAndItsLevel) {
    const sound::Stream stream = sound::StreamCreateFile(sinePath.c_str());
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(1.0));

    // The preset of -1 shows whether the call wrote anything: in an untouched array the first
    // element would count as the largest, so peak would be 0 instead of 93.
    std::vector<float> bins(1024, -1.0f);
    ASSERT_TRUE(sound::ChannelGetFFT2048(stream, bins.data()));
    const int peak = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    EXPECT_EQ(peak, kSineBin);
    EXPECT_NEAR(bins[kSineBin], kAmplitude, 0.03);
    EXPECT_LT(bins[kSineBin + 10], 0.01f);  // the window keeps the leakage close
    EXPECT_LT(bins[0], 0.01f);

    // The expected 0.354 is the root mean square of the sine, not its peak of 0.5. The 0.05 second
    // window holds about 100 cycles, so a partial cycle at its ends hardly shifts the result.
    float level = -1;
    ASSERT_TRUE(sound::ChannelGetLevel(stream, 0.05f, &level));
    EXPECT_NEAR(level, kAmplitude / std::sqrt(2.0f), 0.01);
}

TEST_F(PullSink, FullScaleSinePeaksNearOne) {
    const std::string path = TempPath("full.mp3");
    // Bin 40 is about 861 Hz. Together with the 0.5 sine of the test above, this pins the scale:
    // the bin reads the amplitude directly, up to nearly full scale.
    ASSERT_TRUE(WriteSineMp3(path, 40 * 44100.0 / 2048, 0.999f, 1.0));
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(0.5));
    float bins[1024];
    ASSERT_TRUE(sound::ChannelGetFFT2048(stream, bins));
    EXPECT_NEAR(bins[40], 1.0f, 0.05f);
}

TEST_F(PullSink, HalfVolumeHalvesTheOutputWithoutAStep) {
    const sound::Stream stream = sound::StreamCreateFile(sinePath.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    const std::vector<float> full = Pull(0.5);
    ASSERT_TRUE(sound::ChannelSetVolume(stream, 0.5f));
    // These 20 ms take up the volume change and are kept apart, so that the half-volume
    // measurement starts on settled output. The three pulls come to 1.02 seconds, well inside the
    // three-second file, so no silence after its end gets into the averages.
    const std::vector<float> ramp = Pull(0.02);
    const std::vector<float> half = Pull(0.5);
    EXPECT_NEAR(Rms(half) / Rms(full), 0.5, 0.01);

    // The change is spread over samples: no step larger than the sine's own.
    auto largestStep = [](const std::vector<float>& s) {
        float step = 0;
        // The samples are interleaved, so i - 2 is the same channel one frame earlier. Comparing
        // neighbours in the array would compare left with right.
        for (size_t i = 2; i < s.size(); i += 2) step = std::max(step, std::fabs(s[i] - s[i - 2]));
        return step;
    };
    // At amplitude 0.5 the sine moves by at most about 0.142 between two frames. Halving the
    // volume at once on a crest would jump from 0.5 to 0.25, a step of 0.25, and break this bound.
    EXPECT_LE(largestStep(ramp), largestStep(full) * 1.02f);

    // The level and the spectrum describe the stream, not the volume.
    float level = 0;
    ASSERT_TRUE(sound::ChannelGetLevel(stream, 0.05f, &level));
    EXPECT_NEAR(level, kAmplitude / std::sqrt(2.0f), 0.01);
}

TEST_F(PullSink, VolumeRefusesNotANumberAndClamps) {
    const sound::Stream stream = sound::StreamCreateFile(sinePath.c_str());
    // Every ordered comparison with a NaN is false, so clamping to a range does not by itself
    // catch one. It has to be refused separately.
    EXPECT_FALSE(sound::ChannelSetVolume(stream, std::nanf("")));
    EXPECT_TRUE(sound::ChannelSetVolume(stream, 3.0f));  // clamped to 1
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    // The volume was set before the stream was started and must still apply. An RMS of 0.354 is
    // that of the unscaled sine, so the 3 has acted as 1.
    EXPECT_NEAR(Rms(Pull(0.5)), kAmplitude / std::sqrt(2.0), 0.01);
}

TEST_F(PullSink, PositionFollowsTheVirtualClock) {
    const sound::Stream stream = sound::StreamCreateFile(sinePath.c_str());
    ASSERT_TRUE(sound::AdvanceTo(0.25));  // nothing plays yet: the stream stays at 0
    EXPECT_EQ(sound::ChannelGetPosition(stream), 0);
    ASSERT_TRUE(sound::ChannelPlay(stream, true));

    // AdvanceTo takes absolute times, not increments. The stream was started at clock 0.25, so its
    // position is the clock less 0.25: clock 1.75 gives 1.5. The last step asks for a time already
    // passed; the call still succeeds and the position stays at 1.5.
    const struct {
        double clock, position;
    } steps[] = {{0.25, 0.0}, {0.5, 0.25}, {1.75, 1.5}, {1.0, 1.5} /* never backwards */};
    for (const auto& step : steps) {
        ASSERT_TRUE(sound::AdvanceTo(step.clock));
        const int64_t bytes = sound::ChannelGetPosition(stream);
        // Positions count four bytes for each sample frame, although PullSamples delivers floats.
        // A position of 0.25 seconds is 11025 frames, or 44100 bytes.
        EXPECT_EQ(bytes, int64_t(std::llround(step.position * 44100)) * 4) << step.clock;
        EXPECT_DOUBLE_EQ(sound::ChannelBytes2Seconds(stream, bytes), step.position);
    }

    ASSERT_TRUE(sound::ChannelStop(stream));  // stopped: the position holds
    ASSERT_TRUE(sound::AdvanceTo(2.0));
    EXPECT_DOUBLE_EQ(sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream)), 1.5);
    // Only the first element becomes 7, the rest are 0. It is the marker that shows the refused
    // call left the buffer alone.
    float bins[1024] = {7};
    EXPECT_FALSE(sound::ChannelGetFFT2048(stream, bins));
    EXPECT_EQ(bins[0], 7) << "nothing is delivered while stopped";

    ASSERT_TRUE(sound::ChannelPlay(stream, true));  // restart: from the top
    EXPECT_EQ(sound::ChannelGetPosition(stream), 0);
    // The restart came at clock 2.0, so clock 2.5 is half a second into the file. The old 1.5
    // seconds must not be added.
    ASSERT_TRUE(sound::AdvanceTo(2.5));
    EXPECT_DOUBLE_EQ(sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream)), 0.5);
    std::vector<float> bins2(1024);
    ASSERT_TRUE(sound::ChannelGetFFT2048(stream, bins2.data()));
    EXPECT_NEAR(bins2[kSineBin], kAmplitude, 0.03);
}

TEST_F(PullSink, StreamEndsAtTheEndOfItsFile) {
    const sound::Stream stream = sound::StreamCreateFile(sinePath.c_str());
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(2.9));
    EXPECT_TRUE(sound::ChannelIsPlaying(stream));
    // The clock goes 0.1 seconds past the end, yet the position below must stop at exactly 3.0,
    // the length the test asked for.
    ASSERT_TRUE(sound::AdvanceTo(3.1));
    EXPECT_FALSE(sound::ChannelIsPlaying(stream));
    EXPECT_DOUBLE_EQ(sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream)), 3.0)
        << "the encoder's delay and padding are dropped";
}

TEST_F(PullSink, BadFilesGiveNoStream) {
    const std::vector<unsigned char> mp3 = ReadBytes(sinePath);
    ASSERT_GT(mp3.size(), 4000u);
    const char text[] = "this is not an MP3 file, only some words.\n";
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    WriteBytes(TempPath("empty.mp3"), "", 0);
    WriteBytes(TempPath("cut.mp3"), mp3.data(), 400);  // inside the first frame
    // The terminating zero of the string literal is left out, so the file holds the text alone.
    WriteBytes(TempPath("text.mp3"), text, sizeof text - 1);
    WriteBytes(TempPath("png.mp3"), png, sizeof png);
    // The first name is never written, so it stands for a file that does not exist.
    for (const char* name : {"missing.mp3", "empty.mp3", "cut.mp3", "text.mp3", "png.mp3"}) {
        EXPECT_EQ(sound::StreamCreateFile(TempPath(name).c_str()), 0u) << name;
    }
    EXPECT_EQ(sound::StreamCreateFile(nullptr), 0u);

    // Every call with stream 0 fails quietly.
    float level = 5, bins[1024] = {};
    EXPECT_FALSE(sound::ChannelPlay(0, true));
    EXPECT_FALSE(sound::ChannelSetVolume(0, 0.5f));
    EXPECT_FALSE(sound::ChannelGetLevel(0, 0.05f, &level));
    EXPECT_FALSE(sound::ChannelGetFFT2048(0, bins));
    EXPECT_EQ(sound::ChannelGetPosition(0), -1);
    EXPECT_EQ(sound::ChannelBytes2Seconds(0, 0), -1);
    EXPECT_FALSE(sound::ChannelStop(0));
    // The level still holds its 5: a failed call must not write to its output argument.
    EXPECT_EQ(level, 5);
}

TEST_F(PullSink, FileCutMidwayPlaysWhatItHolds) {
    const std::vector<unsigned char> mp3 = ReadBytes(sinePath);
    const std::string path = TempPath("half.mp3");
    // Half of three seconds is about 1.5, and the bounds of 1.3 and 1.7 below leave room for where
    // the cut falls among the frames.
    WriteBytes(path, mp3.data(), mp3.size() / 2 + 77);  // ends inside a frame
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    ASSERT_TRUE(sound::AdvanceTo(1.0));
    float bins[1024];
    ASSERT_TRUE(sound::ChannelGetFFT2048(stream, bins));
    EXPECT_NEAR(bins[kSineBin], kAmplitude, 0.03);
    // The clock runs well past the cut, so the stream must have ended by itself at the last data
    // it could play.
    ASSERT_TRUE(sound::AdvanceTo(3.0));
    EXPECT_FALSE(sound::ChannelIsPlaying(stream));
    const double heard = sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream));
    EXPECT_GT(heard, 1.3);
    EXPECT_LT(heard, 1.7);
}

TEST(SoundOutput, ProcessEndsCleanlyWhilePlaying) {
    const std::string path = TempPath("exit.mp3");
    ASSERT_TRUE(WriteSineMp3(path, 440, 0.5f, 0.5));
    // The block runs in a child process, so the chosen sink and the open output do not reach the
    // tests that follow. Only 0.1 of the file's 0.5 seconds is pulled, so the stream is still
    // playing when std::exit runs the static destructors. A crash there would end the child
    // without code 0.
    EXPECT_EXIT(
        {
            sound::SelectOutput(sound::Output::pullSink);
            sound::Init(-1, 44100, 0, nullptr);
            sound::ChannelPlay(sound::StreamCreateFile(path.c_str()), true);
            sound::PullSamples(nullptr, 4410);
            std::exit(0);  // no Free: the show never calls it
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoundOutput, WithoutADeviceEveryCallFailsQuietly) {
    const std::string path = TempPath("nodevice.mp3");
    ASSERT_TRUE(WriteSineMp3(path, 440, 0.5f, 0.5));
    // Must be set before Init, which is where the driver is chosen. It is removed again straight
    // after, so that this failure does not carry over to later tests.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(sound::Init(-1, 44100, 0, nullptr));
    unsetenv("SDL_AUDIODRIVER");
    // The file itself is good, so the 0 comes from the missing output and not from the decoder.
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    EXPECT_EQ(stream, 0u);
    float level = 0;
    EXPECT_FALSE(sound::ChannelPlay(stream, true));
    EXPECT_FALSE(sound::ChannelGetLevel(stream, 0.05f, &level));
    EXPECT_FALSE(sound::Update(0));
    EXPECT_FALSE(sound::PullSamples(nullptr, 100));
    sound::Free();  // harmless
}

TEST(SoundOutput, DummyDevicePlaysInRealTime) {
    const std::string path = TempPath("device.mp3");
    ASSERT_TRUE(WriteSineMp3(path, kSineHz, kAmplitude, 2.0));
    // SDL's dummy driver needs no sound hardware but still takes samples at about the real pace,
    // so the playing thread is exercised on any machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sound::Init(-1, 44100, 0, nullptr));
    EXPECT_FALSE(sound::Init(-1, 44100, 0, nullptr)) << "already open";
    EXPECT_FALSE(sound::PullSamples(nullptr, 100)) << "no pull sink on a device";
    const sound::Stream stream = sound::StreamCreateFile(path.c_str());
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(sound::ChannelPlay(stream, true));
    // The device's thread moves the position on; this thread only looks.
    double seconds = 0;
    // Polls instead of sleeping for a fixed time: the loop ends once 0.3 seconds have been played
    // and gives up after 200 waits of 10 ms, at least two seconds in all. A slow machine gets more
    // time, and a stuck device fails the check below instead of hanging.
    for (int i = 0; i < 200 && seconds < 0.3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seconds = sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream));
    }
    EXPECT_GE(seconds, 0.3);
    EXPECT_GE(sound::ChannelGetStartDelay(stream), 0.0);
    std::vector<float> bins(1024);
    ASSERT_TRUE(sound::ChannelGetFFT2048(stream, bins.data()));
    EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), kSineBin);
    sound::Free();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
