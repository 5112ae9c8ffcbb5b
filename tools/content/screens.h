// The release screenshots: one picture per row of the release table, each
// made with the techniques of its release's era and showing its title.
//
// screens.cpp walks the table, takes each row's scene from its list and
// writes the 960 x 480 JPEGs (several rows at once, one thread each). The
// scenes live in files by years, each with its list in table order:
//   era_oldschool.cpp   1991-1995  320 x 200 palette effects: plasma, rasters,
//                                  rasters, vectors, voxels (screens_oldschool.cpp,
//                                  screens_3d.cpp and screens_text.cpp hold the effects)
//   era_software3d.cpp  1996-2001  texture maps, chrome, bump, particles
//   era_shaders.cpp     2002-2009  mirrors, glass, lamps, soft particles
//   era_raymarch.cpp    2010-2017  distance fields, fog, focus
//   era_modern.cpp      2018-2024  haze, large soft lights
// The 3D scenes render through tracer.h in the look of their release's year
// (periods.cpp: software 3D 1996-1999, early hardware 3D 2000-2005, the
// shader years 2006-2012, the modern look from 2013). No two releases within
// ten years share a scene type: the generator refuses to write the pictures
// otherwise. Everything is deterministic.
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
inline Rgb Grey(float v) { return {v, v, v}; }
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

// Polygons, dots and blobs.
void VectorObject(Frame& frame, const Look& look);  // variant: the solid
void DotBall(Frame& frame, const Look& look);


// Text drawn over any frame with the 5 x 7 bitmap font (scale = frame
// pixels per font pixel).
void DrawBitmapText(Frame& frame, const char* text, float x, float y, float scale, Rgb colour,
                    float waveHeight = 0, float wavePhase = 0);
float BitmapTextWidth(const char* text, float scale);
// Text centred on x, at the largest whole scale up to maxScale that keeps it
// inside the frame with a margin on both sides; drawn with a dark shadow.
void DrawFittedText(Frame& frame, const char* text, float x, float y, float maxScale, Rgb colour);

Rgb Hsv(float h, float s, float v);
// A row's palette: a ramp from black for effects that read a level (fire,
// light, height), a cycle of hues for those that wrap around.
Palette RowPalette(Random& random, bool cyclic, bool fire);
// Scaled to the 960 x 480 of the pictures: nearest (chunky pixels) or bilinear.
Frame ScaleToPicture(const Frame& source, bool nearest);
// Channels rounded to the given number of levels (64: a VGA palette's steps).
void Quantise(Frame& frame, float redLevels, float greenLevels, float blueLevels);

// One release's picture: its scene type, unique within any ten years, and
// the function that draws it (960 x 480, from the row's seed, in the look of
// the row's year).
struct ReleaseScene {
    const char* type;
    Frame (*draw)(uint64_t seed, int year);
};
extern const ReleaseScene kOldschoolScenes[];
extern const int kOldschoolSceneCount;
extern const ReleaseScene kSoftware3dScenes[];
extern const int kSoftware3dSceneCount;
extern const ReleaseScene kShaderScenes[];
extern const int kShaderSceneCount;
extern const ReleaseScene kRaymarchScenes[];
extern const int kRaymarchSceneCount;
extern const ReleaseScene kModernScenes[];
extern const int kModernSceneCount;

}  // namespace content
