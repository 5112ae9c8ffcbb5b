// The stop signals on POSIX: sigaction handlers that keep the first
// signal's number, and the rename made with the signals held.

#include "stop_signals.h"

#include <signal.h>

#include "checked_output.h"

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t firstStop = 0;  // the first stop signal's number; 0 before

void KeepStop(int number) {
    if (firstStop == 0) firstStop = number;
}

// A handler, not the default action: SDL's start-up puts its own handlers
// (which would turn the signal into the program's quit message) only on
// signals that have none.
void EndAtOnce(int number) {
    signal(number, SIG_DFL);
    raise(number);
}

void Install(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int number : kStopSignals) sigaddset(&action.sa_mask, number);
    // Restarted calls: the waits for children poll (child_process.h), and
    // a file write or a lock in the drawing code must not fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kStopSignals) sigaction(number, &action, nullptr);
}

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kStopSignals) sigaddset(&set, number);
    return set;
}

}  // namespace

void TakeStopSignals() {
    signal(SIGPIPE, SIG_IGN);
    Install(KeepStop);
}

void EndAtOnceOnStopSignals() { Install(EndAtOnce); }

int StopSignal() { return firstStop; }

std::string StopSignalName(int number) {
    return number == SIGINT ? "Ctrl-C" : number == SIGHUP ? "SIGHUP" : "SIGTERM";
}

bool IsStopStatus(int status) {
    for (const int number : kStopSignals)
        if (status == 128 + number) return true;
    return false;
}

bool CommitUnlessStopped(const std::filesystem::path& written, const std::filesystem::path& target,
                         int stopBefore, std::string* why) {
    const sigset_t stops = StopSet();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stops, &before);
    bool ok = false;
    if (stopBefore == 0 && firstStop != 0) {
        *why = "interrupted by " + StopSignalName(firstStop);
        std::error_code error;
        std::filesystem::remove(written, error);
    } else {
        ok = Commit(written, target, why);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return ok;
}
