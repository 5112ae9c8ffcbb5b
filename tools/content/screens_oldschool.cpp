// The per-pixel and palette effects of the release screenshots: plasma,
// tunnel, rotozoomer, fire, starfield, copper bars, twister, moire,
// shadebobs, water ripples, fractal zoom, voxel landscape and bump mapping.
// Each fills the whole frame at whatever size it is given; the
// variant picks one of the effect's forms, look.smooth a softer, richer one.

#include <algorithm>

#include "screens.h"

namespace content {
namespace {

// Computes a value for each pixel or column from its position and the Look, and turns it into
// colour mainly through look.palette. At gives coordinates that do not depend on resolution,
// Pattern the repeating textures, and Hash, Noise and Fbm the heights for terrain and bumps.
// Nothing is kept between calls, so the same frame size and Look give the same picture. Fire and
// Shadebobs fill a buffer first and colour it at the end, while Starfield, Twister, CopperBars and
// VoxelLandscape paint over a background, so their drawing order matters.
constexpr float kPi = 3.14159265f;

// Centred coordinates: y from -0.5 to 0.5, x scaled alike.
struct Centred {
    float x, y;
};
Centred At(const Frame& f, int x, int y) {
    // Both axes divide by the height, so circles stay round. In a 320 x 200 frame, pixel 0,0 is
    // (-0.7975, -0.4975).
    const float h = float(f.height);
    return {(float(x) + 0.5f - float(f.width) * 0.5f) / h, (float(y) + 0.5f - h * 0.5f) / h};
}

// A repeating texture of the old days: xor bands, checks or rings, 0..1.
float Pattern(float u, float v, int kind) {
    // floor rather than a plain cast: a cast would send both -0.5 and 0.5 to cell 0 and double the
    // cell at the origin.
    const int iu = int(std::floor(u * 64)), iv = int(std::floor(v * 64));
    switch (kind % 3) {
        // The mask keeps 0 to 63 for negative cells too. Cells 5 and 3 give 6 / 63, about 0.1.
        case 0: return float((iu ^ iv) & 63) / 63.0f;
        case 1: return ((iu / 8 + iv / 8) & 1) ? 0.85f : 0.25f + 0.1f * Fract(u * 8);
        default: return 0.5f + 0.5f * std::sin(u * 2 * kPi * 4) * std::cos(v * 2 * kPi * 3);
    }
}

// Smooth value noise on a 2D lattice (hash per lattice point), about -1..1.
float Hash(int x, int y, uint64_t seed) {
    // Going through uint32_t gives negative lattice points a well defined bit pattern.
    uint64_t h = seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull) ^
                 (uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, and the
    // subtraction centres them on zero.
    return float(h >> 40) / float(1ull << 23) - 1.0f;
}

float Noise(float x, float y, uint64_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float tx = x - float(x0), ty = y - float(y0);
    // These weights have zero slope at both ends, so neighbouring cells meet without a visible
    // crease. At a lattice point the result is that point's hash.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
    const float c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float Fbm(float x, float y, uint64_t seed, int octaves) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed and half the strength of the last, so four sum to at most
        // 0.94. The factor 2.03, not 2, keeps the octaves' lattices from coinciding.
        sum += Noise(x, y, seed + uint64_t(i)) * amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

}  // namespace

void Plasma(Frame& f, const Look& l) {
    const float t = l.time, k1 = 6 + 10 * l.a, k2 = 5 + 9 * l.b;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            float v;
            switch (l.variant % 4) {
                case 0:
                    // Four sines give v a range of -4 to 4. The other variants scale their terms
                    // to the same range, which the division by 8 below depends on.
                    v = std::sin(p.x * k1 + t) + std::sin(p.y * k2 + t * 1.3f) +
                        std::sin((p.x + p.y) * k1 * 0.7f + t * 0.7f) +
                        std::sin(std::sqrt(p.x * p.x + p.y * p.y) * k2 * 1.5f - t);
                    break;
                case 1: {
                    const float cx = p.x + 0.5f * std::sin(t * 0.5f), cy = p.y + 0.4f * std::cos(t * 0.3f);
                    // The 1 under the root rounds off the point the rings would otherwise have at
                    // their centre.
                    v = std::sin(std::sqrt(100 * (cx * cx + cy * cy) + 1) + t) * 2 +
                        std::sin(p.x * k1 * std::sin(t * 0.5f) + p.y * k2 * std::cos(t * 0.33f) + t) * 2;
                    break;
                }
                case 2:
                    v = 4 * std::sin(k1 * p.x + 3 * std::sin(k2 * p.y + t)) * std::cos(k2 * 0.5f * p.y - t);
                    break;
                default:
                    v = 4 * std::sin(std::atan2(p.y, p.x) * 5 + std::sin(p.x * p.y * k1 * 4 + t) * 2 +
                                     std::sqrt(p.x * p.x + p.y * p.y) * k2);
            }
            // Time pushes the index past 1 and the palette wraps it, so colours cycle; a palette
            // whose ends differ shows a seam.
            const float index = v / 8 + 0.5f + t * 0.05f;
            Rgb c = l.palette(index);
            // Blends two neighbouring entries by the fraction lost in the lookup. Index 0.502 is
            // 128.51, so entry 129 gets 51 percent.
            if (l.smooth) c = Mix(c, l.palette(index + 1.0f / 256), Fract(index * 256));
            f.at(x, y) = c;
        }
}

void Tunnel(Frame& f, const Look& l) {
    const int kind = l.variant % 3;
    const float t = l.time;
    const float cx = 0.25f * std::sin(t * 0.7f) * l.a, cy = 0.15f * std::cos(t * 0.5f) * l.b;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            Centred p = At(f, x, y);
            p.x -= cx;
            p.y -= cy;
            // The larger of the two distances makes square rings, and so a square tunnel.
            const float r = kind == 2 ? std::max(std::fabs(p.x), std::fabs(p.y))
                                      : std::sqrt(p.x * p.x + p.y * p.y);
            const float angle = std::atan2(p.y, p.x) / (2 * kPi) + 0.5f;
            // The lower limit on r caps the depth at 30 in the centre, where it would otherwise be
            // infinite.
            const float depth = 0.3f / std::max(r, 0.01f);
            // The angle runs 0 to 1 and is multiplied by whole numbers only, so the texture meets
            // itself where atan2 jumps.
            float v = Pattern(depth + t * 0.6f, angle * (kind == 1 ? 1 : 2) + t * 0.1f, l.variant);
            if (kind == 1) v = 0.5f + 0.5f * std::sin(depth * 20 + angle * 2 * kPi * 3);
            // Darkens the centre, where the texture is too fine for the pixels; full brightness is
            // reached at r = 0.45.
            const float shade = Clamp01(r * 2.2f);
            Rgb c = l.palette(v * 0.95f);
            if (l.smooth) c = c + l.tint * (0.5f * std::pow(1 - Clamp01(r * 4), 3.0f));
            f.at(x, y) = c * shade;
        }
}

