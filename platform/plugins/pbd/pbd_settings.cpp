// Settings by name, phases, shapes and the checks of particles.

#include <cmath>
#include <cstring>

#include "pbd.h"
#include "pbd_math.h"

namespace pbd {

// Packs three fields into one int; bits outside each mask are dropped. Channels 3 become
// 0x03000000. The work is unsigned because channel bit 7 lands in the sign bit, so readers must
// cast back to unsigned before shifting down.
int make_phase(int group, int flags, int channels) {
    const uint32_t g = static_cast<uint32_t>(group) & kPhaseGroupMask;
    const uint32_t f = static_cast<uint32_t>(flags) & kPhaseFlagMask;
    const uint32_t c = (static_cast<uint32_t>(channels) & 0xFFu) << 24;
    return static_cast<int>(g | f | c);
}

// A rest distance of 0 means that it follows the radius. The value is worked out on each call, so
// a later change of the radius takes effect by itself.
float Settings::solid_rest() const { return solid_rest_distance > 0.0f ? solid_rest_distance : radius; }
float Settings::fluid_rest() const {
    // Fluid particles default to half the radius, which leaves neighbours inside the kernel's
    // reach: a radius of 0.2 gives a spacing of 0.1.
    return fluid_rest_distance > 0.0f ? fluid_rest_distance : 0.5f * radius;
}
float Settings::contact_distance() const { return collision_distance > 0.0f ? collision_distance : radius; }

namespace {

// Settings whose value is one float, with their range.
struct FloatSetting {
    const char* name;
    // A pointer to member lets one loop in set_1f write whichever field the matching row names.
    float Settings::*field;
    // Both bounds are inclusive.
    float lowest;
    float highest;
};

// Upper bound for settings without a tighter limit; it is finite and well below the largest float.
constexpr float kLarge = 1e30f;

// A new float setting needs a row here to be reachable by name. The radius row admits 0, which
// set_1f then refuses separately.
constexpr FloatSetting kFloats[] = {
    {"radius", &Settings::radius, 0.0f, 1e6f},
    {"solidRestDistance", &Settings::solid_rest_distance, 0.0f, 1e6f},
    {"fluidRestDistance", &Settings::fluid_rest_distance, 0.0f, 1e6f},
    {"collisionDistance", &Settings::collision_distance, 0.0f, 1e6f},
    {"particleCollisionMargin", &Settings::particle_collision_margin, 0.0f, 1e6f},
    {"shapeCollisionMargin", &Settings::shape_collision_margin, 0.0f, 1e6f},
    {"dynamicFriction", &Settings::dynamic_friction, 0.0f, kLarge},
    {"staticFriction", &Settings::static_friction, 0.0f, kLarge},
    {"particleFriction", &Settings::particle_friction, 0.0f, kLarge},
    {"restitution", &Settings::restitution, 0.0f, 1.0f},
    {"adhesion", &Settings::adhesion, 0.0f, 1.0f},
    {"damping", &Settings::damping, 0.0f, kLarge},
    {"drag", &Settings::drag, 0.0f, kLarge},
    {"viscosity", &Settings::viscosity, 0.0f, kLarge},
    {"cohesion", &Settings::cohesion, 0.0f, kLarge},
    {"surfaceTension", &Settings::surface_tension, 0.0f, kLarge},
    {"vorticityConfinement", &Settings::vorticity_confinement, 0.0f, kLarge},
    {"maxSpeed", &Settings::max_speed, 0.0f, kLarge},
    {"maxAcceleration", &Settings::max_acceleration, 0.0f, kLarge},
    {"sleepThreshold", &Settings::sleep_threshold, 0.0f, kLarge},
    {"relaxationFactor", &Settings::relaxation_factor, 0.0f, 2.0f},
};

// A null a matches nothing; b must be a real string.
bool named(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

}  // namespace

// Returns null on success, else the reason, and leaves the settings as they were on a refusal.
const char* set_1f(Settings& s, const char* name, float value) {
    if (!name) return "no setting name";
    for (const FloatSetting& f : kFloats) {
        if (!named(name, f.name)) continue;
        // This has to come before the range test, because a NaN compares false with both bounds
        // and would pass it.
        if (!std::isfinite(value)) return "the value is not finite";
        if (value < f.lowest || value > f.highest) return "the value is out of the setting's range";
        // The solver divides by the radius, so unlike the other distances it has no meaning for 0.
        if (f.field == &Settings::radius && !(value > 0.0f)) return "the radius must be above 0";
        s.*f.field = value;
        return nullptr;
    }
    // Whole-number settings may arrive as floats: 4.0 is handed on as 4, while 4.5 is refused. The
    // limit of 1e9 keeps the cast within int's range, and set_1i then applies the real bounds.
    if (named(name, "numIterations") || named(name, "numPlanes")) {
        if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e9f)
            return "the value is no whole number";
        return set_1i(s, name, static_cast<int>(value));
    }
    return "no float setting of that name";
}

const char* set_3f(Settings& s, const char* name, float x, float y, float z) {
    if (!name) return "no setting name";
    const bool gravity = named(name, "gravity"), wind = named(name, "wind"), grid = named(name, "gridSize");
    // The name is settled before the values, so an unknown name is reported even when the numbers
    // are bad too.
    if (!gravity && !wind && !grid) return "no float3 setting of that name";
    if (!all_finite({x, y, z})) return "a value is not finite";
    if (gravity) s.gravity = {x, y, z};
    if (wind) s.wind = {x, y, z};
    if (grid) {
        // Extents are collected aside, so that a bad third one does not leave the grid half
        // changed.
        std::array<int, 3> g{};
        const float v[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            if (v[i] != std::floor(v[i]) || v[i] < 1.0f || v[i] > static_cast<float>(kMaxGridSize))
                return "a grid extent is no whole number from 1 to 1024";
            g[i] = static_cast<int>(v[i]);
        }
        s.grid_size = g;
    }
    return nullptr;
}

const char* set_1i(Settings& s, const char* name, int value) {
    if (!name) return "no setting name";
    if (named(name, "numIterations")) {
        if (value < 1 || value > kMaxIterations) return "numIterations must be 1 to 100";
        s.num_iterations = value;
        return nullptr;
    }
    if (named(name, "numPlanes")) {
        if (value < 0 || value > kMaxPlanes) return "numPlanes must be 0 to 8";
        // Collisions use the planes from index 0 up to this count. set_plane does not raise it, so
        // a plane stored past the count stays idle.
        s.num_planes = value;
        return nullptr;
    }
    return "no int setting of that name";
}

const char* set_plane(Settings& s, int index, float a, float b, float c, float d) {
    if (index < 0 || index >= kMaxPlanes) return "the plane index must be 0 to 7";
    if (!all_finite({a, b, c, d})) return "a plane value is not finite";
    // Doubles keep the squares from overflowing: a component of 1e30 squares to 1e60, beyond
    // float's range.
    const double len = std::sqrt(double(a) * a + double(b) * b + double(c) * c);
    if (!(len > 1e-12) || !std::isfinite(len)) return "the plane's normal is 0";
    const float inv = static_cast<float>(1.0 / len);
    // The offset is scaled along with the normal, so the plane itself stays put: (0,2,0,-4)
    // becomes (0,1,0,-2), still y = 2. A unit normal is what makes the collision code's dot
    // product a true distance.
    s.planes[static_cast<size_t>(index)] = {a * inv, b * inv, c * inv, d * inv};
    return nullptr;
}

namespace {

// A null position or rotation keeps the shape's default. A bad rotation is found after the
// position was written, so callers pass a local shape rather than the final one.
const char* placement(const float* position, const float* rotation, Shape* out) {
    if (position) {
        if (!all_finite({position[0], position[1], position[2]})) return "the position is not finite";
        out->position = {position[0], position[1], position[2]};
    }
    if (rotation) {
        if (!all_finite({rotation[0], rotation[1], rotation[2], rotation[3]}))
            return "the rotation is not finite";
        const double len = std::sqrt(double(rotation[0]) * rotation[0] + double(rotation[1]) * rotation[1] +
                                     double(rotation[2]) * rotation[2] + double(rotation[3]) * rotation[3]);
        if (!(len > 1e-12)) return "the rotation is no quaternion (its length is 0)";
        const float inv = static_cast<float>(1.0 / len);
        // rotate and unrotate expect a unit quaternion; (0,0,0,2) is stored as (0,0,0,1).
        out->rotation = {rotation[0] * inv, rotation[1] * inv, rotation[2] * inv, rotation[3] * inv};
    }
    return nullptr;
}

bool size_ok(float v) { return std::isfinite(v) && v > 0.0f && v <= 1e6f; }

}  // namespace

const char* make_sphere(const float* position, float radius, uint32_t channels, Shape* out) {
    // The shape is built locally and moved to out at the end, so a refusal leaves the caller's
    // shape untouched. The other make functions do the same.
    Shape s;
    if (const char* why = placement(position, nullptr, &s)) return why;
    if (!size_ok(radius)) return "the radius must be above 0, finite and at most 1e6";
    s.type = Shape::Type::sphere;
    s.radius = radius;
    s.channels = channels;
    *out = std::move(s);
    return nullptr;
}

// half_length runs from the centre to the middle of a cap, so a half-length of 1 and a radius of
// 0.5 span 3 from tip to tip. A half-length of 0 is allowed and acts as a sphere.
const char* make_capsule(const float* position, const float* rotation, float radius, float half_length,
                         uint32_t channels, Shape* out) {
    Shape s;
    if (const char* why = placement(position, rotation, &s)) return why;
    if (!size_ok(radius)) return "the radius must be above 0, finite and at most 1e6";
    if (!std::isfinite(half_length) || half_length < 0.0f || half_length > 1e6f)
        return "the half-length must be 0 to 1e6";
    s.type = Shape::Type::capsule;
    s.radius = radius;
    s.half_length = half_length;
    s.channels = channels;
    *out = std::move(s);
    return nullptr;
}

const char* make_box(const float* position, const float* rotation, const float* half, uint32_t channels,
                     Shape* out) {
    Shape s;
    if (const char* why = placement(position, rotation, &s)) return why;
    // The null test must stand first, since the others read through the pointer.
    if (!half || !size_ok(half[0]) || !size_ok(half[1]) || !size_ok(half[2]))
        return "the half-extents must be above 0, finite and at most 1e6";
    s.type = Shape::Type::box;
    s.half = {half[0], half[1], half[2]};
    s.channels = channels;
    *out = std::move(s);
    return nullptr;
}

const char* make_mesh(const float* position, const float* rotation, std::vector<float> vertices,
                      std::vector<uint32_t> triangles, uint32_t channels, Shape* out) {
    Shape s;
    if (const char* why = placement(position, rotation, &s)) return why;
    if (triangles.empty() || triangles.size() % 3 != 0 || vertices.size() % 3 != 0)
        return "the mesh has no face";
    const size_t n = vertices.size() / 3;
    // mesh_contact reads vertices through these indices without a check, so each must be valid
    // here. With at least one index present, passing also proves that a first vertex exists for
    // the bounds below.
    for (uint32_t i : triangles)
        if (i >= n) return "a face names a vertex the mesh does not have";
    for (float v : vertices)
        if (!std::isfinite(v)) return "a vertex is not finite";
    // The bounds start at a real vertex and grow, in the mesh's own frame, so moving the shape
    // does not invalidate them.
    s.lower = {vertices[0], vertices[1], vertices[2]};
    s.upper = s.lower;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            s.lower[k] = std::min(s.lower[k], vertices[3 * i + k]);
            s.upper[k] = std::max(s.upper[k], vertices[3 * i + k]);
        }
    s.type = Shape::Type::mesh;
    // The arrays are moved only after the bounds were read from them.
    s.vertices = std::move(vertices);
    s.triangles = std::move(triangles);
    s.channels = channels;
    *out = std::move(s);
    return nullptr;
}

