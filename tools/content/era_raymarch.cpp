// The scenes of 2010-2017: distance fields, sphere-traced. Smooth unions,
// repeated domains, fractals and noise terrain, lights of real size, fog and
// a point in focus. periods.cpp gives each its year's look (the shader years
// up to 2012, soft shadows and ambient occlusion from 2013).

#include <algorithm>

#include "tracer.h"

namespace content {
namespace {

// Builds nineteen pictures, each with its own function that fills a local Scene with camera, sky,
// shapes and lights and hands it to Develop, which returns the finished Frame. The shapes come
// from two kinds of small function with one signature: ground heights for AddHeight, which answer
// with a height for x and z, and fields for AddField, which answer below zero inside the solid and
// above zero outside. A scene passes its numbers to them through k, so a shape and the list at its
// call must agree on order and length. Scenes share no state, and whatever varies by chance is
// drawn from a Random started with the seed. The table at the end is the way in from outside, as
// the functions are local to this file.
constexpr float kPi = 3.14159265f;



// Folds v into one cell centred on zero, from -period/2 up to period/2, so one shape drawn at the
// origin appears in each cell. With period 2.2, v = 3 gives floor(1.86) = 1 and so 0.8, while v =
// -1.2 gives floor(-0.05) = -1 and so 1.0. The period must not be zero.
float Repeat(float v, float period) { return v - period * std::floor(v / period + 0.5f); }

// Ridged noise hills rising with the distance from the viewer (k[0] offset, k[1] height).
float Mountains(V3 p, const float* k) {
    // Folding the noise with fabs puts a sharp crest wherever it crosses zero; squaring below then
    // narrows the crests and widens the valleys.
    const float ridge = 1 - std::fabs(Fbm2(p.x * 0.15f + k[0], p.z * 0.15f, 5));
    return ridge * ridge * k[1] * Smooth(-4, 8, p.z) - 1;
}

// A winding gorge whose floor passes under the viewer at z = -6.
float Canyon(V3 p, const float*) {
    // Subtracting sin(-1.5) moves the winding centre line so that it passes x = 0 at z = -6, where
    // z * 0.25 is -1.5. CanyonPsalm puts its eye at that spot, so a change to the 0.25 needs a
    // matching change to the -1.5.
    const float path = 1.5f * (std::sin(p.z * 0.25f) - std::sin(-1.5f));
    const float wall = Smooth(0.8f, 2.2f, std::fabs(p.x - path));
    return wall * (3.2f + Fbm2(p.x * 0.3f, p.z * 0.3f, 4) * 1.5f) + Fbm2(p.x * 2, p.z * 2, 3) * 0.1f - 0.5f;
}

// Two crossing sines whose sum stays within 0.05 of zero, since their heights are 0.03 and 0.02.
float Ripples(V3 p, const float*) { return 0.03f * std::sin(p.x * 2 + p.z) + 0.02f * std::sin(p.z * 3.1f - p.x); }

// A ball of radius 0.8 with spikes pushed out along the direction n. The cube keeps the spikes
// thin, and the clamp fades them out below: none where n.y is under -0.6, full height from n.y =
// 0.4 up. The surface can reach 0.8 + 0.45 = 1.25 at most. Halving the result shortens the tracing
// steps, because with spikes the value is no longer a true distance.
float Ferro(V3 p, const float*) {
    const float r = Length(p);
    // The lower limit keeps the division finite at the centre, where n then becomes zero and the
    // spikes vanish.
    const V3 n = p * (1 / std::max(r, 1e-4f));
    const float spikes = std::pow(std::fabs(std::sin(n.x * 9) * std::sin(n.y * 9) * std::sin(n.z * 9)), 3.0f);
    return (r - 0.8f - 0.45f * spikes * Clamp01(n.y + 0.6f)) * 0.5f;
}

// Fills the plane with stalks, one per cell of 1.1 by 1.3, and cuts them off at y = 3.6. The sway
// is added to x before folding, so whole rows bend together and no stalk is torn at a cell border.
// Each stalk swells and narrows with height, its radius running between 0.02 and 0.10.
float Kelp(V3 p, const float*) {
    const float cx = Repeat(p.x + 0.3f * std::sin(p.y * 1.7f + p.z), 1.1f), cz = Repeat(p.z, 1.3f);
    const float stalk = std::sqrt(cx * cx + cz * cz) - 0.06f - 0.04f * std::sin(p.y * 6);
    return std::max(stalk * 0.7f, p.y - 3.6f);
}

// Hexagonal columns standing on y = -1, with tops between -0.6 and 0.2. Two rectangular grids, the
// second shifted by half a cell both ways, together make the staggered pattern in which the
// nearest centres are 1.0 apart. Each pass measures just the column whose cell holds the point, so
// a neighbour may be a little closer than the answer says; the 0.8 at the end makes up for some of
// that.
float HexColumns(V3 p, const float*) {
    const float sx = 1.0f, sz = 1.732f;
    float best = 1e9f;
    for (int pass = 0; pass < 2; ++pass) {
        const float ox = pass * 0.5f * sx, oz = pass * 0.5f * sz;
        const float cx = std::floor((p.x - ox) / sx + 0.5f), cz = std::floor((p.z - oz) / sz + 0.5f);
        const float lx = p.x - ox - cx * sx, lz = p.z - oz - cz * sz;
        // The height depends on the whole cell numbers alone, so it is constant across a column
        // and runs from 0.4 to 1.2. Cell 0, 0 gives 0.4 + 0.8 * 0.5 * 1 = 0.8, in both grids
        // alike.
        const float hgt = 0.4f + 0.8f * (0.5f + 0.5f * std::sin(cx * 1.3f + cz * 2.1f)) * (0.5f + 0.5f * std::cos(cx * 0.7f - cz * 0.9f));
        const float qx = std::fabs(lx), qz = std::fabs(lz);
        // Folding into one quarter with fabs lets two planes describe all six sides. They lie 0.4
        // from the centre and the corners 0.46, pointing along x, so neighbours 1.0 apart keep a
        // gap of about 0.08.
        const float hex = std::max(qx * 0.866f + qz * 0.5f, qz) - 0.4f;
        best = std::min(best, std::max(hex, std::fabs(p.y + 1 - hgt * 0.5f) - hgt * 0.5f));
    }
    return best * 0.8f;
}

// A flat gear around the y axis: k[0] is the body's radius, k[1] turns it, k[2] is the number of
// teeth. That number must be whole, or the teeth would not meet where atan2 jumps from pi to -pi.
// For k[0] = 0.9 the tips reach 1.02 and the bore through the middle has radius 0.225.
float Gear(V3 p, const float* k) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z), a = std::atan2(p.z, p.x) + k[1];
    const float teeth = Smooth(-0.3f, 0.3f, std::sin(a * k[2])) * 0.12f;
    const float disc = std::max(r - k[0] - teeth, std::fabs(p.y) - 0.12f);
    const float hole = std::max(k[0] * 0.35f - r, std::fabs(p.y) - 0.2f);
    return std::max(disc, -(r - k[0] * 0.25f)) * 0.8f + 0 * hole;
}

