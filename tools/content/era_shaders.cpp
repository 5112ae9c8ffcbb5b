// The scenes of 2002-2009: mirrors, glass, hard lights, glowing particles
// and bright lamps for bloom. periods.cpp gives each its year's look (early
// hardware 3D up to 2005, the shader years from 2006).

#include <algorithm>

#include "tracer.h"

namespace content {
namespace {

// Builds twenty-two pictures, each in a function that fills a fresh Scene with camera, sky,
// materials, shapes, lamps and often a cloud of glows, then passes it to Develop for the finished
// Frame. Most shapes are boxes, balls and cylinders; the few field functions, negative inside and
// written around their own origin, supply what those cannot, and they read their numbers from the
// list given at the call. Clouds and scattered objects draw from a Random started with the seed,
// so adding or moving a draw changes all that follows it in that scene. The table at the end makes
// the scenes available outside, where their functions cannot be named.
constexpr float kPi = 3.14159265f;



// A rounded square standing on its corner forms the point, and two flattened balls at x = 0.22 and
// -0.22 form the lobes. The square is set at -0.05 on both turned axes, which moves it straight
// down by 0.07 and keeps the heart symmetrical.
float Heart(V3 p, const float*) {
    const float c = 0.7071f;
    const V3 q{(p.x + p.y) * c, (p.y - p.x) * c, p.z};
    const float box = BoxDistance(q - V3{-0.05f, -0.05f, 0}, {0.3f, 0.3f, 0.12f}) - 0.06f;
    // Stretching z by 1.6 flattens the lobes, and 0.62, close to 1 / 1.6, brings the value back so
    // that it does not exceed the real distance. The lobes end up about 0.32 in radius and 0.2
    // deep, near the square's 0.18.
    const float lobes = std::min(Length(V3{p.x - 0.22f, p.y - 0.02f, p.z * 1.6f}), Length(V3{p.x + 0.22f, p.y - 0.02f, p.z * 1.6f})) * 0.62f - 0.2f;
    return SmoothUnion(box, lobes, 0.05f);
}

// The sum of the three parts equals k[0] on the faces, so the tips lie k[0] from the centre. The
// factor 0.577 is 1 / sqrt(3), which turns the sum into the distance to a face's plane.
float Octahedron(V3 p, const float* k) { return (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) - k[0]) * 0.577f; }

float Petal(V3 p, const float* k) {
    // a flattened, curled ellipsoid leaning outwards along x
    const float curl = p.x * p.x * 0.35f;
    // Dividing by the half axes, k[0] long, 0.06 thick and k[1] wide, makes the petal a unit ball.
    // The curl is taken from y first and lifts the end: at x = 0.65 by 0.15. The final 0.05 stays
    // under the thinnest half axis, because along y the length of q grows about 17 times faster
    // than real distance.
    const V3 q{p.x / k[0], (p.y - curl) / 0.06f, p.z / k[1]};
    return (Length(q) - 1) * 0.05f;
}

// A twisting strip along x without ends of its own. Its middle follows the two waves y and z, both
// shifted by k[0], and the cross-section turns by 2 radians per unit, one full turn every pi
// units. Bending and twisting make the box's distance inexact, hence the half.
float Ribbon(V3 p, const float* k) {
    const float y = std::sin(p.x * 1.4f + k[0]) * 0.6f, z = std::cos(p.x * 0.9f + k[0]) * 0.5f;
    const float dy = p.y - y, dz = p.z - z;
    const float a = p.x * 2 + k[0];
    const float u = dy * std::cos(a) + dz * std::sin(a), v = -dy * std::sin(a) + dz * std::cos(a);
    return BoxDistance({0, u, v}, {0, 0.2f, 0.015f}) * 0.5f;
}

float Crescent(V3 p, const float*) {
    // a ball less a cylinder along z through it: a crescent from the front
    return std::max(Length(p) - 0.8f, 0.7f - std::sqrt((p.x - 0.38f) * (p.x - 0.38f) + (p.y - 0.15f) * (p.y - 0.15f)));
}

// Three crossing waves with heights 0.08, 0.05 and 0.02, so the sea stays within 0.15 of zero,
// under the 0.2 both callers give. k[0] shifts the first wave alone, which is enough to make two
// seas differ.
float Waves(V3 p, const float* k) {
    return 0.08f * std::sin(p.x * 1.3f + p.z * 0.6f + k[0]) + 0.05f * std::sin(p.x * -0.7f + p.z * 1.9f) +
           0.02f * std::sin(p.x * 4.1f + p.z * 3.3f);
}

Frame PaperPlanets(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.5f, -8};
    s.target = {0, 0, 0};
    s.sky = StarrySky;
    s.skyTop = {0.01f, 0.0f, 0.03f};
    s.skyHorizon = {0.05f, 0.03f, 0.08f};
    s.skyK[0] = 0.05f;
    s.skyK[1] = 1;
    const Rgb tints[4] = {{0.95f, 0.85f, 0.7f}, {0.7f, 0.85f, 0.95f}, {0.95f, 0.7f, 0.7f}, {0.8f, 0.95f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        Material paper = Matte(tints[i]);
        paper.texture = Texture::Noise;
        paper.colour2 = tints[i] * 0.7f;
        paper.scale = 6;
        // Steps of 1.7 radians scatter the four planets around an ellipse of 3.2 by 2.5. The
        // radius repeats after three: 0.5, 0.75, 1.0, then 0.5 again.
        const float a = float(i) * 1.7f;
        AddSphere(s, {std::cos(a) * 3.2f, std::sin(a * 1.3f) * 0.6f, std::sin(a) * 2.5f}, 0.5f + 0.25f * float(i % 3), paper);
    }
    Material sun = Emissive({3, 2.4f, 1.5f});
    AddSphere(s, {0, 0, 0}, 0.9f, sun);
    AddLamp(s, {0, 0, 0}, {2.5f, 2.2f, 1.8f}, 0);
    // The orbit drawn as 200 dots, on an ellipse 0.2 larger each way than the planets' path and
    // level where the planets bob up and down.
    for (int i = 0; i < 200; ++i) {
        const float a = float(i) * 2 * kPi / 200;
        s.glows.push_back({{std::cos(a) * 3.4f, 0, std::sin(a) * 2.7f}, 0.012f, {0.4f, 0.35f, 0.3f}});
    }
    return Develop(s, year, seed);
}

Frame GhostsOfChrome(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.4f, -5};
    s.target = {0, 1, 0};
    s.skyTop = {0.01f, 0.01f, 0.02f};
    s.skyHorizon = {0.1f, 0.12f, 0.18f};
    AddFloor(s, 0, Shiny({0.05f, 0.05f, 0.06f}, 0.8f, 80, 0.6f));
    const Material chrome = Shiny({0.9f, 0.92f, 1}, 1, 120, 0.9f);
    for (int i = -1; i <= 1; ++i) {
        // i * i is 1 for both outer figures and 0 for the middle one, so the outer two stand 0.8
        // further back and the group stays symmetrical.
        const V3 at{float(i) * 1.4f, 0, float(i * i) * 0.8f};
        AddCylinder(s, at + V3{0, 0.75f, 0}, 0.3f, 0.75f, chrome);
        // The body's top is at 1.5 and the head's lowest point at 1.52, so the head floats by a
        // hair.
        AddSphere(s, at + V3{0, 1.8f, 0}, 0.28f, chrome);
        Material ghost = Shiny({0.7f, 0.9f, 1}, 0.8f, 60);
        ghost.glass = 0.8f;
        ghost.emit = {0.05f, 0.1f, 0.15f};
        AddSphere(s, at + V3{0.5f, 2.3f, -0.5f}, 0.35f, ghost);
    }
    AddLamp(s, {-2, 4, -3}, {1.5f, 1.5f, 1.7f});
    AddLamp(s, {3, 1, 2}, {0.2f, 0.6f, 1.2f});
    return Develop(s, year, seed);
}

