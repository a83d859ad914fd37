#pragma once
// The exported PhysX 5 family: scenes made from a description with a solver type, global settings,
// stepping, materials, actors, poses, bound 3D objects, joints, position-based (PBD) particle
// systems, and the plugin's version and GPU information, answered by the plugin of kind "PhysX5"
// (tdc/physx_plugins.h says what the engine's own plugin file accepts). Scenes are int ids that the
// plugin makes; the engine keeps none of them and passes them on as given.
//
// The functions marked "loads" obtain the plugin on first use, loading the file registered for
// "PhysX5" (a failed load is tried again on the next call); every other one reads the engine's cache
// and answers false until a loading one has loaded it. Without the plugin every function answers
// false and calls nothing. Otherwise a function answers true once the plugin was called, or the
// plugin's answer where its line says so. Null out-pointers answer false before the plugin is
// called.

#include "tdn/export.h"
#include "tdn/physx_scene.h"

// Loads: the plugin is there.
TDN_API bool tdn_physx5_load_plugin();
// Loads, then the plugin's own start (its answer); needs no window.
TDN_API bool tdn_physx5_start();
// The plugin's answer; never loads.
TDN_API bool tdn_physx5_stop();
// Loads: three version numbers.
TDN_API bool tdn_physx5_get_version(int* version);
TDN_API bool tdn_physx5_get_physx_version(unsigned int* version);

// Loads. The plugin's information about its CUDA GPU, which it also reads when it is loaded:
// read_physx_info answers the plugin's answer; the name is false when the plugin reports none (the
// buffer, 128 bytes, untouched).
TDN_API bool tdn_physx5_read_physx_info();
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_name(char* name);
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_num_multiprocessors(int* count);
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_clock_frequency_khz(int* frequency);
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_total_memory_size_kb(int* size);
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_is_dedicated(int* dedicated);
TDN_API bool tdn_physx5_physx_info_get_cuda_gpu_support_arch(const char* arch, int* supported);

// Loads. The GPU queries: the name is "CPU" when the plugin reports no GPU; the memory size is the
// plugin's KB figure in whole MB. is_gpu_supported, gpu_is_dedicated and gpu_is_arch_sm_supported
// answer the plugin's answer.
TDN_API bool tdn_physx5_is_gpu_supported();
TDN_API bool tdn_physx5_gpu_get_name(char* name);
TDN_API bool tdn_physx5_gpu_get_num_multiprocessors(unsigned long long* count);
TDN_API bool tdn_physx5_gpu_get_clock_frequency_khz(unsigned long long* frequency);
TDN_API bool tdn_physx5_gpu_get_total_memory_size_mb(unsigned long long* size);
TDN_API bool tdn_physx5_gpu_is_dedicated();
TDN_API bool tdn_physx5_gpu_is_arch_sm_supported(const char* arch);

// Loads: settings for the scenes made after them. set_simulation_scales answers the plugin's
// answer.
TDN_API bool tdn_physx5_set_simulation_scales(float length, float speed);
TDN_API bool tdn_physx5_set_gpu_mem_size_factor(int factor);
TDN_API bool tdn_physx5_set_solver_iteration_counts(int position, int velocity);
TDN_API bool tdn_physx5_set_max_depenetration_velocity(float velocity);
TDN_API bool tdn_physx5_set_contact_rest_offset(float contact, float rest);

// The solver type of the scenes made after it (0 sequential impulses, 1 the same with split
// impulses; 1 at first): 0 or 1, read as unsigned. Needs no plugin; false without a kernel state or
// for another value, the stored type kept.
TDN_API bool tdn_physx5_create_scene_set_solver_type(int type);
// A scene from the record (see tdn/physx_scene.h) and the stored solver type: the id is written when the
// out-pointer is not null, 0 and below included; true only for a scene made. A null record answers false.
TDN_API bool tdn_physx5_create_scene(int* scene, const physx5_scene_config* record);
// The plugin's answers.
TDN_API bool tdn_physx5_set_scene_gravity(int scene, float x, float y, float z);
// Takes as many fixed steps as the elapsed time holds (see tdc/physx_plugins.h).
TDN_API bool tdn_physx5_run_simulation(int scene, float elapsed, float fixed_step);
TDN_API bool tdn_physx5_run_simulation_step(int scene, float dt);
TDN_API bool tdn_physx5_fetch_results(int scene);
// The results of the scene's particle systems; steps are synchronous, so the plugin answers true
// once the scene has stepped.
TDN_API bool tdn_physx5_fetch_results_particle_system(int scene);
TDN_API bool tdn_physx5_check_results(int scene);
// The scene id is not used: the plugin moves the bound objects of every scene, or forgets every
// scene's contacts.
TDN_API bool tdn_physx5_scene_sync_3d_objects(int scene);
TDN_API bool tdn_physx5_scene_reset_all_contacts(int scene);
// The bound objects of this scene only.
TDN_API bool tdn_physx5_scene_sync_3d_objects_v2(int scene);
// The count of the scene's actors that moved in its last step; a null out-pointer answers false.
TDN_API bool tdn_physx5_scene_get_num_active_actors(int scene, unsigned int* count);

