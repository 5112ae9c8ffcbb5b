// The scenes of 2018-2024, for the modern look (periods.cpp): light as a
// physical thing, haze lit through the scene's own shadows, large soft
// lights, ambient occlusion and mirror bounces for a path-traced feel.

#include <algorithm>

#include "tracer.h"

namespace content {
namespace {

// Builds the scenes as single frames. Each scene function fills a Scene with camera, sky, haze,
// materials, shapes and lights, then hands it to Develop with the year and the seed. The shapes
// too odd for boxes and spheres are distance fields: negative inside, positive outside, joined
// with min and cut with max(a, -b). A scene passes such a function to AddField or AddHeight, and
// the numbers in the braces after the material reach it as k, so the two must agree on their
// order. Two scenes also draw from the seed themselves to scatter glows. The table at the end
// pairs each scene with its name.
constexpr float kPi = 3.14159265f;



// A height, not a distance. 1 - |sin| peaks in a sharp edge where the sine crosses zero, and
// squaring narrows it to a crest; without noise the height runs from -0.5 to 0.4. Crests lie pi /
// 0.35, about 9 units, apart in x, and the sine of z bends them.
float Dunes(V3 p, const float*) {
    const float x = p.x * 0.35f + std::sin(p.z * 0.25f) * 1.6f;
    const float crest = 1 - std::fabs(std::sin(x));
    return crest * crest * 0.9f + Fbm2(p.x * 0.15f, p.z * 0.15f, 3) * 0.6f - 0.5f;
}

// Three waves in different directions, so that no repeat shows. Their amplitudes add up to 0.038,
// which stays under the 0.05 that the AddHeight calls pass along with this function.
float Swell(V3 p, const float*) {
    return 0.02f * std::sin(p.x * 0.9f + p.z * 0.4f) + 0.012f * std::sin(p.x * -0.5f + p.z * 1.3f) +
           0.006f * std::sin(p.x * 2.7f + p.z * 2.1f);
}

float Monastery(V3 p, const float*) {
    // a folded box fractal: towers, walls and arches repeated at three scales
    float scale = 1, d = 1e9f;
    V3 q = p;
    // Taking absolute values folds space into one quarter, so one tower drawn there stands in four
    // places, and the next pass repeats it around each. Scale goes 1, 2.1, 4.41, so towers are
    // 1.8, 0.86 and 0.41 high. Each is centred at half its height, which keeps the feet at y = 0.
    for (int i = 0; i < 3; ++i) {
        q = {std::fabs(q.x) - 1.1f / scale * 0 - 0.9f / scale, q.y, std::fabs(q.z) - 0.9f / scale};
        // Mirrors across the diagonal as well, so the x side and the z side of a corner come out
        // alike.
        if (q.x < q.z) std::swap(q.x, q.z);
        // The box taken away is wider than the tower in x (0.3 against 0.22) but thinner in z, so
        // it pierces the tower from side to side and leaves an arch with standing walls.
        const float tower = std::max(BoxDistance(q - V3{0, 0.9f / scale, 0}, {0.22f / scale, 0.9f / scale, 0.22f / scale}),
                                     -BoxDistance(q - V3{0, 0.6f / scale, 0}, {0.3f / scale, 0.25f / scale, 0.1f / scale}));
        const float dome = Length(q - V3{0, 1.8f / scale, 0}) - 0.24f / scale;
        d = std::min(d, std::min(tower, dome));
        scale *= 2.1f;
    }
    // A courtyard wall 0.7 high and 0.15 thick. The box cut out of it is taller than the wall
    // (half height 0.5 against 0.35), so neither a floor nor a lid is left behind.
    const float wall = BoxDistance(p - V3{0, 0.35f, 0}, {1.6f, 0.35f, 1.6f});
    return std::min(d, std::max(wall, -BoxDistance(p - V3{0, 0.35f, 0}, {1.45f, 0.5f, 1.45f})));
}

float Vase(V3 p, const float*) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // The radius at each height: about 0.54 at its widest, near y = 0.05, and drawn in by up to
    // 0.1 for the neck from y = 0.4 upwards.
    const float profile = 0.32f + 0.22f * std::sin((p.y + 0.55f) * 2.6f) - 0.1f * Smooth(0.4f, 0.75f, p.y);
    // The absolute value makes a shell 0.05 thick around the profile instead of a solid, open at
    // the top; the base disc below closes it at the bottom.
    const float body = std::max(std::fabs(r - profile) - 0.025f, std::fabs(p.y - 0.05f) - 0.75f);
    const float base = std::max(r - profile, std::fabs(p.y + 0.68f) - 0.02f);
    // The body is measured level from the axis, which overstates the distance where the profile
    // slopes. The factor 0.8 shortens the result to make up for it.
    return std::min(body, base) * 0.8f;
}

// Parts stacked without gaps: the tower from 0 to 2.4 (radius 0.5 narrowing to 0.4), the gallery
// to 2.5, the lantern to 3.0, and a cone whose radius falls from 0.4 to 0 at 3.3. A change to one
// height must be carried through to the parts above it.
float Lighthouse(V3 p, const float*) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    const float tower = std::max(r - (0.5f - 0.1f * p.y / 2.4f), std::fabs(p.y - 1.2f) - 1.2f);
    const float gallery = std::max(r - 0.55f, std::fabs(p.y - 2.45f) - 0.05f);
    const float lantern = std::max(r - 0.32f, std::fabs(p.y - 2.75f) - 0.25f);
    const float roof = std::max(r - 0.4f * (3.3f - p.y) / 0.3f, std::fabs(p.y - 3.15f) - 0.15f);
    return std::min(std::min(tower, gallery), std::min(lantern, roof)) * 0.8f;
}

