/*
 * Holds the plugin's state in three maps, from int ids to worlds, actors and joints, guarded by
 * one mutex. A call on an object takes the lock, finds the entry through a find_ helper, checks
 * its arguments and then works on the Box2D object behind it. A World owns its b2World and with it
 * the bodies and joints; Actor and Joint only point into it, so their entries must not outlive
 * those objects. Shapes come either from one creator call or in two steps, where setters store
 * sizes or vertices in the Actor and a build makes the fixture.
 */
#pragma once
// The Box2D plugin's state: its worlds, actors and joints by id, under one lock.

#include <box2d/box2d.h>

#include <unordered_map>
#include <memory>
#include <mutex>
#include <vector>

#include "tdc/box2d_plugin.h"

namespace box2d_plugin {

// The one owner of a b2World: erasing the entry frees the world with its bodies and joints, so the
// actors and joints that point into it are erased first.
struct World {
    std::unique_ptr<b2World> world;
};

// One body and the data for its next build. A body may have no fixture yet; set_fixture replaces
// what is there, so builds leave it with one.
struct Actor {
    // 0 is no world, as ids start at 1. kill_world finds a world's entries by this number, without
    // going through their bodies.
    int world = 0;
    // Borrowed from the b2World, which frees it in DestroyBody or at its own end.
    b2Body* body = nullptr;
    // What the shape builders gather before a build.
    std::vector<b2Vec2> vertices;
    // Half the width and half the height, in the body's own frame.
    float half_x = 0.0f, half_y = 0.0f;
    // Set once a size has passed make_box. The build leaves it set, so the same box can be built
    // again without a new size.
    bool has_box_size = false;
    float radius = 0.0f;
    bool has_radius = false;
    // The material of the fixtures that builds make.
    float density = 1.0f;
    // Read when a fixture is made. create_shaped overwrites all three before its build; a body
    // from world_create_actor starts with these defaults.
    float friction = 0.2f;
    float restitution = 0.0f;
};

// A joint's entry. The joint belongs to the b2World and dies with either of its bodies, which is
// why kill_actor erases the entries of the joints on a body.
struct Joint {
    int world = 0;
    b2Joint* joint = nullptr;
};

class Box2dPlugin final : public tdc::Box2DPlugin {
public:
    Box2dPlugin() = default;
    ~Box2dPlugin() override;

    // Can be called more than once, as clearing empty maps does nothing; the destructor calls it
    // as well.
    void terminate() override;

