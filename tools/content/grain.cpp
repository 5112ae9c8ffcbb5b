// The film grain: "PardelGrain5.png", 256 x 256, tileable in both directions.
// Fine white grain over two octaves of periodic value noise (clumps), grey
// around the middle with a faint independent tint per channel. The MPEG
// artefact effect reads it with wrap addressing, so its edges must meet.

#include <cmath>

#include "picture.h"

namespace content {
namespace {

constexpr int kSize = 256;

// Value noise on a lattice of period cells across the picture: the lattice
// wraps, so the noise tiles.
struct Lattice {
    int period;
    std::vector<float> values;

    float at(float x, float y) const {
        const float cell = float(kSize) / float(period);
        const float fx = x / cell, fy = y / cell;
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        auto v = [&](int i, int j) {
            return values[size_t(((j % period) + period) % period) * size_t(period) +
                          size_t(((i % period) + period) % period)];
        };
        const float top = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
        const float bottom = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
        return top + (bottom - top) * sy;
    }
};

Lattice MakeLattice(int period, Random& random) {
    Lattice l{period, std::vector<float>(size_t(period) * size_t(period))};
    for (float& v : l.values) v = random.unit() * 2 - 1;
    return l;
}

uint8_t ToByte(float v) {
    const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
    return uint8_t(std::lround(clamped * 255));
}

}  // namespace

bool GenerateGrain(const std::string& outDir) {
    Random random{0x5EED6A1Aull};
    const Lattice coarse = MakeLattice(32, random);
    const Lattice fine = MakeLattice(64, random);
    Picture picture = MakePicture(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float clump = coarse.at(float(x), float(y)) * 0.5f + fine.at(float(x), float(y)) * 0.5f;
            const float white = random.unit() * 2 - 1;
            const float grey = 0.5f + 0.22f * white + 0.12f * clump;
            uint8_t* p = picture.at(x, y);
            for (int c = 0; c < 3; ++c) p[c] = ToByte(grey + 0.04f * (random.unit() * 2 - 1));
            p[3] = 255;
        }
    }
    return WritePng(outDir + "/PardelGrain5.png", picture);
}

}  // namespace content