float CoolingTower(V3 p, const float*) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    const float profile = 0.7f + 0.18f * p.y * p.y;
    return std::max(std::max(std::fabs(r - profile) - 0.04f, std::fabs(p.y) - 1.4f), 0.0f - 10) * 0.7f;
}

// A bowl on a post. q is p turned about the x axis by k[0], and the bowl is a thin sphere of
// radius 0.6 centred 0.6 up q's axis and cut at q.y = 0.25. Its lowest point therefore stays at
// the origin for every tilt, which is where the post ends; the post uses the unturned p and so
// remains upright, reaching down to y = -1.2.
float Dish(V3 p, const float* k) {
    const V3 q{p.x, p.y * std::cos(k[0]) - p.z * std::sin(k[0]), p.y * std::sin(k[0]) + p.z * std::cos(k[0])};
    const float shell = std::fabs(Length(q - V3{0, 0.6f, 0}) - 0.6f) - 0.02f;
    const float dish = std::max(shell, q.y - 0.25f);
    const float stalk = std::max(std::sqrt(p.x * p.x + p.z * p.z) - 0.03f, std::fabs(p.y + 0.6f) - 0.6f);
    return std::min(dish, stalk);
}

// Half a ball with a doorway cut from its front, joined to a chimney. The max with -door takes the
// door box away from the dome to a depth of z = -0.7; behind that the dome is solid. The chimney's
// box starts at y = 0.9, inside the dome, so no gap opens beneath it.
float Kiln(V3 p, const float*) {
    const float dome = std::max(Length(p) - 1.2f, -p.y);
    const float door = std::max(BoxDistance(p - V3{0, 0.35f, -1.1f}, {0.35f, 0.4f, 0.4f}), -p.y);
    const float chimney = BoxDistance(p - V3{0.4f, 1.3f, 0.3f}, {0.15f, 0.4f, 0.15f});
    return std::min(std::max(dome, -door), chimney);
}

// A nave: walls and a round vault around the viewer, pillars and ribs every 2.2 units.
float Arches(V3 p, const float*) {
    const float z = Repeat(p.z, 2.2f);
    // The root gives a rounded ceiling, 3.8 high in the middle. At the walls, x = 2.1, the term 1
    // - 4.41 / 4.4 falls just below zero, and the max keeps the root from turning into NaN; the
    // ceiling there is 2.6.
    const float vault = 2.6f + 1.2f * std::sqrt(std::max(0.0f, 1 - p.x * p.x / 4.4f));
    const float hall = std::max(std::fabs(p.x) - 2.1f, p.y - vault);
    // One box serves both rows of pillars because fabs mirrors the nave about x = 0. It runs from
    // the floor up to y = 2.6, where the vault begins.
    const float pillar = BoxDistance({std::fabs(p.x) - 1.85f, p.y - 1.3f, z}, {0.22f, 1.3f, 0.22f});
    // Stretching y by 1.6 squashes the ring to a height of 1.95 / 1.6 = 1.22, so its top at 3.82
    // follows the vault. The 0.6 makes up for that stretch, and the max keeps the half above the
    // pillars.
    const float rib = std::max(TorusDistance({p.x, z, (p.y - 2.6f) * 1.6f}, 1.95f, 0.12f) * 0.6f, 2.6f - p.y);
    // hall is negative in the open space, so its sign is turned to make the outside solid and
    // leave the viewer in air.
    return std::min(std::min(-hall, pillar), rib);
}

