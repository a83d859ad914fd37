#pragma once
// What the shape generators share: counts checked in 64 bits, grids of vertices and their faces,
// polygons, tubes along curves and spheres from subdivided solids.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tdc/mesh_shapes.h"

namespace tdc::shape_kit {

constexpr f32 kPi = 3.14159265358979f;
// Past every storage cap: what oversized counts become.
constexpr u64 kPast = u64{1} << 62;

// A count parameter raised to the shape's minimum.
inline u64 at_least(i32 value, i32 minimum) { return static_cast<u64>(std::max(value, minimum)); }
// The same for a count given as a float: truncated toward zero; NaN reads the minimum, and a
// value past the caps reads kPast.
inline u64 at_least(f32 value, i32 minimum) {
    if (!(value >= static_cast<f32>(minimum))) return static_cast<u64>(minimum);
    if (value >= static_cast<f32>(kPast)) return kPast;
    return static_cast<u64>(value);
}

// The product when it stays below the caps' order, else kPast.
inline u64 times(u64 a, u64 b) {
    if (a != 0 && b > kPast / a) return kPast;
    return std::min(a * b, kPast);
}
inline u64 plus(u64 a, u64 b) { return std::min(a + std::min(b, kPast), kPast); }

inline vec3 unit(vec3 v) {
    v.normalize();
    return v;
}

// A unit vector perpendicular to v (itself unit length).
inline vec3 perpendicular(const vec3& v) {
    const vec3 other = std::abs(v.x) < 0.9f ? vec3{1, 0, 0} : vec3{0, 1, 0};
    return unit(v.cross(other));
}

// The faces of a grid of (a + 1) * (b + 1) vertices from `first`, rows of a + 1: two per cell,
// wound counter-clockwise seen from the side that (along a) x (along b) points to, or the other
// side with `flip`.
void grid_faces(ShapeGeometry* g, u32 first, u64 a, u64 b, bool flip = false);

// A grid of vertices at f(s, t) for s, t in 0..1, (a + 1) * (b + 1) of them, with its faces; the
// normals are the unit cross products of the two partial derivatives (flipped with `flip`), taken
// a little inside where they vanish (at a pole, say). False past the caps.
using Surface = std::function<vec3(f32 s, f32 t)>;
bool surface(ShapeGeometry* g, u64 a, u64 b, const Surface& f, bool flip = false);

// A tube of the radius around the closed curve c(t), t in 0..1: `segments` along the curve and
// `sides` around it, normals pointing away from the curve. False past the caps.
bool tube(ShapeGeometry* g, u64 segments, u64 sides, f32 radius, const std::function<vec3(f32)>& c);

// A flat polygon with one normal: its corners in any order around the normal are sorted and fanned
// into triangles wound counter-clockwise seen from where the normal points.
void polygon(ShapeGeometry* g, std::vector<vec3> corners, const vec3& normal);

// The sphere of the radius through the subdivided solid (its corners on the unit sphere): every
// face split in four `n` times; false past the caps.
bool subdivided_sphere(ShapeGeometry* g, std::vector<vec3> points, std::vector<u32> faces, u64 n, f32 radius);
// The solids' corners and faces for subdivided_sphere (unit corners, faces wound outwards).
void icosahedron(std::vector<vec3>* points, std::vector<u32>* faces);
void octahedron(std::vector<vec3>* points, std::vector<u32>* faces);

// A UV sphere: (s + 1) * (t + 1) vertices and 2 * s * (t - 1) faces; false past the caps.
bool uv_sphere(ShapeGeometry* g, f32 radius, u64 s, u64 t);

// Platonic solid 0 tetrahedron, 1 cube, 2 octahedron, 3 dodecahedron, 4 icosahedron, flat-shaded
// with the radius of its circumscribed sphere; false for another number.
bool platonic_solid(ShapeGeometry* g, i32 solid, f32 radius);

// Each vertex's normal from the faces around it (weighted by their areas).
void normals_from_faces(ShapeGeometry* g);

}  // namespace tdc::shape_kit
