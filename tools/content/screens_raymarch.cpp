// The distance-field scenes of the release screenshots, ray marched per
// pixel: spheres over a chequered floor, a corridor of pillars, a twisted
// ring melting into a ball, a ridged landscape under a low sun, and a field
// of bobbing balls. Lit by one sun with soft shadows, fog and a little ambient
// occlusion; look.smooth gives more steps and shadows.

#include <algorithm>

#include "screens.h"

namespace content {
namespace {

// Each pixel's ray advances by the distance Scene::distance reports until it is close to a
// surface. The same function, sampled around that point, then gives the normal, the shadow and the
// occlusion. RayMarch builds one constant Scene from the Look, so no pixel depends on another.
// Rays that meet nothing take the sky colour, into which hits also fade with distance.
struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(V3 a) { return std::sqrt(Dot(a, a)); }
// The floor of 1e-6 turns a zero vector into zero instead of dividing by zero.
V3 Normalise(V3 a) { return a * (1 / std::max(Length(a), 1e-6f)); }

// Once a and b differ by k or more, h clamps and this is a plain minimum. At a == b it dips k / 4
// below both: 0.125 for k = 0.5. k must not be zero.
float SmoothMin(float a, float b, float k) {
    const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// size holds half extents. The first term measures outside the box, the second goes negative
// inside, down from the nearest face.
float Box(V3 p, V3 size) {
    const V3 q{std::fabs(p.x) - size.x, std::fabs(p.y) - size.y, std::fabs(p.z) - size.z};
    const V3 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

// Folds v to within half a period of zero: v = 3 with period 2.5 gives 0.5.
float Repeat(float v, float period) { return v - period * std::floor(v / period + 0.5f); }

struct Scene {
    int kind;
    float time, a, b;

    // Distance to the nearest surface; *material 0 floor/ground, 1 object.
    float distance(V3 p, int* material) const {
        // These lose every minimum, so the landscape, which sets no object, stays material 0.
        float object = 1e9f, ground = 1e9f;
        switch (kind) {
            case 0: {
                ground = p.y + 1;
                for (int i = 0; i < 3; ++i) {
                    // 2.1 radians is about a third of a turn, which spreads the three spheres
                    // round their orbit.
                    const float s = float(i) * 2.1f + time;
                    const V3 c{std::sin(s) * 1.6f, -0.4f + 0.35f * float(i) + 0.3f * std::sin(s * 2), 4 + std::cos(s) * 1.2f};
                    object = std::min(object, Length(p - c) - 0.55f - 0.15f * float(i));
                }
                break;
            }
            case 1: {
                ground = std::min(p.y + 1.2f, 2.4f - p.y);
                const V3 q{Repeat(p.x, 2.5f + a), p.y, Repeat(p.z + time * 2, 2.5f)};
                object = Box(q, {0.35f, 3, 0.35f}) - 0.05f;
                // Cuts the slab |x| < 0.8 out of the pillars, leaving the aisle where the camera
                // stands open.
                object = std::max(object, -(std::fabs(p.x) - 0.8f));
                break;
            }
            case 2: {
                ground = p.y + 1.3f;
                V3 q = p - V3{0, 0, 4};
                const float twist = q.y * (1 + a) + time;
                const float c = std::cos(twist), s = std::sin(twist);
                q = {q.x * c - q.z * s, q.y, q.x * s + q.z * c};
                const float ring = Length(V3{std::sqrt(q.x * q.x + q.y * q.y) - 1.1f, 0, q.z}) - 0.3f;
                const float ball = Length(p - V3{std::sin(time) * 0.6f, 0.2f, 4}) - 0.6f;
                object = SmoothMin(ring, ball, 0.5f);
                break;
            }
            case 3: {
                const float h = 0.7f * std::sin(p.x * 0.4f + std::sin(p.z * 0.3f)) * std::sin(p.z * 0.35f + a * 6) +
                                0.25f * std::sin(p.x * 1.3f + p.z * 0.9f) + 0.08f * std::sin(p.x * 4.1f - p.z * 3.3f);
                // The vertical gap overstates the distance to a slope, so 0.6 shortens the steps
                // to make jumping through a ridge less likely.
                ground = (p.y + 1.5f - h * (1.2f + b)) * 0.6f;
                break;
            }
            default: {
                // a field of bobbing balls
                ground = p.y + 1.2f;
                // The rounding and the 1.3 period must match Repeat below, so that lift is
                // constant across a ball's cell.
                const float cellX = std::floor(p.x / 1.3f + 0.5f), cellZ = std::floor(p.z / 1.3f + 0.5f);
                const float lift = 0.35f * std::sin(cellX * 1.7f + time) * std::cos(cellZ * 1.3f + time * 0.7f + a * 4);
                const V3 q{Repeat(p.x, 1.3f), p.y + 0.75f - lift, Repeat(p.z, 1.3f)};
                object = Length(q) - (0.32f + 0.1f * b);
            }
        }
        *material = object < ground ? 1 : 0;
        return std::min(object, ground);
    }
};

}  // namespace

void RayMarch(Frame& f, const Look& l) {
    const Scene scene{l.variant % 5, l.time, l.a, l.b};
    const int steps = l.smooth ? 96 : 48;
    const V3 sun = Normalise({0.6f - l.a, 0.5f + 0.3f * l.b, -0.4f});
    const float h = float(f.height);
    const V3 origin{0, scene.kind == 3 ? 0.6f : 0.2f, scene.kind == 1 ? 0.0f : 0};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Both axes divide by the height, which keeps pixels square at any width; v grows
            // upwards.
            const float u = (float(x) + 0.5f - float(f.width) * 0.5f) / h, v = (h * 0.5f - float(y) - 0.5f) / h;
            const V3 dir = Normalise({u, v - (scene.kind == 3 ? 0.12f : 0.05f), 1.2f});
            float t = 0, d = 1;
            int material = 0;
            for (int i = 0; i < steps && t < 40; ++i) {
                d = scene.distance(origin + dir * t, &material);
                // The tolerance widens with distance: 0.002 at t = 1, 0.04 at t = 20.
                if (d < 0.002f * t) break;
                t += d;
            }
            const Rgb sky = Mix(l.tint, l.palette(240), Clamp01(v * 1.8f + 0.3f)) +
                            l.palette(200) * (0.6f * std::pow(Clamp01(Dot(dir, sun)), 16.0f));
            // A ray that ran out of steps still counts as a hit if its last distance was at most
            // 0.05.
            if (t >= 40 || d > 0.05f) {
                f.at(x, y) = sky;
                continue;
            }
            const V3 p = origin + dir * t;
            const float e = 0.002f * std::max(t, 1.0f);
            // distance always writes a material, so later probes need their own target to keep the
            // hit's.
            int unused;
            const V3 n = Normalise({scene.distance(p + V3{e, 0, 0}, &unused) - scene.distance(p - V3{e, 0, 0}, &unused),
                                    scene.distance(p + V3{0, e, 0}, &unused) - scene.distance(p - V3{0, e, 0}, &unused),
                                    scene.distance(p + V3{0, 0, e}, &unused) - scene.distance(p - V3{0, 0, e}, &unused)});
            float shadow = 1;
            if (l.smooth) {
                // Starting off the surface keeps the point from shadowing itself.
                float s = 0.05f;
                for (int i = 0; i < 24 && s < 10; ++i) {
                    const float ds = scene.distance(p + sun * s, &unused);
                    // Near misses darken too, giving the soft edge: a gap of 0.25 at s = 4 leaves
                    // half the light.
                    shadow = std::min(shadow, 8 * ds / s);
                    if (shadow < 0.01f) break;
                    s += std::max(ds, 0.05f);
                }
                shadow = Clamp01(shadow);
            }
            // Open floor measures the full 0.25 and gives 1; a surface 0.1 away gives 0.4.
            const float occlusion = Clamp01(scene.distance(p + n * 0.25f, &unused) / 0.25f);
            const float diffuse = Clamp01(Dot(n, sun)) * shadow;
            Rgb base;
            if (material == 0) {
                // floor, unlike a bare cast, keeps the tiles on either side of zero distinct.
                const bool check = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1;
                base = scene.kind == 3 ? l.palette(0.3f + 0.3f * Clamp01(n.y) + 0.1f * p.y)
                                       : (check && scene.kind != 1 ? l.palette(180) : l.palette(60));
            } else {
                base = l.palette(0.55f + 0.3f * n.y);
            }
            const V3 halfway = Normalise(sun - dir);
            const float specular = material == 1 ? std::pow(Clamp01(Dot(n, halfway)), 40.0f) * shadow : 0;
            Rgb c = base * (0.12f + 0.25f * occlusion + 0.9f * diffuse) + sky * (0.12f * occlusion) +
                    Rgb{1, 1, 1} * (specular * 0.7f);
            // The fade is about 0.33 at t = 10 and 0.8 near the limit of 40.
            c = Mix(c, sky, Clamp01(1 - std::exp(-t * 0.04f)));
            f.at(x, y) = c;
        }
}

}  // namespace content
