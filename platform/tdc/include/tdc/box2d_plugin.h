#pragma once
// The two-dimensional physics plugin "Box2D": worlds, actors (bodies), forces, contacts, a ray cast
// and distance joints, named by int ids that the plugin makes (greater than 0; 0 for nothing made).
// Points and vectors handed over by pointer are two floats (x, y); a new world's gravity is four.
//
// The plugin file built here (platform/plugins/box2d, tordane_Box2D.so) runs Box2D 2.4.1:
// - Ids come from one counter for worlds, actors and joints that is never reused while the plugin
//   is loaded: the id of a killed actor never names a later one. A stale or foreign id answers 0
//   or false and reaches no Box2D object; killing a world kills its actors and joints, and killing
//   an actor the joints on it.
// - Actor types are "static", "kinematic" and "dynamic"; any other text, and null, make no actor.
// - A world's gravity is the first two of its four floats.
// - world_create_actor makes a body without a shape. Vertices (actor_add_vertices, at most
//   kBox2dMaxPendingVertices per body), a box's half-sizes (actor_box_set_size) or a circle's radius
//   (actor_circle_set_radius) are given first; each of the four builds then gives the body one
//   fixture in place of the one it had, and a polygon or chain build uses up the vertices. A polygon
//   is 3 to 8 points (Box2D's limit) whose convex hull has a positive area; a chain 2 to
//   kBox2dMaxPendingVertices points, of which points closer than Box2D's linear slop to the one before
//   are dropped. A chain's edges are one-sided, as Box2D's are: they stop what comes from the right of
//   their direction (a floor runs from right to left). Vertices and sizes are in the body's frame;
//   the creators' sizes are half-sizes too. Joint anchors are world points.
// - Fixtures start with density 1, friction 0.2 and restitution 0; the material setters change
//   every fixture of the body (and its mass). A dynamic body of density 0 has no mass in Box2D 2.4:
//   gravity, forces and contacts leave it where it is, and only velocities set on it move it.
// - actor_apply_transform moves a 3D object (node family 5) to (x, y, 0), turned about z by the
//   body's angle; any other node, or null, is refused.
// - The ray cast writes the fraction along the ray at which it first hits the body and then 1 for a
//   hit (fraction 1 and 0 for none). actor_read_contacts answers the body's touching contacts and
//   writes the first one's world point; actor_get_contact_actor_id gives the other body's id and
//   the manifold's point of the contact at that index (0, 0, 0 past the last one).
// - joint_distance_compute_linear_stiffness is Box2D's b2LinearStiffness between the joint's
//   bodies. get_version is b2_version.
// Box2D aborts the process on numbers it does not take, so the plugin refuses them first, each with
// one warning: non-finite numbers; points and sizes past kBox2dMaxCoordinate; polygons and chains as above;
// box half-sizes and radii of 0 or below; negative density, friction or damping; a ray whose two points
// coincide; a joint between a body and itself or across worlds; a step that is negative, longer than kMaxStep
// or with iteration counts outside 0 to kBox2dMaxIterations (a step of 0 moves nothing); any call made while
// a world steps. Null pointers of points are refused, null output pointers skipped. One lock is held around
// the plugin's state, so that several threads may call it at once.

#include "tdc/physics_plugin.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class Node;

// Limits of the plugin file built here.
inline constexpr int kBox2dMaxPendingVertices = 4096;
inline constexpr int kBox2dMaxIterations = 1000;
// The farthest a position, vertex, anchor or ray point may lie from the origin on either axis, and
// the largest box half-size or radius: Box2D squares lengths in single floats.
inline constexpr float kBox2dMaxCoordinate = 1e15f;