Frame DigitalMoss(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -4};
    s.target = {0, 0.3f, 0};
    s.skyTop = {0.0f, 0.03f, 0.02f};
    s.skyHorizon = {0.02f, 0.12f, 0.08f};
    Material moss = Shiny({0.05f, 0.4f, 0.1f}, 0.3f, 20);
    moss.texture = Texture::Noise;
    moss.colour2 = {0.3f, 0.9f, 0.3f};
    moss.scale = 8;
    // Both balls reach below the floor at -0.5 and share its material, so they read as mounds
    // growing out of it.
    AddSphere(s, {-0.8f, -0.2f, 0.5f}, 1, moss);
    AddSphere(s, {1, -0.5f, 1}, 1.1f, moss);
    AddFloor(s, -0.5f, moss);
    AddLamp(s, {0, 3, -2}, {0.9f, 1, 0.9f});
    Random r{seed};
    for (int i = 0; i < 400; ++i) {
        const float x = r.unit() * 5 - 2.5f, z = r.unit() * 4 - 1;
        // The sparks form a ridge: their lowest height is 0.9 over the middle and falls to 0.15 at
        // x = 2.5 on either side, with up to 0.3 added by chance.
        s.glows.push_back({{x, 0.9f - 0.3f * std::fabs(x) + r.unit() * 0.3f, z}, 0.015f, {0.3f, 1.6f, 0.5f}});
    }
    return Develop(s, year, seed);
}

Frame SilentLoom(uint64_t seed, int year) {
    Scene s;
    s.eye = {-2.4f, 1.4f, -4.5f};
    s.target = {0, 1.1f, 0};
    s.skyTop = s.skyHorizon = {0.01f, 0.01f, 0.015f};
    const Material wood = Shiny({0.35f, 0.2f, 0.1f}, 0.4f, 30);
    for (const float x : {-2.0f, 2.0f}) AddBox(s, {x, 1.2f, 0}, {0.1f, 1.3f, 0.1f}, wood);
    AddBox(s, {0, 2.5f, 0}, {2.2f, 0.1f, 0.12f}, wood);
    AddBox(s, {0, 0.15f, 0}, {2.2f, 0.1f, 0.12f}, wood);
    // the warp: vertical threads of light; the weft: a woven band growing from the bottom
    for (int i = 0; i < 24; ++i) {
        // 24 threads 0.16 apart run from -1.84 to 1.84, even on both sides and inside the posts at
        // 2. In height they go from 0.24 to 2.4, just from the lower beam to the upper one, so the
        // beams and these numbers belong together.
        const float x = -1.84f + float(i) * 0.16f;
        const float hue = float(i) / 24;
        AddBox(s, {x, 1.32f, 0}, {0.012f, 1.08f, 0.012f}, Emissive(Hsv(0.55f + hue * 0.3f, 0.6f, 1.4f)));
    }
    // Rows 0.07 apart and 0.05 high leave a narrow gap between them. j % 2 moves each second row
    // from just before the warp to just behind it, which suggests weaving.
    for (int j = 0; j < 7; ++j)
        AddBox(s, {0, 0.4f + float(j) * 0.07f, float(j % 2) * 0.02f - 0.01f}, {1.9f, 0.025f, 0.02f},
               Shiny(Hsv(0.08f + 0.02f * float(j), 0.7f, 0.9f), 0.6f, 30));
    AddFloor(s, 0, Shiny({0.08f, 0.07f, 0.07f}, 0.5f, 50, 0.3f));
    AddLamp(s, {-1, 3, -2}, {0.8f, 0.75f, 0.7f});
    return Develop(s, year, seed);
}

