#pragma once
// The PhysX 5 plugin file's class: the shared adaptor of the kinds with a solver type over the core,
// and what only PhysX 5 has: the six revolute limits, joint_is_broken, the particle results' fetch
// and the position-based particle systems (physx5_pbd.cpp), which are the core's particle systems
// and so step with their scene and collide with its planes and actors.

#include "adaptor.h"

namespace physx5_plugin {

class PhysX5File final : public physx_core::PhysXSolverAdaptor<tdc::physx::PhysX5Traits> {
public:
    ~PhysX5File() override { terminate(); }

    bool joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                           float a6) override {
        const float values[6] = {a1, a2, a3, a4, a5, a6};
        return revolute_limits(joint, values, 6);
    }
    // Bullet turns a joint's constraint off when it breaks.
    bool joint_is_broken(int joint) override {
        Lock lock(core_.mutex());
        const physx_core::Joint* j = core_.find_joint(joint, "joint_is_broken");
        return j && !j->constraint->isEnabled();
    }
    // Steps are synchronous: the particles' results are there once a step has returned.
    bool fetch_results_particle_system(int scene) override {
        Lock lock(core_.mutex());
        return core_.scene_results(scene, "fetch_results_particle_system");
    }

    // Position-based particle systems.
    int particle_system_create_v1(int scene, unsigned int count, unsigned int neighbours,
                                  unsigned int reserved, float rest_offset, float contact_offset,
                                  unsigned int buffer_cap) override;
    int particle_system_create_v2(int scene, unsigned int count, float rest_offset,
                                  float contact_offset) override;
    void particle_system_set_num_active_particles(int particles, unsigned int count) override;
    unsigned int particle_system_get_num_active_particles(int particles) override;
    void particle_system_position_from_vertex_pool(int particles, tdc::VertexPool* pool,
                                                   unsigned int count) override;
    void particle_system_position_to_vertex_pool(int particles, tdc::VertexPool* pool,
                                                 unsigned int count) override;
    void particle_system_position_from_tdc_particle_system(int particles, tdc::ParticlePool* pool,
                                                           unsigned int count) override;
    void particle_system_position_to_tdc_particle_system(int particles, tdc::ParticlePool* pool,
                                                         unsigned int count) override;
    void particle_system_pbd_set_wind(int particles, float x, float y, float z) override;
    void particle_system_pbd_set_fluid_boundary_density_scale(int particles, float scale) override;
    void particle_system_pbd_set_fluid_rest_offset(int particles, float offset) override;
    void particle_system_pbd_set_grid_size_xyz(int particles, unsigned int x, unsigned int y,
                                               unsigned int z) override;
    void particle_system_set_solver_iteration_counts(int particles, unsigned int position,
                                                     unsigned int velocity) override;
    void particle_system_set_particle_flag(int particles, const char* flag, bool state) override;
    void particle_system_set_max_depenetration_velocity(int particles, float velocity) override;
    void particle_system_set_max_velocity(int particles, float velocity) override;
    void particle_system_set_rest_contact_offset(int particles, float rest, float contact) override;
    void particle_system_set_particle_contact_offset(int particles, float offset) override;
    void particle_system_enable_ccd(int particles, bool enable) override;
    void particle_system_pbd_material_set_viscosity(int particles, float viscosity) override;
    void particle_system_pbd_material_set_surface_tension(int particles, float tension) override;
    void particle_system_pbd_material_set_cohesion(int particles, float cohesion) override;
    void particle_system_pbd_material_set_vorticity_confinement(int particles, float confinement) override;

private:
    int create_pbd(int scene, unsigned long long count, unsigned long long cap, float rest_offset,
                   float contact_offset, const physx_core::PbdKept& kept, const char* op);
    // A solver setting of one float by the library's name, refused with the library's reason.
    void set_named(int particles, const char* name, float value, const char* op);
    // How many particles a transfer moves: the value, 0 for all, within the pool.
    static unsigned long long moved(unsigned int value, unsigned long long pool) {
        return value == 0 ? pool : std::min<unsigned long long>(value, pool);
    }
};

}  // namespace physx5_plugin
