// The real program in a real window on a virtual X display (Xvfb with the
// openbox window manager, for keyboard focus), driven with real key presses
// through xdotool. Checks the window's title and the exit statuses.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Output of a shell command with DISPLAY set; empty on failure.
std::string Shell(const std::string& command, const std::string& display) {
    std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// Exit status of a child, or -1 when it did not end in time (it is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A display number of our own, so that parallel test runs never meet.
        display = ":" + std::to_string(90 + getpid() % 500);
        server = Spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, display);
        ASSERT_GT(server, 0) << "Xvfb is missing";
        for (int i = 0; i < 100 && Shell("xdpyinfo >/dev/null 2>&1 && echo up", display).empty(); ++i)
            std::this_thread::sleep_for(50ms);
        windowManager = Spawn({"openbox"}, display);
        std::this_thread::sleep_for(300ms);
    }

    void TearDown() override {
        if (program > 0) WaitFor(program, 1ms);
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // The id of a viewable window with exactly this title, or empty. Found
    // with xwininfo: xdotool misses titles stored as "UTF-8" text.
    std::string FindWindow(const std::string& title) {
        const std::string ids = Shell("xwininfo -root -tree | grep -F '\"" + title +
                                          "\": (' | awk '{print $1}'",
                                      display);
        size_t start = 0;
        while (start < ids.size()) {
            const size_t end = ids.find('\n', start);
            const std::string id = ids.substr(start, end - start);
            if (!id.empty() && Shell("xwininfo -id " + id, display).find("IsViewable") != std::string::npos)
                return id;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }

    // Waits up to 10 s for the window to be viewable.
    std::string WaitForWindow(const std::string& title) {
        for (int i = 0; i < 200; ++i) {
            const std::string id = FindWindow(title);
            if (!id.empty()) {
                std::this_thread::sleep_for(300ms);  // mapped; let it take input
                return id;
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    // Starts the program and waits for its setup dialog; returns the dialog's id.
    std::string StartProgram() {
        program = Spawn({BREVANTIS_BINARY}, display);
        EXPECT_GT(program, 0);
        return WaitForWindow("Morvane");
    }

    // Starts the program, chooses Run with Enter and waits for the demo's window.
    std::string StartDemo() {
        const std::string dialog = StartProgram();
        EXPECT_FALSE(dialog.empty()) << "no setup dialog titled \"Morvane\"";
        Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
        return WaitForWindow("Morvane - Brevantis");
    }

    std::string display;
    pid_t server = -1, windowManager = -1, program = -1;
};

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

}  // namespace
