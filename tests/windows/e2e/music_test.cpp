// The whole show under wine, left to run to its end, its sound recorded
// from the monitor of the session's PulseAudio null sink with parec. The
// monitor gives what the sink plays: the program's stream from the moment
// its audio device opens (just after its window, before the loading) to the
// moment it closes (just after the show's last frame), silence included,
// and nothing while no stream plays. So, as the native test reads SDL's
// disk file:
// - the recording lasts as long as the run, from Enter to the exit, within
//   0.3 s: the sound kept pace with the clock, no more and no less;
// - the music, from its first sound, runs through the show, is at full
//   volume until 68 s and has fallen to nothing by 70 s, and the show ends
//   71 s after it began.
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

    const std::string dialog = StartIn(folder);
    ASSERT_FALSE(dialog.empty()) << "no setup dialog titled \"Morvane\"";
    Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
    const Clock::time_point entered = Clock::now();
    ASSERT_FALSE(WaitForWindow("Morvane - Brevantis").empty()) << "no window titled \"Morvane - Brevantis\"";
    Clock::time_point ended;
    const int status = WaitForEnd(program, 150s, &ended);
    program = -1;
    ASSERT_EQ(status, 0) << "-1: the show did not end by itself within 150 s";
    std::this_thread::sleep_for(500ms);  // what the server still holds reaches parec
    kill(recorder, SIGTERM);
    waitpid(recorder, nullptr, 0);
    recorder = -1;

    const std::vector<float> stereo = music::ReadFloats(recording);
    const double fileSeconds = double(stereo.size() / 2) / music::kRate;
    const double run = std::chrono::duration<double>(ended - entered).count();
    const double start = music::FirstSound(stereo, 1e-5f);
    ASSERT_GE(start, 0) << "the monitor heard nothing in " << fileSeconds << " s";
    const auto at = [&](double from, double to) { return music::Rms(stereo, start + from, start + to); };
    double quietest = 1;
    int quietestSecond = 0;
    for (int s = 1; s < 68; ++s)
        if (at(s, s + 1) < quietest) quietest = at(s, s + 1), quietestSecond = s;
    const double beforeFade = at(66, 68), fading = at(69.5, 70), afterFade = at(70.3, 71);
    std::printf("run %.3f s, recording %.3f s, music from %.3f s to its end: %.3f s; quietest "
                "second %d (RMS %.4f); RMS 66-68 s %.4f, 69.5-70 s %.4f, 70.3-71 s %.5f\n",
                run, fileSeconds, start, fileSeconds - start, quietestSecond, quietest, beforeFade,
                fading, afterFade);
    EXPECT_NEAR(fileSeconds, run, 0.3) << "the sound lasts as long as the run";
    EXPECT_GT(quietest, 0.02) << "the music plays through the show, second " << quietestSecond;
    EXPECT_GT(beforeFade, 0.05) << "at full volume until 68 s";
    EXPECT_LT(fading, beforeFade) << "fading by 70 s";
    EXPECT_LT(afterFade, beforeFade / 50) << "the volume has fallen to nothing by 70 s";
    EXPECT_NEAR(fileSeconds - start, music::kShowSeconds, 0.3) << "the show ends 71 s after its music began";
}

}  // namespace
}  // namespace winshow
