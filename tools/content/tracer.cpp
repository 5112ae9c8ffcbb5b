// RenderScene and the building blocks of tracer.h.
//
// One ray per sample: the nearest hit over all primitives (closed forms for
// the analytic shapes, sphere tracing for distance fields inside their
// bounding sphere, a stepped march for height fields), then the light: each
// light's diffuse and highlight with its shadow rays (where the camera ray
// lands, stratified points of the light's disc when the shadows are soft;
// behind mirrors and glass, the light's centre), ambient light dimmed by
// stratified occlusion rays, the mirror and glass rays, fog, and the haze of
// the first light, kept apart and smoothed. The samples of a pixel are
// averaged; depth of field (a blur over the depth buffer), bloom, the film
// curve, the colour grade, gamma and the era's colour depth follow.

#include "tracer.h"

#include <algorithm>

namespace content {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFar = 1e9f;

struct Hit {
    float t = kFar;
    int prim = -1;
};

float Film(float x) { return x / (1 + x) * 1.25f; }
// The usual fitted approximation of the ACES film curve.
float Aces(float x) { return x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f); }

V3 Local(const Prim& p, V3 point) { return TurnY(point - p.centre, -p.turn); }

float SphereHit(V3 o, V3 d, V3 c, float r) {
    const V3 oc = o - c;
    const float b = Dot(oc, d), q = Dot(oc, oc) - r * r, h = b * b - q;
    if (h < 0) return kFar;
    const float s = std::sqrt(h);
    if (-b - s > 1e-4f) return -b - s;
    if (-b + s > 1e-4f) return -b + s;
    return kFar;
}

float BoxHit(V3 o, V3 d, V3 half) {
    float t0 = -kFar, t1 = kFar;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-9f) {
            if (std::fabs(os[i]) > hs[i]) return kFar;
            continue;
        }
        float a = (-hs[i] - os[i]) / ds[i], b = (hs[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1) return kFar;
    if (t0 > 1e-4f) return t0;
    if (t1 > 1e-4f) return t1;
    return kFar;
}

float CylinderHit(V3 o, V3 d, float r, float hh) {
    float best = kFar;
    const float a = d.x * d.x + d.z * d.z;
    if (a > 1e-9f) {
        const float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r, h = b * b - a * c;
        if (h >= 0) {
            const float s = std::sqrt(h);
            for (const float t : {(-b - s) / a, (-b + s) / a})
                if (t > 1e-4f && std::fabs(o.y + d.y * t) <= hh) {
                    best = t;
                    break;
                }
        }
    }
    if (std::fabs(d.y) > 1e-9f)
        for (const float cap : {hh, -hh}) {
            const float t = (cap - o.y) / d.y;
            const V3 p = o + d * t;
            if (t > 1e-4f && t < best && p.x * p.x + p.z * p.z <= r * r) best = t;
        }
    return best;
}

float FieldHit(const Prim& p, V3 o, V3 d) {
    const V3 lo = Local(p, o), ld = TurnY(d, -p.turn);
    const V3 oc = lo;
    const float b = Dot(oc, ld), q = Dot(oc, oc) - p.size.x * p.size.x, h = b * b - q;
    if (h < 0) return kFar;
    const float s = std::sqrt(h);
    float t = std::max(-b - s, 1e-3f);
    const float end = -b + s;
    for (int i = 0; i < 110 && t < end; ++i) {
        const float dist = p.field(lo + ld * t, p.k);
        if (dist < 0.0008f * (1 + t)) return t;
        t += dist * 0.9f;
    }
    return kFar;
}

float HeightHit(const Prim& p, V3 o, V3 d) {
    // from where the ray is below the highest point, in growing steps
    float t = 1e-3f;
    if (o.y > p.size.y) {
        if (d.y >= 0) return kFar;
        t = (o.y - p.size.y) / -d.y;
    }
    float previous = t, previousGap = 0;
    for (int i = 0; i < 160 && t < 200; ++i) {
        const V3 q = o + d * t;
        const float gap = q.y - p.field(q, p.k);
        if (gap < 0) {
            if (i == 0) return t;
            return previous + (t - previous) * previousGap / (previousGap - gap);  // between the two steps
        }
        previous = t;
        previousGap = gap;
        t += std::max(gap * 0.5f, 0.008f * t + 0.004f);
        if (q.y > p.size.y && d.y >= 0) return kFar;
    }
    return kFar;
}

