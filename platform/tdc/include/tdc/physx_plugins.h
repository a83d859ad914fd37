#pragma once
// The three rigid-body plugin kinds "PhysX3", "PhysX4" and "PhysX5": scenes made from a
// description, materials, actors of five shapes, poses, dynamics, joints, contacts, the tie between
// an actor and a 3D object, and per kind cloth (PhysX 3), particle systems (PhysX 3) and
// position-based particle systems (PhysX 5). The three interfaces differ in their slot layouts and
// in a few operations; everything else means the same in all three.
//
// Scenes, materials, actors, joints, cloths and particle systems are int ids that the plugin makes
// (greater than 0; 0 for nothing made). A position handed over by pointer is four floats (x, y, z,
// 1), an orientation four (a quaternion x, y, z, w), a matrix sixteen, column-major as tdc::mat4
// keeps it.
//
// The plugin files built here (platform/plugins/physx3 and the kinds after it) are one core on
// Bullet 3.24 (platform/plugins/physx_core) behind thin adaptors, so that the three kinds answer
// alike:
// - A scene is a btSoftRigidDynamicsWorld with the description's gravity (x, y, z; w is not used);
//   a non-finite gravity makes no scene. Broad phase 1 ("sap") sweeps its pairs with a btAxisSweep3
//   over the default bounds (-1000, 0, -1000) to (1000, 1000, 1000), 2 ("mbp") with one over the
//   description's bounds (its minimum below its maximum on every axis); 3 ("gpu") and 4 ("abp")
//   use a btDbvtBroadphase. Any other code makes no scene.
// - Option 0 of the description turns continuous collision on for the scene's dynamic actors. The
//   scene value, options 1 to 3, the GPU byte and the reserved byte are kept and not used.
// - The solver type (PhysX 4 and 5) is 0 for the sequential impulse solver and 1 for the same with
//   split impulses.
// - run_simulation(scene, elapsed, fixed step) takes as many fixed steps as the elapsed time holds,
//   at most kPhysXMaxSubSteps per call; the rest of the time is dropped, with one trace.
//   run_simulation_step(scene, dt) takes one step. A time of 0 is accepted and moves nothing; a
//   negative or non-finite time, a fixed step of 0 or below and a single or fixed step longer than
//   kMaxStep are refused. Steps are synchronous: fetch_results and check_results answer true for a
//   scene that exists.
// - There is no CUDA GPU: the information operations answer no name, counts of 0, not dedicated
//   and no architecture; is_gpu_supported answers false and gpu_get_name null. There is no visual
//   debugger: pvd_connect answers false and opens no socket, pvd_disconnect answers false. The
//   global settings (simulation scales, GPU memory factor, solver iteration counts, depenetration
//   velocity, contact and rest offsets) are checked and kept: scenes made after them take the
//   solver iteration count.
// - get_version writes (1, 0, 0), the adaptor's version; get_physx_version answers the kind's
//   number (3, 4 or 5). PhysX 3's renderer context is kept and not used.
// - Materials are (static friction, dynamic friction, restitution); Bullet takes the dynamic
//   friction. A creator's material 0 or below gives (0.5, 0.5, 0); an unknown one makes no actor.
//   A killed material leaves its values on the actors that took them.
// - Actor shapes: plane (normal x, y, z and distance: the plane n.p = distance, always static);
//   sphere (x, y, z, radius, density); capsule (x, y, z, radius, half-height, density, along y); box
//   (x, y, z, half-extents x, y, z, density, then the material, then three Euler angles); mesh (a
//   flag true for a static triangle mesh, false for a convex hull, then x, y, z and density; the
//   triangles copied). The mass is the density times the shape's volume (a hull's: its bounding
//   box's); a density of 0 makes a static actor. Creators make an actor in no scene.
// - Forces: mode 0 force, 1 impulse, 2 velocity change, 3 acceleration. Kinematic targets are a
//   position and Euler angles (six floats) or a position and a quaternion (seven), for an actor in
//   the kinematic state only. Per-actor solver iterations raise the actor's scene's count to the
//   largest asked; stabilisation thresholds and maximum depenetration velocities are kept (Bullet
//   has neither per body). The sleep threshold is Bullet's linear and angular sleeping threshold.
// - An actor's contact information is the count of contact points on it in the last step and the
//   first one's position. Bound 3D objects are watched (a killed one is skipped);
//   scene_sync_3d_objects moves every bound object of every scene; grb_instancing_apply_transform
//   writes one instance's position and rotation and skips an instance past the mesh's count.
// - Joints: kind 0 fixed, 1 distance, 2 prismatic, 3 revolute, 4 spherical, on Bullet's fixed,
//   six-degree spring, slider, hinge and point-to-point constraints between the two actors' frames
//   (each a position and orientation in its actor's own frame; actor 0 is the world). A distance
//   joint keeps the offset along the first frame's x axis within its distances (0 to 0 until set).
//   The break force becomes the breaking impulse threshold of one step. Motor parameters are
//   velocity, maximum force, drive on and free spin (kept), for revolute and prismatic joints. The
//   revolute angular limits are Bullet's hinge limits (lower, upper, softness, bias, relaxation),
//   the rest kept; the spherical cone is kept (the point-to-point constraint has none). A killed
//   actor, or one that leaves its scene, takes its joints with it.
// - Cloth (PhysX 3) is a btSoftBody made from the mesh's triangles at the given frame, one node of
//   mass 1 per vertex; the vector is its external acceleration, added each step. Stiffness is the
//   linear stiffness (0 to 1), damping, friction and drag the soft body's coefficients, and the
//   solver frequency gives frequency / 60 iterations a step; the flag and the solver type are kept
//   and the GPU state is always false. A collision plane or sphere becomes a static body of the
//   cloth's scene. cloth_update_mesh_vertex_data writes positions (flag a) and normals (flag b) into
//   the mesh; cloth_update_particles_from_mesh_particles moves the nodes to the mesh's vertex
//   particles.
// - Particle systems (PhysX 3) run on the position-based solver (platform/plugins/pbd): `count`
//   particles (1 to kPhysXMaxParticles) that are active from the first copy of positions into them;
//   flag a collides them with the scene's planes, spheres, capsules and boxes, handed over at each
//   step with the scene's gravity; flag b (per-particle rest offsets) is kept. The fluid's seven
//   floats are rest offset (half the solver's radius), contact offset, particle mass (0 refused),
//   viscosity, stiffness (kept), damping and restitution. Copies move the first min(particles,
//   pool) positions; a copy in with a position that is not finite copies nothing.
// - PhysX 5's position-based particle systems are particle systems of the same kind that always
//   collide with their scene's planes and shapes. create_v1(scene, count, neighbourhood cap,
//   reserved, rest offset, contact offset, buffer cap) and create_v2(scene, count, rest offset,
//   contact offset): the buffer cap is 1 to kPhysXMaxParticles (create_v2's is that), the count 1
//   to the cap, the rest offset above 0 and the contact offset at least as large; the neighbourhood
//   cap and the reserved value are kept (the solver keeps its pbd::kMaxNeighbours nearest). The
//   rest offset is the solver's "collisionDistance", the contact offset's excess over it its
//   "shapeCollisionMargin", and the contact offset its first "radius". New particles are a fluid
//   that collides with itself, active from the first copy of a position into them;
//   set_num_active_particles steps the first n of those (n at most the count). The settings map
//   onto the solver's of their names: wind "wind", fluid rest offset "fluidRestDistance" (twice
//   it), grid size "gridSize" (1 to 1,024 a side, at most 2^24 cells), position iterations
//   "numIterations" (1 to kPhysXMaxIterations, at most the solver's 100 used), maximum velocity
//   "maxSpeed", rest and contact offsets as at creation, particle contact offset "radius",
//   viscosity, surface tension, cohesion and vorticity confinement; the velocity iterations (0 to
//   kPhysXMaxIterations), the fluid's boundary density scale (0 to 1), the maximum depenetration
//   velocity and CCD are kept. The flags "self_collide", "self_collide_filter" and "fluid" set the
//   particles' phase; any other name, or none, changes nothing. A transfer moves as many positions
//   as its value says (0: all that fit), within the particle system and the pool; a copy in with a
//   position that is not finite copies nothing, and a missing or empty pool moves nothing.
//   fetch_results_particle_system answers true for a scene that exists (steps are synchronous).
// - PhysX 5's creators take an int value where the other kinds take a material: it is read as the
//   material id. joint_is_broken answers whether the joint's break force has broken it; the six
//   revolute angular limits are the hinge limits and one value kept.
// - Ids come from one counter per plugin that is never reused while it is loaded: a killed object's
//   id never names a later one. A stale or foreign id answers 0 or false and reaches no Bullet
//   object. One lock guards each plugin's state, so that several threads may call it at once.
// Bad numbers are refused with one warning each: non-finite numbers, positions and sizes past
// kPhysXMaxCoordinate, sizes and radii of 0 or below, negative densities, a plane normal of length
// 0, a mesh without faces, unknown broad phases, joint kinds and force modes, iteration counts
// outside 1 to kPhysXMaxIterations, and time steps as the stepping rule says. Null output pointers
// are skipped.

