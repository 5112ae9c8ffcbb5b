// Process entry: starts the window system and hands over to the shell.

#include <cstdio>

#include "app/shell.h"
#include "platform/os/os.h"

int main() {
    if (!os::Init(os::Backend::windowed))
        std::fprintf(stderr, "brevantis: no display to open a window on\n");
    const int result = WinMain(os::GetModuleHandle(nullptr), nullptr, "", os::SW_SHOWDEFAULT);
    os::Shutdown();
    return result;
}
