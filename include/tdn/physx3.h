#pragma once
// The exported PhysX 3 family: scenes made from a description, global settings, stepping, and the
// plugin's version and GPU information, answered by the plugin of kind "PhysX3"
// (tdc/physx_plugins.h says what the engine's own plugin file accepts). Scenes are int ids that the
// plugin makes; the engine keeps none of them and passes them on as given.
//
// The functions marked "loads" obtain the plugin on first use, loading the file registered for
// "PhysX3" (a failed load is tried again on the next call); every other one reads the engine's cache
// and answers false until a loading one has loaded it. Without the plugin every function answers
// false and calls nothing. Otherwise a function answers true once the plugin was called, or the
// plugin's answer where its line says so. Null out-pointers answer false before the plugin is
// called.

#include "tdn/export.h"
#include "tdn/physx_scene.h"

// Loads: the plugin is there.
TDN_API bool tdn_physx3_load_plugin();
// Loads; hands the renderer context of window 0 to the plugin, then starts it (its answer). False
// without a window or renderer, the plugin staying loaded.
TDN_API bool tdn_physx3_start();
// The plugin's answer; never loads.
TDN_API bool tdn_physx3_stop();
// Loads: three version numbers.
TDN_API bool tdn_physx3_get_version(int* version);
TDN_API bool tdn_physx3_get_physx_version(unsigned int* version);

// Loads. The plugin's information about its CUDA GPU: read_physx_info answers the plugin's answer;
// the name is false when the plugin reports none (the buffer, 128 bytes, untouched).
TDN_API bool tdn_physx3_read_physx_info();
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_name(char* name);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_num_multiprocessors(int* count);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_clock_frequency_khz(int* frequency);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_total_memory_size_kb(int* size);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_is_dedicated(int* dedicated);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_support_arch(const char* arch, int* supported);

// Loads. The GPU queries: the name is "CPU" when the plugin reports no GPU; the memory size is the
// plugin's KB figure in whole MB. is_gpu_supported, gpu_is_dedicated and gpu_is_arch_sm_supported
// answer the plugin's answer.
TDN_API bool tdn_physx3_is_gpu_supported();
TDN_API bool tdn_physx3_gpu_get_name(char* name);
// Also false without a kernel state.
TDN_API bool tdn_physx3_gpu_get_num_multiprocessors(unsigned long long* count);
TDN_API bool tdn_physx3_gpu_get_clock_frequency_khz(unsigned long long* frequency);
TDN_API bool tdn_physx3_gpu_get_total_memory_size_mb(unsigned long long* size);
TDN_API bool tdn_physx3_gpu_is_dedicated();
TDN_API bool tdn_physx3_gpu_is_arch_sm_supported(const char* arch);

// Loads: settings for the scenes made after them. set_simulation_scales answers the plugin's
// answer.
TDN_API bool tdn_physx3_set_simulation_scales(float length, float mass, float speed);
TDN_API bool tdn_physx3_set_gpu_mem_size_factor(int factor);
TDN_API bool tdn_physx3_set_solver_iteration_counts(int position, int velocity);
TDN_API bool tdn_physx3_set_max_depenetration_velocity(float velocity);
TDN_API bool tdn_physx3_set_contact_rest_offset(float contact, float rest);

// A scene from the record (see tdn/physx_scene.h): the id is written when the out-pointer is not
// null, 0 and below included; true only for a scene made. A null record answers false.
TDN_API bool tdn_physx3_create_scene(int* scene, const physx3_scene_config* record);
// The plugin's answers.
TDN_API bool tdn_physx3_set_scene_gravity(int scene, float x, float y, float z);
// Takes as many fixed steps as the elapsed time holds (see tdc/physx_plugins.h).
TDN_API bool tdn_physx3_run_simulation(int scene, float elapsed, float fixed_step);
TDN_API bool tdn_physx3_run_simulation_step(int scene, float dt);
TDN_API bool tdn_physx3_fetch_results(int scene);
TDN_API bool tdn_physx3_check_results(int scene);
// The scene id is not used: the plugin moves the bound objects of every scene, or forgets every
// scene's contacts.
TDN_API bool tdn_physx3_scene_sync_3d_objects(int scene);
TDN_API bool tdn_physx3_scene_reset_all_contacts(int scene);
// The visual debugger; the plugin's answers (the engine's own plugin file has none: false).
TDN_API bool tdn_physx3_pvd_connect(const char* address, int port);
TDN_API bool tdn_physx3_pvd_disconnect();

