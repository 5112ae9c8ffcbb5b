// The Windows program under wine, end to end: its Win32 setup dialog, the
// show in its full-screen window, the ways to end it and their exit
// statuses, and a run without Data/. The display is 1280x720, so the
// dialog's preselected mode is the display's own and full screen changes
// no mode.

#include <cstring>

#include "windows/e2e/wine_program.h"

namespace winshow {
namespace {

using Show = WineProgram;

TEST_F(Show, EnterRunsTheShowFullScreenAtTheDisplaysSizeWithoutChangingItsMode) {
    const std::string before = ScreenDimensions(display);
    ASSERT_NE(before.find("1280x720 pixels"), std::string::npos) << before;
    const std::string window = StartShowIn(folder);
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(WindowSize(display, window), std::make_pair(1280, 720));
    EXPECT_EQ(ScreenDimensions(display), before);
    Shell("xdotool windowactivate --sync " + window + " key Escape", display);
    EXPECT_EQ(WaitFor(program, 20s), 0);
    program = -1;
}

// Each way of ending the show ends it at once (within half a second) with
// the last message's wParam: 0.
TEST_F(Show, EscapeAltF4AndClosingTheWindowEndTheShow) {
    const struct {
        const char* how;
        int status;
    } cases[] = {{"Escape", 0}, {"alt+F4", 0}, {"close", 0}};
    for (const auto& c : cases) {
        const std::string window = StartShowIn(folder);
        ASSERT_FALSE(window.empty()) << c.how;
        std::this_thread::sleep_for(1s);  // the frame loop runs
        Shell("xdotool windowactivate --sync " + window, display);
        Clock::time_point ended;
        const Clock::time_point asked = Clock::now();
        if (std::strcmp(c.how, "close") == 0)
            ASSERT_TRUE(RequestClose(display, window));
        else
            Shell("xdotool key " + std::string(c.how), display);
        const int status = WaitForEnd(program, 20s, &ended);
        program = -1;
        EXPECT_EQ(status, c.status) << c.how;
        if (status >= 0) {
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked);
            std::printf("%s: ended after %lld ms\n", c.how, (long long)took.count());
            EXPECT_LE(took, 500ms) << c.how;
        }
    }
}

// Cancel (Escape, or Tab to the button and Space) ends with -1's status
// before any show window.
TEST_F(Show, CancelInTheDialogExitsWith255) {
    for (const char* keys : {"Escape", "Tab space"}) {
        const std::string dialog = StartIn(folder);
        ASSERT_FALSE(dialog.empty()) << keys;
        Shell("xdotool windowactivate --sync " + dialog + " key " + keys, display);
        EXPECT_EQ(WaitFor(program, 20s), 255) << keys;
        program = -1;
        EXPECT_TRUE(FindWindow("Morvane - Brevantis").empty()) << keys;
    }
}

// Without Data/ every slot stays empty: the show runs all the same, until Escape.
TEST_F(Show, WithoutDataTheShowRunsWithEmptySlots) {
    const fs::path dir = Scratch("brevantis no data");
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".exe" || ext == ".dll") fs::copy(e.path(), dir / e.path().filename());
    }
    fs::copy(fs::path(folder) / "Shaders", dir / "Shaders", fs::copy_options::recursive);
    ASSERT_FALSE(fs::exists(dir / "Data"));
    const std::string window = StartShowIn(dir);
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    std::this_thread::sleep_for(3s);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, WNOHANG), 0) << "the show goes on";
    EXPECT_TRUE(FindWindow("Error").empty()) << "no message box";
    Shell("xdotool windowactivate --sync " + window + " key Escape", display);
    EXPECT_EQ(WaitFor(program, 20s), 0);
    program = -1;
}

}  // namespace
}  // namespace winshow