void Rotozoom(Frame& f, const Look& l) {
    const float angle = l.time * 0.7f + l.a * 6, zoom = 0.6f + 1.8f * l.b;
    // Rotation and zoom are folded into one pair of factors. A larger zoom steps faster through
    // the texture and so shows smaller tiles.
    const float ca = std::cos(angle) * zoom, sa = std::sin(angle) * zoom;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            const float u = p.x * ca - p.y * sa + l.time * 0.1f, v = p.x * sa + p.y * ca;
            float value;
            if (l.variant % 3 == 2) {
                // the group's letter as a tile: an M of three bars
                const float tu = Fract(u * 4), tv = Fract(v * 4);
                // The first two tests are the upright posts. The rest are two slanted strokes
                // whose distance from the middle shrinks from 0.3 at tv 0 to nothing at 0.55,
                // where they meet.
                const bool bar = tu < 0.2f || tu > 0.8f || (tv < 0.55f && std::fabs(tu - 0.5f) < 0.6f * (0.55f - tv) && std::fabs(std::fabs(tu - 0.5f) - (0.55f - tv) * 0.55f) < 0.12f);
                value = bar ? 0.8f + 0.15f * tv : 0.15f + 0.1f * Pattern(u, v, 2);
            } else {
                value = Pattern(u, v, l.variant);
            }
            f.at(x, y) = l.palette(value * 0.97f + l.time * 0.02f);
        }
}

