#pragma once
// Whole-mesh work on meshes of the current window (the only window, else the calling thread's):
// tweening, subsets, the wireframe-quad state, face order and meshlets (tdc/mesh_processing.h).
// An id that names no mesh answers false (0 for the two int functions) without a trace, and out
// pointers are left untouched when a call fails.

#include "tdn/export.h"
#include "tdn/types.h"

// The target becomes the blend of a and b at t (0: a, 1: b); false for an id that names no mesh
// or meshes of different vertex counts, with nothing changed.
TDN_API bool tdn_mesh_do_linear_tweening(int a, int b, int target, float t);
// The count pointer may be null here, and must not be for the getter.
TDN_API bool tdn_mesh_init_subsets(int mesh, u64* count);
TDN_API bool tdn_mesh_get_num_subsets(int mesh, u64* count);
// Draws one subset with the current window's renderer; true once the mesh is found.
TDN_API bool tdn_mesh_render_subset(int mesh, u64 subset);
TDN_API bool tdn_mesh_render_subset_geometry(int mesh, u64 subset);
TDN_API bool tdn_mesh_render_subset_geometry_draw(int mesh, u64 subset);
TDN_API int tdn_mesh_set_render_wireframe_quad_state(int mesh, int state);
TDN_API int tdn_mesh_get_render_wireframe_quad_state(int mesh, int* state);
TDN_API bool tdn_mesh_optimize_faces(int mesh, int mode);
// Attribute 0 position, 1 normal, 2 colour, 3 first texture coordinate, 4 tangent: its values go
// to the location, and the program current at a draw is given the name there. False for an
// attribute past 4, a null or empty name, or a location outside 0..15 or that another takes.
TDN_API bool tdn_mesh_assign_vertex_attrib_name_and_location(int mesh, u64 attribute, const char* name,
                                                             int location);
// Cubes of edge `size` (times `fill` when 0 < fill <= 1) where the faces pass; p2 and p3 are not
// used. False, the mesh unchanged, for a size that is no positive number or too many cubes.
TDN_API bool tdn_mesh_voxelize(int mesh, float size, float fill, float p2, float p3);
// Limits: vertices (at least 3) and triangles (at least 1) of a meshlet.
TDN_API bool tdn_mesh_meshlet_generate(int mesh, u32 max_vertices, u32 max_triangles);
// The getters need their out pointer; a meshlet or entry out of range reads 0.
TDN_API bool tdn_mesh_meshlet_get_count(int mesh, u64* count);
TDN_API bool tdn_mesh_meshlet_get_vertex_count(int mesh, u64 meshlet, u64* count);
TDN_API bool tdn_mesh_meshlet_get_index_count(int mesh, u64 meshlet, u64* count);
TDN_API bool tdn_mesh_meshlet_get_vertex(int mesh, u64 meshlet, u64 i, u64* value);
TDN_API bool tdn_mesh_meshlet_get_index(int mesh, u64 meshlet, u64 i, u64* value);
