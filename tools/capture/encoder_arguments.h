// The ffmpeg command lines of a capture: the H.264 encoder fed raw frames
// through a pipe, the lossless part of a --jobs capture, the join of such
// parts, and the final mux with the sound. A capture in parts ends in the
// same H.264 encoder as a capture in one go, run with the same command line
// on the same raw RGBA frames through a pipe: so both write the same file.
// The same settings alone are not enough: when the height is no multiple
// of 16 the encode depends on heap bytes nobody wrote (its output changes
// with MALLOC_PERTURB_), so on what the process did before: an ffmpeg that
// decodes FFV1 parts from a concat list itself writes other bytes than one
// fed raw frames.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "options.h"

using Arguments = std::vector<std::string>;

// Raw RGBA frames of the capture's size and rate on standard input.
Arguments RawFramesInput(const CaptureOptions& options);
// The frames of the concat list file `list` (parts in order), one stream.
Arguments ConcatInput(const std::filesystem::path& list);
// H.264 (yuv420p or, with --ten-bit, yuv420p10le; BT.709) at the options'
// quality and preset into video, no sound.
Arguments H264Output(const CaptureOptions& options, const std::filesystem::path& video);
// A lossless part (FFV1 in NUT): decodes to the very RGB values it was given.
Arguments PartOutput(const std::filesystem::path& video);
// The frames of the concat list file `list` decoded to raw RGBA at the
// options' rate on standard output: what RawFramesInput reads.
Arguments JoinFramesArguments(const CaptureOptions& options, const std::filesystem::path& list);
// The WAV parts of the concat list file `list`, joined sample for sample.
Arguments JoinWavArguments(const std::filesystem::path& list, const std::filesystem::path& wav);
// The video stream as it is with the sound as AAC at the options' bit rate
// into out (MP4).
Arguments MuxArguments(const CaptureOptions& options, const std::filesystem::path& video,
                       const std::filesystem::path& wav,
                       const std::filesystem::path& out);

// Writes a concat demuxer list naming files in order; false on failure.
// durationsUs, when given, is each file's length in microseconds: a part's
// video stores no length of its last frame, and without one the next part
// would start a frame early.
bool WriteConcatList(const std::filesystem::path& list,
                     const std::vector<std::filesystem::path>& files,
                     const std::vector<int64_t>& durationsUs = {});
