// The scenes of 1996-2001, built for the 3D of their years: procedural
// texture maps, chrome that mirrors the sky, glowing particles, one light or
// two; no fog. periods.cpp gives each its year's look (software 3D at low
// resolution up to 1999, early hardware 3D from 2000). Bump mapping stays the
// 2D effect it was.

#include <algorithm>

#include "tracer.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;



// The square root makes the colour leave the horizon quickly and settle slowly: at d.y = 0.1, k is
// 0.25 and the mix is already half way, and from d.y = 0.4 upwards it is pure skyTop. The clamp
// also keeps the root from seeing a negative number, so directions below the horizon get plain
// skyHorizon.
Rgb Sunset(V3 d, const Scene& s) {
    const float k = Clamp01(d.y * 2.5f);
    return Mix(s.skyHorizon, s.skyTop, std::sqrt(k));
}

// Melts five spheres into one lump. k[0] shifts the angle that places the centres, so another
// value gives another shape (1.3 and 4.1 are in use). The radii cycle through 0.38, 0.46 and 0.54,
// and the centres stay within 0.97 of the origin. The spheres therefore reach at most 1.51, just
// inside the 1.6 passed to AddField; raise that size too if the blob grows.
float Blobs(V3 p, const float* k) {
    // Starts far larger than any real distance, so the first union simply yields the first sphere.
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 1.9f + k[0];
        const V3 c{std::sin(a) * 0.7f, std::cos(a * 1.3f) * 0.45f, std::sin(a * 0.7f) * 0.5f};
        d = SmoothUnion(d, Length(p - c) - (0.38f + 0.08f * float(i % 3)), 0.35f);
    }
    return d;
}

// A torus around the y axis (k[2] = 0) or lying in the x-y plane (k[2] = 1).
float Ring(V3 p, const float* k) {
    // The parameters are all floats, so the flag is tested against 0.5. Swapping two coordinates
    // leaves every length unchanged, so the result is still a true distance.
    if (k[2] > 0.5f) p = {p.x, p.z, p.y};
    return TorusDistance(p, k[0], k[1]);
}

// The sum of the coordinates grows by the square root of 3 per unit moved straight off a face, and
// 0.577 is its inverse, so distances to a face are exact. Near corners the result is too small,
// never too large: with k[0] = 0.6 the point (1, 0, 0) gives 0.23 though the tip is 0.4 away.
float Octahedron(V3 p, const float* k) {
    return (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) - k[0]) * 0.577f;
}

// A koi: a long ellipsoid body with a forked tail, swimming along x.
float Koi(V3 p, const float* k) {
    // The bend is taken off z before body and tail are measured, so both follow the same curve.
    // k[0] is the phase of the swimming stroke, which lets several fish differ.
    const float bend = std::sin(p.x * 2.5f + k[0]) * 0.08f;
    p.z -= bend;
    // Dividing by the half axes turns the ellipsoid into a unit sphere. The result is no longer a
    // length, so the next step scales it by 0.15, just below the smallest half axis of 0.16, to
    // keep the distance from coming out too large. A thinner body needs a smaller factor.
    const V3 q{p.x / 0.55f, p.y / 0.16f, p.z / 0.2f};
    const float body = (Length(q) - 1) * 0.15f;
    // Puts the tail's centre at x = -0.62. With a half length of 0.14 it runs from -0.76 to -0.48
    // and so overlaps the body, which ends at -0.55.
    const float tx = p.x + 0.62f;
    // The absolute value of z mirrors one fin into two. Ahead of the tail's centre the offset is
    // only 0.02, less than the half width of 0.03, so the halves merge; behind it the offset grows
    // to 0.146 at the tip, which opens the fork.
    const float tail = BoxDistance({tx, p.y * 3, std::fabs(p.z) - std::max(0.0f, -tx) * 0.9f - 0.02f}, {0.14f, 0.05f, 0.03f});
    return std::min(body, tail);
}

// Rings of waves on a pond (k[0], k[1]: the centre).
float Waves(V3 p, const float* k) {
    // Distance from the wave centre in the x-z plane. The rings are about 1.05 apart (2 pi / 6)
    // and their height is halved at r = 2. The second sine runs slantwise and breaks the perfect
    // circles.
    const float r = std::sqrt((p.x - k[0]) * (p.x - k[0]) + (p.z - k[1]) * (p.z - k[1]));
    return 0.04f * std::sin(r * 6) / (1 + r * 0.5f) + 0.015f * std::sin(p.x * 1.3f + p.z * 2.1f);
}

// Broken rock around a crater (k[0]: height of the bumps).
float Rock(V3 p, const float* k) {
    // Returns a height, not a distance. Folding the finer noise with fabs leaves sharp creases
    // wherever it crosses zero, on top of the smooth bumps scaled by k[0].
    return k[0] * Fbm2(p.x * 0.6f, p.z * 0.6f, 4) + 0.25f * std::fabs(Fbm2(p.x * 2, p.z * 2, 2)) - 0.25f;
}

