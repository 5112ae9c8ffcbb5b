// The looks of the years from 1996 on, so that the pictures age with their
// releases:
//   1996-1999  software 3D at 320 x 160 (a 320 x 200 mode with its letterbox),
//              each pixel 3 x 3 in the picture; no shadows, one ray a pixel,
//              unfiltered textures; 1996-97 flat-shaded polygons in a
//              256-colour palette of the picture's own, 1998-99 Gouraud in
//              dithered 16-bit
//   2000-2005  early hardware 3D at the picture's size, one ray a pixel (the
//              edges alias): vertex lighting with broad highlights, polygons
//              that show, hard shadows, lens flares, colours that clip
//   2006-2012  the shader years: anti-aliased, normal maps from the textures,
//              shadow maps with a little softness, strong bloom and glow,
//              depth of field, a film curve and a vivid grade
//   2013-2017  distance fields: large soft lights, ambient occlusion, fog
//   2018-      volumetric light and a path-traced look with the ACES curve
// The two last are the modern look; both are anti-aliased.

#include <algorithm>
#include <vector>

#include "tracer.h"

namespace content {
namespace {

constexpr int kPictureWidth = 960, kPictureHeight = 480;

// A lens flare in the display-space picture: a hot core, a horizontal
// streak and a row of coloured ghosts on the line through the centre.
void AddFlare(Frame& f, float lx, float ly, Rgb colour) {
    const float h = float(f.height), cx = float(f.width) * 0.5f, cy = h * 0.5f;
    struct Ghost {
        float along, radius;
        Rgb tint;
    };
    const Ghost ghosts[] = {{0.45f, 0.025f, {0.9f, 0.5f, 0.2f}}, {0.8f, 0.06f, {0.3f, 0.8f, 0.4f}},
                            {1.25f, 0.018f, {0.5f, 0.6f, 1.0f}}, {1.6f, 0.1f, {0.6f, 0.3f, 0.9f}},
                            {2.1f, 0.045f, {1.0f, 0.7f, 0.3f}}};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float dx = (px - lx) / h, dy = (py - ly) / h, r2 = dx * dx + dy * dy;
            float core = 0.9f * std::exp(-r2 / 0.0012f) + 0.25f * std::exp(-std::sqrt(r2) / 0.09f);
            core += 0.45f * std::exp(-std::fabs(dy) / 0.004f) * std::exp(-std::fabs(dx) / 0.3f);
            Rgb add = colour * core;
            for (const Ghost& g : ghosts) {
                const float gx = lx + (cx - lx) * g.along, gy = ly + (cy - ly) * g.along;
                const float d = std::sqrt((px - gx) * (px - gx) + (py - gy) * (py - gy)) / (g.radius * h);
                if (d >= 1.1f) continue;
                const float disc = 0.06f * (1 - Smooth(0.85f, 1.05f, d)) + 0.09f * Smooth(0.7f, 0.95f, d) * (1 - Smooth(0.95f, 1.1f, d));
                add = add + g.tint * colour * disc;
            }
            f.at(x, y) = f.at(x, y) + add;
        }
}

// Flares from the first two lights that have one and that the camera sees:
// the engines of the time gave them to the main lights only.
void AddFlares(const Scene& s, Frame& f) {
    int flares = 0;
    for (const Light& l : s.lights) {
        if (!l.flare || flares == 2) continue;
        const V3 at = l.sun ? s.eye + Normalise(l.position) * 500 : l.position;
        float x, y;
        if (!Project(s, at, f.width, f.height, &x, &y)) continue;
        if (x < -0.05f * float(f.width) || x > 1.05f * float(f.width) || y < -0.1f * float(f.height) || y > 1.1f * float(f.height))
            continue;
        if (!LineOfSight(s, s.eye, at, l.sun ? 0.0f : 0.6f)) continue;
        const float peak = std::max(l.colour.r, std::max(l.colour.g, l.colour.b));
        AddFlare(f, x, y, l.colour * (std::min(peak, 1.5f) / std::max(peak, 1e-3f)));
        ++flares;
    }
    for (Rgb& p : f.pixels) p = {Clamp01(p.r), Clamp01(p.g), Clamp01(p.b)};
}

// A 256-colour mode's picture: a palette made for it by median cut (the box
// of colours with the widest spread of one channel is split at its median,
// until there are 256; each colour is its box's mean), then every pixel the
// nearest palette colour after a light 4 x 4 ordered dither.
void Palettise(Frame& f) {
    constexpr int kColours = 256;
    auto channel = [](const Rgb& c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); };
    std::vector<Rgb> colours = f.pixels;
    struct Box {
        size_t first, last;  // [first, last) of colours
        int widest;
        float spread;
    };
    auto measure = [&](size_t first, size_t last) {
        Box box{first, last, 0, 0};
        for (int k = 0; k < 3; ++k) {
            float low = 1e9f, high = -1e9f;
            for (size_t i = first; i < last; ++i) {
                low = std::min(low, channel(colours[i], k));
                high = std::max(high, channel(colours[i], k));
            }
            if (high - low > box.spread) box = {first, last, k, high - low};
        }
        return box;
    };
    std::vector<Box> boxes{measure(0, colours.size())};
    while (int(boxes.size()) < kColours) {
        size_t pick = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].spread > boxes[pick].spread) pick = i;
        const Box box = boxes[pick];
        if (box.spread <= 0 || box.last - box.first < 2) break;
        const size_t middle = (box.first + box.last) / 2;
        std::nth_element(colours.begin() + long(box.first), colours.begin() + long(middle), colours.begin() + long(box.last),
                         [&](const Rgb& a, const Rgb& b) { return channel(a, box.widest) < channel(b, box.widest); });
        boxes[pick] = measure(box.first, middle);
        boxes.push_back(measure(middle, box.last));
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        Rgb sum;
        for (size_t i = box.first; i < box.last; ++i) sum = sum + colours[i];
        palette.push_back(sum * (1.0f / float(box.last - box.first)));
    }
    static const float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float dither = ((kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16 - 0.5f) * 0.05f;
            const Rgb want = f.at(x, y) + Grey(dither);
            float best = 1e9f;
            for (const Rgb& c : palette) {
                const float dr = c.r - want.r, dg = c.g - want.g, db = c.b - want.b;
                const float d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    f.at(x, y) = c;
                }
            }
        }
}

}  // namespace

