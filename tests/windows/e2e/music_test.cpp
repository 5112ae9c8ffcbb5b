// The whole show under wine, left to run to its end, its sound recorded
// from the monitor of the session's PulseAudio null sink (which plays in
// real time) with parec: the music starts with the show, runs through it,
// fades between 68 and 70 s of it, and the program ends when the show has
// lasted its 71 s. The show's times are counted from the music's first
// sound, so that music played too fast or too slow moves its fade and end.
// The run takes about 75 s.

#include "e2e/music_analysis.h"
#include "windows/e2e/wine_program.h"

namespace winshow {
namespace {

class WindowsMusic : public WineProgram {
protected:
    void TearDown() override {
        if (recorder > 0) {
            kill(recorder, SIGTERM);
            waitpid(recorder, nullptr, 0);
        }
        WineProgram::TearDown();
    }

    pid_t recorder = -1;
};

TEST_F(WindowsMusic, MusicRunsThroughTheShowFadesAt68To70AndLastsAsLongAsTheRun) {
    const std::string recording = (Scratch("brevantis music") / "monitor.raw").string();
    recorder = Spawn({"sh", "-c",
                      "exec parec --raw --format=float32le --rate=44100 --channels=2 "
                      "--latency-msec=10 -d @DEFAULT_MONITOR@ > \"$1\"",
                      "sh", recording},
                     display);
    ASSERT_GT(recorder, 0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(waitpid(recorder, nullptr, WNOHANG), 0) << "parec records the null sink's monitor";

    const std::string window = StartShowIn(folder);
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    Clock::time_point ended;
    const int status = WaitForEnd(program, 150s, &ended);
    program = -1;
    ASSERT_EQ(status, 0) << "-1: the show did not end by itself within 150 s";
    std::this_thread::sleep_for(500ms);
    kill(recorder, SIGTERM);
    const Clock::time_point stopped = Clock::now();
    waitpid(recorder, nullptr, 0);
    recorder = -1;

    const std::vector<float> stereo = music::ReadFloats(recording);
    const double fileSeconds = double(stereo.size() / 2) / music::kRate;
    // The recording ran in real time up to `stopped`: the program's end in its time.
    const double end = fileSeconds - std::chrono::duration<double>(stopped - ended).count();
    const double start = music::FirstSound(stereo, 1e-5f);
    ASSERT_GE(start, 0) << "the monitor heard nothing in " << fileSeconds << " s";
    const auto at = [&](double from, double to) { return music::Rms(stereo, start + from, start + to); };
    double quietest = 1;
    int quietestSecond = 0;
    for (int s = 1; s < 68; ++s)
        if (at(s, s + 1) < quietest) quietest = at(s, s + 1), quietestSecond = s;
    const double beforeFade = at(66, 68), fading = at(69.5, 70), afterFade = at(70.3, 71);
    std::printf("music from %.3f s of the recording, program ended at %.3f s: %.3f s; quietest "
                "second %d (RMS %.4f); RMS 66-68 s %.4f, 69.5-70 s %.4f, 70.3-71 s %.5f\n",
                start, end, end - start, quietestSecond, quietest, beforeFade, fading, afterFade);
    EXPECT_GT(quietest, 0.02) << "the music plays through the show, second " << quietestSecond;
    EXPECT_GT(beforeFade, 0.05) << "at full volume until 68 s";
    EXPECT_LT(fading, beforeFade) << "fading by 70 s";
    EXPECT_LT(afterFade, beforeFade / 50) << "the volume has fallen to nothing by 70 s";
    EXPECT_NEAR(end - start, music::kShowSeconds, 0.3) << "the music lasts as long as the run";
}

}  // namespace
}  // namespace winshow
