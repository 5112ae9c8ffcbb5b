// The group's emblem: "MRV_triangle_small.png", 1280 x 720 RGBA, the same
// shape as the layout it is stretched over. A bold equilateral triangle in
// brushed silver fading to teal, three dark glassy facets inside meeting at
// its centre, an "M" of bright strokes inside them and a soft cyan glow;
// transparent everywhere else. Edges are anti-aliased from signed distances.
//
// Where it may reach: the intro draws it 100 layout units up, over the title
// "M O R V A N E" (baseline 400, letters from about y 354), and the closing
// 200 units up. So everything visible lies in picture rows 200..444: the
// triangle spans rows 230..425 and its glow fades below 10 % within 13 pixels.

#include <algorithm>
#include <cmath>

#include "picture.h"

namespace content {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct P {
    float x, y;
};

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance to an upward equilateral triangle centred on its centroid
// with circumradius r (negative inside), in pixels.
float Triangle(P p, float r) {
    const float k = std::sqrt(3.0f);
    const float side = r * k;
    p.x = std::fabs(p.x) - side * 0.5f;
    p.y = -p.y + r * 0.5f;  // picture y grows downwards
    if (p.x + k * p.y > 0) p = {(p.x - k * p.y) * 0.5f, (-k * p.x - p.y) * 0.5f};
    p.x -= std::clamp(p.x, -side, 0.0f);
    return -std::sqrt(p.x * p.x + p.y * p.y) * (p.y < 0 ? -1.0f : 1.0f);
}

float Segment(P p, P a, P b) {
    const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    const float t = Clamp01((px * bx + py * by) / (bx * bx + by * by));
    const float dx = px - bx * t, dy = py - by * t;
    return std::sqrt(dx * dx + dy * dy);
}

struct Rgba {
    float r, g, b, a;
};

// Straight-alpha "over".
Rgba Over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace

bool GenerateLogo(const std::string& outDir) {
    Picture picture = MakePicture(kWidth, kHeight);
    const float radius = 130, ring = 22;
    const P centre{kWidth * 0.5f, 360};  // top vertex at row 230, base at row 425
    const float pi = 3.14159265f;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const P p{float(x) + 0.5f - centre.x, float(y) + 0.5f - centre.y};
            const float outer = Triangle(p, radius);
            const float inner = Triangle(p, radius - ring * 2);  // inradius is half the circumradius
            Rgba colour{0.3f, 0.85f, 1.0f, 0.3f * std::exp(-std::max(outer, 0.0f) / 12) * Clamp01(outer + 0.5f)};

            // the facets: three panes split at the centre, each its own shade
            const float angle = std::atan2(p.y, p.x) + pi / 2;
            const int facet = int(std::floor((angle + pi / 3) / (2 * pi / 3) + 3)) % 3;
            const float shades[3] = {0.16f, 0.24f, 0.1f};
            const float s = shades[facet] + 0.08f * (-p.y / radius);
            colour = Over({s * 0.55f, s * 0.8f, s * 1.25f, 0.82f * Clamp01(0.5f - inner)}, colour);
            // the seams between the panes
            for (int k = 0; k < 3; ++k) {
                const float a = -pi / 2 + float(k) * 2 * pi / 3;
                const float seam = Segment(p, {0, 0}, {std::cos(a) * radius, std::sin(a) * radius});
                colour = Over({0.55f, 0.8f, 0.95f, 0.5f * Clamp01(1.2f - seam) * Clamp01(0.5f - inner)}, colour);
            }
            // the M on the panes, inside the inner triangle (circumradius
            // radius - 2 ring; base at half that below the centre) with a few
            // pixels to spare at its upper corners and its feet
            const float innerRadius = radius - ring * 2, half = 6.5f;
            const float w = innerRadius * 0.33f, top = -innerRadius * 0.23f, foot = innerRadius * 0.33f;
            const P m[5] = {{-w, foot}, {-w, top}, {0, innerRadius * 0.14f}, {w, top}, {w, foot}};
            float stroke = 1e9f;
            for (int k = 0; k < 4; ++k) stroke = std::min(stroke, Segment(p, m[k], m[k + 1]));
            const float glow = 0.85f + 0.15f * (-p.y / (foot - top));
            colour = Over({0.75f * glow, 0.95f * glow, 1.0f, Clamp01(half - stroke) * Clamp01(0.5f - inner)}, colour);
            // the bold rim, silver at the top to teal at the foot, with a sheen
            const float band = std::max(outer, -inner);
            const float v = Clamp01((p.y + radius) / (radius * 1.5f));
            const float sheen = 0.12f * std::sin((p.x + p.y) * 0.05f);
            Rgba rim{0.92f - 0.6f * v + sheen, 0.95f - 0.25f * v + sheen, 1.0f - 0.2f * v + sheen, Clamp01(0.5f - band)};
            const float bevel = Clamp01(-band / ring * 2);
            rim.r *= 0.75f + 0.25f * bevel;
            rim.g *= 0.75f + 0.25f * bevel;
            rim.b *= 0.8f + 0.2f * bevel;
            colour = Over(rim, colour);

            uint8_t* out = picture.at(x, y);
            out[0] = uint8_t(std::lround(Clamp01(colour.r) * 255));
            out[1] = uint8_t(std::lround(Clamp01(colour.g) * 255));
            out[2] = uint8_t(std::lround(Clamp01(colour.b) * 255));
            out[3] = uint8_t(std::lround(Clamp01(colour.a) * 255));
            if (out[3] == 0) out[0] = out[1] = out[2] = 0;
        }
    return WritePng(outDir + "/MRV_triangle_small.png", picture);
}

}  // namespace content
