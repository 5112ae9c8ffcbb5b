// The content generator's shared pieces: an RGBA8 picture in memory, a
// deterministic random source, PNG writing, and the table of picture kinds.
//
// Each kind of picture lives in a file of its own (grain.cpp, ...) and adds
// one row to kGenerators in generators.cpp. Everything runs on one thread;
// the same build always writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first, 4 bytes per pixel

    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

Picture MakePicture(int width, int height);

// A small fixed-sequence generator (SplitMix64): same seed, same numbers on
// every compiler and library, unlike the standard distributions.
struct Random {
    uint64_t state;
    uint64_t next();
    float unit();  // [0, 1)
};

// Writes a PNG; false (with a message on stderr) when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);
// Writes 8-bit RGB rows (width x 3 bytes each) as a JPEG of the given quality.
bool WriteJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality);

// One picture kind: writes its files under outDir (which exists); false on failure.
struct Generator {
    const char* name;
    bool (*generate)(const std::string& outDir);
};

extern const Generator kGenerators[];
extern const int kGeneratorCount;

// The generators.
bool GenerateGrain(const std::string& outDir);
bool GenerateScreens(const std::string& outDir);  // screens.cpp
bool GenerateLogo(const std::string& outDir);     // logo.cpp
bool GenerateFilmStrip(const std::string& outDir);  // film_strip.cpp

}  // namespace content
