// The tail of every video capture, in one process, in --jobs copies or
// joined from farm parts: the lossless parts concatenated and encoded into
// one H.264 video with their sounds joined (or a video encoded already, with
// its WAV), then the mux with the sound, the check (ffprobe reads the file
// whole), the rename over the target and the report of a failure.
//
// From the first stop signal on, nothing is renamed over the target: a stop
// that comes during the tail ends the step it is in, and the tail starts
// again toward the target's .partial name (OnStop::partial) or writes
// nothing (OnStop::nothing, the farm's join: its parts stay for another
// run). After a stop, later stops change nothing. Program thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "options.h"

struct VideoPieces {
    std::vector<std::filesystem::path> videos;  // the lossless parts in order, or the one H.264 video
    std::vector<int64_t> lengthsUs;             // each part's length (parts only)
    std::vector<std::filesystem::path> wavs;    // each one's sound
    bool encoded = false;                       // videos[0] is H.264 already: nothing to encode
    int64_t frames = 0;                         // what the video holds
    int64_t samples = 0;                        // and its sound's length, in samples
};

enum class OnStop { partial, nothing };

// Writes pieces into out with options' encoder settings. Returns what was
// written: out, after a stop out's .partial name, or an empty path when
// nothing was (a failure is said, with its reason; a stop is left to the
// caller to report). work is a hidden folder for the temporaries, removed
// at the end (unused for an encoded video); the pieces are the caller's.
std::filesystem::path FinishVideo(const CaptureOptions& options, const VideoPieces& pieces,
                                  const std::filesystem::path& work,
                                  const std::filesystem::path& out, OnStop onStop);