Frame HalogenHearts(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -4.5f};
    s.target = {0, 0.9f, 0};
    s.skyTop = s.skyHorizon = {0.02f, 0, 0.01f};
    AddFloor(s, 0, Shiny({0.1f, 0.02f, 0.03f}, 0.9f, 90, 0.5f));
    for (int i = -1; i <= 1; ++i) {
        Material halogen = Shiny({1, 0.9f, 0.7f}, 1, 80);
        // The middle heart glows more strongly and whiter. It also hangs 0.3 higher and 0.6 nearer
        // than its neighbours, which are turned by 0.4 in opposite directions.
        halogen.emit = i == 0 ? Rgb{2.4f, 1.9f, 1.2f} : Rgb{1.4f, 0.5f, 0.4f};
        AddField(s, {float(i) * 1.4f, 1 + (i == 0 ? 0.3f : 0.0f), float(i * i) * 0.6f}, 0.7f, Heart, halogen, {},
                 float(i) * 0.4f);
    }
    AddLamp(s, {0, 1.2f, -1}, {1.2f, 0.9f, 0.7f});
    return Develop(s, year, seed);
}

Frame OctahedralBlues(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.8f, -5};
    s.target = {0, 0.7f, 0};
    s.skyTop = {0.0f, 0.05f, 0.2f};
    s.skyHorizon = {0.2f, 0.4f, 0.8f};
    Material floor = Shiny({0.05f, 0.1f, 0.3f}, 0.6f, 60, 0.4f);
    floor.texture = Texture::Grid;
    floor.colour2 = {0.3f, 0.5f, 1};
    AddFloor(s, 0, floor);
    for (int i = 0; i < 5; ++i) {
        Material glass = Shiny({0.4f, 0.6f, 1}, 1, 100, 0.1f);
        glass.glass = 0.85f;
        // Five steps of 1.25 radians make 6.25, nearly a full circle of 6.28, so the solids stand
        // almost evenly around an ellipse centred at z = 0.8.
        const float a = float(i) * 1.25f;
        // The list is Octahedron's k[0], the distance from centre to tip, which goes 0.55, 0.65,
        // 0.75 and then starts again; i % 2 lifts each second one by 0.5.
        AddField(s, {std::cos(a) * 1.6f, 0.7f + float(i % 2) * 0.5f, std::sin(a) * 1.2f + 0.8f}, 0.7f, Octahedron, glass,
                 {0.55f + 0.1f * float(i % 3)}, a);
    }
    AddSun(s, {-0.4f, 0.8f, -0.5f}, {1, 1, 1.1f});
    return Develop(s, year, seed);
}

Frame SmokeAndMirrors(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -4.5f};
    s.target = {0, 1, 0};
    s.skyTop = s.skyHorizon = {0.03f, 0.03f, 0.04f};
    AddFloor(s, 0, Matte({0.2f, 0.18f, 0.17f}));
    const Material mirror = Shiny({0.9f, 0.9f, 0.95f}, 1, 100, 0.92f);
    // The two panels are turned by opposite angles, so they stand as mirror images with the red
    // ball between them.
    AddBox(s, {-1.1f, 1.2f, 1}, {0.05f, 1.2f, 1.1f}, mirror, -0.6f);
    AddBox(s, {1.1f, 1.2f, 1}, {0.05f, 1.2f, 1.1f}, mirror, 0.6f);
    AddSphere(s, {0, 0.6f, 0.8f}, 0.6f, Shiny({0.9f, 0.2f, 0.15f}, 0.9f, 60));
    AddLamp(s, {0, 3, -2}, {1.3f, 1.2f, 1.1f});
    Random r{seed};
    for (int i = 0; i < 160; ++i) {
        // One draw decides how far a puff has risen, and its height, sideways swing and size all
        // follow from it. At t = 0 it sits at 1.2, the top of the ball, with radius about 0.12; at
        // t = 1 it is at 2.7 with 0.32. The other draws just blur the column.
        const float t = r.unit();
        s.glows.push_back({{std::sin(t * 9) * 0.5f * t + r.unit() * 0.3f, 1.2f + t * 1.5f, 0.8f + r.unit() * 0.4f},
                           0.12f + 0.2f * t, Grey(0.05f + 0.03f * r.unit())});
    }
    return Develop(s, year, seed);
}

Frame AmberDrive(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.3f, 1.1f, -3};
    s.target = {0, 0.9f, 10};
    s.skyTop = {0.0f, 0.0f, 0.02f};
    s.skyHorizon = {0.15f, 0.08f, 0.06f};
    Material road = Shiny({0.08f, 0.08f, 0.09f}, 0.5f, 40, 0.25f);
    AddFloor(s, 0, road);
    Material line = Emissive({0.9f, 0.8f, 0.5f});
    // Dashes 1.4 long, one every 3 units, so the gaps are 1.6. They fill y from 0 to 0.01, thin
    // but above the road, so paint and road do not share a surface.
    for (int i = 0; i < 12; ++i) AddBox(s, {0, 0.005f, float(i) * 3}, {0.06f, 0.005f, 0.7f}, line);
    for (int i = 0; i < 8; ++i)
        for (const float x : {-3.2f, 3.2f}) {
            const float z = float(i) * 5 + 2;
            AddCylinder(s, {x, 1.6f, z}, 0.06f, 1.6f, Matte({0.1f, 0.1f, 0.1f}));
            // Multiplying x by 0.85 hangs the light 0.48 towards the middle of the road on either
            // side, since the sign of x is kept.
            AddSphere(s, {x * 0.85f, 3.2f, z}, 0.18f, Emissive({4, 2, 0.5f}));
            // Sixteen balls glow, but the nearest three pairs alone get lamps that light the road.
            // A lamp at y = 3 is just clear of its ball, whose lowest point is at 3.02.
            if (i < 3) AddLamp(s, {x * 0.85f, 3, z}, {2.4f, 1.2f, 0.3f}, 0);
        }
    return Develop(s, year, seed);
}