// A sewer: a round tunnel along z (local coordinates), k[0] the radius.
float Sewer(V3 p, const float* k) { return k[0] - std::sqrt(p.x * p.x + p.y * p.y); }

// A bank of cloud (k[0]: height of the billows).
float Cloud(V3 p, const float* k) {
    // Also a height. With k[0] = 0.5, noise of zero gives 0.1 and noise of -0.2 gives 0, so the
    // bank lies mostly around the ground level of the figures standing in it.
    return k[0] * (0.5f + Fbm2(p.x * 0.5f, p.z * 0.5f, 4)) - 0.15f;
}

// The one scene here that is drawn flat and not traced, so it makes its own frame and carries out
// each step itself. The year goes unused, but the parameter has to stay to match the signature the
// scene table expects.
Frame BumpInTheNight(uint64_t seed, int) {
    Random random{seed};
    Look look;
    const Rgb keys[] = {{0, 0, 0.02f}, {0.05f, 0.1f, 0.35f}, {0.4f, 0.55f, 0.9f}, {0.95f, 0.95f, 1}};
    look.palette = GradientPalette(keys, 4, false);
    // The order of the draws from random is part of the picture: moving or adding one changes what
    // a given seed produces.
    look.time = 2 + random.unit() * 5;
    look.a = random.unit();
    look.b = random.unit();
    look.seed = random.next();
    look.smooth = true;
    Frame f = MakeFrame(320, 160);
    BumpMap(f, look);
    // Lettering goes in before Quantise, so it passes through the same colour reduction as the
    // image.
    DrawFittedText(f, "BUMP IN THE NIGHT", 160, 140, 2, Rgb{0.8f, 0.85f, 1});
    Quantise(f, 32, 64, 32);
    return ToPicture(f);
}

// Shows the pattern most scenes follow: set camera and sky, add shapes and lights to a local
// Scene, then let Develop turn it into the finished frame for the year. The chrome blob has little
// colour of its own to show, so the Sunset sky matters to its look as much as the material does.
Frame MercuryLens(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.6f, -4.2f};
    s.target = {0, 0.3f, 0};
    s.skyTop = {0.05f, 0.1f, 0.3f};
    s.skyHorizon = {0.9f, 0.6f, 0.3f};
    s.sky = Sunset;
    Material chrome = Shiny({0.85f, 0.88f, 0.95f}, 0.9f, 60, 0.85f);
    AddField(s, {0, 0.45f, 0}, 1.6f, Blobs, chrome, {1.3f});
    // The lambda lowers the water by 0.6. The highest crest, near r = 0.26, is about 0.035 from
    // the rings plus 0.015 from the cross swell, which comes to -0.55, the level handed to
    // AddHeight. Change the waves and that number together.
    AddHeight(s, -0.55f, [](V3 p, const float* k) { return Waves(p, k) - 0.6f; },
              Shiny({0.05f, 0.15f, 0.3f}, 0.9f, 60, 0.7f), {0, 0.2f});
    AddSun(s, {-0.5f, 0.6f, -0.6f}, {1, 0.9f, 0.8f});
    return Develop(s, year, seed);
}

Frame IronPolygon(uint64_t seed, int year) {
    Scene s;
    s.eye = {2.2f, 1.6f, -4.2f};
    s.target = {0, 0.6f, 0};
    s.skyTop = {0.02f, 0.02f, 0.05f};
    s.skyHorizon = {0.25f, 0.12f, 0.08f};
    Material iron = Shiny({0.45f, 0.47f, 0.52f}, 0.8f, 40, 0.3f);
    iron.texture = Texture::Noise;
    iron.colour2 = {0.3f, 0.2f, 0.15f};
    iron.scale = 3;
    AddBox(s, {0, 0.55f, 0}, {0.75f, 0.75f, 0.75f}, iron, 0.7f);
    // The lower tip is at 2.05 - 0.6 = 1.45 and the box below ends at 1.3, so the octahedron
    // hovers 0.15 above it.
    AddField(s, {0, 2.05f, 0}, 0.7f, Octahedron, Shiny({0.8f, 0.5f, 0.2f}, 0.9f, 50, 0.4f), {0.6f});
    Material rock = Matte({0.3f, 0.2f, 0.18f});
    rock.texture = Texture::Noise;
    rock.colour2 = {0.6f, 0.15f, 0.05f};
    rock.scale = 2;
    AddHeight(s, 0.2f, Rock, rock, {0.5f});
    for (int i = 0; i < 4; ++i)
        AddCylinder(s, {std::cos(float(i) * kPi / 2 + 0.4f) * 2.6f, 0.8f, std::sin(float(i) * kPi / 2 + 0.4f) * 2.6f + 1}, 0.18f, 1,
                    Shiny({0.5f, 0.5f, 0.55f}, 0.6f, 30));
    AddLamp(s, {-2, 3, -2}, {1.2f, 0.9f, 0.6f});
    AddLamp(s, {3, 1.5f, 1}, {0.3f, 0.4f, 0.9f});
    // Sparks come from the scene's own generator, seeded afresh, so they repeat for a given seed.
    // The three coordinates are drawn inside braces, which C++ evaluates left to right; as
    // arguments of an ordinary function call their order would not be fixed.
    Random r{seed};
    for (int i = 0; i < 60; ++i)
        s.glows.push_back({{r.unit() * 4 - 2, r.unit() * 2.5f, r.unit() * 2 - 1.5f}, 0.02f, {1.5f, 0.7f, 0.2f}});
    return Develop(s, year, seed);
}