EraStyle StyleOfYear(int year) {
    EraStyle e;
    if (year <= 1999) {
        e.width = 320;
        e.height = 160;
        e.samples = 1;
        e.palette = year <= 1997;
        e.highColour = year > 1997;
        e.facets = year <= 1997 ? 14 : 0;
        e.texels = year <= 1997 ? 8 : 16;
        return e;
    }
    if (year <= 2005) {
        e.samples = 1;
        e.shadows = true;
        e.reflections = true;
        e.highlightLimit = 10;
        e.saturation = 1.2f;
        e.facets = 22;
        e.lensFlare = true;
        return e;
    }
    e.samples = 2;
    e.shadows = true;
    e.softShadows = true;
    e.reflections = true;
    e.bloom = true;
    e.filmic = true;
    if (year <= 2012) {
        e.lightSamples = 4;
        e.normalMaps = 1;
        e.bloomStrength = 0.9f;
        e.bloomThreshold = 0.45f;
        e.depthOfField = true;
        e.saturation = 1.3f;
        e.vignette = 0.35f;
        return e;
    }
    e.occlusion = true;
    e.lightSamples = 4;
    if (year <= 2017) {
        e.occlusionSamples = 4;
        e.saturation = 1.15f;
        e.depthOfField = true;
        e.bloomStrength = 0.3f;
        e.vignette = 0.25f;
        return e;
    }
    e.occlusionSamples = 6;
    e.saturation = 1.2f;
    e.volumetric = true;
    e.bloomStrength = 0.25f;
    e.aces = true;
    e.vignette = 0.2f;
    return e;
}

Frame TraceShot(const Scene& scene, int year, uint64_t seed) {
    const EraStyle style = StyleOfYear(year);
    Frame f = RenderScene(scene, style, seed);
    if (style.palette) Palettise(f);
    if (style.lensFlare) AddFlares(scene, f);
    return f;
}

Frame ToPicture(const Frame& traced) {
    if (traced.width == kPictureWidth && traced.height == kPictureHeight) return traced;
    if (kPictureWidth % traced.width == 0 && traced.width * kPictureHeight == traced.height * kPictureWidth)
        return ScaleToPicture(traced, true);
    return ScaleToPicture(traced, false);
}

Frame Develop(const Scene& scene, int year, uint64_t seed) { return ToPicture(TraceShot(scene, year, seed)); }

}  // namespace content