// A ring of standing stones on a rock at sea under the moon, each carved
// with glowing glyphs; gates of two stones and a lintel at the back.
Frame TidalCipher(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.6f, 1.5f, -4.8f};
    s.target = {0, 1.3f, 3.2f};
    s.skyTop = {0.0f, 0.01f, 0.06f};
    s.skyHorizon = {0.12f, 0.2f, 0.38f};
    s.ambient = {0.05f, 0.07f, 0.12f};
    AddHeight(s, 0.2f, Waves, Shiny({0.02f, 0.1f, 0.17f}, 1, 80, 0.7f), {0});
    Material rock = Matte({0.3f, 0.29f, 0.27f});
    rock.texture = Texture::Noise;
    rock.colour2 = {0.12f, 0.12f, 0.13f};
    rock.scale = 1.5f;
    AddCylinder(s, {0, -0.1f, 3.5f}, 3.2f, 0.35f, rock);
    Material stone = Shiny({0.55f, 0.55f, 0.52f}, 0.25f, 20);
    stone.texture = Texture::Noise;
    stone.colour2 = {0.25f, 0.25f, 0.27f};
    stone.scale = 2.5f;
    Random r{seed};
    const Material glyph = Emissive({0.3f, 1.8f, 1.5f});
    for (int i = 0; i < 9; ++i) {
        if (i == 4 || i == 5) continue;  // fallen: the ring stands open towards the viewer
        // Nine places 40 degrees apart, counted from the back of the ring: i = 0 gives a = 90
        // degrees and z = 3.5 + 2.4 = 5.9.
        const float a = float(i) * 2 * kPi / 9 + kPi / 2;
        const V3 at{std::cos(a) * 2.4f, 1.3f, std::sin(a) * 2.4f + 3.5f};
        // The turn of pi / 2 - a sets the broad face towards the middle of the ring. The stone
        // goes from y = 0.2 to 2.4, and as the rock's top is at 0.25 its foot is slightly buried.
        AddBox(s, at, {0.32f, 1.1f, 0.14f}, stone, -a + kPi / 2);
        // the glyphs on the side that faces the ring's middle
        const V3 inward{-std::cos(a), 0, -std::sin(a)};
        for (int g = 0; g < 4; ++g) {
            // width is a half width between 0.06 and 0.2, and the shift shrinks as it grows, so
            // the outer edge is at most 0.2 + width / 2 = 0.3 from the middle and stays on a stone
            // of half width 0.32. width must be drawn first because x uses it.
            const float width = 0.06f + 0.14f * r.unit(), x = (r.unit() - 0.5f) * (0.4f - width);
            const V3 across = V3{-std::sin(a), 0, std::cos(a)} * x;
            // The stone is 0.14 deep from its middle, so a plate 0.01 deep set at 0.15 lies on the
            // face, touching it and not sunk in. The four rows are 0.32 apart, from 0.6 above the
            // stone's middle to 0.36 below.
            AddBox(s, at + inward * 0.15f + across + V3{0, 0.6f - 0.32f * float(g), 0}, {width, 0.05f, 0.01f}, glyph, -a + kPi / 2);
        }
        // Of the places 1, 4 and 7 that match, 4 has fallen, so two lintels remain. Their lower
        // side at 2.39 is 0.01 below the stones' top, which leaves no slit.
        if (i % 3 == 1) AddBox(s, at + V3{0, 1.22f, 0}, {0.75f, 0.13f, 0.2f}, stone, -a + kPi / 2 + 0.35f);
    }
    AddSun(s, {-0.3f, 0.2f, 1}, {0.7f, 0.75f, 0.9f}, 0.035f);
    AddSun(s, {0.5f, 0.7f, -0.6f}, {0.35f, 0.45f, 0.7f});
    // back() is the light added last, so this line has to stay directly after its AddSun; the same
    // goes for the lamp below. The low sun ahead of the viewer keeps the setting it was given.
    s.lights.back().flare = false;
    AddLamp(s, {0, 0.9f, 3.5f}, {0.2f, 1.0f, 0.9f}, 0);
    s.lights.back().flare = false;
    return Develop(s, year, seed);
}

Frame OrchidRadar(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 3.6f, -2.4f};
    s.target = {0, 0, 0.2f};
    s.skyTop = s.skyHorizon = {0.02f, 0.0f, 0.03f};
    Material screen = Emissive({0.15f, 0.9f, 0.4f});
    screen.texture = Texture::Rings;
    screen.colour2 = {0, 0.15f, 0.05f};
    screen.scale = 2.5f;
    screen.emit = {0.05f, 0.3f, 0.12f};
    screen.colour = {0.1f, 0.5f, 0.2f};
    AddCylinder(s, {0, 0, 0}, 1.6f, 0.05f, screen);
    AddCylinder(s, {0, -0.1f, 0}, 1.75f, 0.1f, Shiny({0.3f, 0.3f, 0.32f}, 0.7f, 50));
    // The hand's middle lies at an angle of atan(0.25 / 0.75) = 0.32 from the x axis, and the turn
    // is the same angle, so its inner end meets the centre of the screen. Position and turn have
    // to be changed together.
    AddBox(s, {0.75f, 0.06f, 0.25f}, {0.75f, 0.01f, 0.02f}, Emissive({0.6f, 2, 0.9f}), -0.32f);
    Random r{seed};
    // the orchid: five petals of blips
    for (int i = 0; i < 150; ++i) {
        // The absolute value of sin(2.5 a) rises and falls five times in a circle, which gives the
        // five petals: nothing at 0 and 72 degrees, full length at 36. The blips reach 1.2 at most
        // and stay on the screen of radius 1.6.
        const float a = r.unit() * 2 * kPi, petal = std::fabs(std::sin(a * 2.5f));
        const float d = r.unit() * petal * 1.2f;
        s.glows.push_back({{std::cos(a) * d, 0.08f, std::sin(a) * d}, 0.03f, {1.4f, 0.3f, 1.2f}});
    }
    AddLamp(s, {0, 3, -1}, {0.5f, 0.5f, 0.6f});
    return Develop(s, year, seed);
}

