// MP3 encoding with libmp3lame, for the soundtrack synthesizer and for the
// sound tests' fixtures. One call encodes a whole buffer into one file.
#pragma once

#include <cstdint>

// Encodes frames stereo frames of 44100 Hz interleaved floats (−1..1) into
// an MP3 file at path: constant bit rate kbps, with a LAME tag so that a
// decoder drops the encoder's delay and padding and gives back exactly
// frames frames. False when encoding or writing fails.
bool EncodeMp3(const char* path, const float* interleaved, uint32_t frames, int kbps);
