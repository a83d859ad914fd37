#pragma once
// The three-dimensional rigid-body plugin "Bullet3": scenes, actors of five shapes, transforms,
// velocities and forces, materials, mass, contacts, and the tie between an actor and a 3D object.
// Scenes, actors and materials are int ids that the plugin makes (greater than 0; 0 for nothing
// made). A position or a creator's optional vector handed over by pointer is three floats, an
// orientation four (a quaternion x, y, z, w), a matrix sixteen, column-major as tdc::mat4 keeps it.
//
// The plugin file built here (platform/plugins/bullet3, tordane_Bullet3.so) runs Bullet 3.24:
// - A scene is a btDiscreteDynamicsWorld with the description's gravity. Kind 1 sweeps its pairs
//   with a btDbvtBroadphase, kind 2 with a btAxisSweep3 over the description's box (its minimum
//   below its maximum on every axis); any other kind makes no scene. scene_step_simulation is
//   stepSimulation(time step, maximum sub-steps, fixed sub-step).
// - A collision object's user index is btCollisionObject's: the creators' last integer, changed by
//   actor_set_user_index. Collision-object indices run over the scene's collision-object array, in
//   the order the actors were added; scene_sync_object_transform puts that object's transform onto
//   the 3D object (family 5) it is given, and refuses a null or other node.
// - Creators make an actor in no scene; scene_add_actor puts it into one. Box sizes are
//   half-extents. The cylinder's first integer is its axis (0 x, 1 y, 2 z) and its two dimensions
//   are its radius and half-height. The static plane's values 1 to 3 are its normal and value 5 its
//   constant; values 4 and 6 are reserved. A mass of 0 makes a static actor. The optional vector is
//   the initial linear velocity.
// - actor_create_mesh's flag selects a static triangle mesh (btBvhTriangleMeshShape, true) or a
//   convex hull of the vertices its faces use (btConvexHullShape, false), in the mesh's own frame. The mesh's
//   triangles are copied when the actor is made: no node is kept.
// - actor_set_3d_object keeps its object (family 5; null unbinds) in a tdc::NodeWatch, so that a
//   killed object is skipped; the value is kept with it and reserved. scene_sync_3d_objects gives
//   each bound object of the scene its actor's position and orientation; actor_apply_transform does
//   it for one actor and one object.
// - actor_set_ccd_params takes the motion threshold and the swept-sphere radius;
//   actor_set_activation_state Bullet's states 1 to 5 (active, island sleeping, wants deactivation,
//   disable deactivation, disable simulation). actor_activate wakes the actor, actor_deactivate
//   puts it to sleep. The sleeping thresholds are linear then angular, the damping values too.
// - A material is a friction and a restitution; actor_set_material copies the two onto the actor,
//   so a killed material leaves its values on the actors that took them.
// - actor_update_mass recomputes the inertia from the shape; 0 makes the actor static.
// - scene_check_contacts collects the scene's touching manifolds and answers their count. An
//   actor's contact information is the count of contact points on it and the first point's world
//   position; actor_get_contact_actor_id gives the other actor of that contact, by index over the
//   actor's collected manifolds. scene_reset_all_contacts clears what was collected.
// - Ids come from one counter for scenes, actors and materials that is never reused while the
//   plugin is loaded: a killed actor's id never names a later one. A stale or foreign id answers 0,
//   false or -1 and reaches no Bullet object. actor_kill of an actor in a scene takes it out of the
//   scene first and drops its binding; scene_terminate takes its actors out of the world, and they
//   stay actors in no scene. scene_add_actor answers false for an actor in another scene.
// Bullet is built without its assertions, so bad numbers do not abort; they can still hang a step
// or fill the world with NaN. The plugin refuses, each with one warning: non-finite numbers; box
// half-extents, radii and heights of 0 or below; negative masses; a cylinder axis outside 0 to 2, a
// plane normal of length 0, a mesh with no face; a user or contact index outside its range (the
// user-index getter answers -1, the sync false, and the contact query writes nothing); an
// activation state outside 1 to 5; solver iterations outside 1 to kBullet3MaxIterations; a step
// that is negative, with a fixed sub-step of 0 or below or longer than kMaxStep, with sub-step
// counts outside 0 to kBullet3MaxSubSteps, or longer than kMaxStep with a count of 0 (Bullet then
// takes one step of the whole time; with a count of 1 or more it takes at most that many fixed
// sub-steps and drops the rest of the time, so a long step is taken). A step of 0 moves nothing.
// Numbers past kBullet3MaxCoordinate are refused as positions, sizes, plane constants and vectors
// (velocities, forces, impulses, torques, gravities, factors). A triangle-mesh actor is static
// whatever its mass. A kind-2 scene holds at most kBullet3MaxSapActors actors (the handles of its
// sweep). Null position pointers make no actor; null output pointers are skipped. One lock guards
// the plugin's state, so that several threads may call it at once.