// Old contents are discarded, not kept. Zeroed inverse masses make the particles immovable, and
// the empty active list means that none is stepped until the caller fills both in.
void Particles::resize(uint32_t count) {
    positions.assign(4 * size_t{count}, 0.0f);
    velocities.assign(3 * size_t{count}, 0.0f);
    phases.assign(count, 0);
    active.clear();
}

const char* check(const Particles& p) {
    const size_t n = p.phases.size();
    // The loop below indexes both arrays by the phase count, so the sizes must agree first.
    if (p.positions.size() != 4 * n || p.velocities.size() != 3 * n) return "the arrays' sizes do not agree";
    for (size_t i = 0; i < n; ++i) {
        const float* x = &p.positions[4 * i];
        const float* v = &p.velocities[3 * i];
        if (!all_finite({x[0], x[1], x[2], x[3], v[0], v[1], v[2]}))
            return "a position or velocity is not finite";
        // An inverse mass of 0 is valid and marks an immovable particle.
        if (x[3] < 0.0f) return "an inverse mass is negative";
    }
    std::vector<bool> seen(n, false);
    for (int a : p.active) {
        if (a < 0 || static_cast<size_t>(a) >= n) return "an active index names no particle";
        // A particle listed twice would be stepped as two entries with separate predictions, both
        // written back to the same place.
        if (seen[static_cast<size_t>(a)]) return "a particle is listed twice as active";
        seen[static_cast<size_t>(a)] = true;
    }
    return nullptr;
}

}  // namespace pbd
