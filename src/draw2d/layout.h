// Layout space: the fixed 1280 x 720 units of all 2D drawing, x to the right
// and y downwards, (0, 0) the top-left corner of the bound viewport. Points
// are turned into clip space here, on the CPU; the vertex shaders receive
// clip-space positions.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

constexpr float layoutWidth = 1280;
constexpr float layoutHeight = 720;

// x / 640 - 1, written as the drawing code has always computed it.
inline float LayoutToClipX(float x) { return x * 0.0015625f - 1; }
// 1 - y / 360: layout y grows downwards, clip-space y upwards.
inline float LayoutToClipY(float y) { return -(y * (1.0f / 360) - 1); }

// Layout columns left <= x < right (0..1280); empty when right <= left.
struct LayoutSpan {
    float left = 0, right = 0;
};

// The scene's pixel columns (or rows) left <= i < right; empty when right <= left.
struct PixelSpan {
    int32_t left = 0, right = 0;
};

// Layout columns, and within them the rows top <= y < bottom (0..720):
// a rectangle; empty when either span is.
struct LayoutBox {
    LayoutSpan columns;
    float top = 0, bottom = 0;
};

// The parts of a width x height target around the pixel box columns x rows
// (each span left <= i < right): the columns beside it at full height, then
// its own columns above it and below it; empty parts are left out. Returns
// how many of around were filled.
int PartsAround(PixelSpan columns, PixelSpan rows, int32_t width, int32_t height, gpu::Rect (&around)[4]);