Frame SlimeEngine(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.1f, -4};
    s.target = {0, 0.4f, 0};
    s.skyTop = {0.02f, 0.05f, 0.02f};
    s.skyHorizon = {0.1f, 0.25f, 0.1f};
    AddField(s, {0, 0.5f, 0}, 1.6f, Blobs, Shiny({0.3f, 0.9f, 0.2f}, 0.9f, 30, 0.25f), {4.1f});
    // One machine on each side. The lower cylinder spans y = -0.6 to 1.0 and so stands on the
    // floor; the upper one starts at 0.9, and the overlap of 0.1 leaves no gap between them.
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 1.9f : -1.9f;
        AddCylinder(s, {x, 0.2f, 0.5f}, 0.35f, 0.8f, Shiny({0.5f, 0.45f, 0.4f}, 0.7f, 40));
        AddCylinder(s, {x, 1.3f, 0.5f}, 0.2f, 0.4f, Shiny({0.8f, 0.7f, 0.3f}, 0.8f, 40, 0.3f));
    }
    Material brick = Matte({0.45f, 0.3f, 0.22f});
    brick.texture = Texture::Bricks;
    brick.colour2 = {0.15f, 0.12f, 0.1f};
    brick.scale = 2;
    // Sewer is positive inside the tunnel and zero at the wall, so the open space is the inside.
    // The eye must stay within 2.6 of the axis at y = 0.6; at y = 1.1 it is only 0.5 away. The
    // floor at -0.6 covers the tunnel's bottom, which lies at -2.
    AddField(s, {0, 0.6f, 0}, 14, Sewer, brick, {2.6f});
    AddFloor(s, -0.6f, Shiny({0.1f, 0.35f, 0.05f}, 0.8f, 40, 0.3f));
    AddLamp(s, {-1.5f, 2, -2.5f}, {1, 1, 0.9f});
    AddLamp(s, {0, 1.8f, 5}, {0.3f, 0.9f, 0.3f});
    return Develop(s, year, seed);
}

Frame BurntSignal(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.2f, -7};
    s.target = {0, 2.2f, 0};
    s.skyTop = {0.15f, 0.02f, 0.02f};
    s.skyHorizon = {1.0f, 0.45f, 0.1f};
    s.sky = Sunset;
    const Material steel = Matte({0.08f, 0.05f, 0.05f});
    // Three legs, 120 degrees apart, run from the floor at -0.5 up to 4.5. The plates that follow
    // sit 0.6 apart and are each turned by one more radian, which makes the mast look latticed.
    for (int i = 0; i < 3; ++i) {
        const float a = float(i) * 2 * kPi / 3;
        AddBox(s, {std::cos(a) * 0.35f, 2, std::sin(a) * 0.35f}, {0.04f, 2.5f, 0.04f}, steel);
    }
    for (int i = 0; i < 8; ++i) AddBox(s, {0, float(i) * 0.6f, 0}, {0.4f, 0.03f, 0.4f}, steel, float(i));
    for (int i = 0; i < 3; ++i)
        AddField(s, {0, 4.6f, 0}, 0.5f + float(i) * 0.6f, Ring, Emissive({1.0f - 0.25f * float(i), 0.5f, 0.15f}),
                 {0.4f + float(i) * 0.6f, 0.025f, 1}, 0.3f);
    AddSphere(s, {0, 4.6f, 0}, 0.12f, Emissive({2, 1.2f, 0.5f}));
    AddFloor(s, -0.5f, Matte({0.1f, 0.04f, 0.02f}));
    // The camera looks along +z and the sun stands low in that same direction, so the mast is lit
    // from behind and reads as a silhouette.
    AddSun(s, {0.3f, 0.2f, 1}, {1, 0.6f, 0.3f});
    return Develop(s, year, seed);
}

