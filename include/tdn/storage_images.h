#pragma once
// Storage images of the explicit graphics APIs (free-standing ones named by ids, and the output
// image of a ray-tracing handle), their copies into render targets and textures, and two colour
// operations of render targets. The window's renderer does the work; window ids follow the
// window-id rule, and render targets that an id does not name reach the renderer as none.

#include "tdn/export.h"

// On the renderer's current GPU; the format is a pixel-format code. The id, as the renderer gave
// it, is written when `out_id` is given.
TDN_API bool tdn_renderer_vk_create_storage_image(int window, int* out_id, unsigned int width,
                                                  unsigned int height, int pixel_format);
TDN_API bool tdn_renderer_vk_kill_storage_image(int window, int storage_image_id);
TDN_API bool tdn_renderer_vk_raytracing_create_storage_image(int window, unsigned long long handle,
                                                             unsigned int width, unsigned int height,
                                                             int pixel_format);
// Mind the orders: the ray-tracing copy takes the render target first, the storage-image copy
// the storage image first.
TDN_API bool tdn_renderer_vk_gpu_render_target_copy_from_raytracing_storage_image(
    int window, int render_target_id, unsigned long long color_index, unsigned long long handle);
TDN_API bool tdn_renderer_vk_gpu_render_target_copy_from_storage_image(int window, int storage_image_id,
                                                                       int render_target_id,
                                                                       unsigned long long color_index);
// The texture must be a texture node.
TDN_API bool tdn_renderer_vk_texture_copy_from_storage_image(int window, int storage_image_id,
                                                             int texture_id);
TDN_API bool tdn_renderer_render_target_copy_color(int window, int first_render_target_id,
                                                   int second_render_target_id,
                                                   unsigned long long color_index);
TDN_API bool tdn_renderer_render_target_update_color_layout(int window, int render_target_id,
                                                            unsigned long long color_index, int layout);
