// Turns pending SDL events into queued messages; PeekMessage calls this.
//
// Key presses and releases become WM_KEYDOWN / WM_KEYUP, a window's close
// button becomes WM_DESTROY for that window. SDL_QUIT (the last window closed,
// or an interrupt signal) closes the windows not closed yet, or asks the
// program to quit when it has none.
#include "platform/os/internal.h"

#include <SDL.h>

namespace os::detail {
namespace {

void OnKey(const SDL_KeyboardEvent& event) {
    int key = SidedKeyOfSdl(event.keysym.sym, event.keysym.scancode);
    if (key == 0) return;
    Window* window = WindowOfSdlId(event.windowID);
    if (!window) window = FirstLiveWindow();
    bool down = event.type == SDL_KEYDOWN;
    KeyChanged(window, key, down, down && event.repeat != 0);
}

}  // namespace

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OnKey(event.key);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    QueueClose(WindowOfSdlId(event.window.windowID));
                break;
            case SDL_QUIT:
                CloseAllWindows();
                break;
            default:
                break;
        }
    }
}

}  // namespace os::detail