Frame GouraudGospel(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.4f, -6};
    s.target = {0, 1.6f, 2};
    s.ambient = {0.12f, 0.1f, 0.14f};
    s.skyTop = s.skyHorizon = {0.02f, 0.02f, 0.03f};
    const Material stone = Shiny({0.75f, 0.7f, 0.6f}, 0.3f, 20);
    // The columns end at y = 3.5, where the upright ring is centred. Its radius of 2 equals the
    // columns' distance from the middle, so its upper half springs from their tops as an arch.
    // Column height, spacing and ring radius have to change together.
    for (int i = 0; i < 5; ++i)
        for (const float x : {-2.0f, 2.0f}) {
            AddCylinder(s, {x, 1.5f, float(i) * 2}, 0.28f, 2, stone);
            AddField(s, {0, 3.5f, float(i) * 2}, 2.3f, Ring, stone, {2, 0.15f, 1});
        }
    Material window = Emissive({0.3f, 0.5f, 1.4f});
    window.texture = Texture::Grid;
    window.scale = 2.5f;
    window.colour2 = {0, 0, 0};
    AddBox(s, {0, 2.5f, 9.6f}, {1.2f, 1.8f, 0.05f}, window);
    AddBox(s, {0, 0.4f, 4}, {0.8f, 0.4f, 0.5f}, Shiny({0.6f, 0.1f, 0.1f}, 0.6f, 30));
    AddSphere(s, {0, 1.15f, 4}, 0.3f, Shiny({1, 0.8f, 0.3f}, 0.9f, 60, 0.4f));
    Material floor = Shiny({0.55f, 0.5f, 0.45f}, 0.3f, 30);
    floor.texture = Texture::Marble;
    floor.colour2 = {0.35f, 0.12f, 0.1f};
    floor.scale = 0.8f;
    AddFloor(s, 0, floor);
    // A blue lamp just in front of the window at z = 9.6, so that the cold light on the nave
    // appears to come through the glass.
    AddLamp(s, {0, 3, 8}, {0.5f, 0.7f, 1.3f});
    AddLamp(s, {0, 2.5f, 1}, {1.2f, 0.8f, 0.4f});
    return Develop(s, year, seed);
}

Frame ScrollForever(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -4};
    s.target = {0, 0.8f, 0};
    s.skyTop = {0.1f, 0.0f, 0.3f};
    s.skyHorizon = {1, 0.3f, 0.5f};
    s.sky = Sunset;
    for (int i = 0; i < 16; ++i) {
        // Sixteen balls run from -3.15 to 3.15, centred on the view. Height and depth use sine and
        // cosine of the same angle, which winds the row into a helix with a turn about every nine
        // balls. Hue goes up to 15/16 only, so the last ball doesn't repeat the first one's red.
        const float x = float(i) * 0.42f - 3.15f;
        AddSphere(s, {x, 0.8f + 0.5f * std::sin(float(i) * 0.7f), 2 + 0.6f * std::cos(float(i) * 0.7f)}, 0.17f,
                  Shiny(Hsv(float(i) / 16, 0.8f, 1), 1, 60, 0.3f));
    }
    AddSun(s, {0, 0.3f, 1}, {1, 0.6f, 0.6f});
    AddLamp(s, {-1, 2.5f, -2}, {1, 0.95f, 0.9f});
    // the text in whole pixels of the traced frame
    Frame f = TraceShot(s, year, seed);
    // TraceShot is used in place of Develop so that the words can go in before ToPicture and share
    // the picture's treatment. The positions are pixels of the traced frame and don't adapt if its
    // size changes.
    DrawFittedText(f, "INVITATION", 160, 12, 3, Rgb{1, 0.9f, 0.3f});
    DrawFittedText(f, "LUMENHAVN 1998", 160, 38, 2, Rgb{0.9f, 0.9f, 1});
    DrawFittedText(f, "SCROLL FOREVER", 160, 134, 2, Rgb{0.4f, 1, 1});
    return ToPicture(f);
}

Frame TorusTango(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.5f, -4.5f};
    s.target = {0, 0.2f, 0};
    s.skyTop = {0.02f, 0.0f, 0.08f};
    s.skyHorizon = {0.3f, 0.05f, 0.3f};
    Material a = Shiny({0.9f, 0.3f, 0.1f}, 0.8f, 40);
    a.texture = Texture::Stripes;
    a.colour2 = {1, 0.85f, 0.2f};
    a.scale = 3;
    Material b = Shiny({0.1f, 0.4f, 0.9f}, 0.8f, 40);
    b.texture = Texture::Checker;
    b.colour2 = {0.9f, 0.9f, 1};
    b.scale = 4;
    // The centres are 1 apart, as much as the ring radius, and the k[2] flags set one ring upright
    // and the other flat. Each thus passes through the other's hole; moving them much further
    // apart would unlink them.
    AddField(s, {-0.5f, 0.2f, 0}, 1.4f, Ring, a, {1, 0.3f, 1}, 0.5f);
    AddField(s, {0.5f, 0.2f, 0}, 1.4f, Ring, b, {1, 0.3f, 0}, 0.2f);
    AddLamp(s, {-2, 2, -3}, {1.2f, 1.1f, 1});
    AddLamp(s, {3, -1, -1}, {0.5f, 0.2f, 0.7f});
    return Develop(s, year, seed);
}

