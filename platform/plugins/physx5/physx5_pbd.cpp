// The PhysX 5 plugin file's position-based particle systems: the core's particle systems with their
// creators, settings, flags and transfers. Sizes and counts are checked before anything is made.

#include <cmath>
#include <cstring>

#include "physx5_file.h"
#include "tdc/particles.h"
#include "tdc/vertex_pool.h"

namespace physx5_plugin {

namespace {

using physx_core::ParticleSystem;

// Creates position-based particle systems and changes their settings, flags and positions through
// the core. Both creators end in create_pbd, which checks the counts and prepares the settings
// before it asks the core for particles; the later calls find the system by its id under the
// core's lock. Values the solver works with go into its settings through the pbd setters, which
// return null or the reason for a refusal, while other values are kept in the system's pbd record.
// The assertion holds the platform's particle limit equal to the solver's, which create_pbd checks
// against.
static_assert(tdc::kPhysXMaxParticles == pbd::kMaxParticles);

// New particles are a fluid that collides with itself.
constexpr int kDefaultPhase = pbd::kPhaseSelfCollide | pbd::kPhaseFluid;
// The largest neighbour grid, in cells.
constexpr unsigned long long kMaxGridCells = 1ull << 24;

// Floats from one vertex or particle to the next.
constexpr size_t kPoolStride = sizeof(tdc::PoolVertex) / sizeof(float);
// Counted in floats because the transfers step a float pointer that starts at the first particle's
// position.x.
constexpr size_t kParticleStride = sizeof(tdc::PoolParticle) / sizeof(float);

// The rest offset is the distance particles keep from shapes and planes; the contact offset, at
// least as large, is where their contacts begin (the margin past the rest offset).
const char* set_offsets(pbd::Settings& st, float rest, float contact) {
    // Equal offsets are accepted and give a margin of 0. The finite tests come first because an
    // infinite contact offset would pass the comparisons.
    if (!std::isfinite(rest) || !std::isfinite(contact) || !(rest > 0.0f) || contact < rest)
        return "the offsets are not finite, the rest offset above 0 and the contact offset at least as large";
    // Works on a copy so that both values change or neither does: if the margin were refused after
    // the distance was set, the caller's settings would otherwise be left half changed.
    pbd::Settings s = st;
    if (const char* why = pbd::set_1f(s, "collisionDistance", rest)) return why;
    // The margin is stored as a difference: a rest offset of 0.1 and a contact offset of 0.15 give
    // a distance of 0.1 and a margin of 0.05.
    if (const char* why = pbd::set_1f(s, "shapeCollisionMargin", contact - rest)) return why;
    st = s;
    return nullptr;
}

// The finite test is needed for positive infinity, which would pass the comparison; NaN fails
// both.
bool finite_at_least(float v, float lowest) { return std::isfinite(v) && v >= lowest; }

}  // namespace

// Returns the new system's id, or 0 on failure, so 0 is never to be taken as a system. The comma
// after each refuse drops its result and yields that 0.
int PhysX5File::create_pbd(int scene, unsigned long long count, unsigned long long cap, float rest_offset,
                           float contact_offset, const physx_core::PbdKept& kept, const char* op) {
    Lock lock(core_.mutex());
    // The cap is checked first because the particle count is then measured against it. Together
    // the two checks keep the count within the solver's limit, so the later cast to 32 bits loses
    // nothing.
    if (cap < 1 || cap > pbd::kMaxParticles)
        return core_.refuse(op, "a buffer cap of %llu is not within 1 to %u", cap, pbd::kMaxParticles), 0;
    if (count < 1 || count > cap)
        return core_.refuse(op, "%llu particles are not within 1 to the buffer cap %llu", count, cap), 0;
    // The particle contact offset, the interaction radius, starts as the contact offset.
    pbd::Settings st;
    // The settings are built and checked on a local object before any particles are added, so
    // refused offsets leave nothing behind to undo.
    const char* why = set_offsets(st, rest_offset, contact_offset);
    // Tried only if the offsets were accepted, so the first reason found is the one reported.
    if (!why) why = pbd::set_1f(st, "radius", contact_offset);
    if (why) return core_.refuse(op, "%s", why), 0;
    int id = 0;
    ParticleSystem* p =
        core_.add_particles(scene, static_cast<uint32_t>(count), kDefaultPhase, 1.0f, true, op, &id);
    // The core could not add the particles, so there is no solver to configure.
    if (!p) return 0;
    // Replaces the solver's settings as a whole: whatever was not set above takes the default of a
    // fresh Settings.
    p->solver->settings() = st;
    p->pbd = kept;
    return id;
}

// The buffer cap serves twice, as the limit create_pbd checks the count against and as a kept
// value. The neighbour and reserved counts are only kept, without a check here.
int PhysX5File::particle_system_create_v1(int scene, unsigned int count, unsigned int neighbours,
                                          unsigned int reserved, float rest_offset, float contact_offset,
                                          unsigned int buffer_cap) {
    physx_core::PbdKept kept;
    kept.neighbours = neighbours;
    kept.reserved = reserved;
    kept.buffer_cap = buffer_cap;
    return create_pbd(scene, count, buffer_cap, rest_offset, contact_offset, kept,
                      "particle_system_create_v1");
}

// This form has no cap argument, so the solver's particle limit stands in for it; the neighbour
// and reserved counts stay at the defaults of PbdKept.
int PhysX5File::particle_system_create_v2(int scene, unsigned int count, float rest_offset,
                                          float contact_offset) {
    physx_core::PbdKept kept;
    kept.buffer_cap = pbd::kMaxParticles;
    return create_pbd(scene, count, pbd::kMaxParticles, rest_offset, contact_offset, kept,
                      "particle_system_create_v2");
}

void PhysX5File::particle_system_set_num_active_particles(int particles, unsigned int count) {
    constexpr const char* op = "particle_system_set_num_active_particles";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // The active count may be anything from 0 to the number of particles the system was made with;
    // it cannot make the system grow.
    if (count > p->solver->count())
        return (void)core_.refuse(op, "%u active particles: particle system %d holds %u", count, particles,
                                  p->solver->count());
    // The cast to int is lossless, as the count was just bounded by the solver's own.
    p->solver->set_active_count(static_cast<int>(count));
}

unsigned int PhysX5File::particle_system_get_num_active_particles(int particles) {
    Lock lock(core_.mutex());
    const ParticleSystem* p = core_.find_particles(particles, "particle_system_get_num_active_particles");
    // An unknown system also gives 0, so the caller can't tell it from one with no active
    // particles by the value alone.
    return p ? p->solver->active_count() : 0;
}

void PhysX5File::particle_system_position_from_vertex_pool(int particles, tdc::VertexPool* pool,
                                                           unsigned int count) {
    constexpr const char* op = "particle_system_position_from_vertex_pool";
    Lock lock(core_.mutex());
    if (!pool || !pool->get_position_ptr()) return (void)core_.refuse(op, "no vertex pool: nothing moves");
    // With a pool of 200, a count of 0 moves 200, a count of 50 moves 50 and a count of 500 is cut
    // to 200, so no access runs past the pool.
    core_.particles_from(particles, pool->get_position_ptr(), kPoolStride,
                         moved(count, pool->get_pool_size()), op);
}

void PhysX5File::particle_system_position_to_vertex_pool(int particles, tdc::VertexPool* pool,
                                                         unsigned int count) {
    constexpr const char* op = "particle_system_position_to_vertex_pool";
    Lock lock(core_.mutex());
    if (!pool || !pool->get_position_ptr()) return (void)core_.refuse(op, "no vertex pool: nothing moves");
    // The dirty mark depends on the copy's success, so a refused transfer leaves the vertex data
    // unflagged.
    if (core_.particles_to(particles, pool->get_position_ptr(), kPoolStride,
                           moved(count, pool->get_pool_size()), op))
        pool->get_vertex_pool_data()->set_dirty(true);
}

void PhysX5File::particle_system_position_from_tdc_particle_system(int particles, tdc::ParticlePool* pool,
                                                                   unsigned int count) {
    constexpr const char* op = "particle_system_position_from_tdc_particle_system";
    Lock lock(core_.mutex());
    // Tested before data() is used, since an empty pool has no first particle whose position could
    // be pointed at.
    if (!pool || pool->size() == 0) return (void)core_.refuse(op, "no particle pool: nothing moves");
    core_.particles_from(particles, &pool->data()->position.x, kParticleStride, moved(count, pool->size()),
                         op);
}

// Runs the other way from the call above, with the same count rule; unlike the vertex pool, a
// particle pool is given no dirty mark afterwards.
void PhysX5File::particle_system_position_to_tdc_particle_system(int particles, tdc::ParticlePool* pool,
                                                                 unsigned int count) {
    constexpr const char* op = "particle_system_position_to_tdc_particle_system";
    Lock lock(core_.mutex());
    if (!pool || pool->size() == 0) return (void)core_.refuse(op, "no particle pool: nothing moves");
    core_.particles_to(particles, &pool->data()->position.x, kParticleStride, moved(count, pool->size()), op);
}

void PhysX5File::particle_system_pbd_set_wind(int particles, float x, float y, float z) {
    constexpr const char* op = "particle_system_pbd_set_wind";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // The setter judges the three components together, and its reason is reported with all of
    // them.
    if (const char* why = pbd::set_3f(p->solver->settings(), "wind", x, y, z))
        core_.refuse(op, "the wind (%g, %g, %g): %s", x, y, z, why);
}

void PhysX5File::particle_system_pbd_set_fluid_boundary_density_scale(int particles, float scale) {
    constexpr const char* op = "particle_system_pbd_set_fluid_boundary_density_scale";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // Both ends are accepted. The scale goes to the kept record, not to the solver's settings.
    if (!finite_at_least(scale, 0.0f) || scale > 1.0f)
        return (void)core_.refuse(op, "a scale of %g is not within 0 to 1", scale);
    p->pbd.boundary_density_scale = scale;
}

// Two fluid rest offsets are the spacing of the fluid at rest (0: half the interaction radius).
void PhysX5File::particle_system_pbd_set_fluid_rest_offset(int particles, float offset) {
    // The solver takes a spacing between particles, not an offset around each: an offset of 0.05
    // becomes 0.1. A refusal therefore quotes the doubled value.
    set_named(particles, "fluidRestDistance", 2.0f * offset, "particle_system_pbd_set_fluid_rest_offset");
}

void PhysX5File::particle_system_pbd_set_grid_size_xyz(int particles, unsigned int x, unsigned int y,
                                                       unsigned int z) {
    constexpr const char* op = "particle_system_pbd_set_grid_size_xyz";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // The leading 1ull makes the product 64 bits wide. Three huge sides could still wrap it, but
    // the side limits tested before the total refuse those.
    const unsigned long long cells = 1ull * x * y * z;
    // Long thin grids may pass the side limits while the total decides: 256 x 256 x 256 is exactly
    // 2^24 cells and meets it, one more layer exceeds it.
    if (x < 1 || y < 1 || z < 1 || x > pbd::kMaxGridSize || y > pbd::kMaxGridSize || z > pbd::kMaxGridSize ||
        cells > kMaxGridCells)
        return (void)core_.refuse(op, "a grid of %u x %u x %u cells: 1 to %d a side and at most %llu in all",
                                  x, y, z, pbd::kMaxGridSize, kMaxGridCells);
    // The setter takes floats, which hold these sides exactly: no side can exceed the total of
    // 2^24.
    pbd::set_3f(p->solver->settings(), "gridSize", static_cast<float>(x), static_cast<float>(y),
                static_cast<float>(z));
}

// The position iterations are the solver's (at most its kMaxIterations); the velocity ones are kept.
void PhysX5File::particle_system_set_solver_iteration_counts(int particles, unsigned int position,
                                                             unsigned int velocity) {
    constexpr const char* op = "particle_system_set_solver_iteration_counts";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    const auto most = static_cast<unsigned>(tdc::kPhysXMaxIterations);
    // At least one position iteration is required, while zero velocity iterations are allowed.
    // Both counts are checked before either is stored.
    if (position < 1 || position > most || velocity > most)
        return (void)core_.refuse(op, "%u position and %u velocity iterations: 1 to %u and 0 to %u", position,
                                  velocity, most, most);
    // A count that passes the check but exceeds the solver's own maximum is lowered to it, not
    // refused.
    pbd::set_1i(p->solver->settings(), "numIterations",
                static_cast<int>(std::min<unsigned>(position, pbd::kMaxIterations)));
    p->pbd.velocity_iterations = velocity;
}

void PhysX5File::particle_system_set_particle_flag(int particles, const char* flag, bool state) {
    constexpr const char* op = "particle_system_set_particle_flag";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // The names a caller may pass and the phase bit each one switches. The filter bit matters only
    // while self_collide is set, because phases_collide tests that one first.
    static constexpr struct {
        const char* name;
        int bit;
    } kFlags[] = {{"self_collide", pbd::kPhaseSelfCollide},
                  {"self_collide_filter", pbd::kPhaseSelfCollideFilter},
                  {"fluid", pbd::kPhaseFluid}};
    for (const auto& f : kFlags) {
        // A null flag matches no entry, so it falls through to the refusal below and never reaches
        // strcmp.
        if (!flag || std::strcmp(flag, f.name) != 0) continue;
        // Only the named bit changes. New systems start with self_collide and fluid set: clearing
        // fluid leaves self_collide, and only then do the particles collide with each other, as
        // two fluids never do.
        const int phase = state ? (p->phase | f.bit) : (p->phase & ~f.bit);
        // Setting a flag to the state it already has skips the core call and counts as success.
        if (phase != p->phase) core_.set_particle_phase(*p, phase, op);
        return;
    }
    core_.refuse(op, "no particle flag %s (self_collide, self_collide_filter, fluid)",
                 flag ? flag : "(null)");
}

void PhysX5File::particle_system_set_max_depenetration_velocity(int particles, float velocity) {
    constexpr const char* op = "particle_system_set_max_depenetration_velocity";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    if (!finite_at_least(velocity, 0.0f))
        return (void)core_.refuse(op, "%g is not a finite velocity of 0 or more", velocity);
    // Kept in the system's record; the solver's settings are not changed by this call.
    p->pbd.max_depenetration_velocity = velocity;
}

void PhysX5File::particle_system_set_max_velocity(int particles, float velocity) {
    set_named(particles, "maxSpeed", velocity, "particle_system_set_max_velocity");
}

void PhysX5File::particle_system_set_rest_contact_offset(int particles, float rest, float contact) {
    constexpr const char* op = "particle_system_set_rest_contact_offset";
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // If either offset is refused both stay as they were. The interaction radius is not touched,
    // although create_pbd first took it from the contact offset;
    // particle_system_set_particle_contact_offset changes it.
    if (const char* why = set_offsets(p->solver->settings(), rest, contact))
        core_.refuse(op, "the offsets %g and %g: %s", rest, contact, why);
}

void PhysX5File::particle_system_set_particle_contact_offset(int particles, float offset) {
    // This is the interaction radius, separate from the contact offset towards shapes and planes.
    set_named(particles, "radius", offset, "particle_system_set_particle_contact_offset");
}

void PhysX5File::particle_system_enable_ccd(int particles, bool enable) {
    Lock lock(core_.mutex());
    // The choice is only recorded here, and an unknown system is left to the lookup.
    if (ParticleSystem* p = core_.find_particles(particles, "particle_system_enable_ccd"))
        p->pbd.ccd = enable;
}

void PhysX5File::particle_system_pbd_material_set_viscosity(int particles, float viscosity) {
    // No range is checked here or in the material setters below; pbd::set_1f decides which values
    // it takes.
    set_named(particles, "viscosity", viscosity, "particle_system_pbd_material_set_viscosity");
}

void PhysX5File::particle_system_pbd_material_set_surface_tension(int particles, float tension) {
    set_named(particles, "surfaceTension", tension, "particle_system_pbd_material_set_surface_tension");
}

void PhysX5File::particle_system_pbd_material_set_cohesion(int particles, float cohesion) {
    set_named(particles, "cohesion", cohesion, "particle_system_pbd_material_set_cohesion");
}

void PhysX5File::particle_system_pbd_material_set_vorticity_confinement(int particles, float confinement) {
    set_named(particles, "vorticityConfinement", confinement,
              "particle_system_pbd_material_set_vorticity_confinement");
}

// Takes the core's lock itself, so the one-line setters that call it do not. The name must be one
// that pbd::set_1f knows.
void PhysX5File::set_named(int particles, const char* name, float value, const char* op) {
    Lock lock(core_.mutex());
    ParticleSystem* p = core_.find_particles(particles, op);
    if (!p) return;
    // A null result means the value was stored; otherwise the refusal names the setting, the value
    // and the setter's reason.
    if (const char* why = pbd::set_1f(p->solver->settings(), name, value))
        core_.refuse(op, "%s %g: %s", name, value, why);
}

}  // namespace physx5_plugin
