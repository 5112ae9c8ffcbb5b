// platform/os internals shared by the layer's own files; not for other layers.
//
// The window record, the lookups the queue and event code need, the key
// helpers, and the reset hooks Init and Shutdown call on each part's state.
#pragma once

#include "platform/os/dialog.h"
#include "platform/os/os.h"

#include <cstdint>

struct SDL_Window;

namespace os {

// A window as the layer keeps it; records live in a fixed table in window_table.cpp.
struct Window {
    SDL_Window* sdl;
    uint32_t sdlId;       // SDL's window id, to route SDL events
    WindowProc proc;      // copied from the class when the window was created
    int classIndex;
    bool live;
    bool destroying;      // inside DestroyWindow: WM_DESTROY is being sent
    bool closeQueued;     // a close already queued its WM_DESTROY
    bool shownOffscreen = false;  // hidden offscreen windows: shown as the program sees it
};

namespace detail {

// sdl/backend.cpp (web/backend.cpp in the browser)
// Where SDL's offscreen driver has no GL (Windows: no EGL), the offscreen
// backend's windows are the display driver's, kept hidden.
#ifdef _WIN32
constexpr bool kHiddenOffscreenWindows = true;
#else
constexpr bool kHiddenOffscreenWindows = false;
#endif
bool Running();
bool Offscreen();  // running on the offscreen backend

// window_class.cpp
int FindClass(const char* className);  // index, or -1
WindowProc ClassProc(int classIndex);
void ResetClasses();

// window_table.cpp: the slots both window systems fill, and Win32's
// border around a client area of a window of this style.
constexpr int kMaxWindows = 8;
extern Window windows[kMaxWindows];
struct WindowBorder {
    int32_t left, top, right, bottom;
};
WindowBorder BorderOf(uint32_t style, bool hasMenu);
Window* LiveWindow(Window* window);  // the window when it is live, else null
Window* FirstLiveWindow();  // where keys go when no window has the focus
bool ClassInUse(int classIndex);
void QueueClose(Window* window);  // WM_DESTROY once per window, as a close gives
void CloseAllWindows();           // a quit request from the system

// sdl/window.cpp (web/window.cpp in the browser)
Window* WindowOfSdlId(uint32_t sdlId);
void DestroyAllWindows();         // silently, at Shutdown

// message_queue.cpp
void QueueMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);
void QueueMessageFirst(Window* window, uint32_t message, WParam wParam, LParam lParam);
void DropWindowMessages(Window* window);
void ResetQueue();

// sdl/events.cpp (web/events.cpp in the browser): the window system's
// pending events into the queue.
void PumpEvents();

// key_state.cpp
// Key codes are Windows virtual keys; shift, control and alt are kept by side
// (VK_LSHIFT ...) internally and reported by their generic code in messages.
constexpr int VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
              VK_RMENU = 0xA5;
int GenericKey(int sidedKey);
// Records a key change and queues its WM_KEYDOWN or WM_KEYUP.
void KeyChanged(Window* window, int sidedKey, bool down, bool repeat);
// Whether a generic or sided key is down as of the changes recorded.
bool RecordedKeyDown(int key);
void ResetKeys();

// sdl/keys.cpp (web/keys.cpp in the browser): the window system's key codes.
int SidedKeyOfSdl(int32_t sdlKeycode, int sdlScancode);  // 0 when unmapped
// Whether a generic or sided key is down, as the window system tells.
bool WindowedKeyDown(int key);

// sdl/tick.cpp, sdl/cursor.cpp, sdl/message_box.cpp (web/ in the browser)
void ResetTicks();
void ResetCursor();
void ResetMessageBoxes();

// sdl_system/system_message_box.cpp (win32/system_message_box.cpp on Windows):
// the system's blocking box of the given MB_ type over the window; false
// when it cannot be shown.
bool ShowSystemMessageBox(Window* owner, const char* caption, const char* text, uint32_t type);

// dialog.cpp: forgets the offscreen display modes and dialog script
void ResetDialogs();
// sdl_system/display_modes.cpp (web/dialog.cpp in the browser): the primary
// display's mode modeNumber; false past the last.
bool SystemDisplayMode(uint32_t modeNumber, DisplayMode* mode);

}  // namespace detail
}  // namespace os
