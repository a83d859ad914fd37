#pragma once
// The particle plugin "FleX": solvers, particle sets whose positions, velocities, phases and
// active indices are mapped, read and written, and collision shape sets (spheres, boxes, meshes),
// named by int ids that the plugin makes (greater than 0; 0 for nothing made). A position is four
// floats (x, y, z and the inverse mass w, 0 for a fixed particle), a velocity three, a phase one
// int; a shape's position is four floats (w ignored) and its rotation a quaternion (x, y, z, w).
//
// particles_get_count answers the number of particles a set holds: the engine bounds its copies
// and active lists by it. A plugin that leaves it out answers 0, and the engine copies nothing.
//
// The plugin file built here (platform/plugins/flex, tordane_FleX.so) runs the engine's own
// position-based solver on the CPU (platform/plugins/pbd/pbd.h lists the settings, their defaults,
// and what a step does):
// - Ids come from one counter that is never reused while the plugin is loaded; a stale or foreign
//   id answers 0 or false (reads write zeros) and reaches nothing.
// - solver_create(max particles), particles_create(count) and shapes_create(count) take 1 to
//   kMaxParticles particles, or 1 to kFlexMaxShapes shapes; all sets and solvers together hold at
//   most kFlexMaxTotalParticles particles. Anything else makes nothing (id 0).
// - A particle set holds its count of particles, all zero, and an empty active list.
//   particles_set_num_active_indices(n) makes the list min(n, count) long (0 for n below 0), zeroed;
//   particles_set_active_index writes an entry of it, both numbers checked. Single-particle
//   accessors past the count write nothing and read zeros. Mapped arrays are the set's own: four
//   floats a position, three a velocity, one int a phase or an active index.
// - solver_set_particles checks the set and copies it, active list included, into the solver: a set
//   with a non-finite number, a negative inverse mass, an active index that names no particle or
//   names one twice, or more particles than the solver takes is refused whole, and the solver keeps
//   its state. solver_get_particles copies positions, velocities and phases back.
//   solver_set_num_active_particles(n) steps the first n entries of the active list (all of them
//   until it is called; below 0 means all again).
// - solver_update(solver, dt, sub-steps) steps in 1 to pbd::kMaxSubsteps sub-steps; dt 0 moves
//   nothing; a negative, non-finite or longer than kMaxStep dt is refused.
// - Settings are the solver's by name (pbd.h); set_param_* and the collision planes change a
//   staged copy that solver_update_params makes current. An unknown name or a value out of range
//   is refused.
// - Device: get_compute_device_name is "CPU", set_device_index takes 0 only, get_version is 100.
// - Shapes are written between shapes_map and shapes_unmap only; solver_set_shapes copies the set's
//   shapes (a mapped set is refused). A sphere's five floats are x, y, z, radius and a w that is
//   ignored. Box sizes are half-extents. The third integer of the shape setters is the shape's
//   channel mask (0: every channel; a particle's channels are bits 24 to 31 of its phase). A mesh
//   shape copies the mesh's triangles when it is set, so no node is kept; a mesh without faces
//   is refused.
// - make_phase(group, flags, channels) is pbd::make_phase.
// The plugin's own start and stop are flex_start and flex_stop, beside the base's.
// Each refusal warns through the plugin's trace. One lock guards the plugin's state.

#include "tdc/physics_plugin.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class Node;

// Limits of the plugin file built here; kMaxParticles, the cap of the core's particle systems too,
// is also the most particles the engine writes into an active list or copies.
inline constexpr int kMaxParticles = 1 << 20;
inline constexpr int kFlexMaxShapes = 4096;
inline constexpr long long kFlexMaxTotalParticles = 1LL << 24;