void Fire(Frame& f, const Look& l) {
    const int w = f.width, h = f.height;
    std::vector<float> heat(size_t(w) * size_t(h), 0.0f);
    Random random{l.seed};
    // Cooling is divided by the height, so flames fill a similar share of the frame at any
    // resolution.
    const float decay = (0.9f + 2.5f * l.a) / float(h);
    // Heat climbs a row or two per step, so one and a half heights of steps carry it from the
    // bottom to the top.
    const int steps = h + h / 2;
    // Sideways reach grows with the width: 2 pixels at 320, 4 at 960.
    const int spread = 1 + w / 320;
    for (int step = 0; step < steps; ++step) {
        for (int x = 0; x < w; ++x) {
            const float hot = random.unit();
            // Odd variants split the bottom row into strips of w / 16 pixels and cool every third
            // one, leaving gaps between flames. This needs a width of at least 16, or the strip
            // width is zero.
            const float gap = (l.variant % 2 && (x / (w / 16)) % 3 == 0) ? 0.3f : 1.0f;
            heat[size_t(h - 1) * size_t(w) + size_t(x)] = (hot > 0.4f ? 1.0f : 0.2f) * gap;
        }
        // Going from the top down lets the buffer be updated in place: the rows below still hold
        // the previous step's heat when they are read.
        for (int y = 0; y < h - 1; ++y)
            for (int x = 0; x < w; ++x) {
                const int xl = std::max(x - spread, 0), xr = std::min(x + spread, w - 1);
                const int y1 = y + 1, y2 = std::min(y + 2, h - 1);
                const float sum = heat[size_t(y1) * size_t(w) + size_t(xl)] +
                                  heat[size_t(y1) * size_t(w) + size_t(xr)] +
                                  heat[size_t(y1) * size_t(w) + size_t(x)] +
                                  heat[size_t(y2) * size_t(w) + size_t(x)];
                // The mean of four cells below, less the cooling. The floor at zero keeps cold
                // cells from going negative and dragging down later means.
                heat[size_t(y) * size_t(w) + size_t(x)] = std::max(sum * 0.25f - decay, 0.0f);
            }
    }
    // Heat is capped at 0.999 because 1 would wrap to palette entry 0 and paint the hottest cells
    // as the coldest.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.at(x, y) = l.palette(std::min(heat[size_t(y) * size_t(w) + size_t(x)], 0.999f));
}

void Starfield(Frame& f, const Look& l) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) f.at(x, y) = Mix(l.palette(0), l.tint * 0.3f, float(y) / float(f.height));
    Random random{l.seed};
    const int kind = l.variant % 3;
    const float h = float(f.height);
    const int count = 600 + int(l.a * 900);
    auto plot = [&](float fx, float fy, float size, Rgb c) {
        // A size under 1 gives radius 0, a single pixel.
        const int r = std::max(int(size), 0);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = int(fx) + dx, y = int(fy) + dy;
                if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
                float k = 1;
                if (l.smooth) {
                    const float d = std::sqrt(float(dx * dx + dy * dy)) / (size + 0.5f);
                    // Fades to nothing at size + 0.5, a divisor that stays above zero even for the
                    // smallest stars.
                    k = std::max(0.0f, 1 - d);
                    k *= k;
                }
                f.at(x, y) = f.at(x, y) + c * k;
            }
    };
    for (int i = 0; i < count; ++i) {
        const float sx = random.unit() * 2 - 1, sy = random.unit() * 2 - 1;
        // Time lowers z, so stars approach and reappear at the back. The 0.02 bounds the divisions
        // by z below.
        const float z = Fract(random.unit() - l.time * 0.2f) + 0.02f;
        const Rgb colour = l.palette(0.5f + 0.5f * (1 - z));
        if (kind == 2) {
            // parallax layers scrolling sideways
            const float layer = float(1 + int(random.unit() * 3));
            // The layer, 1 to 3, scales speed, size and trail length together, so the faster stars
            // also look nearer. Fract brings a star back in on the other side.
            const float x = Fract(sx * 0.5f + 0.5f + l.time * 0.05f * layer) * float(f.width);
            for (int s = 0; s < int(layer * 3 * (1 + l.b * 4)); ++s)
                plot(x - float(s), (sy * 0.5f + 0.5f) * h, layer * h / 400.0f, colour * (1 - float(s) / (layer * 3 * (1 + l.b * 4))));
            continue;
        }
        const float px = float(f.width) * 0.5f + sx / z * h * 0.25f;
        const float py = h * 0.5f + sy / z * h * 0.25f;
        const float size = (1 - z) * h / 150.0f;
        if (kind == 1) {
            // warp streaks towards the viewer
            const float z2 = z + 0.04f + 0.1f * l.b;
            const float qx = float(f.width) * 0.5f + sx / z2 * h * 0.25f, qy = h * 0.5f + sy / z2 * h * 0.25f;
            for (int s = 0; s <= 12; ++s) {
                const float k = float(s) / 12;
                plot(px + (qx - px) * k, py + (qy - py) * k, size * 0.6f, colour * (1 - k) * 0.8f);
            }
        } else {
            plot(px, py, size, colour);
        }
    }
}

