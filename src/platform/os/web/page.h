// platform/os in the browser: what the page offers beyond the window
// system's calls. Only the browser build has it (web/page.cpp).
//
// The page's address may ask for one moment of the show instead of the
// show: index.html?at=SECONDS&size=WIDTHxHEIGHT skips the setup form (the
// size is then the one mode offered, the default 1280 x 720 without it),
// and the program draws that moment on a clock standing still.
//
// What the page shows of the program's state is kept in the global
// `brevantis` object of the page, for its tests: state, showTime,
// audioTime, frames (web/brevantis.js).
#pragma once

#include <cstdint>

namespace os {

// Reads the address once, before the setup form: the moment it asks for, in
// ms, within 0..showMs; false when it asks for the show (no "at", or one
// that is malformed, negative or past showMs), which then has its form.
bool PageAsksForMoment(uint32_t showMs, uint32_t* ms);
// The program's state as the page shows it: "loading", "running",
// "frame-ready", "ended" or "failed". "frame-ready" is also the page's title.
void SetPageState(const char* state);
// One drawn frame of the show, at showMs after its start.
void ReportShowFrame(uint32_t showMs);
// The page's closing overlay with its text, offering to run the show again.
void ShowEndOfShow(const char* text);

}  // namespace os
