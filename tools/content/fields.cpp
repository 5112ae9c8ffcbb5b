// The shapes and noise of tracer.h shared by the distance fields, height
// fields and skies of the era files: value noise and its octaves, a smooth
// union, the torus and box distances, and a starry sky.

#include <algorithm>

#include "tracer.h"

namespace content {

// Stateless maths for procedural scenes: noise, signed distances and a sky colour. ValueNoise
// blends hashed values in -1..1 from the four surrounding lattice corners, and Fbm2 sums it at
// doubling frequency and halving amplitude. The distances are negative inside a shape, and
// SmoothUnion blends two of them. StarrySky hashes a direction's grid cell to decide whether it
// holds a star.
float ValueNoise(float x, float y) {
    auto hash = [](int i, int j) {
        uint32_t h = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 32767.5f - 1;
    };
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float tx = x - float(x0), ty = y - float(y0);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = hash(x0, y0), b = hash(x0 + 1, y0), c = hash(x0, y0 + 1), d = hash(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float Fbm2(float x, float y, int octaves) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y) * amplitude;
        // Rotates and doubles the scale (1.6² + 1.2² = 2²), so the octaves' lattices do not line
        // up; both lines need the old x and y.
        const float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        x = nx + 3.1f;
        y = ny + 1.7f;
        amplitude *= 0.5f;
    }
    return sum;
}

float SmoothUnion(float a, float b, float k) {
    // k must be above 0. Once a and b differ by k or more this gives the plain minimum; at a == b
    // it dips k / 4 below.
    const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

float TorusDistance(V3 p, float major, float minor) {
    const float q = std::sqrt(p.x * p.x + p.z * p.z) - major;
    return std::sqrt(q * q + p.y * p.y) - minor;
}

float BoxDistance(V3 p, V3 half) {
    const V3 q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z};
    const V3 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    // Inside, the first term is 0 and the second is minus the depth to the nearest face; outside,
    // the second is 0.
    return Length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

Rgb StarrySky(V3 d, const Scene& s) {
    Rgb c = Mix(s.skyHorizon, s.skyTop, Clamp01(d.y * 1.5f + 0.2f));
    const float u = std::atan2(d.x, d.z) * 200, v = d.y * 200;
    const int iu = int(std::floor(u)), iv = int(std::floor(v));
    uint32_t h = uint32_t(iu) * 73856093u ^ uint32_t(iv) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const float r = float(h & 0xFFFF) / 65535.0f;
    // skyK[0] is roughly the share of cells with a star; passing this test also means it is above
    // 0 for the division below.
    if (r < s.skyK[0]) {
        const float fx = u - float(iu) - 0.5f, fy = v - float(iv) - 0.5f;
        c = c + Grey(s.skyK[1] * std::exp(-(fx * fx + fy * fy) * 20) * (0.4f + r / s.skyK[0]));
    }
    return c;
}

}  // namespace content
