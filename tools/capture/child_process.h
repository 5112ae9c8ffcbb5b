// Child processes of the capture tool (ffmpeg, ffprobe, the copies behind
// --jobs): started so that they end with the tool, whatever ends it, and
// waited for so that a stop signal reaching the tool ends a run it started
// before (stop_signals.h).
//
// Each child runs in a process group of its own, so that a Ctrl-C at the
// terminal reaches only the tool, which decides what its children do; and
// each is killed by the system when the tool ends, SIGKILL included. The
// children are all started on the program thread, which lives as long as
// the tool. The POSIX form is child_process_posix.cpp. Program thread only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Where a child's standard streams go: a descriptor of the tool's, or
// /dev/null when -1; its errors to errorsTo when given (written anew),
// else to the tool's own unless quiet.
struct ChildStreams {
    int input = -1;
    int output = -1;
    std::filesystem::path errorsTo;
    bool quiet = false;
};

// Starts argv[0] (looked up in PATH when it holds no slash) with argv;
// -1 when it cannot be started.
pid_t StartChild(const std::vector<std::string>& argv, const ChildStreams& streams);

// How a child ended.
struct ChildEnd {
    bool ended = false;  // false: still running (or no such child)
    int status = -1;     // its exit status; -1 when a signal ended it
    int signal = 0;      // the signal that ended it, if one did
};
// Whether the child has ended, without waiting.
ChildEnd PollChild(pid_t pid);
// Waits for the child. With abandonOnStop, a stop signal that comes while
// it runs (none had come before) ends it at once: it is killed and
// reported as ended by SIGKILL.
ChildEnd WaitForChild(pid_t pid, bool abandonOnStop);
// Sends signal to the child.
void SignalChild(pid_t pid, int signal);

// Reads the descriptor to its end into *text, as WaitForChild waits:
// false when a stop came while reading (with abandonOnStop), or on error.
bool ReadToEnd(int fd, bool abandonOnStop, std::string* text);

// This program's own file, for starting copies of it; empty when unknown.
std::filesystem::path ThisProgram();