float Piston(V3 p, const float* k) {
    const float block = BoxDistance(p, {1.2f, 0.5f, 0.5f}) - 0.06f;
    float d = block;
    for (int i = 0; i < 4; ++i) {
        // k[0] shifts the phase of the four pistons, and 1.7 sets neighbours apart, so they stand
        // at different heights within 0.25 of the middle.
        const float x = float(i) * 0.6f - 0.9f, lift = 0.25f * std::sin(float(i) * 1.7f + k[0]);
        const V3 q = p - V3{x, 0.8f + lift, 0};
        d = std::min(d, std::max(std::sqrt(q.x * q.x + q.z * q.z) - 0.2f, std::fabs(q.y) - 0.3f));
        // The rod reaches from the piston's centre 0.8 down, so its lower end lies between y =
        // -0.25 and 0.25. The block's top is at 0.56, so the rod stays sunk in it at any lift.
        d = std::min(d, std::max(std::sqrt(q.x * q.x + q.z * q.z) - 0.05f, std::fabs(q.y + 0.4f) - 0.4f));
    }
    return d;
}

// k holds the radius, the turn and the number of teeth. The teeth must be a whole number: atan2
// jumps by a full turn at the negative x axis, and only then does the sine meet itself there.
float Gear(V3 p, const float* k) {
    const float r = std::sqrt(p.x * p.x + p.y * p.y), a = std::atan2(p.y, p.x) + k[1];
    const float teeth = Smooth(-0.3f, 0.3f, std::sin(a * k[2])) * 0.14f;
    // sin(3a) is zero in six directions, and multiplying by r keeps each spoke about equally wide
    // along its length. Zero marks a point on a spoke: the rim line then leaves out the hole,
    // which for a radius of 1.3 is the part within 0.975.
    const float spokes = std::fabs(std::sin(a * 3)) * r < 0.1f ? 0.0f : 1.0f;
    const float rim = std::max(std::max(r - k[0] - teeth, k[0] * 0.75f - r) * spokes + (1 - spokes) * (r - k[0] - teeth),
                               std::fabs(p.z) - 0.08f);
    return std::min(rim, std::max(r - 0.15f, std::fabs(p.z) - 0.14f)) * 0.8f;
}

float Prism(V3 p, const float*) {
    // The factors 0.866 and 0.5 are the cosine and sine of 30 degrees, so the three sides form an
    // equilateral triangle, each 0.3 from the centre: the base at y = -0.3, the tip at 0.6.
    const float tri = std::max(std::fabs(p.x) * 0.866f + p.y * 0.5f, -p.y) - 0.3f;
    return std::max(tri, std::fabs(p.z) - 0.6f);
}

