// Layout space: the fixed 1280 x 720 units of all 2D drawing, x to the right
// and y downwards, (0, 0) the top-left corner of the bound viewport. Points
// are turned into clip space here, on the CPU; the vertex shaders receive
// clip-space positions.
#pragma once

constexpr float layoutWidth = 1280;
constexpr float layoutHeight = 720;

// x / 640 - 1, written as the drawing code has always computed it.
inline float LayoutToClipX(float x) { return x * 0.0015625f - 1; }
// 1 - y / 360: layout y grows downwards, clip-space y upwards.
inline float LayoutToClipY(float y) { return -(y * (1.0f / 360) - 1); }
