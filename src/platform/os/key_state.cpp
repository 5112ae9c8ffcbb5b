// Key state and key messages: what the window system's keys (sdl/keys.cpp,
// web/keys.cpp) and the offscreen backend's injected keys become.
//
// The windowed backend asks the window system which keys are down; the
// offscreen one keeps the state of the keys it was given.
#include "platform/os/internal.h"

namespace os {
namespace {

using namespace detail;  // the sided modifier keys

// Key state as recorded, by sided virtual key.
bool keyDown[256];

// Injected generic modifiers count as the left one, as Win32's input does.
int SidedKey(int key) {
    switch (key) {
        case VK_SHIFT: return VK_LSHIFT;
        case VK_CONTROL: return VK_LCONTROL;
        case VK_MENU: return VK_LMENU;
        default: return key;
    }
}

}  // namespace

bool detail::RecordedKeyDown(int key) {
    if (keyDown[key]) return true;
    switch (key) {
        case VK_SHIFT: return keyDown[VK_LSHIFT] || keyDown[VK_RSHIFT];
        case VK_CONTROL: return keyDown[VK_LCONTROL] || keyDown[VK_RCONTROL];
        case VK_MENU: return keyDown[VK_LMENU] || keyDown[VK_RMENU];
        default: return false;
    }
}

int detail::GenericKey(int sidedKey) {
    switch (sidedKey) {
        case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU: case VK_RMENU: return VK_MENU;
        default: return sidedKey;
    }
}

// lParam as Win32 gives it: repeat count 1, bit 30 the previous state, bit 31
// set on release. Scan code and extended-key bits are left 0.
void detail::KeyChanged(Window* window, int sidedKey, bool down, bool repeat) {
    keyDown[sidedKey & 0xFF] = down;
    LParam lParam = 1;
    if (!down || repeat) lParam |= LParam{1} << 30;
    if (!down) lParam |= LParam{1} << 31;
    QueueMessage(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WParam>(GenericKey(sidedKey)),
                 lParam);
}

void detail::ResetKeys() {
    for (bool& down : keyDown) down = false;
}

int16_t GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF || !detail::Running()) return 0;
    bool down = detail::Offscreen() ? detail::RecordedKeyDown(virtualKey)
                                    : detail::WindowedKeyDown(virtualKey);
    return down ? static_cast<int16_t>(0x8000) : 0;
}

void InjectKey(int virtualKey, bool down) {
    if (!detail::Offscreen() || virtualKey <= 0 || virtualKey > 0xFE) return;
    int key = SidedKey(virtualKey);
    bool repeat = down && keyDown[key];
    detail::KeyChanged(detail::FirstLiveWindow(), key, down, repeat);
}

}  // namespace os