Frame BrassNebula(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.3f, -5};
    s.target = {0, 0, 0};
    s.sky = StarrySky;
    s.skyTop = {0.02f, 0.0f, 0.04f};
    s.skyHorizon = {0.04f, 0.01f, 0.05f};
    s.skyK[0] = 0.03f;
    s.skyK[1] = 0.8f;
    AddSphere(s, {0, 0, 0}, 1, Shiny({0.85f, 0.6f, 0.25f}, 1, 60, 0.6f));
    AddField(s, {0, 0, 0}, 1.8f, [](V3 p, const float*) { return TorusDistance(p, 1.5f, 0.05f); },
             Shiny({0.9f, 0.7f, 0.3f}, 1, 60, 0.5f), {}, 0.3f);
    AddLamp(s, {-3, 2, -3}, {1.5f, 1.2f, 0.9f});
    Random r{seed};
    for (int i = 0; i < 500; ++i) {
        // A flat, flaring disc: d runs from 1.5 to 5.5 and the height may be up to 0.3 * d either
        // way, so the cloud is thicker further out. Its centre is moved back by 3, so the nearest
        // puffs are at z = -2.5, well in front of the eye at -5.
        const float a = r.unit() * 2 * kPi, d = 1.5f + r.unit() * 4;
        const V3 at{std::cos(a) * d, (r.unit() - 0.5f) * d * 0.6f, std::sin(a) * d + 3};
        const Rgb colour = r.unit() < 0.5f ? Rgb{0.4f, 0.2f, 0.05f} : Rgb{0.2f, 0.05f, 0.25f};
        s.glows.push_back({at, 0.3f + r.unit() * 0.3f, colour * 0.25f});
    }
    return Develop(s, year, seed);
}

Frame GlassTelegram(uint64_t seed, int year) {
    Scene s;
    s.eye = {0.5f, 1.6f, -2.6f};
    s.target = {0, 0.6f, 0};
    s.skyTop = s.skyHorizon = {0.08f, 0.06f, 0.05f};
    Material desk = Shiny({0.4f, 0.22f, 0.1f}, 0.4f, 30, 0.15f);
    desk.texture = Texture::Stripes;
    desk.colour2 = {0.3f, 0.15f, 0.07f};
    desk.scale = 6;
    AddBox(s, {0, 0.25f, 0}, {2, 0.25f, 1.2f}, desk);
    Material glass = Shiny({0.85f, 0.95f, 1}, 1, 120, 0.08f);
    glass.glass = 0.9f;
    AddBox(s, {-0.5f, 0.75f, 0.2f}, {0.5f, 0.02f, 0.33f}, glass, 0.3f);
    AddBox(s, {-0.4f, 0.95f, 0.3f}, {0.5f, 0.02f, 0.33f}, glass, 0.5f);
    const Material brass = Shiny({0.9f, 0.65f, 0.25f}, 1, 60, 0.4f);
    // The desk's top is at 0.5. This foot covers 0.5 to 0.62 and the lever above it 0.65 to 0.71,
    // so a thin gap shows between the two.
    AddCylinder(s, {0.8f, 0.56f, 0}, 0.25f, 0.06f, brass);
    AddBox(s, {0.8f, 0.68f, 0}, {0.35f, 0.03f, 0.04f}, brass, 0.2f);
    // The knob sits at the lever's end: 0.35 from x = 0.8 at a turn of 0.2 gives x = 1.14 and z =
    // -0.07. If the lever is turned or lengthened, the knob has to be moved by hand.
    AddSphere(s, {1.12f, 0.73f, -0.07f}, 0.07f, Shiny({0.05f, 0.05f, 0.05f}, 0.8f, 40));
    AddFloor(s, 0, Matte({0.1f, 0.08f, 0.07f}));
    AddLamp(s, {-1, 2.5f, -1}, {1.4f, 1.2f, 0.9f});
    return Develop(s, year, seed);
}

Frame HeavyPetals(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2.6f, -3.2f};
    s.target = {0, 0.4f, 0};
    s.skyTop = {0.05f, 0.0f, 0.05f};
    s.skyHorizon = {0.3f, 0.1f, 0.2f};
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 7; ++i) {
            // Seven petals to a ring, with the second ring turned by half a step so that its
            // petals stand in the gaps of the first. That ring is also smaller, higher and made of
            // shorter petals.
            const float a = (float(i) + 0.5f * float(ring)) * 2 * kPi / 7;
            const float r = 0.55f - 0.2f * float(ring);
            // Petal is long in its own x, and the turn of -a points that axis away from the
            // flower's middle. The list gives half length and half width; at 0.55 from the centre,
            // a half length of 0.65 lets the outer petals reach past the middle, so they leave no
            // hole.
            Prim& p = AddField(s, {std::cos(a) * r, 0.4f + 0.12f * float(ring), std::sin(a) * r}, 0.75f, Petal,
                               Shiny(ring ? Rgb{1, 0.55f, 0.7f} : Rgb{0.9f, 0.2f, 0.45f}, 0.6f, 30), {0.65f - 0.2f * float(ring), 0.28f},
                               -a);
            (void)p;
        }
    AddSphere(s, {0, 0.55f, 0}, 0.16f, Shiny({1, 0.85f, 0.2f}, 0.6f, 30));
    AddFloor(s, 0, Shiny({0.06f, 0.02f, 0.05f}, 0.5f, 40, 0.3f));
    AddLamp(s, {-1, 3, -1.5f}, {1.5f, 1.3f, 1.2f});
    Random r{seed};
    for (int i = 0; i < 90; ++i)
        s.glows.push_back({{r.unit() * 5 - 2.5f, r.unit() * 2.5f, r.unit() * 3 - 0.5f}, 0.04f, {1.2f, 0.4f, 0.7f}});
    return Develop(s, year, seed);
}