Frame NeonKoi(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 4.5f, -2.2f};
    s.target = {0, 0, 0.3f};
    s.skyTop = s.skyHorizon = {0.01f, 0.02f, 0.05f};
    Material water = Shiny({0.02f, 0.06f, 0.12f}, 0.6f, 40, 0.2f);
    water.texture = Texture::Rings;
    water.colour2 = {0.05f, 0.15f, 0.3f};
    water.scale = 1.3f;
    AddFloor(s, -0.3f, water);
    const Rgb colours[3] = {{1.4f, 0.4f, 0.05f}, {1.2f, 1.2f, 1.3f}, {1.3f, 0.2f, 0.6f}};
    for (int i = 0; i < 3; ++i) {
        // The colours go above 1 to look like neon, so they are split: 60 percent as surface
        // colour (1.4 becomes 0.84) and 25 percent as the fish's own light.
        Material koi = Shiny(colours[i] * 0.6f, 0.9f, 40);
        koi.emit = colours[i] * 0.25f;
        AddField(s, {float(i) - 1, 0, float(i % 2) * 0.8f - 0.2f}, 0.9f, Koi, koi, {float(i) * 2}, float(i) * 1.7f + 0.4f);
    }
    AddLamp(s, {0, 3, 0}, {0.8f, 0.9f, 1.2f});
    // Glows lie at y = -0.25 with radius 0.05, just touching the water plane at -0.3.
    Random r{seed};
    for (int i = 0; i < 30; ++i)
        s.glows.push_back({{r.unit() * 5 - 2.5f, -0.25f, r.unit() * 4 - 1.5f}, 0.05f, {0.1f, 0.6f, 0.8f}});
    return Develop(s, year, seed);
}

Frame ParallaxPrayer(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -6};
    s.target = {0, 1.4f, 0};
    s.skyTop = {0.2f, 0.1f, 0.3f};
    s.skyHorizon = {1, 0.7f, 0.35f};
    s.sky = Sunset;
    // temples on receding ridges, each layer paler (layers of a parallax scroll)
    for (int layer = 0; layer < 4; ++layer) {
        // The fade takes the values 0, 0.25, 0.5 and 0.75, so even the farthest ridge at z = 20
        // keeps some of the dark tone and stays distinct from the sky.
        const float z = 2 + float(layer) * 6, fade = float(layer) / 4;
        const Rgb colour = Mix({0.05f, 0.02f, 0.08f}, {0.8f, 0.5f, 0.4f}, fade);
        AddBox(s, {float(layer % 2) * 3 - 1.5f, -1 + float(layer) * 0.3f, z}, {8, 1.2f, 0.5f}, Matte(colour));
        for (int t = -1; t <= 1; ++t) {
            const float x = float(t) * 5 + float(layer) * 1.7f;
            // The + 3 keeps the remainder from going negative: for layer 0 and t = -1, -1 % 3 is
            // -1 in C++ and would give a height of 0.7, below the intended three of 1.2, 1.7 and
            // 2.2.
            const float hgt = 1.2f + 0.5f * float((layer + t + 3) % 3);
            // Temples start at 0.3 per layer while the ridge top is 0.2 higher, so their feet are
            // sunk into the ridge and no gap shows. The roof ornament likewise dips 0.2 into the
            // roof.
            AddBox(s, {x, hgt * 0.5f + float(layer) * 0.3f, z}, {0.6f, hgt * 0.5f, 0.4f}, Matte(colour));
            AddField(s, {x, hgt + float(layer) * 0.3f + 0.35f, z}, 0.6f, Octahedron, Matte(colour), {0.55f});
        }
    }
    AddSun(s, {0, 0.15f, 1}, {1, 0.8f, 0.5f});
    return Develop(s, year, seed);
}

Frame LavaCircuits(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 3.2f, -3.5f};
    s.target = {0, 0, 0.8f};
    s.skyTop = s.skyHorizon = {0, 0, 0};
    Material board = Shiny({0.05f, 0.3f, 0.12f}, 0.4f, 30);
    board.texture = Texture::Grid;
    board.colour2 = {0.02f, 0.12f, 0.05f};
    board.scale = 2;
    AddFloor(s, 0, board);
    Random r{seed};
    for (int i = 0; i < 9; ++i) {
        // Position is drawn first, x then z, and the chip's width after it. The tracks below
        // continue from the same generator, so changing the number of chips also moves every
        // track.
        const float x = r.unit() * 6 - 3, z = r.unit() * 5 - 1;
        AddBox(s, {x, 0.12f, z}, {0.35f + r.unit() * 0.3f, 0.12f, 0.3f}, Shiny({0.08f, 0.08f, 0.1f}, 0.6f, 40));
    }
    for (int i = 0; i < 10; ++i) {
        // Tracks alternate between running along z and along x. The V3 must be spelled out in the
        // choices below because a bare brace list can't be an operand of ?:.
        const bool along = i % 2;
        const float c = r.unit() * 5 - 2.5f;
        AddBox(s, along ? V3{c, 0.01f, 1.5f} : V3{0, 0.01f, c + 1}, along ? V3{0.03f, 0.01f, 3} : V3{4, 0.01f, 0.03f},
               Emissive({1.6f, 0.45f, 0.05f}));
    }
    AddLamp(s, {1, 3, -1}, {0.8f, 0.9f, 1});
    return Develop(s, year, seed);
}

