// The files the capture writes itself: PNG pictures (stb_image_write) and
// 16-bit stereo WAV sound. WritePng may run on any thread (the encoder
// thread writes the frames of a video this way without ffmpeg); a WavFile
// belongs to one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes RGBA8 rows (top row first) as an opaque RGB PNG, under a hidden
// name beside path first and then renamed over it, so that a failed write
// (a full disk) leaves no cut file. False on failure, with the reason in
// *why when given.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width,
              int32_t height, std::string* why = nullptr);

// A 44100 Hz, 16-bit stereo WAV written as it grows; Close fills in the lengths.
struct WavFile {
    FILE* file = nullptr;  // null when closed or when opening failed
    uint64_t frames = 0;   // sample frames written
    bool failed = false;   // a write failed; the file is incomplete
};

bool OpenWav(WavFile* wav, const std::string& path);
// Appends interleaved stereo floats (-1..1; beyond is clipped).
void AppendWav(WavFile* wav, const float* samples, uint64_t frames);
// Writes the lengths and closes; false when anything failed.
bool CloseWav(WavFile* wav);