// A rounded box, a ball and an upright ring melted into one body. The box ends at x = -0.3 and the
// ball starts at -0.25, so it is the blend width of 0.4 that bridges them; the ring already
// overlaps the ball.
float Melt(V3 p, const float*) {
    const float box = BoxDistance(p - V3{-0.8f, 0, 0}, {0.45f, 0.45f, 0.45f}) - 0.05f;
    const float ball = Length(p - V3{0.3f, 0.15f, 0.1f}) - 0.55f;
    const float ring = TorusDistance({p.x - 1.1f, p.z, p.y + 0.1f}, 0.45f, 0.16f);
    return SmoothUnion(SmoothUnion(box, ball, 0.4f), ring, 0.4f);
}

// Cuts ever finer square bars out of a cube of half size 1. Each pass folds space into cells, and
// the least of the three pairwise maxima is the middle one of r's parts, so it exceeds 1 just
// where two axes both lie beyond two thirds of the half cell. At (0.9, 0.9, 0) the first pass gets
// 1.7, and (1.7 - 1) / 3 = 0.23 puts the point outside.
float Lace(V3 p, const float*) {
    float d = BoxDistance(p, {1, 1, 1});
    float scale = 1;
    for (int i = 0; i < 4; ++i) {
        const V3 a{Repeat(p.x * scale, 2) , Repeat(p.y * scale, 2), Repeat(p.z * scale, 2)};
        // Must grow before the division below: the factor 3 in r makes its slope three times the
        // old scale, and dividing by the new one brings the value back to the cube's own units.
        scale *= 3;
        const V3 r{std::fabs(1 - 3 * std::fabs(a.x)), std::fabs(1 - 3 * std::fabs(a.y)), std::fabs(1 - 3 * std::fabs(a.z))};
        const float da = std::max(r.x, r.y), db = std::max(r.y, r.z), dc = std::max(r.z, r.x);
        d = std::max(d, (std::min(da, std::min(db, dc)) - 1) / scale);
    }
    return d;
}

// A hollow cup with base, handle and tea. The wall leans outwards, from radius 0.39 at the bottom
// to 0.45 at the rim. The tea is a thin disc and no filled volume; its radius of 0.42 ends inside
// the wall, so no slit shows around it.
float Teacup(V3 p, const float*) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    const float cup = std::max(std::fabs(r - 0.45f + 0.1f * (0.3f - p.y)) - 0.035f, std::fabs(p.y) - 0.3f);
    const float bottom = std::max(r - 0.35f, std::fabs(p.y + 0.27f) - 0.03f);
    const float handle = TorusDistance({p.x - 0.5f, p.z, p.y}, 0.16f, 0.035f);
    const float tea = std::max(r - 0.42f, std::fabs(p.y - 0.12f) - 0.02f);
    return std::min(std::min(cup, bottom), std::min(handle, tea)) * 0.9f;
}

// Rooms one after another along z, each wall pierced by a door.
float Doorways(V3 p, const float*) {
    const float z = Repeat(p.z, 2.5f);
    const float wall = std::fabs(z) - 0.12f;
    // Zero is passed for z, so the door is measured in x and y alone and its opening goes through
    // the whole wall. The room below does the same to become an endless passage.
    const float door = BoxDistance({p.x, p.y - 1, 0}, {0.55f, 1, 1});
    const float room = -BoxDistance({p.x, p.y - 1.5f, 0}, {1.8f, 1.5f, 100});
    return std::min(std::max(wall, -door), room);
}

Rgb AuroraSky(V3 d, const Scene& s) {
    Rgb c = StarrySky(d, s);
    if (d.y > 0) {
        // atan2 jumps behind the viewer, where x leaps between 3 pi and -3 pi. The multipliers 2,
        // 5 and 30 are whole, so the sines agree on both sides and no seam shows.
        const float x = std::atan2(d.x, d.z) * 3, band = std::sin(x * 2 + std::sin(x * 5) * 0.6f) * 0.1f + 0.3f;
        // A soft band around the wavy height, which stays between 0.2 and 0.4, falling to 1/e at
        // 1/9 above or below it. The fast sine cuts it into vertical folds that keep at least a
        // fifth of their brightness.
        const float curtain = std::exp(-std::pow((d.y - band) * 9, 2.0f)) * (0.6f + 0.4f * std::sin(x * 30));
        // Green covers the whole band. Violet begins at its middle and reaches full share 0.1
        // higher, so it tints the upper edge alone.
        c = c + Rgb{0.1f, 1.0f, 0.5f} * (curtain * 0.9f) + Rgb{0.5f, 0.1f, 0.6f} * (curtain * 0.3f * Clamp01((d.y - band) * 10));
    }
    return c;
}

Frame StaticAurora(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.2f, -6};
    s.target = {0, 2.2f, 4};
    s.sky = AuroraSky;
    s.skyTop = {0.0f, 0.01f, 0.04f};
    s.skyHorizon = {0.02f, 0.06f, 0.1f};
    s.skyK[0] = 0.05f;
    s.skyK[1] = 1;
    s.fog = {0.03f, 0.08f, 0.1f};
    s.fogDensity = 0.03f;
    // The list is k for Mountains, offset 0.3 and height 4.5. The highest possible crest is 4.5 -
    // 1 = 3.5, just under the 3.6 given first.
    AddHeight(s, 3.6f, Mountains, Matte({0.8f, 0.85f, 0.95f}), {0.3f, 4.5f});
    AddLamp(s, {0, 10, 20}, {0.3f, 0.9f, 0.6f}, 3);
    s.ambient = {0.05f, 0.1f, 0.12f};
    return Develop(s, year, seed);
}