Frame NullHorizon(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.7f, -5};
    s.target = {0, 1.1f, 0};
    s.skyTop = {0, 0, 0.02f};
    s.skyHorizon = {0.3f, 0.8f, 1};
    s.sky = Sunset;
    Material floor = Shiny({0.9f, 0.9f, 0.95f}, 0.3f, 30, 0.2f);
    floor.texture = Texture::Checker;
    floor.colour2 = {0, 0, 0};
    AddFloor(s, 0, floor);
    AddSphere(s, {0, 1.6f, 8}, 1.3f, Shiny({0.02f, 0.02f, 0.02f}, 0.9f, 90, 0.5f));
    AddSun(s, {0, 0.6f, -1}, {0.9f, 0.9f, 1});
    return Develop(s, year, seed);
}

Frame VelvetMandala(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 6, -1.2f};
    s.target = {0, 0, 0};
    s.skyTop = s.skyHorizon = {0.05f, 0, 0.03f};
    Material velvet = Matte({0.1f, 0.0f, 0.05f});
    velvet.texture = Texture::Rings;
    velvet.colour2 = {0.35f, 0.02f, 0.1f};
    velvet.scale = 1.2f;
    AddFloor(s, 0, velvet);
    for (int ring = 1; ring <= 3; ++ring) {
        // The count grows with the radius, so the pieces on all rings are the same arc of about
        // 0.84 apart. Odd rings are shifted by half a step and carry boxes turned to their angle;
        // the even ring carries spheres.
        const int count = 6 * ring;
        for (int i = 0; i < count; ++i) {
            const float a = (float(i) + 0.5f * float(ring % 2)) * 2 * kPi / float(count), r = float(ring) * 0.8f;
            const V3 at{std::cos(a) * r, 0.15f, std::sin(a) * r};
            if (ring % 2) AddBox(s, at, {0.16f, 0.15f, 0.16f}, Shiny({0.9f, 0.65f, 0.2f}, 0.9f, 50, 0.4f), a);
            else AddSphere(s, at, 0.2f, Shiny({0.7f, 0.05f, 0.2f}, 0.8f, 40));
        }
    }
    AddField(s, {0, 0.3f, 0}, 0.5f, Octahedron, Shiny({1, 0.85f, 0.4f}, 1, 60, 0.5f), {0.4f});
    AddLamp(s, {1, 4, -1}, {1.2f, 1, 0.9f});
    return Develop(s, year, seed);
}

Frame GridOfSaints(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2.2f, -6};
    s.target = {0, 1, 1};
    s.skyTop = {0.1f, 0.2f, 0.6f};
    s.skyHorizon = {1.0f, 0.75f, 0.4f};
    s.sky = Sunset;
    Material cloud = Matte({1.0f, 0.9f, 0.8f});
    cloud.texture = Texture::Noise;
    cloud.colour2 = {0.9f, 0.6f, 0.5f};
    cloud.scale = 1.5f;
    AddHeight(s, 0.4f, Cloud, cloud, {0.5f});
    for (int row = 0; row < 3; ++row)
        for (int col = -2; col <= 2; ++col) {
            // The foot of one figure; its parts stack from here. The body reaches 1.2, the head
            // spans 1.25 to 1.65 and the halo floats at 1.75.
            const V3 at{float(col) * 1.3f, 0, float(row) * 1.6f};
            AddCylinder(s, at + V3{0, 0.6f, 0}, 0.25f, 0.6f, Shiny({0.3f, 0.35f, 0.8f}, 0.4f, 20));
            AddSphere(s, at + V3{0, 1.45f, 0}, 0.2f, Shiny({0.9f, 0.75f, 0.6f}, 0.4f, 20));
            AddField(s, at + V3{0, 1.75f, 0}, 0.4f, Ring, Emissive({1.5f, 1.1f, 0.3f}), {0.25f, 0.03f, 0});
        }
    AddLamp(s, {0, 4, -3}, {1, 0.95f, 0.9f});
    return Develop(s, year, seed);
}

Frame MillenniumRot(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.4f, -4.2f};
    s.target = {0, 0.3f, 0};
    s.skyTop = {0.0f, 0.02f, 0.0f};
    s.skyHorizon = {0.12f, 0.15f, 0.05f};
    Material rot = Shiny({0.35f, 0.45f, 0.15f}, 0.3f, 20);
    rot.texture = Texture::Noise;
    rot.colour2 = {0.2f, 0.1f, 0.05f};
    rot.scale = 2.5f;
    AddSphere(s, {0, 0.4f, 0}, 1.2f, rot);
    AddLamp(s, {-2, 2, -3}, {1.1f, 1, 0.8f});
    Random r{seed};
    for (int i = 0; i < 120; ++i) {
        // The angle is drawn before the height. The swarm forms a flat oval around the globe, with
        // z from -1.2 to 0, so it stays on the camera's half.
        const float a = r.unit() * 2 * kPi, y = r.unit() * 3 - 1.8f;
        s.glows.push_back({{std::cos(a) * 1.3f, y, std::sin(a) * 0.6f - 0.6f}, 0.03f, {0.5f, 0.7f, 0.1f}});
    }
    Frame f = Develop(s, year, seed);
    // Drawn after Develop, so the digits stay crisp and their coordinates are pixels of the
    // finished frame, unlike the lettering in ScrollForever.
    DrawFittedText(f, "2000", 480, 24, 9, Rgb{0.8f, 0.9f, 0.3f});
    return f;
}

