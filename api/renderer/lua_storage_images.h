#pragma once
// The td_vk entries of storage images and image copies. Ids and codes are integers; the colour
// index of the two storage-image copies is read as a 32-bit value and widened, while the colour
// layout change takes the whole 64-bit integer.

#include "scripting/lua/binding.h"
#include "tdn/storage_images.h"

namespace tdn::lua_renderer::storage_images {

using lua::current_window;
using lua::entry;
using lua::in_i32;

// The script copies give the handle or storage image first and the render target second.
inline void copy_raytracing_to_render_target(unsigned long long handle, int render_target, u32 color_index) {
    tdn_renderer_vk_gpu_render_target_copy_from_raytracing_storage_image(0, render_target, color_index,
                                                                         handle);
}

inline constexpr lua_CFunction create = entry<tdn_renderer_vk_create_storage_image, current_window,
                                              lua::out_i32, lua::in_u32, lua::in_u32, in_i32>;
inline constexpr lua_CFunction kill = entry<tdn_renderer_vk_kill_storage_image, current_window, in_i32>;
inline constexpr lua_CFunction raytracing_create =
    lua::answer<tdn_renderer_vk_raytracing_create_storage_image, current_window, lua::in_int, lua::in_u32,
                lua::in_u32, in_i32>;
inline constexpr lua_CFunction raytracing_copy_to_render_target =
    entry<copy_raytracing_to_render_target, lua::in_int, in_i32, lua::in_u32>;
inline constexpr lua_CFunction copy_to_render_target =
    entry<tdn_renderer_vk_gpu_render_target_copy_from_storage_image, current_window, in_i32, in_i32,
          lua::in_u32>;
inline constexpr lua_CFunction copy_to_texture =
    entry<tdn_renderer_vk_texture_copy_from_storage_image, current_window, in_i32, in_i32>;
inline constexpr lua_CFunction render_target_copy_color =
    entry<tdn_renderer_render_target_copy_color, current_window, in_i32, in_i32, lua::in_int>;
inline constexpr lua_CFunction render_target_update_color_layout =
    entry<tdn_renderer_render_target_update_color_layout, current_window, in_i32, lua::in_int, in_i32>;

}  // namespace tdn::lua_renderer::storage_images
