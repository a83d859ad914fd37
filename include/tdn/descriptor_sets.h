#pragma once
// Descriptor sets and push constants of the explicit graphics APIs, exported to hosts and native
// plugins. The window's renderer owns each set and names it by id; the engine resolves the scene
// ids of the resources it is given and forwards everything else. Window ids follow the window-id
// rule. Out-values are written only when given and only on success.

#include "tdn/export.h"

TDN_API bool tdn_renderer_descriptorset_create(int window, int* out_id);
// Id 0 is refused without a call.
TDN_API bool tdn_renderer_descriptorset_kill(int window, int ds_id);
// The buffer must be a GPU buffer node, the texture a texture node; an unknown sampler id passes
// no sampler (the renderer's default).
TDN_API bool tdn_renderer_descriptorset_add_resource_gpu_buffer(int window, int ds_id, int gpu_buffer_id,
                                                                unsigned long long binding, int stages,
                                                                unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_gpu_buffer(int window, int ds_id,
                                                                   unsigned long long handle,
                                                                   int gpu_buffer_id,
                                                                   unsigned long long binding, int stages);
TDN_API bool tdn_renderer_descriptorset_add_resource_texture(int window, int ds_id, int texture_id,
                                                             int sampler_id, unsigned long long binding,
                                                             int stages, unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_texture(int window, int ds_id,
                                                                unsigned long long handle, int texture_id,
                                                                int sampler_id, unsigned long long binding,
                                                                int stages);
TDN_API bool tdn_renderer_descriptorset_add_resource_empty_texture_array(int window, int ds_id,
                                                                         unsigned int count,
                                                                         unsigned long long binding,
                                                                         int stages,
                                                                         unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_texture_array(int window, int ds_id,
                                                                      unsigned long long handle,
                                                                      unsigned long long element,
                                                                      int texture_id, int sampler_id);
// The render target must exist.
TDN_API bool tdn_renderer_descriptorset_add_resource_rt_color(int window, int ds_id, int render_target_id,
                                                              unsigned long long color_index, int sampler_id,
                                                              unsigned long long binding, int stages,
                                                              unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_rt_color(
    int window, int ds_id, unsigned long long handle, int render_target_id, unsigned long long color_index,
    int sampler_id, unsigned long long binding, int stages);
// A texture id that names no texture, and an unknown render target, pass none: the renderer takes
// the storage image, texture or render target it is given.
TDN_API bool tdn_renderer_descriptorset_add_resource_storage_image(
    int window, int ds_id, int storage_image_id, int texture_id, int render_target_id,
    unsigned long long color_index, unsigned long long binding, int stages, unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_storage_image(
    int window, int ds_id, unsigned long long handle, int storage_image_id, int texture_id,
    int render_target_id, unsigned long long color_index, unsigned long long binding, int stages);
TDN_API bool tdn_renderer_descriptorset_add_raytracing_storage_image(int window, int ds_id,
                                                                     unsigned long long raytracing_handle,
                                                                     unsigned long long binding, int stages,
                                                                     unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_raytracing_storage_image(int window, int ds_id,
                                                                        unsigned long long handle,
                                                                        unsigned long long raytracing_handle,
                                                                        unsigned long long binding,
                                                                        int stages);
TDN_API bool tdn_renderer_descriptorset_add_raytracing_tlas(int window, int ds_id,
                                                            unsigned long long raytracing_handle,
                                                            unsigned long long binding, int stages,
                                                            unsigned long long* out_handle);
// Meshes of any kind of the mesh family. Push each mesh's geometry core, then add the arrays of
// all pushed vertices and all pushed indices.
TDN_API bool tdn_renderer_descriptorset_push_geometry_core(int window, int ds_id, int mesh_id);
TDN_API bool tdn_renderer_descriptorset_add_all_geometry_cores_vertices(int window, int ds_id,
                                                                        unsigned long long binding,
                                                                        int stages,
                                                                        unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_add_all_geometry_cores_indices(int window, int ds_id,
                                                                       unsigned long long binding, int stages,
                                                                       unsigned long long* out_handle);
// 1 when added, 0 for no window or no mesh.
TDN_API unsigned long long tdn_renderer_descriptorset_add_resource_vertex_buffer(
    int window, int ds_id, int mesh_id, unsigned long long binding, int stages,
    unsigned long long* out_handle);
TDN_API unsigned long long tdn_renderer_descriptorset_add_resource_index_buffer(
    int window, int ds_id, int mesh_id, unsigned long long binding, int stages,
    unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_build(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_update(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_bind(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_add_push_constant_range(int window, int ds_id,
                                                                unsigned long long offset,
                                                                unsigned long long size, int stages);
// Pushes on the renderer's current command list; a null values pointer is refused without a call.
TDN_API bool tdn_renderer_descriptorset_push_constant_1f(int window, int ds_id, float value,
                                                         unsigned long long offset, int stages);
TDN_API bool tdn_renderer_descriptorset_push_constant_1i(int window, int ds_id, int value,
                                                         unsigned long long offset, int stages);
TDN_API bool tdn_renderer_descriptorset_push_constant_4f(int window, int ds_id, float* values,
                                                         unsigned long long offset, int stages);
TDN_API bool tdn_renderer_descriptorset_push_constant_4i(int window, int ds_id, int* values,
                                                         unsigned long long offset, int stages);
TDN_API bool tdn_renderer_descriptorset_push_constant_4x4f(int window, int ds_id, float* values,
                                                           unsigned long long offset, int stages);
// Any node of the 3D-object family: a copy of its transform (not the absolute one).
TDN_API bool tdn_renderer_descriptorset_push_constant_object_matrix(int window, int ds_id, int object_id,
                                                                    unsigned long long offset, int stages);
// A camera node (its own type exactly).
TDN_API bool tdn_renderer_descriptorset_push_constant_camera_view_matrix(int window, int ds_id, int camera_id,
                                                                         unsigned long long offset,
                                                                         int stages);
TDN_API bool tdn_renderer_descriptorset_push_constant_camera_projection_matrix(int window, int ds_id,
                                                                               int camera_id,
                                                                               unsigned long long offset,
                                                                               int stages);
// On the command list of that id; an unknown id passes none (the renderer's current list).
TDN_API bool tdn_renderer_push_constant_4f(int window, int command_list_id, int ds_id, float* values,
                                           unsigned long long offset, int stages);
TDN_API bool tdn_renderer_push_constant_1f(int window, int command_list_id, int ds_id, float value,
                                           unsigned long long offset, int stages);
TDN_API bool tdn_renderer_push_constant_1i(int window, int command_list_id, int ds_id, int value,
                                           unsigned long long offset, int stages);