float PrimHit(const Prim& p, V3 o, V3 d) {
    switch (p.shape) {
        case Shape::Sphere: return SphereHit(o, d, p.centre, p.size.x);
        case Shape::Plane: {
            const float den = Dot(d, p.size);
            if (std::fabs(den) < 1e-9f) return kFar;
            const float t = Dot(p.centre - o, p.size) / den;
            return t > 1e-4f ? t : kFar;
        }
        case Shape::Box: return BoxHit(Local(p, o), TurnY(d, -p.turn), p.size);
        case Shape::Cylinder: return CylinderHit(Local(p, o), TurnY(d, -p.turn), p.size.x, p.size.y);
        case Shape::Sdf: return FieldHit(p, o, d);
        case Shape::Height: return HeightHit(p, o, d);
    }
    return kFar;
}

Hit Trace(const Scene& s, V3 o, V3 d, float limit = kFar) {
    Hit hit;
    hit.t = limit;
    for (size_t i = 0; i < s.prims.size(); ++i) {
        const float t = PrimHit(s.prims[i], o, d);
        if (t < hit.t) {
            hit.t = t;
            hit.prim = int(i);
        }
    }
    return hit;
}

V3 Normal(const Prim& p, V3 at) {
    switch (p.shape) {
        case Shape::Sphere: return Normalise(at - p.centre);
        case Shape::Plane: return p.size;
        case Shape::Box: {
            const V3 l = Local(p, at);
            const V3 q{std::fabs(l.x) / p.size.x, std::fabs(l.y) / p.size.y, std::fabs(l.z) / p.size.z};
            V3 n;
            if (q.x >= q.y && q.x >= q.z) n = {l.x > 0 ? 1.0f : -1.0f, 0, 0};
            else if (q.y >= q.z) n = {0, l.y > 0 ? 1.0f : -1.0f, 0};
            else n = {0, 0, l.z > 0 ? 1.0f : -1.0f};
            return TurnY(n, p.turn);
        }
        case Shape::Cylinder: {
            const V3 l = Local(p, at);
            if (std::fabs(l.y) > p.size.y - 1e-3f) return {0, l.y > 0 ? 1.0f : -1.0f, 0};
            return TurnY(Normalise({l.x, 0, l.z}), p.turn);
        }
        case Shape::Sdf: {
            const V3 l = Local(p, at);
            const float e = 0.0015f;
            const float a = p.field(l + V3{e, -e, -e}, p.k), b = p.field(l + V3{-e, -e, e}, p.k);
            const float c = p.field(l + V3{-e, e, -e}, p.k), d = p.field(l + V3{e, e, e}, p.k);
            return TurnY(Normalise(V3{e, -e, -e} * a + V3{-e, -e, e} * b + V3{-e, e, -e} * c + V3{e, e, e} * d), p.turn);
        }
        case Shape::Height: {
            const float e = 0.01f;
            const float hx = p.field(at + V3{e, 0, 0}, p.k) - p.field(at - V3{e, 0, 0}, p.k);
            const float hz = p.field(at + V3{0, 0, e}, p.k) - p.field(at - V3{0, 0, e}, p.k);
            return Normalise({-hx, 2 * e, -hz});
        }
    }
    return {0, 1, 0};
}

// How far a texture goes from its first colour towards its second at a point.
float Level(const Material& m, V3 at) {
    const float u = at.x * m.scale, v = at.y * m.scale, w = at.z * m.scale;
    float k = 0;
    switch (m.texture) {
        case Texture::None: return 0;
        case Texture::Checker: k = float((int(std::floor(u)) + int(std::floor(v + 1e-3f)) + int(std::floor(w))) & 1); break;
        case Texture::Stripes: k = Smooth(0.4f, 0.6f, std::fabs(Fract(u + w) * 2 - 1)); break;
        case Texture::Marble: k = 0.5f + 0.5f * std::sin(u * 3 + w * 2 + 4 * Fbm2(u + v, w - v, 4)); break;
        case Texture::Grid: {
            const float gx = std::fabs(Fract(u) - 0.5f), gz = std::fabs(Fract(w) - 0.5f), gy = std::fabs(Fract(v) - 0.5f);
            k = Smooth(0.44f, 0.48f, std::max(gx, std::max(gz, gy * 0)));
            break;
        }
        case Texture::Rings: k = Smooth(0.3f, 0.7f, Fract(std::sqrt(u * u + w * w))); break;
        case Texture::Bricks: {
            const float row = std::floor(v * 2), offset = Fract(row * 0.5f) * 2;
            const float bu = Fract((u + w) + offset * 0.5f), bv = Fract(v * 2);
            k = (bu < 0.05f || bv < 0.08f) ? 1.0f : 0.15f * ValueNoise(u * 8, v * 8);
            break;
        }
        case Texture::Noise: k = Clamp01(0.5f + Fbm2(u + w * 0.7f, v + w * 0.3f, 5)); break;
        case Texture::Bars: break;
    }
    return k;
}

