// The time control's pure functions; see time_control.h.
#include "app/time_control.h"

#include <algorithm>

#include "app/clock.h"
#include "platform/os/os.h"

namespace {

// Turns the system tick count into show time that can be paused, slowed, looped and moved. The
// record keeps an anchor, a show time paired with the tick at which it held, and the present time
// is derived from the ticks since then. A change of pause, loop or speed first moves the anchor to
// now, so that the new state applies only from here on. Moves and loop wraps also count in jumps.
constexpr int kLeftBracket = 0xDB;   // VK_OEM_4, '[' on a US layout
constexpr int kRightBracket = 0xDD;  // VK_OEM_6, ']'

// The section at the show's end may be cut short.
uint32_t LoopEnd(const TimeControl& control) {
    return std::min(control.loopStartMs + sectionMs, showLengthMs);
}

// Show time elapsed over delta ticks at the record's speed.
uint32_t Scaled(uint32_t delta, int32_t speedStep) {
    // The step is a power of two: 100 ticks give 200 ms at step 1 and 25 ms at step -2.
    if (speedStep >= 0) return delta << speedStep;
    return delta >> -speedStep;
}

// The unsigned subtraction stays right when the tick count wraps past zero between anchor and now.
uint32_t Unwrapped(const TimeControl& control, uint32_t now) {
    if (control.paused) return control.anchorMs;
    return control.anchorMs + Scaled(now - control.anchorTick, control.speedStep);
}

// The remainder copes with overshooting by several lengths: in a loop from 8000 to 12000, 17000
// becomes 9000.
uint32_t Wrapped(const TimeControl& control, uint32_t ms) {
    if (!control.looping || ms < LoopEnd(control)) return ms;
    return control.loopStartMs + (ms - control.loopStartMs) % (LoopEnd(control) - control.loopStartMs);
}

// The time must be read before the tick is replaced. While paused only the tick moves, so the
// paused span is not counted on resuming.
void Anchor(TimeControl& control, uint32_t now) {
    control.anchorMs = ShowTimeAt(control, now);
    control.anchorTick = now;
}

void MoveTo(TimeControl& control, uint32_t now, uint32_t ms) {
    control.anchorTick = now;
    control.anchorMs = std::min(ms, showLengthMs);
    // The loop follows to the section holding the target; otherwise the next wrap could pull the
    // time back.
    if (control.looping) control.loopStartMs = control.anchorMs / sectionMs * sectionMs;
    control.jumps += 1;
}

}  // namespace

uint32_t ShowTimeAt(const TimeControl& control, uint32_t now) {
    return Wrapped(control, Unwrapped(control, now));
}

// Unlike ShowTimeAt, this stores the wrap in the anchor and counts it, once however many lengths
// were passed.
uint32_t AdvanceTimeControl(TimeControl& control, uint32_t now) {
    const uint32_t ms = Unwrapped(control, now);
    if (control.looping && ms >= LoopEnd(control)) {
        control.anchorMs = Wrapped(control, ms);
        control.anchorTick = now;
        control.jumps += 1;
    }
    return ShowTimeAt(control, now);
}

void TogglePause(TimeControl& control, uint32_t now) {
    Anchor(control, now);
    control.paused = !control.paused;
}

void StepBeats(TimeControl& control, uint32_t now, int32_t beats) {
    const int64_t ms = ShowTimeAt(control, now);
    // Forward counts from the beat at or before now, backward from the one at or after. With beats
    // of 500 ms, 1200 steps to 1500 or 1000. Signed arithmetic lets a step before the start clamp
    // to 0.
    const int64_t beat = beats > 0 ? ms / beatMs + beats : (ms + beatMs - 1) / beatMs + beats;
    MoveTo(control, now, uint32_t(std::max<int64_t>(0, beat * beatMs)));
}

void JumpTo(TimeControl& control, uint32_t now, uint32_t ms) { MoveTo(control, now, ms); }

void ToggleLoop(TimeControl& control, uint32_t now) {
    // Anchoring while the old loop still applies keeps the wrapped time when looping is switched
    // off.
    Anchor(control, now);
    control.looping = !control.looping;
    control.loopStartMs = control.anchorMs / sectionMs * sectionMs;
}

void ChangeSpeed(TimeControl& control, uint32_t now, int32_t steps) {
    Anchor(control, now);
    control.speedStep = std::clamp(control.speedStep + steps, slowestSpeedStep, fastestSpeedStep);
}

bool ApplyTimeKey(TimeControl& control, uint32_t now, int virtualKey, bool repeat) {
    switch (virtualKey) {
        // Arrows are handled before the repeat test, so holding one keeps stepping.
        case os::VK_LEFT: StepBeats(control, now, -1); return true;
        case os::VK_RIGHT: StepBeats(control, now, 1); return true;
        case os::VK_DOWN: StepBeats(control, now, -10); return true;
        case os::VK_UP: StepBeats(control, now, 10); return true;
        default: break;
    }
    const bool toggle = virtualKey == os::VK_SPACE || virtualKey == os::VK_BACK ||
                        (virtualKey >= '1' && virtualKey <= '9') || virtualKey == 'L' ||
                        virtualKey == kLeftBracket || virtualKey == kRightBracket;
    if (!toggle) return false;
    if (repeat) return true;  // held down: once per press
    if (virtualKey == os::VK_SPACE) TogglePause(control, now);
    if (virtualKey == os::VK_BACK) JumpTo(control, now, 0);
    // Each digit is a tenth of the show: '5' lands halfway.
    if (virtualKey >= '1' && virtualKey <= '9') JumpTo(control, now, uint32_t(virtualKey - '0') * showLengthMs / 10);
    if (virtualKey == 'L') ToggleLoop(control, now);
    if (virtualKey == kLeftBracket) ChangeSpeed(control, now, -1);
    if (virtualKey == kRightBracket) ChangeSpeed(control, now, 1);
    return true;
}
