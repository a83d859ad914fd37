#pragma once
// The exported particle-system family. A system is found in the current window (the only window,
// else the calling thread's) whatever window a call names, by id with node type 35 exactly;
// emitters and actions in the window that the window-id rule names, by their own node types
// (36, 37). A missing kernel, window or node, a wrong type or a null pointer answers false and
// changes nothing.

#include "tdn/export.h"
#include "tdn/types.h"

// A system of `count` particles living `lifetime` seconds each, in the scene registry and, when
// the window is found, in its copy; false, with nothing left behind, when the core refuses the
// count (0, or past its cap) or the option (0 plain points, 1 point sprites).
TDN_API bool tdn_ps_create(int window, int* id, u64 count, float lifetime);
TDN_API bool tdn_ps_create_v2(int window, int* id, u64 count, float lifetime, int option);
// A point emitter, a gravity action or a size action of the system, entered by id in the
// current window's copy and in the scene registry.
TDN_API bool tdn_ps_create_emitter_point(int window, int ps, int* id);
TDN_API bool tdn_ps_create_action_gravity(int window, int ps, int* id);
TDN_API bool tdn_ps_create_action_size(int window, int ps, int* id);
// The whole step (emitters, actions, lifetimes) and its parts.
TDN_API bool tdn_ps_process_particles(int window, int ps, float dt);
TDN_API bool tdn_ps_process_particle_emitters(int window, int ps, float dt);
TDN_API bool tdn_ps_process_particle_actions(int window, int ps, float dt);
TDN_API bool tdn_ps_update_particles_lifetime(int window, int ps, float dt);
// Draws the particles with the current window's renderer.
TDN_API bool tdn_ps_render_particles(int window, int ps);
TDN_API bool tdn_ps_get_num_alive_particles(int window, int ps, u64* count);
TDN_API bool tdn_ps_emitter_set_particle_rate_and_speed(int window, int emitter, float rate, float speed);
// Two vectors of three floats each.
TDN_API bool tdn_ps_emitter_set_spawn_directions(int window, int emitter, const float* first,
                                                 const float* second);
TDN_API bool tdn_ps_emitter_set_spawn_positions(int window, int emitter, const float* first,
                                                const float* second);
TDN_API bool tdn_ps_action_set_gravity(int window, int action, const float* gravity);
TDN_API bool tdn_ps_action_add_size(int window, int action, float size);