Rgb TestCard(float u, float v) {
    static const Rgb kBars[7] = {{0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0}, {0, 0.75f, 0.75f}, {0, 0.75f, 0},
                                 {0.75f, 0, 0.75f},    {0.75f, 0, 0},     {0, 0, 0.75f}};
    const float x = Fract(u + 0.5f), y = Fract(v + 0.5f);
    const Rgb card = y > 0.3f ? kBars[std::min(int(x * 7), 6)] : Grey(y > 0.22f ? 0.05f : std::floor(x * 5) / 4 * 0.8f);
    return card * (0.8f + 0.2f * std::sin(v * 2 * kPi * 70));
}

Rgb Surface(const Material& m, V3 at) {
    if (m.texture == Texture::Bars) return TestCard(at.x * m.scale, at.y * m.scale);
    return m.texture == Texture::None ? m.colour : Mix(m.colour, m.colour2, Level(m, at));
}

// A texel's centre: the point snapped to a grid of `texels` per texture repeat.
V3 Texel(const Material& m, V3 at, int texels) {
    const float cell = 1 / (m.scale * float(texels));
    return {(std::floor(at.x / cell) + 0.5f) * cell, (std::floor(at.y / cell) + 0.5f) * cell,
            (std::floor(at.z / cell) + 0.5f) * cell};
}

// The normal of a polygon approximating a curved surface: the direction
// rounded to `facets` steps around and half as many from pole to pole.
V3 Facet(V3 n, int facets) {
    const float around = 2 * kPi / float(facets), down = kPi / float(std::max(facets / 2, 2));
    const float a = (std::floor(std::atan2(n.z, n.x) / around) + 0.5f) * around;
    const float b = (std::floor(std::acos(std::clamp(n.y, -1.0f, 1.0f)) / down) + 0.5f) * down;
    return {std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b)};
}

Rgb Sky(const Scene& s, V3 d) {
    if (s.sky) return s.sky(d, s);
    Rgb c = d.y >= 0 ? Mix(s.skyHorizon, s.skyTop, std::pow(Clamp01(d.y), 0.6f)) : Mix(s.skyHorizon, s.below, Clamp01(-d.y * 6));
    for (const Light& l : s.lights)
        if (l.sun) {
            const float a = Dot(d, Normalise(l.position));
            c = c + l.colour * (0.25f * std::pow(Clamp01(a), 40.0f) + 6 * Smooth(std::cos(std::max(l.radius, 0.01f)), 1, a));
        }
    return c;
}

int StrataSide(int samples) { return std::max(1, int(std::sqrt(float(samples)) + 0.5f)); }

// Two directions square to `axis` and to each other.
void Basis(V3 axis, V3* side, V3* up) {
    *side = Normalise(Cross(std::fabs(axis.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0}, axis));
    *up = Cross(axis, *side);
}

struct Tracer {
    const Scene& s;
    const EraStyle& style;
    Random random;

    // Whether the light is seen from `from`; with soft shadows, through the
    // point (u, v) of [0, 1) x [0, 1) mapped onto the light's disc.
    float Visible(V3 from, V3 n, const Light& l, float u, float v) {
        V3 to = l.sun ? Normalise(l.position) : l.position;
        if (style.softShadows && l.radius > 0) {
            const V3 axis = l.sun ? to : Normalise(to - from);
            V3 side, up;
            Basis(axis, &side, &up);
            const float a = 2 * kPi * u, r = std::sqrt(v) * l.radius;
            const V3 offset = side * (std::cos(a) * r) + up * (std::sin(a) * r);
            to = l.sun ? Normalise(to + offset) : to + offset;
        }
        const V3 start = from + n * 0.002f;
        if (l.sun) return Trace(s, start, to).prim < 0 ? 1.0f : 0.0f;
        const V3 gap = to - start;
        const float distance = Length(gap);
        return Trace(s, start, gap * (1 / distance), distance).prim < 0 ? 1.0f : 0.0f;
    }

