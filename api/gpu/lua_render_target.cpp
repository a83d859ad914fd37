// Script library td_render_target: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "tdn/render_target.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ex(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ex_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ex_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ex_v4(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ex_v5(lua_State* L) { return push_neutral(L, "i"); }
int l_create_rb(lua_State* L) { return push_neutral(L, "i"); }
int l_create_rb_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_rect(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cubemap(lua_State* L) { return push_neutral(L, "i"); }
int l_cubemap_set_draw_face(lua_State*) { return 0; }
int l_create_array2d(lua_State* L) { return push_neutral(L, "i"); }
int l_array2d_set_draw_layer(lua_State*) { return 0; }
int l_create_depth(lua_State* L) { return push_neutral(L, "i"); }
int l_create_depth_rect(lua_State* L) { return push_neutral(L, "i"); }
int l_kill(lua_State*) { return 0; }
int l_get_current(lua_State* L) { return push_neutral(L, "i"); }
int l_bind(lua_State*) { return 0; }
int l_bind_v2(lua_State*) { return 0; }
int l_unbind(lua_State*) { return 0; }
int l_unbind_v2(lua_State*) { return 0; }
int l_execute_cmd_buffer(lua_State*) { return 0; }
int l_execute_cmd_buffer_v2(lua_State*) { return 0; }
int l_use_with_syphon(lua_State* L) {
    tdn_gpu_render_target_use_with_syphon(0, static_cast<int>(tdn::lua::arg_int(L, 1)));
    return 0;
}
int l_resize(lua_State*) { return 0; }
int l_clear_color_buffer(lua_State*) { return 0; }
int l_clear_depth_buffer(lua_State*) { return 0; }
int l_resolve_multisampling(lua_State*) { return 0; }
int l_resolve_multisampling_v2(lua_State*) { return 0; }
int l_apply_cmaa_intel(lua_State*) { return 0; }
int l_alloc(lua_State* L) { return push_neutral(L, "n"); }
int l_init_2d_v1(lua_State*) { return 0; }
int l_d3d12_set_optimized_clear_color(lua_State*) { return 0; }
int l_d3d12_set_texture_update_options(lua_State*) { return 0; }
int l_d3d12_set_color_handle_index(lua_State*) { return 0; }
int l_d3d12_set_depth_handle_index(lua_State*) { return 0; }
int l_vk_set_command_buffer_swapchain_buffer_index(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"create_v2", l_create_v2},
    {"create_ex", l_create_ex},
    {"create_ex_v2", l_create_ex_v2},
    {"create_ex_v3", l_create_ex_v3},
    {"create_ex_v4", l_create_ex_v4},
    {"create_ex_v5", l_create_ex_v5},
    {"create_rb", l_create_rb},
    {"create_rb_v2", l_create_rb_v2},
    {"create_rect", l_create_rect},
    {"create_cubemap", l_create_cubemap},
    {"cubemap_set_draw_face", l_cubemap_set_draw_face},
    {"create_array2d", l_create_array2d},
    {"array2d_set_draw_layer", l_array2d_set_draw_layer},
    {"create_depth", l_create_depth},
    {"create_depth_rect", l_create_depth_rect},
    {"kill", l_kill},
    {"get_current", l_get_current},
    {"bind", l_bind},
    {"activate", l_bind},
    {"bind_v2", l_bind_v2},
    {"unbind", l_unbind},
    {"deactivate", l_unbind},
    {"unbind_v2", l_unbind_v2},
    {"execute_cmd_buffer", l_execute_cmd_buffer},
    {"submit", l_execute_cmd_buffer},
    {"execute_cmd_buffer_v2", l_execute_cmd_buffer_v2},
    {"submit_v2", l_execute_cmd_buffer_v2},
    {"use_with_syphon", l_use_with_syphon},
    {"resize", l_resize},
    {"clear_color_buffer", l_clear_color_buffer},
    {"clear_depth_buffer", l_clear_depth_buffer},
    {"resolve_multisampling", l_resolve_multisampling},
    {"resolve_multisampling_v2", l_resolve_multisampling_v2},
    {"apply_cmaa_intel", l_apply_cmaa_intel},
    {"alloc", l_alloc},
    {"init_2d_v1", l_init_2d_v1},
    {"d3d12_set_optimized_clear_color", l_d3d12_set_optimized_clear_color},
    {"d3d12_set_texture_update_options", l_d3d12_set_texture_update_options},
    {"d3d12_set_color_handle_index", l_d3d12_set_color_handle_index},
    {"d3d12_set_depth_handle_index", l_d3d12_set_depth_handle_index},
    {"vk_set_command_buffer_swapchain_buffer_index", l_vk_set_command_buffer_swapchain_buffer_index},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_render_target(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "render_target", entries);
}