float Crystal(V3 p, const float* k) {
    // an elongated octahedron leaning out along x
    const V3 q{p.x - k[0], p.y, p.z};
    // Half lengths are 0.3 over each weight: 0.6 along x and about 0.19 along y and z. The weights
    // give a slope of about 2.3, and 0.45 brings it back near 1, as a distance should have.
    return (std::fabs(q.x) * 0.5f + std::fabs(q.y) * 1.6f + std::fabs(q.z) * 1.6f - 0.3f) * 0.45f;
}

float Walker(V3 p, const float* k) {
    const float dome = std::max(Length(p - V3{0, 0.5f, 0}) - 0.5f, 0.5f - p.y);
    float legs = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const float a = float(i) * 2 * kPi / 3 + k[0];
        // Three times a adds whole turns from leg to leg, so the three feet share one height,
        // which k[0] sets.
        const V3 foot{std::cos(a) * 0.55f, -0.45f + 0.1f * std::sin(a * 3 + k[0]), std::sin(a) * 0.55f};
        const V3 hip{std::cos(a) * 0.3f, 0.5f, std::sin(a) * 0.3f};
        const V3 ab = foot - hip, ap = p - hip;
        // The nearest point on the line from hip to foot, clamped to its ends so that the leg is a
        // rounded rod. The division cannot be by zero: the hip is at 0.5 and the foot at -0.35 or
        // lower.
        const float t = Clamp01(Dot(ap, ab) / Dot(ab, ab));
        legs = std::min(legs, Length(ap - ab * t) - 0.05f);
    }
    const float chimney = BoxDistance(p - V3{0, 1.05f, 0}, {0.08f, 0.15f, 0.08f});
    return std::min(std::min(dome, legs), chimney);
}

// A sunset: the glow hugs the horizon, long clouds are lit from below,
// and the sun (the first light) sits in it.
Rgb EveningSky(V3 d, const Scene& s) {
    const float up = Clamp01(d.y);
    // The top colour is reached at d.y = 0.25. The square root hurries the change near the
    // horizon: at 0.0625 the mix is already half.
    Rgb c = Mix(s.skyHorizon, s.skyTop, std::sqrt(Clamp01(up * 4)));
    // Clouds lie on a flat layer seen in perspective, hence the division by d.y. The limit keeps
    // it away from zero, and the factor up * 25 fades the clouds in until d.y = 0.04.
    if (d.y > 0.01f) {
        const float u = d.x / d.y * 0.15f, v = 0.4f / d.y;
        const float cloud = Smooth(0.0f, 0.3f, Fbm2(u, v * 0.3f, 5)) * Clamp01(up * 25);
        c = Mix(c, Mix(Rgb{1.8f, 0.5f, 0.3f}, Rgb{0.45f, 0.06f, 0.3f}, Clamp01(up * 4)), cloud * 0.85f);
    }
    if (!s.lights.empty()) {
        // A sun's position is used as a direction here. The scene must add its sun before any
        // other light, or the glow and disc follow the wrong one.
        const float a = Dot(d, Normalise(s.lights.front().position));
        // The clamp matters: an even power of a negative number is positive, so without it a
        // second glow would stand opposite the sun. The disc's edge runs from about 2.0 to 1.4
        // degrees off the centre.
        c = c + s.lights.front().colour * (0.3f * std::pow(Clamp01(a), 60.0f) + 6 * Smooth(0.9994f, 0.9997f, a));
    }
    return c;
}

Frame OpalEngine(uint64_t seed, int year) {
    Scene s;
    s.eye = {1.8f, 1.8f, -3.6f};
    s.target = {0, 0.6f, 0};
    s.skyTop = {0.01f, 0.0f, 0.05f};
    s.skyHorizon = {0.1f, 0.02f, 0.2f};
    s.fog = {0.05f, 0.01f, 0.08f};
    s.fogDensity = 0.02f;
    s.haze = 0.03f;
    Material opal = Shiny({1.0f, 0.45f, 0.75f}, 0.9f, 80, 0.35f);
    opal.texture = Texture::Marble;
    opal.colour2 = {0.2f, 0.85f, 0.95f};
    opal.scale = 2.5f;
    // The block reaches 0.56 below its centre, so at 0.55 it sinks 0.01 into the floor and no gap
    // shows beneath.
    AddField(s, {0, 0.55f, 0}, 1.8f, Piston, opal, {1.2f});
    AddFloor(s, 0, Shiny({0.03f, 0.04f, 0.12f}, 0.6f, 60, 0.35f));
    AddLamp(s, {-2.5f, 3.5f, -1}, {4, 2.6f, 1.6f}, 0.5f);
    AddLamp(s, {2, 1, 2}, {0.8f, 0.2f, 2.2f}, 0.5f);
    s.ambient = {0.05f, 0.03f, 0.1f};
    return Develop(s, year, seed);
}

