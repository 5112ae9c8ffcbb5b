// The primary display's modes for EnumDisplaySettings, as Windows lists
// them: EnumDisplaySettingsW's mode numbers 0, 1, 2, ... in the system's
// own order, with each mode's bits per pixel and refresh rate (SDL's list,
// which the other builds read, is sorted and merged).
//
// internal.h comes before windows.h, and nothing below names one of the
// layer's constants that windows.h defines as a macro.
#include "platform/os/internal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace os {

bool detail::SystemDisplayMode(uint32_t modeNumber, DisplayMode* mode) {
    DEVMODEW devMode{};
    devMode.dmSize = sizeof devMode;
    if (!EnumDisplaySettingsW(nullptr, DWORD(modeNumber), &devMode)) return false;
    *mode = {int32_t(devMode.dmPelsWidth), int32_t(devMode.dmPelsHeight), int32_t(devMode.dmBitsPerPel),
             devMode.dmDisplayFrequency > 1 ? int32_t(devMode.dmDisplayFrequency) : 0};
    return true;
}

}  // namespace os
