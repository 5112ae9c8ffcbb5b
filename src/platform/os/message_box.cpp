// Message boxes and debug output.
//
// Windowed: SDL's blocking message box, or stderr when it cannot be shown.
// Offscreen: "caption: text" on stderr, kept in a log the caller can read.
#include "platform/os/internal.h"
#include "platform/os/sdl_window.h"

#include <SDL.h>

#include <cstdio>

namespace os {
namespace {

constexpr uint32_t MB_ICONMASK = 0xF0, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30;

MessageBoxLog offscreenLog{};

void WriteToStderr(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

Uint32 SdlBoxFlags(uint32_t type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

}  // namespace

void detail::ResetMessageBoxes() { offscreenLog = MessageBoxLog{}; }

// Only an OK button is offered, so the answer is always IDOK.
int MessageBox(Window* owner, const char* text, const char* caption, uint32_t type) {
    if (!text) text = "";
    if (!caption) caption = "Error";  // Win32's caption when none is given
    if (detail::Offscreen()) {
        WriteToStderr(caption, text);
        ++offscreenLog.count;
        std::snprintf(offscreenLog.caption, sizeof offscreenLog.caption, "%s", caption);
        std::snprintf(offscreenLog.text, sizeof offscreenLog.text, "%s", text);
        return IDOK;
    }
    if (SDL_ShowSimpleMessageBox(SdlBoxFlags(type), caption, text, SdlWindowOf(owner)) != 0)
        WriteToStderr(caption, text);
    return IDOK;
}

void OutputDebugString(const char* text) {
    if (text) std::fputs(text, stderr);
}

const MessageBoxLog& OffscreenMessageBoxes() { return offscreenLog; }

}  // namespace os
