// The tick count in the browser: the page's clock (web/brevantis.js), which
// follows the soundtrack's heard time on the audio context while it plays
// and performance.now() otherwise, so that picture and music stay locked.
// SetTickCount stops it at the value given (the page's frame-at-time mode);
// from then on it moves only by SetTickCount and AdvanceTickCount.
#include <emscripten.h>

#include <cmath>

#include "platform/os/internal.h"

namespace os {
namespace {

bool frozen = false;
uint32_t frozenTicks = 0;

EM_JS(double, PageTicks, (), { return Brevantis.ticks(); });

}  // namespace

void detail::ResetTicks() {
    frozen = false;
    frozenTicks = 0;
}

uint32_t GetTickCount() {
    if (frozen) return frozenTicks;
    return uint32_t(uint64_t(std::floor(PageTicks())));
}

void SetTickCount(uint32_t ms) {
    frozen = true;
    frozenTicks = ms;
}

void AdvanceTickCount(uint32_t ms) {
    if (frozen) frozenTicks += ms;
}

}  // namespace os