// clang-format off
#define TDC_PLUGIN_SLOTS_FleX(OP, RESERVED)                                                                   \
    OP(9, void, set_device_index, (int, index, 0))                                                            \
    OP(10, int, get_version)                                                                                  \
    OP(11, const char*, get_compute_device_name)                                                              \
    OP(12, bool, flex_start)                                                                                  \
    OP(13, bool, flex_stop)                                                                                   \
    OP(14, int, solver_create, (int, max_particles, 0))                                                       \
    OP(15, bool, solver_kill, (int, solver, 0))                                                               \
    RESERVED(16)                                                                                              \
    OP(17, bool, solver_set_particles, (int, solver, 0), (int, particles, 0))                                 \
    OP(18, bool, solver_get_particles, (int, solver, 0), (int, particles, 0))                                 \
    OP(19, bool, solver_set_num_active_particles, (int, solver, 0), (int, count, 0))                          \
    OP(20, bool, solver_update, (int, solver, 0), (float, time_step, 0), (int, substeps, 0))                  \
    OP(21, bool, solver_set_shapes, (int, solver, 0), (int, shapes, 0))                                       \
    OP(22, bool, solver_set_param_1f, (int, solver, 0), (const char*, name, 0), (float, value, 0))            \
    OP(23, bool, solver_set_param_3f, (int, solver, 0), (const char*, name, 0), (float, x, 0), (float, y, 0), \
       (float, z, 0))                                                                                         \
    OP(24, bool, solver_set_param_collision_plane, (int, solver, 0), (int, plane, 0), (float, a, 0),          \
       (float, b, 0), (float, c, 0), (float, d, 0))                                                           \
    OP(25, bool, solver_set_param_1i, (int, solver, 0), (const char*, name, 0), (int, value, 0))              \
    OP(26, bool, solver_update_params, (int, solver, 0))                                                      \
    OP(27, int, particles_create, (int, count, 0))                                                            \
    OP(28, bool, particles_kill, (int, particles, 0))                                                         \
    OP(29, unsigned long long, particles_get_count, (int, particles, 0))                                      \
    OP(30, void, particles_set_num_active_indices, (int, particles, 0), (int, count, 0))                      \
    OP(31, int*, particles_map_active_indices, (int, particles, 0))                                           \
    OP(32, void, particles_unmap_active_indices, (int, particles, 0))                                         \
    OP(33, void, particles_set_active_index, (int, particles, 0), (int, position, 0), (int, index, 0))        \
    OP(34, float*, particles_map_position, (int, particles, 0))                                               \
    OP(35, void, particles_unmap_position, (int, particles, 0))                                               \
    OP(36, void, particles_set_position, (int, particles, 0), (unsigned long long, index, 0),                 \
       (float*, position, 4))                                                                                 \
    OP(37, void, particles_get_position, (int, particles, 0), (unsigned long long, index, 0),                 \
       (float*, position, 4))                                                                                 \
    RESERVED(38)                                                                                              \
    OP(39, float*, particles_map_velocity, (int, particles, 0))                                               \
    OP(40, void, particles_unmap_velocity, (int, particles, 0))                                               \
    OP(41, void, particles_set_velocity, (int, particles, 0), (unsigned long long, index, 0),                 \
       (float*, velocity, 3))                                                                                 \
    OP(42, void, particles_get_velocity, (int, particles, 0), (unsigned long long, index, 0),                 \
       (float*, velocity, 3))                                                                                 \
    RESERVED(43)                                                                                              \
    OP(44, int*, particles_map_phase, (int, particles, 0))                                                    \
    OP(45, void, particles_unmap_phase, (int, particles, 0))                                                  \
    OP(46, void, particles_set_phase, (int, particles, 0), (unsigned long long, index, 0), (int, phase, 0))   \
    OP(47, void, particles_get_phase, (int, particles, 0), (unsigned long long, index, 0), (int*, phase, 1))  \
    RESERVED(48)                                                                                              \
    OP(49, int, make_phase, (int, group, 0), (int, flags, 0), (int, channels, 0))                             \
    OP(50, int, shapes_create, (int, count, 0))                                                               \
    OP(51, bool, shapes_kill, (int, shapes, 0))                                                               \
    RESERVED(52)                                                                                              \
    OP(53, bool, shapes_map, (int, shapes, 0))                                                                \
    OP(54, bool, shapes_unmap, (int, shapes, 0))                                                              \
    OP(55, bool, shapes_set_sphere, (int, shapes, 0), (int, index, 0), (int, channels, 0), (float, x, 0),     \
       (float, y, 0), (float, z, 0), (float, radius, 0), (float, w, 0))                                       \
    OP(56, bool, shapes_set_box, (int, shapes, 0), (int, index, 0), (int, channels, 0), (float, size_x, 0),   \
       (float, size_y, 0), (float, size_z, 0), (const float*, position, 4), (const float*, rotation, 4))      \
    OP(57, bool, shapes_set_mesh, (int, shapes, 0), (int, index, 0), (int, channels, 0),                      \
       (::tdc::Node*, mesh, 0), (const float*, position, 4), (const float*, rotation, 4))
// clang-format on

TDC_PLUGIN_INTERFACE(FleXPlugin, FleX, PLUGIN_TYPE_PHYSICS, TDC_PLUGIN_SLOTS_FleX)

}  // namespace tdc