void CopperBars(Frame& f, const Look& l) {
    const float h = float(f.height);
    const int bars = 5 + int(l.a * 5);
    // Variant 0 has level bars and no floor, 1 upright bars above a floor, 2 level bars with a
    // floor.
    const bool vertical = l.variant % 3 == 1, floor = l.variant % 3 != 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float v = float(y) / h;
            Rgb c = l.palette(0) * 1.0f + l.tint * (0.15f * v);
            if (floor && v > 0.6f) {
                // a checkerboard floor running to the horizon
                const float depth = 0.08f / (v - 0.58f);
                const float u = (float(x) - float(f.width) * 0.5f) / h * depth;
                const bool check = (int(std::floor(u * 4)) + int(std::floor(depth * 4 + l.time))) & 1;
                // Squares at depth 3 or beyond are wholly background, which hides the far ones
                // that are too small to draw cleanly.
                c = Mix(check ? l.palette(200) : l.palette(40), c, Clamp01(depth / 3));
            }
            const float coordinate = vertical ? float(x) / float(f.width) : v;
            const float limit = vertical ? 2.0f : 0.62f;
            if (coordinate < limit || vertical)
                for (int b = bars - 1; b >= 0; --b) {
                    const float centre = 0.3f + 0.25f * std::sin(l.time * 1.3f + float(b) * (0.45f + l.b * 0.4f));
                    const float d = std::fabs(coordinate - (vertical ? centre * 1.2f - 0.1f : centre)) / (0.035f + 0.02f * l.b);
                    if (d < 1 && (!vertical || v < 0.6f || !floor)) {
                        // The height of a half circle across the bar, 1 in the middle and 0 at the
                        // rim, makes it look round. The test d < 1 keeps the root real.
                        const float shade = std::sqrt(1 - d * d);
                        c = l.palette((float(b) / float(bars)) * 0.75f + 0.1f + shade * 0.12f) * (0.3f + 0.7f * shade);
                    }
                }
            f.at(x, y) = c;
        }
}

void Twister(Frame& f, const Look& l) {
    const float h = float(f.height), w = float(f.width);
    for (int y = 0; y < f.height; ++y) {
        const float v = float(y) / h;
        // Each row turns the square column by its own angle; the change from row to row is the
        // twist.
        const float angle = l.time + std::sin(v * (3 + 4 * l.a) + l.time * 0.7f) * (1.5f + 2 * l.b);
        const float half = h * 0.18f;
        const float cx = w * (0.5f + 0.12f * std::sin(v * 2.5f + l.time));
        for (int x = 0; x < f.width; ++x) f.at(x, y) = Mix(l.palette(8), l.tint * 0.5f, v);
        for (int face = 0; face < 4; ++face) {
            const float a0 = angle + float(face) * kPi / 2, a1 = a0 + kPi / 2;
            const float x0 = cx + std::sin(a0) * half, x1 = cx + std::sin(a1) * half;
            // A face whose right corner is not to the right of its left one is turned away.
            // Skipping it also keeps the division for u off zero.
            if (x1 <= x0) continue;
            // Follows the sine of the face's middle angle, so faces turned to the right are lit
            // and those well to the left go black.
            const float light = Clamp01(std::cos((a0 + a1) * 0.5f - kPi / 2) * 0.8f + 0.2f);
            for (int x = std::max(int(x0), 0); x < std::min(int(x1), f.width); ++x) {
                const float u = (float(x) - x0) / (x1 - x0);
                float shade = light;
                if (l.smooth) shade *= 0.75f + 0.25f * std::sin(u * kPi);
                // Sixteen bands down the height, moved by half a band from one face to the next.
                const float stripe = (int(v * 16 + float(face) * 0.5f) & 1) ? 1.0f : 0.8f;
                f.at(x, y) = l.palette(0.2f + 0.18f * float(face) + u * 0.1f) * (shade * stripe);
            }
        }
    }
}