#include "tdc/physics_plugin.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class Node;

// The description of a new scene (scene_init): little-endian 32-bit values, 52 bytes.
struct bullet3_scene_config {
    float gravity[4];  // x, y, z, w
    float box_min[4];  // the world box, for kind 2
    float box_max[4];
    u32 kind;  // 1 a dynamic-tree broadphase, 2 sweep and prune over the box
};
static_assert(sizeof(bullet3_scene_config) == 52);
static_assert(offsetof(bullet3_scene_config, gravity) == 0);
static_assert(offsetof(bullet3_scene_config, box_min) == 16);
static_assert(offsetof(bullet3_scene_config, box_max) == 32);
static_assert(offsetof(bullet3_scene_config, kind) == 48);

// Limits of the plugin file built here.
inline constexpr int kBullet3MaxSubSteps = 1000;
inline constexpr int kBullet3MaxIterations = 1000;
// The farthest a position may lie from the origin on any axis, and the largest size: Bullet squares
// lengths in single floats.
inline constexpr float kBullet3MaxCoordinate = 1e15f;
inline constexpr int kBullet3MaxSapActors = 16000;

// clang-format off
#define TDC_PLUGIN_SLOTS_Bullet3(OP, RESERVED)                                                                 \
    OP(9, int, get_api_version)                                                                                \
    OP(10, int, scene_init, (const ::tdc::bullet3_scene_config*, config, 1))                                   \
    OP(11, bool, scene_terminate, (int, scene, 0))                                                             \
    OP(12, void, scene_set_gravity, (int, scene, 0), (float, x, 0), (float, y, 0), (float, z, 0))              \
    OP(13, void, scene_set_solver_num_iterations, (int, scene, 0), (int, iterations, 0))                       \
    OP(14, void, scene_step_simulation, (int, scene, 0), (float, time_step, 0), (int, max_sub_steps, 0),       \
       (float, fixed_sub_step, 0))                                                                             \
    OP(15, int, scene_get_num_collision_objects, (int, scene, 0))                                              \
    OP(16, int, scene_get_collision_object_user_index, (int, scene, 0), (int, index, 0))                       \
    OP(17, bool, scene_sync_object_transform, (int, scene, 0), (int, index, 0), (::tdc::Node*, object, 0))     \
    OP(18, void, actor_set_user_index, (int, actor, 0), (int, user_index, 0))                                  \
    OP(19, void, actor_set_3d_object, (int, actor, 0), (::tdc::Node*, object, 0), (int, value, 0))             \
    OP(20, bool, scene_sync_3d_objects, (int, scene, 0))                                                       \
    OP(21, bool, actor_kill, (int, actor, 0))                                                                  \
    RESERVED(22)                                                                                               \
    OP(23, bool, scene_add_actor, (int, scene, 0), (int, actor, 0))                                            \
    OP(24, bool, scene_remove_actor, (int, scene, 0), (int, actor, 0))                                         \
    OP(25, int, actor_create_box, (float, x, 0), (float, y, 0), (float, z, 0), (const float*, position, 3),    \
       (float, mass, 0), (const float*, vector, 3), (int, value, 0))                                           \
    OP(26, int, actor_create_sphere, (float, radius, 0), (const float*, position, 3), (float, mass, 0),        \
       (const float*, vector, 3), (int, value, 0))                                                             \
    OP(27, int, actor_create_cylinder, (int, value1, 0), (float, dimension1, 0), (float, dimension2, 0),       \
       (const float*, position, 3), (float, mass, 0), (const float*, vector, 3), (int, value, 0))               \
    OP(28, int, actor_create_static_plane, (float, plane1, 0), (float, plane2, 0), (float, plane3, 0),         \
       (float, plane4, 0), (float, plane5, 0), (float, plane6, 0), (int, value, 0))                            \
    OP(29, int, actor_create_mesh, (bool, flag, 0), (::tdc::Node*, mesh, 0), (const float*, position, 3),      \
       (float, mass, 0), (const float*, vector, 3), (int, value, 0))                                           \
    OP(30, void, actor_set_position, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))             \
    OP(31, void, actor_set_orientation, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),          \
       (float, w, 0))                                                                                          \
    OP(32, void, actor_get_position, (int, actor, 0), (float*, output, 4))                                     \
    OP(33, void, actor_get_orientation, (int, actor, 0), (float*, output, 4))                                  \
    OP(34, void, actor_set_linear_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))      \
    OP(35, void, actor_get_linear_velocity, (int, actor, 0), (float*, output, 3))                              \
    OP(36, void, actor_get_linear_speed2, (int, actor, 0), (float*, output, 1))                                \
    OP(37, void, actor_set_angular_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))     \
    OP(38, void, actor_get_angular_velocity, (int, actor, 0), (float*, output, 3))                             \
    OP(39, void, actor_get_angular_speed2, (int, actor, 0), (float*, output, 1))                               \
    OP(40, bool, actor_apply_transform, (int, actor, 0), (::tdc::Node*, object, 0))                            \
    OP(41, bool, actor_get_transform, (int, actor, 0), (float*, matrix, 16), (float*, position, 3),            \
       (float*, orientation, 4))                                                                               \
    OP(42, void, actor_activate, (int, actor, 0))                                                              \
    OP(43, void, actor_deactivate, (int, actor, 0))                                                            \
    OP(44, bool, actor_set_ccd_params, (int, actor, 0), (float, value1, 0), (float, value2, 0))                \
    OP(45, bool, actor_set_collision_margin, (int, actor, 0), (float, margin, 0))                              \
    OP(46, void, actor_set_gravity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))              \
    OP(47, void, actor_set_linear_factor, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))        \
    OP(48, void, actor_set_angular_factor, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))       \
    OP(49, void, actor_apply_central_force, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))      \
    OP(50, void, actor_apply_central_impulse, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))    \
    RESERVED(51)                                                                                               \
    RESERVED(52)                                                                                               \
    OP(53, void, actor_apply_torque, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))             \
    OP(54, void, actor_clear_forces, (int, actor, 0))                                                          \
    OP(55, void, actor_set_sleeping_thresholds, (int, actor, 0), (float, threshold1, 0),                       \
       (float, threshold2, 0))                                                                                 \
    OP(56, void, actor_set_damping, (int, actor, 0), (float, damping1, 0), (float, damping2, 0))               \
    OP(57, void, actor_set_activation_state, (int, actor, 0), (int, state, 0))                                 \
    OP(58, void, actor_get_activation_state, (int, actor, 0), (int*, state, 1))                                \
    OP(59, int, material_create, (float, value1, 0), (float, value2, 0))                                       \
    OP(60, bool, material_kill, (int, material, 0))                                                            \
    OP(61, bool, actor_set_material, (int, actor, 0), (int, material, 0))                                      \
    OP(62, bool, material_update, (int, material, 0), (float, value1, 0), (float, value2, 0))                  \
    OP(63, bool, actor_update_mass, (int, actor, 0), (float, mass, 0))                                         \
    OP(64, int, scene_check_contacts, (int, scene, 0))                                                         \
    OP(65, void, actor_get_contact_info, (int, actor, 0), (unsigned long long*, count, 1),                     \
       (float*, output, 3))                                                                                    \
    OP(66, void, actor_get_contact_actor_id, (int, actor, 0), (unsigned long long, index, 0),                  \
       (int*, other_actor, 1))                                                                                 \
    OP(67, void, scene_reset_all_contacts, (int, scene, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(Bullet3Plugin, Bullet3, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_Bullet3)

}  // namespace tdc
