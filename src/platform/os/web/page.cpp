// The page beyond the window system (web/page.h): its address's request,
// the state it shows and its closing overlay.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/os/web/internal.h"
#include "platform/os/web/page.h"

namespace os {
namespace {

// -1 when the address has no "at"; the size's two numbers, 0 when absent.
EM_JS(double, AddressAt, (), {
    var value = new URLSearchParams(location.search).get('at');
    if (value === null || value === "" || !isFinite(Number(value)) || Number(value) < 0) return -1;
    return Number(value);
});

EM_JS(int, AddressSize, (int which), {
    var value = new URLSearchParams(location.search).get('size') || "";
    var match = /^([0-9]+)x([0-9]+)$/.exec(value);
    if (!match) return 0;
    return Number(match[which + 1]);
});

EM_JS(void, ShowState, (const char* text), {
    var state = UTF8ToString(text);
    Brevantis.page.state = state;
    if (state === 'frame-ready') document.title = state;
    var status = document.getElementById('status');
    if (status) status.style.display = state === 'loading' ? 'block' : 'none';
});

EM_JS(void, ShowFrame, (double seconds), {
    var page = Brevantis.page;
    page.showTime = seconds;
    page.audioTime = Brevantis.heardAtTick;
    page.contextTime = Brevantis.context ? Brevantis.context.currentTime : -1;
    page.frames += 1;
});

EM_JS(void, ShowEnd, (const char* text), {
    Brevantis.overlay('end-of-show', 'Morvane - Brevantis', UTF8ToString(text), [{
        id: 'run-again', label: 'Run again', onclick: function() { location.reload(); }
    }]);
});

detail::FrameAtRequest frameAt{};  // what PageAsksForMoment read from the address

}  // namespace

const detail::FrameAtRequest& detail::PageFrameAt() { return frameAt; }

bool PageAsksForMoment(uint32_t showMs, uint32_t* ms) {
    frameAt = {};
    const double at = AddressAt();
    // None, a malformed one or one past the show's end: the show, with its form.
    if (at < 0 || std::round(at * 1000) > double(showMs)) return false;
    frameAt.requested = true;
    frameAt.ms = uint32_t(std::lround(at * 1000));
    frameAt.width = AddressSize(0);
    frameAt.height = AddressSize(1);
    if (frameAt.width <= 0 || frameAt.height <= 0 || frameAt.width > 16384 ||
        frameAt.height > 16384)
        frameAt.width = frameAt.height = 0;
    if (ms) *ms = frameAt.ms;
    return true;
}

void SetPageState(const char* state) { ShowState(state); }

void ReportShowFrame(uint32_t showMs) { ShowFrame(showMs / 1000.0); }

void ShowEndOfShow(const char* text) { ShowEnd(text); }

}  // namespace os
