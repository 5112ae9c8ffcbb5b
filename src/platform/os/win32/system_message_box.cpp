// The system's message box on Windows: MessageBox over the window (its type
// passed on as the program gave it).
#include "platform/os/internal.h"
#include "platform/os/sdl/window.h"
#include "platform/os/win32/win32.h"

namespace os {

bool detail::ShowSystemMessageBox(Window* owner, const char* caption, const char* text, uint32_t type) {
    return win32::ShowMessageBox(SdlWindowOf(owner), text, caption, type);
}

}  // namespace os
