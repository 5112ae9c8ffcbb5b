// The building blocks of tracer.h that the era files put scenes together
// with: materials, primitives and lights appended to a Scene.

#include "tracer.h"

namespace content {

// Fills in Material values and appends primitives and lights to a Scene. Each Add function builds
// a Prim, encodes the shape's dimensions in size, stores a copy and returns a reference to the
// stored element, so the caller can still adjust it. Finish with that reference before appending
// again, since a container that reallocates on push_back leaves it dangling.
Material Matte(Rgb colour) {
    Material m;
    m.colour = colour;
    m.specular = 0.05f;
    return m;
}

Material Shiny(Rgb colour, float specular, float shininess, float reflect) {
    Material m;
    m.colour = colour;
    m.specular = specular;
    m.shininess = shininess;
    m.reflect = reflect;
    return m;
}

Material Emissive(Rgb colour) {
    Material m;
    // With colour and specular both zero, emit is the one colour this material carries.
    m.colour = {0, 0, 0};
    m.specular = 0;
    m.emit = colour;
    return m;
}

Prim& AddSphere(Scene& s, V3 centre, float radius, const Material& m) {
    Prim p;
    p.shape = Shape::Sphere;
    p.centre = centre;
    p.size = {radius, radius, radius};
    p.m = m;
    s.prims.push_back(p);
    return s.prims.back();
}

Prim& AddBox(Scene& s, V3 centre, V3 half, const Material& m, float turn) {
    Prim p;
    p.shape = Shape::Box;
    p.centre = centre;
    p.size = half;
    p.m = m;
    p.turn = turn;
    s.prims.push_back(p);
    return s.prims.back();
}

Prim& AddCylinder(Scene& s, V3 centre, float radius, float halfHeight, const Material& m) {
    Prim p;
    p.shape = Shape::Cylinder;
    p.centre = centre;
    // x and z hold the radius, y half the height.
    p.size = {radius, halfHeight, radius};
    p.m = m;
    s.prims.push_back(p);
    return s.prims.back();
}

Prim& AddFloor(Scene& s, float y, const Material& m) {
    Prim p;
    p.shape = Shape::Plane;
    p.centre = {0, y, 0};
    p.size = {0, 1, 0};
    p.m = m;
    s.prims.push_back(p);
    return s.prims.back();
}

Prim& AddField(Scene& s, V3 centre, float bound, FieldFn field, const Material& m, std::initializer_list<float> k,
               float turn) {
    Prim p;
    p.shape = Shape::Sdf;
    p.centre = centre;
    p.size = {bound, bound, bound};
    p.field = field;
    p.m = m;
    p.turn = turn;
    int i = 0;
    // Six values are kept at most: given eight, the last two are dropped. Given fewer, the
    // remaining k entries keep their defaults.
    for (float v : k) if (i < 6) p.k[i++] = v;
    s.prims.push_back(p);
    return s.prims.back();
}

Prim& AddHeight(Scene& s, float top, FieldFn height, const Material& m, std::initializer_list<float> k) {
    Prim p;
    p.shape = Shape::Height;
    p.size = {0, top, 0};
    p.field = height;
    p.m = m;
    int i = 0;
    for (float v : k) if (i < 6) p.k[i++] = v;
    s.prims.push_back(p);
    return s.prims.back();
}

void AddSun(Scene& s, V3 towards, Rgb colour, float radius) {
    // towards is a direction and may have any length; the true flag tells it from a lamp, whose
    // first field is a position.
    s.lights.push_back({Normalise(towards), colour, true, radius});
}

void AddLamp(Scene& s, V3 at, Rgb colour, float radius) { s.lights.push_back({at, colour, false, radius}); }

}  // namespace content
