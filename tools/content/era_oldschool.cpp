// The releases of 1991-1995: VGA-era effects at 320 x 200 (or 320 x 240) in
// 256 colours of 6-bit steps, shown with chunky pixels. Each release gets the
// effect its title names, from screens_oldschool.cpp, screens_3d.cpp and two
// of this file's own (the kaleidoscope and the raster rain); some carry the
// group's name or their title in the 5 x 7 font, always whole.

#include <algorithm>

#include "screens.h"

namespace content {
namespace {

// Draws each release as one small picture in the manner of its time. A release function fills an
// Oldschool record and passes it with the seed to Draw, which makes the palette and the effect's
// settings from the seed, runs the effect, adds the text, reduces the colours and enlarges the
// result. The effects share one signature, a Frame to fill and a Look to read, so this file's own
// two are used just like those from elsewhere. The table at the end pairs each release with its
// name.
constexpr float kPi = 3.14159265f;

// Filled by position in the release functions below, so a new member belongs at the end or each of
// those lists must change.
struct Oldschool {
    Effect effect;
    int variant;
    // Both go to RowPalette only; the effect itself never sees them.
    bool cyclic, fire;
    int height;          // 200 or 240
    const char* text;    // drawn at the top, or null
};

Frame Draw(const Oldschool& o, uint64_t seed) {
    // One stream feeds everything below in a fixed order, the palette first. A draw added or moved
    // changes the values after it, and with them the picture a seed gives.
    Random random{seed};
    Look look;
    look.palette = RowPalette(random, o.cyclic, o.fire);
    look.time = 0.5f + random.unit() * 9;
    look.a = random.unit();
    look.b = random.unit();
    look.variant = o.variant;
    // A seed of its own for the effect, so that the number of draws an effect makes does not
    // disturb the values here.
    look.seed = random.next();
    look.tint = Rgb{0.3f + 0.7f * random.unit(), 0.3f + 0.7f * random.unit(), 0.4f + 0.6f * random.unit()};
    Frame f = MakeFrame(320, o.height);
    o.effect(f, look);
    // Drawn after the effect, which would paint over it, and before the colours are reduced, so
    // the letters keep to the same steps.
    if (o.text) DrawFittedText(f, o.text, 160, 8, 3, look.palette(230) * 1.1f + Grey(0.15f));
    // 64 levels a channel are the 6-bit steps. This comes before the enlargement, while one pixel
    // is still one pixel of the old screen.
    Quantise(f, 64, 64, 64);
    return ScaleToPicture(f, true);
}

// A kaleidoscope: a plasma folded into six mirrored wedges.
void Kaleido(Frame& f, const Look& l) {
    // Both axes are divided by the height, so circles stay round on the wider picture.
    const float h = float(f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float px = (float(x) - float(f.width) * 0.5f) / h, py = (float(y) - h * 0.5f) / h;
            float a = std::atan2(py, px) + l.time * 0.2f;
            const float r = std::sqrt(px * px + py * py), wedge = kPi / 3;
            // Folds the angle into 0 to 30 degrees: 70 leaves 10 within its wedge, 30 less is -20,
            // so 20; 50 gives 20 too, its mirror image. Floor, unlike a plain remainder, also
            // works for the negative angles of atan2.
            a = std::fabs(a - wedge * std::floor(a / wedge) - wedge * 0.5f);
            const float u = std::cos(a) * r * 9, v = std::sin(a) * r * 9;
            const float value = std::sin(u + l.time) + std::sin(v * 1.7f - l.time) + std::sin((u + v) * 0.8f) +
                                std::sin(r * 14 - l.time * 2);
            // Four sines add up to -4 to 4, which this maps to 0 to 1. The light is full up to r =
            // 0.25 and then falls off towards the corners.
            f.at(x, y) = l.palette(value / 8 + 0.5f) * Clamp01(1.3f - r * 1.2f);
        }
}

// Raster rain: falling streaks of colour over copper-shaded sky, splashing
// into a puddle of reflected rasters.
void RasterRain(Frame& f, const Look& l) {
    const float h = float(f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float v = float(y) / h;
            // The cast makes 40 flat bands, 5 rows each at 200 rows, instead of a smooth run.
            f.at(x, y) = l.palette(int(v * 40) * 2) * 0.35f;
        }
    Random random{l.seed};
    for (int i = 0; i < 140; ++i) {
        const int x = int(random.unit() * float(f.width));
        const float top = random.unit() * h * 0.9f, length = 8 + random.unit() * 30;
        const Rgb colour = l.palette(random.unit());
        // Streaks stop at the puddle's edge, row 164 of 200; one that would start lower draws
        // nothing. The brightness grows from about 0.3 at the tail towards 1 at the falling end.
        for (int y = int(top); y < int(top + length) && y < int(h * 0.82f); ++y)
            f.at(x, y) = colour * (0.3f + 0.7f * (float(y) - top) / length);
    }
    // the puddle: the rain's rasters mirrored and rippled
    const int water = int(h * 0.82f);
    // Must follow the streaks, since it copies finished rows: row 164 takes 163, and row 199 takes
    // 128. It never reads a puddle row.
    for (int y = water; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // The shift depends on the row alone, so whole rows slide by up to 2 pixels; the clamp
            // repeats the edge pixel where the shift would leave the picture.
            const int sx = std::clamp(x + int(2 * std::sin(float(y) * 0.9f + l.time * 3)), 0, f.width - 1);
            f.at(x, y) = f.at(sx, 2 * water - y - 1) * 0.5f + l.palette(200) * 0.05f;
        }
}

// The unnamed second parameter is the year, which these releases do not use; it is there to match
// the scene functions of the other eras.
Frame PixelSoup(uint64_t s, int) { return Draw({Plasma, 0, true, false, 200, "MORVANE"}, s); }
Frame Kaleidomat(uint64_t s, int) { return Draw({Kaleido, 0, true, false, 240, nullptr}, s); }
Frame WarpedTunnels(uint64_t s, int) { return Draw({Tunnel, 0, true, false, 200, nullptr}, s); }
Frame Emberfall(uint64_t s, int) { return Draw({Fire, 0, false, true, 240, "EMBERFALL"}, s); }
Frame CopperGarden(uint64_t s, int) { return Draw({CopperBars, 1, false, false, 200, nullptr}, s); }
Frame StardustRoad(uint64_t s, int) { return Draw({Starfield, 1, false, false, 240, nullptr}, s); }
Frame GlidingSquares(uint64_t s, int) { return Draw({Rotozoom, 1, true, false, 200, nullptr}, s); }
Frame RotorBloom(uint64_t s, int) { return Draw({VectorObject, 4, false, false, 240, nullptr}, s); }
Frame TwistAndShiver(uint64_t s, int) { return Draw({Twister, 0, false, false, 200, nullptr}, s); }
Frame HillsOfVoxland(uint64_t s, int) { return Draw({VoxelLandscape, 0, false, false, 240, nullptr}, s); }
Frame BouncingMatter(uint64_t s, int) { return Draw({DotBall, 0, false, false, 200, "MORVANE"}, s); }
Frame MoireMachine(uint64_t s, int) { return Draw({Moire, 0, true, false, 240, nullptr}, s); }
Frame ChromaticRain(uint64_t s, int) { return Draw({RasterRain, 0, true, false, 200, nullptr}, s); }
Frame ShadebobSunday(uint64_t s, int) { return Draw({Shadebobs, 0, true, false, 240, "SUNDAY"}, s); }
// The same effect as BouncingMatter, with variant 1 choosing the torus instead of the sphere.
Frame DotsInOrbit(uint64_t s, int) { return Draw({DotBall, 1, false, false, 200, nullptr}, s); }
Frame RippleTheory(uint64_t s, int) { return Draw({WaterRipples, 0, false, false, 240, nullptr}, s); }
Frame FractalHunger(uint64_t s, int) { return Draw({FractalZoom, 0, true, false, 200, nullptr}, s); }

}  // namespace

const ReleaseScene kOldschoolScenes[] = {
    {"plasma", PixelSoup},           {"kaleidoscope", Kaleidomat},   {"tunnel", WarpedTunnels},
    {"fire", Emberfall},             {"copper bars", CopperGarden},  {"starfield", StardustRoad},
    {"rotozoomer", GlidingSquares},  {"vector solid", RotorBloom},   {"twister", TwistAndShiver},
    {"voxel landscape", HillsOfVoxland}, {"dot sphere", BouncingMatter}, {"moire", MoireMachine},
    {"raster rain", ChromaticRain},  {"shadebobs", ShadebobSunday},  {"dot torus", DotsInOrbit},
    {"water ripples", RippleTheory}, {"fractal zoom", FractalHunger},
};
const int kOldschoolSceneCount = int(sizeof kOldschoolScenes / sizeof kOldschoolScenes[0]);

}  // namespace content
