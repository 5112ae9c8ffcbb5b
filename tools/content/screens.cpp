// The release screenshots: Data/pictures/<releasePictures[i]> for every row
// of the release table, 960 x 480 JPEG, then Data/pictures/.stamp once all
// were written (the build waits for the stamp).
//
// Row i gets its effect from kRowEffects (no effect twice in the same form:
// a repeated effect takes its next variant), its colours and parameters from
// a random source seeded with the row, and the look of its era:
//   rows  0-29  320 x 200 or 320 x 240, 256 colours of 6-bit steps, blocky
//   rows 30-59  640 x 480, 16-bit colour up to row 44, bilinear scaling
//   rows 60-88  960 x 480 smooth, polygons and text at 2 x 2 samples

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "screens.h"
#include "script/release_table.h"

namespace content {
namespace {

constexpr int kWidth = 960, kHeight = 480;
constexpr int kFirstMiddleRow = 30, kFirstLateRow = 60;

const Effect kRowEffects[kReleaseCount] = {
    // 1991-1999
    Plasma, Moire, Tunnel, Fire, CopperBars, Starfield, Rotozoom, Plasma, Twister, VoxelLandscape,
    DotBall, Lens, Tunnel, Shadebobs, DotBall, WaterRipples, FractalZoom, BumpMap, Moire, VectorObject,
    Metaballs, Fire, VectorObject, SineScroller, VectorObject, Starfield, CopperBars, Rotozoom, Tunnel,
    FractalZoom,
    // 2000-2010
    Plasma, Particles, VectorObject, BumpMap, Metaballs, VoxelLandscape, Tunnel, DotBall, WaterRipples,
    Shadebobs, VectorObject, Lens, FractalZoom, Twister, Particles, Starfield, RayMarch, Moire, Rotozoom,
    VectorObject, Metaballs, SineScroller, RayMarch, Fire, Plasma, DotBall, CopperBars, RayMarch, BumpMap,
    VoxelLandscape,
    // 2011-2024
    RayMarch, Particles, Metaballs, VectorObject, RayMarch, Tunnel, FractalZoom, RayMarch, Plasma, DotBall,
    RayMarch, WaterRipples, VectorObject, RayMarch, Particles, Lens, RayMarch, VoxelLandscape, Metaballs,
    RayMarch, Starfield, BumpMap, RayMarch, Twister, FractalZoom, RayMarch, Moire, RayMarch, RayMarch,
};

Rgb Hsv(float h, float s, float v) {
    h = Fract(h) * 6;
    const int i = int(h);
    const float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// A row's palette: a ramp from black for the effects that read a level
// (fire, light, height), a cycle of hues for those that wrap around.
Palette RowPalette(Random& random, bool cyclic, bool fire) {
    const float hue = random.unit(), spread = 0.08f + 0.3f * random.unit();
    if (fire) {
        const Rgb keys[] = {{0, 0, 0}, Hsv(hue * 0.15f - 0.05f + (random.unit() < 0.3f ? 0.55f : 0), 1, 0.6f),
                            Hsv(hue * 0.1f + 0.05f, 0.9f, 1), {1, 1, 0.6f}, {1, 1, 1}};
        return GradientPalette(keys, 5, false);
    }
    if (cyclic) {
        const Rgb keys[] = {Hsv(hue, 0.9f, 0.15f), Hsv(hue + spread, 0.85f, 0.9f), Hsv(hue + 2 * spread, 0.5f, 1),
                            Hsv(hue + 3 * spread, 0.9f, 0.6f)};
        return GradientPalette(keys, 4, true);
    }
    const Rgb keys[] = {Hsv(hue, 0.8f, 0.05f), Hsv(hue, 0.85f, 0.45f), Hsv(hue + spread, 0.7f, 0.85f),
                        Hsv(hue + 2 * spread, 0.25f, 1)};
    return GradientPalette(keys, 4, false);
}

Frame Downsample(const Frame& big, int factor) {
    Frame small = MakeFrame(big.width / factor, big.height / factor);
    const float k = 1.0f / float(factor * factor);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            Rgb sum;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) sum = sum + big.at(x * factor + i, y * factor + j);
            small.at(x, y) = sum * k;
        }
    return small;
}

Frame Scale(const Frame& source, bool nearest) {
    Frame out = MakeFrame(kWidth, kHeight);
    const float sx = float(source.width) / kWidth, sy = float(source.height) / kHeight;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (nearest) {
                out.at(x, y) = source.at(int(float(x) * sx), int(float(y) * sy));
                continue;
            }
            const float fx = std::max((float(x) + 0.5f) * sx - 0.5f, 0.0f), fy = std::max((float(y) + 0.5f) * sy - 0.5f, 0.0f);
            const int x0 = std::min(int(fx), source.width - 1), y0 = std::min(int(fy), source.height - 1);
            const int x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
            const float tx = fx - float(x0), ty = fy - float(y0);
            out.at(x, y) = Mix(Mix(source.at(x0, y0), source.at(x1, y0), tx), Mix(source.at(x0, y1), source.at(x1, y1), tx), ty);
        }
    return out;
}

// Rounds every channel to the given number of levels (64 for a VGA
// palette's 6-bit steps, 32 or 64 for 16-bit colour).
void Quantise(Frame& f, float redLevels, float greenLevels, float blueLevels) {
    for (Rgb& p : f.pixels) {
        p.r = std::round(Clamp01(p.r) * (redLevels - 1)) / (redLevels - 1);
        p.g = std::round(Clamp01(p.g) * (greenLevels - 1)) / (greenLevels - 1);
        p.b = std::round(Clamp01(p.b) * (blueLevels - 1)) / (blueLevels - 1);
    }
}