    void get_version(int* major, int* minor, int* patch) override;
    // Takes 2 floats and returns the new world's id, or 0 when it is refused.
    int world_init(const float* gravity) override;
    void world_terminate(int world) override;
    void world_set_gravity(int world, float x, float y) override;
    bool world_step_simulation(int world, float time_step, int velocity_iterations,
                               int position_iterations) override;
    bool world_clear_forces(int world) override;
    bool world_set_auto_clear_forces(int world, bool state) override;
    int world_create_actor(int world, float x, float y, const char* type) override;
    void actor_add_vertices(int actor, float x, float y) override;
    // These are half-sizes, as in world_create_actor_box.
    void actor_box_set_size(int actor, float size_x, float size_y) override;
    void actor_box_build(int actor) override;
    void actor_circle_set_radius(int actor, float radius) override;
    void actor_circle_build(int actor) override;
    void actor_chain_build(int actor) override;
    void actor_polygon_build(int actor) override;
    int world_create_actor_box(int world, float x, float y, float size_x, float size_y, const char* type,
                               float density, float friction, float restitution) override;
    int world_create_actor_circle(int world, float x, float y, float radius, const char* type, float density,
                                  float friction, float restitution) override;
    int world_create_actor_triangle(int world, float x, float y, const float* vertex0, const float* vertex1,
                                    const float* vertex2, const char* type, float density, float friction,
                                    float restitution) override;
    int world_create_actor_quad(int world, float x, float y, const float* vertex0, const float* vertex1,
                                const float* vertex2, const float* vertex3, const char* type, float density,
                                float friction, float restitution) override;
    // The actor must be in the named world; its joints go with it.
    void world_kill_actor(int world, int actor) override;
    bool actor_apply_transform(int actor, tdc::Node* object) override;
    void actor_set_transform(int actor, float x, float y, float angle) override;
    void actor_get_transform(int actor, float* x, float* y, float* angle) override;
    void actor_set_damping(int actor, float linear, float angular) override;
    void actor_set_ccd(int actor, bool state) override;
    void actor_set_enabled(int actor, bool state) override;
    void actor_set_awake(int actor, bool state) override;
    bool actor_is_awake(int actor) override;
    void actor_set_sleeping_allowed(int actor, bool state) override;
    void actor_set_linear_velocity(int actor, float x, float y) override;
    void actor_set_angular_velocity(int actor, float velocity) override;
    void actor_set_density(int actor, float density) override;
    void actor_set_friction(int actor, float friction) override;
    void actor_set_restitution(int actor, float restitution) override;
    void actor_apply_force(int actor, float force_x, float force_y, float point_x, float point_y,
                           bool wake) override;
    void actor_apply_force_to_center(int actor, float force_x, float force_y, bool wake) override;
    void actor_apply_torque(int actor, float torque, bool wake) override;
    void actor_apply_linear_impulse(int actor, float impulse_x, float impulse_y, float point_x, float point_y,
                                    bool wake) override;
    void actor_apply_linear_impulse_to_center(int actor, float impulse_x, float impulse_y,
                                              bool wake) override;
    void actor_raycast(int actor, const float* point1, const float* point2, float* output) override;
    int actor_read_contacts(int actor, float* output) override;
    void actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor, float* first,
                                    float* second) override;
    void world_kill_joint(int world, int joint) override;
    int world_create_joint_distance(int world, int actor_a, int actor_b, const float* anchor_a,
                                    const float* anchor_b) override;
    void joint_distance_set_stiffness(int joint, float stiffness) override;
    void joint_distance_set_damping(int joint, float damping) override;
    void joint_distance_compute_linear_stiffness(int joint, float frequency, float damping_ratio,
                                                 float* stiffness, float* damping) override;

private:
    using Lock = std::lock_guard<std::mutex>;

    // The next id: never 0 and never one given before; 0 once the ids run out.
    int next_id(const char* op);

    // Lookups that warn under the operation's name on a miss; a world that is stepping is a miss.
    b2World* find_world(int world, const char* op);
    Actor* find_actor(int actor, const char* op);
    Joint* find_joint(int joint, const char* op);
    b2DistanceJoint* find_distance_joint(int joint, const char* op);

    // A body of the type name at (x, y) in the world, listed under a new id; 0 for none.
    int create_body(int world, float x, float y, const char* type, const char* op, Actor** made);
    // Gives the actor's body `shape` as its one fixture, with the actor's material.
    bool set_fixture(Actor& actor, const b2Shape& shape, const char* op);
    // A creator's body with one fixture; the body goes again when the fixture is refused.
    int create_shaped(int world, float x, float y, const char* type, const b2Shape& shape, float density,
                      float friction, float restitution, const char* op);
    // Reads `count` pointers to 2 floats each, and holds 4 points at most.
    int create_polygon(int world, float x, float y, const float* const* vertices, int count, const char* type,
                       float density, float friction, float restitution, const char* op);
    // Both kill helpers expect the lock held and an iterator that is not end(), and leave that
    // iterator invalid.
    void kill_actor(std::unordered_map<int, Actor>::iterator it);
    void kill_world(std::unordered_map<int, World>::iterator it);

    // Not recursive: public methods take it and the private helpers expect it held, so a locked
    // method must not call another one that locks.
    std::mutex mutex_;
    // The last id given out, counted up for worlds and actors alike, so one number cannot name
    // both.
    int last_id_ = 0;
    std::unordered_map<int, World> worlds_;
    // Growing the map does not move its entries, so an Actor pointer holds until that entry is
    // erased.
    std::unordered_map<int, Actor> actors_;
    std::unordered_map<int, Joint> joints_;
};

}  // namespace box2d_plugin