// ---- Materials and actors (all cached only) ----
// A material of static friction, dynamic friction and restitution: the id is written when the
// out-pointer is not null, 0 and below included; true only for a material made.
TDN_API bool tdn_physx5_create_material(int* material, float static_friction, float dynamic_friction,
                                        float restitution);
// The plugin's answers.
TDN_API bool tdn_physx5_kill_material(int material);
TDN_API bool tdn_physx5_update_material(int material, float static_friction, float dynamic_friction,
                                        float restitution);
TDN_API bool tdn_physx5_actor_set_material(int actor, int material);
TDN_API bool tdn_physx5_scene_add_actor(int scene, int actor);
TDN_API bool tdn_physx5_scene_remove_actor(int scene, int actor);
TDN_API bool tdn_physx5_kill_actor(int actor);

// Creators: the out-pointer is required; the id is written and true answered only for an actor
// made, which the forms with a scene then add to it. A density of 0 makes a static actor. The int
// after the shape's numbers is the plugin's value; the engine's plugin file reads it as a material
// id (0 or below: the default material).
TDN_API bool tdn_physx5_create_actor_plane(int scene, int* actor, float nx, float ny, float nz,
                                           float distance, int value);
TDN_API bool tdn_physx5_create_actor_plane_v2(int* actor, float nx, float ny, float nz, float distance,
                                              int value);
TDN_API bool tdn_physx5_create_actor_sphere(int scene, int* actor, float x, float y, float z, float radius,
                                            float density, int value);
TDN_API bool tdn_physx5_create_actor_sphere_v2(int* actor, float x, float y, float z, float radius,
                                               float density, int value);
// Along y: the radius, then the half-height.
TDN_API bool tdn_physx5_create_actor_capsule(int scene, int* actor, float x, float y, float z, float radius,
                                             float half_height, float density, int value);
TDN_API bool tdn_physx5_create_actor_capsule_v2(int* actor, float x, float y, float z, float radius,
                                                float half_height, float density, int value);
// Half-extents, then the value, then three Euler angles.
TDN_API bool tdn_physx5_create_actor_box(int scene, int* actor, float x, float y, float z, float hx, float hy,
                                         float hz, float density, int value, float ax, float ay, float az);
TDN_API bool tdn_physx5_create_actor_box_v2(int* actor, float x, float y, float z, float hx, float hy,
                                            float hz, float density, int value, float ax, float ay, float az);
// A mesh of window 0 (false when there is none): a flag not 0 makes a static triangle mesh, 0 a
// convex hull.
TDN_API bool tdn_physx5_create_actor_mesh(int scene, int* actor, int mesh, int flag, float x, float y,
                                          float z, float density, int value);
TDN_API bool tdn_physx5_create_actor_mesh_v2(int* actor, int mesh, int flag, float x, float y, float z,
                                             float density, int value);

// Poses: true once the plugin was called. The getters write each non-null component.
TDN_API bool tdn_physx5_set_actor_position(int actor, float x, float y, float z);
TDN_API bool tdn_physx5_set_actor_orientation(int actor, float x, float y, float z, float w);
TDN_API bool tdn_physx5_set_actor_euler_angles(int actor, float ax, float ay, float az);
TDN_API bool tdn_physx5_set_actor_transform(int actor, float x, float y, float z, float qx, float qy,
                                            float qz, float qw);
TDN_API bool tdn_physx5_get_actor_position(int actor, float* x, float* y, float* z);
TDN_API bool tdn_physx5_get_actor_orientation(int actor, float* x, float* y, float* z, float* w);
// Matrix (16), position (3) and orientation (4); each may be null.
TDN_API void tdn_physx5_actor_get_transform(int actor, float* matrix, float* position, float* orientation);