Frame LanternProtocol(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1, -5};
    s.target = {0, 1.4f, 0};
    s.skyTop = {0.0f, 0.0f, 0.03f};
    s.skyHorizon = {0.05f, 0.05f, 0.12f};
    // The phase of 2 gives another sea than TidalCipher's, which passes 0 to the same function.
    AddHeight(s, 0.2f, Waves, Shiny({0.01f, 0.02f, 0.05f}, 1, 80, 0.75f), {2});
    Random r{seed};
    for (int i = 0; i < 14; ++i) {
        const V3 at{r.unit() * 8 - 4, 0.8f + r.unit() * 3, r.unit() * 8 + 1};
        Material paper = Emissive({2.2f, 0.9f, 0.25f});
        AddCylinder(s, at, 0.16f, 0.22f, paper);
        // A halo at the lantern's own place, with radius 0.4 against the paper's 0.16, so it shows
        // all around it.
        s.glows.push_back({at, 0.4f, {0.5f, 0.2f, 0.05f}});
    }
    Frame f = Develop(s, year, seed);
    // The lettering is drawn on the finished frame, after Develop, so the treatment Develop gives
    // the scene does not touch it.
    DrawFittedText(f, "NIGHTLOOM 2006", 480, 30, 6, Rgb{1, 0.8f, 0.5f});
    DrawFittedText(f, "YOU ARE INVITED", 480, 420, 4, Rgb{0.9f, 0.9f, 1});
    return f;
}

Frame MagnetGarden(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2.2f, -4.5f};
    s.target = {0, 0.6f, 0};
    s.skyTop = {0.02f, 0.02f, 0.03f};
    s.skyHorizon = {0.1f, 0.1f, 0.14f};
    AddFloor(s, 0, Shiny({0.2f, 0.22f, 0.2f}, 0.4f, 30, 0.2f));
    const V3 north{-1.2f, 0.6f, 0.5f}, south{1.2f, 0.6f, 0.5f};
    AddSphere(s, north, 0.35f, Shiny({0.9f, 0.15f, 0.1f}, 1, 80, 0.5f));
    AddSphere(s, south, 0.35f, Shiny({0.1f, 0.3f, 0.9f}, 1, 80, 0.5f));
    // field lines: arcs from pole to pole, dotted with iron filings that glow faintly
    for (int line = 0; line < 14; ++line) {
        // Each line leaves the axis between the poles in its own direction a. Its height goes
        // through four values, 0.3, 0.83, 1.37 and 1.9, so that the lines form nested shells.
        const float a = float(line) * 2 * kPi / 14, height = 0.3f + 1.6f * float(line % 4) / 3;
        for (int k = 1; k < 40; ++k) {
            // arc is zero at both ends and 1 in the middle, so whatever its height a line begins
            // at one pole and ends at the other. k leaves out 0 and 40, where the dots would fall
            // on the centres of the balls.
            const float t = float(k) / 40, arc = std::sin(t * kPi);
            // The bulge is added in y and z, which is at right angles to the axis because the
            // poles differ in x alone; moving one of them in y or z would skew the arcs.
            const V3 at = north + (south - north) * t + V3{0, std::cos(a) * arc * height, std::sin(a) * arc * height};
            // Filings that would lie in or under the floor are dropped. The others pass from the
            // first pole's red to the second's blue along the line.
            if (at.y > 0.02f) s.glows.push_back({at, 0.02f, Mix({1.2f, 0.4f, 0.3f}, {0.3f, 0.5f, 1.3f}, t)});
        }
    }
    // the garden: stalks with metal flower heads leaning to the poles
    for (int i = 0; i < 8; ++i) {
        const float x = float(i) * 0.5f - 1.75f;
        AddCylinder(s, {x, 0.2f, -0.6f}, 0.02f, 0.2f, Matte({0.3f, 0.5f, 0.2f}));
        AddSphere(s, {x, 0.45f, -0.6f}, 0.08f, Shiny({0.7f, 0.7f, 0.75f}, 1, 60, 0.6f));
    }
    AddLamp(s, {0, 3, -2}, {1.2f, 1.2f, 1.2f});
    return Develop(s, year, seed);
}

Frame Undertow(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.8f, -4};
    s.target = {0, 1.1f, 0};
    s.skyTop = {0.1f, 0.4f, 0.5f};
    s.skyHorizon = {0.0f, 0.08f, 0.15f};
    s.fog = {0.0f, 0.08f, 0.14f};
    s.fogDensity = 0.12f;
    Material sand = Matte({0.45f, 0.4f, 0.3f});
    sand.texture = Texture::Stripes;
    sand.colour2 = {0.3f, 0.28f, 0.22f};
    sand.scale = 1.5f;
    AddFloor(s, 0, sand);
    // Swapping y and z stands the ring upright. Its middle is at 0.7 and its radius 1, so the
    // lower part lies buried in the sand.
    AddField(s, {0.6f, 0.7f, 2.5f}, 1.3f, [](V3 p, const float*) { return TorusDistance({p.x, p.z, p.y}, 1, 0.15f); },
             Shiny({0.3f, 0.25f, 0.2f}, 0.4f, 30), {}, 0.5f);
    AddSun(s, {0.2f, 1, 0.3f}, {0.6f, 0.9f, 1});
    Random r{seed};
    for (int i = 0; i < 60; ++i) {
        Material bubble = Shiny({0.8f, 0.95f, 1}, 1, 100, 0.3f);
        bubble.glass = 0.7f;
        // Bubbles are added in the first 14 rounds alone, while the swept-up sand below gets a
        // puff in all 60.
        if (i < 14) AddSphere(s, {r.unit() * 3 - 1.5f, 0.4f + r.unit() * 2.5f, r.unit() * 2}, 0.05f + r.unit() * 0.08f, bubble);
        // the undertow's sand swept up in a curl
        const float t = float(i) / 60;
        // Sine and cosine of t * 9 make a spiral of about 1.4 turns, which travels from x = -2 to
        // 2 and climbs by 1 on the way.
        s.glows.push_back({{-2 + t * 4, 0.2f + std::sin(t * 9) * 0.3f + t, 1.5f + std::cos(t * 9) * 0.3f}, 0.08f, {0.2f, 0.25f, 0.2f}});
    }
    return Develop(s, year, seed);
}

