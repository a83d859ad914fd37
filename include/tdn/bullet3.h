#pragma once
// The exported Bullet3 family: three-dimensional rigid-body scenes, actors of five shapes,
// transforms, velocities and forces, materials, mass, contacts, and the tie between an actor and a
// 3D object, simulated by the plugin of kind "Bullet3" (tdc/bullet3_plugin.h says what the
// engine's own plugin file accepts). Scenes, actors and materials are int ids that the plugin
// makes; the engine keeps none of them and passes them on as given.
//
// Only the five functions marked "loads" obtain the plugin on first use, loading the file
// registered for "Bullet3" (a failed load is tried again on the next call); every other one reads
// the engine's cache and answers false until a loading one has loaded it. Without the plugin every
// function answers false (the version 0) and calls nothing. Otherwise a function answers true once
// the plugin was called, except where its line says what it answers. Positions and vectors by
// pointer are three floats, orientations four (x, y, z, w), matrices sixteen (column-major).
//
// Objects and meshes are looked up by id in the current window's registry copy (the window-id
// rule's window 0): a 3D object (node family 5), or null when there is none, is handed to the
// plugin as it is; a mesh (family 6) is required.

#include "tdn/export.h"

// Loads: the plugin is there.
TDN_API bool tdn_bullet3_load_plugin();
// Loads; the plugin's answer.
TDN_API bool tdn_bullet3_start();
// The plugin's answer; never loads.
TDN_API bool tdn_bullet3_stop();
// Loads: the plugin's API version, 0 without the plugin.
TDN_API int tdn_bullet3_get_api_version();

// Creators write the id the plugin answers into the out-pointer, 0 included, and answer true only
// for an id greater than 0. A null out-pointer (or corner) answers false before the plugin is called.
// Loads. A scene of gravity (0, -9.81, 0) swept by a dynamic tree, in the box (-100, 0, -100) to
// (100, 100, 100); tdn_bullet3_scene_set_gravity changes the gravity.
TDN_API bool tdn_bullet3_scene_init(int* scene);
// Loads. The same gravity, swept and pruned within the box of the two corners (three floats each).
TDN_API bool tdn_bullet3_scene_init_sap(int* scene, const float* minimum, const float* maximum);
// The plugin's answer.
TDN_API bool tdn_bullet3_scene_terminate(int scene);
TDN_API bool tdn_bullet3_scene_set_gravity(int scene, float x, float y, float z);
TDN_API bool tdn_bullet3_scene_set_solver_num_iterations(int scene, int iterations);
TDN_API bool tdn_bullet3_scene_step_simulation(int scene, float time_step, int max_sub_steps,
                                               float fixed_sub_step);
// Write the plugin's answer; a null out-pointer answers false before the call.
TDN_API bool tdn_bullet3_scene_get_num_collision_objects(int scene, int* count);
TDN_API bool tdn_bullet3_scene_get_collision_object_user_index(int scene, int index, int* user_index);
// The plugin's answers.
TDN_API bool tdn_bullet3_scene_sync_object_transform(int scene, int index, int object_id);
TDN_API bool tdn_bullet3_scene_sync_3d_objects(int scene);

TDN_API bool tdn_bullet3_actor_set_user_index(int actor, int user_index);
TDN_API bool tdn_bullet3_actor_set_3d_object(int actor, int object_id, int value);
// False for actor 0 without calling the plugin, else the plugin's answer.
TDN_API bool tdn_bullet3_actor_kill(int actor);
// The plugin's answers.
TDN_API bool tdn_bullet3_scene_add_actor(int scene, int actor);
TDN_API bool tdn_bullet3_scene_remove_actor(int scene, int actor);
// Creators as above. The position and the optional vector (null allowed) are handed on unchanged.
TDN_API bool tdn_bullet3_actor_create_box(int* actor, float x, float y, float z, const float* position,
                                          float mass, const float* vector, int value);