std::string Title(int row) {
    const char* caption = releaseCaptions[row];
    const char* star = std::strchr(caption, '*');
    return star ? std::string(caption, size_t(star - caption)) : std::string(caption);
}

// The group's mark or the release's title over some of the stills, as the
// productions of each era liked to show it.
void Overlay(Frame& f, int row, const Look& look) {
    const float h = float(f.height);
    if (row < kFirstMiddleRow && row % 3 == 0) {
        const float scale = std::max(1.0f, std::floor(h / 100));
        DrawBitmapText(f, "MORVANE", scale * 3 + scale, scale * 3 + scale, scale, Rgb{0, 0, 0});
        DrawBitmapText(f, "MORVANE", scale * 3, scale * 3, scale, look.palette(230));
    } else if (row >= kFirstMiddleRow && row < kFirstLateRow && row % 4 == 1) {
        const float scale = h / 70;
        for (int y = int(h - scale * 11); y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) f.at(x, y) = f.at(x, y) * 0.3f;
        const std::string text = "MORVANE PRESENTS " + Title(row) + " ...";
        DrawBitmapText(f, text.c_str(), float(f.width) * 0.3f, h - scale * 9, scale, look.palette(220), scale * 0.8f, float(row));
    } else if (row >= kFirstLateRow && row % 5 == 2) {
        const std::string text = Title(row);
        const float scale = h / 160;
        DrawBitmapText(f, text.c_str(), float(f.width) - BitmapTextWidth(text.c_str(), scale) - scale * 12,
                       h - scale * 16, scale, Rgb{0.9f, 0.9f, 0.9f});
    }
}

Frame RenderRow(int row) {
    Random random{0x4D52560000ull + uint64_t(row) * 7919};
    const Effect effect = kRowEffects[row];
    int variant = 0;
    for (int i = 0; i < row; ++i) variant += kRowEffects[i] == effect;
    const bool cyclic = effect == Plasma || effect == Shadebobs || effect == FractalZoom || effect == Moire ||
                        effect == Rotozoom || effect == Tunnel;
    Look look;
    look.palette = RowPalette(random, cyclic, effect == Fire || (effect == Particles && variant % 2 == 0));
    look.time = 0.5f + random.unit() * 9;
    look.a = random.unit();
    look.b = random.unit();
    look.variant = variant;
    look.seed = random.next();
    look.tint = Rgb{0.3f + 0.7f * random.unit(), 0.3f + 0.7f * random.unit(), 0.4f + 0.6f * random.unit()};

    if (row < kFirstMiddleRow) {
        Frame f = MakeFrame(320, row % 2 ? 240 : 200);
        effect(f, look);
        Overlay(f, row, look);
        Quantise(f, 64, 64, 64);
        return Scale(f, true);
    }
    if (row < kFirstLateRow) {
        Frame f = MakeFrame(640, 480);
        effect(f, look);
        Overlay(f, row, look);
        if (row < 45) Quantise(f, 32, 64, 32);
        return Scale(f, false);
    }
    look.smooth = true;
    if (effect == RayMarch) {
        Frame f = MakeFrame(640, 320);
        effect(f, look);
        Frame out = Scale(f, false);
        Overlay(out, row, look);
        return out;
    }
    const bool fine = effect == VectorObject || effect == DotBall || row % 5 == 2;
    Frame f = MakeFrame(kWidth * (fine ? 2 : 1), kHeight * (fine ? 2 : 1));
    effect(f, look);
    Overlay(f, row, look);
    return fine ? Downsample(f, 2) : f;
}

bool WriteFrame(const std::string& path, const Frame& f) {
    std::vector<uint8_t> bytes(size_t(f.width) * size_t(f.height) * 3);
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        const Rgb& p = f.pixels[i];
        bytes[i * 3] = uint8_t(std::lround(Clamp01(p.r) * 255));
        bytes[i * 3 + 1] = uint8_t(std::lround(Clamp01(p.g) * 255));
        bytes[i * 3 + 2] = uint8_t(std::lround(Clamp01(p.b) * 255));
    }
    return WriteJpeg(path, f.width, f.height, bytes.data(), 90);
}

}  // namespace

Frame MakeFrame(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), Rgb{});
    return f;
}

Palette GradientPalette(const Rgb* keys, int count, bool wrap) {
    Palette p;
    const int spans = wrap ? count : count - 1;
    for (int i = 0; i < 256; ++i) {
        const float position = float(i) / (wrap ? 256.0f : 255.0f) * float(spans);
        const int k = std::min(int(position), spans - 1);
        p.colours[i] = Mix(keys[k], keys[(k + 1) % count], position - float(k));
    }
    return p;
}

bool GenerateScreens(const std::string& outDir) {
    const std::string dir = outDir + "/pictures";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "content: cannot create %s\n", dir.c_str());
        return false;
    }
    bool ok = true;
    for (int row = 0; row < kReleaseCount; ++row) {
        std::string name;
        for (wchar_t c : releasePictures[row]) name += c > 0 && c < 128 ? char(c) : '_';
        ok = WriteFrame(dir + "/" + name, RenderRow(row)) && ok;
    }
    if (!ok) return false;
    std::ofstream stamp(dir + "/.stamp", std::ios::trunc);
    stamp << kReleaseCount << " pictures\n";
    return bool(stamp);
}

}  // namespace content
