// The frame record: everything one drawn frame knows of time and music.
//
// The frame loop makes one after reading the demo clock and refreshing the
// music analysis, and passes it down to everything that draws by time or by
// the music (the script, the fades, the effects, the frame constants, the
// overlay). Nothing below the shell reads a clock or the analysis itself.
#pragma once

#include <cstdint>

constexpr int spectrumBandCount = 32;

// Made once per drawn frame by the frame loop; read-only below it.
struct DemoFrame {
    uint32_t elapsedMs;      // ms since playback started, mod 2^32; 0 before the first frame
    float elapsedSeconds;    // elapsedMs / 1000
    float bands[spectrumBandCount];  // the music's spectrum bands, each in [-3/127, 128/127];
                                     // all 0 before the first frame
    float musicLevel;        // RMS of the last 50 ms of the music, 0..1; 0 before the first frame
};

// Milliseconds as seconds, the one conversion every clock value goes through.
inline float SecondsOf(uint32_t ms) { return float(ms) / 1000; }
