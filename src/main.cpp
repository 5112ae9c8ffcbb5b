// Process entry: starts the window system and hands over to the shell.
// --version prints the release's version instead.

#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Brevantis %s\n", BREVANTIS_VERSION);
        return 0;
    }
    if (!os::Init(os::Backend::windowed))
        std::fprintf(stderr, "brevantis: no display to open a window on\n");
    const int result = WinMain(os::GetModuleHandle(nullptr), nullptr, "", os::SW_SHOWDEFAULT);
    os::Shutdown();
    return result;
}
