// The exported PhysX 3 particle systems, which only PhysX 3 has: the creators and the copies to and
// from vertex pools and core particle systems.

#include "api/physics/physx_actors.h"
#include "tdc/node.h"
#include "tdc/particles.h"
#include "tdc/vertex_pool.h"
#include "tdn/physx3.h"

namespace {

namespace px = tdn::physx;
using K = px::PhysX3Traits;
using tdn::CallSite;

// The node of exactly that type in window 0's registry, with the plugin from the kernel record.
tdc::Node* exact_node(int id, tdc::u32 type, tdc::PhysX3Plugin*& p, const CallSite& site) {
    if (!tdn::engine_kernel()) return tdn::fail_at(site, "no kernel state"), nullptr;
    tdc::Node* n = px::window_node_of_type(static_cast<tdc::u32>(id), type, site);
    if (!n) return nullptr;
    p = px::recorded<K>(site);
    return p ? n : nullptr;
}

}  // namespace

bool tdn_physx3_particle_system_create(int scene, int* particles, unsigned long long count, int a, int b) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    return tdn::id_written(p->particle_system_create(scene, count, a != 0, b != 0), particles,
                           "particle system", site);
}

bool tdn_physx3_particle_system_create_fluid(int scene, int* particles, unsigned long long count, float f1,
                                             float f2, float f3, int a, int b, float f4, float f5, float f6,
                                             float f7) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    return tdn::id_written(
        p->particle_system_create_fluid(scene, count, a != 0, f1, f2, f3, f4, f5, f6, f7, b != 0), particles,
        "particle system", site);
}

bool tdn_physx3_particle_system_position_to_vertex_pool(int particles, int pool) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Node* n = exact_node(pool, tdc::NODE_TYPE_VERTEX_POOL, p, CallSite::current());
    return n && p->particle_system_position_to_vertex_pool(particles, static_cast<tdc::VertexPool*>(n));
}

bool tdn_physx3_particle_system_position_from_vertex_pool(int particles, int pool) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Node* n = exact_node(pool, tdc::NODE_TYPE_VERTEX_POOL, p, CallSite::current());
    return n && p->particle_system_position_from_vertex_pool(particles, static_cast<tdc::VertexPool*>(n));
}

bool tdn_physx3_particle_system_to_TDC_ps(int particles, int system) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Node* n = exact_node(system, tdc::NODE_TYPE_PARTICLE_SYSTEM, p, CallSite::current());
    return n && p->particle_system_to_particle_pool(
                    particles, static_cast<tdc::ParticleSystem*>(n)->get_particle_pool());
}

bool tdn_physx3_particle_system_from_TDC_ps(int particles, int system) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Node* n = exact_node(system, tdc::NODE_TYPE_PARTICLE_SYSTEM, p, CallSite::current());
    return n && p->particle_system_from_particle_pool(
                    particles, static_cast<tdc::ParticleSystem*>(n)->get_particle_pool());
}

bool tdn_physx3_particle_system_set_gpu_state(int particles, int gpu) {
    return px::on_cached<K>([=](auto& p) { p.particle_system_set_gpu_state(particles, gpu != 0); },
                            CallSite::current());
}
