#pragma once
// The exported Box2D family: two-dimensional worlds, actors, forces, contacts, a ray cast and
// distance joints, simulated by the plugin of kind "Box2D" (tdc/box2d_plugin.h says what the
// engine's own plugin file accepts). Worlds, actors and joints are int ids that the plugin makes;
// the engine keeps none of them and passes them on as given.
//
// Every function but the nine marked "cached only" obtains the plugin on first use, loading the file
// registered for "Box2D"; a failed load is tried again on the next call. The cached-only ones
// answer false until a loading one has loaded it. Without the plugin every function answers false
// and calls nothing. Otherwise a function answers true once the plugin was called, except where its
// line says what it answers. Points and vectors by pointer are two floats (x, y).

#include "tdn/export.h"

// Loads the plugin; true once it is there.
TDN_API bool tdn_box2d_load_plugin();
// The plugin's start and stop (stop is cached only and never loads); their answers.
TDN_API bool tdn_box2d_start();
TDN_API bool tdn_box2d_stop();
TDN_API bool tdn_box2d_get_version(int* major, int* minor, int* patch);

// Creators write the id the plugin answers into the out-pointer, 0 included, and answer true only
// for an id greater than 0. A null out-pointer answers false before the plugin is called.
// A world's gravity is always (0, -9.81); tdn_box2d_world_set_gravity changes it.
TDN_API bool tdn_box2d_world_init(int* world);
TDN_API bool tdn_box2d_world_terminate(int world);
TDN_API bool tdn_box2d_world_set_gravity(int world, float x, float y);
// The plugin's answer.
TDN_API bool tdn_box2d_world_step_simulation(int world, float time_step, int velocity_iterations,
                                             int position_iterations);
// The plugin's answers.
TDN_API bool tdn_box2d_world_clear_forces(int world);
TDN_API bool tdn_box2d_world_set_auto_clear_forces(int world, bool state);

// An actor without a shape, which the seven shape builders after it give one; the builders are
// cached only.
TDN_API bool tdn_box2d_world_create_actor(int world, int* actor, float x, float y, const char* type);
TDN_API bool tdn_box2d_actor_add_vertices(int actor, float x, float y);
TDN_API bool tdn_box2d_actor_box_set_size(int actor, float size_x, float size_y);
TDN_API bool tdn_box2d_actor_box_build(int actor);
TDN_API bool tdn_box2d_actor_circle_set_radius(int actor, float radius);
TDN_API bool tdn_box2d_actor_circle_build(int actor);
TDN_API bool tdn_box2d_actor_chain_build(int actor);
TDN_API bool tdn_box2d_actor_polygon_build(int actor);
// Actors with their shape and material.
TDN_API bool tdn_box2d_world_create_actor_box(int world, int* actor, float x, float y, float size_x,
                                              float size_y, const char* type, float density, float friction,
                                              float restitution);
TDN_API bool tdn_box2d_world_create_actor_circle(int world, int* actor, float x, float y, float radius,
                                                 const char* type, float density, float friction,
                                                 float restitution);
TDN_API bool tdn_box2d_world_create_actor_triangle(int world, int* actor, float x, float y,
                                                   const float* vertex0, const float* vertex1,
                                                   const float* vertex2, const char* type, float density,
                                                   float friction, float restitution);
TDN_API bool tdn_box2d_world_create_actor_quad(int world, int* actor, float x, float y, const float* vertex0,
                                               const float* vertex1, const float* vertex2,
                                               const float* vertex3, const char* type, float density,
                                               float friction, float restitution);
TDN_API bool tdn_box2d_world_kill_actor(int world, int actor);

// Cached only. Hands the plugin the 3D object (node family 5) of that id in the current window's
// registry copy (the window-id rule's window 0), or null when there is none; the plugin's answer.
TDN_API bool tdn_box2d_actor_apply_transform(int actor, int object_id);
TDN_API bool tdn_box2d_actor_set_transform(int actor, float x, float y, float angle);
TDN_API bool tdn_box2d_actor_get_transform(int actor, float* x, float* y, float* angle);
TDN_API bool tdn_box2d_actor_set_damping(int actor, float linear, float angular);
TDN_API bool tdn_box2d_actor_set_ccd(int actor, bool state);
TDN_API bool tdn_box2d_actor_set_enabled(int actor, bool state);
TDN_API bool tdn_box2d_actor_set_awake(int actor, bool state);
// The plugin's answer.
TDN_API bool tdn_box2d_actor_is_awake(int actor);
TDN_API bool tdn_box2d_actor_set_sleeping_allowed(int actor, bool state);
TDN_API bool tdn_box2d_actor_set_linear_velocity(int actor, float x, float y);
TDN_API bool tdn_box2d_actor_set_angular_velocity(int actor, float velocity);
TDN_API bool tdn_box2d_actor_set_density(int actor, float density);
TDN_API bool tdn_box2d_actor_set_friction(int actor, float friction);
TDN_API bool tdn_box2d_actor_set_restitution(int actor, float restitution);
TDN_API bool tdn_box2d_actor_apply_force(int actor, float force_x, float force_y, float point_x,
                                         float point_y, bool wake);
TDN_API bool tdn_box2d_actor_apply_force_to_center(int actor, float force_x, float force_y, bool wake);
TDN_API bool tdn_box2d_actor_apply_torque(int actor, float torque, bool wake);
TDN_API bool tdn_box2d_actor_apply_linear_impulse(int actor, float impulse_x, float impulse_y, float point_x,
                                                  float point_y, bool wake);
TDN_API bool tdn_box2d_actor_apply_linear_impulse_to_center(int actor, float impulse_x, float impulse_y,
                                                            bool wake);
// The ray from point1 to point2 against the actor: output takes two floats (hit or not, true).
TDN_API bool tdn_box2d_actor_raycast(int actor, const float* point1, const float* point2, float* output);
// The plugin's count goes to `count` (required: null answers false before the call); output takes
// two floats.
TDN_API bool tdn_box2d_actor_read_contacts(int actor, int* count, float* output);
TDN_API bool tdn_box2d_actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor,
                                                  float* first, float* second);

TDN_API bool tdn_box2d_world_kill_joint(int world, int joint);
TDN_API bool tdn_box2d_world_create_joint_distance(int world, int* joint, int actor_a, int actor_b,
                                                   float* anchor_a, float* anchor_b);
TDN_API bool tdn_box2d_joint_distance_set_stiffness(int joint, float stiffness);
TDN_API bool tdn_box2d_joint_distance_set_damping(int joint, float damping);
TDN_API bool tdn_box2d_joint_distance_compute_linear_stiffness(int joint, float frequency,
                                                               float damping_ratio, float* stiffness,
                                                               float* damping);
