#pragma once
// The rigid-body core that the three PhysX plugin files share (tdc/physx_plugins.h says what it
// accepts): scenes on Bullet, their stepping and the global settings, by id under one lock. Each
// adaptor (adaptor.h) owns one core and calls it for every operation the kinds share.

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bullet_glue.h"
#include "tdc/physx_plugins.h"

namespace physx_core {

// The solver types of PhysX 4 and 5; PhysX 3's scenes take the first.
inline constexpr tdc::u32 kSolverSequential = 0;
inline constexpr tdc::u32 kSolverSplitImpulse = 1;
// Handles of a sweep-and-prune broad phase (its actors, with room for Bullet's own two).
inline constexpr unsigned short kSapHandles = 16384;

struct Scene {
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btSoftRigidDynamicsWorld> world;
    tdc::PhysXSceneDesc desc{};  // kept as given: the reserved values are not used
    tdc::u32 solver_type = kSolverSequential;
    bool ccd = false;      // option 0: continuous collision for its dynamic actors
    double pending = 0.0;  // time run_simulation has not stepped yet, below one fixed step
};

// The global settings, checked and kept.
struct Settings {
    float scales[3] = {1.0f, 1.0f, 1.0f};
    int gpu_mem_size_factor = 0;
    int position_iterations = 10;  // Bullet's default iteration count
    int velocity_iterations = 1;
    float max_depenetration_velocity = 0.0f;
    float contact_offset = 0.0f, rest_offset = 0.0f;
};

class Core {
public:
    // Refusals are warned through the owner's trace, as "<owner> <op>: <text>".
    explicit Core(tdc::Plugin& owner) : owner_(owner) {}
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    using Lock = std::lock_guard<std::mutex>;
    std::mutex& mutex() { return mutex_; }

    // Everything below is called with the lock held.
    bool refuse(const char* op, const char* format, ...) TDC_PRINTF(3, 4);
    int next_id(const char* op);
    void clear();

    // Scenes.
    int create_scene(const tdc::PhysXSceneDesc* desc, tdc::u32 solver_type, const char* op);
    Scene* find_scene(int scene, const char* op);
    bool set_scene_gravity(int scene, float x, float y, float z);
    bool run_simulation(int scene, float elapsed, float fixed_step);
    bool run_simulation_step(int scene, float dt);
    // True for a scene that exists: steps are synchronous.
    bool scene_results(int scene, const char* op);

    // Global settings.
    bool set_simulation_scales(const float* scales, int count);
    void set_gpu_mem_size_factor(int factor);
    void set_solver_iteration_counts(int position, int velocity);
    void set_max_depenetration_velocity(float velocity);
    void set_contact_rest_offset(float contact, float rest);
    const Settings& settings() const { return settings_; }

private:
    // One step of the scene's world.
    void step(Scene& s, float dt);

    tdc::Plugin& owner_;
    std::mutex mutex_;
    bullet_glue::IdCounter ids_;
    bullet_glue::IdMap<Scene> scenes_;
    Settings settings_;
};

}  // namespace physx_core
