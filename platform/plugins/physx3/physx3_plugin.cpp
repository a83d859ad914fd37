// The PhysX 3 plugin file: the shared adaptor over the core, and what only PhysX 3 has (the
// renderer context, the three-float simulation scales, the seven revolute limits, cloth, the
// particle systems and the visual debugger).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "adaptor.h"
#include "tdc/particles.h"
#include "tdc/vertex_pool.h"

namespace physx3_plugin {

// Turns the engine's plugin calls into calls on the core that the base class holds as core_. Cloth
// and particle calls take the core's lock first, find their object by its id and then change it or
// copy data between it and a mesh or pool. Arguments found unfit here are reported through refuse
// under the call's own name, before the object is touched. Simulation scales and revolute limits
// are packed into arrays for the shared adaptor, and the renderer context and debugger calls never
// reach the core.
class PhysX3File final : public physx_core::PhysXAdaptor<tdc::physx::PhysX3Traits> {
public:
    // Runs while this class's members and overrides still exist; by the time the base's destructor
    // runs they are gone, and virtual calls no longer reach them.
    ~PhysX3File() override { terminate(); }

    // Kept and not used: the core draws nothing itself.
    void set_renderer_context(std::uintptr_t context) override { context_.store(context); }
    bool set_simulation_scales(float length, float mass, float speed) override {
        // The order length, mass, speed is what the adaptor reads by position, and the count tells
        // it how many values this form has.
        const float values[3] = {length, mass, speed};
        return scales(values, 3);
    }
    bool joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                           float a6, float a7) override {
        // Packed in argument order with the count beside it, because the same adaptor method also
        // takes the six-value form of PhysX 5.
        const float values[7] = {a1, a2, a3, a4, a5, a6, a7};
        return revolute_limits(joint, values, 7);
    }
    // Cloth: the core's soft bodies.
    int cloth_create_from_mesh(bool flag, int scene, tdc::Mesh* mesh, const float* position,
                               const float* orientation, const float* acceleration) override {
        Lock lock(core_.mutex());
        return core_.create_cloth(flag, scene, mesh, position, orientation, acceleration);
    }
    // The answer is false for a known and an unknown cloth alike; the lookup runs under the call's
    // name and its result is not needed.
    bool cloth_is_running_on_gpu(int cloth) override {
        Lock lock(core_.mutex());
        core_.find_cloth(cloth, "cloth_is_running_on_gpu");
        return false;
    }
    // The requested state is ignored, in line with cloth_is_running_on_gpu, which goes on
    // answering false.
    void cloth_set_gpu_state(int cloth, bool) override {
        Lock lock(core_.mutex());
        core_.find_cloth(cloth, "cloth_set_gpu_state");
    }
    bool cloth_update_mesh_vertex_data(int cloth, tdc::Mesh* mesh, bool positions, bool normals) override {
        Lock lock(core_.mutex());
        return core_.cloth_to_mesh(cloth, mesh, positions, normals);
    }
    bool cloth_update_particles_from_mesh_particles(int cloth, tdc::Mesh* mesh) override {
        Lock lock(core_.mutex());
        return core_.cloth_from_mesh_particles(cloth, mesh);
    }
    void cloth_set_external_acceleration(int cloth, const float* acceleration) override {
        constexpr const char* op = "cloth_set_external_acceleration";
        Lock lock(core_.mutex());
        physx_core::Cloth* c = core_.find_cloth(cloth, op);
        if (!c) return;
        // The pointer is tested before its three floats are read; refuse's result is cast away
        // because the method returns nothing.
        if (!acceleration) return (void)core_.refuse(op, "no acceleration");
        const btVector3 a(acceleration[0], acceleration[1], acceleration[2]);
        // Stored only once check_point accepts the vector, so a refused acceleration leaves the
        // previous one in force.
        if (core_.check_point(a, "acceleration", op)) c->acceleration = a;
    }
    void cloth_set_damping_coefficient(int cloth, float v) override {
        cloth_coefficient(cloth, v, &btSoftBody::Config::kDP, "cloth_set_damping_coefficient");
    }
    void cloth_set_friction_coefficient(int cloth, float v) override {
        cloth_coefficient(cloth, v, &btSoftBody::Config::kDF, "cloth_set_friction_coefficient");
    }
    void cloth_set_drag_coefficient(int cloth, float v) override {
        cloth_coefficient(cloth, v, &btSoftBody::Config::kDG, "cloth_set_drag_coefficient");
    }
    // The frequency in steps per second: a step of 1/60 s takes frequency / 60 iterations (1 to 255).
    void cloth_set_solver_frequency(int cloth, float frequency) override {
        constexpr const char* op = "cloth_set_solver_frequency";
        Lock lock(core_.mutex());
        physx_core::Cloth* c = core_.find_cloth(cloth, op);
        if (!c) return;
        // Zero, negative, infinite and NaN frequencies are refused, and so is one that would need
        // more than kPhysXMaxIterations iterations; the upper end itself is accepted.
        if (!bullet_glue::finite(frequency) || !(frequency > 0.0f) ||
            frequency > 60.0f * tdc::kPhysXMaxIterations)
            return (void)core_.refuse(op, "a frequency of %g is not within 0 to %d", frequency,
                                      60 * tdc::kPhysXMaxIterations);
        // The exact frequency is kept beside the rounded iteration count, which alone could not
        // give it back.
        c->solver_frequency = frequency;
        // Rounds to the nearest whole count and never below one: 240 gives 4, 90 gives 1.5 and so
        // 2, and 20 gives 0.33, which rounds to 0 and is raised to 1.
        c->body->m_cfg.piterations = std::max(1, static_cast<int>(std::lround(frequency / 60.0f)));
    }
    void cloth_set_solver_type(int cloth, int type) override {
        Lock lock(core_.mutex());
        // The type is only recorded on the cloth here; no value is refused and the soft body's
        // configuration is not changed.
        if (physx_core::Cloth* c = core_.find_cloth(cloth, "cloth_set_solver_type")) c->solver_type = type;
    }
    void cloth_set_stiffness(int cloth, float stiffness) override {
        constexpr const char* op = "cloth_set_stiffness";
        Lock lock(core_.mutex());
        physx_core::Cloth* c = core_.find_cloth(cloth, op);
        if (!c) return;
        // Both ends are accepted; a refused value leaves the material as it was.
        if (!bullet_glue::finite(stiffness) || stiffness < 0.0f || stiffness > 1.0f)
            return (void)core_.refuse(op, "a stiffness of %g is not within 0 to 1", stiffness);
        c->body->m_materials[0]->m_kLST = stiffness;
    }
    void cloth_add_collision_plane(int cloth, const float* plane) override {
        Lock lock(core_.mutex());
        // The true marks the floats as a plane; the sphere call below passes false to the same
        // core method.
        core_.add_cloth_collider(cloth, plane, true, "cloth_add_collision_plane");
    }
    void cloth_set_collision_spheres(int cloth, const float* spheres, int count) override {
        constexpr const char* op = "cloth_set_collision_spheres";
        Lock lock(core_.mutex());
        // Exactly one sphere is taken, so a count of 0 is refused as well and the pointer is not
        // passed on.
        if (count != 1) return (void)core_.refuse(op, "%d spheres (the engine hands over one)", count);
        core_.add_cloth_collider(cloth, spheres, false, op);
    }