void Moire(Frame& f, const Look& l) {
    const float t = l.time;
    const float ax = 0.35f * std::sin(t), ay = 0.25f * std::cos(t * 1.3f);
    const float bx = 0.35f * std::sin(t * 0.7f + 2), by = 0.25f * std::cos(t * 0.9f + 1);
    const float k = 40 + 60 * l.a;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            const float r1 = std::sqrt((p.x - ax) * (p.x - ax) + (p.y - ay) * (p.y - ay));
            const float r2 = std::sqrt((p.x - bx) * (p.x - bx) + (p.y - by) * (p.y - by));
            float v;
            if (l.smooth) {
                v = 0.5f + 0.25f * std::sin(r1 * k) + 0.25f * std::sin(r2 * k);
                f.at(x, y) = l.palette(v * 0.5f + r1 * 0.3f) * (0.3f + 0.7f * v);
            } else {
                // Ring parity: each band is pi / k wide, 0.079 of the frame height at k = 40. Odd
                // variants replace the second set of rings with slanted stripes.
                const int a = int(r1 * k / kPi) & 1, b = l.variant % 2 ? int((p.x + p.y * 0.3f) * k / kPi) & 1
                                                                        : int(r2 * k / kPi) & 1;
                // A pixel lit by exactly one of the two sets is bright; where both or neither
                // cover it, it is dark. That produces the interference figure.
                f.at(x, y) = l.palette((a ^ b) ? 0.75f + r1 * 0.2f : 0.1f + r2 * 0.1f);
            }
        }
}

void Shadebobs(Frame& f, const Look& l) {
    std::vector<int> count(f.pixels.size(), 0);
    const float h = float(f.height), w = float(f.width);
    const int radius = int(h * (0.06f + 0.05f * l.a));
    const int steps = 260 + int(l.b * 300);
    for (int i = 0; i < steps; ++i) {
        const float s = float(i) * 0.02f + l.time;
        // x and y swing at different rates, so the path weaves over the frame instead of closing
        // into an ellipse.
        const float cx = w * (0.5f + 0.38f * std::sin(s * (1.3f + 0.4f * float(l.variant % 3)))) ;
        const float cy = h * (0.5f + 0.38f * std::cos(s * (1.7f + 0.3f * l.a)));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (dx * dx + dy * dy > radius * radius) continue;
                const int x = int(cx) + dx, y = int(cy) + dy;
                // Only hits are counted here; the clipping is per pixel, so bobs may hang over the
                // edge.
                if (x >= 0 && y >= 0 && x < f.width && y < f.height) ++count[size_t(y) * size_t(f.width) + size_t(x)];
            }
    }
    // The integer index wraps at 256, so after 51 overlaps the colours start again: 52 hits give
    // 260, entry 4.
    for (size_t i = 0; i < count.size(); ++i) f.pixels[i] = l.palette(count[i] * 5);
}

