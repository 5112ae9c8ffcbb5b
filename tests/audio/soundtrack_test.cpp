// The soundtrack's calls and the per-frame analysis, on the sound layer's
// pull sink, with the real Data/ferrowind.mp3 that the build synthesizes and
// with the file missing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/analysis.h"
#include "audio/soundtrack.h"

namespace {

// Checks the soundtrack calls and the music analysis without an audio device: a test itself moves
// the sound forward, by a time or by a number of samples, and then reads the analysis or the
// samples at that point. The pull sink has to be selected before the audio starts, and the sound
// layer is freed before the device output is selected again. The stream handle is a global that
// outlives each test, so the teardown sets it back to 0.
class Soundtrack : public ::testing::Test {
protected:
    void SetUp() override {
        sound::SelectOutput(sound::Output::pullSink);
        StartAudio(nullptr);
    }
    void TearDown() override {
        sound::Free();
        sound::SelectOutput(sound::Output::audioDevice);
        soundtrackStream = 0;
    }
};

TEST_F(Soundtrack, BandsMoveWithTheMusic) {
    OpenSoundtrack();
    ASSERT_NE(soundtrackStream, 0u) << "Data/ferrowind.mp3 is made by the build";
    PlaySoundtrack();

    // Two bars of the main part at 60 frames per second.
    std::set<float> lowValues, highValues;
    float loudest = 0;
    MusicAnalysis music{};
    // 288 frames at 60 per second are 4.8 s, from 20.0 s to just under 24.8 s.
    for (int frame = 0; frame < 288; ++frame) {
        const double t = 20.0 + frame / 60.0;
        ASSERT_TRUE(sound::AdvanceTo(t));
        // Each result is the input of the next call, so the frames have to be analysed in order.
        music = AnalyseMusic(music);
        EXPECT_NEAR(GetSoundtrackSeconds(), t, 1e-4);
        lowValues.insert(music.bands[1]);
        highValues.insert(music.bands[29]);
        loudest = std::max(loudest, music.level);
        for (float band : music.bands) {
            EXPECT_GE(band, -3.0f / 127);
            EXPECT_LE(band, 128.0f / 127);
        }
    }
    // The sets keep distinct values only: bands that stood still for all 288 frames would leave
    // one entry.
    EXPECT_GT(lowValues.size(), 20u) << "the kick moves the low bands";
    EXPECT_GT(highValues.size(), 20u) << "the hats move the high bands";
    EXPECT_GT(loudest, 0.1f);
    EXPECT_LT(loudest, 1.0f);
}

TEST_F(Soundtrack, ClosingVolumeReachesTheOutput) {
    OpenSoundtrack();
    ASSERT_NE(soundtrackStream, 0u);
    PlaySoundtrack();
    ASSERT_TRUE(sound::AdvanceTo(30.0));
    // Room for 22050 stereo sample frames, half a second.
    std::vector<float> full(44100), quiet(44100);
    ASSERT_TRUE(sound::PullSamples(full.data(), 22050));
    // The pull above has already reached 30.5 s, so this earlier time must succeed without
    // rewinding.
    ASSERT_TRUE(sound::AdvanceTo(30.0));  // no move back
    SetSoundtrackVolume(0.0f);
    // Passes over the 0.1 s after the volume change, since every sample pulled next must be
    // exactly zero.
    ASSERT_TRUE(sound::AdvanceTo(30.6));
    ASSERT_TRUE(sound::PullSamples(quiet.data(), 22050));
    EXPECT_GT(*std::max_element(full.begin(), full.end()), 0.1f);
    for (float s : quiet) ASSERT_EQ(s, 0.0f);
    StopSoundtrack();
    EXPECT_FALSE(sound::ChannelIsPlaying(soundtrackStream));
}

TEST_F(Soundtrack, MissingFileRunsSilently) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(::testing::TempDir().c_str()), 0);  // no Data/ here
    OpenSoundtrack();
    // Goes back before the checks, so that later tests find Data/ again.
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(soundtrackStream, 0u);
    PlaySoundtrack();
    SetSoundtrackVolume(0.5f);
    const MusicAnalysis music = AnalyseMusic({});
    for (float band : music.bands) EXPECT_EQ(band, -3.0f / 127);
    EXPECT_EQ(music.level, 0.0f);
    StopSoundtrack();
}

}  // namespace

namespace {

// A seek into the middle of the soundtrack: the very next analysis gives the
// bands a decode that played from the start up to there gives, at places
// between and on beats.
TEST_F(Soundtrack, BandsRightAfterASeekAreThoseOfTheSamePlacePlayedTo) {
    const double places[] = {21.3, 33.6, 47.95};
    for (double place : places) {
        SCOPED_TRACE(place);
        OpenSoundtrack();
        ASSERT_NE(soundtrackStream, 0u);
        const sound::Stream fresh = soundtrackStream;
        PlaySoundtrack();
        // Plays from the start without keeping the samples: 21.3 s is 939330 sample frames.
        ASSERT_TRUE(sound::PullSamples(nullptr, uint32_t(std::llround(place * 44100))));
        ASSERT_NEAR(GetSoundtrackSeconds(), place, 1e-4);
        const MusicAnalysis played = AnalyseMusic({});
        const std::vector<float> expected(std::begin(played.bands), std::end(played.bands));
        const float expectedLevel = played.level;
        sound::StreamFree(fresh);

        OpenSoundtrack();
        PlaySoundtrack();
        // The position is in bytes, 4 to a sample frame: 21.3 s gives 3757320.
        const int64_t bytes = int64_t(std::llround(place * 44100)) * 4;
        ASSERT_TRUE(sound::ChannelSetPosition(soundtrackStream, bytes));
        // Starts from an empty state, as the played analysis did, with nothing pulled since the
        // seek.
        const MusicAnalysis sought = AnalyseMusic({});
        EXPECT_NEAR(GetSoundtrackSeconds(), place, 1e-4);
        EXPECT_NEAR(sought.level, expectedLevel, 1e-3);
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR(sought.bands[i], expected[i], 1.01f / 127) << "band " << i;
        sound::StreamFree(soundtrackStream);
    }
}

}  // namespace