Frame SodiumSky(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.5f, -8};
    s.target = {0, 3, 0};
    s.skyTop = {0.1f, 0.04f, 0.02f};
    s.skyHorizon = {1.2f, 0.5f, 0.1f};
    Random r{seed};
    for (int i = 0; i < 16; ++i) {
        // Towers 1 wide stand 1.1 apart from -8.5 to 8, so a strip of sky 0.1 wide could show
        // between neighbours at equal depth.
        const float x = float(i) * 1.1f - 8.5f, hgt = 1 + r.unit() * 4;
        Material tower = Matte({0.03f, 0.02f, 0.03f});
        tower.texture = Texture::Grid;
        tower.colour2 = {1.2f, 0.7f, 0.2f};
        tower.scale = 4;
        // Half the height serves as both middle and half size, so each tower stands on y = 0
        // however tall it is. The depth varies between 4 and 7, which breaks up the row.
        AddBox(s, {x, hgt * 0.5f, 4 + r.unit() * 3}, {0.5f, hgt * 0.5f, 0.5f}, tower);
    }
    AddFloor(s, 0, Shiny({0.05f, 0.03f, 0.02f}, 0.5f, 40, 0.3f));
    AddLamp(s, {0, 6, 2}, {1, 0.5f, 0.1f}, 0);
    for (int i = 0; i < 6; ++i) s.glows.push_back({{float(i) * 2 - 5, 2.4f, -1}, 0.15f, {1.2f, 0.55f, 0.1f}});
    return Develop(s, year, seed);
}

Frame ParticleSermon(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 2, -6};
    s.target = {0, 1.4f, 0};
    s.skyTop = s.skyHorizon = {0.01f, 0.0f, 0.02f};
    AddFloor(s, 0, Shiny({0.05f, 0.04f, 0.06f}, 0.8f, 60, 0.4f));
    AddCylinder(s, {0, 0.6f, 0}, 0.5f, 0.6f, Shiny({0.5f, 0.45f, 0.5f}, 0.7f, 40, 0.2f));
    AddSphere(s, {0, 1.5f, 0}, 0.25f, Emissive({3, 2.2f, 1.4f}));
    AddLamp(s, {0, 1.5f, 0}, {1.5f, 1.1f, 0.8f}, 0);
    Random r{seed};
    for (int i = 0; i < 2500; ++i) {
        // t places a spark along the spiral, and angle, radius, height and colour all follow from
        // it. The 26 radians are about four turns, while the radius opens from 0.4 to 3.6.
        const float t = r.unit(), a = t * 26 + r.unit() * 0.5f, radius = 0.4f + t * 3.2f;
        // At t = 0.3 the path passes the height of the glowing ball, 1.5; earlier sparks lie below
        // it and later ones climb to about 3. The last draw scatters each by up to 0.15.
        const V3 at{std::cos(a) * radius, 1.5f + (t - 0.3f) * 2.2f + (r.unit() - 0.5f) * 0.3f, std::sin(a) * radius};
        s.glows.push_back({at, 0.018f, Mix({1.6f, 1.1f, 0.6f}, {0.4f, 0.3f, 1.4f}, t) * 0.6f});
    }
    return Develop(s, year, seed);
}

Frame CobaltWhisper(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 0.4f, -4};
    s.target = {0, 0.2f, 0};
    s.skyTop = {0.0f, 0.02f, 0.08f};
    s.skyHorizon = {0.05f, 0.1f, 0.3f};
    for (int i = 0; i < 3; ++i)
        AddField(s, {0, -0.5f + float(i) * 0.5f, float(i) * 0.6f}, 3.4f, Ribbon, Shiny({0.05f, 0.2f, 0.9f}, 1, 90, 0.45f),
                 {float(i) * 1.9f});
    AddFloor(s, -1.4f, Shiny({0.02f, 0.03f, 0.08f}, 0.7f, 60, 0.5f));
    AddLamp(s, {-2, 2, -3}, {1.2f, 1.3f, 1.6f});
    AddLamp(s, {2, -0.5f, -2}, {0.2f, 0.4f, 1.2f});
    return Develop(s, year, seed);
}

Frame RustOracle(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.3f, -3.4f};
    s.target = {0, 1.1f, 0};
    s.skyTop = {0.04f, 0.02f, 0.01f};
    s.skyHorizon = {0.25f, 0.12f, 0.05f};
    Material rust = Shiny({0.5f, 0.22f, 0.08f}, 0.3f, 20);
    rust.texture = Texture::Noise;
    rust.colour2 = {0.25f, 0.1f, 0.05f};
    rust.scale = 5;
    AddSphere(s, {0, 1.2f, 0}, 0.7f, rust);
    AddCylinder(s, {0, 1.2f, -0.62f}, 0.3f, 0.05f, Matte({0.02f, 0.02f, 0.02f}));
    // The glowing ball reaches z = -0.77 and so comes through the rusty sphere, whose front is at
    // -0.7. Moving it back by more than 0.07 would hide it inside.
    AddSphere(s, {0, 1.2f, -0.6f}, 0.17f, Emissive({2.5f, 0.9f, 0.2f}));
    AddCylinder(s, {0, 0.25f, 0}, 0.45f, 0.25f, rust);
    AddFloor(s, 0, Matte({0.12f, 0.08f, 0.06f}));
    AddLamp(s, {-2, 3, -2}, {1.1f, 0.9f, 0.7f});
    // Stands well in front of the body, so the eye's orange light falls on the face that the
    // viewer sees.
    AddLamp(s, {0, 1.2f, -1.4f}, {0.9f, 0.4f, 0.1f}, 0);
    return Develop(s, year, seed);
}

