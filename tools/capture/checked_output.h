// Outputs that are never lost and never reported as written when they are
// not: each file is written under a hidden name beside its target, checked,
// and only then renamed over the target, so an existing target survives any
// failure (a full disk, a crash, a signal). A video is checked by ffprobe
// reading every packet of it: ffmpeg's own exit status is not enough (it
// exits with 0 when the disk fills up while it writes the index).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The hidden name beside target that a file is written under first:
// DIR/.STEM.writing-PID.EXT (the extension kept for ffmpeg's muxer choice).
std::filesystem::path WritingName(const std::filesystem::path& target);
// Where an interrupted capture goes: DIR/STEM.partial.EXT.
std::filesystem::path PartialName(const std::filesystem::path& target);

// What ffprobe counts when it reads the whole file: -1 where it found no
// stream of that kind or could not read the file.
struct MediaCounts {
    int64_t videoFrames = -1;   // packets of the first video stream
    int64_t audioSamples = -1;  // the first audio stream's length, in 44100 Hz samples
};
MediaCounts ProbeMedia(const std::filesystem::path& file);

// True when file holds exactly frames video frames and (unless samples is
// -1) sound within one AAC frame (1024 samples) of samples long. Otherwise
// false with what was found in *why.
bool CheckMedia(const std::filesystem::path& file, int64_t frames, int64_t samples,
                std::string* why);

// Renames written over target; false with the reason in *why.
bool Commit(const std::filesystem::path& written, const std::filesystem::path& target,
            std::string* why);