Frame FerroDreams(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -3.2f};
    s.target = {0, 0.5f, 0};
    s.skyTop = {0.02f, 0.0f, 0.08f};
    s.skyHorizon = {0.7f, 0.08f, 0.5f};
    s.below = {0.05f, 0.0f, 0.08f};
    // The eye is 0.8 above and 3.2 in front of the target, a distance of 3.3, so the point looked
    // at is in focus.
    s.focus = 3.3f;
    AddField(s, {0, 0.6f, 0}, 1.35f, Ferro, Shiny({0.02f, 0.02f, 0.03f}, 1, 90, 0.55f), {});
    AddCylinder(s, {0, -0.02f, 0}, 1.3f, 0.06f, Shiny({0.9f, 0.75f, 0.35f}, 0.8f, 60, 0.3f));
    AddFloor(s, -0.08f, Shiny({0.2f, 0.05f, 0.3f}, 0.6f, 50, 0.25f));
    AddLamp(s, {-2, 3, -2}, {2.6f, 0.5f, 1.6f}, 0.6f);
    AddLamp(s, {2.5f, 1, 1}, {0.3f, 1.4f, 2.6f}, 0.5f);
    s.ambient = {0.06f, 0.03f, 0.1f};
    return Develop(s, year, seed);
}

Frame MarbleSun(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.6f, -6};
    s.target = {0, 1.4f, 0};
    s.skyTop = {0.04f, 0.08f, 0.35f};
    s.skyHorizon = {1.3f, 0.45f, 0.15f};
    s.fog = {1.0f, 0.45f, 0.2f};
    s.fogDensity = 0.012f;
    Material marble = Shiny({0.95f, 0.88f, 0.8f}, 0.5f, 40);
    marble.texture = Texture::Marble;
    marble.colour2 = {0.75f, 0.15f, 0.08f};
    marble.scale = 1.1f;
    // The ball's lowest point is 1.6 - 2.6 = -1, well under the water, so it seems to rise from
    // the sea.
    AddSphere(s, {0, 1.6f, 8}, 2.6f, marble);
    AddHeight(s, 0.1f, Ripples, Shiny({0.02f, 0.12f, 0.25f}, 1, 80, 0.7f), {});
    AddSun(s, {-0.5f, 0.25f, -0.6f}, {2.0f, 1.1f, 0.55f}, 0.05f);
    s.ambient = {0.1f, 0.1f, 0.25f};
    return Develop(s, year, seed);
}

Frame SpheresOfKelp(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.2f, -5};
    s.target = {0, 1.4f, 0};
    s.skyTop = {0.2f, 0.6f, 0.6f};
    s.skyHorizon = {0.0f, 0.15f, 0.2f};
    s.fog = {0.0f, 0.15f, 0.18f};
    s.fogDensity = 0.16f;
    s.focus = 4.6f;
    Material sand = Matte({0.55f, 0.5f, 0.35f});
    sand.texture = Texture::Noise;
    sand.colour2 = {0.35f, 0.32f, 0.25f};
    sand.scale = 2;
    AddFloor(s, 0, sand);
    AddField(s, {0, 1.8f, 2}, 6, Kelp, Matte({0.25f, 0.5f, 0.12f}), {});
    Random r{seed};
    for (int i = 0; i < 7; ++i)
        AddSphere(s, {r.unit() * 4 - 2, 0.3f + r.unit() * 2.2f, r.unit() * 3}, 0.15f + r.unit() * 0.25f,
                  Shiny({0.9f, 0.85f, 0.8f}, 1, 80, 0.35f));
    AddSun(s, {0.2f, 1, -0.2f}, {1.2f, 1.4f, 1.2f}, 0.08f);
    s.ambient = {0.06f, 0.15f, 0.15f};
    return Develop(s, year, seed);
}

Frame Hexfield(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2.8f, -6};
    s.target = {0, 0, 1};
    s.skyTop = {0.02f, 0.0f, 0.08f};
    s.skyHorizon = {0.45f, 0.05f, 0.35f};
    s.fog = {0.15f, 0.02f, 0.18f};
    s.fogDensity = 0.025f;
    Material hexes = Shiny({0.05f, 0.75f, 0.95f}, 0.6f, 40);
    hexes.texture = Texture::Noise;
    hexes.colour2 = {0.95f, 0.15f, 0.6f};
    hexes.scale = 0.35f;
    AddField(s, {0, 0, 4}, 11, HexColumns, hexes, {});
    AddLamp(s, {-3, 4, -2}, {1.9f, 1.5f, 1.1f}, 0.8f);
    AddLamp(s, {4, 1.5f, 6}, {0.3f, 0.6f, 2.2f}, 0.8f);
    return Develop(s, year, seed);
}

