// The manifest of a farm capture's part, written and read.

#include "manifest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "checked_output.h"

namespace fs = std::filesystem;

// Turns the description of a capture's part into key=value lines and back. PartManifest fills the
// map, WriteManifest puts it on disk, ReadManifest rebuilds it, and ManifestNumber takes checked
// numbers out of it. The nine keys here are those of PartManifest's thirteen that describe the
// whole capture; part, first_frame, frames and samples describe one part alone.
const char* const kCaptureKeys[9] = {"version",   "renderer", "size",    "fps",  "from_ms",
                                     "to_ms",     "subframes", "shutter", "parts"};

Manifest PartManifest(const CaptureOptions& options, const std::string& renderer, int64_t index,
                      int64_t count, const FrameRange& range) {
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    // range.end is exclusive. Samples are the difference of two FrameSample positions, so the
    // counts of adjoining parts add up to the whole's without rounding drift.
    return {{"version", BREVANTIS_VERSION},
            {"renderer", renderer},
            {"size", std::to_string(options.width) + "x" + std::to_string(options.height)},
            {"fps", std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator)},
            {"from_ms", std::to_string(options.fromMs)},
            {"to_ms", std::to_string(options.toMs)},
            {"subframes", std::to_string(options.subframes)},
            {"shutter", std::to_string(options.shutterDegrees)},
            {"parts", std::to_string(count)},
            {"part", std::to_string(index)},
            {"first_frame", std::to_string(range.first)},
            {"frames", std::to_string(range.end - range.first)},
            {"samples", std::to_string(FrameSample(rate, range.end) - FrameSample(rate, range.first))}};
}

bool WriteManifest(const fs::path& path, const Manifest& manifest) {
    const fs::path writing = WritingName(path);
    std::ofstream file(writing);
    for (const auto& [key, value] : manifest) file << key << '=' << value << '\n';
    // Closing flushes what is still buffered, so a late write error shows in the test of file
    // below.
    file.close();
    std::string why;
    if (file && Commit(writing, path, &why)) return true;
    std::error_code error;
    fs::remove(writing, error);
    return false;
}

bool ReadManifest(const fs::path& path, Manifest* manifest) {
    std::ifstream file(path);
    if (!file) return false;
    manifest->clear();
    for (std::string line; std::getline(file, line);) {
        const size_t equals = line.find('=');
        // The first '=' splits the line, so a value may be empty or hold further '=' signs; a
        // blank line fails.
        if (equals == std::string::npos || equals == 0) return false;
        (*manifest)[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return true;
}

int64_t ManifestNumber(const Manifest& manifest, const std::string& key) {
    const auto found = manifest.find(key);
    // Fifteen digits always fit an int64_t, and a refused sign keeps -1 free to mean failure.
    if (found == manifest.end() || found->second.empty() ||
        found->second.find_first_not_of("0123456789") != std::string::npos ||
        found->second.size() > 15)
        return -1;
    return std::atoll(found->second.c_str());
}