#include <cstdint>

#include "tdc/physics_plugin.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class Mesh;
class Node;
class Object;
class ParticlePool;
class VertexPool;

// The description a plugin's create_scene receives: little-endian, 68 bytes for PhysX 3; PhysX 4
// and PhysX 5 append the solver type (72 bytes).
struct PhysXSceneDesc {
    float gravity[4];  // x, y, z, w
    float scene_value;
    u8 options0;
    u8 options1;
    u8 options2;
    u8 options3;
    u8 gpu;
    u8 padding0[3];
    u32 broadphase;  // 1 sap, 2 mbp, 3 gpu, 4 abp
    u8 reserved;
    u8 padding1[3];
    float bounds_min[4];  // x, y, z, w
    float bounds_max[4];
};
static_assert(sizeof(PhysXSceneDesc) == 68);
static_assert(offsetof(PhysXSceneDesc, gravity) == 0);
static_assert(offsetof(PhysXSceneDesc, scene_value) == 16);
static_assert(offsetof(PhysXSceneDesc, options0) == 20);
static_assert(offsetof(PhysXSceneDesc, options1) == 21);
static_assert(offsetof(PhysXSceneDesc, options2) == 22);
static_assert(offsetof(PhysXSceneDesc, options3) == 23);
static_assert(offsetof(PhysXSceneDesc, gpu) == 24);
static_assert(offsetof(PhysXSceneDesc, broadphase) == 28);
static_assert(offsetof(PhysXSceneDesc, reserved) == 32);
static_assert(offsetof(PhysXSceneDesc, bounds_min) == 36);
static_assert(offsetof(PhysXSceneDesc, bounds_max) == 52);

// The PhysX 4 and PhysX 5 form.
struct PhysXSceneDescSolver {
    PhysXSceneDesc desc;
    u32 solver_type;  // 0 sequential impulses, 1 the same with split impulses
};
static_assert(sizeof(PhysXSceneDescSolver) == 72);
static_assert(offsetof(PhysXSceneDescSolver, solver_type) == 68);

// Broad-phase codes.
inline constexpr u32 kPhysXBroadphaseSap = 1;
inline constexpr u32 kPhysXBroadphaseMbp = 2;
inline constexpr u32 kPhysXBroadphaseGpu = 3;
inline constexpr u32 kPhysXBroadphaseAbp = 4;

// Limits of the plugin files built here.
inline constexpr int kPhysXMaxSubSteps = 1000;
inline constexpr int kPhysXMaxIterations = 255;
// The farthest a position may lie from the origin on any axis, and the largest size.
inline constexpr float kPhysXMaxCoordinate = 1e15f;
inline constexpr u64 kPhysXMaxParticles = u64{1} << 20;

