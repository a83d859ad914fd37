// The td_renderer and td_vk entries of pipeline states, command lists, render passes, the
// swapchain, frames in flight and draw calls. Ids, codes and flags are integers unless a td_vk
// entry reads them as numbers with the fraction dropped.

#include "api/renderer/lua_renderer.h"
#include "tdc/explicit_api.h"
#include "tdn/command_lists.h"
#include "tdn/draw_calls.h"
#include "tdn/pipeline_state.h"
#include "tdn/utils.h"

namespace tdn::lua_renderer {

namespace {

using lua::answer;
using lua::current_window;
using lua::entry;
using lua::fixed;
using lua::in_f32;
using lua::in_flag;
using lua::in_i32;
using lua::in_string;
using lua::out_i32;
using lua::out_u32;

using lua::arg_truncated_i32;
// An integer cut to its low bits.
u16 arg_low_u16(lua_State* L, int index) { return static_cast<u16>(lua::arg_int(L, index)); }
// Keeps the value modulo 256: 257 becomes 1, -1 becomes 255 and 256 becomes 0, so a nonzero script
// number can arrive as zero.
u8 arg_low_u8(lua_State* L, int index) { return static_cast<u8>(lua::arg_int(L, index)); }
using lua::in_truncated;
using in_u16 = lua::in_arg<arg_low_u16>;
using in_u8 = lua::in_arg<arg_low_u8>;

// Gives every create entry the same answer: one number, the id when `made` is true and 0
// otherwise. On failure the id is ignored whatever it holds, so scripts need only test for 0.
int push_created(lua_State* L, bool made, int id) {
    lua::push_int(L, made ? id : 0);
    return 1;
}

int create_list(lua_State* L, int type) {
    int id = 0;
    return push_created(L, tdn_renderer_command_list_create(0, &id, type), id);
}

}  // namespace

// ---- Pipeline states ----
int l_pipeline_state_create(lua_State* L) {
    int id = 0;
    // The call stands in its own statement so that it has written id before push_created takes id
    // by value. Within a single argument list C++ leaves the order of the two open.
    const bool made = tdn_renderer_pipeline_state_create(0, &id, lua::arg_string(L, 1), lua::arg_i32(L, 2),
                                                         lua::arg_string(L, 3));
    return push_created(L, made, id);
}
int l_pipeline_state_kill(lua_State* L) {
    return entry<tdn_renderer_pipeline_state_kill, current_window, in_i32>(L);
}
int l_pipeline_state_bind(lua_State* L) {
    return entry<tdn_renderer_pipeline_state_bind, current_window, in_i32>(L);
}
// Unlike entry, answer pushes the exported function's own result, so the script learns whether the
// build worked. The last parameter is fixed at 0 and a second script argument has no effect.
int l_pipeline_state_build(lua_State* L) {
    return answer<tdn_renderer_pipeline_state_build, current_window, in_i32, fixed<0>>(L);
}
// The same exported function as above with its last parameter left to the script; passing 0 gives
// the call that l_pipeline_state_build makes.
int l_vk_pipeline_state_build(lua_State* L) {
    return answer<tdn_renderer_pipeline_state_build, current_window, in_i32, in_i32>(L);
}
int l_vk_pipeline_state_build_v3(lua_State* L) {
    return answer<tdn_renderer_pipeline_state_build_v3, current_window, in_i32, in_i32, in_i32>(L);
}
// The name is argument 2 and the four integers are arguments 3 to 6. The 4f form below has the
// same layout with floats, so fractions survive only there.
int l_pipeline_state_set_attrib_4i(lua_State* L) {
    return entry<tdn_renderer_pipeline_state_set_attrib_4i, current_window, in_i32, in_string, in_i32, in_i32,
                 in_i32, in_i32>(L);
}
int l_pipeline_state_set_attrib_4f(lua_State* L) {
    return entry<tdn_renderer_pipeline_state_set_attrib_4f, current_window, in_i32, in_string, in_f32, in_f32,
                 in_f32, in_f32>(L);
}

// ---- Command lists ----
int l_command_list_create(lua_State* L) {
    // The type is optional, and only a real Lua number counts: nil, a missing argument and even
    // the string "2" all give type 0, because lua_type reports a numeric string as a string.
    return create_list(L, lua_type(L, 1) == LUA_TNUMBER ? lua::arg_i32(L, 1) : 0);
}
// The type is fixed and no script argument is read; otherwise this follows the same path as
// l_command_list_create.
int l_command_list_create_bundle(lua_State* L) { return create_list(L, tdc::kCommandListBundle); }
int l_vk_command_buffer_create(lua_State* L) {
    int id = 0;
    return push_created(
        L, tdn_renderer_vk_command_buffer_create(0, lua::arg_i32(L, 1), &id, lua::arg_i32(L, 2)), id);
}
int l_command_list_kill(lua_State* L) {
    return entry<tdn_renderer_command_list_kill, current_window, in_i32>(L);
}
int l_command_list_set_current(lua_State* L) {
    return entry<tdn_renderer_command_list_set_current, current_window, in_i32>(L);
}
// The id is read as an integer, so 2.7 is list 0. vk_own::command_buffer_begin reaches the same
// exported function but drops the fraction, which makes it list 2.
int l_command_list_open(lua_State* L) {
    return entry<tdn_renderer_command_list_open, current_window, in_i32>(L);
}
int l_command_list_close(lua_State* L) {
    return entry<tdn_renderer_command_list_close, current_window, in_i32>(L);
}
int l_command_list_reset(lua_State* L) {
    return entry<tdn_renderer_command_list_reset, current_window, in_i32>(L);
}
int l_command_list_execute(lua_State* L) {
    return entry<tdn_renderer_command_list_execute, current_window, in_i32>(L);
}
int l_vk_command_list_execute_secondary_cmd(lua_State* L) {
    return entry<tdn_renderer_command_list_execute_secondary_cmd, current_window, in_i32, in_i32>(L);
}
int l_vk_command_list_execute_all_secondary_cmds(lua_State* L) {
    return entry<tdn_renderer_command_list_execute_all_secondary_cmds, current_window, in_i32>(L);
}
int l_command_list_frame_begin(lua_State* L) {
    return entry<tdn_renderer_command_list_frame_begin, current_window, in_i32>(L);
}
int l_command_list_frame_end(lua_State* L) {
    return entry<tdn_renderer_command_list_frame_end, current_window, in_i32>(L);
}
int l_command_list_bundle_begin(lua_State* L) {
    return entry<tdn_renderer_command_list_bundle_begin, current_window, in_i32>(L);
}
int l_command_list_bundle_end(lua_State* L) {
    return entry<tdn_renderer_command_list_bundle_end, current_window, in_i32>(L);
}
int l_command_list_set_swapchain_buffer_index(lua_State* L) {
    return entry<tdn_renderer_command_list_set_swapchain_buffer_index, current_window, in_i32, lua::in_u32>(
        L);
}
int l_set_next_frame_command_buffer(lua_State* L) {
    return entry<tdn_renderer_set_next_frame_command_buffer, current_window, in_i32>(L);
}
int l_vk_command_list_render_pass_begin(lua_State* L) {
    return entry<tdn_renderer_command_list_render_pass_begin, current_window, in_i32, in_i32>(L);
}
// The middle value goes through the unsigned reader rather than in_i32, and the flag moves to
// argument 3, so the arguments of the form above do not carry over unchanged.
int l_vk_command_list_render_pass_begin_v2(lua_State* L) {
    return entry<tdn_renderer_command_list_render_pass_begin_v2, current_window, in_i32, lua::in_unsigned,
                 in_i32>(L);
}
// Five floats, the value as a number, the flag.
int l_vk_render_pass_begin_v3(lua_State* L) {
    // The exported function takes the floats through one pointer, so they are gathered here first.
    // The array lives on the stack and is valid only during this call.
    float values[5];
    // Argument 1 is the list id, so i = 0 reads argument 2 and i = 4 reads argument 6. The fixed
    // indices 7 and 8 below follow from the count of five and must move with it.
    for (int i = 0; i < 5; ++i) values[i] = lua::arg_float(L, 2 + i);
    tdn_renderer_command_list_render_pass_begin_v3(0, lua::arg_i32(L, 1), values, lua::arg_unsigned(L, 7),
                                                   lua::arg_i32(L, 8));
    return 0;
}
int l_vk_command_list_render_pass_end(lua_State* L) {
    return entry<tdn_renderer_command_list_render_pass_end, current_window, in_i32>(L);
}
// Reads no arguments and records no barrier: it traces a warning and returns nothing, so a script
// that still calls it runs on without an error.
int l_vk_command_list_pipeline_barrier(lua_State*) {
    Utils::tracef_warning("td_renderer.command_list_pipeline_barrier() is DEPRECATED.");
    return 0;
}
// out_u32 takes no script argument; it hands the exported function a place to write and pushes the
// value found there afterwards.
int l_vk_swapchain_get_buffer_count(lua_State* L) {
    return entry<tdn_renderer_swapchain_get_buffer_count, current_window, out_u32>(L);
}
int l_vk_swapchain_get_current_buffer_index(lua_State* L) {
    return entry<tdn_renderer_swapchain_get_current_buffer_index, current_window, out_u32>(L);
}
int l_vk_swapchain_get_reset_counter(lua_State* L) {
    return entry<tdn_renderer_swapchain_get_reset_counter, current_window, out_i32>(L);
}
// The result of the call is itself the answer, so this uses answer, where the getters above push a
// value written through a pointer.
int l_vk_swapchain_has_changed(lua_State* L) {
    return answer<tdn_renderer_swapchain_has_changed, current_window>(L);
}
// Drops the result of the wait; vk_own::wait_for_gpu makes the same call and pushes it.
int l_wait_for_gpu(lua_State* L) { return entry<tdn_renderer_wait_for_gpu_completion, current_window>(L); }
int l_bind_render_window(lua_State* L) {
    return entry<tdn_renderer_bind_render_window, current_window, in_flag>(L);
}

// ---- td_vk's own ----
int vk_own::command_buffer_create(lua_State* L) { return create_list(L, lua::arg_i32(L, 1)); }
// Command buffers share their ids with command lists, since the kill, begin, end, reset and
// execute entries call the same exported functions as the l_command_list ones. What differs is the
// reader: in_truncated takes 2.7 as id 2, where in_i32 takes it as 0.
int vk_own::command_buffer_kill(lua_State* L) {
    return entry<tdn_renderer_command_list_kill, current_window, in_truncated>(L);
}
int vk_own::command_buffer_begin(lua_State* L) {
    return entry<tdn_renderer_command_list_open, current_window, in_truncated>(L);
}
int vk_own::command_buffer_end(lua_State* L) {
    return entry<tdn_renderer_command_list_close, current_window, in_truncated>(L);
}
int vk_own::command_buffer_reset(lua_State* L) {
    return entry<tdn_renderer_command_list_reset, current_window, in_truncated>(L);
}
int vk_own::command_buffer_execute(lua_State* L) {
    return entry<tdn_renderer_command_list_execute, current_window, in_truncated>(L);
}
int vk_own::command_buffer_execute_secondary_cmd(lua_State* L) {
    return entry<tdn_renderer_command_list_execute_secondary_cmd, current_window, in_truncated, in_truncated>(
        L);
}
// The id goes through in_i32 here, not in_truncated as in the neighbouring command buffer entries,
// so a fractional id is not cut to its whole part.
int vk_own::command_buffer_op(lua_State* L) {
    return answer<tdn_renderer_vk_command_buffer_op, current_window, in_i32, in_string>(L);
}
int vk_own::wait_for_gpu(lua_State* L) {
    return answer<tdn_renderer_wait_for_gpu_completion, current_window>(L);
}
int vk_own::frame_get_max_concurrent_frames(lua_State* L) {
    return entry<tdn_renderer_vk_frame_get_max_concurrent_frames, current_window, out_u32>(L);
}
int vk_own::frame_get_active_command_buffer_index(lua_State* L) {
    return entry<tdn_renderer_vk_frame_get_active_command_buffer_index, current_window, out_i32>(L);
}
int vk_own::frame_set_active_command_buffer_index(lua_State* L) {
    return entry<tdn_renderer_vk_frame_set_active_command_buffer_index, current_window, in_i32>(L);
}
// Both flags are fixed to true and script arguments are ignored. The v2 form passes the script's
// own two flags, so v2 with two true flags makes the same call.
int vk_own::frame_command_buffer_begin(lua_State* L) {
    return entry<tdn_renderer_vk_frame_command_buffer_begin, current_window, fixed<true>, fixed<true>>(L);
}
// Mirrors the begin entry, with both flags fixed to true; a script that needs other flags has to
// use the v2 form.
int vk_own::frame_command_buffer_end(lua_State* L) {
    return entry<tdn_renderer_vk_frame_command_buffer_end, current_window, fixed<true>, fixed<true>>(L);
}
int vk_own::frame_command_buffer_begin_v2(lua_State* L) {
    return entry<tdn_renderer_vk_frame_command_buffer_begin, current_window, in_flag, in_flag>(L);
}
int vk_own::frame_command_buffer_end_v2(lua_State* L) {
    return entry<tdn_renderer_vk_frame_command_buffer_end, current_window, in_flag, in_flag>(L);
}

// ---- Draw calls ----
int l_tessellation_set_num_patch_vertices(lua_State* L) {
    return entry<tdn_renderer_tessellation_set_num_patch_vertices, current_window, in_i32>(L);
}
int l_draw_points(lua_State* L) {
    return entry<tdn_renderer_draw_points, current_window, lua::in_unsigned, lua::in_unsigned>(L);
}
int l_draw_lines(lua_State* L) {
    return entry<tdn_renderer_draw_lines, current_window, lua::in_unsigned, lua::in_unsigned>(L);
}
int l_draw_lines_strip(lua_State* L) {
    return entry<tdn_renderer_draw_lines_strip, current_window, lua::in_unsigned, lua::in_unsigned>(L);
}
int l_draw_lines_loop(lua_State* L) {
    return entry<tdn_renderer_draw_lines_loop, current_window, lua::in_unsigned, lua::in_unsigned>(L);
}
int l_draw_triangles(lua_State* L) {
    return entry<tdn_renderer_draw_triangles, current_window, lua::in_unsigned, lua::in_unsigned>(L);
}
// The middle values reach the renderer exchanged.
int l_draw_primitives(lua_State* L) {
    // Called directly because entry hands script arguments on in their own order. Script arguments
    // (4, 0, 36) reach the renderer as (window 0, 4, 36, 0).
    tdn_renderer_draw_primitives(0, lua::arg_i32(L, 1), lua::arg_i32(L, 3), lua::arg_i32(L, 2));
    return 0;
}
int l_draw_primitives_instancing(lua_State* L) {
    // The same exchange of arguments 2 and 3, with the fourth left in place: (4, 0, 36, 10) is
    // passed on as (4, 36, 0, 10).
    tdn_renderer_draw_primitives_instancing(0, lua::arg_i32(L, 1), lua::arg_i32(L, 3), lua::arg_i32(L, 2),
                                            lua::arg_i32(L, 4));
    return 0;
}
// The two counts are read as integers, while the draw entries above read theirs with in_unsigned,
// so fractional input need not behave alike.
int l_draw_mesh_tasks(lua_State* L) {
    return entry<tdn_renderer_draw_mesh_tasks, current_window, lua::in_u32, lua::in_u32>(L);
}
int l_set_line_width(lua_State* L) { return entry<tdn_renderer_set_line_width, current_window, in_f32>(L); }
// The second argument keeps only its low 16 bits: 65535 passes unchanged and 65537 becomes 1.
int l_set_line_stipple(lua_State* L) {
    return entry<tdn_renderer_set_line_stipple, current_window, in_i32, in_u16>(L);
}
// Each of the four channels is cut to 8 bits on its own, so 256 reaches the renderer as 0 and not
// as a nonzero mask.
int l_set_color_mask(lua_State* L) {
    return entry<tdn_renderer_set_color_mask, current_window, in_u8, in_u8, in_u8, in_u8>(L);
}
// Three out kinds make three Lua results, pushed in parameter order, so the order of this list is
// what scripts rely on when they unpack them.
int l_conservative_rasterization_get_properties_nv(lua_State* L) {
    return entry<tdn_renderer_conservative_rasterization_get_properties_nv, current_window, out_i32, out_i32,
                 out_i32>(L);
}
int l_conservative_rasterization_set_sub_pixel_precision_bias_nv(lua_State* L) {
    return entry<tdn_renderer_conservative_rasterization_set_sub_pixel_precision_bias_nv, current_window,
                 in_i32, in_i32>(L);
}
int l_shader_thread_group_get_properties_nv(lua_State* L) {
    return entry<tdn_renderer_shader_thread_group_get_properties_nv, current_window, out_i32, out_i32,
                 out_i32>(L);
}
int l_gl1_draw_rgb_triangle_v1(lua_State* L) {
    return entry<tdn_renderer_gl1_draw_rgb_triangle_v1, current_window>(L);
}

}  // namespace tdn::lua_renderer