    // Stratum k of side x side over [0, 1) x [0, 1), jittered within its cell.
    void Stratum(int k, int side, float* u, float* v) {
        *u = (float(k % side) + random.unit()) / float(side);
        *v = (float(k / side) + random.unit()) / float(side);
    }

    Rgb Shade(V3 o, V3 d, int depth, float* distance) {
        const Hit hit = Trace(s, o, d);
        if (hit.prim < 0) {
            *distance = kFar;
            return Sky(s, d);
        }
        *distance = hit.t;
        const Prim& p = s.prims[size_t(hit.prim)];
        const V3 at = o + d * hit.t;
        V3 n = Normal(p, at);
        if (style.facets > 0 && p.shape != Shape::Plane && p.shape != Shape::Box) n = Facet(n, style.facets);
        if (Dot(n, d) > 0 && p.m.glass == 0) n = n * -1;
        const bool local = p.shape == Shape::Sdf || p.shape == Shape::Box || p.shape == Shape::Cylinder;
        V3 texturePoint = local ? Local(p, at) : at;
        if (style.texels > 0 && p.m.texture != Texture::None) texturePoint = Texel(p.m, texturePoint, style.texels);
        const Rgb base = Surface(p.m, texturePoint);
        if (style.normalMaps > 0 && p.m.texture != Texture::None && p.m.glass == 0) {
            // the texture read as a relief as deep as a tenth of its repeat
            V3 tangent, bitangent;
            Basis(n, &tangent, &bitangent);
            const float e = 0.02f / p.m.scale, k = Level(p.m, texturePoint);
            const V3 lt = local ? TurnY(tangent, -p.turn) : tangent, lb = local ? TurnY(bitangent, -p.turn) : bitangent;
            const float dt = (Level(p.m, texturePoint + lt * e) - k) / e, db = (Level(p.m, texturePoint + lb * e) - k) / e;
            const float depth = style.normalMaps * 0.1f / p.m.scale;
            n = Normalise(n - (tangent * dt + bitangent * db) * depth);
        }

        // Where the camera ray lands, several stratified rays for occlusion
        // and each soft light, so that one camera ray gives a smooth result.
        float ambient = 1;
        // Mirror and glass rays take the light's centre and no occlusion:
        // one random ray each would show as grain in reflections.
        if (style.occlusion && depth == 0) {
            const int side = StrataSide(style.occlusionSamples);
            V3 tangent, bitangent;
            Basis(n, &tangent, &bitangent);
            float open = 0;
            for (int k = 0; k < side * side; ++k) {
                float u, v;
                Stratum(k, side, &u, &v);
                const float a = 2 * kPi * u, r = std::sqrt(v);
                const V3 ray = tangent * (std::cos(a) * r) + bitangent * (std::sin(a) * r) + n * std::sqrt(1 - v);
                const Hit blocker = Trace(s, at + n * 0.003f, ray, 0.9f);
                open += blocker.prim < 0 ? 1.0f : 0.35f + 0.65f * blocker.t / 0.9f;
            }
            ambient = open / float(side * side);
        }
        Rgb colour = base * s.ambient * ambient * (0.7f + 0.3f * n.y) + (p.m.glowingTexture ? base * p.m.emit : p.m.emit);
        for (const Light& l : s.lights) {
            const V3 towards = l.sun ? Normalise(l.position) : Normalise(l.position - at);
            const float diffuse = Dot(n, towards);
            if (diffuse <= 0) continue;
            float falloff = 1;
            if (!l.sun) {
                const V3 gap = l.position - at;
                falloff = 1 / (1 + Dot(gap, gap) * 0.15f);
            }
            float visible = 1;
            if (style.shadows) {
                const int side = depth == 0 && style.softShadows && l.radius > 0 ? StrataSide(style.lightSamples) : 1;
                visible = 0;
                for (int k = 0; k < side * side; ++k) {
                    float u = 0, v = 0;
                    if (depth == 0) Stratum(k, side, &u, &v);
                    visible += Visible(at, n, l, u, v);
                }
                visible /= float(side * side);
            }
            if (visible <= 0) continue;
            const V3 half = Normalise(towards - d);
            const float shininess = style.highlightLimit > 0 ? std::min(p.m.shininess, style.highlightLimit) : p.m.shininess;
            const float highlight = p.m.specular * std::pow(Clamp01(Dot(n, half)), shininess);
            colour = colour + (base * diffuse + Grey(highlight)) * l.colour * (falloff * visible);
        }
        if (p.m.reflect > 0) {
            const V3 r = d - n * (2 * Dot(d, n));
            float unused;
            const Rgb mirrored = style.reflections && depth < 2 ? Shade(at + n * 0.003f, r, depth + 1, &unused) : Sky(s, r);
            const float fresnel = p.m.reflect + (1 - p.m.reflect) * std::pow(1 - Clamp01(-Dot(d, n)), 5.0f) * 0.6f;
            colour = Mix(colour, mirrored * Mix(Grey(1), base, 0.5f), fresnel);
        }
        if (p.m.glass > 0 && depth < 3) {
            const bool entering = Dot(d, n) < 0;
            const V3 nn = entering ? n : n * -1;
            const float eta = entering ? 1 / 1.45f : 1.45f, cosi = -Dot(d, nn);
            const float k = 1 - eta * eta * (1 - cosi * cosi);
            const V3 bent = k < 0 ? d - nn * (2 * Dot(d, nn)) : Normalise(d * eta + nn * (eta * cosi - std::sqrt(k)));
            float unused;
            const Rgb through = Shade(at + bent * 0.004f, bent, depth + 1, &unused);
            colour = Mix(colour, through * base, p.m.glass);
        }
        return colour;
    }