    // Particle systems: the core's, on the position-based solver.
    int particle_system_create(int scene, unsigned long long count, bool collide, bool rest) override {
        Lock lock(core_.mutex());
        // The null pointer stands where the fluid form passes its seven parameters, so these
        // particles get none.
        return core_.create_particles(scene, count, collide, rest, nullptr, "particle_system_create");
    }
    int particle_system_create_fluid(int scene, unsigned long long count, bool collide, float rest_offset,
                                     float contact_offset, float mass, float viscosity, float stiffness,
                                     float damping, float restitution, bool rest) override {
        Lock lock(core_.mutex());
        // The core receives these by position, so their order is a contract with create_particles
        // and must change on both sides together.
        const float fluid[7] = {rest_offset, contact_offset, mass,       viscosity,
                                stiffness,   damping,        restitution};
        return core_.create_particles(scene, count, collide, rest, fluid, "particle_system_create_fluid");
    }
    bool particle_system_position_to_vertex_pool(int particles, tdc::VertexPool* pool) override {
        Lock lock(core_.mutex());
        // A pool without position storage is refused like a missing one; refuse's result becomes
        // the method's failure value.
        if (!pool || !pool->get_position_ptr())
            return core_.refuse("particle_system_position_to_vertex_pool", "no pool");
        if (!core_.particles_to(particles, pool->get_position_ptr(), kPoolStride, pool->get_pool_size(),
                                "particle_system_position_to_vertex_pool"))
            return false;
        // Marked as changed only after the copy succeeded, so a failed transfer does not flag the
        // vertex data.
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
        // An empty pool is refused before its first element is used to form the position pointer
        // below.
        if (!pool || pool->size() == 0)
            return core_.refuse("particle_system_to_particle_pool", "no particle pool");
        // Points at the first particle's position; the stride then leads from one position to the
        // next, past the particle's other fields.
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
    // Soft-body coefficients of 0 to 1 (drag 0 or more).
    void cloth_coefficient(int cloth, float v, btScalar btSoftBody::Config::*field, const char* op) {
        Lock lock(core_.mutex());
        physx_core::Cloth* c = core_.find_cloth(cloth, op);
        if (!c) return;
        // Drag is recognised by its member pointer and is freed from the upper bound only: 1.5 is
        // accepted as drag but refused as damping or friction, and a negative or non-finite value
        // is refused for all three.
        const bool unbounded = field == &btSoftBody::Config::kDG;
        if (!bullet_glue::finite(v) || v < 0.0f || (!unbounded && v > 1.0f))
            return (void)core_.refuse(op, "a coefficient of %g is not within 0 to 1", v);
        c->body->m_cfg.*field = v;
    }

    // Floats from one vertex or particle to the next.
    static constexpr size_t kPoolStride = sizeof(tdc::PoolVertex) / sizeof(float);
    // Counted in floats, not bytes, since the transfers walk a float pointer; sizeof keeps it
    // right when the structure gains or loses fields.
    static constexpr size_t kParticleStride = sizeof(tdc::PoolParticle) / sizeof(float);

    // Atomic because set_renderer_context stores it without taking the core's lock.
    std::atomic<std::uintptr_t> context_{0};
};

}  // namespace physx3_plugin

// Each call makes a new, independent instance and keeps no pointer to it, so it lives until the
// receiver deletes it.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx3_plugin::PhysX3File; }
