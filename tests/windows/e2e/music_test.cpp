// The whole show under wine, left to run to its end, its sound recorded
// from the monitor of the session's PulseAudio null sink with parec. The
// monitor gives what the sink plays, at the sink's real-time pace, a few
// milliseconds late: the program's stream (which starts with the music),
// then the sink's silence for a while after the stream has gone. The test
// reads the recording as it grows, to see when the music's first sound
// arrives. Then:
// - the music lasts as long as the run, within 0.3 s: from its first sound
//   to the program's end, 71 s (the show's clock starts with the music and
//   the program ends as the clock passes 71 s);
// - it kept pace with the wall clock: the recording holds as many seconds
//   as passed while it grew (music played too fast or too slow would not);
// - counted from its first sound, the music runs through the show, is at
//   full volume until 68 s and has fallen to nothing by 70 s.
// The run takes about 80 s.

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
    ASSERT_FALSE(WaitForWindow("Morvane - Brevantis").empty()) << "no window titled \"Morvane - Brevantis\"";
    // The recording is read as it grows: when its first sound came, and when
    // its last bytes did.
    Clock::time_point heard, grew = Clock::now(), ended;
    bool sounded = false;
    int status = -1;
    FILE* growing = std::fopen(recording.c_str(), "rb");
    ASSERT_TRUE(growing);
    const auto readNew = [&] {
        float samples[1024];
        size_t n;
        while ((n = std::fread(samples, sizeof(float), 1024, growing)) > 0) {
            grew = Clock::now();
            for (size_t i = 0; i < n && !sounded; ++i)
                if (std::fabs(samples[i]) > 1e-5f) sounded = true, heard = grew;
        }
        std::clearerr(growing);
    };
    for (const auto limit = Clock::now() + 150s; Clock::now() < limit && status < 0;) {
        readNew();
        int raw = 0;
        if (waitpid(program, &raw, WNOHANG) == program) {
            ended = Clock::now();
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        std::this_thread::sleep_for(5ms);
    }
    if (status < 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
    program = -1;
    // The sink's silence after the stream, up to 5 s of it: the recording's
    // pace is seen over all it holds.
    for (const auto limit = Clock::now() + 5s; Clock::now() < limit && Clock::now() - grew < 500ms;) {
        readNew();
        std::this_thread::sleep_for(5ms);
    }
    std::fclose(growing);
    kill(recorder, SIGTERM);
    waitpid(recorder, nullptr, 0);
    recorder = -1;
    ASSERT_EQ(status, 0) << "-1: the show did not end by itself within 150 s";
    ASSERT_TRUE(sounded) << "the monitor heard nothing";

    const std::vector<float> stereo = music::ReadFloats(recording);
    const double fileSeconds = double(stereo.size() / 2) / music::kRate;
    const double start = music::FirstSound(stereo, 1e-5f);
    const double recorded = fileSeconds - start;
    const double grown = std::chrono::duration<double>(grew - heard).count();
    const double run = std::chrono::duration<double>(ended - heard).count();
    const auto at = [&](double from, double to) { return music::Rms(stereo, start + from, start + to); };
    double quietest = 1;
    int quietestSecond = 0;
    for (int s = 1; s < 68; ++s)
        if (at(s, s + 1) < quietest) quietest = at(s, s + 1), quietestSecond = s;
    const double beforeFade = at(66, 68), fading = at(69.5, 70), afterFade = at(70.3, 71);
    std::printf("from the music's first sound: the program ended after %.3f s; the recording grew "
                "for %.3f s by the wall clock and holds %.3f s; quietest second %d (RMS %.4f); "
                "RMS 66-68 s %.4f, 69.5-70 s %.4f, 70.3-71 s %.5f\n",
                run, grown, recorded, quietestSecond, quietest, beforeFade, fading, afterFade);
    EXPECT_NEAR(run, music::kShowSeconds, 0.3) << "the music lasts as long as the run";
    EXPECT_NEAR(recorded, grown, 0.3) << "the sound kept pace with the wall clock";
    EXPECT_GT(quietest, 0.02) << "the music plays through the show, second " << quietestSecond;
    EXPECT_GT(beforeFade, 0.05) << "at full volume until 68 s";
    EXPECT_LT(fading, beforeFade) << "fading by 70 s";
    EXPECT_LT(afterFade, beforeFade / 50) << "the volume has fallen to nothing by 70 s";
}

}  // namespace
}  // namespace winshow
