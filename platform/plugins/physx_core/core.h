#pragma once
// The rigid-body core that the three PhysX plugin files share (tdc/physx_plugins.h says what it
// accepts): scenes on Bullet, their stepping and the global settings, by id under one lock. Each
// adaptor (adaptor.h) owns one core and calls it for every operation the kinds share.

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bullet_glue.h"
#include "pbd.h"
#include "tdc/node_watch.h"
#include "tdc/physx_plugins.h"

namespace physx_core {

// The solver types of PhysX 4 and 5; PhysX 3's scenes take the first.
inline constexpr tdc::u32 kSolverSequential = 0;
inline constexpr tdc::u32 kSolverSplitImpulse = 1;
// Handles of a sweep-and-prune broad phase (its actors, with room for Bullet's own two).
inline constexpr unsigned short kSapHandles = 16384;

struct Scene {
    int id = 0;
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btSoftRigidDynamicsWorld> world;
    tdc::PhysXSceneDesc desc{};  // kept as given: the reserved values are not used
    tdc::u32 solver_type = kSolverSequential;
    bool ccd = false;         // option 0: continuous collision for its dynamic actors
    double pending = 0.0;     // time run_simulation has not stepped yet, below one fixed step
    std::vector<int> actors;  // in the order they were added
};

struct Material {
    float static_friction = 0.5f, dynamic_friction = 0.5f, restitution = 0.0f;
};

struct Actor {
    int scene = 0;  // 0: in no scene
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    float volume = 0.0f;  // for the mass of a density
    float density = 0.0f;
    bool fixed = false;  // a plane or a triangle mesh: static whatever its density
    bool kinematic = false;
    bool bound = false;  // an object was given to actor_set_3d_object
    int value = 0;       // kept with the binding, reserved
    float sleep_threshold = 0.0f, stabilization_threshold = 0.0f, max_depenetration_velocity = 0.0f;
    int contact_points = 0;  // on it in the last step
    btVector3 first_contact{0, 0, 0};
};

// Joint kinds.
inline constexpr int kJointFixed = 0, kJointDistance = 1, kJointPrismatic = 2, kJointRevolute = 3,
                     kJointSpherical = 4;

struct Joint {
    int kind = 0;
    int actors[2] = {0, 0};  // 0: the world
    int scene = 0;
    float break_force = -1.0f;  // below 0: unbreakable
    float kept[3] = {0, 0, 0};  // values Bullet's constraint has no place for
    std::unique_ptr<btTypedConstraint> constraint;
};

// Values of a position-based particle system (PhysX 5) that the solver has no setting for: kept.
struct PbdKept {
    unsigned neighbours = 0, reserved = 0, buffer_cap = 0;
    float boundary_density_scale = 1.0f;
    unsigned velocity_iterations = 1;
    float max_depenetration_velocity = 0.0f;
    bool ccd = false;
};

// A particle system on the position-based solver: `count` particles, each active from the first
// copy of a position into it; it steps with its scene and collides with the scene's actors when
// asked.
struct ParticleSystem {
    int scene = 0;
    bool collide = false;
    bool per_particle_rest_offset = false;  // kept
    bool gpu = false;                       // kept: there is no GPU
    float inverse_mass = 1.0f;
    int phase = 0;
    uint32_t listed = 0;  // particles given positions: the first `listed` make the active list
    PbdKept pbd;
    std::unique_ptr<pbd::Solver> solver;
};

// A cloth (PhysX 3): a soft body made from a mesh's triangles at a frame, one node per vertex.
struct Cloth {
    int scene = 0;
    std::unique_ptr<btSoftBody> body;
    btVector3 acceleration{0, 0, 0};  // external, added each step
    float solver_frequency = 60.0f;
    int solver_type = 0;  // kept
    bool flag = false;    // kept
    bool gpu = false;     // kept: there is no GPU
    // Collision planes and spheres: static bodies of the cloth's scene.
    std::vector<std::unique_ptr<btCollisionShape>> collider_shapes;
    std::vector<std::unique_ptr<btRigidBody>> colliders;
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

    // Materials.
    int create_material(float static_friction, float dynamic_friction, float restitution);
    bool kill_material(int material);
    bool update_material(int material, float static_friction, float dynamic_friction, float restitution);

