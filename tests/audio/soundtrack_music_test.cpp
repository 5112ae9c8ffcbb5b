// The synthesized Data/ferrowind.mp3 as the show hears it: played on the
// sound layer's pull sink, analysed by AnalyseMusic at 60 frames per
// second (the bands every shader reads), and its decoded samples checked for
// the beat grid the pictures follow, offset and the silent end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/analysis.h"
#include "audio/soundtrack.h"

namespace {

constexpr double kRate = 44100;
constexpr float kTop = 128.0f / 127;

class SoundtrackMusic : public ::testing::Test {
protected:
    void SetUp() override {
        sound::SelectOutput(sound::Output::pullSink);
        StartAudio(nullptr);
        OpenSoundtrack();
        ASSERT_NE(soundtrackStream, 0u) << "Data/ferrowind.mp3 is made by the build";
        PlaySoundtrack();
    }
    void TearDown() override {
        sound::Free();
        sound::SelectOutput(sound::Output::audioDevice);
        soundtrackStream = 0;
    }

    // The whole track, decoded, as interleaved stereo.
    std::vector<float> Decode(double seconds) {
        std::vector<float> stereo(size_t(seconds * kRate) * 2);
        EXPECT_TRUE(sound::PullSamples(stereo.data(), uint32_t(stereo.size() / 2)));
        return stereo;
    }
};

// Between the drop and the closing, every band moves: none sits at its top
// in more than a fifth of the frames, and each spans a good part of its
// range between its 10th and 90th percentiles.
TEST_F(SoundtrackMusic, BandsMoveWithoutSittingAtTheirTop) {
    std::vector<float> values[32];
    MusicAnalysis music{};
    for (int frame = 1; frame <= 62 * 60; ++frame) {
        ASSERT_TRUE(sound::AdvanceTo(frame / 60.0));
        music = AnalyseMusic(music);
        if (frame >= 8 * 60)
            for (int i = 0; i < 32; ++i) values[i].push_back(music.bands[i]);
    }
    for (int i = 0; i < 32; ++i) {
        std::vector<float>& v = values[i];
        std::sort(v.begin(), v.end());
        const double atTop = double(v.end() - std::lower_bound(v.begin(), v.end(), kTop));
        const double spread = v[v.size() * 9 / 10] - v[v.size() / 10];
        EXPECT_LE(atTop / double(v.size()), 0.2) << "band " << i << " sits at its top";
        // The low and middle bands follow the kick, bass, chords and lead;
        // the top ones the hats, shakers and ride.
        EXPECT_GE(spread, i < 24 ? 0.35 : 0.20) << "band " << i << " hardly moves";
    }
}

// Kicks start on the beat grid, 0.8 + 0.6 n seconds, each within a
// millisecond: the film strip rises one row per beat. Checked for every kick
// from the drop (beat 12) through the breakdown and the closing to the last
// one (beat 109, 66.2 s). A kick's start is where the energy of the low end
// (a 1 ms running mean of the mono mix, which keeps the kick and drops the
// hats) rises most: the largest step from the 4 ms before a sample to the
// 4 ms after it, looked for 10 ms either side of the beat.
TEST_F(SoundtrackMusic, KicksFallOnTheBeatGrid) {
    const std::vector<float> stereo = Decode(68);
    const size_t frames = stereo.size() / 2;
    const int half = 22;  // samples either side of the running mean
    std::vector<double> power(frames, 0);
    for (size_t n = half; n + half < frames; ++n) {
        double sum = 0;
        for (size_t k = n - half; k <= n + half; ++k) sum += stereo[k * 2] + stereo[k * 2 + 1];
        const double low = sum / 2 / (2 * half + 1);
        power[n] = low * low;
    }
    std::vector<double> total(frames + 1, 0);  // running sums of power
    for (size_t n = 0; n < frames; ++n) total[n + 1] = total[n] + power[n];
    const size_t window = size_t(0.004 * kRate), reach = size_t(0.01 * kRate);
    for (int beat = 12; beat <= 109; ++beat) {
        const double grid = 0.8 + 0.6 * beat;
        const size_t at = size_t(std::lround(grid * kRate));
        size_t start = at;
        double steepest = -1;
        for (size_t n = at - reach; n <= at + reach; ++n) {
            const double rise = (total[n + window] - total[n]) - (total[n] - total[n - window]);
            if (rise > steepest) {
                steepest = rise;
                start = n;
            }
        }
        EXPECT_NEAR((double(start) - double(at)) / kRate * 1000, 0, 1.0)
            << "kick of beat " << beat << " (" << grid << " s), in ms";
    }
}

// No section carries an offset, and the closing is silent from 70.3 s.
TEST_F(SoundtrackMusic, NoOffsetAndASilentEnd) {
    const std::vector<float> stereo = Decode(73);
    const double sections[][2] = {{0, 8},       {8, 27.2},  {27.2, 46.4}, {46.4, 51.2},
                                  {51.2, 60.8}, {60.8, 62}, {62, 70.3}};
    for (const auto& section : sections)
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            const size_t first = size_t(section[0] * kRate), last = size_t(section[1] * kRate);
            for (size_t n = first; n < last; ++n) sum += stereo[n * 2 + c];
            EXPECT_LT(std::abs(sum / double(last - first)), 0.002)
                << "mean of channel " << c << " from " << section[0] << " s";
        }
    float loudestAtEnd = 0;
    for (size_t i = size_t(70.3 * kRate) * 2; i < stereo.size(); ++i)
        loudestAtEnd = std::max(loudestAtEnd, std::abs(stereo[i]));
    EXPECT_LT(loudestAtEnd, 1e-3f) << "silent from 70.3 s";
}

}  // namespace