// clang-format off
#define TDC_PLUGIN_SLOTS_Box2D(OP, RESERVED)                                                                  \
    OP(9, void, get_version, (int*, major, 1), (int*, minor, 1), (int*, patch, 1))                            \
    OP(10, int, world_init, (const float*, gravity, 4))                                                       \
    OP(11, void, world_terminate, (int, world, 0))                                                            \
    OP(12, void, world_set_gravity, (int, world, 0), (float, x, 0), (float, y, 0))                            \
    OP(13, bool, world_step_simulation, (int, world, 0), (float, time_step, 0), (int, velocity_iterations, 0), \
       (int, position_iterations, 0))                                                                         \
    OP(14, bool, world_clear_forces, (int, world, 0))                                                         \
    OP(15, bool, world_set_auto_clear_forces, (int, world, 0), (bool, state, 0))                              \
    OP(16, int, world_create_actor, (int, world, 0), (float, x, 0), (float, y, 0), (const char*, type, 0))    \
    OP(17, void, actor_add_vertices, (int, actor, 0), (float, x, 0), (float, y, 0))                           \
    OP(18, void, actor_box_set_size, (int, actor, 0), (float, size_x, 0), (float, size_y, 0))                 \
    OP(19, void, actor_box_build, (int, actor, 0))                                                            \
    OP(20, void, actor_circle_set_radius, (int, actor, 0), (float, radius, 0))                                \
    OP(21, void, actor_circle_build, (int, actor, 0))                                                         \
    OP(22, void, actor_chain_build, (int, actor, 0))                                                          \
    OP(23, void, actor_polygon_build, (int, actor, 0))                                                        \
    OP(24, int, world_create_actor_box, (int, world, 0), (float, x, 0), (float, y, 0), (float, size_x, 0),    \
       (float, size_y, 0), (const char*, type, 0), (float, density, 0), (float, friction, 0),                 \
       (float, restitution, 0))                                                                               \
    OP(25, int, world_create_actor_circle, (int, world, 0), (float, x, 0), (float, y, 0), (float, radius, 0), \
       (const char*, type, 0), (float, density, 0), (float, friction, 0), (float, restitution, 0))            \
    OP(26, int, world_create_actor_triangle, (int, world, 0), (float, x, 0), (float, y, 0),                   \
       (const float*, vertex0, 2), (const float*, vertex1, 2), (const float*, vertex2, 2),                    \
       (const char*, type, 0), (float, density, 0), (float, friction, 0), (float, restitution, 0))            \
    OP(27, int, world_create_actor_quad, (int, world, 0), (float, x, 0), (float, y, 0),                       \
       (const float*, vertex0, 2), (const float*, vertex1, 2), (const float*, vertex2, 2),                    \
       (const float*, vertex3, 2), (const char*, type, 0), (float, density, 0), (float, friction, 0),         \
       (float, restitution, 0))                                                                               \
    OP(28, void, world_kill_actor, (int, world, 0), (int, actor, 0))                                          \
    OP(29, bool, actor_apply_transform, (int, actor, 0), (::tdc::Node*, object, 0))                           \
    OP(30, void, actor_set_transform, (int, actor, 0), (float, x, 0), (float, y, 0), (float, angle, 0))       \
    OP(31, void, actor_get_transform, (int, actor, 0), (float*, x, 1), (float*, y, 1), (float*, angle, 1))    \
    OP(32, void, actor_set_damping, (int, actor, 0), (float, linear, 0), (float, angular, 0))                 \
    OP(33, void, actor_set_ccd, (int, actor, 0), (bool, state, 0))                                            \
    OP(34, void, actor_set_enabled, (int, actor, 0), (bool, state, 0))                                        \
    OP(35, void, actor_set_awake, (int, actor, 0), (bool, state, 0))                                          \
    OP(36, bool, actor_is_awake, (int, actor, 0))                                                             \
    OP(37, void, actor_set_sleeping_allowed, (int, actor, 0), (bool, state, 0))                               \
    OP(38, void, actor_set_linear_velocity, (int, actor, 0), (float, x, 0), (float, y, 0))                    \
    OP(39, void, actor_set_angular_velocity, (int, actor, 0), (float, velocity, 0))                           \
    OP(40, void, actor_set_density, (int, actor, 0), (float, density, 0))                                     \
    OP(41, void, actor_set_friction, (int, actor, 0), (float, friction, 0))                                   \
    OP(42, void, actor_set_restitution, (int, actor, 0), (float, restitution, 0))                             \
    OP(43, void, actor_apply_force, (int, actor, 0), (float, force_x, 0), (float, force_y, 0),                \
       (float, point_x, 0), (float, point_y, 0), (bool, wake, 0))                                             \
    OP(44, void, actor_apply_force_to_center, (int, actor, 0), (float, force_x, 0), (float, force_y, 0),      \
       (bool, wake, 0))                                                                                       \
    OP(45, void, actor_apply_torque, (int, actor, 0), (float, torque, 0), (bool, wake, 0))                    \
    OP(46, void, actor_apply_linear_impulse, (int, actor, 0), (float, impulse_x, 0), (float, impulse_y, 0),   \
       (float, point_x, 0), (float, point_y, 0), (bool, wake, 0))                                             \
    OP(47, void, actor_apply_linear_impulse_to_center, (int, actor, 0), (float, impulse_x, 0),                \
       (float, impulse_y, 0), (bool, wake, 0))                                                                \
    OP(48, void, actor_raycast, (int, actor, 0), (const float*, point1, 2), (const float*, point2, 2),        \
       (float*, output, 2))                                                                                   \
    OP(49, int, actor_read_contacts, (int, actor, 0), (float*, output, 2))                                    \
    OP(50, void, actor_get_contact_actor_id, (int, actor, 0), (unsigned long long, index, 0),                 \
       (int*, other_actor, 1), (float*, first, 1), (float*, second, 1))                                       \
    OP(51, void, world_kill_joint, (int, world, 0), (int, joint, 0))                                          \
    OP(52, int, world_create_joint_distance, (int, world, 0), (int, actor_a, 0), (int, actor_b, 0),           \
       (const float*, anchor_a, 2), (const float*, anchor_b, 2))                                              \
    OP(53, void, joint_distance_set_stiffness, (int, joint, 0), (float, stiffness, 0))                        \
    OP(54, void, joint_distance_set_damping, (int, joint, 0), (float, damping, 0))                            \
    OP(55, void, joint_distance_compute_linear_stiffness, (int, joint, 0), (float, frequency, 0),             \
       (float, damping_ratio, 0), (float*, stiffness, 1), (float*, damping, 1))
// clang-format on

TDC_PLUGIN_INTERFACE(Box2DPlugin, Box2D, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_Box2D)

}  // namespace tdc