Frame ChromeLullaby(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.6f, -4.5f};
    s.target = {0, 1.6f, 0};
    s.sky = StarrySky;
    s.skyTop = {0.0f, 0.0f, 0.06f};
    s.skyHorizon = {0.05f, 0.08f, 0.25f};
    s.skyK[0] = 0.05f;
    s.skyK[1] = 1;
    const Material chrome = Shiny({0.9f, 0.92f, 1}, 1, 120, 0.9f);
    AddField(s, {0, 1.6f, 0.5f}, 0.9f, Crescent, Shiny({0.95f, 0.72f, 0.35f}, 1, 90, 0.45f), {}, -0.5f);
    AddBox(s, {0, 3.2f, 0.3f}, {1.6f, 0.02f, 0.02f}, chrome);
    for (int i = 0; i < 4; ++i) {
        const float x = float(i) - 1.5f, y = 2.5f - 0.3f * float(i % 2);
        // The thread is a box whose middle and half height come from its two ends, the bar at 3.2
        // and the point y. For y = 2.5 that is a middle of 2.85 and a half height of 0.35.
        AddBox(s, {x, (3.2f + y) * 0.5f, 0.3f}, {0.005f, (3.2f - y) * 0.5f, 0.005f}, Matte({0.6f, 0.6f, 0.6f}));
        Material star = Shiny({1, 0.9f, 0.6f}, 1, 80, 0.6f);
        star.emit = {0.3f, 0.25f, 0.1f};
        // Hung 0.15 below the thread's end, which is just the star's own reach upwards, so its tip
        // touches the thread. The factor 3 on z makes it flat, 0.05 deep each way, and the turn of
        // i radians shows each star from another side.
        AddField(s, {x, y - 0.15f, 0.3f}, 0.2f, [](V3 p, const float*) {
            return (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) * 3 - 0.15f) * 0.4f;
        }, star, {}, float(i));
    }
    AddLamp(s, {-2, 3, -3}, {1.2f, 1.2f, 1.4f});
    AddLamp(s, {2.5f, 2, 1.2f}, {1.6f, 1.1f, 0.6f});
    return Develop(s, year, seed);
}

Frame LowTideEngine(uint64_t seed, int year) {
    Scene s;
    s.eye = {0, 1.1f, -5};
    s.target = {0, 0.6f, 2};
    s.skyTop = {0.2f, 0.3f, 0.6f};
    s.skyHorizon = {1, 0.7f, 0.4f};
    Material sand = Shiny({0.7f, 0.6f, 0.45f}, 0.4f, 40, 0.15f);
    sand.texture = Texture::Stripes;
    sand.colour2 = {0.45f, 0.4f, 0.35f};
    sand.scale = 0.7f;
    AddFloor(s, 0, sand);
    const Material iron = Shiny({0.4f, 0.2f, 0.1f}, 0.5f, 30, 0.1f);
    AddBox(s, {0, 0.5f, 2}, {1.3f, 0.5f, 0.7f}, iron, 0.2f);
    for (int i = 0; i < 3; ++i) {
        // A larger half height adds length at both ends: the outer pipes go from 0.95 to 1.65 and
        // the middle one from 0.8 to 1.8. Each starts below the box's top at 1.0, so none of them
        // floats.
        AddCylinder(s, {float(i) * 0.7f - 0.7f, 1.3f, 2}, 0.18f, 0.35f + 0.15f * float(i % 2), Shiny({0.6f, 0.6f, 0.62f}, 0.9f, 60, 0.4f));
    }
    AddCylinder(s, {1.6f, 0.6f, 2.5f}, 0.5f, 0.6f, iron);
    // The light comes from low down and ahead of the viewer, so the machine is seen from its
    // shaded side.
    AddSun(s, {-0.6f, 0.25f, 1}, {1.4f, 1, 0.7f});
    return Develop(s, year, seed);
}

}  // namespace

// Each row pairs a short description with its function. The order of the rows is what an index
// into this table means, so inserting one in the middle shifts all the later scenes.
const ReleaseScene kShaderScenes[] = {
    {"planets", PaperPlanets},          {"chrome figures", GhostsOfChrome}, {"glowing moss", DigitalMoss},
    {"loom", SilentLoom},               {"glowing hearts", HalogenHearts},  {"glass octahedra", OctahedralBlues},
    {"mirror panels", SmokeAndMirrors}, {"night road", AmberDrive},         {"stone circle at sea", TidalCipher},
    {"radar screen", OrchidRadar},      {"nebula", BrassNebula},            {"glass on a desk", GlassTelegram},
    {"flower", HeavyPetals},            {"lanterns", LanternProtocol},      {"field lines", MagnetGarden},
    {"underwater", Undertow},           {"skyline", SodiumSky},             {"particle vortex", ParticleSermon},
    {"ribbons", CobaltWhisper},         {"mechanical eye", RustOracle},     {"crescent mobile", ChromeLullaby},
    {"beach machine", LowTideEngine},
};
// Worked out from the array itself, so it stays right when rows are added; this holds here because
// the array's full type is known, and would not work on a pointer to it.
const int kShaderSceneCount = int(sizeof kShaderScenes / sizeof kShaderScenes[0]);

}  // namespace content
