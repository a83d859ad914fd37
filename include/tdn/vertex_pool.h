#pragma once
// The exported vertex-pool family. A pool is found by id in the copy of the window that the
// window argument names (window-id rule), or of the current window for functions without one, and
// must have node type 28; GPU buffers must have node type 49 and meshes be of the mesh family.
// Every failure (no kernel, window or pool, a wrong type, a null out-pointer, an index at or past
// the vertex count) answers false, null or nothing and changes nothing. The `_ptr` forms take the
// pool itself and do no lookup; a null pool fails.
//
// A pool vertex is 16 floats (64 bytes): position 0-3, four unused, normal 8-11, colour 12-15, the
// same in the CPU storage and in the mapped vertex buffer. The CPU storage reaches the vertex
// buffer before the next draw or mapping when the dirty flag is set, which every setter does.

#include "tdn/export.h"
#include "tdn/types.h"

namespace tdc {
struct vec4;
}

// A pool of `count` vertices (1 to 2^22); with `nbody` also the five arrays of the n-body
// simulation. With `flag`, `value` is the vertex buffer's usage code (0..9). False, with nothing
// left behind and no id written, when the core refuses the pool or memory runs out.
TDN_API bool TDN_C_VertexPool_Init(u64 count, bool nbody, bool flag, int value, int* id);
// Draws vertices [start, start + count) as points, clamped to the pool (a negative count draws to
// the end).
TDN_API bool TDN_C_VertexPool_Render(int window, int id, int start, int count);
TDN_API bool tdn_vertex_pool_set_point_sprite_state(int window, int id, int state);
TDN_API void tdn_vertex_pool_set_dirty(int id, bool state);
TDN_API void* tdn_vertex_pool_get_vertices_buffer(int id, u64* count);
TDN_API void* tdn_vertex_pool_get_vertex_buffer(int window, int id);
// The positions and colours in the CPU storage, 16 floats from one vertex to the next.
TDN_API float* tdn_vertex_pool_get_position_buffer(int window, int id);
TDN_API float* tdn_vertex_pool_get_color_buffer(int window, int id);
TDN_API void* tdn_vertex_pool_get_mapped_vertex_buffer(int window, int id);
// Maps the vertex buffer of the window's renderer for reading and writing; the vertex count goes
// to `count` when given.
TDN_API void* tdn_vertex_pool_map_vb(int window, int id, u64* count);
// False when the unmap fails: the buffer's contents are lost then.
TDN_API bool tdn_vertex_pool_unmap_vb(int window, int id);

TDN_API bool TDN_C_VertexPool_SetVertexPosition(int id, u64 index, float x, float y, float z, float w);
TDN_API bool tdn_vertexpool_set_vertex_position_fast(int id, u64 index, float x, float y, float z, float w);
TDN_API bool TDN_C_VertexPool_SetVertexPosition_ptr(void* pool, u64 index, float x, float y, float z,
                                                    float w);
TDN_API bool TDN_C_VertexPool_SetVertexColor(int id, u64 index, float r, float g, float b, float a);
TDN_API bool TDN_C_VertexPool_SetVertexColor_ptr(void* pool, u64 index, float r, float g, float b, float a);
TDN_API bool tdn_vertex_pool_get_vertex_position(int id, u64 index, float* out);
TDN_API bool tdn_vertex_pool_get_vertex_color(int id, u64 index, float* out);

// Vertices written and read straight in the current mapping; without one they fail. The getters'
// out-pointers are each optional.
TDN_API bool tdn_vertex_pool_vb_set_position(int window, int id, u64 index, float x, float y, float z,
                                             float w);
TDN_API bool tdn_vertex_pool_vb_set_position_ptr(void* pool, u64 index, float x, float y, float z, float w);
TDN_API bool tdn_vertex_pool_vb_get_position(int window, int id, u64 index, float* x, float* y, float* z,
                                             float* w);