Frame ColdFusionWaltz(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2.2f, -4.2f};
    s.target = {0, 0, 0};
    s.skyTop = s.skyHorizon = {0.01f, 0.01f, 0.02f};
    s.focus = 4.5f;
    // fabs turns the solid ring into its skin, and taking off 0.04 gives that skin a thickness of
    // 0.08: a hollow tube. Its outer edge is at 1.79, within the 1.9 given.
    AddField(s, {0, 0, 0}, 1.9f, [](V3 p, const float*) { return std::fabs(TorusDistance(p, 1.3f, 0.45f)) - 0.04f; },
             Shiny({0.9f, 0.45f, 0.2f}, 0.8f, 50, 0.3f), {});
    AddField(s, {0, 0, 0}, 1.6f, [](V3 p, const float*) { return TorusDistance(p, 1.3f, 0.12f); }, Emissive({0.6f, 1.4f, 3}), {});
    // Two balls on opposite sides of the centre. Their far edges reach 0.55 + 0.25 = 0.80, and the
    // tube's inner edge is at 1.3 - 0.49 = 0.81, so there is hardly any room to enlarge either.
    for (int i = 0; i < 2; ++i) {
        const float a = float(i) * kPi + 0.6f;
        AddSphere(s, {std::cos(a) * 0.55f, 0.2f, std::sin(a) * 0.55f}, 0.25f, Shiny({1, 0.7f, 0.3f}, 1, 80, 0.4f));
    }
    AddFloor(s, -0.6f, Shiny({0.02f, 0.05f, 0.15f}, 0.7f, 60, 0.45f));
    AddLamp(s, {0, 0.1f, 0}, {0.4f, 1.3f, 2.8f}, 0.5f);
    AddLamp(s, {-2, 3, -2}, {1.6f, 0.4f, 1.0f}, 0.8f);
    return Develop(s, year, seed);
}

Frame IvoryMachines(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 3, -3};
    s.target = {0, 0, 0.2f};
    s.skyTop = s.skyHorizon = {0.1f, 0.08f, 0.06f};
    s.focus = 4;
    const Material ivory = Shiny({0.95f, 0.9f, 0.78f}, 0.5f, 30);
    // Each list is radius, turn and teeth for Gear. The centres are far enough apart that even tip
    // to tip the gears stay clear: the first two are 1.79 apart, while their tips reach 1.02 +
    // 0.74 = 1.76.
    AddField(s, {-0.75f, 0.15f, 0}, 1.2f, Gear, ivory, {0.9f, 0, 14});
    AddField(s, {0.95f, 0.15f, 0.55f}, 0.85f, Gear, ivory, {0.62f, 0.2f, 10});
    AddField(s, {0.6f, 0.15f, -1.1f}, 0.65f, Gear, ivory, {0.45f, 0.1f, 8});
    Material velvet = Matte({0.45f, 0.03f, 0.08f});
    velvet.texture = Texture::Noise;
    velvet.colour2 = {0.25f, 0.01f, 0.05f};
    velvet.scale = 4;
    AddFloor(s, -0.1f, velvet);
    AddLamp(s, {-2, 4, -2}, {1.9f, 1.5f, 1.0f}, 0.7f);
    AddLamp(s, {2.5f, 1.2f, 2.5f}, {0.3f, 0.6f, 1.6f}, 0.6f);
    return Develop(s, year, seed);
}

Frame QuietReactor(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -8};
    s.target = {0, 1.5f, 0};
    s.skyTop = {0.0f, 0.02f, 0.15f};
    s.skyHorizon = {0.05f, 0.2f, 0.45f};
    s.fog = {0.04f, 0.1f, 0.25f};
    s.fogDensity = 0.02f;
    for (int i = 0; i < 3; ++i) {
        // Placed 1.4 up so that the foot stands at y = 0. The i % 2 sets the middle tower 2.5
        // further back, and the lamps, glows and warning lights below repeat the same sums, so
        // they must change together.
        AddField(s, {float(i) * 2.6f - 2.4f, 1.4f, float(i % 2) * 2.5f + 2}, 2.1f, CoolingTower, Matte({0.6f, 0.6f, 0.6f}), {});
        AddLamp(s, {float(i) * 2.6f - 2.4f, 0.2f, float(i % 2) * 2.5f + 0.9f}, {2.2f, 0.9f, 0.2f}, 0.2f);
    }
    AddFloor(s, 0, Matte({0.15f, 0.15f, 0.12f}));
    AddSun(s, {-0.6f, 0.5f, -0.4f}, {0.2f, 0.35f, 0.8f}, 0.1f);
    s.ambient = {0.03f, 0.05f, 0.15f};
    Random r{seed};
    for (int i = 0; i < 3; ++i) {
        // Steam: twenty puffs from y = 3, just over the rim at 2.8, each higher and wider than the
        // last, with radius 0.5 growing to 1.26.
        for (int k = 0; k < 20; ++k)
            s.glows.push_back({{float(i) * 2.6f - 2.4f + r.unit() * 0.6f, 3 + float(k) * 0.15f, float(i % 2) * 2.5f + 2},
                               0.5f + 0.04f * float(k), Rgb{0.1f, 0.06f, 0.03f}});
        s.glows.push_back({{float(i) * 2.6f - 2.4f + 0.72f, 2.85f, float(i % 2) * 2.5f + 2}, 0.05f, {3, 0.2f, 0.1f}});
    }
    return Develop(s, year, seed);
}

