// The exported PhysX 5 position-based particle systems, which only PhysX 5 has: the creators, the
// setters, and the position transfers with vertex pools and core particle systems.

#include "api/physics/physx_actors.h"
#include "tdc/node.h"
#include "tdc/particles.h"
#include "tdc/vertex_pool.h"
#include "tdn/physx5.h"

namespace {

namespace px = tdn::physx;
using K = px::PhysX5Traits;
using tdn::CallSite;

// Exports the PhysX 5 particle operations, and stops the build here if the traits no longer claim
// particle support. Setters run through set(), transfers through with_vertex_pool() or
// with_particle_pool(), which resolve an engine node before calling the plugin, while creators and
// the one getter need the plugin's answer and so bypass set(). Nothing is kept between calls: each
// export looks the plugin up again and answers false without it. In the transfers, one int names a
// particle system inside the plugin and the other an engine node, two separate id spaces.
static_assert(K::has_pbd_particles);

// The buffer cap that create_v1 always hands on.
constexpr unsigned int kBufferCap = 100000;

// A setter: true once the plugin was called, whatever it did.
template <class Op>
bool set(Op&& op, const CallSite& site = CallSite::current()) {
    // The inner lambda has braces and no return, so whatever the plugin answers is dropped and
    // on_cached sees an operation without an answer, which it reports as true. Returning op(p)
    // instead would change what the setters answer. The default site argument is evaluated at each
    // call of set(), so it belongs to the export and not to this helper.
    return px::on_cached<K>([&](tdc::PhysX5Plugin& p) { op(p); }, site);
}

// A transfer with the vertex pool of window 0 (exactly type 28), once the plugin is there.
template <class Op>
bool with_vertex_pool(int pool, Op&& op, const CallSite& site = CallSite::current()) {
    // The plugin is checked before the node, so with both missing only the plugin's absence is
    // dealt with.
    tdc::PhysX5Plugin* p = px::cached<K>(site);
    if (!p) return false;
    // The cast makes a negative id a large unsigned one, for example -1 becomes 4294967295, and
    // the lookup then treats it like any other id.
    tdc::Node* n = px::window_node_of_type(static_cast<tdc::u32>(pool), tdc::NODE_TYPE_VERTEX_POOL, site);
    if (!n) return false;
    // The downcast relies on the lookup having matched the exact node type; loosening that match
    // would make this cast invalid.
    op(*p, static_cast<tdc::VertexPool*>(n));
    return true;
}

// A transfer with the particle pool of a core particle system of the kernel's scene (exactly type
// 35; a window's copy is not searched). The pool is handed on even when the system has none.
template <class Op>
bool with_particle_pool(int system, Op&& op, const CallSite& site = CallSite::current()) {
    tdc::PhysX5Plugin* p = px::cached<K>(site);
    if (!p) return false;
    // This searches the kernel's scene registry, while with_vertex_pool searches window 0's copy,
    // so an id that works for one helper need not work for the other.
    tdc::Node* n =
        px::scene_node_of_type(static_cast<tdc::u32>(system), tdc::NODE_TYPE_PARTICLE_SYSTEM, site);
    if (!n) return false;
    // The exact type match above is what permits the downcast. The operation must cope with a null
    // pool, since no check is made before the call.
    op(*p, static_cast<tdc::ParticleSystem*>(n)->get_particle_pool());
    return true;
}

}  // namespace

bool tdn_physx5_particle_system_create_v1(int scene, int* particles, unsigned int count,
                                          unsigned int neighbours, unsigned int reserved, float rest_offset,
                                          float contact_offset) {
    // Taken once at the top so that the plugin lookup and the id check below report the same
    // place.
    const CallSite site = CallSite::current();
    tdc::PhysX5Plugin* p = px::cached<K>(site);
    if (!p) return false;
    // The result is an id inside the plugin, later passed as the first argument of the setters and
    // transfers.
    const int id = p->particle_system_create_v1(scene, count, neighbours, reserved, rest_offset,
                                                contact_offset, kBufferCap);
    // The id is written through a non-null pointer even when the plugin made nothing, so callers
    // must go by the return value: an id of 0 is stored and the answer is false.
    return tdn::id_written(id, particles, "particle system", site);
}

bool tdn_physx5_particle_system_create_v2(int scene, int* particles, unsigned int count, float rest_offset,
                                          float contact_offset) {
    const CallSite site = CallSite::current();
    tdc::PhysX5Plugin* p = px::cached<K>(site);
    if (!p) return false;
    // The shorter creator passes neither neighbour count, reserved value nor buffer cap. Its id is
    // handled just as in create_v1.
    return tdn::id_written(p->particle_system_create_v2(scene, count, rest_offset, contact_offset), particles,
                           "particle system", site);
}

bool tdn_physx5_particle_system_set_num_active_particles(int particles, unsigned int count) {
    return set([=](auto& p) { p.particle_system_set_num_active_particles(particles, count); });
}

bool tdn_physx5_particle_system_get_num_active_particles(int particles, unsigned int* count) {
    // The lambda returns the plugin's number so that write_cached can store it through the
    // out-pointer; set() would have dropped it.
    return px::write_cached<K>(
        count, [=](auto& p) { return p.particle_system_get_num_active_particles(particles); }, "count",
        CallSite::current());
}

