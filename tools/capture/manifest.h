// The manifest beside each part of a farm capture (--part I/N): what made
// the part, as plain "key=value" lines. The capture's keys (kCaptureKeys:
// the options that change the pictures or the sound, the program's version,
// the OpenGL renderer, the number of parts) must be the same in every part
// of a join: llvmpipe's output can differ with the processor it runs on.
// The part's own keys say which frames and samples it holds, and its place
// in the split; the hash keys what its files held when it was drawn
// (FileHash, file_hash.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "frame_times.h"
#include "options.h"

using Manifest = std::map<std::string, std::string>;

extern const char* const kCaptureKeys[9];
constexpr const char* kVideoHashKey = "video_fnv1a64";  // of the part's .nut
constexpr const char* kSoundHashKey = "sound_fnv1a64";  // of its .wav

// The manifest of part index (1..count) of options' capture, holding range.
Manifest PartManifest(const CaptureOptions& options, const std::string& renderer, int64_t index,
                      int64_t count, const FrameRange& range);

// Writes manifest to path (under a hidden name first, then renamed).
bool WriteManifest(const std::filesystem::path& path, const Manifest& manifest);
// Reads path's lines; false when it cannot be read or a line is not key=value.
bool ReadManifest(const std::filesystem::path& path, Manifest* manifest);

// The first key of keys on which a and b differ, as "KEY 'A', not 'B'";
// empty when they agree on all of them.
template <size_t N>
std::string ManifestDifference(const Manifest& a, const Manifest& b, const char* const (&keys)[N]) {
    for (const char* key : keys) {
        const auto x = a.find(key), y = b.find(key);
        const std::string va = x == a.end() ? "(none)" : x->second;
        const std::string vb = y == b.end() ? "(none)" : y->second;
        if (va != vb) return std::string(key) + " '" + va + "', not '" + vb + "'";
    }
    return "";
}

// A whole number from manifest's key; -1 when it is missing or not one.
int64_t ManifestNumber(const Manifest& manifest, const std::string& key);