Frame SignalGardens(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.1f, -4.5f};
    s.target = {0, 1, 0};
    s.skyTop = {0.08f, 0.06f, 0.35f};
    s.skyHorizon = {1.3f, 0.4f, 0.25f};
    s.fog = {0.9f, 0.4f, 0.3f};
    s.fogDensity = 0.01f;
    s.focus = 3.8f;
    Material grass = Matte({0.15f, 0.4f, 0.06f});
    grass.texture = Texture::Noise;
    grass.colour2 = {0.4f, 0.5f, 0.15f};
    grass.scale = 3;
    AddFloor(s, 0, grass);
    Random r{seed};
    for (int i = 0; i < 9; ++i) {
        // Three by three with a little disorder: i % 3 picks the column and the whole-number
        // division i / 3 the row, so i = 5 starts from x = 1.7, z = 2. The height of 1.2 is the
        // length of Dish's post, which thus ends on the floor.
        const V3 at{float(i % 3) * 1.7f - 1.7f + r.unit() * 0.4f, 1.2f, float(i / 3) * 2 + r.unit()};
        AddField(s, at, 1.3f, Dish, Shiny({0.9f, 0.9f, 0.92f}, 0.7f, 50), {0.5f + r.unit() * 0.4f}, r.unit() * 6);
        s.glows.push_back({at + V3{0, 0.15f, 0}, 0.04f, {2, 0.4f, 0.3f}});
    }
    AddSun(s, {0.4f, 0.25f, 1}, {1.6f, 1.1f, 0.8f}, 0.05f);
    return Develop(s, year, seed);
}

Frame OrbitalChoir(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.5f, -7};
    s.target = {0, 0, 0};
    s.sky = StarrySky;
    s.skyK[0] = 0.05f;
    s.skyK[1] = 1;
    s.skyTop = {0.02f, 0.0f, 0.08f};
    s.skyHorizon = {0.12f, 0.02f, 0.2f};
    Material planet = Shiny({0.85f, 0.35f, 0.1f}, 0.2f, 20);
    planet.texture = Texture::Stripes;
    planet.colour2 = {0.2f, 0.7f, 0.75f};
    planet.scale = 2.5f;
    AddSphere(s, {0, 0, 0}, 1.4f, planet);
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < 24; ++i) {
            // 24 moons 15 degrees apart. Each ring is turned a further 0.13 so the moons do not
            // line up, and ring - 1 tilts the inner and outer rings opposite ways while the middle
            // one stays level.
            const float a = float(i) * 2 * kPi / 24 + float(ring) * 0.13f, r = 2 + float(ring) * 0.55f;
            AddSphere(s, {std::cos(a) * r, std::sin(a) * r * 0.15f * float(ring - 1), std::sin(a) * r}, 0.09f,
                      Shiny({0.9f, 0.9f, 1}, 1, 80, 0.3f));
        }
    AddSun(s, {-1, 0.4f, -0.5f}, {1.8f, 1.7f, 1.6f}, 0.05f);
    return Develop(s, year, seed);
}

Frame KilnScene(uint64_t seed, int year) {
    Scene s;
    s.eye = {-0.8f, 1.1f, -4.2f};
    s.target = {0, 0.7f, 0};
    s.skyTop = {0.01f, 0.03f, 0.2f};
    s.skyHorizon = {0.2f, 0.3f, 0.7f};
    s.focus = 4.2f;
    Material brick = Matte({0.7f, 0.3f, 0.15f});
    brick.texture = Texture::Bricks;
    brick.colour2 = {0.8f, 0.75f, 0.65f};
    brick.scale = 3;
    AddField(s, {0, 0, 0}, 1.8f, Kiln, brick, {});
    // The fire's front is at z = -0.9 and the doorway's back wall at -0.7, so the ball shows 0.2
    // deep in the opening.
    AddSphere(s, {0, 0.35f, -0.55f}, 0.35f, Emissive({4, 1.6f, 0.4f}));
    AddLamp(s, {0, 0.4f, -1.4f}, {2.5f, 1, 0.3f}, 0.2f);
    Material ground = Matte({0.4f, 0.35f, 0.3f});
    ground.texture = Texture::Noise;
    ground.colour2 = {0.2f, 0.25f, 0.3f};
    ground.scale = 2;
    AddFloor(s, 0, ground);
    AddSun(s, {-0.7f, 0.6f, -0.3f}, {0.3f, 0.45f, 1.0f}, 0.08f);
    s.ambient = {0.04f, 0.06f, 0.18f};
    return Develop(s, year, seed);
}

Frame LumenDrift(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.4f, -5};
    s.target = {0, 1, 2};
    s.sky = StarrySky;
    s.skyK[0] = 0.04f;
    s.skyK[1] = 0.8f;
    s.skyTop = {0.0f, 0.01f, 0.12f};
    s.skyHorizon = {0.1f, 0.12f, 0.45f};
    s.fog = {0.06f, 0.08f, 0.3f};
    s.fogDensity = 0.05f;
    s.focus = 4;
    s.ambient = {0.03f, 0.05f, 0.15f};
    AddHeight(s, 1.2f, Mountains, Matte({0.2f, 0.35f, 0.45f}), {4.2f, 2.4f});
    Random r{seed};
    for (int i = 0; i < 7; ++i) {
        const V3 at{r.unit() * 5 - 2.5f, 1.2f + r.unit() * 1.5f, r.unit() * 8 - 1};
        // The hue runs from 0.98 to about 1.1, so Hsv must accept values above 1.
        const Rgb colour = Hsv(0.98f + r.unit() * 0.12f, 0.8f, 3);
        AddSphere(s, at, 0.16f, Emissive(colour));
        // Of the seven balls the first three also get a lamp, at the same place and with the same
        // radius as the ball.
        if (i < 3) AddLamp(s, at, colour * 0.5f, 0.16f);
        s.glows.push_back({at, 0.6f, colour * 0.08f});
    }
    return Develop(s, year, seed);
}