    // Actors: the creators answer the new id, 0 for none.
    int create_plane(float nx, float ny, float nz, float distance, int material);
    int create_sphere(const btVector3& at, float radius, float density, int material);
    int create_capsule(const btVector3& at, float radius, float half_height, float density, int material);
    int create_box(const btVector3& at, const btVector3& half, float density, int material, float ax,
                   float ay, float az);
    int create_mesh(bool triangles, tdc::Node* mesh, const btVector3& at, float density, int material);
    // Inline, since drawing a render set looks up an actor for each entry drawn.
    Actor* find_actor(int actor, const char* op) {
        Actor* a = actors_.find(actor);
        if (!a) refuse(op, "no actor %d", actor);
        return a;
    }
    // The actor refused unless it moves (a dynamic or kinematic body).
    Actor* find_dynamic(int actor, const char* op);
    bool kill_actor(int actor);
    bool scene_add_actor(int scene, int actor);
    bool scene_remove_actor(int scene, int actor);
    bool actor_set_material(int actor, int material);
    bool actor_update_mass(int actor, float density);
    // Poses (a position of three floats, a quaternion of four); refused when not finite.
    void set_pose(int actor, const float* position, const float* orientation, const char* op);
    bool set_kinematic_target(int actor, const btVector3& at, const btQuaternion& q, const char* op);
    bool add_force(int actor, const btVector3& force, const btVector3* at, int mode, const char* op);
    bool set_solver_iterations(int actor, int position, int velocity);
    // A kinematic body has no mass for Bullet; it takes its density's again when it leaves the state.
    bool set_kinematic(int actor, bool on);
    void bind_object(int actor, tdc::Node* object, int value);
    // The bound objects of one scene's actors, or of every actor's with kAllScenes.
    static constexpr int kAllScenes = -1;
    void sync_objects(int scene = kAllScenes);
    // The scene's moving actors that are awake; 0 for a scene that does not exist.
    unsigned active_actors(int scene);
    void reset_contacts();
    // The pose onto a 3D object; false for a null or other node.
    bool apply_to_object(int actor, tdc::Node* object, const char* op);
    // Bound objects are watched from initialize to terminate.
    void watch(bool on);

    // Joints: both actors (or one and the world) in one scene.
    int create_joint(int kind, const int* actors, const float* const* positions,
                     const float* const* orientations);
    Joint* find_joint(int joint, const char* op);
    bool kill_joint(int joint);
    bool kill_all_joints();
    // The joint's constraint as the kind the setter needs; null (refused) for another kind.
    template <class C>
    C* constraint_of(int joint, int kind, const char* op) {
        Joint* j = find_joint(joint, op);
        if (!j) return nullptr;
        if (j->kind != kind)
            return refuse(op, "joint %d is of kind %d, not %d", joint, j->kind, kind), nullptr;
        return static_cast<C*>(j->constraint.get());
    }

    // Particle systems. The fluid's values: rest offset, contact offset, particle mass, viscosity,
    // stiffness (kept), damping and restitution.
    int create_particles(int scene, unsigned long long count, bool collide, bool per_particle_rest_offset,
                         const float* fluid, const char* op);
    // A particle system of the scene with `count` particles (checked by the caller) of one phase,
    // none active; null (refused) without the scene or an id. Its id is written to `id`.
    ParticleSystem* add_particles(int scene, uint32_t count, int phase, float inverse_mass, bool collide,
                                  const char* op, int* id);
    ParticleSystem* find_particles(int particles, const char* op);
    // Every particle's phase made `phase`; false (refused) when the solver does not take them.
    bool set_particle_phase(ParticleSystem& p, int phase, const char* op);
    // Copies of the first min(particles, count) positions; a copy in refuses non-finite positions
    // whole, and the particles it reaches stay active.
    bool particles_to(int particles, float* positions, size_t stride, unsigned long long count,
                      const char* op);
    bool particles_from(int particles, const float* positions, size_t stride, unsigned long long count,
                        const char* op);

    // Cloths.
    int create_cloth(bool flag, int scene, tdc::Node* mesh, const float* position, const float* orientation,
                     const float* acceleration);
    Cloth* find_cloth(int cloth, const char* op);
    // A static collider of the cloth's scene (a plane a, b, c, d with a x + b y + c z + d = 0, or a
    // sphere x, y, z, radius).
    bool add_cloth_collider(int cloth, const float* values, bool plane, const char* op);
    bool cloth_to_mesh(int cloth, tdc::Node* mesh, bool positions, bool normals);
    bool cloth_from_mesh_particles(int cloth, tdc::Node* mesh);

    // Numbers: a point, vector or size the core cannot take is refused under `op`.
    bool check_point(const btVector3& p, const char* what, const char* op);
    bool check_density(float density, const char* op);

private:
    // One step of the scene's world, its contacts counted.
    void step(Scene& s, float dt);
    void count_contacts(Scene& s);
    // The scene's gravity, planes and actor shapes handed to its particle systems, which then step.
    void step_particles(Scene& s, float dt);
    // A body of the shape at the transform, listed under a new id; 0 for none.
    int add_body(std::unique_ptr<btCollisionShape> shape, const btTransform& at, float volume, float density,
                 bool fixed, int material, const char* op,
                 std::unique_ptr<btTriangleMesh> triangles = nullptr);
    bool apply_material(Actor& a, int material, const char* op);
    void set_mass(Actor& a, float density);
    void leave_scene(int id, Actor& a);
    // The joints on the actor (or in the scene) out of their world and gone.
    void drop_joints_of(int actor);

    tdc::Plugin& owner_;
    std::mutex mutex_;
    bullet_glue::IdCounter ids_;
    bullet_glue::IdMap<Scene> scenes_;
    bullet_glue::IdMap<Material> materials_;
    bullet_glue::IdMap<Actor> actors_;
    bullet_glue::IdMap<Joint> joints_;
    bullet_glue::IdMap<ParticleSystem> particles_;
    bullet_glue::IdMap<Cloth> cloths_;
    tdc::NodeWatch bound_;
    Settings settings_;
};

}  // namespace physx_core