    // Light scattered towards the eye along the ray, in even steps that
    // start at `start` (0..1) of a step.
    Rgb Haze(V3 o, V3 d, float distance, float start) {
        const Light& l = s.lights.front();
        const float length = std::min(distance, 40.0f);
        const int steps = 24;
        const float step = length / float(steps);
        float t = step * start;
        Rgb sum;
        for (int i = 0; i < steps; ++i, t += step) {
            const V3 at = o + d * t;
            const V3 towards = l.sun ? Normalise(l.position) : Normalise(l.position - at);
            const float phase = 0.3f + 0.7f * std::pow(Clamp01(Dot(d, towards)), 6.0f);
            float falloff = 1;
            if (!l.sun) {
                const V3 gap = l.position - at;
                falloff = 1 / (1 + Dot(gap, gap) * 0.15f);
            }
            sum = sum + l.colour * (Visible(at, {0, 0, 0}, l, 0, 0) * phase * falloff * step * std::exp(-t * s.fogDensity));
        }
        return sum * s.haze;
    }

    // One ray through (px, py) of the traced picture; *depth: the distance
    // to what it hit; *haze, when asked for: the light scattered on the way
    // (kept apart, to be smoothed before it is added).
    Rgb Sample(float px, float py, int width, int height, float* depth, Rgb* haze) {
        const V3 forward = Normalise(s.target - s.eye);
        const V3 right = Normalise(Cross({0, 1, 0}, forward)), up = Cross(forward, right);
        const float u = (px - float(width) * 0.5f) / float(height), v = (float(height) * 0.5f - py) / float(height);
        const V3 o = s.eye, d = Normalise(forward * s.zoom + right * u + up * v);
        float distance = 0;
        Rgb colour = Shade(o, d, 0, &distance);
        *depth = distance;
        if (s.fogDensity > 0) {
            const float keep = distance >= kFar ? 0.0f : std::exp(-distance * s.fogDensity);
            if (distance < kFar) colour = Mix(s.fog, colour, keep);
        }
        if (haze && style.volumetric && s.haze > 0 && !s.lights.empty()) {
            // the steps start where a fine fixed pattern says (interleaved
            // gradient noise), which the smoothing removes without a trace
            const float pattern = Fract(52.9829189f * Fract(0.06711056f * px + 0.00583715f * py));
            *haze = Haze(o, d, distance, pattern);
        }
        return colour;
    }
};

