// Starting, feeding and waiting for ffmpeg child processes (posix_spawn).

#include "ffmpeg.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Turns argument lists into child processes and reduces the end of each to true or false. Spawn
// wires the child's standard streams and WaitForExit reaps it. For an encoder fed with frames the
// two are split between StartFfmpeg and FinishFfmpeg, with the pid and the pipe's write end kept
// in FfmpegPipe. Closing that end is what tells ffmpeg its input is over, so it comes before the
// wait.
extern char** environ;

namespace {

// Spawns program (ffmpeg or ffprobe) with stdin from inputFd (or /dev/null
// when -1) and stdout to outputFd (or /dev/null when -1); stderr stays the
// tool's, for ffmpeg's own error messages, unless quiet.
pid_t Spawn(const char* program, const std::vector<std::string>& args, int inputFd,
            int closeInChild, int outputFd = -1, bool quiet = false) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must stay unchanged until the spawn is
    // done.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input has no close-on-exec flag, so it survives into ffmpeg while
    // the O_CLOEXEC original goes.
    if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own: no terminal Ctrl-C

    pid_t pid = -1;
    if (posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool WaitForExit(pid_t pid) {
    int status = 0;
    // A signal handler can cut the wait short; the child is still there to reap, so wait again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool FfmpegAvailable() {
    const pid_t pid = Spawn("ffmpeg", {"-hide_banner", "-version"}, -1, -1);
    return pid > 0 && WaitForExit(pid);
}

bool StartFfmpeg(const std::vector<std::string>& args, FfmpegPipe* pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t pid = Spawn("ffmpeg", args, ends[0], ends[1]);
    // With no reader left but the child, a write after ffmpeg's end fails with EPIPE instead of
    // blocking on a full pipe.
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
    while (size > 0 && pipe->input >= 0) {
        // One write may take only a part: a 1280x720 RGBA frame is 3686400 bytes, far more than a
        // pipe usually holds.
        const ssize_t n = write(pipe->input, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // EPIPE: ffmpeg ended (SIGPIPE is ignored)
        at += n;
        size -= size_t(n);
    }
    return size == 0;
}

bool FinishFfmpeg(FfmpegPipe* pipe) {
    if (pipe->input >= 0) close(pipe->input);
    pipe->input = -1;
    if (pipe->pid <= 0) return false;
    const bool ok = WaitForExit(pipe->pid);
    pipe->pid = -1;
    return ok;
}

bool RunFfmpeg(const std::vector<std::string>& args) {
    const pid_t pid = Spawn("ffmpeg", args, -1, -1);
    return pid > 0 && WaitForExit(pid);
}

bool RunFfprobe(const std::vector<std::string>& args, std::string* output) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t pid = Spawn("ffprobe", args, -1, ends[0], ends[1], true);
    // If this copy of the write end stayed open, the read loop would never see the end of the
    // output.
    close(ends[1]);
    output->clear();
    char buffer[65536];
    for (;;) {
        // Drained before the wait: with a full pipe ffprobe would block and never exit.
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output->append(buffer, size_t(n));
    }
    close(ends[0]);
    return pid > 0 && WaitForExit(pid);
}
