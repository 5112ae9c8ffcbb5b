// The real program in a real window on a virtual X display, driven with real
// key presses through xdotool. Checks the window's title and the exit statuses.

#include "e2e/real_window.h"

namespace {

TEST_F(RealWindow, EscapeEndsTheDemoWithStatusZero) {
    const std::string window = StartDemo();
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    std::this_thread::sleep_for(500ms);  // let the frame loop start
    Shell("xdotool windowactivate --sync " + window + " key Escape", display);
    const int status = WaitFor(program, 20s);
    program = -1;
    EXPECT_EQ(status, 0);
}

TEST_F(RealWindow, ClosingTheWindowEndsTheDemoWithStatusZero) {
    const std::string window = StartDemo();
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(500ms);
    Shell("xdotool windowactivate --sync " + window + " key alt+F4", display);
    const int status = WaitFor(program, 20s);
    program = -1;
    EXPECT_EQ(status, 0);
}

TEST_F(RealWindow, OtherKeysDoNotEndTheDemo) {
    const std::string window = StartDemo();
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(500ms);
    Shell("xdotool windowactivate --sync " + window + " key space a Return", display);
    EXPECT_EQ(WaitFor(program, 1500ms), -1) << "still running (then killed)";
    program = -1;
}

TEST_F(RealWindow, EnterInTheDialogRunsFullScreen) {
    const std::string window = StartDemo();
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(Shell("xprop -id " + window + " _NET_WM_STATE", display).find("FULLSCREEN"),
              std::string::npos);
}

TEST_F(RealWindow, WindowedRunGivesADecoratedWindow) {
    const std::string dialog = StartProgram();
    ASSERT_FALSE(dialog.empty());
    // Tick "Windowed" with the mouse, then Run.
    Shell("xdotool windowactivate --sync " + dialog + " mousemove --window " + dialog +
              " 174 67 click 1 sleep 0.3 key Return",
          display);
    const std::string window = WaitForWindow("Morvane - Brevantis");
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Shell("xprop -id " + window + " _NET_WM_STATE", display).find("FULLSCREEN"),
              std::string::npos);
    const std::string extents = Shell("xprop -id " + window + " _NET_FRAME_EXTENTS", display);
    EXPECT_NE(extents.find("="), std::string::npos) << "the window manager framed it: " << extents;
    EXPECT_EQ(extents.find("0, 0, 0, 0"), std::string::npos) << extents;
}

TEST_F(RealWindow, EscapeInTheDialogExitsWith255BeforeAnyWindow) {
    const std::string dialog = StartProgram();
    ASSERT_FALSE(dialog.empty());
    Shell("xdotool windowactivate --sync " + dialog + " key Escape", display);
    const int status = WaitFor(program, 20s);
    program = -1;
    EXPECT_EQ(status, 255);
    EXPECT_TRUE(FindWindow("Morvane - Brevantis").empty());
}

// The dialog's first tab stop is "Run": Space presses it. Tab goes on in the
// template's order, to "Cancel".
TEST_F(RealWindow, SpaceInTheDialogRunsAndTabThenSpaceCancels) {
    const struct {
        const char* keys;
        bool runs;
    } cases[] = {{"space", true}, {"Tab space", false}};
    for (const auto& c : cases) {
        const std::string dialog = StartProgram();
        ASSERT_FALSE(dialog.empty()) << c.keys;
        Shell("xdotool windowactivate --sync " + dialog + " key " + c.keys, display);
        if (c.runs) {
            const std::string window = WaitForWindow("Morvane - Brevantis");
            EXPECT_FALSE(window.empty()) << c.keys << ": the show started";
            if (!window.empty()) {
                std::this_thread::sleep_for(500ms);
                Shell("xdotool windowactivate --sync " + window + " key Escape", display);
            }
            EXPECT_EQ(WaitFor(program, 20s), 0) << c.keys;
        } else {
            EXPECT_EQ(WaitFor(program, 20s), 255) << c.keys << ": cancelled";
        }
        program = -1;
    }
}

// On a driver that offers only OpenGL 3.2 the demo's box says what it needs
// and what the driver offers (its text is checked offscreen, in the capture
// tests); after OK the program ends with E_FAIL's status.
TEST_F(RealWindow, OldOpenGlShowsTheDeviceBoxAndExitsWith5) {
    programEnvironment = {"MESA_GL_VERSION_OVERRIDE=3.2", "MESA_GLSL_VERSION_OVERRIDE=150"};
    const std::string dialog = StartProgram();
    ASSERT_FALSE(dialog.empty());
    Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
    const std::string box = WaitForWindow("Error");
    ASSERT_FALSE(box.empty()) << "no message box titled \"Error\"";
    int status = 0;
    EXPECT_EQ(waitpid(program, &status, WNOHANG), 0) << "the box waits for the user";
    Shell("xdotool windowactivate --sync " + box + " key Return", display);
    status = WaitFor(program, 20s);
    program = -1;
    EXPECT_EQ(status, 5);
}

}  // namespace
