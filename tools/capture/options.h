// The capture tool's command line: what to render, at which size and rate,
// and where to write it. Parsed once by main before anything starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaptureOptions {
    int32_t width = 1280, height = 720;  // pixels of the picture; --size
    int64_t rateNumerator = 60;           // frames per second as N/D; --fps
    int64_t rateDenominator = 1;
    std::string out = "out/brevantis.mp4";  // --out
    int64_t fromMs = 0;                     // --from, show time in ms; 0: the start
    int64_t toMs = -1;                      // --to, exclusive; -1: to the show's end
    std::vector<int64_t> atMs;              // --at moments in ms, ascending
    std::string pngDir;                     // --png
    std::string loadingDir;                 // --loading
    int64_t jobs = 1;                       // --jobs: processes drawing the video at once
    std::string part;                       // --part: write a lossless part at this prefix
    bool help = false;                      // --help
    bool version = false;                   // --version
};

// Fills options from the arguments; false with a one-line reason on bad input.
bool ParseOptions(int argc, char** argv, CaptureOptions* options, std::string* error);

// The --help text.
const char* UsageText();
