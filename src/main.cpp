// Process entry: starts the window system and hands over to the shell.
// --help and --version print and end before any window (app/command_line.h).

#include <signal.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"
#include "app/settings.h"
#include "platform/os/os.h"

namespace {

// SIGINT and SIGTERM end the program at once in every stage (the setup
// dialog, the loading, the show): nothing it holds needs saving, and a
// single picture decode can take most of a second, so no check between
// steps would be prompt. The default action is put back and the signal
// raised again, so that the shell sees 128 + the signal's number. SDL's
// own handlers, which turn the signal into a quit message that only the
// frame loop reads, are off (os::Init).
void EndAtOnce(int number) {
    signal(number, SIG_DFL);
    raise(number);
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (AnswerCommandLine(argc, argv, &status)) return status;
#ifdef _WIN32
    // The C runtime's signals are all Windows has: Ctrl+C in a console.
    signal(SIGINT, EndAtOnce);
    signal(SIGTERM, EndAtOnce);
#else
    struct sigaction action = {};
    action.sa_handler = EndAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
    if (!os::Init(os::Backend::windowed))
        std::fprintf(stderr, "%s: no display to open a window on\n", ProgramName(argv[0]));
    dynamicResolution = true;  // the live player holds its frame rate; capture and tests do not
    const int result = WinMain(os::GetModuleHandle(nullptr), nullptr, "", os::SW_SHOWDEFAULT);
    os::Shutdown();
    return result;
}
