/*
 * Turns renderer functions into Lua C functions that several script libraries can register. Most
 * constants are built at compile time by lua::entry or lua::answer from a renderer function and a
 * list of readers, one for each parameter in order: the in_ readers take script arguments, the
 * out_ ones become script results, and answer pushes the function's own return value. Other names
 * are ordinary functions with the lua_CFunction signature, or aliases of entries from the
 * render-state and raytracing headers. The window comes from current_window or, for the Vulkan
 * device queries, is a constant 0.
 */
#pragma once
// Functions of td_renderer that other script libraries register too.

#include "api/renderer/lua_raytracing.h"
#include "api/renderer/lua_render_state.h"
#include "scripting/lua/binding.h"
#include "tdn/renderer.h"
#include "tdn/vk_device_info.h"

namespace tdn::lua_renderer {

int l_get_api_name(lua_State* L);
// The type code comes back through an out parameter, so the script gets it as a result and passes
// no argument: current_window fills the first parameter without reading the Lua stack.
inline constexpr lua_CFunction l_get_type =
    lua::entry<tdn_renderer_get_type, lua::current_window, lua::out_i32>;
// An alias, not a wrapper: the constant holds the same function pointer as lua_render_state, so a
// change to that entry reaches each library that registers this name.
inline constexpr lua_CFunction l_set_viewport_scissor = lua_render_state::set_viewport_scissor;
inline constexpr lua_CFunction l_clear_color_depth_buffers = lua_render_state::clear_color_depth_buffers;
// The _v2 entry below is a separate function, not another name for this one. A library that
// registers both must keep each version suffix on its own pointer.
inline constexpr lua_CFunction l_vk_raytracing_get_property_value_nv = raytracing::get_property_value_nv;
inline constexpr lua_CFunction l_vk_raytracing_get_property_value_nv_v2 = raytracing::get_property_value_nv_v2;
// The GPU index is a number truncated toward zero, so 1.7 selects index 1. The getter below hands
// it back as an unsigned 64-bit value.
inline constexpr lua_CFunction l_set_current_gpu =
    lua::entry<tdn_renderer_set_current_renderer_gpu, lua::current_window, lua::in_count>;
inline constexpr lua_CFunction l_get_current_gpu =
    lua::entry<tdn_renderer_get_current_renderer_gpu, lua::current_window, lua::out<unsigned long long>>;

// Pipeline states, command lists, render passes, the swapchain, frames in flight and draw calls
// (lua_explicit.cpp); names that share one function share one of these.
int l_pipeline_state_create(lua_State* L);
int l_pipeline_state_kill(lua_State* L);
int l_pipeline_state_bind(lua_State* L);
int l_pipeline_state_build(lua_State* L);
// The plain, vk and v3 builds are three functions. Version suffixes in a script library need not
// match these: td_vk registers l_vk_pipeline_state_build_v3 as pipeline_build_v2, and this one as
// pipeline_build.
int l_vk_pipeline_state_build(lua_State* L);
int l_vk_pipeline_state_build_v3(lua_State* L);
int l_pipeline_state_set_attrib_4i(lua_State* L);
int l_pipeline_state_set_attrib_4f(lua_State* L);
int l_command_list_create(lua_State* L);
int l_command_list_create_bundle(lua_State* L);
int l_vk_command_buffer_create(lua_State* L);
int l_command_list_kill(lua_State* L);
int l_command_list_set_current(lua_State* L);
int l_command_list_open(lua_State* L);
int l_command_list_close(lua_State* L);
int l_command_list_reset(lua_State* L);
int l_command_list_execute(lua_State* L);
int l_vk_command_list_execute_secondary_cmd(lua_State* L);
int l_vk_command_list_execute_all_secondary_cmds(lua_State* L);
int l_command_list_frame_begin(lua_State* L);
int l_command_list_frame_end(lua_State* L);
int l_command_list_bundle_begin(lua_State* L);
int l_command_list_bundle_end(lua_State* L);
// td_vk offers this as command_buffer_set_swapchain_image_index. What is called a buffer here is
// called an image there, and the swapchain getters below follow the same pattern.
int l_command_list_set_swapchain_buffer_index(lua_State* L);
int l_set_next_frame_command_buffer(lua_State* L);
int l_vk_command_list_render_pass_begin(lua_State* L);
// The three render pass begins are separate functions, and all share
// l_vk_command_list_render_pass_end in td_vk, which registers one render_pass_end.
int l_vk_command_list_render_pass_begin_v2(lua_State* L);
int l_vk_render_pass_begin_v3(lua_State* L);
int l_vk_command_list_render_pass_end(lua_State* L);
int l_vk_command_list_pipeline_barrier(lua_State* L);
int l_vk_swapchain_get_buffer_count(lua_State* L);
int l_vk_swapchain_get_current_buffer_index(lua_State* L);
int l_vk_swapchain_get_reset_counter(lua_State* L);
int l_vk_swapchain_has_changed(lua_State* L);
int l_wait_for_gpu(lua_State* L);
int l_bind_render_window(lua_State* L);
int l_tessellation_set_num_patch_vertices(lua_State* L);
int l_draw_points(lua_State* L);
int l_draw_lines(lua_State* L);
int l_draw_lines_strip(lua_State* L);
int l_draw_lines_loop(lua_State* L);
int l_draw_triangles(lua_State* L);
int l_draw_primitives(lua_State* L);
int l_draw_primitives_instancing(lua_State* L);
int l_draw_mesh_tasks(lua_State* L);
int l_set_line_width(lua_State* L);
int l_set_line_stipple(lua_State* L);
int l_set_color_mask(lua_State* L);
int l_conservative_rasterization_get_properties_nv(lua_State* L);
int l_conservative_rasterization_set_sub_pixel_precision_bias_nv(lua_State* L);
int l_shader_thread_group_get_properties_nv(lua_State* L);
int l_gl1_draw_rgb_triangle_v1(lua_State* L);

// td_vk's own functions: ids read as numbers, both frame flags true, the answer pushed.
namespace vk_own {
// These are separate from the l_ functions above, even where the names nearly match: wait_for_gpu
// here and l_wait_for_gpu there have their own bodies, so a change to one does not reach the
// other.
int command_buffer_create(lua_State* L);
int command_buffer_kill(lua_State* L);
int command_buffer_begin(lua_State* L);
int command_buffer_end(lua_State* L);
int command_buffer_reset(lua_State* L);
int command_buffer_execute(lua_State* L);
int command_buffer_execute_secondary_cmd(lua_State* L);
int command_buffer_op(lua_State* L);
int wait_for_gpu(lua_State* L);
int frame_get_max_concurrent_frames(lua_State* L);
int frame_get_active_command_buffer_index(lua_State* L);
int frame_set_active_command_buffer_index(lua_State* L);
int frame_command_buffer_begin(lua_State* L);
int frame_command_buffer_end(lua_State* L);
int frame_command_buffer_begin_v2(lua_State* L);
int frame_command_buffer_end_v2(lua_State* L);
}  // namespace vk_own

// Vulkan device information, in td_renderer with the prefix vk_ and in td_vk without it. GPU
// indices, indices and heap numbers are integers; the extension index of gpu_get_extension_name
// and the GPU index of the window-bound limit getters are numbers truncated toward zero.
namespace vk {
using lua::answer;
using lua::current_window;
using lua::entry;
using lua::fixed;
using lua::in_count;
using lua::in_int;
using lua::in_string;
using lua::out;
using lua::out_f32;
using lua::out_i32;
using lua::out_text;
using lua::out_u32;
using lua::out_u32s;
using windowless = fixed<0>;
using out_count = out<unsigned long long>;
// Names of at most 62 characters; feature and limit names, type texts and the driver text get
// the renderer's buffers of 128 and 256 bytes.
using out_name = out_text<64>;

// windowless fills the first parameter with 0 and takes nothing from the stack, so a script's
// first argument goes to the reader after it. These queries therefore need no current window.
inline constexpr lua_CFunction instance_get_num_layers =
    entry<tdn_vk_instance_get_num_layers, windowless, out_count>;
inline constexpr lua_CFunction instance_get_layer_name =
    entry<tdn_vk_instance_get_layer_name, windowless, in_int, out_name>;
inline constexpr lua_CFunction instance_get_num_extensions =
    entry<tdn_vk_instance_get_num_extensions, windowless, out_count>;
inline constexpr lua_CFunction instance_get_extension_name =
    entry<tdn_vk_instance_get_extension_name, windowless, in_int, out_name>;
inline constexpr lua_CFunction get_num_gpus = entry<tdn_vk_get_num_gpus, windowless, out_count>;
inline constexpr lua_CFunction gpu_get_name = entry<tdn_vk_gpu_get_name, windowless, in_int, out_name>;
// Two out parameters give two results, in the order the renderer function writes them. Swapping
// values there silently swaps them for scripts.
inline constexpr lua_CFunction gpu_get_device_id =
    entry<tdn_vk_gpu_get_device_id, windowless, in_int, out_count, out_count>;
inline constexpr lua_CFunction gpu_get_num_layers =
    entry<tdn_vk_gpu_get_num_layers, windowless, in_int, out_count>;
// Two integers are read in order, the GPU index first and the layer index second. Both have the
// same type, so exchanging them in a script raises no type error.
inline constexpr lua_CFunction gpu_get_layer_name =
    entry<tdn_vk_gpu_get_layer_name, windowless, in_int, in_int, out_name>;
inline constexpr lua_CFunction gpu_get_num_extensions =
    entry<tdn_vk_gpu_get_num_extensions, windowless, in_int, out_count>;
// The two indices use different readers: the GPU index must be an integer, while the extension
// index may carry a fraction, so 4.9 asks for extension 4.
inline constexpr lua_CFunction gpu_get_extension_name =
    entry<tdn_vk_gpu_get_extension_name, windowless, in_int, in_count, out_name>;
// Lua booleans, unlike the libraries' other answers.
int gpu_is_extension_supported(lua_State* L);
int gpu_is_extension_supported_v2(lua_State* L);
inline constexpr lua_CFunction gpu_get_api_version =
    entry<tdn_vk_gpu_get_api_version, windowless, in_int, out_u32, out_u32, out_u32>;
inline constexpr lua_CFunction gpu_get_nvidia_driver_version =
    entry<tdn_vk_gpu_get_nvidia_driver_version, windowless, in_int, out_u32, out_u32, out_u32, out_u32>;
inline constexpr lua_CFunction shader_core_properties_amd_get_value =
    entry<tdn_vk_shader_core_properties_amd_get_value, windowless, in_int, in_string, out_u32>;
// One renderer function serves both driver property getters, with an integer and a text output. A
// null text pointer here leaves only the integer as a script result. The cast is needed because a
// bare nullptr would be passed as a template argument of type std::nullptr_t, not char*.
inline constexpr lua_CFunction driver_properties_khr_get_value_1i =
    entry<tdn_vk_driver_properties_khr_get_value, windowless, in_int, in_string, out_i32,
          fixed<static_cast<char*>(nullptr)>>;
// The mirror of the entry above: the integer pointer is null and the text goes through a 256-byte
// buffer, so the script gets one string.
inline constexpr lua_CFunction driver_properties_khr_get_value_str =
    entry<tdn_vk_driver_properties_khr_get_value, windowless, in_int, in_string,
          fixed<static_cast<int*>(nullptr)>, out_text<256>>;
// Here the renderer function returns the number itself, so answer is used in place of entry with
// an out parameter. The heap size getter below works the same way.
inline constexpr lua_CFunction gpu_get_num_memory_heaps =
    answer<tdn_vk_gpu_get_num_memory_heaps, windowless, in_int>;
inline constexpr lua_CFunction gpu_get_heap_size =
    answer<tdn_vk_gpu_get_heap_size, windowless, in_int, in_int>;
inline constexpr lua_CFunction gpu_get_device_type =
    entry<tdn_vk_gpu_properties_get_device_type, windowless, in_int, out_u32>;
inline constexpr lua_CFunction get_num_physical_device_features =
    entry<tdn_vk_gpu_get_num_physical_device_features, windowless, in_int, out_count>;
// Takes the GPU index and the feature index, and gives two unsigned numbers as separate results.
inline constexpr lua_CFunction get_physical_device_feature_vulkan_version =
    entry<tdn_vk_gpu_get_physical_device_feature_vulkan_version, windowless, in_int, in_int, out_u32,
          out_u32>;
inline constexpr lua_CFunction get_physical_device_feature_state =
    entry<tdn_vk_gpu_get_physical_device_feature_value, windowless, in_int, in_int, out_u32>;
inline constexpr lua_CFunction get_physical_device_feature_name =
    entry<tdn_vk_gpu_get_physical_device_feature_name, windowless, in_int, in_int, out_text<128>>;
// The reverse of the name getter above: it turns a feature name into an index, of the kind the
// name and state getters take as their second argument.
inline constexpr lua_CFunction get_physical_device_feature_index =
    entry<tdn_vk_gpu_get_physical_device_feature_index, windowless, in_int, in_string, out_count>;
inline constexpr lua_CFunction get_num_physical_device_limits =
    entry<tdn_vk_gpu_get_num_physical_device_limits, windowless, in_int, out_count>;
inline constexpr lua_CFunction get_physical_device_limit_type =
    entry<tdn_vk_gpu_get_physical_device_limit_type, windowless, in_int, in_int, out_text<128>>;
inline constexpr lua_CFunction get_physical_device_limit_name =
    entry<tdn_vk_gpu_get_physical_device_limit_name, windowless, in_int, in_int, out_text<128>>;
inline constexpr lua_CFunction get_physical_device_limit_index =
    entry<tdn_vk_gpu_get_physical_device_limit_index, windowless, in_int, in_string, out_count>;
// Gives three results in one call, which suits limits that Vulkan defines as three numbers, such
// as maxComputeWorkGroupCount. The u32, s32, u64 and f32 getters differ only in the number type
// they read, and the limit type getter above supplies the text that tells them apart.
inline constexpr lua_CFunction get_physical_device_limit_u32 =
    entry<tdn_vk_gpu_get_physical_device_limit_3u32, windowless, in_int, in_int, out_u32, out_u32, out_u32>;
inline constexpr lua_CFunction get_physical_device_limit_s32 =
    entry<tdn_vk_gpu_get_physical_device_limit_3s32, windowless, in_int, in_int, out_i32, out_i32, out_i32>;
// out_count is an unsigned long long, so it doubles as the 64-bit output here although the values
// are limits, not counts.
inline constexpr lua_CFunction get_physical_device_limit_u64 =
    entry<tdn_vk_gpu_get_physical_device_limit_3u64, windowless, in_int, in_int, out_count, out_count,
          out_count>;
inline constexpr lua_CFunction get_physical_device_limit_f32 =
    entry<tdn_vk_gpu_get_physical_device_limit_3f32, windowless, in_int, in_int, out_f32, out_f32, out_f32>;
// From here on the limit getters work on the current window instead of a constant 0, and they find
// the limit by its name rather than by an index.
inline constexpr lua_CFunction gpu_get_limit_ui32 =
    answer<tdn_renderer_vk_gpu_get_limit_ui32, current_window, in_count, in_string>;
inline constexpr lua_CFunction gpu_get_limit_f32 =
    answer<tdn_renderer_vk_gpu_get_limit_f32, current_window, in_count, in_string>;
// out_u32s<4> fills one parameter with room for four values, unlike the three separate out_u32
// parameters of the indexed limit getters. The f32 form below does the same with floats.
inline constexpr lua_CFunction gpu_get_limit_4ui32 =
    entry<tdn_renderer_vk_gpu_get_limit_4ui32, current_window, in_count, in_string, out_u32s<4>>;
inline constexpr lua_CFunction gpu_get_limit_4f32 =
    entry<tdn_renderer_vk_gpu_get_limit_4f32, current_window, in_count, in_string, lua::out_f32s<4>>;
}  // namespace vk

}  // namespace tdn::lua_renderer