// Both directions pass the particle system first and the pool second; only the plugin operation
// called tells which side is read and which is written.
bool tdn_physx5_particle_system_position_from_vertex_pool(int particles, int pool, unsigned int count) {
    return with_vertex_pool(pool, [=](auto& p, tdc::VertexPool* v) {
        p.particle_system_position_from_vertex_pool(particles, v, count);
    });
}

bool tdn_physx5_particle_system_position_to_vertex_pool(int particles, int pool, unsigned int count) {
    return with_vertex_pool(pool, [=](auto& p, tdc::VertexPool* v) {
        p.particle_system_position_to_vertex_pool(particles, v, count);
    });
}

bool tdn_physx5_particle_system_position_from_tdc_particle_system(int particles, int system,
                                                                  unsigned int count) {
    // The lambda captures by value and runs before the helper returns; the pool it receives was
    // fetched for this call alone, so none is held across calls.
    return with_particle_pool(system, [=](auto& p, tdc::ParticlePool* pool) {
        p.particle_system_position_from_tdc_particle_system(particles, pool, count);
    });
}

bool tdn_physx5_particle_system_position_to_tdc_particle_system(int particles, int system,
                                                                unsigned int count) {
    return with_particle_pool(system, [=](auto& p, tdc::ParticlePool* pool) {
        p.particle_system_position_to_tdc_particle_system(particles, pool, count);
    });
}

bool tdn_physx5_particle_system_pbd_set_wind(int particles, float x, float y, float z) {
    return set([=](auto& p) { p.particle_system_pbd_set_wind(particles, x, y, z); });
}

bool tdn_physx5_particle_system_pbd_set_fluid_boundary_density_scale(int particles, float scale) {
    return set([=](auto& p) { p.particle_system_pbd_set_fluid_boundary_density_scale(particles, scale); });
}

bool tdn_physx5_particle_system_pbd_set_fluid_rest_offset(int particles, float offset) {
    return set([=](auto& p) { p.particle_system_pbd_set_fluid_rest_offset(particles, offset); });
}

bool tdn_physx5_particle_system_pbd_set_grid_size_xyz(int particles, unsigned int x, unsigned int y,
                                                      unsigned int z) {
    return set([=](auto& p) { p.particle_system_pbd_set_grid_size_xyz(particles, x, y, z); });
}

// Position iterations come before velocity iterations, and both are unsigned, so a swap would go
// unnoticed by the compiler.
bool tdn_physx5_particle_system_set_solver_iteration_counts(int particles, unsigned int position,
                                                            unsigned int velocity) {
    return set(
        [=](auto& p) { p.particle_system_set_solver_iteration_counts(particles, position, velocity); });
}

bool tdn_physx5_particle_system_set_particle_flag(int particles, const char* flag, bool state) {
    // Capturing by value copies the pointer and not the text, so the caller's string must stay
    // alive for the whole call.
    return set([=](auto& p) { p.particle_system_set_particle_flag(particles, flag, state); });
}

bool tdn_physx5_particle_system_set_max_depenetration_velocity(int particles, float velocity) {
    return set([=](auto& p) { p.particle_system_set_max_depenetration_velocity(particles, velocity); });
}

bool tdn_physx5_particle_system_set_max_velocity(int particles, float velocity) {
    return set([=](auto& p) { p.particle_system_set_max_velocity(particles, velocity); });
}

bool tdn_physx5_particle_system_set_rest_contact_offset(int particles, float rest, float contact) {
    // Both offsets travel in one plugin call, rest first and contact second.
    return set([=](auto& p) { p.particle_system_set_rest_contact_offset(particles, rest, contact); });
}

bool tdn_physx5_particle_system_set_particle_contact_offset(int particles, float offset) {
    return set([=](auto& p) { p.particle_system_set_particle_contact_offset(particles, offset); });
}

// True says only that the request reached the plugin, not that the mode is now on.
bool tdn_physx5_particle_system_enable_ccd(int particles, bool enable) {
    return set([=](auto& p) { p.particle_system_enable_ccd(particles, enable); });
}

// The material setters from here on take the particle system's id, not one from
// tdn_physx5_create_material.
bool tdn_physx5_particle_system_pbd_material_set_viscosity(int particles, float viscosity) {
    return set([=](auto& p) { p.particle_system_pbd_material_set_viscosity(particles, viscosity); });
}

bool tdn_physx5_particle_system_pbd_material_set_surface_tension(int particles, float tension) {
    return set([=](auto& p) { p.particle_system_pbd_material_set_surface_tension(particles, tension); });
}

bool tdn_physx5_particle_system_pbd_material_set_cohesion(int particles, float cohesion) {
    return set([=](auto& p) { p.particle_system_pbd_material_set_cohesion(particles, cohesion); });
}

bool tdn_physx5_particle_system_pbd_material_set_vorticity_confinement(int particles, float confinement) {
    return set(
        [=](auto& p) { p.particle_system_pbd_material_set_vorticity_confinement(particles, confinement); });
}
