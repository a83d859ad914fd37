#pragma once
// The td_renderer entries of texture samplers (td_vk registers the three sampler entries too) and
// of the Direct3D 12 extras. Ids are integers; the root-constant pair and the sampler's extra
// 64-bit value are numbers with the fraction dropped; texts are strings or numbers, but the text
// of a queued font text must be a string.

#include "scripting/lua/binding.h"
#include "tdn/samplers_d3d12.h"

namespace tdn::lua_renderer::samplers {

using lua::current_window;
using lua::entry;
using lua::in_f32;
using lua::in_i32;

inline constexpr lua_CFunction create =
    entry<tdn_renderer_texture_sampler_create, current_window, lua::out_i32, lua::in_string, lua::in_string,
          in_f32, lua::in_count>;
inline constexpr lua_CFunction kill = entry<tdn_renderer_texture_sampler_kill, current_window, in_i32>;
inline constexpr lua_CFunction bind = entry<tdn_renderer_texture_sampler_bind, current_window, in_i32>;
inline constexpr lua_CFunction d3d12_bind_root =
    entry<tdn_renderer_texture_sampler_d3d12_bind_root, current_window>;

}  // namespace tdn::lua_renderer::samplers

namespace tdn::lua_renderer::d3d12 {

using lua::current_window;
using lua::entry;
using lua::in_f32;
using lua::in_i32;

inline constexpr lua_CFunction set_graphics_root_constant_u32 =
    entry<tdn_renderer_d3d12_set_graphics_root_constant_u32, current_window, lua::in_unsigned,
          lua::in_unsigned>;
inline constexpr lua_CFunction bind_framebuffer =
    entry<tdn_renderer_d3d12_bind_framebuffer, current_window, in_i32>;
inline constexpr lua_CFunction font_create =
    entry<tdn_renderer_d3d12_font_create, current_window, lua::out_i32, lua::in_string, in_f32,
          lua::in_string, lua::in_string, lua::in_count>;
inline constexpr lua_CFunction font_add_text =
    entry<tdn_renderer_d3d12_add_text, current_window, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32,
          lua::in_name>;
inline constexpr lua_CFunction font_reset_all_text_counters =
    entry<tdn_renderer_d3d12_font_reset_all_text_counters, current_window>;
inline constexpr lua_CFunction font_reset_text_counter =
    entry<tdn_renderer_d3d12_font_reset_text_counter, current_window, in_i32>;

}  // namespace tdn::lua_renderer::d3d12