void WaterRipples(Frame& f, const Look& l) {
    Random random{l.seed};
    struct Drop { float x, y, age; } drops[5];
    // Braces evaluate their values left to right, so the draws go to x, y and age in a fixed
    // order.
    for (Drop& d : drops) d = {random.unit() * 1.6f - 0.8f, random.unit() - 0.5f, random.unit() * 2};
    auto height = [&](float x, float y) {
        float sum = 0;
        for (const Drop& d : drops) {
            const float r = std::sqrt((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y));
            // The ring's radius grows with age to at most about 0.6.
            const float front = d.age * 0.3f;
            // Waves are strongest at the ring's front, die away on both sides of it and weaken as
            // the drop ages.
            sum += std::sin((r - front) * (60 + 40 * l.a)) * std::exp(-std::fabs(r - front) * 8) / (1 + d.age);
        }
        return sum;
    };
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            const float e = 0.002f;
            // The slope by central difference, so each pixel evaluates the height four times.
            const float hx = (height(p.x + e, p.y) - height(p.x - e, p.y)) / (2 * e);
            const float hy = (height(p.x, p.y + e) - height(p.x, p.y - e)) / (2 * e);
            // The slope shifts where the floor is looked up, which bends it as water would.
            const float u = p.x + hx * 0.004f, v = p.y + hy * 0.004f;
            // the pool floor: tiles or a soft picture of colour
            const float floorValue = l.variant % 2 ? Pattern(u * 0.7f, v * 0.7f, 1)
                                                   : 0.5f + 0.5f * std::sin(u * 9) * std::sin(v * 11 + 1);
            Rgb c = l.palette(floorValue * 0.6f + 0.2f);
            const float light = Clamp01((hx - hy) * 0.01f);
            c = c + l.tint * (light * (l.smooth ? 0.8f : 0.5f));
            f.at(x, y) = c;
        }
}

void FractalZoom(Frame& f, const Look& l) {
    const int kind = l.variant % 3;
    const int limit = l.smooth ? 400 : 96;
    // From 0.61 at a = 0 down to 0.0025 at a = 1; exponential, so equal steps of a magnify by
    // equal factors.
    const float zoom = std::exp(-l.a * 5.5f - 0.5f);
    const double cx[3] = {-0.7453, -0.0, -1.7499};
    const double cy[3] = {0.1127, 0.0, -0.0350};
    const double jr = -0.8 + 0.1 * l.b, ji = 0.156;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            double zr = 0, zi = 0, cr, ci;
            if (kind == 1) {
                // Kind 1 varies the start value and fixes the constant, a Julia set. The others
                // start at zero and vary the constant.
                zr = p.x * 2.6 * (0.6 + 0.4 * l.b);
                zi = p.y * 2.6 * (0.6 + 0.4 * l.b);
                cr = jr;
                ci = ji;
            } else {
                cr = cx[kind] + p.x * zoom * (kind == 2 ? 0.1 : 1.0);
                ci = cy[kind] + p.y * zoom * (kind == 2 ? 0.1 : 1.0);
            }
            int n = 0;
            // The bound is a radius of 16, well beyond the 2 needed to prove escape; the larger
            // value makes the smooth count below more even.
            while (n < limit && zr * zr + zi * zi < 256) {
                // Kept apart because the next line still needs the old zr.
                const double nr = zr * zr - zi * zi + cr;
                // The absolute value turns the Mandelbrot formula into the Burning Ship.
                zi = kind == 2 ? 2 * std::fabs(zr * zi) + ci : 2 * zr * zi + ci;
                zr = nr;
                ++n;
            }
            // Points that never escaped count as inside and get one dark colour.
            if (n == limit) {
                f.at(x, y) = l.palette(0) * 0.3f;
                continue;
            }
            float value = float(n);
            // Subtracts how far the last step overshot, giving fractional counts without bands. At
            // a squared size of 256 the logs give 4, then 2, so the value is n - 1. Both logs are
            // defined because the loop was left at 256 or more.
            if (l.smooth) value = float(n) + 1 - std::log2(std::log2(float(zr * zr + zi * zi)) * 0.5f);
            f.at(x, y) = l.palette(value * 0.02f + l.time * 0.1f);
        }
}

