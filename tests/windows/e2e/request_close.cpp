// A window manager's close request, on Xlib (kept apart from the tests: its
// macros clash with GoogleTest's names).
#include <X11/Xlib.h>

#include <string>

namespace winshow {

bool RequestClose(const std::string& display, const std::string& windowId) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::stoul(windowId, nullptr, 0));
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

}  // namespace winshow