// The actor's pose onto a 3D object of window 0 (false without one); _v3 lets the plugin apply it,
// handing it a null object when there is none; _with_scale scales the object and its position.
TDN_API bool tdn_physx5_apply_actor_transform(int actor, int object);
TDN_API bool tdn_physx5_apply_actor_transform_v2(int actor, int object);
TDN_API void tdn_physx5_apply_actor_transform_v3(int actor, int object);
TDN_API bool tdn_physx5_apply_actor_transform_with_scale(int actor, int object, float sx, float sy, float sz);
// Binds a 3D object of window 0, or else a mesh of the kernel's scene, or else nothing, to the actor
// (scene_sync_3d_objects moves it).
TDN_API bool tdn_physx5_actor_set_3d_object(int actor, int object, int value);

// Dynamics: the plugin's answers. The getters hand the caller's pointers on (three floats for a
// velocity, one for a threshold or squared speed, one int for the sleeping state).
TDN_API bool tdn_physx5_actor_set_stabilization_threshold(int actor, float threshold);
TDN_API bool tdn_physx5_actor_set_sleep_threshold(int actor, float threshold);
TDN_API bool tdn_physx5_actor_get_sleep_threshold(int actor, float* threshold);
TDN_API bool tdn_physx5_actor_is_sleeping(int actor, int* sleeping);
TDN_API bool tdn_physx5_actor_put_to_sleep(int actor);
TDN_API bool tdn_physx5_actor_wake_up(int actor, float counter);
TDN_API bool tdn_physx5_actor_set_linear_damping(int actor, float damping);
TDN_API bool tdn_physx5_actor_set_angular_damping(int actor, float damping);
TDN_API bool tdn_physx5_actor_update_mass(int actor, float density);
TDN_API void tdn_physx5_actor_clear_forces(int actor);
TDN_API bool tdn_physx5_actor_set_linear_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_physx5_actor_get_linear_velocity(int actor, float* velocity);
TDN_API bool tdn_physx5_actor_get_linear_speed2(int actor, float* speed2);
TDN_API bool tdn_physx5_actor_set_angular_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_physx5_actor_get_angular_velocity(int actor, float* velocity);
TDN_API bool tdn_physx5_actor_get_angular_speed2(int actor, float* speed2);
TDN_API bool tdn_physx5_actor_set_kinematic_state(int actor, bool kinematic);
TDN_API bool tdn_physx5_actor_enable_ccd(int actor, bool enable);
TDN_API bool tdn_physx5_actor_set_solver_iterations(int actor, int position, int velocity);
TDN_API bool tdn_physx5_actor_set_max_depenetration_velocity(int actor, float velocity);
TDN_API bool tdn_physx5_actor_set_gravity_state(int actor, bool gravity);
// Kinematic targets: a position and Euler angles, or a position and a quaternion.
TDN_API bool tdn_physx5_actor_set_kinematic_target(int actor, float x, float y, float z, float ax, float ay,
                                                   float az);
TDN_API bool tdn_physx5_actor_set_kinematic_target_v2(int actor, float x, float y, float z, float qx,
                                                      float qy, float qz, float qw);
// The object first: its absolute position and orientation become the actor's target.
TDN_API bool tdn_physx5_actor_set_kinematic_target_transform(int object, int actor);
// Force modes: 0 force, 1 impulse, 2 velocity change, 3 acceleration.
TDN_API bool tdn_physx5_actor_add_force(int actor, float x, float y, float z, int mode);
TDN_API bool tdn_physx5_actor_add_force_at_position(int actor, float fx, float fy, float fz, float px,
                                                    float py, float pz, int mode);
// The count of contact points on the actor in the last step and the first one's position; null
// outputs are skipped.
TDN_API bool tdn_physx5_actor_get_contact_info(int actor, int* count, float* position);

// ---- Joints (all cached only) ----
// A joint of the kind between two actors, each with a local frame of a position and three Euler
// angles (every pointer to three floats, required). The first argument is not used. The id is
// written when the out-pointer is not null, 0 and below included; true only for a joint made.
TDN_API bool tdn_physx5_joint_create(int unused, int* joint, int kind, int actor0, const float* position0,
                                     const float* angles0, int actor1, const float* position1,
                                     const float* angles1);
// The plugin's answers; a setter of another kind's parameters is the plugin's to refuse.
TDN_API bool tdn_physx5_joint_kill(int joint);
TDN_API bool tdn_physx5_joint_kill_all();
TDN_API bool tdn_physx5_joint_set_break_force(int joint, float force, float torque);
// Whether the joint broke under its break force; it stays a joint id.
TDN_API bool tdn_physx5_joint_is_broken(int joint);
TDN_API bool tdn_physx5_joint_distance_set_distances(int joint, float minimum, float maximum);
TDN_API bool tdn_physx5_joint_distance_set_spring(int joint, float stiffness, float damping);
TDN_API bool tdn_physx5_joint_prismatic_set_limits(int joint, float lower, float upper, float stiffness);
TDN_API bool tdn_physx5_joint_revolute_set_rotational_limits(int joint, float lower, float upper,
                                                             float stiffness);
