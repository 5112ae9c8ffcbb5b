// The real program on a virtual X display (Xvfb with the openbox window
// manager, for keyboard focus): starting it, finding its windows by title,
// sending keys through xdotool and waiting for its exit status. Shared by the
// end-to-end test files; each test gets a display and a program of its own.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

// Starts args[0] from PATH with DISPLAY set, extra variables (NAME=value)
// added to the environment (in place of inherited ones of the same name),
// and standard output thrown away; -1 on failure.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& display,
                   const std::vector<std::string>& extra = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"DISPLAY=" + display};
    env.insert(env.end(), extra.begin(), extra.end());
    const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    const size_t given = env.size();
    for (char** e = environ; *e; ++e)
        if (std::none_of(env.begin(), env.begin() + given,
                         [&](const std::string& g) { return name(g) == name(*e); }))
            env.push_back(*e);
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
inline std::string Shell(const std::string& command, const std::string& display) {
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
inline int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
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
        display = ":" + std::to_string(DisplayNumber());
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

    // A display number of our own, so that parallel test runs never meet.
    // Files of tests that run side by side override it with a range of their own.
    virtual int DisplayNumber() const { return 90 + getpid() % 500; }

#ifdef BREVANTIS_BINARY  // the native program's tests
    // Starts the program and waits for its setup dialog; returns the dialog's id.
    std::string StartProgram() {
        program = Spawn({BREVANTIS_BINARY}, display, programEnvironment);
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

#endif

    std::string display;
    std::vector<std::string> programEnvironment;  // NAME=value added for the program
    pid_t server = -1, windowManager = -1, program = -1;
};