// ---- Materials and actors (all cached only) ----
// A material of static friction, dynamic friction and restitution: the id is written when the
// out-pointer is not null, 0 and below included; true only for a material made.
TDN_API bool tdn_physx3_create_material(int* material, float static_friction, float dynamic_friction,
                                        float restitution);
// The plugin's answers.
TDN_API bool tdn_physx3_kill_material(int material);
TDN_API bool tdn_physx3_update_material(int material, float static_friction, float dynamic_friction,
                                        float restitution);
TDN_API bool tdn_physx3_actor_set_material(int actor, int material);
TDN_API bool tdn_physx3_scene_add_actor(int scene, int actor);
TDN_API bool tdn_physx3_scene_remove_actor(int scene, int actor);
TDN_API bool tdn_physx3_kill_actor(int actor);

// Creators: the out-pointer is required; the id is written and true answered only for an actor
// made, which the forms with a scene then add to it. A density of 0 makes a static actor.
TDN_API bool tdn_physx3_create_actor_plane(int scene, int* actor, float nx, float ny, float nz,
                                           float distance, int material);
TDN_API bool tdn_physx3_create_actor_plane_v2(int* actor, float nx, float ny, float nz, float distance,
                                              int material);
TDN_API bool tdn_physx3_create_actor_sphere(int scene, int* actor, float x, float y, float z, float radius,
                                            float density, int material);
TDN_API bool tdn_physx3_create_actor_sphere_v2(int* actor, float x, float y, float z, float radius,
                                               float density, int material);
// Along y: the radius, then the half-height.
TDN_API bool tdn_physx3_create_actor_capsule(int scene, int* actor, float x, float y, float z, float radius,
                                             float half_height, float density, int material);
TDN_API bool tdn_physx3_create_actor_capsule_v2(int* actor, float x, float y, float z, float radius,
                                                float half_height, float density, int material);
// Half-extents, then the material, then three Euler angles.
TDN_API bool tdn_physx3_create_actor_box(int scene, int* actor, float x, float y, float z, float hx, float hy,
                                         float hz, float density, int material, float ax, float ay, float az);
TDN_API bool tdn_physx3_create_actor_box_v2(int* actor, float x, float y, float z, float hx, float hy,
                                            float hz, float density, int material, float ax, float ay,
                                            float az);
// A mesh of window 0 (false when there is none): a flag not 0 makes a static triangle mesh, 0 a
// convex hull. True once the mesh was found, the id written only for an actor made.
TDN_API bool tdn_physx3_create_actor_mesh(int scene, int* actor, int mesh, int flag, float x, float y,
                                          float z, float density, int material);
TDN_API bool tdn_physx3_create_actor_mesh_v2(int* actor, int mesh, int flag, float x, float y, float z,
                                             float density, int material);

// Poses: true once the plugin was called. The getters write each non-null component.
TDN_API bool tdn_physx3_set_actor_position(int actor, float x, float y, float z);
TDN_API bool tdn_physx3_set_actor_orientation(int actor, float x, float y, float z, float w);
TDN_API bool tdn_physx3_set_actor_euler_angles(int actor, float ax, float ay, float az);
TDN_API bool tdn_physx3_set_actor_transform(int actor, float x, float y, float z, float qx, float qy,
                                            float qz, float qw);
TDN_API bool tdn_physx3_get_actor_position(int actor, float* x, float* y, float* z);
TDN_API bool tdn_physx3_get_actor_orientation(int actor, float* x, float* y, float* z, float* w);
// Matrix (16), position (3) and orientation (4); each may be null.
TDN_API void tdn_physx3_actor_get_transform(int actor, float* matrix, float* position, float* orientation);

// The actor's pose onto a 3D object of window 0 (false without one); _v3 lets the plugin apply it,
// handing it a null object when there is none; _with_scale scales the object and its position.
TDN_API bool tdn_physx3_apply_actor_transform(int actor, int object);
TDN_API bool tdn_physx3_apply_actor_transform_v2(int actor, int object);
TDN_API void tdn_physx3_apply_actor_transform_v3(int actor, int object);
TDN_API bool tdn_physx3_apply_actor_transform_with_scale(int actor, int object, float sx, float sy, float sz);
// Binds a 3D object of window 0, or else a mesh of the kernel's scene, or else nothing, to the actor
// (scene_sync_3d_objects moves it).
TDN_API bool tdn_physx3_actor_set_3d_object(int actor, int object, int value);