// clang-format off
#define TDC_PLUGIN_SLOTS_PhysX3(OP, RESERVED)                                                                 \
    OP(9, bool, read_physx_info)                                                                              \
    OP(10, const char*, physx_info_get_cuda_gpu_name)                                                         \
    OP(11, int, physx_info_get_cuda_gpu_num_multiprocessors)                                                  \
    OP(12, int, physx_info_get_cuda_gpu_clock_frequency_khz)                                                  \
    OP(13, int, physx_info_get_cuda_gpu_total_memory_size_kb)                                                 \
    RESERVED(14)                                                                                              \
    OP(15, bool, physx_info_get_cuda_gpu_is_dedicated)                                                        \
    OP(16, bool, physx_info_get_cuda_gpu_support_arch, (const char*, arch, 0))                                \
    OP(17, void, get_version, (int*, version, 3))                                                             \
    OP(18, void, set_renderer_context, (::std::uintptr_t, context, 0))                                        \
    OP(19, bool, set_simulation_scales, (float, length, 0), (float, mass, 0), (float, speed, 0))             \
    OP(20, void, set_gpu_mem_size_factor, (int, factor, 0))                                                   \
    OP(21, void, set_solver_iteration_counts, (int, position, 0), (int, velocity, 0))                         \
    OP(22, void, set_max_depenetration_velocity, (float, velocity, 0))                                        \
    OP(23, void, set_contact_rest_offset, (float, contact, 0), (float, rest, 0))                              \
    OP(24, int, create_scene, (const ::tdc::PhysXSceneDesc*, desc, 1))                                        \
    RESERVED(25)                                                                                              \
    RESERVED(26)                                                                                              \
    RESERVED(27)                                                                                              \
    OP(28, bool, set_scene_gravity, (int, scene, 0), (float, x, 0), (float, y, 0), (float, z, 0))             \
    OP(29, bool, run_simulation, (int, scene, 0), (float, elapsed, 0), (float, fixed_step, 0))                \
    OP(30, bool, run_simulation_step, (int, scene, 0), (float, dt, 0))                                        \
    OP(31, bool, fetch_results, (int, scene, 0))                                                              \
    OP(32, bool, check_results, (int, scene, 0))                                                              \
    OP(33, void, actor_set_3d_object, (int, actor, 0), (::tdc::Node*, object, 0), (int, value, 0))            \
    OP(34, void, scene_sync_3d_objects)                                                                       \
    OP(35, void, actor_get_contact_info, (int, actor, 0), (int*, count, 1), (float*, position, 3))            \
    OP(36, void, scene_reset_all_contacts)                                                                    \
    OP(37, int, create_material, (float, static_friction, 0), (float, dynamic_friction, 0),                   \
       (float, restitution, 0))                                                                               \
    OP(38, bool, kill_material, (int, material, 0))                                                           \
    RESERVED(39)                                                                                              \
    RESERVED(40)                                                                                              \
    OP(41, bool, update_material, (int, material, 0), (float, static_friction, 0),                            \
       (float, dynamic_friction, 0), (float, restitution, 0))                                                 \
    OP(42, bool, scene_add_actor, (int, scene, 0), (int, actor, 0))                                           \
    OP(43, bool, scene_remove_actor, (int, scene, 0), (int, actor, 0))                                        \
    OP(44, bool, kill_actor, (int, actor, 0))                                                                 \
    RESERVED(45)                                                                                              \
    RESERVED(46)                                                                                              \
    OP(47, int, create_actor_plane, (float, nx, 0), (float, ny, 0), (float, nz, 0), (float, distance, 0),     \
       (int, material, 0))                                                                                    \
    OP(48, int, create_actor_sphere, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),         \
       (float, density, 0), (int, material, 0))                                                               \
    OP(49, int, create_actor_capsule, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),        \
       (float, half_height, 0), (float, density, 0), (int, material, 0))                                      \
    OP(50, int, create_actor_box, (float, x, 0), (float, y, 0), (float, z, 0), (float, hx, 0),                \
       (float, hy, 0), (float, hz, 0), (float, density, 0), (int, material, 0), (float, ax, 0),               \
       (float, ay, 0), (float, az, 0))                                                                        \
    RESERVED(51)                                                                                              \
    OP(52, int, create_actor_mesh, (bool, triangles, 0), (::tdc::Mesh*, mesh, 0), (float, x, 0),              \
       (float, y, 0), (float, z, 0), (float, density, 0), (int, material, 0))                                 \
    OP(53, void, set_actor_transform, (int, actor, 0), (const float*, position, 4),                           \
       (const float*, orientation, 4))                                                                        \
    OP(54, void, set_actor_position, (int, actor, 0), (const float*, position, 4))                            \
    OP(55, void, set_actor_orientation, (int, actor, 0), (const float*, orientation, 4))                      \
    OP(56, void, get_actor_position, (int, actor, 0), (float*, position, 4))                                  \
    OP(57, void, get_actor_orientation, (int, actor, 0), (float*, orientation, 4))                            \
    OP(58, void, get_actor_matrix, (int, actor, 0), (float*, matrix, 16))                                     \
    OP(59, void, apply_actor_transform, (int, actor, 0), (::tdc::Object*, object, 0))                         \
    OP(60, void, actor_get_transform, (int, actor, 0), (float*, matrix, 16), (float*, position, 3),           \
       (float*, orientation, 4))                                                                              \
    OP(61, void, grb_instancing_apply_transform, (int, actor, 0), (::tdc::Mesh*, mesh, 0),                    \
       (unsigned long long, instance, 0))                                                                     \
    OP(62, bool, actor_set_stabilization_threshold, (int, actor, 0), (float, threshold, 0))                   \
    OP(63, bool, actor_set_sleep_threshold, (int, actor, 0), (float, threshold, 0))                           \
    OP(64, bool, actor_get_sleep_threshold, (int, actor, 0), (float*, threshold, 1))                          \
    OP(65, bool, actor_is_sleeping, (int, actor, 0), (int*, sleeping, 1))                                     \
    OP(66, bool, actor_put_to_sleep, (int, actor, 0))                                                         \
    OP(67, bool, actor_wake_up, (int, actor, 0), (float, counter, 0))                                         \
    OP(68, bool, actor_set_linear_damping, (int, actor, 0), (float, damping, 0))                              \
    OP(69, bool, actor_set_angular_damping, (int, actor, 0), (float, damping, 0))                             \
    OP(70, bool, actor_set_material, (int, actor, 0), (int, material, 0))                                     \
    OP(71, bool, actor_update_mass, (int, actor, 0), (float, density, 0))                                     \
    OP(72, void, actor_clear_forces, (int, actor, 0))                                                         \
    OP(73, bool, actor_set_linear_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))     \
    OP(74, bool, actor_get_linear_velocity, (int, actor, 0), (float*, velocity, 3))                           \
    OP(75, bool, actor_get_linear_speed2, (int, actor, 0), (float*, speed2, 1))                               \
    OP(76, bool, actor_set_angular_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))    \
    OP(77, bool, actor_get_angular_velocity, (int, actor, 0), (float*, velocity, 3))                          \
    OP(78, bool, actor_get_angular_speed2, (int, actor, 0), (float*, speed2, 1))                              \
    OP(79, bool, actor_set_kinematic_state, (int, actor, 0), (bool, kinematic, 0))                            \
    OP(80, bool, actor_enable_ccd, (int, actor, 0), (bool, enable, 0))                                        \
    OP(81, bool, actor_set_solver_iterations, (int, actor, 0), (int, position, 0), (int, velocity, 0))        \
    OP(82, bool, actor_set_max_depenetration_velocity, (int, actor, 0), (float, velocity, 0))                 \
    OP(83, bool, actor_set_gravity_state, (int, actor, 0), (bool, gravity, 0))                                \
    OP(84, bool, actor_set_kinematic_target, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),    \
       (float, ax, 0), (float, ay, 0), (float, az, 0))                                                        \
    OP(85, bool, actor_set_kinematic_target_v2, (int, actor, 0), (float, x, 0), (float, y, 0),                \
       (float, z, 0), (float, qx, 0), (float, qy, 0), (float, qz, 0), (float, qw, 0))                         \
    OP(86, bool, actor_set_kinematic_target_transform, (int, actor, 0), (const float*, position, 4),          \
       (const float*, orientation, 4))                                                                        \
    OP(87, bool, actor_add_force, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),               \
       (int, mode, 0))                                                                                        \
    OP(88, bool, actor_add_force_at_position, (int, actor, 0), (float, fx, 0), (float, fy, 0),                \
       (float, fz, 0), (float, px, 0), (float, py, 0), (float, pz, 0), (int, mode, 0))                        \
    OP(89, bool, pvd_connect, (const char*, address, 0), (int, port, 0))                                      \
    OP(90, bool, pvd_disconnect)                                                                              \
    OP(91, int, cloth_create_from_mesh, (bool, flag, 0), (int, scene, 0), (::tdc::Mesh*, mesh, 0),            \
       (const float*, position, 4), (const float*, orientation, 4), (const float*, acceleration, 4))          \
    OP(92, bool, cloth_is_running_on_gpu, (int, cloth, 0))                                                    \
    OP(93, void, cloth_set_gpu_state, (int, cloth, 0), (bool, gpu, 0))                                        \
    OP(94, bool, cloth_update_mesh_vertex_data, (int, cloth, 0), (::tdc::Mesh*, mesh, 0),                     \
       (bool, positions, 0), (bool, normals, 0))                                                              \
    OP(95, bool, cloth_update_particles_from_mesh_particles, (int, cloth, 0), (::tdc::Mesh*, mesh, 0))        \
    OP(96, void, cloth_set_external_acceleration, (int, cloth, 0), (const float*, acceleration, 3))           \
    OP(97, void, cloth_set_damping_coefficient, (int, cloth, 0), (float, damping, 0))                         \
    OP(98, void, cloth_set_friction_coefficient, (int, cloth, 0), (float, friction, 0))                       \
    OP(99, void, cloth_set_drag_coefficient, (int, cloth, 0), (float, drag, 0))                               \
    RESERVED(100)                                                                                             \
    OP(101, void, cloth_set_solver_frequency, (int, cloth, 0), (float, frequency, 0))                         \
    OP(102, void, cloth_set_solver_type, (int, cloth, 0), (int, type, 0))                                     \
    OP(103, void, cloth_set_stiffness, (int, cloth, 0), (float, stiffness, 0))                                \
    OP(104, void, cloth_add_collision_plane, (int, cloth, 0), (const float*, plane, 4))                       \
    OP(105, void, cloth_set_collision_spheres, (int, cloth, 0), (const float*, spheres, 4), (int, count, 0))  \
    OP(106, bool, is_gpu_supported)                                                                           \
    OP(107, const char*, gpu_get_name)                                                                        \
    OP(108, unsigned long long, gpu_get_num_multiprocessors)                                                  \
    OP(109, unsigned long long, gpu_get_clock_frequency_khz)                                                  \
    OP(110, unsigned long long, gpu_get_total_memory_size_kb)                                                 \
    OP(111, bool, gpu_is_dedicated)                                                                           \
    OP(112, bool, gpu_is_arch_sm_supported, (const char*, arch, 0))                                           \
    OP(113, unsigned int, get_physx_version)                                                                  \
    OP(114, int, particle_system_create, (int, scene, 0), (unsigned long long, count, 0),                     \
       (bool, collide, 0), (bool, per_particle_rest_offset, 0))                                               \
    RESERVED(115)                                                                                             \
    OP(116, int, particle_system_create_fluid, (int, scene, 0), (unsigned long long, count, 0),               \
       (bool, collide, 0), (float, rest_offset, 0), (float, contact_offset, 0), (float, mass, 0),             \
       (float, viscosity, 0), (float, stiffness, 0), (float, damping, 0), (float, restitution, 0),            \
       (bool, per_particle_rest_offset, 0))                                                                   \
    OP(117, bool, particle_system_position_to_vertex_pool, (int, particles, 0), (::tdc::VertexPool*, pool, 0)) \
    OP(118, bool, particle_system_position_from_vertex_pool, (int, particles, 0),                             \
       (::tdc::VertexPool*, pool, 0))                                                                         \
    OP(119, bool, particle_system_from_particle_pool, (int, particles, 0), (::tdc::ParticlePool*, pool, 0))  \
    OP(120, bool, particle_system_to_particle_pool, (int, particles, 0), (::tdc::ParticlePool*, pool, 0))    \
    OP(121, void, particle_system_set_gpu_state, (int, particles, 0), (bool, gpu, 0))                         \
    OP(122, int, joint_create, (int, kind, 0), (int, actor0, 0), (const float*, position0, 4),                \
       (const float*, orientation0, 4), (int, actor1, 0), (const float*, position1, 4),                       \
       (const float*, orientation1, 4))                                                                       \
    OP(123, bool, joint_kill, (int, joint, 0))                                                                \
    OP(124, bool, joint_kill_all)                                                                             \
    RESERVED(125)                                                                                             \
    OP(126, bool, joint_set_break_force, (int, joint, 0), (float, force, 0), (float, torque, 0))              \
    OP(127, bool, joint_distance_set_distances, (int, joint, 0), (float, minimum, 0), (float, maximum, 0))    \
    OP(128, bool, joint_distance_set_spring, (int, joint, 0), (float, stiffness, 0), (float, damping, 0))     \
    OP(129, bool, joint_prismatic_set_limits, (int, joint, 0), (float, lower, 0), (float, upper, 0),          \
       (float, stiffness, 0))                                                                                 \
    OP(130, bool, joint_revolute_set_rotational_limits, (int, joint, 0), (float, lower, 0),                   \
       (float, upper, 0), (float, stiffness, 0))                                                              \
    OP(131, bool, joint_revolute_set_angular_limits, (int, joint, 0), (float, a1, 0), (float, a2, 0),         \
       (float, a3, 0), (float, a4, 0), (float, a5, 0), (float, a6, 0), (float, a7, 0))                       \
    OP(132, bool, joint_set_motor_params, (int, joint, 0), (float, velocity, 0), (float, max_force, 0),       \
       (bool, drive, 0), (bool, free_spin, 0))                                                                \
    OP(133, bool, joint_spherical_set_limit_cone, (int, joint, 0), (float, y_angle, 0), (float, z_angle, 0),  \
       (float, contact, 0))

