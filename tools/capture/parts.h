// A capture on a render farm: --part I/N draws one part of the frames (split
// as --jobs splits them) into FOLDER/part-I-of-N.nut (FFV1, lossless) and
// its sound into part-I-of-N.wav, as a --jobs copy draws its part, with a
// manifest (manifest.h) beside them; --join
// DIR checks that the parts 1..N are all there, whole and made alike, and
// encodes them as a capture in one process encodes its frames: the same
// file. FOLDER is --out without its extension + ".parts". The part is
// drawn under hidden names and muxed, checked and renamed once whole; a
// part already there that matches its manifest and reads back whole is not
// drawn again. Program thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "frame_times.h"
#include "manifest.h"
#include "options.h"

struct PartPlan {
    int64_t index = 0, count = 0;  // part index (1..count) of count
    FrameRange range{0, 0};        // its frames
    std::filesystem::path file;      // FOLDER/part-I-of-N.nut
    std::filesystem::path wav;       // FOLDER/part-I-of-N.wav
    std::filesystem::path manifest;  // FOLDER/part-I-of-N.manifest
    std::filesystem::path drawing;   // FOLDER/.part-I-of-N.drawing-PID: + .nut and .wav while drawn
};

// "part I of N".
std::string PartName(int64_t index, int64_t count);
// Where the parts of a capture into out go.
std::filesystem::path PartsFolder(const std::filesystem::path& out);
// Part options.partIndex of options.partCount of the capture into out.
PartPlan PlanPart(const CaptureOptions& options, const std::filesystem::path& out);

// True when the part's file and manifest are there, the manifest is
// expected and the file holds the frames and the sound it says.
bool PartIsDone(const PartPlan& plan, const Manifest& expected);
// Checks the drawn video and sound and renames them and the manifest into
// place; the drawn files are removed either way. False with the reason in *why.
bool FinishPart(const PartPlan& plan, const Manifest& manifest, std::string* why);
// Removes what drawing the part left.
void RemoveDrawing(const PartPlan& plan);

// --join: the parts in dir into out, encoded with options' encoder settings.
// False after saying which part is missing, short or made differently.
bool JoinParts(const CaptureOptions& options, const std::filesystem::path& dir,
               const std::filesystem::path& out);