// Dynamics: the plugin's answers. The getters hand the caller's pointers on (three floats for a
// velocity, one for a threshold or squared speed, one int for the sleeping state).
TDN_API bool tdn_physx3_actor_set_stabilization_threshold(int actor, float threshold);
TDN_API bool tdn_physx3_actor_set_sleep_threshold(int actor, float threshold);
TDN_API bool tdn_physx3_actor_get_sleep_threshold(int actor, float* threshold);
TDN_API bool tdn_physx3_actor_is_sleeping(int actor, int* sleeping);
TDN_API bool tdn_physx3_actor_put_to_sleep(int actor);
TDN_API bool tdn_physx3_actor_wake_up(int actor, float counter);
TDN_API bool tdn_physx3_actor_set_linear_damping(int actor, float damping);
TDN_API bool tdn_physx3_actor_set_angular_damping(int actor, float damping);
TDN_API bool tdn_physx3_actor_update_mass(int actor, float density);
TDN_API void tdn_physx3_actor_clear_forces(int actor);
TDN_API bool tdn_physx3_actor_set_linear_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_physx3_actor_get_linear_velocity(int actor, float* velocity);
TDN_API bool tdn_physx3_actor_get_linear_speed2(int actor, float* speed2);
TDN_API bool tdn_physx3_actor_set_angular_velocity(int actor, float x, float y, float z);
TDN_API bool tdn_physx3_actor_get_angular_velocity(int actor, float* velocity);
TDN_API bool tdn_physx3_actor_get_angular_speed2(int actor, float* speed2);
TDN_API bool tdn_physx3_actor_set_kinematic_state(int actor, bool kinematic);
TDN_API bool tdn_physx3_actor_enable_ccd(int actor, bool enable);
TDN_API bool tdn_physx3_actor_set_solver_iterations(int actor, int position, int velocity);
TDN_API bool tdn_physx3_actor_set_max_depenetration_velocity(int actor, float velocity);
TDN_API bool tdn_physx3_actor_set_gravity_state(int actor, bool gravity);
// Kinematic targets: a position and Euler angles, or a position and a quaternion.
TDN_API bool tdn_physx3_actor_set_kinematic_target(int actor, float x, float y, float z, float ax, float ay,
                                                   float az);
TDN_API bool tdn_physx3_actor_set_kinematic_target_v2(int actor, float x, float y, float z, float qx,
                                                      float qy, float qz, float qw);
// The object first: its absolute position and orientation become the actor's target.
TDN_API bool tdn_physx3_actor_set_kinematic_target_transform(int object, int actor);
// Force modes: 0 force, 1 impulse, 2 velocity change, 3 acceleration.
TDN_API bool tdn_physx3_actor_add_force(int actor, float x, float y, float z, int mode);
TDN_API bool tdn_physx3_actor_add_force_at_position(int actor, float fx, float fy, float fz, float px,
                                                    float py, float pz, int mode);
// The count of contact points on the actor in the last step and the first one's position; null
// outputs are skipped.
TDN_API bool tdn_physx3_actor_get_contact_info(int actor, int* count, float* position);

// ---- Joints (cached only) ----
// A joint of kind 0 fixed, 1 distance, 2 prismatic, 3 revolute or 4 spherical between two actors
// (0 for the world), each with its frame: a position and three Euler angles (three floats each,
// required). The first argument is not used. The id is written when the out-pointer is not null,
// 0 and below included; true only for a joint made.
TDN_API bool tdn_physx3_joint_create(int unused, int* joint, int kind, int actor0, const float* position0,
                                     const float* angles0, int actor1, const float* position1,
                                     const float* angles1);
// The plugin's answers.
TDN_API bool tdn_physx3_joint_kill(int joint);
TDN_API bool tdn_physx3_joint_kill_all();
TDN_API bool tdn_physx3_joint_set_break_force(int joint, float force, float torque);
TDN_API bool tdn_physx3_joint_distance_set_distances(int joint, float minimum, float maximum);
TDN_API bool tdn_physx3_joint_distance_set_spring(int joint, float stiffness, float damping);
TDN_API bool tdn_physx3_joint_prismatic_set_limits(int joint, float lower, float upper, float stiffness);
TDN_API bool tdn_physx3_joint_revolute_set_rotational_limits(int joint, float lower, float upper,
                                                             float stiffness);
