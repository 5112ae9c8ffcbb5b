// The system's message box through SDL (message_box.cpp decides when).
#include "platform/os/internal.h"
#include "platform/os/sdl/window.h"

#include <SDL.h>

namespace os {
namespace {

constexpr uint32_t MB_ICONMASK = 0xF0, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30;

Uint32 SdlBoxFlags(uint32_t type) {
    // The icon is a value under the mask, not separate bits: 0x30 contains 0x10, so a plain bit
    // test would show warnings as errors.
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

}  // namespace

bool detail::ShowSystemMessageBox(Window* owner, const char* caption, const char* text, uint32_t type) {
    // A null or destroyed owner gives a box without a parent; on false, MessageBox writes to
    // stderr instead.
    return SDL_ShowSimpleMessageBox(SdlBoxFlags(type), caption, text, SdlWindowOf(owner)) == 0;
}

}  // namespace os
