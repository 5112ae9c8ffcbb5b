// The 3D renderer of the release screenshots from 1996 on: a ray tracer over
// a short list of primitives (analytic spheres, planes, boxes and cylinders,
// and distance-field objects and height fields that are sphere-traced inside
// their bounds), lit by a few lights, with the techniques of a year switched
// on by an EraStyle: low resolution, flat shading, unfiltered textures and
// dithered colour (software 3D), broad highlights, hard shadows and lens
// flares (early hardware 3D), normal maps, bloom, depth of field and a film
// curve (shader years), soft shadows, ambient occlusion, volumetric light and
// a path-traced look (modern).
//
// tracer.cpp renders, periods.cpp holds the looks of the years,
// scene_building.cpp the building blocks and fields.cpp the shared shapes
// and noise. The era files (era_software3d.cpp, era_shaders.cpp,
// era_raymarch.cpp, era_modern.cpp) build one Scene per release and call
// Develop with the release's year: RenderScene supersamples pixels where the
// picture changes (when the year had anti-aliasing), takes stratified shadow
// and occlusion rays where camera rays land, and returns the traced frame,
// which Develop brings to the picture. Every
// random choice comes from the seed: the same scene always gives the same
// picture. RenderScene may run on several threads at once, one scene each.
#pragma once

#include <vector>

#include "screens.h"