Frame FractalMonastery(uint64_t seed, int year) {
    Scene s;
    s.eye = {3.2f, 1.6f, -4.2f};
    s.target = {0, 0.9f, 0};
    s.skyTop = {0.02f, 0.1f, 0.5f};
    s.skyHorizon = {0.35f, 0.6f, 0.95f};
    s.fog = {0.4f, 0.6f, 0.9f};
    s.fogDensity = 0.008f;
    s.haze = 0.004f;
    AddField(s, {0, 0, 0}, 3.2f, Monastery, Matte({0.95f, 0.7f, 0.45f}), {}, 0.3f);
    Material grass = Matte({0.15f, 0.4f, 0.08f});
    grass.texture = Texture::Noise;
    grass.colour2 = {0.3f, 0.5f, 0.1f};
    grass.scale = 2;
    AddFloor(s, 0, grass);
    AddSun(s, {-0.5f, 0.45f, -0.6f}, {2.4f, 2.0f, 1.5f}, 0.04f);
    s.ambient = {0.1f, 0.15f, 0.4f};
    return Develop(s, year, seed);
}

Frame DuneHarmonics(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -6};
    s.target = {0, 0.6f, 3};
    s.skyTop = {0.12f, 0.08f, 0.45f};
    s.skyHorizon = {1.4f, 0.5f, 0.3f};
    s.fog = {1.0f, 0.5f, 0.35f};
    s.fogDensity = 0.008f;
    s.haze = 0.005f;
    Material sand = Matte({1.0f, 0.5f, 0.2f});
    AddHeight(s, 1.2f, Dunes, sand, {});
    // The sun stands ahead of the camera and only about 5 degrees high, so the crests are lit from
    // behind.
    AddSun(s, {0.8f, 0.12f, 1}, {3.0f, 1.5f, 0.7f}, 0.04f);
    s.ambient = {0.08f, 0.12f, 0.45f};
    return Develop(s, year, seed);
}

Frame PaleAtlas(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.4f, -3.6f};
    s.target = {0, 1.2f, 0};
    s.skyTop = {0.02f, 0.12f, 0.16f};
    s.skyHorizon = {0.1f, 0.4f, 0.42f};
    s.haze = 0.02f;
    Material globe = Shiny({0.02f, 0.2f, 0.65f}, 0.5f, 50);
    globe.texture = Texture::Noise;
    globe.colour2 = {0.45f, 0.65f, 0.1f};
    globe.scale = 2.2f;
    AddSphere(s, {0, 1.35f, 0}, 0.75f, globe);
    // Swapping y and z turns the ring a quarter turn. Its inner edge is at 0.825, which clears the
    // globe's 0.75.
    AddField(s, {0, 1.35f, 0}, 0.95f, [](V3 p, const float*) { return TorusDistance({p.x, p.z, p.y}, 0.85f, 0.025f); },
             Shiny({0.95f, 0.65f, 0.25f}, 0.8f, 60, 0.4f), {}, 0.4f);
    AddCylinder(s, {0, 0.3f, 0}, 0.35f, 0.3f, Shiny({0.35f, 0.12f, 0.06f}, 0.5f, 40));
    AddCylinder(s, {0, 0.56f, 0}, 0.05f, 0.05f, Shiny({0.95f, 0.65f, 0.25f}, 0.8f, 60, 0.4f));
    Material baize = Matte({0.05f, 0.3f, 0.12f});
    baize.texture = Texture::Noise;
    baize.colour2 = {0.02f, 0.18f, 0.08f};
    baize.scale = 6;
    AddFloor(s, 0, baize);
    AddSun(s, {-0.6f, 0.7f, -0.5f}, {1.9f, 1.6f, 1.2f}, 0.15f);
    s.ambient = {0.12f, 0.16f, 0.28f};
    return Develop(s, year, seed);
}