// A television of the time: a rounded cabinet with a bulging screen.
float TvBody(V3 p, const float* k) { return BoxDistance(p, {k[0], k[1], k[2]}) - k[3]; }
float TvScreen(V3 p, const float* k) {
    return std::max(BoxDistance(p, {k[0], k[1], 0.2f}), Length(p - V3{0, 0, k[2]}) - k[2] - 0.04f);
}
// A rod from the origin along (k[0], k[1], k[2]), k[3] thick.
float Rod(V3 p, const float* k) {
    // The axis carries direction and length together, so dividing by its squared length makes t
    // run from 0 at the origin to 1 at the tip. The clamp ends the rod there with round caps. The
    // axis must not be zero, as that divides by zero.
    const V3 axis{k[0], k[1], k[2]};
    const float t = Clamp01(Dot(p, axis) / Dot(axis, axis));
    return Length(p - axis * t) - k[3];
}

Frame CathodeHymn(uint64_t seed, int year) {
    Scene s;
    s.eye = {1.7f, 1.45f, -3.4f};
    s.target = {-0.25f, 1.0f, 0.4f};
    s.skyTop = s.skyHorizon = {0.01f, 0.01f, 0.02f};
    s.ambient = {0.05f, 0.05f, 0.08f};
    Material carpet = Matte({0.35f, 0.08f, 0.07f});
    carpet.texture = Texture::Noise;
    carpet.colour2 = {0.12f, 0.03f, 0.04f};
    carpet.scale = 3;
    AddFloor(s, 0, carpet);
    Material paper = Matte({0.45f, 0.4f, 0.3f});
    paper.texture = Texture::Stripes;
    paper.colour2 = {0.3f, 0.25f, 0.2f};
    paper.scale = 4;
    AddBox(s, {0, 2, 1.6f}, {6, 2, 0.05f}, paper);
    Material wood = Shiny({0.35f, 0.18f, 0.08f}, 0.4f, 30);
    wood.texture = Texture::Marble;
    wood.colour2 = {0.2f, 0.09f, 0.04f};
    wood.scale = 2;
    AddBox(s, {0, 0.3f, 0.35f}, {1.0f, 0.3f, 0.55f}, wood);
    // TvBody subtracts k[3] to round the edges, which also grows the box by 0.08 on every side.
    // The half height becomes 0.58, so the set's underside is at 0.6, exactly on top of the wooden
    // cabinet.
    AddField(s, {0, 1.18f, 0.4f}, 1.2f, TvBody, Shiny({0.16f, 0.16f, 0.17f}, 0.6f, 40), {0.72f, 0.5f, 0.45f, 0.08f});
    Material screen = Shiny({0, 0, 0}, 0.9f, 80, 0.15f);
    screen.texture = Texture::Bars;
    // 1.08 is the full width of the screen, twice the 0.54 given to TvScreen, so the screen is one
    // texture unit wide. Keep the two numbers in step.
    screen.scale = 1 / 1.08f;
    screen.emit = {1.6f, 1.6f, 1.7f};
    screen.glowingTexture = true;
    AddField(s, {-0.08f, 1.2f, -0.17f}, 0.8f, TvScreen, screen, {0.54f, 0.4f, 1.6f});
    for (int i = 0; i < 2; ++i) {
        const Material knob = Shiny({0.7f, 0.7f, 0.65f}, 0.9f, 50, 0.4f);
        AddSphere(s, {0.6f, 1.35f - 0.2f * float(i), -0.15f}, 0.05f, knob);
    }
    const Material chrome = Shiny({0.8f, 0.8f, 0.85f}, 1, 60, 0.6f);
    AddField(s, {0, 1.75f, 0.45f}, 0.9f, Rod, chrome, {-0.45f, 0.75f, 0.1f, 0.015f});
    AddField(s, {0, 1.75f, 0.45f}, 0.9f, Rod, chrome, {0.5f, 0.7f, -0.05f, 0.015f});
    AddSphere(s, {0, 1.76f, 0.45f}, 0.1f, Shiny({0.1f, 0.1f, 0.1f}, 0.5f, 30));
    // a standing lamp to the left, and the screen's own glow on the room
    AddCylinder(s, {-2.3f, 1.0f, 0.9f}, 0.04f, 1.0f, chrome);
    AddCylinder(s, {-2.3f, 0.02f, 0.9f}, 0.3f, 0.02f, chrome);
    AddSphere(s, {-2.3f, 2.15f, 0.9f}, 0.16f, Emissive({3, 2.4f, 1.4f}));
    AddLamp(s, {-2.3f, 2.15f, 0.9f}, {1.5f, 1.1f, 0.7f});
    AddLamp(s, {-0.1f, 1.2f, -0.9f}, {0.35f, 0.45f, 0.7f}, 0);
    // Refers to the light added last, so this has to follow the screen's AddLamp directly; another
    // lamp in between would lose its flare instead.
    s.lights.back().flare = false;
    return Develop(s, year, seed);
}

