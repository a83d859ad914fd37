/*
 * Builds the Lua-callable functions that set render state, clear buffers, control rasterizing and
 * blending, and drive the fixed-function and shadow passes. Most are compile-time function
 * pointers made from a C operation plus one adapter per parameter, listed in the operation's
 * parameter order. `current_window` supplies the window without using up a script argument, so
 * script values begin at the adapter after it. The `_ptr` entries put a renderer passed by the
 * script in that place and call the operation's `_ptr` twin. Changing the order or type of an
 * adapter therefore changes what scripts have to pass. The plain declarations are ordinary
 * functions of the same signature, for cases written out by hand.
 */
#pragma once
// Entries of td_renderer for render state and the fixed-function passes, written over the binding
// kit: flags are integers (2.5 reads 0), light numbers and the shadow-pass value numbers truncated
// to their low 32 bits, texts strings or numbers turned into text (the blending presets only
// strings). The `_ptr` entries take the renderer of a listed window; anything else does nothing.

#include "scripting/lua/binding.h"
#include "tdc/node.h"
#include "tdn/fixed_function.h"
#include "tdn/render_state.h"

namespace tdn::lua_render_state {

using lua::current_window;
using lua::entry;
using lua::in_f32;
using lua::in_flag;
using lua::in_i32;
using lua::in_listed_renderer;
using lua::in_name;
using lua::in_string;
using lua::in_unsigned;

// Registered under two script names, set_vsync and vsync, so a change here reaches both.
inline constexpr lua_CFunction set_vsync = entry<TDN_C_Renderer_SetVsync, current_window, in_flag>;
// The state, or -1 without a window, renderer or render window.
int get_vsync(lua_State* L);
// Built with `answer` where its neighbours use `entry`, because the operation's own return value
// has to go back to the script.
inline constexpr lua_CFunction delay_before_swap_nv =
    lua::answer<tdn_c_renderer_delay_before_swap_nv, current_window, in_f32>;
inline constexpr lua_CFunction point = entry<tdn_renderer_point, current_window>;
// Scripts reach this same pointer as wireframe and as line.
inline constexpr lua_CFunction wireframe = entry<tdn_renderer_wireframe, current_window>;
inline constexpr lua_CFunction solid = entry<tdn_renderer_solid, current_window>;
// The four integers reach the operation in the order the script gives them; nothing here reorders
// them.
inline constexpr lua_CFunction set_viewport =
    entry<TDN_C_Renderer_SetViewport, current_window, in_i32, in_i32, in_i32, in_i32>;
inline constexpr lua_CFunction set_scissor =
    entry<TDN_C_Renderer_SetScissor, current_window, in_i32, in_i32, in_i32, in_i32>;
// One set of four integers serves both rectangles. A scissor rectangle that differs from the
// viewport needs set_viewport and set_scissor called separately.
inline constexpr lua_CFunction set_viewport_scissor =
    entry<TDN_C_Renderer_SetViewportScissor, current_window, in_i32, in_i32, in_i32, in_i32>;
// The switch and the rectangle are separate operations: this one carries only the flag, and the
// rectangle goes through set_scissor.
inline constexpr lua_CFunction set_scissor_state =
    entry<TDN_C_Renderer_SetScissorState, current_window, in_flag>;
inline constexpr lua_CFunction clear_color_buffer =
    entry<TDN_C_Renderer_ClearColorBuffer, current_window, in_f32, in_f32, in_f32, in_f32>;
inline constexpr lua_CFunction clear_depth_buffer =
    entry<TDN_C_Renderer_ClearDepthBuffer, current_window, in_f32>;
// Joins the arguments of the two single clears: four color numbers, then the depth. For (0, 0, 0,
// 1, 1) the first four are the color and the last 1 is the depth.
inline constexpr lua_CFunction clear_color_depth_buffers =
    entry<TDN_C_Renderer_ClearColorDepthBuffers, current_window, in_f32, in_f32, in_f32, in_f32, in_f32>;
inline constexpr lua_CFunction clear_stencil_buffer =
    entry<tdn_renderer_clear_stencil_buffer, current_window, in_i32>;
// Six script values in a fixed order: four color numbers, the depth, then the stencil value, which
// is an integer as in clear_stencil_buffer. In (0, 0, 0, 1, 1.0, 7) the 7 is the stencil value.
inline constexpr lua_CFunction clear_color_depth_stencil_buffers =
    entry<tdn_renderer_clear_color_depth_stencil_buffers, current_window, in_f32, in_f32, in_f32, in_f32,
          in_f32, in_i32>;
inline constexpr lua_CFunction set_depth_test_state =
    entry<TDN_C_Renderer_SetDepthTestState, current_window, in_flag>;
inline constexpr lua_CFunction set_depth_test_func =
    entry<TDN_C_Renderer_SetDepthTestFunc, current_window, in_i32>;
// The operation behind this name sets the depth writing state, which is why the table also offers
// the pointer as set_depth_buffer_writing_state.
inline constexpr lua_CFunction set_depth_mask =
    entry<tdn_renderer_set_depth_buffer_writing_state, current_window, in_flag>;
inline constexpr lua_CFunction set_depth_range_f =
    entry<tdn_renderer_set_depth_range_f, current_window, in_f32, in_f32>;
inline constexpr lua_CFunction clear_depth_f = entry<tdn_renderer_clear_depth_f, current_window, in_f32>;
inline constexpr lua_CFunction set_depth_bounds =
    entry<tdn_renderer_set_depth_bounds, current_window, in_f32, in_f32>;
// Both settings travel as text, whereas set_depth_test_func and rasterizer_set_cull_face take
// integer codes.
inline constexpr lua_CFunction set_clip_control =
    entry<tdn_renderer_set_clip_control, current_window, in_string, in_string>;
// Not an alias of ccw below: each has its own C operation, and both are registered. The same holds
// for rasterizer_set_msaa_state and msaa.
inline constexpr lua_CFunction rasterizer_set_ccw =
    entry<tdn_renderer_rasterizer_set_ccw, current_window, in_flag>;
inline constexpr lua_CFunction rasterizer_set_msaa_state =
    entry<tdn_renderer_rasterizer_set_msaa_state, current_window, in_flag>;
inline constexpr lua_CFunction rasterizer_set_cull_state =
    entry<TDN_C_Renderer_Rasterizer_SetCullState, current_window, in_flag>;
inline constexpr lua_CFunction rasterizer_set_cull_face =
    entry<TDN_C_Renderer_Rasterizer_SetCullFace, current_window, in_i32>;
// Takes two integers, and their order matters because both have the same type and a swap would
// still compile.
inline constexpr lua_CFunction rasterizer_set_polygon_mode =
    entry<tdn_renderer_rasterizer_set_polygon_mode, current_window, in_i32, in_i32>;
inline constexpr lua_CFunction rasterizer_apply_states =
    entry<tdn_renderer_rasterizer_apply_states, current_window>;
inline constexpr lua_CFunction ccw = entry<tdn_renderer_set_ccw, current_window, in_flag>;
inline constexpr lua_CFunction msaa = entry<tdn_renderer_enable_msaa, current_window, in_flag>;
inline constexpr lua_CFunction back_face_culling =
    entry<tdn_renderer_back_face_culling, current_window, in_flag>;
inline constexpr lua_CFunction front_face_culling =
    entry<tdn_renderer_front_face_culling, current_window, in_flag>;
// The one entry here that uses `in_name` rather than `in_string`. Replacing it would let a number
// through as a preset name. The pointer is also registered as blending_on.
inline constexpr lua_CFunction blending = entry<tdn_renderer_do_blending, current_window, in_name>;
inline constexpr lua_CFunction blending_off = entry<tdn_renderer_blending_off, current_window>;
inline constexpr lua_CFunction set_blending_equation =
    entry<tdn_renderer_set_blend_equation, current_window, in_i32>;
int set_blending_color(lua_State* L);
inline constexpr lua_CFunction set_blending_state =
    entry<TDN_C_Renderer_SetBlendingState, current_window, in_flag>;
// Carries only the two factors. The on/off flag goes through set_blending_state, a separate
// operation.
inline constexpr lua_CFunction set_blending_factors =
    entry<TDN_C_Renderer_SetBlendingFactors, current_window, in_i32, in_i32>;
inline constexpr lua_CFunction enable_state = entry<tdn_renderer_enable_state, current_window, in_string>;
inline constexpr lua_CFunction disable_state = entry<tdn_renderer_disable_state, current_window, in_string>;
inline constexpr lua_CFunction memory_barrier = entry<tdn_renderer_memory_barrier, current_window, in_string>;
// Both values are read as unsigned, unlike the `in_i32` codes of the other state entries.
inline constexpr lua_CFunction force_buffer_object_usage =
    entry<tdn_renderer_force_buffer_object_usage, current_window, in_unsigned, in_unsigned>;
inline constexpr lua_CFunction display_progress_bar =
    entry<tdn_renderer_display_progress_bar, current_window, in_f32>;
// td_vk: both values, 0 and 0 without a window.
inline constexpr lua_CFunction get_msaa_samples =
    entry<tdn_renderer_get_msaa_samples, current_window, lua::out_i32, lua::out_i32>;

// Fixed function. Lights and materials take four numbers after the light number, before the face.
int light_set_ambient(lua_State* L);
int light_set_diffuse(lua_State* L);
int light_set_specular(lua_State* L);
int light_set_position(lua_State* L);
int material_set_ambient(lua_State* L);
int material_set_diffuse(lua_State* L);
int material_set_specular(lua_State* L);
// Takes a single number and no face, unlike the other material setters.
inline constexpr lua_CFunction material_set_shininess =
    entry<tdn_renderer_material_set_shininess, current_window, in_f32>;
inline constexpr lua_CFunction light_model_double_side =
    entry<tdn_renderer_light_model_double_side, current_window, in_flag>;
inline constexpr lua_CFunction set_texture2d_state =
    entry<tdn_renderer_set_texture2d_state, current_window, in_flag>;
// Sets the two factors only; set_depth_bias_state is the separate switch.
inline constexpr lua_CFunction set_depth_bias_factors =
    entry<tdn_renderer_set_depth_bias_factors, current_window, in_f32, in_f32>;
inline constexpr lua_CFunction set_depth_bias_state =
    entry<tdn_renderer_set_depth_bias_state, current_window, in_flag>;
// Takes four script values: an integer, an unsigned value and two more integers. The first two
// have the same types and places as the arguments of the finish entry.
inline constexpr lua_CFunction shadow_mapping_prepare_light_pass =
    entry<tdn_renderer_shadow_mapping_prepare_light_pass, current_window, in_i32, in_unsigned, in_i32,
          in_i32>;
// Takes only the leading integer and unsigned value, without the two trailing integers that the
// prepare entry needs.
inline constexpr lua_CFunction shadow_mapping_finish_light_pass =
    entry<tdn_renderer_shadow_mapping_finish_light_pass, current_window, in_i32, in_unsigned>;
inline constexpr lua_CFunction shadow_mapping_enable_zpass_states =
    entry<tdn_renderer_shadow_mapping_enable_zpass_states, current_window>;
inline constexpr lua_CFunction shadow_mapping_disable_zpass_states =
    entry<tdn_renderer_shadow_mapping_disable_zpass_states, current_window>;
// The v2 pair takes an integer that the first pair does not have, and calls its own operations.
// The two versions are registered side by side, so neither name can stand in for the other.
inline constexpr lua_CFunction shadow_mapping_enable_zpass_states_v2 =
    entry<tdn_renderer_shadow_mapping_enable_zpass_states_v2, current_window, in_i32>;
inline constexpr lua_CFunction shadow_mapping_disable_zpass_states_v2 =
    entry<tdn_renderer_shadow_mapping_disable_zpass_states_v2, current_window, in_i32>;

// `_ptr` entries.
inline constexpr lua_CFunction set_viewport_scissor_ptr =
    entry<TDN_C_Renderer_SetViewportScissor_ptr, in_listed_renderer<"td_renderer.set_viewport_scissor_ptr">,
          in_i32, in_i32, in_i32, in_i32>;
// The text inside the renderer adapter repeats the entry's script name. It is part of the template
// argument, so a copied or renamed entry needs its own text as well as its own operation.
inline constexpr lua_CFunction set_scissor_ptr =
    entry<TDN_C_Renderer_SetScissor_ptr, in_listed_renderer<"td_renderer.set_scissor_ptr">, in_i32, in_i32,
          in_i32, in_i32>;
inline constexpr lua_CFunction set_viewport_ptr =
    entry<TDN_C_Renderer_SetViewport_ptr, in_listed_renderer<"td_renderer.set_viewport_ptr">, in_i32, in_i32,
          in_i32, in_i32>;
inline constexpr lua_CFunction clear_color_buffer_ptr =
    entry<TDN_C_Renderer_ClearColorBuffer_ptr, in_listed_renderer<"td_renderer.clear_color_buffer_ptr">,
          in_f32, in_f32, in_f32, in_f32>;
inline constexpr lua_CFunction clear_depth_buffer_ptr =
    entry<TDN_C_Renderer_ClearDepthBuffer_ptr, in_listed_renderer<"td_renderer.clear_depth_buffer_ptr">,
          in_f32>;
// The renderer comes first, so a script passes six values: the renderer, four color numbers and
// the depth.
inline constexpr lua_CFunction clear_color_depth_buffers_ptr =
    entry<TDN_C_Renderer_ClearColorDepthBuffers_ptr,
          in_listed_renderer<"td_renderer.clear_color_depth_buffers_ptr">, in_f32, in_f32, in_f32, in_f32,
          in_f32>;
inline constexpr lua_CFunction set_depth_test_state_ptr =
    entry<TDN_C_Renderer_SetDepthTestState_ptr, in_listed_renderer<"td_renderer.set_depth_test_state_ptr">,
          in_flag>;
inline constexpr lua_CFunction rasterizer_set_polygon_mode_ptr =
    entry<tdn_renderer_rasterizer_set_polygon_mode_ptr,
          in_listed_renderer<"td_renderer.rasterizer_set_polygon_mode_ptr">, in_i32, in_i32>;
// The renderer is the only script argument.
inline constexpr lua_CFunction rasterizer_apply_states_ptr =
    entry<tdn_renderer_rasterizer_apply_states_ptr,
          in_listed_renderer<"td_renderer.rasterizer_apply_states_ptr">>;
inline constexpr lua_CFunction set_blending_state_ptr =
    entry<TDN_C_Renderer_SetBlendingState_ptr, in_listed_renderer<"td_renderer.set_blending_state_ptr">,
          in_flag>;
inline constexpr lua_CFunction set_blending_factors_ptr =
    entry<TDN_C_Renderer_SetBlendingFactors_ptr, in_listed_renderer<"td_renderer.set_blending_factors_ptr">,
          in_i32, in_i32>;

// The script passes two integers, and the two constants between them are filled in here. A call
// with (12, 34) reaches the operation as window 0, 12, true, true, 34. The `_ptr` form takes a
// camera node in the first place and an object node in the last.
inline constexpr lua_CFunction update_fixed_mvp_matrices =
    entry<tdn_renderer_update_fixed_mvp_matrices, current_window, in_i32, lua::fixed<true>, lua::fixed<true>,
          in_i32>;
// Script arguments are the renderer, the camera node and the object node, in that order; the two
// true values are again constants. Each node adapter names the node type it accepts, so swapping
// camera and object does not fit. The entry's name appears in three adapters, which must stay in
// step.
inline constexpr lua_CFunction update_fixed_mvp_matrices_ptr =
    entry<tdn_renderer_update_fixed_mvp_matrices_ptr,
          in_listed_renderer<"td_renderer.update_fixed_mvp_matrices_ptr">,
          lua::in_live_node<tdc::NODE_TYPE_CAMERA, "td_renderer.update_fixed_mvp_matrices_ptr">,
          lua::fixed<true>, lua::fixed<true>,
          lua::in_live_node<tdc::NODE_TYPE_OBJECT, "td_renderer.update_fixed_mvp_matrices_ptr">>;
inline constexpr lua_CFunction set_texture2d_state_ptr =
    entry<tdn_renderer_set_texture2d_state_ptr, in_listed_renderer<"td_renderer.set_texture2d_state_ptr">,
          in_flag>;

}  // namespace tdn::lua_render_state