Frame HomeboundSignal(uint64_t seed, int year) {
    Scene s;
    s.eye = {-1.5f, 1.2f, -5};
    s.target = {0, 1.2f, 0};
    s.sky = StarrySky;
    s.skyTop = {0.0f, 0.02f, 0.15f};
    s.skyHorizon = {0.1f, 0.15f, 0.5f};
    s.skyK[0] = 0.06f;
    s.skyK[1] = 1.2f;
    s.haze = 0.06f;
    s.fogDensity = 0.02f;
    s.fog = {0.02f, 0.04f, 0.15f};
    AddBox(s, {0, 0.6f, 0}, {1, 0.6f, 0.8f}, Matte({0.55f, 0.5f, 0.45f}));
    AddField(s, {0, 1.55f, 0}, 1.4f, [](V3 p, const float*) {
        return std::max(std::fabs(p.x) * 0.8f + p.y * 0.6f - 0.5f, std::max(-p.y - 0.35f, std::fabs(p.z) - 0.95f));
    }, Matte({0.35f, 0.15f, 0.12f}), {});
    // The wall's face is at z = -0.8. The pane's front stands 0.02 before it, or the wall would
    // hide it.
    AddBox(s, {-0.45f, 0.65f, -0.81f}, {0.22f, 0.2f, 0.01f}, Emissive({4, 2.6f, 1.2f}));
    AddCylinder(s, {0.6f, 2.4f, 0.2f}, 0.02f, 0.8f, Matte({0.2f, 0.2f, 0.2f}));
    AddSphere(s, {0.6f, 3.2f, 0.2f}, 0.05f, Emissive({4, 0.3f, 0.2f}));
    AddFloor(s, 0, Matte({0.1f, 0.25f, 0.12f}));
    AddLamp(s, {-0.45f, 0.65f, -1.0f}, {2.0f, 1.0f, 0.3f}, 0.2f);
    AddSun(s, {0.5f, 0.6f, 0.3f}, {0.15f, 0.3f, 0.8f}, 0.02f);
    s.ambient = {0.02f, 0.04f, 0.15f};
    // The draws below sit in braces, which C++ evaluates from left to right, so a seed gives the
    // same places with any compiler. As plain function arguments their order would be open.
    Random r{seed};
    for (int i = 0; i < 25; ++i)
        s.glows.push_back({{r.unit() * 6 - 3, 0.2f + r.unit() * 1.2f, r.unit() * 3 - 2.5f}, 0.015f, {1.2f, 1.4f, 0.2f}});
    return Develop(s, year, seed);
}

Frame SilicaBloom(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.5f, -2.8f};
    s.target = {0, 0.5f, 0};
    s.skyTop = {0.02f, 0.0f, 0.08f};
    s.skyHorizon = {0.35f, 0.05f, 0.4f};
    s.haze = 0.02f;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 6; ++i) {
            Material glass = Shiny(ring ? Rgb{0.2f, 0.95f, 0.8f} : Rgb{1, 0.3f, 0.75f}, 1, 150, 0.08f);
            glass.glass = 0.9f;
            // Six crystals at 60 degree steps; the second ring is turned by 30 to stand in the
            // gaps of the first, 0.15 higher and 0.15 closer in.
            const float a = (float(i) + 0.5f * float(ring)) * 2 * kPi / 6;
            AddField(s, {0, 0.5f + 0.15f * float(ring), 0}, 1, Crystal, glass, {0.55f - 0.15f * float(ring)}, a);
        }
    AddSphere(s, {0, 0.55f, 0}, 0.12f, Emissive({4, 2.8f, 1.2f}));
    AddFloor(s, 0, Shiny({0.06f, 0.04f, 0.14f}, 0.8f, 80, 0.4f));
    AddLamp(s, {-1, 2.5f, -1}, {3, 2.4f, 2.0f}, 0.4f);
    AddLamp(s, {1.5f, 0.8f, 1.5f}, {0.3f, 0.5f, 2.5f}, 0.4f);
    return Develop(s, year, seed);
}