Frame QuantumSwimmers(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.5f, -5};
    s.target = {0, 0.6f, 0};
    s.skyTop = {0, 0.02f, 0.1f};
    s.skyHorizon = {0.0f, 0.25f, 0.4f};
    Material sand = Matte({0.5f, 0.45f, 0.3f});
    sand.texture = Texture::Noise;
    sand.colour2 = {0.25f, 0.2f, 0.15f};
    sand.scale = 1.5f;
    AddFloor(s, -0.5f, sand);
    AddSun(s, {0.2f, 1, -0.3f}, {0.6f, 0.8f, 1});
    Random r{seed};
    // three schools of swimmers on spiralling paths, each a glowing head and a fading trail
    for (int school = 0; school < 3; ++school)
        for (int i = 0; i < 40; ++i) {
            // Forty steps of 0.25 wind each school about one and a half times around, and 2.1 sets
            // the schools roughly a third of a turn apart.
            const float a = float(i) * 0.25f + float(school) * 2.1f, radius = 1 + 0.3f * float(school);
            const V3 head{std::cos(a) * radius, 0.8f + std::sin(a * 2) * 0.4f + float(school) * 0.3f - 0.3f, std::sin(a) * radius + 1};
            const Rgb colour = school == 0 ? Rgb{0.2f, 1, 0.8f} : school == 1 ? Rgb{1, 0.4f, 0.9f} : Rgb{1, 0.9f, 0.3f};
            // The angle a + 1.6 is about a quarter turn ahead, so it points along the path, and
            // subtracting it lays the trail behind the head. Size falls from 0.05 to 0.018 and
            // brightness to 0.28. Both shrink linearly and would drop below zero with a few more
            // steps.
            for (int k = 0; k < 5; ++k)
                s.glows.push_back({head - V3{std::cos(a + 1.6f), 0, std::sin(a + 1.6f)} * (0.06f * float(k)),
                                   0.05f - 0.008f * float(k), colour * (1 - 0.18f * float(k)) * (0.6f + 0.4f * r.unit())});
        }
    return Develop(s, year, seed);
}

Frame SpindleStation(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.2f, -7};
    s.target = {0, 0, 0};
    s.sky = StarrySky;
    s.skyTop = {0, 0, 0.01f};
    s.skyHorizon = {0.01f, 0.01f, 0.03f};
    // Extra parameters for the sky function, in the way k serves the shape functions.
    s.skyK[0] = 0.06f;
    s.skyK[1] = 1.2f;
    const Material hull = Shiny({0.75f, 0.75f, 0.8f}, 0.7f, 40);
    Prim& spindle = AddCylinder(s, {0, 0, 0}, 0.25f, 2.4f, hull);
    (void)spindle;
    AddField(s, {0, 0.4f, 0}, 2, Ring, hull, {1.6f, 0.12f, 0});
    for (int i = 0; i < 4; ++i) AddBox(s, {std::cos(float(i) * kPi / 2) * 0.9f, 0.4f, std::sin(float(i) * kPi / 2) * 0.9f}, {0.05f, 0.05f, 0.05f}, hull);
    Material panel = Shiny({0.1f, 0.15f, 0.5f}, 0.8f, 60);
    panel.texture = Texture::Grid;
    panel.colour2 = {0.6f, 0.6f, 0.7f};
    panel.scale = 3;
    AddBox(s, {0, -1.6f, 0}, {2.2f, 0.02f, 0.5f}, panel);
    Material planet = Matte({0.2f, 0.4f, 0.9f});
    planet.texture = Texture::Noise;
    planet.colour2 = {0.9f, 0.9f, 1};
    planet.scale = 0.4f;
    AddSphere(s, {9, -6, 14}, 7, planet);
    AddSun(s, {-1, 0.5f, -0.4f}, {1.2f, 1.1f, 1});
    return Develop(s, year, seed);
}

}  // namespace

// The scene functions have internal linkage, so other files reach them through this table. Each
// pairs a description with a function taking seed and year.
const ReleaseScene kSoftware3dScenes[] = {
    {"2d bump map", BumpInTheNight},      {"env-mapped blob", MercuryLens},      {"iron polyhedra", IronPolygon},
    {"slime machine", SlimeEngine},       {"radio mast", BurntSignal},           {"chapel", GouraudGospel},
    {"invitation", ScrollForever},        {"interlocked tori", TorusTango},      {"koi pond", NeonKoi},
    {"temple ridges", ParallaxPrayer},    {"circuit board", LavaCircuits},       {"checker horizon", NullHorizon},
    {"radial mandala", VelvetMandala},    {"figure grid", GridOfSaints},         {"rotting globe", MillenniumRot},
    {"crt television", CathodeHymn},      {"particle swimmers", QuantumSwimmers}, {"space station", SpindleStation},
};
// Computed from the array, so a new entry needs no other change here. It has to stay in this file,
// where the array's full size is known.
const int kSoftware3dSceneCount = int(sizeof kSoftware3dScenes / sizeof kSoftware3dScenes[0]);

}  // namespace content
