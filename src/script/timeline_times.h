// The timeline's own moments, in whole milliseconds of the demo clock: when
// the intro, the strip and the closing begin and end, the fades to and from
// black, the music's fade and the show's end. They are the show's frame, not
// its look: the sections and kicks the art follows are the section map's
// (script/sections.h).
#pragma once

#include <cstdint>

namespace timeline {

constexpr uint32_t kTitlesInMs = 1000;          // the logo and the titles start to fade in
constexpr uint32_t kOutOfBlackMs = 2000;        // the background is out of black; logo and titles held
constexpr uint32_t kIntroOutMs = 6000;          // logo and titles start to fade out
constexpr uint32_t kStripMs = 8000;             // the intro is over; the strip starts to rise
constexpr uint32_t kClosingMs = 62000;          // the background fades to black; the closing fades in
constexpr uint32_t kBackgroundBlackMs = 64000;  // the background is black from here on
constexpr uint32_t kFadeOutMs = 68000;          // everything, the music too, starts to fade out
constexpr uint32_t kBlackMs = 70000;            // black and silent
constexpr uint32_t kEndMs = 71000;              // the strip ends; the frame loop ends after the first frame past it
constexpr uint32_t kClosingLogoEndMs = 80000;   // the end of the closing logo's window and of the last black fade
constexpr uint32_t kBackgroundBlackEndMs = 82000;  // the end of the background's black fade

// A moment in seconds, as the script's eased pictures take it.
constexpr float Seconds(uint32_t ms) { return float(ms) / 1000; }

}  // namespace timeline
