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
    std::string jobsPart;                   // --jobs-part: a --jobs copy's lossless part at this prefix
    int64_t partIndex = 0;                  // --part I/N: this part (1..N) of partCount; 0: none
    int64_t partCount = 0;
    std::string joinDir;                    // --join: the folder of the parts to join
    int32_t subframes = 1;                  // --subframes: renders averaged into a frame
    int32_t shutterDegrees = 180;           // --shutter: open for this much of 360 a frame
    int32_t crf = 20;                       // --crf: the H.264 quality (lower is better)
    std::string encoderPreset = "veryfast"; // --preset: x264's speed preset
    std::string audioBitrate = "192k";      // the AAC bit rate; 320k for --quality release
    bool tenBit = false;                    // --ten-bit: H.264 High 10 (yuv420p10le)
    bool help = false;                      // --help
    bool version = false;                   // --version
};

// Fills options from the arguments; false with a one-line reason on bad input.
bool ParseOptions(int argc, char** argv, CaptureOptions* options, std::string* error);

// The --help text.
const char* UsageText();