// Six floats.
TDN_API bool tdn_physx5_joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4,
                                                          float a5, float a6);
TDN_API bool tdn_physx5_joint_set_motor_params(int joint, float velocity, float max_force, bool drive,
                                               bool free_spin);
TDN_API bool tdn_physx5_joint_spherical_set_limit_cone(int joint, float y_angle, float z_angle,
                                                       float contact);

// ---- Position-based particle systems (all cached only) ----
// A particle system of the scene. create_v1 takes (particle count, neighbourhood cap, a value the
// plugin reserves, rest offset, contact offset) and hands the plugin a buffer cap of 100000 as its
// last argument, which no caller changes; create_v2 takes (particle count, rest offset, contact
// offset). The id is written when the out-pointer is not null, 0 and below included; true only for
// a particle system made. Counts past the plugin's caps make none.
TDN_API bool tdn_physx5_particle_system_create_v1(int scene, int* particles, unsigned int count,
                                                  unsigned int neighbours, unsigned int reserved,
                                                  float rest_offset, float contact_offset);
TDN_API bool tdn_physx5_particle_system_create_v2(int scene, int* particles, unsigned int count,
                                                  float rest_offset, float contact_offset);
// The setters answer true once the plugin was called, whatever it did with the value.
TDN_API bool tdn_physx5_particle_system_set_num_active_particles(int particles, unsigned int count);
// A null out-pointer answers false.
TDN_API bool tdn_physx5_particle_system_get_num_active_particles(int particles, unsigned int* count);
// Positions between the particle system and a vertex pool of the current window (a node of type 28
// exactly: false for any other), or the particle pool of a core particle system of the kernel's
// scene (type 35 exactly, looked up in the scene registry, not a window's copy). `count` is how
// many particles move (0: all that fit); the plugin clamps it to the particle system and to the
// pool, and refuses positions from a pool that are not finite, whole.
TDN_API bool tdn_physx5_particle_system_position_from_vertex_pool(int particles, int pool,
                                                                  unsigned int count);
TDN_API bool tdn_physx5_particle_system_position_to_vertex_pool(int particles, int pool, unsigned int count);
TDN_API bool tdn_physx5_particle_system_position_from_tdc_particle_system(int particles, int system,
                                                                          unsigned int count);
TDN_API bool tdn_physx5_particle_system_position_to_tdc_particle_system(int particles, int system,
                                                                        unsigned int count);
TDN_API bool tdn_physx5_particle_system_pbd_set_wind(int particles, float x, float y, float z);
TDN_API bool tdn_physx5_particle_system_pbd_set_fluid_boundary_density_scale(int particles, float scale);
TDN_API bool tdn_physx5_particle_system_pbd_set_fluid_rest_offset(int particles, float offset);
// The neighbour grid's cells a side.
TDN_API bool tdn_physx5_particle_system_pbd_set_grid_size_xyz(int particles, unsigned int x, unsigned int y,
                                                              unsigned int z);
TDN_API bool tdn_physx5_particle_system_set_solver_iteration_counts(int particles, unsigned int position,
                                                                    unsigned int velocity);
// Flags by name: "self_collide", "self_collide_filter" and "fluid". The name is handed on as given,
// null included; the plugin ignores a name it does not know.
TDN_API bool tdn_physx5_particle_system_set_particle_flag(int particles, const char* flag, bool state);
TDN_API bool tdn_physx5_particle_system_set_max_depenetration_velocity(int particles, float velocity);
TDN_API bool tdn_physx5_particle_system_set_max_velocity(int particles, float velocity);
TDN_API bool tdn_physx5_particle_system_set_rest_contact_offset(int particles, float rest, float contact);
TDN_API bool tdn_physx5_particle_system_set_particle_contact_offset(int particles, float offset);
TDN_API bool tdn_physx5_particle_system_enable_ccd(int particles, bool enable);
TDN_API bool tdn_physx5_particle_system_pbd_material_set_viscosity(int particles, float viscosity);
TDN_API bool tdn_physx5_particle_system_pbd_material_set_surface_tension(int particles, float tension);
TDN_API bool tdn_physx5_particle_system_pbd_material_set_cohesion(int particles, float cohesion);
TDN_API bool tdn_physx5_particle_system_pbd_material_set_vorticity_confinement(int particles,
                                                                               float confinement);
