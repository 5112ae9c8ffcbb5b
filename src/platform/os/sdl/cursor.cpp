// The cursor's display counter, as in Win32: shown while it is >= 0. Only the
// windowed backend has a cursor to show or hide.
#include "platform/os/internal.h"

#include <SDL.h>

namespace os {
namespace {

int displayCount = 0;

}  // namespace

void detail::ResetCursor() { displayCount = 0; }

int ShowCursor(bool show) {
    displayCount += show ? 1 : -1;
    if (detail::Running() && !detail::Offscreen())
        SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

}  // namespace os
