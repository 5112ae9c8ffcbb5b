// The window table both window systems keep (sdl/window.cpp on SDL,
// web/window.cpp in the browser): the slots, the lookups over them, the
// closes they queue, and the Win32 border metrics that tie AdjustWindowRect
// to CreateWindow.
#include "platform/os/internal.h"

namespace os {
namespace {

// The border of a decorated window as Win32 reports it at 96 DPI: sizing border
// plus padding on three sides, that and the caption on top, a menu bar below.
constexpr int32_t kBorder = 8;
constexpr int32_t kCaption = 23;
constexpr int32_t kMenuBar = 20;

}  // namespace

Window detail::windows[detail::kMaxWindows];

detail::WindowBorder detail::BorderOf(uint32_t style, bool hasMenu) {
    if (style & WS_POPUP) return WindowBorder{0, hasMenu ? kMenuBar : 0, 0, 0};
    return WindowBorder{kBorder, kBorder + kCaption + (hasMenu ? kMenuBar : 0), kBorder, kBorder};
}

Window* detail::LiveWindow(Window* window) {
    for (Window& slot : windows)
        if (&slot == window && slot.live) return window;
    return nullptr;
}

Window* detail::FirstLiveWindow() {
    for (Window& slot : windows)
        if (slot.live) return &slot;
    return nullptr;
}

bool detail::ClassInUse(int classIndex) {
    for (const Window& slot : windows)
        if (slot.live && slot.classIndex == classIndex) return true;
    return false;
}

void detail::QueueClose(Window* window) {
    if (!LiveWindow(window) || window->closeQueued) return;
    window->closeQueued = true;
    QueueMessage(window, WM_DESTROY, 0, 0);
}

void detail::CloseAllWindows() {
    bool any = false;
    for (Window& slot : windows) {
        if (!slot.live) continue;
        any = true;
        QueueClose(&slot);
    }
    if (!any) PostQuitMessage(0);
}

bool AdjustWindowRect(Rect* rect, uint32_t style, bool hasMenu) {
    if (!rect) return false;
    const detail::WindowBorder border = detail::BorderOf(style, hasMenu);
    rect->left -= border.left;
    rect->top -= border.top;
    rect->right += border.right;
    rect->bottom += border.bottom;
    return true;
}

}  // namespace os