Frame CanyonPsalm(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.6f, -6};
    s.target = {0.3f, 1.3f, 4};
    s.skyTop = {0.05f, 0.2f, 0.7f};
    s.skyHorizon = {0.55f, 0.75f, 1.0f};
    s.fog = {0.6f, 0.7f, 0.9f};
    s.fogDensity = 0.015f;
    s.ambient = {0.08f, 0.12f, 0.3f};
    Material rock = Matte({0.85f, 0.35f, 0.12f});
    rock.texture = Texture::Stripes;
    rock.colour2 = {0.55f, 0.16f, 0.07f};
    rock.scale = 2;
    AddHeight(s, 4.5f, Canyon, rock, {});
    AddSun(s, {0.3f, 0.45f, 1}, {1.6f, 1.2f, 0.8f}, 0.05f);
    return Develop(s, year, seed);
}

Frame VoltCathedral(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -2};
    s.target = {0, 2, 6};
    s.skyTop = s.skyHorizon = {0.02f, 0.02f, 0.05f};
    s.fog = {0.05f, 0.06f, 0.15f};
    s.fogDensity = 0.08f;
    s.fog = {0.03f, 0.04f, 0.2f};
    Material stone = Matte({0.45f, 0.5f, 0.75f});
    AddField(s, {0, 0, 8}, 14, Arches, stone, {});
    AddLamp(s, {0, 1.5f, 3}, {0.3f, 0.4f, 1.4f}, 0.3f);
    AddFloor(s, 0, Shiny({0.1f, 0.1f, 0.12f}, 0.7f, 60, 0.4f));
    // the lightning: a jagged bolt down the nave
    Random r{seed};
    V3 at{0, 3.8f, 9};
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 0.3 lead from the vault at 3.8 down to 0.2. Each box is 0.34 tall, a
        // little more than a step, so neighbours overlap in height although the path shifts
        // sideways.
        const V3 next = at + V3{r.unit() * 0.6f - 0.3f, -0.3f, r.unit() * 0.4f - 0.2f};
        AddBox(s, (at + next) * 0.5f, {0.03f, 0.17f, 0.03f}, Emissive({2, 2.5f, 4}));
        at = next;
    }
    AddLamp(s, {0, 2.5f, 9}, {1, 1.2f, 2.5f}, 0.3f);
    return Develop(s, year, seed);
}

Frame SoftGeometry(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.5f, 1.6f, -3.5f};
    s.target = {0.1f, 0.3f, 0};
    s.skyTop = {0.1f, 0.55f, 0.75f};
    s.skyHorizon = {1, 0.5f, 0.6f};
    // At this height the box rests on y = 0, while the ring's lower edge, 0.5 - 0.1 - 0.61 =
    // -0.21, is sunk in the floor.
    AddField(s, {0, 0.5f, 0}, 2, Melt, Shiny({1.0f, 0.3f, 0.35f}, 0.4f, 30), {});
    AddFloor(s, -0.05f, Matte({0.25f, 0.75f, 0.65f}));
    AddSun(s, {-0.5f, 0.8f, -0.4f}, {1.5f, 1.3f, 1.0f}, 0.15f);
    AddLamp(s, {2.5f, 1, 1.5f}, {0.3f, 0.3f, 1.4f}, 0.5f);
    s.ambient = {0.2f, 0.22f, 0.35f};
    return Develop(s, year, seed);
}

Frame AbyssalLace(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.3f, 0.2f, -2.1f};
    s.target = {0, 0, 0};
    s.skyTop = s.skyHorizon = {0.0f, 0.01f, 0.04f};
    s.fog = {0.0f, 0.03f, 0.08f};
    s.fogDensity = 0.25f;
    s.focus = 1.3f;
    s.aperture = 0.025f;
    Material lace = Shiny({0.55f, 0.8f, 1}, 0.6f, 50);
    lace.emit = {0.0f, 0.03f, 0.06f};
    // The cube's corners are 1.73 from its centre, so 1.75 just holds it at whatever turn.
    AddField(s, {0, 0, 0}, 1.75f, Lace, lace, {}, 0.6f);
    AddLamp(s, {0, 0, 0}, {0.3f, 0.9f, 1.6f}, 0.3f);
    AddLamp(s, {-1, 2, -2}, {0.5f, 0.6f, 1}, 0.5f);
    return Develop(s, year, seed);
}

