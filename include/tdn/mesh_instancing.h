#pragma once
// Mesh data clearing, sharing and hardware instancing. The window follows the window-id rule and
// the mesh is one of that window's copy, of the mesh family; a missing engine, window or mesh
// answers false (null for the buffer getter) without a trace. The `_ptr` forms take the core mesh
// itself, which the caller vouches for. Instance values and their locations: tdc/mesh_instancing.h.

#include "tdn/export.h"
#include "tdn/types.h"

// Frees the mesh's storage (cpu) and its GPU copies (gpu).
TDN_API bool tdn_mesh_clear_cpu_gpu_data(int window, int mesh, bool clear_cpu, bool clear_gpu);
// The first mesh takes the other's layout, vertices and faces.
TDN_API bool tdn_mesh_share_mesh_data(int window, int mesh, int other);
TDN_API bool tdn_mesh_share_mesh_data_ptr(void* renderer, void* mesh, void* other);

TDN_API bool tdn_mesh_set_num_instances_to_render(int window, int mesh, u64 count);
// A count of 0 answers false before anything else. Instancing needs a mesh with separate vertex
// arrays: call tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays (window, 1) (in scripts
// td_mesh.set_vertex_alloc_params_separate_vertex_arrays(1)) before creating the mesh. A mesh with
// interleaved storage is refused with an error and that hint (an info line: the log files, and the
// terminal with --verbose).
TDN_API bool TDN_C_Mesh_InitInstancing(int window, int mesh, u64 count);
TDN_API bool TDN_C_Mesh_InitInstancing_ptr(void* mesh, u64 count);
// The instance array at the attribute location, its size in bytes to `size` when given.
TDN_API u8* tdn_mesh_instancing_attrib_buffer_get(int window, int mesh, u64 attrib, u64* size);
TDN_API bool tdn_mesh_instancing_attrib_buffer_update_needed(int window, int mesh, u64 attrib);
// (first instance, instance count) to upload at the next draw; a count of 0 is all of them.
TDN_API bool tdn_mesh_set_instance_position_update_range(int window, int mesh, u64 first, u64 count);
TDN_API bool tdn_mesh_set_instance_rotation_update_range(int window, int mesh, u64 first, u64 count);
TDN_API bool tdn_mesh_set_instance_color_update_range(int window, int mesh, u64 first, u64 count);
TDN_API bool tdn_mesh_set_instance_scale_update_range(int window, int mesh, u64 first, u64 count);

// Setters: three-value positions and scales get w = 1, the three-value orientation by id w = 0,
// the one by pointer w = 1.
TDN_API bool TDN_C_Mesh_SetInstancePosition(int window, int mesh, u64 index, float x, float y, float z);
TDN_API bool tdn_mesh_set_instance_position_v2(int window, int mesh, u64 index, float x, float y, float z,
                                               float w);
// Four values from each array.
TDN_API bool tdn_mesh_set_instance_position_rotation(int window, int mesh, u64 index, const float* position,
                                                     const float* rotation);
TDN_API bool TDN_C_Mesh_SetInstancePosition_ptr(void* mesh, u64 index, float x, float y, float z);
TDN_API bool TDN_C_Mesh_SetInstanceOrientation(int window, int mesh, u64 index, float x, float y, float z);
TDN_API bool TDN_C_Mesh_SetInstanceAxisAngle(int window, int mesh, u64 index, float x, float y, float z,
                                             float w);
TDN_API bool tdn_mesh_set_instance_orientation_v2(int window, int mesh, u64 index, float x, float y, float z,
                                                  float w);
TDN_API bool TDN_C_Mesh_SetInstanceOrientation_ptr(void* mesh, u64 index, float x, float y, float z);
TDN_API bool TDN_C_Mesh_SetInstanceColor(int window, int mesh, u64 index, float r, float g, float b, float a);
TDN_API bool TDN_C_Mesh_SetInstanceScale(int window, int mesh, u64 index, float x, float y, float z);
// Four values to `out`, which is required.
TDN_API bool tdn_mesh_get_instance_position(int window, int mesh, u64 index, float* out);
TDN_API bool tdn_mesh_get_instance_orientation(int window, int mesh, u64 index, float* out);
TDN_API bool tdn_mesh_get_instance_color(int window, int mesh, u64 index, float* out);
TDN_API bool tdn_mesh_get_instance_scale(int window, int mesh, u64 index, float* out);
