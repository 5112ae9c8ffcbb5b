// The primary display's modes as SDL lists them, for EnumDisplaySettings.
// sdl_system/ holds the system's own answers (its display modes, its message
// box) as SDL gives them, on Linux; the Windows build asks Windows directly
// (win32/display_modes.cpp, win32/system_message_box.cpp).

#include <SDL2/SDL.h>

#include "platform/os/internal.h"

namespace os {

bool detail::SystemDisplayMode(uint32_t modeNumber, DisplayMode* mode) {
    SDL_DisplayMode sdl{};
    if (int(modeNumber) >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, int(modeNumber), &sdl) != 0)
        return false;
    // SDL counts the colour bits (24 for 8-bit RGB in 32-bit pixels); the
    // mode's depth is the pixel's size.
    *mode = {sdl.w, sdl.h, int32_t(SDL_BYTESPERPIXEL(sdl.format) * 8), sdl.refresh_rate};
    return true;
}

}  // namespace os
