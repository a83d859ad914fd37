#pragma once
// The exported FleX family: a particle solver reached through the plugin of kind "FleX"
// (tdc/flex_plugin.h says what the engine's own plugin file accepts): solvers with their settings,
// particle sets whose positions (four floats a particle), velocities (three), phases and active
// indices are mapped, read and written, and collision shape sets. Solvers, particle sets and shape
// sets are int ids that the plugin makes; the engine keeps none of them and passes them on.
//
// Five functions load the plugin on first use: start, get_version, get_compute_device_name,
// set_device_index and solver_create (a failed load is tried again on the next call). Every other
// one answers false, and calls nothing, until one of them has loaded it. Without the plugin every
// function answers false and calls nothing.

#include "tdn/export.h"

// The plugin's own start and stop (stop never loads) and their answers.
TDN_API bool tdn_flex_start();
TDN_API bool tdn_flex_stop();
// The plugin's version into `version`; false for a null pointer.
TDN_API bool tdn_flex_get_version(int* version);
// True once the plugin was called.
TDN_API bool tdn_flex_set_device_index(int index);
// At most 127 characters of the device's name and a terminator into `name`, whose 128 bytes are
// zeroed past the name; false for a null buffer or a plugin that names no device.
TDN_API bool tdn_flex_get_compute_device_name(char* name);

// Creators write the id the plugin answers, 0 included, and answer true only for an id above 0;
// a null out-pointer answers false before the plugin is called.
TDN_API bool tdn_flex_solver_create(int max_particles, int* solver);
// These answer the plugin's answer.
TDN_API bool tdn_flex_solver_kill(int solver);
TDN_API bool tdn_flex_solver_set_particles(int solver, int particles);
TDN_API bool tdn_flex_solver_get_particles(int solver, int particles);
TDN_API bool tdn_flex_solver_set_num_active_particles(int solver, int count);
TDN_API bool tdn_flex_solver_update(int solver, float time_step, int substeps);
TDN_API bool tdn_flex_solver_set_shapes(int solver, int shapes);
TDN_API bool tdn_flex_solver_set_param_1f(int solver, const char* name, float value);
TDN_API bool tdn_flex_solver_set_param_3f(int solver, const char* name, float x, float y, float z);
TDN_API bool tdn_flex_solver_set_param_collision_plane(int solver, int plane, float a, float b, float c,
                                                       float d);
TDN_API bool tdn_flex_solver_set_param_1i(int solver, const char* name, int value);
TDN_API bool tdn_flex_solver_update_params(int solver);

TDN_API bool tdn_flex_particles_create(int count, int* particles);
TDN_API bool tdn_flex_particles_kill(int particles);
// True once the plugin was called.
TDN_API bool tdn_flex_particles_set_num_active_indices(int particles, int count);
TDN_API bool tdn_flex_particles_unmap_active_indices(int particles);
TDN_API bool tdn_flex_particles_set_active_index(int particles, int position, int index);
// The four maps store the plugin's array in the out-pointer when it is given; false, with null
// stored, when the plugin maps nothing.
TDN_API bool tdn_flex_particles_map_active_indices(int particles, int** indices);
TDN_API bool tdn_flex_particles_map_position(int particles, float** positions);
TDN_API bool tdn_flex_particles_map_velocity(int particles, float** velocities);
TDN_API bool tdn_flex_particles_map_phase(int particles, int** phases);
// Makes the first `count` particles active: the active list takes min(count, the set's count)
// entries, and entry i becomes i (none for a count of 0 or below). The list is mapped and unmapped.
TDN_API bool tdn_flex_particles_update_active(int particles, int count);
// Copies positions into the kernel vertex buffer `vertex_buffer` through the current window's
// renderer: vertex i at byte offset + i * stride gets x, y, z and 1.0, and with `decrement` the
// float at byte 28 of the vertex loses `amount` (never below 0). Only the attribute "position" is
// known. The count is clamped to the set's count and to the vertices that fit the buffer (16 bytes
// a vertex, 32 with the decrement); a clamped copy answers true and traces what it left out. A
// negative offset or stride is refused. With no window, renderer or buffer the copy answers false
// and writes nothing. What is mapped is unmapped: the buffer first, then the positions.
TDN_API bool tdn_flex_particles_copy_to_vb(int particles, const char* attribute, int vertex_buffer, int count,
                                           int offset, int stride, bool decrement, float amount);
// The packed copy: count * 16 bytes of positions, fourth floats as the plugin holds them, from the
// buffer's start; clamped and answered as above.
TDN_API bool tdn_flex_particles_copy_position_to_vb_fast(int particles, int vertex_buffer, int count);
// True once the plugin was called; a read past the set's count reads zeros.
TDN_API bool tdn_flex_particles_unmap_position(int particles);
TDN_API bool tdn_flex_particles_set_position(int particles, unsigned long long index, float* position);
TDN_API bool tdn_flex_particles_get_position(int particles, unsigned long long index, float* position);
TDN_API bool tdn_flex_particles_unmap_velocity(int particles);
TDN_API bool tdn_flex_particles_set_velocity(int particles, unsigned long long index, float* velocity);
TDN_API bool tdn_flex_particles_get_velocity(int particles, unsigned long long index, float* velocity);
TDN_API bool tdn_flex_particles_unmap_phase(int particles);
TDN_API bool tdn_flex_particles_set_phase(int particles, unsigned long long index, int phase);
TDN_API bool tdn_flex_particles_get_phase(int particles, unsigned long long index, int* phase);
// The plugin's phase into `phase`; false for a null pointer.
TDN_API bool tdn_flex_make_phase(int group, int flags, int channels, int* phase);

TDN_API bool tdn_flex_shapes_create(int count, int* shapes);
// These answer the plugin's answer.
TDN_API bool tdn_flex_shapes_kill(int shapes);
TDN_API bool tdn_flex_shapes_map(int shapes);
TDN_API bool tdn_flex_shapes_unmap(int shapes);
TDN_API bool tdn_flex_shapes_set_sphere(int shapes, int index, int channels, float x, float y, float z,
                                        float radius, float w);
// Shape placements: a position of four floats and a rotation, each (0, 0, 0, 1) when not given. The
// base forms read a quaternion (x, y, z, w), the _v2 forms three Euler angles (tdc::quat::from_euler).
// The mesh forms look the mesh up by id in the current window (any mesh; nothing is called for
// another node or none).
TDN_API bool tdn_flex_shapes_set_box(int shapes, int index, int channels, float size_x, float size_y,
                                     float size_z, const float* position, const float* rotation);
TDN_API bool tdn_flex_shapes_set_box_v2(int shapes, int index, int channels, float size_x, float size_y,
                                        float size_z, const float* position, const float* angles);
TDN_API bool tdn_flex_shapes_set_mesh(int shapes, int index, int channels, int mesh, const float* position,
                                      const float* rotation);
TDN_API bool tdn_flex_shapes_set_mesh_v2(int shapes, int index, int channels, int mesh, const float* position,
                                         const float* angles);
