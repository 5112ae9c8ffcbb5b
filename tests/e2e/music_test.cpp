// The whole show, left to run to its end by itself, with SDL's disk audio
// driver standing in for the sound card: the driver writes what the device
// plays to a file (raw 32-bit float stereo at 44100 Hz, at real-time pace),
// which the test reads afterwards to hear the music and its closing fade.
// Keys pressed during the show must not change the exit status of its end.
//
// The file begins when the program opens its audio device, a little before
// the show's clock starts, and ends when the program closes it, just after
// the show's last frame; the show's times are therefore counted back from
// the file's end. The run takes about 75 s; its waits are bounded (ctest is
// given --timeout 600 by scripts/test).

#include <string>
#include <vector>

#include "e2e/music_analysis.h"
#include "e2e/real_window.h"

namespace {

using music::kRate;
using music::kShowSeconds;
using music::ReadFloats;
using music::Rms;

// Display numbers apart from the window tests', which may run alongside.
class ShowMusic : public RealWindow {
protected:
    int DisplayNumber() const override { return 600 + getpid() % 300; }

    void TearDown() override {
        RealWindow::TearDown();
        if (!audioPath.empty()) std::remove(audioPath.c_str());
    }

    std::string audioPath;
};

TEST_F(ShowMusic, MusicPlaysThroughTheShowAndFadesOutAtItsEnd) {
    audioPath = ::testing::TempDir() + "brevantis_music_" + std::to_string(getpid()) + ".raw";
    programEnvironment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioPath};
    const std::string dialog = StartProgram();
    ASSERT_FALSE(dialog.empty()) << "no setup dialog titled \"Morvane\"";
    Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
    // Keys other than Escape during the show change nothing: a show that ran
    // to its end has succeeded, whatever key came last (not 65 for A, 16 for Shift).
    const std::string window = WaitForWindow("Morvane - Brevantis");
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    std::this_thread::sleep_for(1s);
    Shell("xdotool windowactivate --sync " + window + " key a shift", display);
    const int status = WaitFor(program, 150s);
    program = -1;
    ASSERT_EQ(status, 0) << "-1: the show did not end by itself within 150 s";

    const std::vector<float> stereo = ReadFloats(audioPath);
    const double fileSeconds = double(stereo.size() / 2) / kRate;
    ASSERT_GT(fileSeconds, 60) << "the device played through the show";
    // Show time t is at file time t + start. The program's last frame and
    // its closing take a moment, so the show's times found here are a little
    // early, never late; counting from the end also keeps them right when the
    // driver's pace drifts from the show's clock under load.
    const double start = fileSeconds - kShowSeconds;
    const auto at = [&](double from, double to) { return Rms(stereo, start + from, start + to); };
    const double main = at(30, 60), beforeFade = at(60, 66), afterFade = at(70.3, 71);
    std::printf("device opened %.2f s before the show; RMS 30-60 s %.4f, 60-66 s %.4f, "
                "70.3-71 s %.5f\n",
                start, main, beforeFade, afterFade);
    EXPECT_GT(main, 0.05) << "the music plays";
    EXPECT_GT(beforeFade, 0.05) << "at full volume until 68 s";
    EXPECT_LT(afterFade, beforeFade / 50) << "the volume has fallen to nothing by 70 s";
}

}  // namespace
