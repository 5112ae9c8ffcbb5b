// The workbench's part of the development overlay: the timeline bar across
// the bottom (the show's 71 s, a tick for each of the 89 rows of the picture
// strip as it comes into view, the looped section, the current position),
// the state lines (playing or paused, speed, loop, position, reloads), the
// reload problems in red, and the key help on F1. Drawn after the music
// readout; text with DrawText, bars with DrawRect; nothing allocates.

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/dev_mode.h"
#include "app/clock.h"
#include "app/workbench.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "draw2d/draw2d.h"
#include "script/release_table.h"

namespace {

// The bar runs from x 40 to 1240 on a screen 1280 wide; with a show of 71 s, one 600 ms beat is
// about 10 units.
constexpr float kBarLeft = 40, kBarWidth = 1200, kBarTop = 654, kBarHeight = 10;
// Only this colour and kHelpBox have an alpha below 1, so only their rectangles are drawn between
// Blend(true) and Blend(false).
constexpr float kBand[4] = {0, 0, 0, 0.7f};  // behind the bar, over the spectrum's bars
constexpr float kBar[4] = {0.22f, 0.22f, 0.25f, 1};
constexpr float kSectionMark[4] = {0.05f, 0.05f, 0.05f, 1};
constexpr float kRowTick[4] = {0.6f, 0.6f, 0.65f, 1};
constexpr float kTenthRowTick[4] = {0.95f, 0.95f, 1, 1};
constexpr float kLoop[4] = {0.2f, 0.55f, 1, 1};
constexpr float kPosition[4] = {1, 0.78f, 0.15f, 1};
constexpr float kProblem[4] = {0.55f, 0.05f, 0.05f, 1};
constexpr float kHelpBox[4] = {0, 0, 0, 0.78f};

const char* const kHelp[] = {
    "Space: pause / resume",
    "Left / Right: one beat back / on (0.6 s)",
    "Down / Up: ten beats back / on",
    "Backspace: restart at 0",
    "1 .. 9: jump to 10 % .. 90 % of the show",
    "L: loop this 16-beat section (9.6 s) / stop",
    "[ / ]: half / double speed (1/4x .. 4x, silent off 1x)",
    "W S A D Q Z, Page Up / Down, Shift, Home: free camera",
    "F1: this help     Escape: quit",
    "Saving a file in Shaders/ or Data/ reloads it",
};

// Maps 0 to the bar's left edge and showLengthMs to its right edge, 1240. Nothing is clamped, so
// callers must pass times within the show.
float X(uint32_t ms) { return kBarLeft + kBarWidth * float(ms) / float(showLengthMs); }

// Font slot 3 is also the one DrawProblems measures for its red boxes; change both together.
void Text(float x, float y, const char* text) { DrawText(3, text, x, y, 1, textAlignLeft); }

void Blend(bool alpha) { SetAlphaBlend(alpha); }

// Later rectangles cover earlier ones, so the position mark comes last. Opaque blending is left on
// for what follows.
void DrawTimeline(uint32_t ms) {
    const TimeControl& time = workbench.time;
    Blend(true);
    DrawRect(0, kBarTop - 16, 1280, kBarHeight + 22, kBand);
    Blend(false);
    DrawRect(kBarLeft, kBarTop, kBarWidth, kBarHeight, kBar);
    // Starts one section in and stops short of the show's end, so neither edge of the bar gets a
    // mark.
    for (uint32_t section = sectionMs; section < showLengthMs; section += sectionMs)
        DrawRect(X(section), kBarTop, 1, kBarHeight, kSectionMark);
    if (time.looping) {
        // The last section may be shorter than 9.6 s; without the limit its rectangle would run
        // past the bar.
        const uint32_t end = std::min(time.loopStartMs + sectionMs, showLengthMs);
        DrawRect(X(time.loopStartMs), kBarTop + 2, X(end) - X(time.loopStartMs), kBarHeight - 4, kLoop);
    }
    for (int row = 0; row < kReleaseCount; ++row) {
        const bool tenth = row % 10 == 0;
        const float height = tenth ? 10 : 6;
        // Ticks stand on the bar's top edge and grow upwards, clear of the loop colour inside it.
        DrawRect(X(ReleaseRowMs(row)), kBarTop - height, 1, height, tenth ? kTenthRowTick : kRowTick);
    }
    // One unit to the left centres the 3-wide mark on the 1-wide tick of the same time.
    DrawRect(X(ms) - 1, kBarTop - 14, 3, kBarHeight + 18, kPosition);
}

// The step is shifted to an index, so 0 gives entry 2, "1x". There is no range check: step must
// stay within -2..2.
const char* SpeedName(int32_t step) {
    static const char* const kNames[] = {"1/4x", "1/2x", "1x", "2x", "4x"};
    return kNames[step - slowestSpeedStep];
}

void DrawState(uint32_t ms) {
    const TimeControl& time = workbench.time;
    char line[160];
    char loop[48] = "";
    if (time.looping)
        std::snprintf(loop, sizeof loop, "  loop %.1f-%.1f s", double(time.loopStartMs) / 1000,
                      double(std::min(time.loopStartMs + sectionMs, showLengthMs)) / 1000);
    // Whole beats counted from 0: 8000 ms / 600 shows beat 13.
    std::snprintf(line, sizeof line, "%s %s%s  beat %u", time.paused ? "paused" : "playing",
                  SpeedName(time.speedStep), loop, ms / beatMs);
    const int first = overlayFirstWorkbenchLine;
    Text(780, OverlayBaseline(first), line);
    std::snprintf(line, sizeof line, "reloads: %u   F1: keys", workbench.reloads);
    Text(780, OverlayBaseline(first + 1), line);
    if (workbench.watchNote[0]) Text(780, OverlayBaseline(first + 2), workbench.watchNote);
}

// Starts on the same text line as DrawState; the boxes end at x 770, left of its text at 780.
void DrawProblems() {
    for (int i = 0; i < workbench.problemCount; ++i) {
        const float y = OverlayBaseline(overlayFirstWorkbenchLine + i);
        const float step = OverlayLineStep();
        // From the baseline y, the box reaches one unit below the font's descent and is one line
        // step high.
        DrawRect(0, y - step + MeasureLineExtent(3).below + 1, 770, step, kProblem);
        Text(4, y, workbench.problems[i].line);
    }
}

void DrawHelp() {
    const float top = 170, lineHeight = OverlayLineStep();
    Blend(true);
    // The height follows the number of entries in kHelp, so a new line needs no change here.
    DrawRect(300, top, 680, lineHeight * float(std::size(kHelp)) + 24, kHelpBox);
    Blend(false);
    for (size_t i = 0; i < std::size(kHelp); ++i)
        Text(324, top + 28 + lineHeight * float(i), kHelp[i]);
}

}  // namespace

// Help is drawn last, to lie over everything else.
void DrawWorkbenchOverlay(const DemoFrame& frame) {
    const uint32_t ms = frame.elapsedMs;
    DrawTimeline(ms);
    DrawState(ms);
    DrawProblems();
    if (workbench.showKeys) DrawHelp();
}
