// The millisecond tick count: SDL's clock on the windowed backend, a virtual
// count the caller sets and advances on the offscreen one. Both wrap at 2^32.
// On Windows SDL reads QueryPerformanceCounter, a clock of well under 1 ms:
// Win32's own GetTickCount moves in steps of about 15.6 ms, which would
// make the picture judder and lag the music by up to a frame.
#include "platform/os/internal.h"

#include <SDL.h>

namespace os {
namespace {

uint32_t virtualTicks = 0;

}  // namespace

void detail::ResetTicks() { virtualTicks = 0; }

uint32_t GetTickCount() {
    if (detail::Offscreen()) return virtualTicks;
    return static_cast<uint32_t>(SDL_GetTicks64());
}

void SetTickCount(uint32_t ms) {
    if (detail::Offscreen()) virtualTicks = ms;
}

void AdvanceTickCount(uint32_t ms) {
    if (detail::Offscreen()) virtualTicks += ms;
}

}  // namespace os
