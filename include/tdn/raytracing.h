#pragma once
// Hardware ray tracing on a window's renderer, exported to hosts and native plugins: a
// ray-tracing object that the renderer makes on one GPU and hands out as an opaque 64-bit handle
// (0: none), its acceleration structures, instances, pipeline, shader binding table and trace.
//
// A window id names a window by the window-id rule (0: the calling thread's window); no window
// gives false (0 where a handle or value is answered) with no renderer call and nothing written.
// The `tdn_vk_*` getters ask the window-less Vulkan renderer (tdn_vk_init) and do not use their
// window id. Ids of pipeline states, command lists and render targets are handed on as the
// renderer's objects, none for an id it does not know; mesh ids name meshes of the window's scene.
// Property names and values, instance values and the pipeline build's integers are the renderer's.

#include "tdn/export.h"

// A property of the GPU of that index into `value`; false for no name or a property not found.
TDN_API bool tdn_renderer_vk_raytracing_get_property_value_nv(int window_id, unsigned long long gpu_index,
                                                              char const* name, unsigned int* value);
TDN_API bool tdn_renderer_vk_raytracing_pipeline_get_property_value_u32(int window_id,
                                                                        unsigned long long gpu_index,
                                                                        char const* name,
                                                                        unsigned int* value);
TDN_API bool tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u32(
    int window_id, unsigned long long gpu_index, char const* name, unsigned int* value);
TDN_API bool tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u64(
    int window_id, unsigned long long gpu_index, char const* name, unsigned long long* value);
TDN_API bool tdn_vk_raytracing_get_property_value_nv(int window_id, unsigned long long gpu_index,
                                                     char const* name, unsigned int* value);
TDN_API bool tdn_vk_raytracing_pipeline_get_property_value_u32(int window_id, unsigned long long gpu_index,
                                                               char const* name, unsigned int* value);
TDN_API bool tdn_vk_raytracing_acceleration_structure_get_property_value_u32(int window_id,
                                                                             unsigned long long gpu_index,
                                                                             char const* name,
                                                                             unsigned int* value);
TDN_API bool tdn_vk_raytracing_acceleration_structure_get_property_value_u64(int window_id,
                                                                             unsigned long long gpu_index,
                                                                             char const* name,
                                                                             unsigned long long* value);

TDN_API unsigned long long tdn_renderer_vk_raytracing_new(int window_id, unsigned long long gpu_index);
// False (0) for a mesh id that names no mesh, with no renderer call.
TDN_API bool tdn_renderer_vk_raytracing_build_mesh_blas(int window_id, unsigned long long handle,
                                                        int mesh_id);
TDN_API bool tdn_renderer_vk_raytracing_build_mesh_tlas(int window_id, unsigned long long handle,
                                                        int mesh_id);
TDN_API unsigned long long tdn_renderer_vk_raytracing_blas_add_geometry(int window_id,
                                                                        unsigned long long handle,
                                                                        int mesh_id);
TDN_API bool tdn_renderer_vk_raytracing_build_blas(int window_id, unsigned long long handle);

// The instance transform: the absolute transform of the mesh `object_id` names; else the sixteen
// floats of `matrix`; else translation by `position`, rotation by `quaternion` (x, y, z, w) or
// else by `euler_angles` (radians), and scaling by `scale`, composed by `order`: 0 T·R·S,
// 1 R·T·S, 2 T·S·R, 3 R·S·T, any other the identity. Without a mesh or a matrix, position and
// scale must be given: false otherwise, with no renderer call.
TDN_API bool tdn_renderer_raytracing_tlas_add_instance_data(int window_id, unsigned long long handle,
                                                            int object_id, float* matrix, float* position,
                                                            float* euler_angles, float* quaternion,
                                                            float* scale, int order, unsigned int value_1,
                                                            unsigned int value_2, unsigned int value_3,
                                                            unsigned int* instance_index);
TDN_API bool tdn_renderer_raytracing_tlas_update_instance_transform(
    int window_id, unsigned long long handle, unsigned int instance_index, int object_id, float* matrix,
    float* position, float* euler_angles, float* quaternion, float* scale, int order);
// Update false builds the top level anew, true refits it.
TDN_API bool tdn_renderer_vk_raytracing_build_tlas(int window_id, unsigned long long handle, bool update);
TDN_API bool tdn_renderer_vk_raytracing_update_tlas_instances(int window_id, unsigned long long handle);
TDN_API bool tdn_renderer_vk_raytracing_set_ray_recursion_depth(int window_id, unsigned long long handle,
                                                                unsigned int depth);
TDN_API bool tdn_renderer_vk_raytracing_pipeline_build(int window_id, unsigned long long handle,
                                                       int pipeline_state_id, int value_1, int value_2);
TDN_API bool tdn_renderer_vk_raytracing_pipeline_bind(int window_id, int command_list_id,
                                                      int pipeline_state_id);
TDN_API bool tdn_renderer_vk_raytracing_descriptor_set_bind(int window_id, int command_list_id,
                                                            int descriptor_set_id);
TDN_API bool tdn_renderer_vk_raytracing_shader_binding_table_build(int window_id, unsigned long long handle,
                                                                   int pipeline_state_id);
TDN_API bool tdn_renderer_vk_raytracing_raytrace(int window_id, int command_list_id,
                                                 unsigned long long handle, unsigned int width,
                                                 unsigned int height, int render_target_id,
                                                 unsigned long long color_index);