void VoxelLandscape(Frame& f, const Look& l) {
    const int w = f.width, h = f.height;
    const float camX = l.time * 3, camY = l.time * 7;
    const float angle = l.a * 2 * kPi, ca = std::cos(angle), sa = std::sin(angle);
    const float horizon = float(h) * (0.3f + 0.15f * l.b), camHeight = 1.6f;
    const uint64_t seed = l.seed;
    for (int y = 0; y < h; ++y) {
        const Rgb sky = Mix(l.tint, l.palette(250), Clamp01(float(y) / horizon));
        for (int x = 0; x < w; ++x) f.at(x, y) = sky;
    }
    const float step0 = l.smooth ? 0.02f : 0.05f;
    for (int x = 0; x < w; ++x) {
        const float ray = (float(x) / float(w) - 0.5f) * 1.4f;
        // The forward direction plus a sideways share for this column, turned by the view angle.
        const float dx = sa + ray * ca, dy = ca - ray * sa;
        int top = h;
        // Marches from near to far, with steps growing as detail shrinks. top is the highest row
        // already filled, so a column is finished when it reaches 0. Starting at 0.4 keeps the
        // division by z bounded.
        for (float z = 0.4f; z < 40 && top > 0; z += step0 * (1 + z * 0.08f)) {
            const float px = camX + dx * z, py = camY + dy * z;
            float height = Fbm(px * 0.15f, py * 0.15f, seed, l.smooth ? 6 : 4) * 3.2f + 0.8f;
            const float water = 0.1f;
            const bool wet = height < water;
            // Raising low ground to the water level before it is projected makes lakes flat.
            if (wet) height = water;
            // Ground below the camera lands under the horizon: height 0.8 at z 2 in a 200 row
            // frame is 40 rows below it.
            const int screenY = int((camHeight - height) / z * float(h) * 0.5f + horizon);
            // Ground that does not rise above what this column already shows is hidden behind it
            // and skipped.
            if (screenY < top) {
                // The ground a little further along x, less the height here without its 0.8
                // offset; ground rising that way is brighter.
                const float slope = Fbm((px + 0.1f) * 0.15f, py * 0.15f, seed, 3) * 3.2f - (height - 0.8f);
                Rgb c = wet ? l.palette(20) * 0.8f + l.tint * 0.2f
                            : l.palette(0.35f + height * 0.18f) * (0.75f + slope * 1.5f);
                // Fades with distance into the colour just above the horizon, completely at z 40,
                // so the far end has no hard edge.
                c = Mix(c, f.at(x, std::max(int(horizon) - 1, 0)), Clamp01(z / 40));
                for (int y = std::max(screenY, 0); y < top; ++y) f.at(x, y) = c;
                top = std::max(screenY, 0);
            }
        }
    }
}

void BumpMap(Frame& f, const Look& l) {
    const float lx = 0.4f * std::sin(l.time), ly = 0.3f * std::cos(l.time * 1.3f);
    const int kind = l.variant % 3;
    auto height = [&](float x, float y) {
        switch (kind) {
            case 0: return Fbm(x * 8, y * 8, l.seed, 4);
            case 1: {
                const float u = Fract(x * 5), v = Fract(y * 5);
                // Distance to the nearest tile edge makes a pyramid 1.5 high on each tile, with
                // fine grain added.
                return std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * 3 + Fbm(x * 30, y * 30, l.seed, 2) * 0.2f;
            }
            default: return std::sin(std::sqrt(x * x + y * y) * 40) * 0.3f + Fbm(x * 6, y * 6, l.seed, 3);
        }
    };
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Centred p = At(f, x, y);
            const float e = 0.003f;
            const float nx = (height(p.x + e, p.y) - height(p.x - e, p.y)) / (2 * e) * 0.01f;
            const float ny = (height(p.x, p.y + e) - height(p.x, p.y - e)) / (2 * e) * 0.01f;
            // The slope moves the point at which the light spot is read, by a strength of 0.5 to
            // 1.5 set by a. On flat ground it is the plain offset from the light.
            const float dx = p.x - lx + nx * (0.5f + l.a), dy = p.y - ly + ny * (0.5f + l.a);
            // The spot ends at a distance of 1 / (2.2 - b), from 0.45 to 0.83.
            float light = Clamp01(1 - std::sqrt(dx * dx + dy * dy) * (2.2f - l.b));
            if (l.smooth) {
                light = light * light;
                f.at(x, y) = l.palette(0.15f + light * 0.8f) * (0.3f + light) + l.tint * (light * light * 0.5f);
            } else {
                // The 0.99 keeps full light at entry 253 instead of wrapping to entry 0.
                f.at(x, y) = l.palette(light * 0.99f);
            }
        }
}

}  // namespace content
