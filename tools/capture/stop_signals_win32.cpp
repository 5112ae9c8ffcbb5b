// The stop signals on Windows: the C runtime's SIGINT (Ctrl-C), SIGBREAK
// (Ctrl-Break, a closed console) and SIGTERM, whose handlers keep the first
// one's number. The runtime runs a console's handler on a thread of its
// own, so no thread needs them held away. Windows cannot hold a signal
// back: the rename is made right after the test, the gap between them a
// few instructions.
#include "stop_signals.h"

#include <signal.h>

#include "checked_output.h"

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGBREAK};

volatile sig_atomic_t firstStop = 0;  // the first stop signal's number; 0 before

void KeepStop(int number) {
    if (firstStop == 0) firstStop = number;
    signal(number, KeepStop);  // the runtime resets a handler once it runs
}

void EndAtOnce(int number) {
    signal(number, SIG_DFL);
    raise(number);
}

void Install(void (*handler)(int)) {
    for (const int number : kStopSignals) signal(number, handler);
}

}  // namespace

void TakeStopSignals() { Install(KeepStop); }

void EndAtOnceOnStopSignals() { Install(EndAtOnce); }

std::thread StartThreadWithoutStopSignals(std::function<void()> run) { return std::thread(std::move(run)); }

int StopSignal() { return firstStop; }

std::string StopSignalName(int number) {
    return number == SIGINT ? "Ctrl-C" : number == SIGBREAK ? "Ctrl-Break" : "SIGTERM";
}

bool IsStopStatus(int status) {
    for (const int number : kStopSignals)
        if (status == 128 + number) return true;
    return false;
}

bool CommitUnlessStopped(const std::filesystem::path& written, const std::filesystem::path& target,
                         int stopBefore, std::string* why) {
    if (stopBefore == 0 && firstStop != 0) {
        *why = "interrupted by " + StopSignalName(firstStop);
        std::error_code error;
        std::filesystem::remove(written, error);
        return false;
    }
    return Commit(written, target, why);
}
