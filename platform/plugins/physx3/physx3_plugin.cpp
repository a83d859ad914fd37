// The PhysX 3 plugin file: the shared adaptor over the core, and what only PhysX 3 has (the
// renderer context, the three-float simulation scales, the seven revolute limits, the particle
// systems and the visual debugger).

#include <atomic>
#include <cstdint>

#include "adaptor.h"
#include "tdc/particles.h"
#include "tdc/vertex_pool.h"

namespace physx3_plugin {

class PhysX3File final : public physx_core::PhysXAdaptor<tdc::physx::PhysX3Traits> {
public:
    ~PhysX3File() override { terminate(); }

    // Kept and not used: the core draws nothing itself.
    void set_renderer_context(std::uintptr_t context) override { context_.store(context); }
    bool set_simulation_scales(float length, float mass, float speed) override {
        const float values[3] = {length, mass, speed};
        return scales(values, 3);
    }
    bool joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                           float a6, float a7) override {
        const float values[7] = {a1, a2, a3, a4, a5, a6, a7};
        return revolute_limits(joint, values, 7);
    }
    // Particle systems: the core's, on the position-based solver.
    int particle_system_create(int scene, unsigned long long count, bool collide, bool rest) override {
        Lock lock(core_.mutex());
        return core_.create_particles(scene, count, collide, rest, nullptr, "particle_system_create");
    }
    int particle_system_create_fluid(int scene, unsigned long long count, bool collide, float rest_offset,
                                     float contact_offset, float mass, float viscosity, float stiffness,
                                     float damping, float restitution, bool rest) override {
        Lock lock(core_.mutex());
        const float fluid[7] = {rest_offset, contact_offset, mass,       viscosity,
                                stiffness,   damping,        restitution};
        return core_.create_particles(scene, count, collide, rest, fluid, "particle_system_create_fluid");
    }
    bool particle_system_position_to_vertex_pool(int particles, tdc::VertexPool* pool) override {
        Lock lock(core_.mutex());
        if (!pool || !pool->get_position_ptr())
            return core_.refuse("particle_system_position_to_vertex_pool", "no pool");
        if (!core_.particles_to(particles, pool->get_position_ptr(), kPoolStride, pool->get_pool_size(),
                                "particle_system_position_to_vertex_pool"))
            return false;
        pool->get_vertex_pool_data()->set_dirty(true);
        return true;
    }
    bool particle_system_position_from_vertex_pool(int particles, tdc::VertexPool* pool) override {
        Lock lock(core_.mutex());
        if (!pool || !pool->get_position_ptr())
            return core_.refuse("particle_system_position_from_vertex_pool", "no pool");
        return core_.particles_from(particles, pool->get_position_ptr(), kPoolStride, pool->get_pool_size(),
                                    "particle_system_position_from_vertex_pool");
    }
    bool particle_system_to_particle_pool(int particles, tdc::ParticlePool* pool) override {
        Lock lock(core_.mutex());
        if (!pool || pool->size() == 0)
            return core_.refuse("particle_system_to_particle_pool", "no particle pool");
        return core_.particles_to(particles, &pool->data()->position.x, kParticleStride, pool->size(),
                                  "particle_system_to_particle_pool");
    }
    bool particle_system_from_particle_pool(int particles, tdc::ParticlePool* pool) override {
        Lock lock(core_.mutex());
        if (!pool || pool->size() == 0)
            return core_.refuse("particle_system_from_particle_pool", "no particle pool");
        return core_.particles_from(particles, &pool->data()->position.x, kParticleStride, pool->size(),
                                    "particle_system_from_particle_pool");
    }
    void particle_system_set_gpu_state(int particles, bool) override {
        Lock lock(core_.mutex());
        core_.find_particles(particles, "particle_system_set_gpu_state");
    }

    // No visual debugger to feed: nothing is connected and no socket is opened.
    bool pvd_connect(const char*, int) override { return false; }
    bool pvd_disconnect() override { return false; }

private:
    // Floats from one vertex or particle to the next.
    static constexpr size_t kPoolStride = sizeof(tdc::PoolVertex) / sizeof(float);
    static constexpr size_t kParticleStride = sizeof(tdc::PoolParticle) / sizeof(float);

    std::atomic<std::uintptr_t> context_{0};
};

}  // namespace physx3_plugin

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx3_plugin::PhysX3File; }
