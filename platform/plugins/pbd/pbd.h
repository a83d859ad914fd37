#pragma once
// A small position-based particle solver on the CPU: solid and fluid particles, collisions between
// them, with collision planes and with shapes (spheres, capsules, oriented boxes, triangle meshes).
// It has no engine dependency, so that every plugin file that simulates particles links it.
//
// Deterministic: one thread, fixed orders, no container whose order depends on addresses. The same
// input on the same build gives the same bits.
//
// A step of dt runs n sub-steps of h = dt / n. Each sub-step:
//  1. applies gravity and wind (clamped at maxAcceleration), drag and damping to the velocities of
//     the active particles whose inverse mass is above 0, and predicts their positions;
//  2. finds each particle's neighbours within the interaction radius on a uniform grid whose cell
//     is that radius (at most kMaxNeighbours, the nearest kept);
//  3. runs numIterations solver iterations: collisions between particles (phases that collide with
//     their own group, or with other groups), the fluid density constraint of fluid phases with
//     cohesion and surface tension, and collisions with the shapes and the first numPlanes planes;
//  4. updates the velocities from the positions, adds viscosity and vorticity confinement, applies
//     restitution and adhesion at contacts, clamps them at maxSpeed, and lets particles slower than
//     sleepThreshold sleep (they keep their position and lose their velocity).

#include <array>
#include <cstdint>
#include <vector>

namespace pbd {

// The most particles a set or a solver holds.
inline constexpr uint32_t kMaxParticles = 1u << 20;
inline constexpr int kMaxPlanes = 8;
inline constexpr int kMaxSubsteps = 64;
inline constexpr int kMaxIterations = 100;
inline constexpr int kMaxNeighbours = 64;
// The largest grid extent along an axis, in cells.
inline constexpr int kMaxGridSize = 1024;

// Phases: bits 0 to 19 are the group, then the flags, and bits 24 to 31 the shape channels. A
// particle collides with the shapes whose channel mask shares a bit with its channels; a particle
// without channels, or a shape whose mask is 0, collides with every shape.
inline constexpr int kPhaseGroupMask = 0x000FFFFF;
inline constexpr int kPhaseSelfCollide = 1 << 20;
// Particles of one self-colliding group whose rest positions (their positions when the set was
// given to the solver) lie within the solid rest distance do not collide.
inline constexpr int kPhaseSelfCollideFilter = 1 << 21;
inline constexpr int kPhaseFluid = 1 << 22;
inline constexpr int kPhaseFlagMask = kPhaseSelfCollide | kPhaseSelfCollideFilter | kPhaseFluid;
inline constexpr uint32_t kPhaseChannelMask = 0xFF000000u;

// The group's low 20 bits, the flags' three bits and the low 8 bits of the channels, in place.
int make_phase(int group, int flags, int channels);

// The solver's settings. Names, kinds and defaults:
//   float "radius" 0.1                   interaction radius: the neighbour grid's cell
//   float "solidRestDistance" 0          distance solid particles keep; 0: the radius
//   float "fluidRestDistance" 0          spacing of fluid at rest density; 0: half the radius
//   float "collisionDistance" 0          distance particles keep from shapes and planes; 0: the radius
//   float "particleCollisionMargin" 0    added to the neighbour search radius
//   float "shapeCollisionMargin" 0       added to the shapes' box test
//   float3 "gravity" (0, -9.8, 0)        acceleration
//   float3 "wind" (0, 0, 0)              velocity of the air that drag pulls towards
//   int "numIterations" 3                solver iterations per sub-step, 1 to kMaxIterations
//   int "numPlanes" 0                    collision planes in use, 0 to kMaxPlanes
//   float "dynamicFriction" 0            friction with shapes and planes while sliding
//   float "staticFriction" 0             tangential motion below this share of the push is stopped
//   float "particleFriction" 0           friction between particles
//   float "restitution" 0                share of the normal speed kept at shape contacts, 0 to 1
//   float "adhesion" 0                   share of the separating speed removed at contacts, 0 to 1
//   float "damping" 0                    velocity lost per second (share)
//   float "drag" 0                       rate at which velocities approach the wind, per second
//   float "viscosity" 0                  smoothing of fluid velocities towards their neighbours'
//   float "cohesion" 0.025               pull of fluid particles towards their rest spacing
//   float "surfaceTension" 0             pull of fluid particles at a surface towards their neighbours
//   float "vorticityConfinement" 0       strength of the vorticity confinement of fluids
//   float "maxSpeed" 0                   speed limit; 0: none
//   float "maxAcceleration" 0            limit of gravity and wind; 0: none
//   float "sleepThreshold" 0             speed under which a particle sleeps
//   float "relaxationFactor" 1           scale of the averaged constraint corrections, 0 to 2
//   float3 "gridSize" (128, 128, 128)    grid extent in cells, whole numbers 1 to kMaxGridSize (the
//                                        grid wraps around, so any extent finds every neighbour)
// Every float is finite and, except gravity and wind, not negative; the radius is above 0.
struct Settings {
    float radius = 0.1f;
    float solid_rest_distance = 0.0f;
    float fluid_rest_distance = 0.0f;
    float collision_distance = 0.0f;
    float particle_collision_margin = 0.0f;
    float shape_collision_margin = 0.0f;
    std::array<float, 3> gravity = {0.0f, -9.8f, 0.0f};
    std::array<float, 3> wind = {0.0f, 0.0f, 0.0f};
    int num_iterations = 3;
    int num_planes = 0;
    float dynamic_friction = 0.0f;
    float static_friction = 0.0f;
    float particle_friction = 0.0f;
    float restitution = 0.0f;
    float adhesion = 0.0f;
    float damping = 0.0f;
    float drag = 0.0f;
    float viscosity = 0.0f;
    float cohesion = 0.025f;
    float surface_tension = 0.0f;
    float vorticity_confinement = 0.0f;
    float max_speed = 0.0f;
    float max_acceleration = 0.0f;
    float sleep_threshold = 0.0f;
    float relaxation_factor = 1.0f;
    std::array<int, 3> grid_size = {128, 128, 128};
    // Planes (a, b, c, d): a particle p stays where a·px + b·py + c·pz + d >= the collision distance.
    std::array<std::array<float, 4>, kMaxPlanes> planes{};

