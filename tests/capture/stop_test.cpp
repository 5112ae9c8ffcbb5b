// Stop signals sent to the capture tool while it is in a given step (its
// drawing, the encode of its parts, its mux, its check; in one process,
// with --jobs and in the farm's --join), found by the step's child command
// line as pgrep sees it: the target is left as it was, the frames drawn go
// to NAME.partial.mp4 (never for a join), the status is 128 + the signal's
// number, and no hidden file and no child process is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

const char* const kEarlier = "the video of an earlier run";

// The newest process whose command line matches pattern (pgrep -f), polled
// until the tool `tool` ends or 20 s pass; 0 when none showed up.
pid_t WaitForCommand(const std::string& pattern, pid_t tool) {
    for (int i = 0; i < 4000; ++i) {
        const pid_t found = std::atoi(Output("pgrep -n -f '" + pattern + "'").c_str());
        if (found > 0) return found;
        siginfo_t ended = {};
        if (waitid(P_PID, id_t(tool), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == tool)
            return 0;
        usleep(2000);
    }
    return 0;
}

// The tool's exit status, or -1 after 60 s (it is killed then) or when a
// signal ended it.
int StatusOf(pid_t tool) {
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        if (waitpid(tool, &status, WNOHANG) == tool) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(10000);
    }
    kill(tool, SIGKILL);
    waitpid(tool, nullptr, 0);
    return -1;
}

class Stopping : public ToolFolder {};

TEST_F(Stopping, SignalInAnyStepKeepsTheTargetAndLeavesNothingHidden) {
    const std::string span = " --size 160x90 --from 9 --to 10";
    const std::string parts = dir + "/farm.parts";
    ASSERT_EQ(Capture(span + " --part 1/2 --out " + dir + "/farm.mp4"), 0);
    ASSERT_EQ(Capture(span + " --part 2/2 --out " + dir + "/farm.mp4"), 0);
    const std::string partsListing = Output("ls -A " + parts);
    // The steps' child command lines (pgrep -f patterns under the test's folder).
    const std::string mux = "^ffmpeg .*" + dir + "/\\.o\\.writing-";
    const std::string check = "^ffprobe .*" + dir + "/\\.o\\.writing-";
    const std::string encode = "^ffmpeg .*" + dir + "/.*video\\.txt";
    const std::string drawing = "^ffmpeg .*rawvideo.*" + dir + "/";
    const struct {
        const char* name;
        std::string options;
        std::string step;             // the child to catch the tool in
        bool freeze;                  // the child is held stopped while the signals are sent
        std::vector<int> signals;     // sent 50 ms apart
        int status;
        bool partial;
    } cases[] = {
        {"one process, mux, SIGTERM", span, mux, true, {SIGTERM}, 143, true},
        {"one process, check, SIGINT", span, check, true, {SIGINT}, 130, true},
        {"one process, check, two SIGHUPs", span, check, true, {SIGHUP, SIGHUP}, 129, true},
        {"one process, drawing, SIGHUP", " --size 160x90 --from 9 --to 14", drawing, false, {SIGHUP}, 129, true},
        {"jobs, drawing, SIGHUP", " --size 160x90 --from 9 --to 14 --jobs 2", drawing, false, {SIGHUP}, 129, true},
        {"jobs, encode of the parts, SIGHUP", span + " --jobs 2", encode, true, {SIGHUP}, 129, true},
        {"jobs, mux, two Ctrl-Cs", span + " --jobs 2", mux, true, {SIGINT, SIGINT}, 130, true},
        {"jobs, check, SIGTERM", span + " --jobs 2", check, true, {SIGTERM}, 143, true},
        {"join, encode, Ctrl-C", " --join " + parts, encode, true, {SIGINT}, 130, false},
        {"join, mux, two SIGTERMs", " --join " + parts, mux, true, {SIGTERM, SIGTERM}, 143, false},
        {"join, check, SIGHUP", " --join " + parts, check, true, {SIGHUP}, 129, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/o.mp4", log = dir + "/log.txt";
        // A step too quick to be caught is tried again.
        pid_t tool = 0, step = 0;
        for (int attempt = 0; attempt < 5 && step == 0; ++attempt) {
            if (tool > 0) StatusOf(tool);
            std::system(("rm -f " + dir + "/o.partial.mp4").c_str());
            std::ofstream(out) << kEarlier;
            tool = StartCapture(c.options + " --out " + out, log);
            step = WaitForCommand(c.step, tool);
        }
        ASSERT_GT(step, 0) << "the step was never caught: " << FileBytes(log);
        if (c.freeze) kill(step, SIGSTOP);
        else usleep(300000);
        for (const int signal : c.signals) {
            kill(tool, signal);
            usleep(50000);
        }
        if (c.freeze) kill(step, SIGCONT);
        const int status = StatusOf(tool);
        const std::string said = FileBytes(log);
        EXPECT_EQ(status, c.status) << said;
        EXPECT_TRUE(FileBytes(out) == kEarlier) << "the target is replaced; " << said;
        EXPECT_EQ(said.find("holds the frames drawn") != std::string::npos, c.partial) << said;
        if (c.partial) {
            EXPECT_GT(std::atoi(Output("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                       "stream=nb_read_packets -of csv=p=0 " + dir + "/o.partial.mp4").c_str()), 0);
        }
        EXPECT_EQ(Output("ls -A " + dir), std::string("farm.parts\nlog.txt\no.mp4\n") +
                                              (c.partial ? "o.partial.mp4\n" : ""));
        EXPECT_EQ(Output("ls -A " + parts), partsListing) << "the join leaves nothing among the parts";
        // ("[/]": the pattern does not match the shell that runs pgrep.)
        const std::string left = Output("pgrep -f '" + dir + "[/]'");
        EXPECT_EQ(left, "") << "children outlived the tool";
        for (size_t at = 0; at < left.size(); at = left.find('\n', at) + 1) {
            kill(std::atoi(left.c_str() + at), SIGKILL);
            if (left.find('\n', at) == std::string::npos) break;
        }
    }
}

}  // namespace