#define TDC_PLUGIN_SLOTS_PhysX4(OP, RESERVED)                                                                 \
    OP(9, void, get_version, (int*, version, 3))                                                              \
    OP(10, bool, physx_start)                                                                                 \
    OP(11, bool, physx_stop)                                                                                  \
    OP(12, bool, read_physx_info)                                                                             \
    OP(13, const char*, physx_info_get_cuda_gpu_name)                                                         \
    OP(14, int, physx_info_get_cuda_gpu_num_multiprocessors)                                                  \
    OP(15, int, physx_info_get_cuda_gpu_clock_frequency_khz)                                                  \
    OP(16, int, physx_info_get_cuda_gpu_total_memory_size_kb)                                                 \
    RESERVED(17)                                                                                              \
    OP(18, bool, physx_info_get_cuda_gpu_is_dedicated)                                                        \
    OP(19, bool, physx_info_get_cuda_gpu_support_arch, (const char*, arch, 0))                                \
    OP(20, bool, is_gpu_supported)                                                                            \
    OP(21, const char*, gpu_get_name)                                                                         \
    OP(22, unsigned long long, gpu_get_num_multiprocessors)                                                   \
    OP(23, unsigned long long, gpu_get_clock_frequency_khz)                                                   \
    OP(24, unsigned long long, gpu_get_total_memory_size_kb)                                                  \
    OP(25, bool, gpu_is_dedicated)                                                                            \
    OP(26, bool, gpu_is_arch_sm_supported, (const char*, arch, 0))                                            \
    OP(27, void, set_gpu_mem_size_factor, (int, factor, 0))                                                   \
    OP(28, void, set_solver_iteration_counts, (int, position, 0), (int, velocity, 0))                         \
    OP(29, void, set_max_depenetration_velocity, (float, velocity, 0))                                        \
    OP(30, void, set_contact_rest_offset, (float, contact, 0), (float, rest, 0))                              \
    OP(31, bool, set_simulation_scales, (float, length, 0), (float, speed, 0))                                \
    OP(32, int, create_scene, (const ::tdc::PhysXSceneDescSolver*, desc, 1))                                  \
    RESERVED(33)                                                                                              \
    RESERVED(34)                                                                                              \
    RESERVED(35)                                                                                              \
    OP(36, bool, set_scene_gravity, (int, scene, 0), (float, x, 0), (float, y, 0), (float, z, 0))             \
    OP(37, bool, run_simulation, (int, scene, 0), (float, elapsed, 0), (float, fixed_step, 0))                \
    OP(38, bool, run_simulation_step, (int, scene, 0), (float, dt, 0))                                        \
    OP(39, bool, fetch_results, (int, scene, 0))                                                              \
    OP(40, bool, check_results, (int, scene, 0))                                                              \
    OP(41, int, create_material, (float, static_friction, 0), (float, dynamic_friction, 0),                   \
       (float, restitution, 0))                                                                               \
    OP(42, bool, kill_material, (int, material, 0))                                                           \
    RESERVED(43)                                                                                              \
    RESERVED(44)                                                                                              \
    OP(45, bool, update_material, (int, material, 0), (float, static_friction, 0),                            \
       (float, dynamic_friction, 0), (float, restitution, 0))                                                 \
    OP(46, int, create_actor_sphere, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),         \
       (float, density, 0), (int, material, 0))                                                               \
    OP(47, int, create_actor_capsule, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),        \
       (float, half_height, 0), (float, density, 0), (int, material, 0))                                      \
    OP(48, int, create_actor_box, (float, x, 0), (float, y, 0), (float, z, 0), (float, hx, 0),                \
       (float, hy, 0), (float, hz, 0), (float, density, 0), (int, material, 0), (float, ax, 0),               \
       (float, ay, 0), (float, az, 0))                                                                        \
    OP(49, int, create_actor_plane, (float, nx, 0), (float, ny, 0), (float, nz, 0), (float, distance, 0),     \
       (int, material, 0))                                                                                    \
    RESERVED(50)                                                                                              \
    OP(51, int, create_actor_mesh, (bool, triangles, 0), (::tdc::Mesh*, mesh, 0), (float, x, 0),              \
       (float, y, 0), (float, z, 0), (float, density, 0), (int, material, 0))                                 \
    OP(52, bool, scene_add_actor, (int, scene, 0), (int, actor, 0))                                           \
    OP(53, bool, scene_remove_actor, (int, scene, 0), (int, actor, 0))                                        \
    OP(54, bool, kill_actor, (int, actor, 0))                                                                 \
    RESERVED(55)                                                                                              \
    RESERVED(56)                                                                                              \
    OP(57, void, set_actor_transform, (int, actor, 0), (const float*, position, 4),                           \
       (const float*, orientation, 4))                                                                        \
    OP(58, void, set_actor_position, (int, actor, 0), (const float*, position, 4))                            \
    OP(59, void, get_actor_position, (int, actor, 0), (float*, position, 4))                                  \
    OP(60, void, set_actor_orientation, (int, actor, 0), (const float*, orientation, 4))                      \
    OP(61, void, get_actor_orientation, (int, actor, 0), (float*, orientation, 4))                            \
    OP(62, void, get_actor_matrix, (int, actor, 0), (float*, matrix, 16))                                     \
    OP(63, void, apply_actor_transform, (int, actor, 0), (::tdc::Object*, object, 0))                         \
    OP(64, void, grb_instancing_apply_transform, (int, actor, 0), (::tdc::Mesh*, mesh, 0),                    \
       (unsigned long long, instance, 0))                                                                     \
    OP(65, void, actor_get_transform, (int, actor, 0), (float*, matrix, 16), (float*, position, 3),           \
       (float*, orientation, 4))                                                                              \
    OP(66, bool, actor_set_material, (int, actor, 0), (int, material, 0))                                     \
    OP(67, bool, actor_update_mass, (int, actor, 0), (float, density, 0))                                     \
    OP(68, bool, actor_set_stabilization_threshold, (int, actor, 0), (float, threshold, 0))                   \
    OP(69, bool, actor_set_sleep_threshold, (int, actor, 0), (float, threshold, 0))                           \
    OP(70, bool, actor_get_sleep_threshold, (int, actor, 0), (float*, threshold, 1))                          \
    OP(71, bool, actor_is_sleeping, (int, actor, 0), (int*, sleeping, 1))                                     \
    OP(72, bool, actor_put_to_sleep, (int, actor, 0))                                                         \
    OP(73, bool, actor_wake_up, (int, actor, 0), (float, counter, 0))                                         \
    OP(74, bool, actor_set_linear_damping, (int, actor, 0), (float, damping, 0))                              \
    OP(75, bool, actor_set_angular_damping, (int, actor, 0), (float, damping, 0))                             \
    OP(76, void, actor_clear_forces, (int, actor, 0))                                                         \
    OP(77, bool, actor_set_linear_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))     \
    OP(78, bool, actor_get_linear_velocity, (int, actor, 0), (float*, velocity, 3))                           \
    OP(79, bool, actor_get_linear_speed2, (int, actor, 0), (float*, speed2, 1))                               \
    OP(80, bool, actor_set_angular_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))    \
    OP(81, bool, actor_get_angular_velocity, (int, actor, 0), (float*, velocity, 3))                          \
    OP(82, bool, actor_get_angular_speed2, (int, actor, 0), (float*, speed2, 1))                              \
    OP(83, bool, actor_add_force, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),               \
       (int, mode, 0))                                                                                        \
    OP(84, bool, actor_add_force_at_position, (int, actor, 0), (float, fx, 0), (float, fy, 0),                \
       (float, fz, 0), (float, px, 0), (float, py, 0), (float, pz, 0), (int, mode, 0))                        \
    OP(85, bool, actor_set_kinematic_target, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),    \
       (float, ax, 0), (float, ay, 0), (float, az, 0))                                                        \
    OP(86, bool, actor_set_kinematic_target_v2, (int, actor, 0), (float, x, 0), (float, y, 0),                \
       (float, z, 0), (float, qx, 0), (float, qy, 0), (float, qz, 0), (float, qw, 0))                         \
    OP(87, bool, actor_set_kinematic_target_transform, (int, actor, 0), (const float*, position, 4),          \
       (const float*, orientation, 4))                                                                        \
    OP(88, bool, actor_set_kinematic_state, (int, actor, 0), (bool, kinematic, 0))                            \
    OP(89, bool, actor_enable_ccd, (int, actor, 0), (bool, enable, 0))                                        \
    OP(90, bool, actor_set_solver_iterations, (int, actor, 0), (int, position, 0), (int, velocity, 0))        \
    OP(91, bool, actor_set_max_depenetration_velocity, (int, actor, 0), (float, velocity, 0))                 \
    OP(92, bool, actor_set_gravity_state, (int, actor, 0), (bool, gravity, 0))                                \
    OP(93, void, actor_set_3d_object, (int, actor, 0), (::tdc::Node*, object, 0), (int, value, 0))            \
    OP(94, void, scene_sync_3d_objects)                                                                       \
    OP(95, void, scene_sync_3d_objects_v2, (int, scene, 0))                                                   \
    OP(96, unsigned int, scene_get_num_active_actors, (int, scene, 0))                                        \
    OP(97, void, actor_get_contact_info, (int, actor, 0), (int*, count, 1), (float*, position, 3))            \
    OP(98, void, scene_reset_all_contacts)                                                                    \
    OP(99, unsigned int, get_physx_version)                                                                   \
    OP(100, int, joint_create, (int, kind, 0), (int, actor0, 0), (const float*, position0, 4),                \
       (const float*, orientation0, 4), (int, actor1, 0), (const float*, position1, 4),                       \
       (const float*, orientation1, 4))                                                                       \
    OP(101, bool, joint_kill, (int, joint, 0))                                                                \
    OP(102, bool, joint_kill_all)                                                                             \
    RESERVED(103)                                                                                             \
    OP(104, bool, joint_set_break_force, (int, joint, 0), (float, force, 0), (float, torque, 0))              \
    OP(105, bool, joint_distance_set_distances, (int, joint, 0), (float, minimum, 0), (float, maximum, 0))    \
    OP(106, bool, joint_distance_set_spring, (int, joint, 0), (float, stiffness, 0), (float, damping, 0))     \
    OP(107, bool, joint_prismatic_set_limits, (int, joint, 0), (float, lower, 0), (float, upper, 0),          \
       (float, stiffness, 0))                                                                                 \
    OP(108, bool, joint_revolute_set_rotational_limits, (int, joint, 0), (float, lower, 0),                   \
       (float, upper, 0), (float, stiffness, 0))                                                              \
    OP(109, bool, joint_revolute_set_angular_limits, (int, joint, 0), (float, a1, 0), (float, a2, 0),         \
       (float, a3, 0), (float, a4, 0), (float, a5, 0), (float, a6, 0), (float, a7, 0))                       \
    OP(110, bool, joint_set_motor_params, (int, joint, 0), (float, velocity, 0), (float, max_force, 0),       \
       (bool, drive, 0), (bool, free_spin, 0))                                                                \
    OP(111, bool, joint_spherical_set_limit_cone, (int, joint, 0), (float, y_angle, 0), (float, z_angle, 0),  \
       (float, contact, 0))

