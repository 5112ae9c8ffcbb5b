// Reading the presented frames back one frame late. Each presented back
// buffer is copied into one of two staging textures; the copy made one
// frame earlier is then mapped and read. So one copy is always in flight
// while the next frame is drawn, and a driver that copies asynchronously
// never makes the render thread wait for it. Render thread only.
//
// Order: CreateFrameReadback -> per presented frame CopyPresentedFrame, then
// ReadCopy of the older copy -> at the end ReadCopy of the newest ->
// ReleaseFrameReadback.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"

struct FrameReadback {
    int32_t width = 0, height = 0;          // of the back buffer, in pixels
    gpu::Ptr<gpu::Texture2D> staging[2];    // made by Create, emptied by Release
    int64_t frame[2] = {-1, -1};            // the frame number each holds; -1: none
    int newest = 0;                         // the staging texture copied last
};

// Two staging textures of the back buffer's size and format; false when
// they cannot be made.
bool CreateFrameReadback(FrameReadback* readback);
// Starts copying the back buffer as just presented, as frame `number`. The
// older frame in flight must have been read.
bool CopyPresentedFrame(FrameReadback* readback, int64_t number);
// The two copies in flight: the one made before the newest, and the newest.
enum class Copy { older, newest };

// True when that copy holds a frame not read yet.
bool HasCopy(const FrameReadback& readback, Copy which);
// Reads that copy into *number and rgba (RGBA8 rows, top row first; resized
// to fit), waiting for it to land. False when there is none or it cannot be
// mapped.
bool ReadCopy(FrameReadback* readback, Copy which, int64_t* number, std::vector<uint8_t>* rgba);
void ReleaseFrameReadback(FrameReadback* readback);