Frame ZeroGravityTea(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.6f, -2.6f};
    s.target = {0, 0.1f, 0};
    s.skyTop = {0.08f, 0.2f, 0.55f};
    s.skyHorizon = {1.1f, 0.55f, 0.2f};
    s.below = {0.5f, 0.2f, 0.1f};
    s.focus = 2.6f;
    Material china = Shiny({0.95f, 0.95f, 0.98f}, 0.7f, 60, 0.1f);
    china.texture = Texture::Stripes;
    china.colour2 = {0.2f, 0.35f, 0.8f};
    china.scale = 9;
    AddField(s, {0, 0.1f, 0}, 0.75f, Teacup, china, {}, 0.6f);
    Random r{seed};
    for (int i = 0; i < 10; ++i) {
        Material tea = Shiny({0.5f, 0.25f, 0.08f}, 1, 80, 0.2f);
        tea.glass = 0.5f;
        // The drops start at y = 0.5 and are at most 0.09 in radius, so they all hang above the
        // cup's rim at 0.4.
        AddSphere(s, {r.unit() * 2 - 1, 0.5f + r.unit() * 0.6f, r.unit() * 1.2f - 0.2f}, 0.03f + r.unit() * 0.06f, tea);
    }
    AddField(s, {0.9f, -0.45f, 0.6f}, 0.7f, [](V3 p, const float*) { return std::max(std::sqrt(p.x * p.x + p.z * p.z) - 0.6f, std::fabs(p.y) - 0.025f); },
             china, {}, 0.3f);
    AddSun(s, {-0.6f, 0.8f, -0.5f}, {1.6f, 1.35f, 1.1f}, 0.1f);
    s.ambient = {0.15f, 0.12f, 0.2f};
    return Develop(s, year, seed);
}

Frame MirrorBasilica(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.4f, -4};
    s.target = {0, 2.4f, 1};
    s.skyTop = s.skyHorizon = {0.02f, 0.02f, 0.1f};
    Material dome = Shiny({0.05f, 0.12f, 0.45f}, 0.5f, 40, 0.1f);
    dome.texture = Texture::Rings;
    dome.colour2 = {0.95f, 0.6f, 0.15f};
    dome.scale = 0.9f;
    // The minus sign turns the half ball inside out: air within radius 5.5 and above the ground,
    // solid elsewhere. The eye, 4.2 from the centre, must stay inside.
    AddField(s, {0, 0, 0}, 8, [](V3 p, const float*) { return -std::max(Length(p) - 5.5f, -p.y); }, dome, {});
    // Raised by 0.001 so that the mirror lies over the field's own flat bottom at y = 0 and the
    // two surfaces do not coincide.
    AddFloor(s, 0.001f, Shiny({0.05f, 0.08f, 0.25f}, 1, 120, 0.85f));
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 2 * kPi / 10;
        AddCylinder(s, {std::cos(a) * 3.2f, 1.8f, std::sin(a) * 3.2f}, 0.2f, 1.8f, Shiny({0.95f, 0.85f, 0.7f}, 0.8f, 60, 0.3f));
    }
    AddSphere(s, {0, 0.7f, 0}, 0.7f, Shiny({0.95f, 0.8f, 0.5f}, 1, 100, 0.9f));
    AddLamp(s, {0, 4.5f, 0}, {1.4f, 1.1f, 0.7f}, 0.6f);
    AddLamp(s, {-2.5f, 1.2f, 1.5f}, {0.2f, 0.5f, 1.6f}, 0.4f);
    AddLamp(s, {2.5f, 1.2f, 1.5f}, {1.5f, 0.15f, 0.7f}, 0.4f);
    return Develop(s, year, seed);
}

Frame EchoChambers(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.2f, -1};
    s.target = {0, 1.1f, 6};
    s.skyTop = s.skyHorizon = {0, 0, 0};
    s.fog = {0.02f, 0.02f, 0.03f};
    s.fogDensity = 0.1f;
    Material wall = Matte({0.8f, 0.78f, 0.75f});
    AddField(s, {0, 0, 10}, 14, Doorways, wall, {});
    const Rgb hues[4] = {{1.6f, 0.5f, 0.15f}, {1.4f, 0.15f, 0.8f}, {0.2f, 0.5f, 1.8f}, {0.2f, 1.4f, 0.8f}};
    // Doorways is placed at z = 10, a multiple of its 2.5 spacing, so the walls stand at 0, 2.5, 5
    // and so on. Starting from 1.25 puts each lamp in the middle of a room, in a colour of its
    // own.
    for (int i = 0; i < 4; ++i) AddLamp(s, {0, 2.6f, 1.25f + float(i) * 2.5f}, hues[i], 0.15f);
    return Develop(s, year, seed);
}

}  // namespace

// The scene functions are reachable from elsewhere through these rows alone, so a new scene needs
// one. A const at namespace scope is private to its file unless declared extern beforehand, which
// the header has to do for the table and its count.
const ReleaseScene kRaymarchScenes[] = {
    {"aurora over mountains", StaticAurora}, {"ferrofluid", FerroDreams},    {"sphere over the sea", MarbleSun},
    {"kelp forest", SpheresOfKelp},          {"hexagon columns", Hexfield},  {"fusion torus", ColdFusionWaltz},
    {"gears", IvoryMachines},                {"cooling towers", QuietReactor}, {"dish garden", SignalGardens},
    {"ring planet", OrbitalChoir},           {"kiln", KilnScene},            {"lights over hills", LumenDrift},
    {"canyon", CanyonPsalm},                 {"nave of arches", VoltCathedral}, {"melting shapes", SoftGeometry},
    {"menger lace", AbyssalLace},            {"floating teacup", ZeroGravityTea}, {"mirrored dome", MirrorBasilica},
    {"receding doorways", EchoChambers},
};
const int kRaymarchSceneCount = int(sizeof kRaymarchScenes / sizeof kRaymarchScenes[0]);

}  // namespace content
