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
TDN_API bool tdn_renderer_descriptorset_update_resource_gpu_buffer(int window, int ds_id, unsigned long long handle,
                                                                   int gpu_buffer_id, unsigned long long binding,
                                                                   int stages);
TDN_API bool tdn_renderer_descriptorset_add_resource_texture(int window, int ds_id, int texture_id, int sampler_id,
                                                             unsigned long long binding, int stages,
                                                             unsigned long long* out_handle);
TDN_API bool tdn_renderer_descriptorset_update_resource_texture(int window, int ds_id, unsigned long long handle,
                                                                int texture_id, int sampler_id,
                                                                unsigned long long binding, int stages);
TDN_API bool tdn_renderer_descriptorset_build(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_update(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_bind(int window, int ds_id);
TDN_API bool tdn_renderer_descriptorset_add_push_constant_range(int window, int ds_id, unsigned long long offset,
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
                                                                         unsigned long long offset, int stages);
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
