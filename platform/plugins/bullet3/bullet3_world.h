#pragma once
// The Bullet3 plugin's state: its scenes, actors and materials by id, under one lock.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bullet_glue.h"
#include "tdc/bullet3_plugin.h"
#include "tdc/node_watch.h"

namespace bullet3_plugin {

// A touching manifold collected by scene_check_contacts: its two actors, its point count and its
// first point on each of them.
struct Contact {
    int actor_a = 0, actor_b = 0;
    int points = 0;
    btVector3 on_a, on_b;
};

struct Scene {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<Contact> contacts;
    // The scene's actors in the order they were added.
    std::vector<int> actors;
};

struct Actor {
    int scene = 0;  // 0: in no scene
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    bool bound = false;  // an object was given to actor_set_3d_object
    int value = -1;      // kept with the binding, reserved
};

struct Material {
    float friction = 0.0f, restitution = 0.0f;
};

class BulletPlugin final : public tdc::Bullet3Plugin {
public:
    BulletPlugin() = default;
    ~BulletPlugin() override;

    bool init() override;
    void terminate() override;

    int get_api_version() override;
    int scene_init(const tdc::bullet3_scene_config* config) override;
    bool scene_terminate(int scene) override;
    void scene_set_gravity(int scene, float x, float y, float z) override;
    void scene_set_solver_num_iterations(int scene, int iterations) override;
    void scene_step_simulation(int scene, float time_step, int max_sub_steps, float fixed_sub_step) override;
    int scene_get_num_collision_objects(int scene) override;
    int scene_get_collision_object_user_index(int scene, int index) override;
    bool scene_sync_object_transform(int scene, int index, tdc::Node* object) override;
    void actor_set_user_index(int actor, int user_index) override;
    void actor_set_3d_object(int actor, tdc::Node* object, int value) override;
    bool scene_sync_3d_objects(int scene) override;
    bool actor_kill(int actor) override;
    bool scene_add_actor(int scene, int actor) override;
    bool scene_remove_actor(int scene, int actor) override;
    int actor_create_box(float x, float y, float z, const float* position, float mass, const float* vector,
                         int value) override;
    int actor_create_sphere(float radius, const float* position, float mass, const float* vector,
                            int value) override;
    int actor_create_cylinder(int value1, float dimension1, float dimension2, const float* position,
                              float mass, const float* vector, int value) override;
    int actor_create_static_plane(float plane1, float plane2, float plane3, float plane4, float plane5,
                                  float plane6, int value) override;
    int actor_create_mesh(bool flag, tdc::Node* mesh, const float* position, float mass, const float* vector,
                          int value) override;
    void actor_set_position(int actor, float x, float y, float z) override;
    void actor_set_orientation(int actor, float x, float y, float z, float w) override;
    void actor_get_position(int actor, float* output) override;
    void actor_get_orientation(int actor, float* output) override;
    void actor_set_linear_velocity(int actor, float x, float y, float z) override;
    void actor_get_linear_velocity(int actor, float* output) override;
    void actor_get_linear_speed2(int actor, float* output) override;
    void actor_set_angular_velocity(int actor, float x, float y, float z) override;
    void actor_get_angular_velocity(int actor, float* output) override;
    void actor_get_angular_speed2(int actor, float* output) override;
    bool actor_apply_transform(int actor, tdc::Node* object) override;
    bool actor_get_transform(int actor, float* matrix, float* position, float* orientation) override;
    void actor_activate(int actor) override;
    void actor_deactivate(int actor) override;
    bool actor_set_ccd_params(int actor, float value1, float value2) override;
    bool actor_set_collision_margin(int actor, float margin) override;
    void actor_set_gravity(int actor, float x, float y, float z) override;
    void actor_set_linear_factor(int actor, float x, float y, float z) override;
    void actor_set_angular_factor(int actor, float x, float y, float z) override;
    void actor_apply_central_force(int actor, float x, float y, float z) override;
    void actor_apply_central_impulse(int actor, float x, float y, float z) override;
    void actor_apply_torque(int actor, float x, float y, float z) override;
    void actor_clear_forces(int actor) override;
    void actor_set_sleeping_thresholds(int actor, float threshold1, float threshold2) override;
    void actor_set_damping(int actor, float damping1, float damping2) override;
    void actor_set_activation_state(int actor, int state) override;
    void actor_get_activation_state(int actor, int* state) override;
    int material_create(float value1, float value2) override;
    bool material_kill(int material) override;
    bool actor_set_material(int actor, int material) override;
    bool material_update(int material, float value1, float value2) override;
    bool actor_update_mass(int actor, float mass) override;
    int scene_check_contacts(int scene) override;
    void actor_get_contact_info(int actor, unsigned long long* count, float* output) override;
    void actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor) override;
    void scene_reset_all_contacts(int scene) override;

private:
    using Lock = std::lock_guard<std::mutex>;

    int next_id(const char* op);

    // Lookups that warn under the operation's name on a miss.
    Scene* find_scene(int scene, const char* op);
    Actor* find_actor(int actor, const char* op);
    Material* find_material(int material, const char* op);
    // The scene's collision object at the index, or null with a warning.
    btCollisionObject* find_collision_object(int scene, int index, const char* op);

    // A body of the shape at the position (three floats) with the mass and the optional initial
    // velocity, listed under a new id; 0 for none.
    int create_body(std::unique_ptr<btCollisionShape> shape, const float* position, float mass,
                    const float* velocity, int user_index, const char* op,
                    std::unique_ptr<btTriangleMesh> triangles = nullptr);
    // Checks of a creator's position, mass and vector.
    bool check_placement(const float* position, float mass, const float* velocity, const char* op);
    // Takes the actor out of its scene (its contacts too).
    void leave_scene(int id, Actor& actor);
    // The 3D object refused unless it is one.
    tdc::Object* as_object(tdc::Node* node, const char* op);

    std::mutex mutex_;
    bullet_glue::IdCounter ids_;
    bullet_glue::IdMap<Scene> scenes_;
    bullet_glue::IdMap<Actor> actors_;
    bullet_glue::IdMap<Material> materials_;
    // The 3D objects bound to actors, by actor id.
    tdc::NodeWatch bound_;
};

}  // namespace bullet3_plugin