TDN_API bool tdn_physx3_joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4,
                                                          float a5, float a6, float a7);
// Velocity, maximum force, drive on and free spin.
TDN_API bool tdn_physx3_joint_set_motor_params(int joint, float velocity, float max_force, bool drive,
                                               bool free_spin);
TDN_API bool tdn_physx3_joint_spherical_set_limit_cone(int joint, float y_angle, float z_angle,
                                                       float contact);

// ---- Particle systems (cached only) ----
// A system of `count` particles (1 to 2^20) in the scene: a not 0 collides with the scene's actors,
// b asks for per-particle rest offsets (kept). The particles are active from the first copy of
// positions into them. The id is written when the out-pointer is not null, 0 and below included;
// true only for a system made.
TDN_API bool tdn_physx3_particle_system_create(int scene, int* particles, unsigned long long count, int a,
                                               int b);
// A fluid: f1 to f7 are the rest offset, contact offset, particle mass, viscosity, stiffness, damping
// and restitution; the plugin receives (scene, count, a, f1 ... f7, b).
TDN_API bool tdn_physx3_particle_system_create_fluid(int scene, int* particles, unsigned long long count,
                                                     float f1, float f2, float f3, int a, int b, float f4,
                                                     float f5, float f6, float f7);
// Copies of the first min(particles, pool) positions between a system and a vertex pool (exactly a
// vertex pool of window 0) or a core particle system's pool (exactly a particle system of window
// 0); also false without a kernel state. A copy in with a position that is not finite copies
// nothing. The plugin's answers.
TDN_API bool tdn_physx3_particle_system_position_to_vertex_pool(int particles, int pool);
TDN_API bool tdn_physx3_particle_system_position_from_vertex_pool(int particles, int pool);
TDN_API bool tdn_physx3_particle_system_to_TDC_ps(int particles, int system);
TDN_API bool tdn_physx3_particle_system_from_TDC_ps(int particles, int system);
// Kept: there is no GPU.
TDN_API bool tdn_physx3_particle_system_set_gpu_state(int particles, int gpu);

// ---- Cloth (cached only) ----
// A cloth from a mesh of the window (by the window-id rule) at a frame: the position, three Euler
// angles and the initial external acceleration, three floats each (required); the flag is kept.
// Also false without a kernel state, the window or the mesh. The id is written when the
// out-pointer is not null, 0 and below included; true only for a cloth made.
TDN_API bool tdn_physx3_cloth_create_from_mesh(int window, int scene, int mesh, int* cloth, int flag,
                                               const float* position, const float* angles,
                                               const float* acceleration);
// Writes 1 or 0 (always 0: there is no GPU); the out-pointer is required.
TDN_API bool tdn_physx3_cloth_is_running_on_gpu(int cloth, int* gpu);
TDN_API bool tdn_physx3_cloth_set_gpu_state(int cloth, int gpu);
// The cloth's node positions (a) and normals (b) into the mesh, or the mesh's vertex particles into
// the nodes; the mesh of the window by the window-id rule. The plugin's answers.
TDN_API bool tdn_physx3_cloth_update_mesh_vertex_data(int window, int cloth, int mesh, int a, int b);
TDN_API bool tdn_physx3_cloth_update_particles_from_mesh_particles(int window, int cloth, int mesh);
// Three floats, required.
TDN_API bool tdn_physx3_cloth_set_external_acceleration(int cloth, const float* acceleration);
TDN_API bool tdn_physx3_cloth_set_damping_coefficient(int cloth, float damping);
TDN_API bool tdn_physx3_cloth_set_friction_coefficient(int cloth, float friction);
TDN_API bool tdn_physx3_cloth_set_drag_coefficient(int cloth, float drag);
TDN_API bool tdn_physx3_cloth_set_solver_frequency(int cloth, float frequency);
TDN_API bool tdn_physx3_cloth_set_solver_type(int cloth, int type);
TDN_API bool tdn_physx3_cloth_set_stiffness(int cloth, float stiffness);
// A plane (a, b, c, d: a x + b y + c z + d = 0) or a sphere (x, y, z, radius) the cloth collides
// with: four floats, copied, required.
TDN_API bool tdn_physx3_cloth_add_collision_plane(int cloth, const float* plane);
TDN_API bool tdn_physx3_cloth_set_collision_sphere(int cloth, const float* sphere);
