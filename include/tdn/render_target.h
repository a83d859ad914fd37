#pragma once
// Render targets, exported to hosts and native plugins. A render target is named by the id its
// window's renderer gave it. Functions marked "thread" act on the window created on the calling
// thread and do not use their window argument; the others take the window by id (0: the current
// window). Without that window every function answers false and writes no out-value.

#include "tdn/export.h"

// Creators: the id into out_id (when given) if the renderer made an object; false otherwise. The
// pixel-format codes are those of tdc::ConvertInt2Pf (3: 8-bit RGBA); `samples` 0 or 1 is none;
// mipmaps are made again each time the target is unbound. A colour count of 0 with a depth buffer
// makes a depth-only target.
TDN_API bool tdn_gpu_render_target_create(int window, int* out_id, int width, int height, int pixel_format,
                                          unsigned long long color_count, bool rectangle_textures,
                                          bool linear_filtering, int samples, bool no_depth_buffer,
                                          bool mipmaps);
// Renderbuffers with a depth buffer.
TDN_API bool tdn_gpu_render_target_create_rb_depth_color(int window, int* out_id, int width, int height,
                                                         int pixel_format, int samples,
                                                         unsigned long long color_count);
// Rectangle textures with a depth buffer (OpenGL has no multisampled rectangle textures).
TDN_API bool tdn_gpu_render_target_create_rect(int window, int* out_id, int width, int height,
                                               int pixel_format, bool linear_filtering, int samples);
// `depth_buffer` is true when not 0.
TDN_API bool tdn_gpu_render_target_create_cube(int window, int* out_id, int size, int pixel_format,
                                               int depth_buffer, int samples, bool linear_filtering,
                                               bool mipmaps);
// `layers` layers of width x height pixels.
TDN_API bool tdn_gpu_render_target_create_2d_array(int window, int* out_id, unsigned long long layers,
                                                   bool depth_buffer, int width, int height, int pixel_format,
                                                   int samples, bool linear_filtering, bool mipmaps);
// A depth texture; `depth_compare` makes it sampled with a depth comparison (shadow lookups).
TDN_API bool tdn_gpu_render_target_create_depth_only(int window, int* out_id, int width, int height,
                                                     bool depth_compare);
TDN_API bool tdn_gpu_render_target_create_depth_only_rect(int window, int* out_id, int width, int height,
                                                          bool depth_compare);
// An empty target that init_2d gives its shape (the pixel-format code goes to the renderer as is).
TDN_API bool tdn_gpu_render_target_alloc(int window, int* out_id);
TDN_API bool tdn_gpu_render_target_init_2d(int window, int render_target_id, int width, int height,
                                           int pixel_format, unsigned long long color_count, bool depth_buffer,
                                           bool rectangle_textures, bool linear_filtering, int samples,
                                           bool mipmaps);
// False for an id that names no render target.
TDN_API bool tdn_gpu_render_target_2d_array_set_draw_layer(int window, int render_target_id,
                                                           unsigned long long layer);
TDN_API bool tdn_gpu_render_target_cubemap_set_draw_face(int window, int render_target_id, int face);
// Thread: the renderer's answer.
TDN_API bool tdn_gpu_render_target_kill(int window, int render_target_id);
// Thread: the bound target's id, 0 when none is bound.
TDN_API bool tdn_gpu_render_target_get_current(int window, int* out_id);
// Thread: id 0 draws into the window's framebuffer again (true); else the renderer's answer.
TDN_API bool tdn_gpu_render_target_bind(int window, int render_target_id, bool bind);
TDN_API bool tdn_gpu_render_target_bind_v2(int window, int render_target_id, bool bind, unsigned int index);
TDN_API bool tdn_gpu_render_target_submit(int window, int render_target_id);
TDN_API bool tdn_gpu_render_target_submit_v2(int window, int render_target_id, unsigned int index);

// The window created on the calling thread offers the render target with this id for texture
// sharing (the window argument is not used). An id that names no render target of the window's
// renderer offers none. False without a kernel or a window of the calling thread.
TDN_API bool tdn_gpu_render_target_use_with_syphon(int window, int render_target_id);

// Thread: true once the window is found, whatever the renderer did.
TDN_API bool tdn_gpu_render_target_resize(int window, int render_target_id, int width, int height);
TDN_API bool tdn_gpu_render_target_clear_color_buffer(int window, int render_target_id, int buffer_index,
                                                      float red, float green, float blue, float alpha);
TDN_API bool tdn_gpu_render_target_clear_depth_buffer(int window, int render_target_id, float depth);
// Thread: false when either id names no render target.
TDN_API bool tdn_gpu_render_target_resolve_multisampling(int window, int source_id, int destination_id);
TDN_API bool tdn_gpu_render_target_resolve_multisampling_v2(int window, int source_id, int destination_id,
                                                            unsigned long long source_color,
                                                            unsigned long long destination_color,
                                                            bool depth_too, bool linear_filtering);
// Thread: the renderer's answer (false where it has no CMAA).
TDN_API bool tdn_gpu_render_target_apply_cmaa_intel(int window);
// Options that only the Direct3D 12 renderer reads; false for an id that names no render target
// (and for a colour handle slot of 8 or more).
TDN_API bool tdn_gpu_render_target_d3d12_set_optimized_clear_color(int window, int render_target_id,
                                                                   float red, float green, float blue,
                                                                   float alpha);
TDN_API bool tdn_gpu_render_target_d3d12_set_texture_update_options(int window, int render_target_id,
                                                                    unsigned int option_1,
                                                                    unsigned int option_2);
TDN_API bool tdn_gpu_render_target_d3d12_set_color_handle_index(int window, int render_target_id,
                                                                unsigned long long slot,
                                                                unsigned long long handle_index);
TDN_API bool tdn_gpu_render_target_d3d12_set_depth_handle_index(int window, int render_target_id,
                                                                unsigned long long handle_index);
// The explicit APIs' command buffer of the target for a swapchain buffer; true.
TDN_API bool tdn_gpu_render_target_set_command_buffer_swapchain_buffer_index(
    int window, int render_target_id, unsigned long long command_buffer_index,
    unsigned int swapchain_buffer_index);
