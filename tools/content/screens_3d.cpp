// The polygon and point effects of the release screenshots: rotating solids
// (flat or gouraud shaded, painted back to front) and dot balls.

#include <algorithm>
#include <array>

#include "screens.h"

namespace content {
namespace {

// Draws rotating solids and dot clouds by projecting points and painting them from far to near,
// without a depth buffer. VectorObject takes a Mesh from MakeSolid, turns it, moves it in front of
// the eye, sorts its triangles and passes the visible ones to FillTriangle; DotBall does the same
// with loose points and Splat. Both begin with Background, which overwrites the whole frame. The
// eye sits at the origin looking along +z, and y grows downwards as on the screen.
constexpr float kPi = 3.14159265f;

struct Vec {
    float x = 0, y = 0, z = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Normalise(Vec a) {
    const float l = std::sqrt(Dot(a, a));
    // A zero vector comes back unchanged instead of dividing by zero.
    return l > 0 ? a * (1 / l) : a;
}

Vec Rotate(Vec p, float ax, float ay, float az) {
    float c = std::cos(ax), s = std::sin(ax);
    // The new point is built whole from the old p before it is assigned, so y and z both use the
    // values from before the turn. The turns go x, then y, then z; another order gives another
    // pose.
    p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
    c = std::cos(ay), s = std::sin(ay);
    p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    c = std::cos(az), s = std::sin(az);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Triangles index into vertices. Their corners must be ordered so that Cross(b - a, c - a) points
// out of the solid, because both the culling and the shading in VectorObject depend on it.
struct Mesh {
    std::vector<Vec> vertices;
    std::vector<std::array<int, 3>> triangles;
};

void Quad(Mesh& m, int a, int b, int c, int d) {
    m.triangles.push_back({a, b, c});
    m.triangles.push_back({a, c, d});
}

Mesh MakeTorus(float major, float minor, int rings, int sides, float spikes) {
    Mesh m;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const float u = float(i) / float(rings) * 2 * kPi, v = float(j) / float(sides) * 2 * kPi;
            // The tube swells five times round the ring. With spikes 0.5 its radius runs from half
            // to one and a half times minor.
            const float r = minor * (1 + spikes * std::sin(u * 5));
            m.vertices.push_back({(major + r * std::cos(v)) * std::cos(u), (major + r * std::cos(v)) * std::sin(u), r * std::sin(v)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            // The remainders join the last ring and side to the first: of 28 rings, ring 27
            // connects to ring 0.
            const int i1 = (i + 1) % rings, j1 = (j + 1) % sides;
            Quad(m, i * sides + j, i1 * sides + j, i1 * sides + j1, i * sides + j1);
        }
    return m;
}

Mesh MakeSolid(int kind) {
    Mesh m;
    switch (kind) {
        case 0:  // cube
            // The bits of i choose the signs of x, y and z, so corner 5 is (1, -1, 1). The quads
            // below rely on this numbering.
            for (int i = 0; i < 8; ++i) m.vertices.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
            Quad(m, 0, 2, 3, 1); Quad(m, 4, 5, 7, 6); Quad(m, 0, 1, 5, 4);
            Quad(m, 2, 6, 7, 3); Quad(m, 0, 4, 6, 2); Quad(m, 1, 3, 7, 5);
            break;
        case 1: {  // octahedron
            m.vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            const int f[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
            for (const auto& t : f) m.triangles.push_back({t[0], t[1], t[2]});
            break;
        }
        case 2: {  // icosahedron
            const float g = 1.618034f;
            m.vertices = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                          {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
            const int f[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                  {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
            for (const auto& t : f) m.triangles.push_back({t[0], t[1], t[2]});
            // Scales all corners to a distance of 1.3 from the centre.
            for (Vec& v : m.vertices) v = Normalise(v) * 1.3f;
            break;
        }
        case 3: m = MakeTorus(1.0f, 0.42f, 28, 14, 0); break;
        default: m = MakeTorus(1.0f, 0.35f, 40, 12, 0.5f); break;  // a knobbly ring
    }
    return m;
}

// Fills a triangle with colours interpolated across it.
void FillTriangle(Frame& f, const float* x, const float* y, const Rgb* c) {
    // Twice the signed area. Dividing by it makes the weights positive inside for either winding,
    // and slivers near zero are skipped to keep that division sound.
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-6f) return;
    // The bounding box is clipped to the frame, so a triangle wholly outside leaves an empty loop.
    const int x0 = std::max(int(std::floor(std::min({x[0], x[1], x[2]}))), 0);
    const int x1 = std::min(int(std::ceil(std::max({x[0], x[1], x[2]}))), f.width - 1);
    const int y0 = std::max(int(std::floor(std::min({y[0], y[1], y[2]}))), 0);
    const int y1 = std::min(int(std::ceil(std::max({y[0], y[1], y[2]}))), f.height - 1);
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const float sx = float(px) + 0.5f, sy = float(py) + 0.5f;
            // Each weight is the share of the corner opposite an edge. For (0,0), (4,0), (0,4) the
            // pixel at 0,0 is sampled at (0.5, 0.5) and gets 0.75, 0.125 and 0.125.
            const float w0 = ((x[1] - sx) * (y[2] - sy) - (x[2] - sx) * (y[1] - sy)) / area;
            const float w1 = ((x[2] - sx) * (y[0] - sy) - (x[0] - sx) * (y[2] - sy)) / area;
            const float w2 = 1 - w0 - w1;
            // Zero weights count as inside, so neighbours sharing an edge leave no gap; a pixel
            // painted twice just takes the later colour.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            f.at(px, py) = c[0] * w0 + c[1] * w1 + c[2] * w2;
        }
}

void Background(Frame& f, const Look& l) {
    for (int y = 0; y < f.height; ++y) {
        const float v = float(y) / float(f.height);
        const Rgb c = Mix(l.palette(16) * 0.6f, l.tint * 0.45f, v);
        for (int x = 0; x < f.width; ++x) f.at(x, y) = c;
    }
}

// A soft round dot added onto the frame.
void Splat(Frame& f, float cx, float cy, float radius, Rgb colour, bool soft) {
    // The soft falloff needs room: at three radii it is down to exp(-13.5), too faint to show a
    // square edge.
    const int r = int(std::ceil(radius * (soft ? 3 : 1)));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int x = int(cx) + dx, y = int(cy) + dy;
            if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
            const float d2 = (float(dx * dx + dy * dy)) / (radius * radius + 1e-3f);
            // Soft dots add light, so overlaps brighten and may pass 1. Hard dots below replace
            // what is there, darkening to 0.6 at the rim, which is why DotBall must draw the
            // nearest last.
            if (soft) f.at(x, y) = f.at(x, y) + colour * std::exp(-d2 * 1.5f);
            else if (d2 <= 1) f.at(x, y) = colour * (1 - 0.4f * d2);
        }
}

}  // namespace

void VectorObject(Frame& f, const Look& l) {
    Background(f, l);
    const Mesh mesh = MakeSolid(l.variant % 5);
    // The cube and octahedron are flat shaded unless smooth is set. This tests the variant itself,
    // not its remainder, so variant 5 is a cube with vertex shading.
    const bool gouraud = l.smooth || l.variant >= 2;
    const float ax = l.time * 0.9f + l.a * 3, ay = l.time * 0.6f + l.b * 5, az = l.time * 0.3f;
    // Points from the object to the light: left, up and towards the viewer.
    const Vec light = Normalise({-0.5f, -0.7f, -1.0f});
    std::vector<Vec> world(mesh.vertices.size()), normals(mesh.vertices.size());
    // The farthest vertex of any solid is a cube corner at 1.73, so z stays at 2.47 or more and
    // the projection below never divides by zero.
    for (size_t i = 0; i < world.size(); ++i) world[i] = Rotate(mesh.vertices[i], ax, ay, az) + Vec{0, 0, 4.2f};
    for (const auto& t : mesh.triangles) {
        const Vec n = Cross(world[size_t(t[1])] - world[size_t(t[0])], world[size_t(t[2])] - world[size_t(t[0])]);
        // The normals are summed unnormalised, which gives larger triangles more say in a shared
        // vertex.
        for (int k = 0; k < 3; ++k) normals[size_t(t[k])] = normals[size_t(t[k])] + n;
    }
    std::vector<size_t> order(mesh.triangles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sum of three z values orders triangles as their mean would. Sorting by it lets nearer
    // parts of a ring cover farther ones.
    auto depth = [&](size_t i) {
        const auto& t = mesh.triangles[i];
        return world[size_t(t[0])].z + world[size_t(t[1])].z + world[size_t(t[2])].z;
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth(a) > depth(b); });
    const float h = float(f.height), scale = h * (0.9f + 0.3f * l.a);
    const float centreX = float(f.width) * (0.5f + 0.15f * std::sin(l.time)), centreY = h * 0.5f;
    for (size_t i : order) {
        const auto& t = mesh.triangles[i];
        const Vec a = world[size_t(t[0])], b = world[size_t(t[1])], c = world[size_t(t[2])];
        const Vec n = Normalise(Cross(b - a, c - a));
        // With the eye at the origin, a is also the line of sight. A triangle without area has a
        // zero normal and is dropped here too.
        if (Dot(n, a) >= 0) continue;  // facing away
        float xs[3], ys[3];
        Rgb colours[3];
        const float faceLight = Clamp01(Dot(n, light));
        for (int k = 0; k < 3; ++k) {
            const Vec p = world[size_t(t[k])];
            xs[k] = centreX + p.x / p.z * scale;
            ys[k] = centreY + p.y / p.z * scale;
            const float lambert = gouraud ? Clamp01(Dot(Normalise(normals[size_t(t[k])]), light)) : faceLight;
            if (l.smooth) {
                const Vec nn = Normalise(normals[size_t(t[k])]);
                // Towards the eye, which is why the position is simply negated. The highlight
                // peaks where the normal lies halfway between this and the light.
                const Vec view = Normalise(p * -1.0f);
                const Vec half = Normalise(view + light);
                const float specular = std::pow(Clamp01(Dot(nn, half)), 24.0f);
                colours[k] = l.palette(0.3f + 0.5f * lambert) * (0.15f + 0.85f * lambert) + l.tint * (specular * 0.8f);
            } else {
                // The level stays within 0.1 to 0.95; reaching 1 would wrap the palette to its
                // first entry.
                colours[k] = l.palette(0.1f + 0.85f * lambert);
            }
        }
        FillTriangle(f, xs, ys, colours);
    }
}

void DotBall(Frame& f, const Look& l) {
    Background(f, l);
    const int kind = l.variant % 4;
    // The grid needs exactly 30 x 30 dots; the other forms take 500 to 1200.
    const int count = kind == 2 ? 900 : 500 + int(l.a * 700);
    std::vector<Vec> points;
    for (int i = 0; i < count; ++i) {
        const float k = (float(i) + 0.5f) / float(count);
        switch (kind) {
            case 0: {  // sphere
                // Even steps in cos(phi) put equally many dots on equal areas, and the fixed turn
                // of about 137.5 degrees per dot keeps them from lining up.
                const float phi = std::acos(1 - 2 * k), theta = float(i) * 2.39996f;
                points.push_back({std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)});
                break;
            }
            case 1: {  // torus
                // The dots wind round the tube, about nine to a turn, while u goes round the ring
                // once.
                const float u = k * 2 * kPi, v = float(i) * 0.7f;
                points.push_back({(1 + 0.4f * std::cos(v)) * std::cos(u), (1 + 0.4f * std::cos(v)) * std::sin(u), 0.4f * std::sin(v)});
                break;
            }
            case 2: {  // a waving grid of dots
                // Column and row 0 to 29 map to -1 to 1, as 29 / 14.5 - 1 = 1.
                const float gx = float(i % 30) / 14.5f - 1, gz = float(i / 30) / 14.5f - 1;
                points.push_back({gx * 1.4f, 0.25f * std::sin(gx * 4 + l.time * 2) * std::cos(gz * 3 + l.time), gz * 1.4f});
                break;
            }
            default: {  // a spiral
                // Six turns, widening from 0.3 to 1.3 as the height goes from -1.1 to 1.1.
                const float a = k * 12 * kPi;
                points.push_back({std::cos(a) * (0.3f + k), (k - 0.5f) * 2.2f, std::sin(a) * (0.3f + k)});
            }
        }
    }
    const float h = float(f.height);
    std::vector<std::pair<float, Vec>> projected;
    for (const Vec& p : points) {
        // No form reaches farther than 2 from its centre, so z stays positive after the move to
        // 3.5. The grid gets an extra tilt.
        const Vec q = Rotate(p, l.time * 0.7f + (kind == 2 ? 0.5f : 0.0f), l.time * 0.9f + l.b * 4, 0) + Vec{0, 0, 3.5f};
        projected.push_back({q.z, q});
    }
    std::sort(projected.begin(), projected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [z, q] : projected) {
        const float x = float(f.width) * 0.5f + q.x / z * h * 1.1f, y = h * 0.5f + q.y / z * h * 1.1f;
        // Runs from 0 at z 4.6 to 1 at z 2.4, and drives brightness and dot size together.
        const float near = Clamp01((4.6f - z) / 2.2f);
        const Rgb colour = l.palette(0.2f + 0.75f * near) * (0.35f + 0.65f * near);
        Splat(f, x, y, h * (0.004f + 0.006f * near), colour, l.smooth);
    }
}

}  // namespace content