    float solid_rest() const;
    float fluid_rest() const;
    float contact_distance() const;
};

// Each setter answers null when it took the value, else why not (the settings unchanged).
const char* set_1f(Settings& s, const char* name, float value);
const char* set_3f(Settings& s, const char* name, float x, float y, float z);
const char* set_1i(Settings& s, const char* name, int value);
// Plane `index` (0 to kMaxPlanes - 1); (a, b, c) is normalised, and must not be 0.
const char* set_plane(Settings& s, int index, float a, float b, float c, float d);

struct Shape {
    enum class Type { none, sphere, capsule, box, mesh };
    Type type = Type::none;
    // Channels it collides with (0: all).
    uint32_t channels = 0;
    std::array<float, 3> position = {0.0f, 0.0f, 0.0f};
    // Unit quaternion (x, y, z, w).
    std::array<float, 4> rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    // Sphere and capsule radius; the capsule's half-length lies along its local x axis.
    float radius = 0.0f;
    float half_length = 0.0f;
    // Box half-extents.
    std::array<float, 3> half = {0.0f, 0.0f, 0.0f};
    // Mesh: vertices (x, y, z) and triangles (three vertex indices) in the shape's frame, and
    // their bounds.
    std::vector<float> vertices;
    std::vector<uint32_t> triangles;
    std::array<float, 3> lower = {0.0f, 0.0f, 0.0f}, upper = {0.0f, 0.0f, 0.0f};
};

// Shapes that the solver can take; each answers null when it made the shape, else why not.
const char* make_sphere(const float* position, float radius, uint32_t channels, Shape* out);
const char* make_capsule(const float* position, const float* rotation, float radius, float half_length,
                         uint32_t channels, Shape* out);
const char* make_box(const float* position, const float* rotation, const float* half, uint32_t channels,
                     Shape* out);
// A mesh of `vertex_count` vertices (three floats each) and `triangle_count` triangles; every
// index must name a vertex, and there must be a triangle.
const char* make_mesh(const float* position, const float* rotation, std::vector<float> vertices,
                      std::vector<uint32_t> triangles, uint32_t channels, Shape* out);

// Particles as a host holds them: four floats a position (x, y, z and the inverse mass w, 0 for a
// fixed particle), three a velocity, one phase and the active list.
struct Particles {
    std::vector<float> positions;
    std::vector<float> velocities;
    std::vector<int> phases;
    std::vector<int> active;

    explicit Particles(uint32_t count = 0) { resize(count); }
    void resize(uint32_t count);
    uint32_t count() const { return static_cast<uint32_t>(phases.size()); }
};

// Null when every position and velocity is finite, every inverse mass at least 0 and every active
// index names a particle once; else why not.
const char* check(const Particles& p);

class Solver {
public:
    // A solver of at most `max_particles` particles (1 to kMaxParticles).
    explicit Solver(uint32_t max_particles);

    uint32_t max_particles() const { return max_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    // Takes the particles (checked first) and their active list; the solver keeps its previous
    // state when they are refused. Null when taken, else why not.
    const char* set_particles(const Particles& p);
    // Copies the solver's positions, velocities and phases into `p`, as many as both hold.
    void get_particles(Particles& p) const;
    uint32_t count() const { return static_cast<uint32_t>(phases_.size()); }
    // How many entries of the active list are stepped; negative: all (the default).
    void set_active_count(int n) { active_count_ = n; }
    uint32_t active_count() const;

    void set_shapes(std::vector<Shape> shapes) { shapes_ = std::move(shapes); }
    const std::vector<Shape>& shapes() const { return shapes_; }

    // Steps dt seconds (0 or more, finite) in `substeps` sub-steps (1 to kMaxSubsteps). Null when
    // it stepped, else why not (nothing moved).
    const char* step(float dt, int substeps);

private:
    void substep(float h);
    void find_neighbours(float search);
    void collide_particles(float relax);
    void density(float relax);
    void collide_shapes_and_planes();
    void update_velocities(float h);

    uint32_t max_;
    Settings settings_;
    std::vector<Shape> shapes_;
    int active_count_ = -1;

    // State of every particle.
    std::vector<float> x_;  // four floats a particle
    std::vector<float> v_;  // three
    std::vector<int> phases_;
    std::vector<float> rest_;  // three
    std::vector<int> active_;

    // Scratch of a sub-step, over the stepped particles (by their place in the active list).
    std::vector<uint32_t> stepped_;
    std::vector<float> p_;       // predicted positions, three floats
    std::vector<float> delta_;   // accumulated corrections, three floats
    std::vector<int> counts_;    // corrections accumulated
    std::vector<float> normal_;  // last contact normal with a shape or plane, three floats (0: none)
    std::vector<float> lambda_;
    std::vector<float> rho_;
    std::vector<uint32_t> neighbour_start_, neighbours_;
    std::vector<uint64_t> cells_;
};

}  // namespace pbd