TDN_API bool tdn_bullet3_actor_create_sphere(int* actor, float radius, const float* position, float mass,
                                             const float* vector, int value);
TDN_API bool tdn_bullet3_actor_create_cylinder(int* actor, int value1, float dimension1, float dimension2,
                                               const float* position, float mass, const float* vector,
                                               int value);
TDN_API bool tdn_bullet3_actor_create_static_plane(int* actor, float plane1, float plane2, float plane3,
                                                   float plane4, float plane5, float plane6, int value);
// False, the out-pointer untouched, when the id names no mesh; the flag is true when not 0.
TDN_API bool tdn_bullet3_actor_create_mesh(int* actor, int mesh_id, int flag, const float* position,
                                           float mass, const float* vector, int value);
TDN_API bool tdn_bullet3_actor_set_position(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_set_orientation(int actor, float x, float y, float z, float w);
// Three and four floats copied from a buffer preset to (0, 0, 0, 1) that the plugin fills; a null
// output answers false before the call.
TDN_API bool tdn_bullet3_actor_get_position(int actor, float* position);
TDN_API bool tdn_bullet3_actor_get_orientation(int actor, float* orientation);
// The plugin's answers. The three outputs of the transform are handed on, null or not.
TDN_API bool tdn_bullet3_actor_apply_transform(int actor, int object_id);
TDN_API bool tdn_bullet3_actor_get_transform(int actor, float* matrix, float* position, float* orientation);

// The output pointers of the getters here are handed on unchanged.
TDN_API bool tdn_bullet3_actor_set_linear_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_get_linear_velocity(int actor, float* velocity);
TDN_API bool tdn_bullet3_actor_get_linear_speed2(int actor, float* speed2);
TDN_API bool tdn_bullet3_actor_set_angular_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_get_angular_velocity(int actor, float* velocity);
TDN_API bool tdn_bullet3_actor_get_angular_speed2(int actor, float* speed2);
// Wakes the actor (true) or puts it to sleep (false).
TDN_API bool tdn_bullet3_actor_set_active_state(int actor, bool state);
// The plugin's answers.
TDN_API bool tdn_bullet3_actor_set_ccd_params(int actor, float value1, float value2);
TDN_API bool tdn_bullet3_actor_set_collision_margin(int actor, float margin);
// True once the plugin was called.
TDN_API bool tdn_bullet3_actor_set_gravity(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_set_linear_factor(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_set_angular_factor(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_apply_central_force(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_apply_central_impulse(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_apply_torque(int actor, float x, float y, float z);
TDN_API bool tdn_bullet3_actor_clear_forces(int actor);
TDN_API bool tdn_bullet3_actor_set_sleeping_thresholds(int actor, float threshold1, float threshold2);
TDN_API bool tdn_bullet3_actor_set_damping(int actor, float damping1, float damping2);
TDN_API bool tdn_bullet3_actor_set_activation_state(int actor, int state);
TDN_API bool tdn_bullet3_actor_get_activation_state(int actor, int* state);

// A creator as above.
TDN_API bool tdn_bullet3_material_create(int* material, float value1, float value2);
// The plugin's answers.
TDN_API bool tdn_bullet3_material_kill(int material);
TDN_API bool tdn_bullet3_actor_set_material(int actor, int material);
TDN_API bool tdn_bullet3_material_update(int material, float value1, float value2);
// The mass as a float; the plugin's answer.
TDN_API bool tdn_bullet3_actor_update_mass(int actor, int mass);

// Writes the plugin's count; a null out-pointer answers false before the call.
TDN_API bool tdn_bullet3_scene_check_contacts(int scene, int* count);
TDN_API bool tdn_bullet3_actor_get_contact_info(int actor, unsigned long long* count, float* position);
TDN_API bool tdn_bullet3_actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor);
TDN_API bool tdn_bullet3_scene_reset_all_contacts(int scene);