Frame LastLighthouse(uint64_t seed, int year) {
    Scene s;
    s.eye = {-2.5f, 1.5f, -7};
    s.target = {0, 2, 0};
    s.skyTop = {0.0f, 0.03f, 0.12f};
    s.skyHorizon = {0.05f, 0.3f, 0.45f};
    s.fog = {0.03f, 0.14f, 0.22f};
    s.fogDensity = 0.035f;
    s.haze = 0.35f;
    Material stripes = Matte({0.9f, 0.9f, 0.88f});
    stripes.texture = Texture::Stripes;
    stripes.colour2 = {0.7f, 0.08f, 0.06f};
    // The lantern's centre: 2.75 within Lighthouse plus the 0.6 by which the field is raised. The
    // bright sphere and the start of the beam (3.35) use the same height, so all must move
    // together.
    AddLamp(s, {0, 2.75f + 0.6f, 0}, {3, 2.7f, 2}, 0.2f);
    Prim& tower = AddField(s, {0, 0.6f, 0}, 3.3f, Lighthouse, stripes, {});
    (void)tower;
    AddSphere(s, {0, 2.75f + 0.6f, 0}, 0.22f, Emissive({8, 7, 5}));
    // The rock's top is at 0.7, and under the tower's axis its surface is at about 0.61, just
    // above the tower's foot at 0.6.
    AddSphere(s, {0.3f, -1.2f, 0.5f}, 1.9f, Matte({0.2f, 0.18f, 0.17f}));
    AddHeight(s, 0.05f, Swell, Shiny({0.0f, 0.06f, 0.1f}, 1, 100, 0.6f), {});
    // the beam: a long fan of light over the sea
    for (int i = 1; i < 50; ++i)
        s.glows.push_back({V3{0, 3.35f, 0} + Normalise({-1, -0.03f, -0.35f}) * (float(i) * 0.3f), 0.1f + float(i) * 0.03f,
                           Rgb{0.3f, 0.22f, 0.1f} * (1 - float(i) / 50)});
    return Develop(s, year, seed);
}

Frame VesselScene(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.1f, -3.2f};
    s.target = {0, 0.8f, 0};
    s.skyTop = s.skyHorizon = {0.8f, 0.5f, 0.3f};
    s.haze = 0.03f;
    Material glaze = Shiny({0.0f, 0.45f, 0.55f}, 0.9f, 90, 0.2f);
    glaze.texture = Texture::Noise;
    glaze.colour2 = {0.05f, 0.7f, 0.5f};
    glaze.scale = 5;
    AddField(s, {0, 0.75f, 0}, 1, Vase, glaze, {});
    Material table = Matte({0.45f, 0.2f, 0.08f});
    table.texture = Texture::Stripes;
    table.colour2 = {0.3f, 0.12f, 0.05f};
    table.scale = 5;
    // The table runs back to z = 2, past the front of the rear wall at 1.95, so no sky shows
    // between them.
    AddBox(s, {0, -0.05f, 0.5f}, {3, 0.05f, 1.5f}, table);
    AddBox(s, {0, 1.5f, 2}, {3, 2, 0.05f}, Matte({0.85f, 0.38f, 0.2f}));
    AddSun(s, {-0.8f, 0.5f, -0.3f}, {2.4f, 1.9f, 1.3f}, 0.12f);
    s.ambient = {0.12f, 0.15f, 0.3f};
    return Develop(s, year, seed);
}

