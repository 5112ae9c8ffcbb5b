// SIGTERM and SIGINT end the program at once in every stage
// (the setup dialog, the loading, the show), in both builds, and the
// status says which signal ended it (128 + its number), as shells expect.
// Escape and closing the window keep status 0 (window_test.cpp).

#include "e2e/real_window.h"

namespace {

class Signals : public RealWindow {
protected:
    int DisplayNumber() const override { return 1000 + getpid() % 90; }
};

enum class Stage { dialog, loading, show };

TEST_F(Signals, EndTheProgramAtOnceInEveryStage) {
    const struct {
        const char* binary;
        Stage stage;
        int signal;
    } cases[] = {
        {BREVANTIS_BINARY, Stage::dialog, SIGTERM},
        {BREVANTIS_DEV_BINARY, Stage::dialog, SIGINT},
        {BREVANTIS_BINARY, Stage::loading, SIGTERM},
        {BREVANTIS_DEV_BINARY, Stage::loading, SIGTERM},
        {BREVANTIS_BINARY, Stage::show, SIGINT},
        {BREVANTIS_DEV_BINARY, Stage::show, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.binary) + " stage " + std::to_string(int(c.stage)) + " signal " +
                     std::to_string(c.signal));
        program = Spawn({c.binary}, display);
        ASSERT_GT(program, 0);
        const std::string dialog = WaitForWindow("Morvane");
        ASSERT_FALSE(dialog.empty());
        if (c.stage != Stage::dialog) {
            Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
            // The demo's window shows before the loading, which takes most
            // of a second; the show is under way a second later.
            std::string window;
            for (int i = 0; i < 500 && window.empty(); ++i) {
                window = FindWindow("Morvane - Brevantis");
                if (window.empty()) std::this_thread::sleep_for(10ms);
            }
            ASSERT_FALSE(window.empty());
            if (c.stage == Stage::show) std::this_thread::sleep_for(2500ms);
        }
        kill(program, c.signal);
        // Ended by the signal itself (the kernel's default action), so the
        // shell sees 128 + its number; before, the dialog held the signal
        // and the loading and the show ended with 0 after their stage. Five
        // seconds leave room for a loaded machine; on an idle one the
        // process is gone within 0.2 s of the signal.
        const int status = WaitFor(program, 5s);
        program = -1;
        EXPECT_EQ(status, 128 + c.signal);
    }
}

}  // namespace
