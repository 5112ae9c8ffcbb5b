// The ffmpeg program as a child process: a video encoder fed raw frames
// through a pipe, and single runs (the final mux, the availability check).
//
// Children run in a process group of their own (child_process.h), so that
// a Ctrl-C at the terminal reaches only the capture tool, which then closes
// the pipe itself and lets ffmpeg finish its file. A single run (RunFfmpeg,
// RunFfprobe) that a stop signal reaches while it runs is ended at once and
// fails: what it wrote is for a target that is no longer written. A pipe is started and finished on the
// program thread; in between, one thread at a time writes to it (the
// capture's encoder thread).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct FfmpegPipe {
    pid_t pid = -1;  // -1: not running
    int input = -1;  // write end of the child's standard input; -1 when closed
};

// True when "ffmpeg -version" runs and succeeds.
bool FfmpegAvailable();

// Starts ffmpeg with args (without the program name) reading standard input
// from the returned pipe. False when it cannot be started.
bool StartFfmpeg(const std::vector<std::string>& args, FfmpegPipe* pipe);
// Writes all bytes; false when ffmpeg has gone away.
bool WriteToFfmpeg(FfmpegPipe* pipe, const void* bytes, size_t size);
// Closes the pipe and waits for the child: true when it exited with 0.
bool FinishFfmpeg(FfmpegPipe* pipe);

// Runs ffmpeg with args and no input; true when it exited with 0 (false
// when a stop signal came while it ran).
bool RunFfmpeg(const std::vector<std::string>& args);
// Runs ffprobe with args, its standard output into *output and its errors
// dropped; true when it exited with 0 (false when a stop signal came
// while it ran).
bool RunFfprobe(const std::vector<std::string>& args, std::string* output);
