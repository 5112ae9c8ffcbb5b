// The synthesized Data/ferrowind.mp3 as the show hears it: played on the
// sound layer's pull sink, analysed by AnalyseMusic at 60 frames per
// second (the bands every shader reads), and its decoded samples checked for
// the beat grid the pictures follow, offset and the silent end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/analysis.h"
#include "audio/soundtrack.h"
#include "script/sections.h"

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

// Kicks start on the section map's beat grid, each within a millisecond:
// the film strip rises one row per beat and the shaders pulse on it.
// Checked for every beat that the map gives a kick, from 8.0 s through the
// climax and the closing to the last one. A kick's start is where the energy of the low end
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
    for (int beat = 0; BeatMs(beat) < 68000; ++beat) {
        if (!HasKick(beat)) continue;
        const double grid = BeatMs(beat) / 1000.0;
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

namespace {

// The mean power of the mono mix under about 120 Hz (two one-pole lowpasses)
// between two times, in dB: the kick's and the bass's share.
double LowPowerDb(const std::vector<float>& stereo, double from, double to) {
    const double k = 1 - std::exp(-2 * M_PI * 120 / kRate);
    double y1 = 0, y2 = 0, sum = 0;
    const size_t first = size_t(from * kRate), last = size_t(to * kRate);
    for (size_t n = first - size_t(0.5 * kRate); n < last; ++n) {
        y1 += k * ((stereo[n * 2] + stereo[n * 2 + 1]) / 2 - y1);
        y2 += k * (y1 - y2);
        if (n >= first) sum += y2 * y2;
    }
    return 10 * std::log10(sum / double(last - first) + 1e-20);
}

// The drop: the breakdown's two bars hold no kick and no bass, so its low
// end sits far under the theme's and the climax's on either side.
TEST_F(SoundtrackMusic, TheDropHasNoKickAndNoBass) {
    const std::vector<float> stereo = Decode(62);
    const auto seconds = [](Section section) {
        for (const SectionSpan& span : kSections)
            if (span.section == section)
                return std::pair(span.startMs / 1000.0, span.endMs / 1000.0);
        return std::pair(0.0, 0.0);
    };
    const auto [dropFrom, dropTo] = seconds(Section::Breakdown);
    const auto [themeFrom, themeTo] = seconds(Section::Theme);
    const auto [climaxFrom, climaxTo] = seconds(Section::Climax);
    for (int beat = 0; BeatMs(beat) < 71000; ++beat) {
        if (BeatMs(beat) >= dropFrom * 1000 && BeatMs(beat) < dropTo * 1000) {
            EXPECT_FALSE(HasKick(beat)) << "beat " << beat << " lies in the drop";
        }
    }
    // 50 ms in: the variation's last kick and bass have died away by then.
    const double drop = LowPowerDb(stereo, dropFrom + 0.05, dropTo);
    EXPECT_LT(drop, LowPowerDb(stereo, themeFrom, themeTo) - 10);
    EXPECT_LT(drop, LowPowerDb(stereo, climaxFrom, climaxTo) - 10);
}

// No click: no sample stands out from both its neighbours (which agree with
// each other) by as much as 0.6 of full scale. The noise of hats, snares
// and crashes comes nearest, at under 0.5 since their top octave is
// rounded off (it reached 0.85 before).
TEST_F(SoundtrackMusic, NoSampleStandsOutFromItsNeighbours) {
    const std::vector<float> stereo = Decode(72);
    const size_t frames = stereo.size() / 2;
    for (int c = 0; c < 2; ++c)
        for (size_t n = 1; n + 1 < frames; ++n) {
            const float before = stereo[(n - 1) * 2 + c], after = stereo[(n + 1) * 2 + c];
            const float spike = std::abs(stereo[n * 2 + c] - (before + after) / 2);
            if (spike > 0.6f && std::abs(after - before) < 0.3f * spike)
                ADD_FAILURE() << "a spike of " << spike << " at " << double(n) / kRate << " s";
        }
}

}  // namespace