namespace content {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalise(V3 a) { return a * (1 / std::fmax(Length(a), 1e-9f)); }
// Turned about the vertical axis by angle (radians).
inline V3 TurnY(V3 p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

enum class Shape { Sphere, Plane, Box, Cylinder, Sdf, Height };
// Bars: a television test card (seven colour bars over a strip of greys,
// with scan lines), one card per repeat along x and y.
enum class Texture { None, Checker, Stripes, Marble, Grid, Rings, Bricks, Noise, Bars };

struct Material {
    Rgb colour{0.6f, 0.6f, 0.6f};
    Rgb colour2{0.1f, 0.1f, 0.1f};  // the second colour of a texture
    Texture texture = Texture::None;
    float scale = 1;        // texture repeats per unit
    float specular = 0.2f;  // highlight strength
    float shininess = 24;
    float reflect = 0;      // share of the mirror image
    float glass = 0;        // share of the light seen through it
    Rgb emit;               // its own light
    bool glowingTexture = false;  // the light it gives is its texture times emit (a screen)
};

// Distance (Shape::Sdf, local coordinates) or height above y = 0 at (p.x,
// p.z) (Shape::Height, world coordinates) with the primitive's six numbers.
using FieldFn = float (*)(V3 p, const float* k);

struct Prim {
    Shape shape = Shape::Sphere;
    V3 centre;  // a point on the plane for Shape::Plane
    V3 size;    // sphere x radius; box half sizes; cylinder x radius, y half height;
                // plane the normal; Sdf x the bounding radius; Height y the highest point
    float turn = 0;  // about the vertical axis through the centre (box, cylinder, Sdf)
    Material m;
    FieldFn field = nullptr;
    float k[6] = {};
};

struct Light {
    V3 position;  // a point light's place, or for a sun the direction towards it
    Rgb colour{1, 1, 1};
    bool sun = false;
    float radius = 0;  // of the light's disc, for soft shadows (a sun: an angle)
    bool flare = true; // seen by the camera, it flares in the years that had lens flares
};

// Glowing points drawn after the trace (particles, stars, lanterns, sparks):
// soft discs of world radius, added to the picture where nothing hides them.
struct Glow {
    V3 position;
    float radius;
    Rgb colour;
};

struct Scene {
    std::vector<Prim> prims;
    std::vector<Light> lights;
    std::vector<Glow> glows;
    V3 eye{0, 1, -5}, target{0, 0.5f, 0};
    float zoom = 1.4f;  // focal length in picture heights
    Rgb skyTop{0.1f, 0.2f, 0.5f}, skyHorizon{0.6f, 0.7f, 0.9f}, below{0.05f, 0.05f, 0.06f};
    Rgb ambient{0.08f, 0.09f, 0.12f};
    Rgb fog;
    float fogDensity = 0;  // per unit of distance
    float haze = 0;        // volumetric scattering of the first light (modern only)
    float focus = 0;       // distance in focus, 0: everything sharp
    float aperture = 0.06f;  // lens radius for depth of field, world units
    float exposure = 1;
    // Optional: the sky in a direction (replaces the gradient), and a pass
    // over the finished linear picture before tone mapping.
    Rgb (*sky)(V3 direction, const Scene& scene) = nullptr;
    float skyK[4] = {};
};

struct EraStyle {
    int width = 960, height = 480;  // traced size (320 x 160: scaled by 3, with hard pixel edges)
    int samples = 2;                // per axis, per pixel, where the picture changes; 1: aliased edges
    bool shadows = false, softShadows = false, occlusion = false;
    bool reflections = false;  // a second ray; otherwise mirrors see only the sky (environment map)
    bool bloom = false, depthOfField = false, volumetric = false;
    float bloomStrength = 0.5f;
    float bloomThreshold = 0.8f;  // the level from which light blooms
    int lightSamples = 1;      // shadow rays per soft light where a camera ray lands (stratified over the disc)
    int occlusionSamples = 1;  // occlusion rays there (stratified over the hemisphere)
    bool highColour = false;  // 16-bit colour with ordered dithering, the late nineties
    bool palette = false;     // 256 colours chosen for the picture, lightly dithered (periods.cpp)
    int facets = 0;           // flat shading: curved surfaces as polygons, this many around
    int texels = 0;           // unfiltered textures: this many texels per repeat
    float highlightLimit = 0; // vertex lighting: broad, dull highlights (shininess at most this)
    float normalMaps = 0;     // textured surfaces lit through the relief of their texture
    bool lensFlare = false;   // a flare from every light the camera sees
    bool filmic = false;      // a soft film curve instead of clipping
    bool aces = false;        // with filmic: the steeper curve of current engines (deep shadows, bright middle)
    float saturation = 1;     // colour grade: 1 leaves the colours, more moves them away from grey
    float vignette = 0;
};

Frame RenderScene(const Scene& scene, const EraStyle& style, uint64_t seed);
// Whether nothing of the scene lies between `from` and `slack` short of `to`.
bool LineOfSight(const Scene& scene, V3 from, V3 to, float slack = 0);
// Where the camera sees a point: picture coordinates of a width x height
// frame, false when it lies behind the camera.
bool Project(const Scene& scene, V3 point, int width, int height, float* x, float* y);

// The look of a release's year (periods.cpp): the style its pictures are
// traced with, the traced frame (with the year's colour depth and lens
// flares), that frame brought to the 960 x 480 picture, and both at once.
EraStyle StyleOfYear(int year);
Frame TraceShot(const Scene& scene, int year, uint64_t seed);
Frame ToPicture(const Frame& traced);
Frame Develop(const Scene& scene, int year, uint64_t seed);

// Building blocks for the era files.
Material Matte(Rgb colour);
Material Shiny(Rgb colour, float specular, float shininess, float reflect = 0);
Material Emissive(Rgb colour);
Prim& AddSphere(Scene& s, V3 centre, float radius, const Material& m);
Prim& AddBox(Scene& s, V3 centre, V3 half, const Material& m, float turn = 0);
Prim& AddCylinder(Scene& s, V3 centre, float radius, float halfHeight, const Material& m);
Prim& AddFloor(Scene& s, float y, const Material& m);
Prim& AddField(Scene& s, V3 centre, float bound, FieldFn field, const Material& m, std::initializer_list<float> k,
               float turn = 0);
Prim& AddHeight(Scene& s, float top, FieldFn height, const Material& m, std::initializer_list<float> k);
void AddSun(Scene& s, V3 towards, Rgb colour, float radius = 0.02f);
void AddLamp(Scene& s, V3 at, Rgb colour, float radius = 0.1f);

// Shared shapes and noise for fields and skies.
float ValueNoise(float x, float y);
float Fbm2(float x, float y, int octaves);
float SmoothUnion(float a, float b, float k);
float TorusDistance(V3 p, float major, float minor);
float BoxDistance(V3 p, V3 half);
Rgb StarrySky(V3 direction, const Scene& scene);  // skyK: star density, brightness

}  // namespace content
