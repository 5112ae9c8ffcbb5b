// Child processes on POSIX: fork and execve, with the parent-death signal
// set in the child, and waits that poll so that a stop signal is seen.

#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "stop_signals.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How often a wait looks at the child and at the stop signal.
constexpr useconds_t kPollMicroseconds = 5000;

// The program as execve takes it: a name without a slash is looked up in PATH.
std::string Located(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, const ChildStreams& streams) {
    // Everything the child uses is made before the fork: after it, the
    // child makes system calls only (other threads may hold locks).
    const std::string program = Located(argv.at(0));
    if (program.empty()) return -1;
    std::vector<std::string> all = argv;
    std::vector<char*> args;
    for (std::string& a : all) args.push_back(a.data());
    args.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int errors = streams.errorsTo.empty()
                           ? -1
                           : open(streams.errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int input = streams.input >= 0 ? streams.input : null;
    const int output = streams.output >= 0 ? streams.output : null;
    const int errorOutput = errors >= 0 ? errors : streams.quiet ? null : -1;
    pid_t pid = -1;
    if (null >= 0 && (streams.errorsTo.empty() || errors >= 0)) {
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // Killed when the tool ends (the signal follows the thread that
            // forked: the program thread, which lives as long as the tool);
            // a tool already gone leaves no child behind.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            setpgid(0, 0);  // a group of its own: no terminal Ctrl-C
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
                (errorOutput >= 0 && dup2(errorOutput, STDERR_FILENO) < 0))
                _exit(127);
            execve(program.c_str(), args.data(), environ);
            _exit(127);
        }
    }
    if (null >= 0) close(null);
    if (errors >= 0) close(errors);
    return pid > 0 ? pid : -1;
}

ChildEnd PollChild(pid_t pid) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got == 0) return {};
    if (got < 0) return {true, -1, 0};
    return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

ChildEnd WaitForChild(pid_t pid, bool abandonOnStop) {
    const bool abandon = abandonOnStop && StopSignal() == 0;
    for (;;) {
        const ChildEnd end = PollChild(pid);
        if (end.ended) return end;
        if (abandon && StopSignal() != 0) {
            kill(pid, SIGKILL);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return {true, -1, SIGKILL};
        }
        usleep(kPollMicroseconds);
    }
}

void SignalChild(pid_t pid, int signal) {
    if (pid > 0) kill(pid, signal);
}

bool ReadToEnd(int fd, bool abandonOnStop, std::string* text) {
    const bool abandon = abandonOnStop && StopSignal() == 0;
    char buffer[65536];
    for (;;) {
        if (abandon && StopSignal() != 0) return false;
        pollfd wait = {fd, POLLIN, 0};
        const int ready = poll(&wait, 1, int(kPollMicroseconds / 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text->append(buffer, size_t(n));
    }
}

fs::path ThisProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}