// Glows: soft discs projected with the same camera, hidden behind nearer surfaces.
void DrawGlows(const Scene& s, Frame& f, const std::vector<float>& depth) {
    const V3 forward = Normalise(s.target - s.eye);
    const V3 right = Normalise(Cross({0, 1, 0}, forward)), up = Cross(forward, right);
    const float h = float(f.height);
    for (const Glow& g : s.glows) {
        const V3 rel = g.position - s.eye;
        const float z = Dot(rel, forward);
        if (z < 0.05f) continue;
        const float x = float(f.width) * 0.5f + Dot(rel, right) / z * s.zoom * h;
        const float y = h * 0.5f - Dot(rel, up) / z * s.zoom * h;
        const float r = std::max(g.radius / z * s.zoom * h, 0.6f);
        for (int py = std::max(0, int(y - 3 * r)); py <= std::min(f.height - 1, int(y + 3 * r)); ++py)
            for (int px = std::max(0, int(x - 3 * r)); px <= std::min(f.width - 1, int(x + 3 * r)); ++px) {
                if (depth[size_t(py) * size_t(f.width) + size_t(px)] < Length(rel) - g.radius) continue;
                const float dx = (float(px) + 0.5f - x) / r, dy = (float(py) + 0.5f - y) / r;
                const float k = std::exp(-(dx * dx + dy * dy) * 1.5f);
                f.at(px, py) = f.at(px, py) + g.colour * k;
            }
    }
}

// Depth of field after the trace: each pixel spreads over its circle of
// confusion (gathered: a neighbour adds to this pixel where its own circle
// reaches it), so a single camera ray per pixel gives a smooth blur.
void FocusBlur(const Scene& s, Frame& f, const std::vector<float>& depth) {
    const int reach = std::max(6, f.height / 48);
    std::vector<float> circle(depth.size());
    const float scale = s.aperture * s.zoom * float(f.height);
    for (size_t i = 0; i < depth.size(); ++i)
        circle[i] = std::min(scale * std::fabs(1 / s.focus - (depth[i] >= kFar ? 0.0f : 1 / depth[i])), float(reach));
    Frame out = f;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            Rgb sum;
            float weight = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= f.width || qy >= f.height) continue;
                    const float c = circle[size_t(qy) * size_t(f.width) + size_t(qx)];
                    const float cover = Clamp01(c + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
                    if (cover <= 0) continue;
                    const float w = cover / std::max(c * c, 0.5f);
                    sum = sum + f.at(qx, qy) * w;
                    weight += w;
                }
            out.at(x, y) = sum * (1 / weight);
        }
    f = std::move(out);
}

void BoxBlur(std::vector<Rgb>& img, int w, int h, int radius) {
    std::vector<Rgb> tmp(img.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgb sum;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = pass == 0 ? std::clamp(x + i, 0, w - 1) : x, sy = pass == 1 ? std::clamp(y + i, 0, h - 1) : y;
                    sum = sum + img[size_t(sy) * size_t(w) + size_t(sx)];
                }
                tmp[size_t(y) * size_t(w) + size_t(x)] = sum * (1.0f / float(2 * radius + 1));
            }
        img.swap(tmp);
    }
}

}  // namespace

bool LineOfSight(const Scene& scene, V3 from, V3 to, float slack) {
    const V3 gap = to - from;
    const float distance = Length(gap);
    return Trace(scene, from, gap * (1 / std::fmax(distance, 1e-6f)), distance - slack).prim < 0;
}

bool Project(const Scene& s, V3 point, int width, int height, float* x, float* y) {
    const V3 forward = Normalise(s.target - s.eye);
    const V3 right = Normalise(Cross({0, 1, 0}, forward)), up = Cross(forward, right);
    const V3 rel = point - s.eye;
    const float z = Dot(rel, forward);
    if (z < 0.05f) return false;
    const float h = float(height);
    *x = float(width) * 0.5f + Dot(rel, right) / z * s.zoom * h;
    *y = h * 0.5f - Dot(rel, up) / z * s.zoom * h;
    return true;
}

