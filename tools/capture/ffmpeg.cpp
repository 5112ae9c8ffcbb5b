// Starting, feeding and waiting for ffmpeg child processes (child_process.h).

#include "ffmpeg.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "child_process.h"

namespace {

std::vector<std::string> CommandLine(const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

bool Succeeded(const ChildEnd& end) { return end.ended && end.status == 0; }

}  // namespace

bool FfmpegAvailable() {
    // No stop signal cuts this check short, so a stop is not mistaken for a missing ffmpeg.
    const pid_t pid = StartChild(CommandLine("ffmpeg", {"-hide_banner", "-version"}), {});
    return pid > 0 && Succeeded(WaitForChild(pid, false));
}

bool StartFfmpeg(const std::vector<std::string>& args, FfmpegPipe* pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ChildStreams streams;
    streams.input = ends[0];
    const pid_t pid = StartChild(CommandLine("ffmpeg", args), streams);
    // With the read end closed here, ffmpeg holds the last one, and a write after it has ended
    // fails instead of filling a pipe nobody reads.
    close(ends[0]);
    if (pid <= 0) {
        close(ends[1]);
        return false;
    }
    pipe->pid = pid;
    pipe->input = ends[1];
    return true;
}

bool WriteToFfmpeg(FfmpegPipe* pipe, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    // A pipe may take only part of the bytes, so the loop moves on by what was accepted. A closed
    // pipe gives false unless size was 0.
    while (size > 0 && pipe->input >= 0) {
        const ssize_t n = write(pipe->input, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // EPIPE: ffmpeg ended (SIGPIPE is ignored)
        at += n;
        size -= size_t(n);
    }
    return size == 0;
}

bool FinishFfmpeg(FfmpegPipe* pipe) {
    // The close must come before the wait: ffmpeg sees the end of its input only then, and would
    // otherwise never exit.
    if (pipe->input >= 0) close(pipe->input);
    pipe->input = -1;
    if (pipe->pid <= 0) return false;
    const bool ok = Succeeded(WaitForChild(pipe->pid, false));
    pipe->pid = -1;
    return ok;
}

bool RunFfmpeg(const std::vector<std::string>& args) {
    const pid_t pid = StartChild(CommandLine("ffmpeg", args), {});
    return pid > 0 && Succeeded(WaitForChild(pid, true));
}

bool RunFfprobe(const std::vector<std::string>& args, std::string* output) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ChildStreams streams;
    streams.output = ends[1];
    streams.quiet = true;
    const pid_t pid = StartChild(CommandLine("ffprobe", args), streams);
    // While this write end stayed open, ReadToEnd would never reach the end of the output.
    close(ends[1]);
    output->clear();
    const bool read = pid > 0 && ReadToEnd(ends[0], true, output);
    close(ends[0]);
    if (pid <= 0) return false;
    // The wait below ignores a stop that is already set, so without this kill it could last as
    // long as ffprobe blocks on a full pipe.
    if (!read) SignalChild(pid, SIGKILL);  // a stop came while it read
    return Succeeded(WaitForChild(pid, true)) && read;
}
