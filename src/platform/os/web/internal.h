// platform/os internals of the browser build (web_*.cpp): the page's canvas,
// its key events and what the page was asked for in its address.
#pragma once

#include <cstdint>

namespace os::detail {

// web/keys.cpp: a DOM key event's code ("KeyA", "Escape", "ShiftLeft") and
// key ("a") as a sided virtual key; 0 when unmapped.
int SidedKeyOfDom(const char* code, const char* key);

// web/events.cpp: starts listening to the page's keys and full-screen changes.
void ListenToPage();

// web/page.cpp: the address's frame-at-time request (?at=S&size=WxH), as
// PageAsksForMoment read it; none before.
struct FrameAtRequest {
    bool requested;
    uint32_t ms;             // the moment of the show
    int32_t width, height;   // the picture's size; 0 when not given
};
const FrameAtRequest& PageFrameAt();

}  // namespace os::detail