Frame RenderScene(const Scene& scene, const EraStyle& style, uint64_t seed) {
    Tracer tracer{scene, style, Random{seed}};
    Frame f = MakeFrame(style.width, style.height), haze = MakeFrame(style.width, style.height);
    std::vector<float> depth(size_t(f.width) * size_t(f.height), kFar);
    const int n = std::max(style.samples, 1);
    // Sample k of n x n in a pixel: a rotated grid, so that near-level edges
    // get every sample. Sample 0 lies near the centre.
    auto offset = [n](int k, float* sx, float* sy) {
        const int i = (k + (n * n) / 2) % (n * n) % n, j = (k + (n * n) / 2) % (n * n) / n;
        *sx = (float(i) + 0.5f + 0.25f * (float(j) - float(n - 1) * 0.5f)) / float(n);
        *sy = (float(j) + 0.5f) / float(n);
    };
    // First one sample per pixel; then all n x n where the picture changes
    // from one pixel to the next (edges, texture detail, the grain of soft
    // shadows and focus), which is where supersampling shows.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            float sx, sy;
            offset(0, &sx, &sy);
            f.at(x, y) = tracer.Sample(float(x) + sx, float(y) + sy, f.width, f.height,
                                       &depth[size_t(y) * size_t(f.width) + size_t(x)], &haze.at(x, y));
        }
    if (n > 1) {
        const Frame first = f;
        auto level = [](const Rgb& c) { return Rgb{Film(c.r), Film(c.g), Film(c.b)}; };
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const Rgb here = level(first.at(x, y));
                float change = 0;
                for (const int d : {-1, 1}) {
                    for (const Rgb& c : {first.at(std::clamp(x + d, 0, f.width - 1), y), first.at(x, std::clamp(y + d, 0, f.height - 1))}) {
                        const Rgb o = level(c);
                        change = std::max(change, std::max(std::fabs(o.r - here.r), std::max(std::fabs(o.g - here.g), std::fabs(o.b - here.b))));
                    }
                }
                if (change < 0.03f) continue;
                // the light in the air is smoothed later: its first sample serves
                Rgb sum = first.at(x, y);
                for (int k = 1; k < n * n; ++k) {
                    float sx, sy, unused;
                    offset(k, &sx, &sy);
                    sum = sum + tracer.Sample(float(x) + sx, float(y) + sy, f.width, f.height, &unused, nullptr);
                }
                f.at(x, y) = sum * (1.0f / float(n * n));
            }
    }
    if (style.depthOfField && scene.focus > 0) FocusBlur(scene, f, depth);
    if (style.volumetric && scene.haze > 0) {
        // light in the air changes slowly across the picture: smoothed, its
        // few steps per ray leave no grain
        BoxBlur(haze.pixels, f.width, f.height, std::max(3, f.height / 80));
        BoxBlur(haze.pixels, f.width, f.height, std::max(3, f.height / 80));
        for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = f.pixels[i] + haze.pixels[i];
    }
    if (!scene.glows.empty()) DrawGlows(scene, f, depth);
    for (Rgb& p : f.pixels) p = p * scene.exposure;
    if (style.bloom) {
        std::vector<Rgb> bright(f.pixels.size());
        for (size_t i = 0; i < f.pixels.size(); ++i) {
            const Rgb& p = f.pixels[i];
            const float level = std::max(p.r, std::max(p.g, p.b));
            bright[i] = p * (Clamp01(level - style.bloomThreshold) / std::max(level, 1e-4f));
        }
        BoxBlur(bright, f.width, f.height, std::max(2, f.width / 80));
        BoxBlur(bright, f.width, f.height, std::max(2, f.width / 50));
        for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = f.pixels[i] + bright[i] * style.bloomStrength;
    }
    const float h = float(f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            Rgb& p = f.at(x, y);
            if (style.filmic && style.aces) p = {Aces(p.r), Aces(p.g), Aces(p.b)};
            else if (style.filmic) p = {Film(p.r), Film(p.g), Film(p.b)};
            if (style.saturation != 1) {
                const float grey = 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
                p = {std::max(grey + (p.r - grey) * style.saturation, 0.0f), std::max(grey + (p.g - grey) * style.saturation, 0.0f),
                     std::max(grey + (p.b - grey) * style.saturation, 0.0f)};
            }
            if (style.vignette > 0) {
                const float dx = (float(x) - float(f.width) * 0.5f) / h, dy = (float(y) - h * 0.5f) / h;
                p = p * (1 - style.vignette * (dx * dx + dy * dy));
            }
            p = {std::pow(Clamp01(p.r), 1 / 2.2f), std::pow(Clamp01(p.g), 1 / 2.2f), std::pow(Clamp01(p.b), 1 / 2.2f)};
            if (style.highColour) {
                // 5-6-5 bits with a 4 x 4 ordered dither
                static const float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
                const float dither = (kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16 - 0.5f;
                p.r = std::floor(Clamp01(p.r) * 31 + 0.5f + dither) / 31;
                p.g = std::floor(Clamp01(p.g) * 63 + 0.5f + dither) / 63;
                p.b = std::floor(Clamp01(p.b) * 31 + 0.5f + dither) / 31;
            }
        }
    return f;
}

}  // namespace content
