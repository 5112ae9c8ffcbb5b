// Windows in the browser: the page's one canvas. The first window made
// takes it (its client size becomes the canvas's pixel size); the title
// becomes the page's. Win32's border metrics are kept, so that
// AdjustWindowRect and CreateWindow still take off what they add.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/os/internal.h"
#include "platform/os/web/canvas.h"

namespace os {
namespace {

using detail::windows;

// Points into the windows table and owns nothing. It has to be cleared whenever its slot is, or a
// later window reusing that slot would pass for the canvas's owner.
Window* canvasOwner = nullptr;  // the window the canvas shows
int cursorCount = 0;

EM_JS(void, ShowCanvas, (int shown), {
    var canvas = document.getElementById('canvas');
    canvas.style.display = shown ? 'block' : 'none';
    if (shown) canvas.focus();
});

EM_JS(void, SetCanvasTitle, (const char* title), {
    document.title = UTF8ToString(title);
});

EM_JS(void, SetCanvasCursor, (int shown), {
    document.getElementById('canvas').style.cursor = shown ? 'auto' : 'none';
});

}  // namespace

// Clears the slots without sending WM_DESTROY, unlike DestroyWindow. By the time canvasOwner is
// tested its slot is already empty, so the pointer serves only as a flag.
void detail::DestroyAllWindows() {
    for (Window& slot : windows) slot = Window{};
    if (canvasOwner) ShowCanvas(0);
    canvasOwner = nullptr;
}

void detail::ResetCursor() { cursorCount = 0; }

// Null when the system is not running, a size is not positive, the class is unknown or no slot is
// free. Windows made while another holds the canvas are live but have no picture.
Window* CreateWindow(uint32_t /*exStyle*/, const char* className, const char* title,
                     uint32_t style, int32_t /*x*/, int32_t /*y*/, int32_t width, int32_t height,
                     Window* /*parent*/, void* menu, Module* /*instance*/, void* /*param*/) {
    if (!detail::Running() || width <= 0 || height <= 0) return nullptr;
    const int classIndex = detail::FindClass(className);
    if (classIndex < 0) return nullptr;
    Window* window = nullptr;
    for (Window& slot : windows)
        if (!slot.live) {
            window = &slot;
            break;
        }
    if (!window) return nullptr;
    *window = Window{nullptr, 0, detail::ClassProc(classIndex), classIndex, true, false, false};
    if (!canvasOwner) {
        const detail::WindowBorder border = detail::BorderOf(style, menu != nullptr);
        // With borders of 3 on both sides, an outer width of 646 gives a canvas 640 wide; sizes
        // smaller than the border end at 1.
        const int clientWidth = std::max(1, width - border.left - border.right);
        const int clientHeight = std::max(1, height - border.top - border.bottom);
        emscripten_set_canvas_element_size("#canvas", clientWidth, clientHeight);
        if (title) SetCanvasTitle(title);
        canvasOwner = window;
        if (style & WS_VISIBLE) ShowCanvas(1);
    }
    return window;
}

bool DestroyWindow(Window* window) {
    if (!detail::LiveWindow(window) || window->destroying) return false;
    // Set before the procedure runs, so a DestroyWindow call from its WM_DESTROY handler returns
    // false instead of recursing.
    window->destroying = true;
    window->proc(window, WM_DESTROY, 0, 0);
    detail::DropWindowMessages(window);
    // The canvas does not pass to another live window; the next one created takes it.
    if (window == canvasOwner) {
        ShowCanvas(0);
        canvasOwner = nullptr;
    }
    *window = Window{};
    return true;
}

bool ShowWindow(Window* window, int showCommand) {
    if (!detail::LiveWindow(window)) return false;
    if (window != canvasOwner) return false;
    ShowCanvas(showCommand != SW_HIDE);
    return true;
}

// A live window without the canvas succeeds with an empty 0 x 0 rectangle.
bool GetClientRect(Window* window, Rect* rect) {
    if (!detail::LiveWindow(window) || !rect) return false;
    int width = 0, height = 0;
    if (window == canvasOwner) emscripten_get_canvas_element_size("#canvas", &width, &height);
    *rect = Rect{0, 0, width, height};
    return true;
}

// The cursor shows while the count is 0 or more: from 0, two hiding calls give -2, and two showing
// calls are needed before it returns.
int ShowCursor(bool show) {
    cursorCount += show ? 1 : -1;
    if (detail::Running()) SetCanvasCursor(cursorCount >= 0);
    return cursorCount;
}

const char* CanvasOf(Window* window) {
    return window && detail::LiveWindow(window) && window == canvasOwner ? "#canvas" : nullptr;
}

}  // namespace os
