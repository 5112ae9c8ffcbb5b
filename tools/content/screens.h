// The release screenshots: one picture per row of the release table, each a
// still of a different real-time effect in the style of its year.
//
// screens.cpp chooses, per row, the effect, its look and the era (resolution,
// colour depth, smoothing), renders into a Frame, reduces it to the era's
// colours, scales it to 960 x 480 and writes the JPEG. The effects live in
// one file per family: screens_oldschool.cpp (per-pixel and palette
// effects), screens_3d.cpp (polygons, dots, particles, blobs),
// screens_raymarch.cpp (distance-field scenes) and screens_text.cpp (the
// bitmap font, scrollers and logos). One thread; everything is deterministic.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace content {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b + a * -1.0f) * t; }
inline float Fract(float x) { return x - std::floor(x); }
inline float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Colours in linear 0..1 floats, rows top first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Frame MakeFrame(int width, int height);

// 256 colours; an index wraps around.
struct Palette {
    Rgb colours[256];
    const Rgb& operator()(int index) const { return colours[index & 255]; }
    const Rgb& operator()(float v) const { return colours[int(std::floor(v * 256)) & 255]; }
};

// A palette running through keys at even steps, cyclic when wrap is set.
Palette GradientPalette(const Rgb* keys, int count, bool wrap);

// What makes one row's still differ from another of the same effect.
struct Look {
    float time = 0;       // the moment of the effect, seconds
    float a = 0, b = 0;   // shape parameters, 0..1, meaning per effect
    int variant = 0;      // sub-kind, meaning per effect
    bool smooth = false;  // late era: smooth shading, lighting, more detail
    uint64_t seed = 1;    // for the effect's own random choices
    Palette palette;
    Rgb tint;             // a second colour of the row (lights, sky, text)
};

using Effect = void (*)(Frame& frame, const Look& look);

// Per-pixel and palette effects.
void Plasma(Frame& frame, const Look& look);
void Tunnel(Frame& frame, const Look& look);
void Rotozoom(Frame& frame, const Look& look);
void Fire(Frame& frame, const Look& look);
void Starfield(Frame& frame, const Look& look);
void CopperBars(Frame& frame, const Look& look);
void Twister(Frame& frame, const Look& look);
void Moire(Frame& frame, const Look& look);
void Shadebobs(Frame& frame, const Look& look);
void WaterRipples(Frame& frame, const Look& look);
void FractalZoom(Frame& frame, const Look& look);
void VoxelLandscape(Frame& frame, const Look& look);
void BumpMap(Frame& frame, const Look& look);
void Lens(Frame& frame, const Look& look);

// Polygons, dots and blobs.
void VectorObject(Frame& frame, const Look& look);  // variant: the solid
void DotBall(Frame& frame, const Look& look);
void Particles(Frame& frame, const Look& look);
void Metaballs(Frame& frame, const Look& look);

// Distance-field scenes; variant: the scene.
void RayMarch(Frame& frame, const Look& look);

// Text: a whole-screen sine scroller, and text drawn over any frame with the
// 5 x 7 bitmap font (scale = frame pixels per font pixel).
void SineScroller(Frame& frame, const Look& look);
void DrawBitmapText(Frame& frame, const char* text, float x, float y, float scale, Rgb colour,
                    float waveHeight = 0, float wavePhase = 0);
float BitmapTextWidth(const char* text, float scale);

}  // namespace content
