#pragma once
// Vertex transfers between a mesh and a GPU buffer (node type 49) of one window's copy, or a
// caller's array of four-value entries. The window follows the window-id rule; a missing engine,
// window, mesh or GPU buffer answers false without a trace. The values after the ids go to the
// core mesh unchanged (tdc::Mesh: first vertex, vertex count, byte offset, two flags).

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_mesh_vertices_to_gpu_buffer(int window, int mesh, int buffer, int a, u64 b);
TDN_API bool tdn_mesh_vertices_from_gpu_buffer(int window, int mesh, int buffer, int a, u64 b, bool f1,
                                               bool f2);
TDN_API bool tdn_mesh_vertices_position_to_gpu_buffer(int window, int mesh, int buffer, int a, int b);
TDN_API bool tdn_mesh_vertices_position_from_gpu_buffer(int window, int mesh, int buffer, int a, int b, u64 c,
                                                        bool f1, bool f2);
TDN_API bool tdn_mesh_vertices_position_from_vec4_buffer(int window, int mesh, float* data, int count,
                                                         bool f1, bool f2);
TDN_API bool tdn_mesh_vertices_position_from_vec4d_buffer(int window, int mesh, double* data, int count,
                                                          bool f1, bool f2);
TDN_API bool tdn_mesh_vertices_color_from_vec4_buffer(int window, int mesh, float* data, int count, bool f1,
                                                      bool f2);
// The mesh draws its positions from the GPU buffer (four floats a vertex); the mesh keeps the
// buffer while it uses it.
TDN_API bool tdn_mesh_set_vertex_source(int window, int mesh, int buffer);
