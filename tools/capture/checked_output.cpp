// Hidden names, ffprobe's counts and the rename of a checked output.

#include "checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

#include "ffmpeg.h"

namespace fs = std::filesystem;

fs::path WritingName(const fs::path& target) {
    return target.parent_path() / ("." + target.stem().string() + ".writing-" +
                                   std::to_string(getpid()) + target.extension().string());
}

fs::path PartialName(const fs::path& target) {
    return target.parent_path() / (target.stem().string() + ".partial" + target.extension().string());
}

MediaCounts ProbeMedia(const fs::path& file) {
    MediaCounts counts;
    std::string text;
    // One line a stream: codec_type|nb_read_packets|duration_ts|time_base
    // (-count_packets reads every packet; a cut file counts short).
    if (!RunFfprobe({"-v", "error", "-count_packets", "-show_entries",
                     "stream=codec_type,nb_read_packets,duration_ts,time_base", "-of",
                     "compact=p=0:nk=1", file.string()},
                    &text))
        return counts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> field;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '|');) field.push_back(f);
        if (field.size() < 4) continue;
        // The fields come in the order of the stream's own entries:
        // codec_type, time_base, duration_ts, nb_read_packets.
        const std::string& type = field[0];
        const int64_t packets = std::atoll(field[3].c_str());
        if (type == "video" && counts.videoFrames < 0) counts.videoFrames = packets;
        if (type == "audio" && counts.audioSamples < 0) {
            int64_t num = 0, den = 0;
            if (std::sscanf(field[1].c_str(), "%lld/%lld", (long long*)&num, (long long*)&den) == 2 &&
                den > 0)
                counts.audioSamples = std::atoll(field[2].c_str()) * num * 44100 / den;
        }
    }
    return counts;
}

bool CheckMedia(const fs::path& file, int64_t frames, int64_t samples, std::string* why) {
    const MediaCounts found = ProbeMedia(file);
    if (found.videoFrames != frames) {
        *why = found.videoFrames < 0
                   ? "it cannot be read back"
                   : "it holds " + std::to_string(found.videoFrames) + " of " +
                         std::to_string(frames) + " frames";
        return false;
    }
    if (samples < 0) return true;
    // The length comes from the index; a file cut short already counted
    // short on its video packets, which are interleaved with the sound's.
    if (found.audioSamples < 0 || std::llabs(found.audioSamples - samples) > 1024) {
        *why = found.audioSamples < 0
                   ? "its sound cannot be read back"
                   : "its sound is " + std::to_string(found.audioSamples) + " samples long, not " +
                         std::to_string(samples);
        return false;
    }
    return true;
}

// std::filesystem's rename replaces the target on every system (the C
// library's does not on Windows).
bool Commit(const fs::path& written, const fs::path& target, std::string* why) {
    std::error_code error;
    fs::rename(written, target, error);
    if (!error) return true;
    *why = error.message();
    fs::remove(written, error);
    return false;
}
