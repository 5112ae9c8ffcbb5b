// Frame constants: the music spectrum of the frame, handed to every pixel
// shader through one 528-byte constant buffer at pixel register b2.
//
// UploadFrameConstants runs once per frame, as the executor starts the
// frame's command list, and at every step of the loading screen, with the
// bands of the frame being drawn; nothing else writes or rebinds them. Single-threaded, on the render thread.
#pragma once

#include <cstdint>

#include "gfx/frame.h"

// The layout of frameConstantBuffer: register 0 x holds the integer 1,
// register 1 + i x holds band i; the other components carry nothing.
struct FrameConstants {
    int32_t frameFlags[4];
    float bands[spectrumBandCount][4];
};
static_assert(sizeof(FrameConstants) == 528);

// Builds the block afresh from bands (spectrumBandCount values), writes it
// whole into renderer.frameConstantBuffer and binds that buffer to pixel
// constant slot 2.
void UploadFrameConstants(const float* bands);