#define TDC_PLUGIN_SLOTS_PhysX5(OP, RESERVED)                                                                 \
    OP(9, unsigned int, get_physx_version)                                                                    \
    OP(10, void, get_version, (int*, version, 3))                                                             \
    OP(11, bool, physx_start)                                                                                 \
    OP(12, bool, physx_stop)                                                                                  \
    OP(13, bool, read_physx_info)                                                                             \
    OP(14, const char*, physx_info_get_cuda_gpu_name)                                                         \
    OP(15, int, physx_info_get_cuda_gpu_num_multiprocessors)                                                  \
    OP(16, int, physx_info_get_cuda_gpu_clock_frequency_khz)                                                  \
    OP(17, int, physx_info_get_cuda_gpu_total_memory_size_kb)                                                 \
    RESERVED(18)                                                                                              \
    OP(19, bool, physx_info_get_cuda_gpu_is_dedicated)                                                        \
    OP(20, bool, physx_info_get_cuda_gpu_support_arch, (const char*, arch, 0))                                \
    OP(21, bool, is_gpu_supported)                                                                            \
    OP(22, const char*, gpu_get_name)                                                                         \
    OP(23, unsigned long long, gpu_get_num_multiprocessors)                                                   \
    OP(24, unsigned long long, gpu_get_clock_frequency_khz)                                                   \
    OP(25, unsigned long long, gpu_get_total_memory_size_kb)                                                  \
    OP(26, bool, gpu_is_dedicated)                                                                            \
    OP(27, bool, gpu_is_arch_sm_supported, (const char*, arch, 0))                                            \
    OP(28, void, set_gpu_mem_size_factor, (int, factor, 0))                                                   \
    OP(29, void, set_solver_iteration_counts, (int, position, 0), (int, velocity, 0))                         \
    OP(30, void, set_max_depenetration_velocity, (float, velocity, 0))                                        \
    OP(31, void, set_contact_rest_offset, (float, contact, 0), (float, rest, 0))                              \
    OP(32, bool, set_simulation_scales, (float, length, 0), (float, speed, 0))                                \
    OP(33, int, create_scene, (const ::tdc::PhysXSceneDescSolver*, desc, 1))                                  \
    RESERVED(34)                                                                                              \
    RESERVED(35)                                                                                              \
    RESERVED(36)                                                                                              \
    OP(37, bool, set_scene_gravity, (int, scene, 0), (float, x, 0), (float, y, 0), (float, z, 0))             \
    OP(38, bool, run_simulation, (int, scene, 0), (float, elapsed, 0), (float, fixed_step, 0))                \
    OP(39, bool, run_simulation_step, (int, scene, 0), (float, dt, 0))                                        \
    OP(40, bool, fetch_results, (int, scene, 0))                                                              \
    OP(41, bool, fetch_results_particle_system, (int, scene, 0))                                              \
    OP(42, bool, check_results, (int, scene, 0))                                                              \
    OP(43, int, create_material, (float, static_friction, 0), (float, dynamic_friction, 0),                   \
       (float, restitution, 0))                                                                               \
    OP(44, bool, kill_material, (int, material, 0))                                                           \
    RESERVED(45)                                                                                              \
    RESERVED(46)                                                                                              \
    OP(47, bool, update_material, (int, material, 0), (float, static_friction, 0),                            \
       (float, dynamic_friction, 0), (float, restitution, 0))                                                 \
    OP(48, int, joint_create, (int, kind, 0), (int, actor0, 0), (const float*, position0, 4),                 \
       (const float*, orientation0, 4), (int, actor1, 0), (const float*, position1, 4),                       \
       (const float*, orientation1, 4))                                                                       \
    OP(49, bool, joint_kill, (int, joint, 0))                                                                 \
    OP(50, bool, joint_kill_all)                                                                              \
    RESERVED(51)                                                                                              \
    OP(52, bool, joint_set_break_force, (int, joint, 0), (float, force, 0), (float, torque, 0))               \
    OP(53, bool, joint_is_broken, (int, joint, 0))                                                            \
    OP(54, bool, joint_distance_set_distances, (int, joint, 0), (float, minimum, 0), (float, maximum, 0))     \
    OP(55, bool, joint_distance_set_spring, (int, joint, 0), (float, stiffness, 0), (float, damping, 0))      \
    OP(56, bool, joint_prismatic_set_limits, (int, joint, 0), (float, lower, 0), (float, upper, 0),           \
       (float, stiffness, 0))                                                                                 \
    OP(57, bool, joint_revolute_set_rotational_limits, (int, joint, 0), (float, lower, 0),                    \
       (float, upper, 0), (float, stiffness, 0))                                                              \
    OP(58, bool, joint_revolute_set_angular_limits, (int, joint, 0), (float, a1, 0), (float, a2, 0),          \
       (float, a3, 0), (float, a4, 0), (float, a5, 0), (float, a6, 0))                                        \
    OP(59, bool, joint_set_motor_params, (int, joint, 0), (float, velocity, 0), (float, max_force, 0),        \
       (bool, drive, 0), (bool, free_spin, 0))                                                                \
    OP(60, bool, joint_spherical_set_limit_cone, (int, joint, 0), (float, y_angle, 0), (float, z_angle, 0),   \
       (float, contact, 0))                                                                                   \
    OP(61, int, create_actor_sphere, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),         \
       (float, density, 0), (int, material, 0))                                                               \
    OP(62, int, create_actor_capsule, (float, x, 0), (float, y, 0), (float, z, 0), (float, radius, 0),        \
       (float, half_height, 0), (float, density, 0), (int, material, 0))                                      \
    OP(63, int, create_actor_box, (float, x, 0), (float, y, 0), (float, z, 0), (float, hx, 0),                \
       (float, hy, 0), (float, hz, 0), (float, density, 0), (int, material, 0), (float, ax, 0),               \
       (float, ay, 0), (float, az, 0))                                                                        \
    OP(64, int, create_actor_plane, (float, nx, 0), (float, ny, 0), (float, nz, 0), (float, distance, 0),     \
       (int, material, 0))                                                                                    \
    RESERVED(65)                                                                                              \
    OP(66, int, create_actor_mesh, (bool, triangles, 0), (::tdc::Mesh*, mesh, 0), (float, x, 0),              \
       (float, y, 0), (float, z, 0), (float, density, 0), (int, material, 0))                                 \
    OP(67, bool, scene_add_actor, (int, scene, 0), (int, actor, 0))                                           \
    OP(68, bool, scene_remove_actor, (int, scene, 0), (int, actor, 0))                                        \
    OP(69, bool, kill_actor, (int, actor, 0))                                                                 \
    RESERVED(70)                                                                                              \
    RESERVED(71)                                                                                              \
    OP(72, void, set_actor_transform, (int, actor, 0), (const float*, position, 4),                           \
       (const float*, orientation, 4))                                                                        \
    OP(73, void, set_actor_position, (int, actor, 0), (const float*, position, 4))                            \
    OP(74, void, get_actor_position, (int, actor, 0), (float*, position, 4))                                  \
    OP(75, void, set_actor_orientation, (int, actor, 0), (const float*, orientation, 4))                      \
    OP(76, void, get_actor_orientation, (int, actor, 0), (float*, orientation, 4))                            \
    OP(77, void, get_actor_matrix, (int, actor, 0), (float*, matrix, 16))                                     \
    OP(78, void, apply_actor_transform, (int, actor, 0), (::tdc::Object*, object, 0))                         \
    OP(79, void, grb_instancing_apply_transform, (int, actor, 0), (::tdc::Mesh*, mesh, 0),                    \
       (unsigned long long, instance, 0))                                                                     \
    OP(80, void, actor_get_transform, (int, actor, 0), (float*, matrix, 16), (float*, position, 3),           \
       (float*, orientation, 4))                                                                              \
    OP(81, bool, actor_set_material, (int, actor, 0), (int, material, 0))                                     \
    OP(82, bool, actor_update_mass, (int, actor, 0), (float, density, 0))                                     \
    OP(83, bool, actor_set_stabilization_threshold, (int, actor, 0), (float, threshold, 0))                   \
    OP(84, bool, actor_set_sleep_threshold, (int, actor, 0), (float, threshold, 0))                           \
    OP(85, bool, actor_get_sleep_threshold, (int, actor, 0), (float*, threshold, 1))                          \
    OP(86, bool, actor_is_sleeping, (int, actor, 0), (int*, sleeping, 1))                                     \
    OP(87, bool, actor_put_to_sleep, (int, actor, 0))                                                         \
    OP(88, bool, actor_wake_up, (int, actor, 0), (float, counter, 0))                                         \
    OP(89, bool, actor_set_linear_damping, (int, actor, 0), (float, damping, 0))                              \
    OP(90, bool, actor_set_angular_damping, (int, actor, 0), (float, damping, 0))                             \
    OP(91, void, actor_clear_forces, (int, actor, 0))                                                         \
    OP(92, bool, actor_set_linear_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))     \
    OP(93, bool, actor_get_linear_velocity, (int, actor, 0), (float*, velocity, 3))                           \
    OP(94, bool, actor_get_linear_speed2, (int, actor, 0), (float*, speed2, 1))                               \
    OP(95, bool, actor_set_angular_velocity, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0))    \
    OP(96, bool, actor_get_angular_velocity, (int, actor, 0), (float*, velocity, 3))                          \
    OP(97, bool, actor_get_angular_speed2, (int, actor, 0), (float*, speed2, 1))                              \
    OP(98, bool, actor_add_force, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),               \
       (int, mode, 0))                                                                                        \
    OP(99, bool, actor_add_force_at_position, (int, actor, 0), (float, fx, 0), (float, fy, 0),                \
       (float, fz, 0), (float, px, 0), (float, py, 0), (float, pz, 0), (int, mode, 0))                        \
    OP(100, bool, actor_set_kinematic_target, (int, actor, 0), (float, x, 0), (float, y, 0), (float, z, 0),   \
       (float, ax, 0), (float, ay, 0), (float, az, 0))                                                        \
    OP(101, bool, actor_set_kinematic_target_v2, (int, actor, 0), (float, x, 0), (float, y, 0),               \
       (float, z, 0), (float, qx, 0), (float, qy, 0), (float, qz, 0), (float, qw, 0))                         \
    OP(102, bool, actor_set_kinematic_target_transform, (int, actor, 0), (const float*, position, 4),         \
       (const float*, orientation, 4))                                                                        \
    OP(103, bool, actor_set_kinematic_state, (int, actor, 0), (bool, kinematic, 0))                           \
    OP(104, bool, actor_enable_ccd, (int, actor, 0), (bool, enable, 0))                                       \
    OP(105, bool, actor_set_solver_iterations, (int, actor, 0), (int, position, 0), (int, velocity, 0))       \
    OP(106, bool, actor_set_max_depenetration_velocity, (int, actor, 0), (float, velocity, 0))                \
    OP(107, bool, actor_set_gravity_state, (int, actor, 0), (bool, gravity, 0))                               \
    OP(108, void, actor_set_3d_object, (int, actor, 0), (::tdc::Node*, object, 0), (int, value, 0))           \
    OP(109, void, scene_sync_3d_objects)                                                                      \
    OP(110, void, scene_sync_3d_objects_v2, (int, scene, 0))                                                  \
    OP(111, unsigned int, scene_get_num_active_actors, (int, scene, 0))                                       \
    OP(112, void, actor_get_contact_info, (int, actor, 0), (int*, count, 1), (float*, position, 3))           \
    OP(113, void, scene_reset_all_contacts)                                                                   \
    OP(114, int, particle_system_create_v1, (int, scene, 0), (unsigned int, count, 0),                        \
       (unsigned int, neighbours, 0), (unsigned int, reserved, 0), (float, rest_offset, 0),                   \
       (float, contact_offset, 0), (unsigned int, buffer_cap, 0))                                             \
    OP(115, int, particle_system_create_v2, (int, scene, 0), (unsigned int, count, 0),                        \
       (float, rest_offset, 0), (float, contact_offset, 0))                                                   \
    OP(116, void, particle_system_set_num_active_particles, (int, particles, 0), (unsigned int, count, 0))    \
    OP(117, unsigned int, particle_system_get_num_active_particles, (int, particles, 0))                      \
    OP(118, void, particle_system_position_from_vertex_pool, (int, particles, 0),                             \
       (::tdc::VertexPool*, pool, 0), (unsigned int, count, 0))                                               \
    OP(119, void, particle_system_position_to_vertex_pool, (int, particles, 0),                               \
       (::tdc::VertexPool*, pool, 0), (unsigned int, count, 0))                                               \
    OP(120, void, particle_system_position_from_tdc_particle_system, (int, particles, 0),                     \
       (::tdc::ParticlePool*, pool, 0), (unsigned int, count, 0))                                             \
    OP(121, void, particle_system_position_to_tdc_particle_system, (int, particles, 0),                       \
       (::tdc::ParticlePool*, pool, 0), (unsigned int, count, 0))                                             \
    OP(122, void, particle_system_pbd_set_wind, (int, particles, 0), (float, x, 0), (float, y, 0),            \
       (float, z, 0))                                                                                         \
    OP(123, void, particle_system_pbd_set_fluid_boundary_density_scale, (int, particles, 0),                  \
       (float, scale, 0))                                                                                     \
    OP(124, void, particle_system_pbd_set_fluid_rest_offset, (int, particles, 0), (float, offset, 0))         \
    OP(125, void, particle_system_pbd_set_grid_size_xyz, (int, particles, 0), (unsigned int, x, 0),           \
       (unsigned int, y, 0), (unsigned int, z, 0))                                                            \
    OP(126, void, particle_system_set_solver_iteration_counts, (int, particles, 0),                           \
       (unsigned int, position, 0), (unsigned int, velocity, 0))                                              \
    OP(127, void, particle_system_set_particle_flag, (int, particles, 0), (const char*, flag, 0),             \
       (bool, state, 0))                                                                                      \
    OP(128, void, particle_system_set_max_depenetration_velocity, (int, particles, 0), (float, velocity, 0))  \
    OP(129, void, particle_system_set_max_velocity, (int, particles, 0), (float, velocity, 0))                \
    OP(130, void, particle_system_set_rest_contact_offset, (int, particles, 0), (float, rest, 0),             \
       (float, contact, 0))                                                                                   \
    OP(131, void, particle_system_set_particle_contact_offset, (int, particles, 0), (float, offset, 0))       \
    OP(132, void, particle_system_enable_ccd, (int, particles, 0), (bool, enable, 0))                         \
    RESERVED(133)                                                                                             \
    OP(134, void, particle_system_pbd_material_set_viscosity, (int, particles, 0), (float, viscosity, 0))     \
    OP(135, void, particle_system_pbd_material_set_surface_tension, (int, particles, 0), (float, tension, 0)) \
    OP(136, void, particle_system_pbd_material_set_cohesion, (int, particles, 0), (float, cohesion, 0))       \
    OP(137, void, particle_system_pbd_material_set_vorticity_confinement, (int, particles, 0),                \
       (float, confinement, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(PhysX3Plugin, PhysX3, PLUGIN_TYPE_PHYSICS, TDC_PLUGIN_SLOTS_PhysX3)
TDC_PLUGIN_INTERFACE(PhysX4Plugin, PhysX4, PLUGIN_TYPE_PHYSICS, TDC_PLUGIN_SLOTS_PhysX4)
TDC_PLUGIN_INTERFACE(PhysX5Plugin, PhysX5, PLUGIN_TYPE_PHYSICS, TDC_PLUGIN_SLOTS_PhysX5)

}  // namespace tdc
