// Process entry: starts the window system and hands over to the shell.
// --help and --version print and end before any window (app/command_line.h).

#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
    int status = 0;
    if (AnswerCommandLine(argc, argv, &status)) return status;
    if (!os::Init(os::Backend::windowed))
        std::fprintf(stderr, "brevantis: no display to open a window on\n");
    const int result = WinMain(os::GetModuleHandle(nullptr), nullptr, "", os::SW_SHOWDEFAULT);
    os::Shutdown();
    return result;
}
