// The Windows program under wine in the session of tests/windows/session.sh
// (its display, window manager, null sink and wine prefix come in the
// environment: DISPLAY, PULSE_SERVER, WINEPREFIX). Starts brevantis.exe
// from a folder, as a user starts it from the unpacked archive; finds its
// windows, sends keys and window-manager requests, times its end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/real_window.h"

namespace winshow {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Exit status of a child, and when it ended (polled every 5 ms), or -1 when
// it did not end in time (it is then killed).
inline int WaitForEnd(pid_t pid, std::chrono::milliseconds limit, Clock::time_point* ended) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *ended = Clock::now();
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(5ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Asks a window to close as a window manager's close button does
// (WM_DELETE_WINDOW); false when the display or window is not there.
bool RequestClose(const std::string& display, const std::string& windowId);

// Width and height of a window as xwininfo reports them; 0 when unknown.
inline std::pair<int, int> WindowSize(const std::string& display, const std::string& windowId) {
    const std::string info = Shell("xwininfo -id " + windowId, display);
    const auto field = [&](const char* name) {
        const size_t at = info.find(name);
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(name));
    };
    return {field("Width: "), field("Height: ")};
}

// The display's own size, which a full-screen run must leave as it was.
inline std::string ScreenDimensions(const std::string& display) {
    const std::string info = Shell("xdpyinfo", display);
    const size_t at = info.find("dimensions:");
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

class WineProgram : public RealWindow {
protected:
    void SetUp() override {
        display = Env("DISPLAY");
        ASSERT_FALSE(display.empty()) << "run in the session (tests/windows/session.sh with)";
        folder = Env("BREVANTIS_WINDOWS_DIR");
        ASSERT_TRUE(fs::exists(fs::path(folder) / "brevantis.exe")) << folder;
    }

    void TearDown() override {
        RealWindow::TearDown();
        if (!scratch.empty()) {
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
        }
    }

    // A folder of the test's own under the temporary folder, removed after it.
    fs::path Scratch(const std::string& name) {
        scratch = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        return scratch;
    }

    // Starts brevantis.exe in the folder it is in, as Explorer would, and
    // waits for the setup dialog; returns the dialog's id.
    std::string StartIn(const fs::path& dir) {
        program = Spawn({"sh", "-c", "cd \"$1\" && exec wine ./brevantis.exe", "sh", dir.string()},
                        display, programEnvironment);
        EXPECT_GT(program, 0);
        return WaitForWindow("Morvane");
    }

    // Starts, presses Enter in the dialog and waits for the show's window.
    std::string StartShowIn(const fs::path& dir) {
        const std::string dialog = StartIn(dir);
        EXPECT_FALSE(dialog.empty()) << "no setup dialog titled \"Morvane\"";
        if (dialog.empty()) return {};
        Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
        return WaitForWindow("Morvane - Brevantis");
    }

    std::string folder;  // brevantis.exe with its DLLs, Data/ and Shaders/
    fs::path scratch;
};

}  // namespace winshow