Frame Threshold(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.5f, 1.3f, -1.6f};
    s.target = {0, 1.1f, 1.5f};
    s.skyTop = s.skyHorizon = {3, 1.7f, 0.6f};
    s.haze = 0.25f;
    s.fogDensity = 0.01f;
    // a dark wall with a doorway; daylight beyond pours in across the floor
    AddBox(s, {-1.7f, 1.5f, 1.5f}, {1.2f, 1.5f, 0.1f}, Matte({0.12f, 0.18f, 0.4f}));
    AddBox(s, {1.7f, 1.5f, 1.5f}, {1.2f, 1.5f, 0.1f}, Matte({0.12f, 0.18f, 0.4f}));
    // The wall's halves end at x = -0.5 and 0.5 and this lintel hangs from 3.0 to 2.2, which
    // leaves an opening 1 wide and 2.2 high. The boxes after it close the room behind the camera,
    // above and at the sides.
    AddBox(s, {0, 2.6f, 1.5f}, {0.5f, 0.4f, 0.1f}, Matte({0.12f, 0.18f, 0.4f}));
    AddBox(s, {0, 1.5f, -2}, {3, 1.5f, 0.05f}, Matte({0.1f, 0.14f, 0.35f}));
    AddBox(s, {0, 3.05f, 0}, {3, 0.05f, 2.5f}, Matte({0.1f, 0.14f, 0.35f}));
    AddBox(s, {-2.9f, 1.5f, 0}, {0.05f, 1.5f, 2.5f}, Matte({0.12f, 0.2f, 0.45f}));
    AddBox(s, {2.9f, 1.5f, 0}, {0.05f, 1.5f, 2.5f}, Matte({0.12f, 0.2f, 0.45f}));
    Material tiles = Shiny({0.5f, 0.28f, 0.15f}, 0.4f, 40, 0.15f);
    tiles.texture = Texture::Checker;
    tiles.colour2 = {0.35f, 0.18f, 0.1f};
    tiles.scale = 1.5f;
    AddFloor(s, 0, tiles);
    // Sunlight drops 0.55 for each unit of z. Passing just under the lintel's outer edge it would
    // meet the floor at z = -2.4, beyond the rear wall, so the bright strip crosses the whole
    // room.
    AddSun(s, {-0.2f, 0.55f, 1}, {4, 2.6f, 1.2f}, 0.02f);
    s.ambient = {0.05f, 0.07f, 0.18f};
    return Develop(s, year, seed);
}

Frame WanderingKilns(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -6};
    s.target = {0, 0.7f, 2};
    s.skyTop = {0.0f, 0.01f, 0.12f};
    s.skyHorizon = {0.6f, 0.12f, 0.35f};
    s.fog = {0.25f, 0.06f, 0.2f};
    s.fogDensity = 0.02f;
    s.haze = 0.03f;
    Material clay = Matte({0.7f, 0.4f, 0.25f});
    clay.texture = Texture::Bricks;
    clay.colour2 = {0.5f, 0.3f, 0.2f};
    clay.scale = 6;
    for (int i = 0; i < 4; ++i) {
        const V3 at{float(i) * 1.6f - 2.6f, 0.5f, float(i) * 1.2f};
        AddField(s, at, 1.3f, Walker, clay, {float(i) * 1.3f}, float(i));
        // The ember pokes about 0.05 out of the dome on the camera's side. It is placed apart from
        // the field, so the kiln's own turn does not carry it out of sight.
        AddSphere(s, at + V3{0, 0.55f, -0.45f}, 0.1f, Emissive({5, 2, 0.5f}));
        s.glows.push_back({at + V3{0, 1.5f, 0}, 0.3f, Grey(0.06f)});
    }
    AddFloor(s, 0, Matte({0.12f, 0.1f, 0.25f}));
    AddSun(s, {0.6f, 0.5f, 1}, {0.5f, 0.5f, 1.2f}, 0.04f);
    AddSphere(s, {4, 6, 30}, 1.5f, Emissive({2, 2, 2.2f}));
    return Develop(s, year, seed);
}

Frame ClockworkTides(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -5};
    s.target = {0, 0.9f, 1};
    s.skyTop = {0.06f, 0.05f, 0.4f};
    s.skyHorizon = {1.5f, 0.45f, 0.2f};
    s.fog = {1.0f, 0.4f, 0.25f};
    s.fogDensity = 0.006f;
    s.haze = 0.006f;
    const Material brass = Shiny({0.9f, 0.62f, 0.25f}, 1, 80, 0.55f);
    // Radius, turn and teeth, as Gear reads them. With its teeth this gear reaches 1.44 from a
    // centre at 0.6, so it dips into the sea, as the next does; the third stays clear of the
    // water.
    AddField(s, {-1, 0.6f, 1.5f}, 1.6f, Gear, brass, {1.3f, 0.1f, 16}, 0.3f);
    AddField(s, {1.2f, 0.3f, 2.5f}, 1.2f, Gear, brass, {0.95f, 0.3f, 12}, -0.4f);
    AddField(s, {0.3f, 1.3f, 3.2f}, 0.9f, Gear, Shiny({0.7f, 0.7f, 0.72f}, 1, 80, 0.6f), {0.7f, 0, 10}, 0.1f);
    AddHeight(s, 0.05f, Swell, Shiny({0.0f, 0.1f, 0.2f}, 1, 100, 0.7f), {});
    AddSun(s, {0, 0.12f, 1}, {2.8f, 1.4f, 0.6f}, 0.04f);
    s.ambient = {0.08f, 0.08f, 0.25f};
    return Develop(s, year, seed);
}

