// The page's events as messages. The browser calls the handlers below
// between the program's frames (the program yields to it at every present
// and while it waits); they queue the messages at once, so PumpEvents has
// nothing left to do.
//
// Keys reach the program's window while it is live and no overlay of the
// page has them. Leaving full screen (which the browser does on Escape,
// without telling the page the key) closes the window, as Escape ends the
// show.
#include <emscripten/html5.h>

#include "platform/os/internal.h"
#include "platform/os/web/internal.h"

namespace os::detail {
namespace {

bool wasFullscreen = false;

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void* /*user*/) {
    Window* window = FirstLiveWindow();
    if (!window || !Running()) return EM_FALSE;
    const int key = SidedKeyOfDom(event->code, event->key);
    if (key == 0) return EM_FALSE;
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    KeyChanged(window, key, down, down && event->repeat);
    // The browser keeps its own keys (reload, developer tools, ...).
    const bool browserKey = event->ctrlKey || event->metaKey || (key >= VK_F1 && key < VK_F1 + 24);
    return browserKey ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnFullscreen(int /*eventType*/, const EmscriptenFullscreenChangeEvent* event, void*) {
    if (event->isFullscreen) {
        wasFullscreen = true;
    } else if (wasFullscreen) {
        wasFullscreen = false;
        CloseAllWindows();
    }
    return EM_FALSE;
}

}  // namespace

void ListenToPage() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                             OnFullscreen);
}

void PumpEvents() {}

}  // namespace os::detail
