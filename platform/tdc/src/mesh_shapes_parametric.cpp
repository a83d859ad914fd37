// The parametric shapes: the (p, q) torus knot, the shapes by name, and the platonic solids.
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "mesh_shape_kit.h"
#include "tdc/mesh_shapes.h"

namespace tdc {

using namespace shape_kit;

void MeshPQTorus::set_build_params(i32 p, i32 q, f32 radius, f32 amplitude, f32 tube_radius, f32 segments,
                                   f32 sides, f32 height, f32, f32, f32) {
    p_ = p;
    q_ = q;
    radius_ = radius;
    amplitude_ = amplitude;
    tube_ = tube_radius;
    segments_ = segments;
    sides_ = sides;
    height_ = height;
}

bool MeshPQTorus::generate(ShapeGeometry* g) const {
    // Each winding needs a few segments of its own.
    const i64 turns = std::min<i64>(std::max({std::abs(i64{p_}), std::abs(i64{q_}), i64{1}}), i64{1} << 20);
    const f32 p = static_cast<f32>(p_), q = static_cast<f32>(q_);
    // For p = 2 and q = 3 the lower limit given for the segments is 9. The cap on the turns keeps
    // 3 * turns at 3145728 or less, well within i32, and taking the absolute values in i64 covers
    // the smallest i32 as well.
    return tube(g, at_least(segments_, static_cast<i32>(3 * turns)), at_least(sides_, 3), tube_, [&](f32 t) {
        // One run of t goes p times around the y axis while the distance from it and the height
        // swing q times. As p and q are whole numbers, the curve at t = 1 meets its start.
        const f32 a = t * 2 * kPi, r = radius_ + amplitude_ * std::cos(q * a);
        return vec3{r * std::cos(p * a), height_ * amplitude_ * std::sin(q * a), -r * std::sin(p * a)};
    });
}

void MeshParShape::set_shape_type(const char* name) {
    // A null name is stored as an empty text. generate() fails in both cases: at once without a
    // name, and after matching nothing with an empty one.
    has_type_ = name != nullptr;
    type_ = name ? name : "";
}

// Each shape keeps its values in fields of its own, so these setters and set_shape_type() may be
// called in any order. generate() reads only the values of the chosen shape and applies the lower
// limits there.
void MeshParShape::set_build_params_trefoil_knot(i32 segments, i32 sides) {
    knot_[0] = segments, knot_[1] = sides;
}
void MeshParShape::set_build_params_klein_bottle(i32 slices, i32 stacks) {
    klein_[0] = slices, klein_[1] = stacks;
}
void MeshParShape::set_build_params_parametric_sphere(i32 slices, i32 stacks) {
    sphere_[0] = slices, sphere_[1] = stacks;
}
void MeshParShape::set_build_params_subdivided_sphere(i32 subdivisions) { subdivisions_ = subdivisions; }
void MeshParShape::set_build_params_rock(i32 seed, i32 subdivisions) {
    rock_[0] = seed, rock_[1] = subdivisions;
}
// The text is only stored here. A malformed grammar shows up later, when lsystem() parses it and
// returns false.
void MeshParShape::set_build_params_lsystem(i32 iterations, i32 angle, const char* text) {
    lsystem_[0] = iterations;
    lsystem_[1] = angle;
    has_text_ = text != nullptr;
    text_ = text ? text : "";
}

namespace {

// Smooth value noise in about 0..1, from a hash of the lattice around p and the seed.
f32 noise(const vec3& p, u32 seed) {
    // The arithmetic is unsigned, so negative lattice coordinates and overflowing products wrap in
    // a defined way. Each axis has its own multiplier, which keeps swapped coordinates from
    // cancelling into the same hash by symmetry.
    auto hash = [seed](i32 x, i32 y, i32 z) {
        u32 h = seed * 0x9E3779B9u ^ static_cast<u32>(x) * 0x85EBCA6Bu ^ static_cast<u32>(y) * 0xC2B2AE35u ^
                static_cast<u32>(z) * 0x27D4EB2Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        // An f32 holds 24-bit integers exactly, so the low 24 bits map onto 0 to 1 with both ends
        // included.
        return static_cast<f32>(h & 0xFFFFFF) / static_cast<f32>(0xFFFFFF);
    };
    // Rounding down, not towards zero, keeps the fraction in 0..1 for negative points: -0.25 lies
    // in cell -1 at 0.75.
    const f32 fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const i32 x = static_cast<i32>(fx), y = static_cast<i32>(fy), z = static_cast<i32>(fz);
    // The curve is flat at 0 and at 1, so the slope does not jump where two cells meet. At 0.25 it
    // gives 0.15625.
    auto smooth = [](f32 t) { return t * t * (3 - 2 * t); };
    const f32 u = smooth(p.x - fx), v = smooth(p.y - fy), w = smooth(p.z - fz);
    auto lerp = [](f32 a, f32 b, f32 t) { return a + (b - a) * t; };
    // Blends the eight corners of the cell along x, then y, then z. Neighbouring cells hash the
    // same shared corners, so the value is continuous across their border.
    const f32 x00 = lerp(hash(x, y, z), hash(x + 1, y, z), u),
              x10 = lerp(hash(x, y + 1, z), hash(x + 1, y + 1, z), u),
              x01 = lerp(hash(x, y, z + 1), hash(x + 1, y, z + 1), u),
              x11 = lerp(hash(x, y + 1, z + 1), hash(x + 1, y + 1, z + 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

bool rock(ShapeGeometry* g, i32 seed, u64 subdivisions) {
    std::vector<vec3> points;
    std::vector<u32> faces;
    icosahedron(&points, &faces);
    if (!subdivided_sphere(g, std::move(points), std::move(faces), subdivisions, 1)) return false;
    // Moving each vertex along its own direction keeps every face turned outwards.
    for (vec3& p : g->positions) {
        // Broad dents plus finer, weaker ones. The inverted seed gives the second layer a lattice
        // of its own, and the same seed always gives the same rock.
        const f32 dent = 0.55f * noise(p * 1.5f, static_cast<u32>(seed)) +
                         0.25f * noise(p * 4.0f, ~static_cast<u32>(seed));
        // dent lies between 0 and 0.8, so the distance from the centre stays between 0.8 and 1.12
        // and never reaches zero.
        p = p * (0.8f + 0.4f * dent);
    }
    // The normals made for the round sphere no longer fit the moved vertices, so they are rebuilt
    // last.
    normals_from_faces(g);
    return true;
}

// The numbers are what platonic_solid() takes, the same argument that MeshPlatonicSolid passes
// from its solid_ field.
const std::pair<std::string_view, i32> kSolids[] = {
    {"tetrahedron", 0}, {"cube", 1}, {"octahedron", 2}, {"dodecahedron", 3}, {"icosahedron", 4},
};

}  // namespace

bool MeshParShape::generate(ShapeGeometry* g) const {
    if (!has_type_) return false;
    const std::string_view type = type_;
    if (type == "trefoil_knot")
        return tube(g, at_least(knot_[0], kMinSides), at_least(knot_[1], kMinSides), 0.15f, [](f32 t) {
            // x and y reach at most 3 in size and z at most 1, so the final third keeps the centre
            // line within one unit on each axis. The tube's thickness comes on top of that.
            const f32 a = t * 2 * kPi;
            return vec3{std::sin(a) + 2 * std::sin(2 * a), std::cos(a) - 2 * std::cos(2 * a),
                        -std::sin(3 * a)} *
                   (1.0f / 3.0f);
        });
    if (type == "klein_bottle")
        return surface(g, at_least(klein_[0], kMinSides), at_least(klein_[1], kMinSides), [](f32 s, f32 t) {
            // The figure-eight immersion, which passes through itself: there is no outside.
            const f32 u = s * 2 * kPi, v = t * 2 * kPi;
            // The half angle turns the figure-eight section by only half a turn per round. At u =
            // 0 it is r = 2 + sin v with height sin 2v, and at u = 2 pi r = 2 - sin v with height
            // -sin 2v: the same outline, met with v reversed.
            const f32 r = 2 + std::cos(u / 2) * std::sin(v) - std::sin(u / 2) * std::sin(2 * v);
            return vec3{r * std::cos(u), std::sin(u / 2) * std::sin(v) + std::cos(u / 2) * std::sin(2 * v),
                        -r * std::sin(u)} *
                   (1.0f / 3.0f);
        });
    if (type == "sphere")
        return uv_sphere(g, 1, at_least(sphere_[0], kMinSides), at_least(sphere_[1], kMinStacks));
    if (type == "subdivided_sphere") {
        std::vector<vec3> points;
        std::vector<u32> faces;
        octahedron(&points, &faces);
        return subdivided_sphere(g, std::move(points), std::move(faces),
                                 at_least(subdivisions_, kMinSubdivisions), 1);
    }
    if (type == "rock") return rock(g, rock_[0], at_least(rock_[1], kMinSubdivisions));
    if (type == "lsystem") return lsystem(g);
    // The solids are tried after all other names, and a name found nowhere ends in false with
    // nothing built.
    for (const auto& [name, solid] : kSolids)
        if (type == name) return platonic_solid(g, solid, 1);
    return false;
}

void MeshPlatonicSolid::set_build_params(i32 solid, f32 radius) {
    solid_ = solid;
    radius_ = radius;
}

// The solid's number is passed on unchecked, so the result for an unknown one is whatever
// platonic_solid() returns.
bool MeshPlatonicSolid::generate(ShapeGeometry* g) const { return platonic_solid(g, solid_, radius_); }

}  // namespace tdc