TDN_API bool tdn_vertex_pool_vb_get_position_ptr(void* pool, u64 index, float* x, float* y, float* z,
                                                 float* w);
TDN_API bool tdn_vertex_pool_vb_set_normal(int window, int id, u64 index, float x, float y, float z, float w);
TDN_API bool tdn_vertex_pool_vb_get_normal(int window, int id, u64 index, float* x, float* y, float* z,
                                           float* w);
TDN_API bool tdn_vertex_pool_vb_set_color(int window, int id, u64 index, float r, float g, float b, float a);
TDN_API bool tdn_vertex_pool_vb_set_color_ptr(void* pool, u64 index, float r, float g, float b, float a);
TDN_API bool tdn_vertex_pool_vb_get_color(int window, int id, u64 index, float* r, float* g, float* b,
                                          float* a);
TDN_API bool tdn_vertex_pool_vb_get_color_ptr(void* pool, u64 index, float* r, float* g, float* b, float* a);
// A pool vertex has no tangent: both do nothing and answer false.
TDN_API bool tdn_vertex_pool_vb_set_tangent(int window, int id, u64 index, float x, float y, float z,
                                            float w);
TDN_API bool tdn_vertex_pool_vb_get_tangent(int window, int id, u64 index, float* x, float* y, float* z,
                                            float* w);

// The whole pool to and from a GPU buffer, in the pool's layout.
TDN_API bool tdn_vertex_pool_vertices_to_gpu_buffer(int window, int id, int buffer);
TDN_API bool tdn_vertex_pool_vertices_from_gpu_buffer(int window, int id, int buffer);
// Positions or colours of the first `count` vertices from arrays of four-component vectors.
TDN_API bool tdn_vertex_pool_vertices_position_from_vec4_buffer(int window, int id, const float* data,
                                                                int count);
TDN_API bool tdn_vertex_pool_vertices_position_from_vec4d_buffer(int window, int id, const double* data,
                                                                 int count);
TDN_API bool tdn_vertex_pool_vertices_color_from_vec4_buffer(int window, int id, const float* data,
                                                             int count);
TDN_API bool tdn_vertex_pool_vertices_color_from_vec4d_buffer(int window, int id, const double* data,
                                                              int count);
// The pool draws from the GPU buffer, or from the mesh's interleaved vertices; a mesh with
// separate vertex arrays is refused with a trace.
TDN_API bool tdn_vertex_pool_set_vertex_source(int window, int id, int buffer);
TDN_API bool tdn_vertex_pool_set_vertex_source_v2(int window, int id, int mesh);

// The n-body simulation of a pool made with the n-body flag, found by the window-id rule. The
// array setters read n entries; the single setters refuse an index at or past n. None of them
// touches the vertices: the next step does.
TDN_API bool tdn_vertexpool_nbody_set_positions(int window, int id, const tdc::vec4* data);
TDN_API bool tdn_vertexpool_nbody_set_velocities(int window, int id, const tdc::vec4* data);
TDN_API bool tdn_vertexpool_nbody_set_masses(int window, int id, const float* data);
TDN_API bool tdn_vertexpool_nbody_set_vel_damping(int window, int id, const float* data);
TDN_API bool tdn_vertexpool_nbody_set_position(int window, int id, u64 index, const tdc::vec4& p);
TDN_API bool tdn_vertexpool_nbody_set_velocity(int window, int id, u64 index, const tdc::vec4& v);
TDN_API bool tdn_vertexpool_nbody_set_mass(int window, int id, u64 index, float mass);
// One step of dt seconds: every body's acceleration from the others' pull (Newton, softened by
// 0.0001 m^2, summed in double), the force stored as mass times it, semi-implicit Euler, and the
// positions drawn at `scale` units per astronomical unit (w at scale / 20). A body of mass 0
// moves under the others' pull and pulls nothing.
TDN_API bool tdn_vertexpool_nbody_run_gravitational_simulation_step(int window, int id, float dt,
                                                                    float scale);