Frame MeridianGlass(uint64_t seed, int year) {
    Scene s;
    s.eye = {1.4f, 1.4f, -2.6f};
    s.target = {0, 0.35f, 0.3f};
    s.skyTop = s.skyHorizon = {0.01f, 0.01f, 0.05f};
    s.haze = 0.003f;
    Material glass = Shiny({0.95f, 0.97f, 1}, 1, 150, 0.06f);
    glass.glass = 0.92f;
    AddField(s, {0, 0.32f, 0}, 0.8f, Prism, glass, {}, 0.5f);
    Material stone = Shiny({0.01f, 0.012f, 0.03f}, 0.5f, 60, 0.3f);
    AddFloor(s, 0, stone);
    AddBox(s, {0, 0.002f, 0}, {0.03f, 0.002f, 4}, Shiny({0.85f, 0.65f, 0.3f}, 1, 60, 0.5f));
    AddSun(s, {-1, 0.5f, 0.2f}, {3, 2.9f, 2.7f}, 0.01f);
    AddLamp(s, {1.5f, 1.5f, 2.5f}, {0.4f, 0.2f, 1.6f}, 0.5f);
    // the spectrum fanned out behind the prism
    for (int i = 0; i < 60; ++i) {
        const float t = float(i) / 60;
        const V3 at{0.4f + t * 1.6f, 0.01f, 0.3f + (t - 0.5f) * 0.2f};
        // The bands start 0.018 apart and end about 0.077 apart, which makes the fan. Dividing by
        // 7 stops the hue at 5/7, before it comes round to red again.
        for (int band = 0; band < 6; ++band)
            s.glows.push_back({at + V3{0, 0, float(band) * 0.06f * (0.3f + t)}, 0.05f, Hsv(float(band) / 7, 1, 0.9f)});
    }
    return Develop(s, year, seed);
}

Frame LongHorizon(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.9f, -4};
    s.target = {0, 1.0f, 10};
    s.zoom = 1.1f;
    s.sky = EveningSky;
    s.skyTop = {0.01f, 0.0f, 0.2f};
    s.skyHorizon = {1.6f, 0.3f, 0.08f};
    s.fog = {1.2f, 0.3f, 0.1f};
    s.fogDensity = 0.003f;
    s.haze = 0.004f;
    AddHeight(s, 0.05f, Swell, Shiny({0.0f, 0.02f, 0.12f}, 1, 120, 0.6f), {});
    AddBox(s, {1.6f, 0.8f, 6}, {0.12f, 0.8f, 0.12f}, Matte({0.1f, 0.05f, 0.08f}));
    // The only light here, and so the one EveningSky takes for its glow and disc.
    AddSun(s, {0, 0.05f, 1}, {3.4f, 1.8f, 0.8f}, 0.035f);
    Random r{seed};
    for (int i = 0; i < 16; ++i)
        s.glows.push_back({{r.unit() * 40 - 20, 4 + r.unit() * 4, 60 + r.unit() * 20}, 3 + r.unit() * 3,
                           Mix(Rgb{0.25f, 0.05f, 0.12f}, Rgb{0.3f, 0.12f, 0.03f}, r.unit())});
    return Develop(s, year, seed);
}

}  // namespace

// A const table is private to its file unless declared extern beforehand, so other files reach it
// through a header's declaration.
const ReleaseScene kModernScenes[] = {
    {"engine block", OpalEngine},         {"fractal monastery", FractalMonastery}, {"dunes", DuneHarmonics},
    {"globe", PaleAtlas},                 {"house at night", HomeboundSignal},     {"crystal flower", SilicaBloom},
    {"lighthouse", LastLighthouse},       {"vase", VesselScene},                   {"doorway of light", Threshold},
    {"walking kilns", WanderingKilns},    {"clockwork sea", ClockworkTides},       {"prism", MeridianGlass},
    {"horizon at sea", LongHorizon},
};
// Counted from the table, so a new scene needs only its entry there.
const int kModernSceneCount = int(sizeof kModernScenes / sizeof kModernScenes[0]);

}  // namespace content
