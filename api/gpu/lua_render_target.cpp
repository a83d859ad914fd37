// Script library td_render_target: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/render_target.h"

namespace {

using namespace tdn::lua;

const LibEntry entries[] = {
    {"create", neutral<"i">},
    {"create_v2", neutral<"i">},
    {"create_ex", neutral<"i">},
    {"create_ex_v2", neutral<"i">},
    {"create_ex_v3", neutral<"i">},
    {"create_ex_v4", neutral<"i">},
    {"create_ex_v5", neutral<"i">},
    {"create_rb", neutral<"i">},
    {"create_rb_v2", neutral<"i">},
    {"create_rect", neutral<"i">},
    {"create_cubemap", neutral<"i">},
    {"cubemap_set_draw_face", nothing},
    {"create_array2d", neutral<"i">},
    {"array2d_set_draw_layer", nothing},
    {"create_depth", neutral<"i">},
    {"create_depth_rect", neutral<"i">},
    {"kill", nothing},
    {"get_current", neutral<"i">},
    {"bind", nothing},
    {"activate", nothing},  // same as bind
    {"bind_v2", nothing},
    {"unbind", nothing},
    {"deactivate", nothing},  // same as unbind
    {"unbind_v2", nothing},
    {"execute_cmd_buffer", nothing},
    {"submit", nothing},  // same as execute_cmd_buffer
    {"execute_cmd_buffer_v2", nothing},
    {"submit_v2", nothing},  // same as execute_cmd_buffer_v2
    {"use_with_syphon", entry<tdn_gpu_render_target_use_with_syphon, current_window, in_i32>},
    {"resize", nothing},
    {"clear_color_buffer", nothing},
    {"clear_depth_buffer", nothing},
    {"resolve_multisampling", nothing},
    {"resolve_multisampling_v2", nothing},
    {"apply_cmaa_intel", nothing},
    {"alloc", neutral<"n">},
    {"init_2d_v1", nothing},
    {"d3d12_set_optimized_clear_color", nothing},
    {"d3d12_set_texture_update_options", nothing},
    {"d3d12_set_color_handle_index", nothing},
    {"d3d12_set_depth_handle_index", nothing},
    {"vk_set_command_buffer_swapchain_buffer_index", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_render_target(lua_State* L, const char* prefix) {
    return register_lua_lib(L, prefix, "render_target", entries);
}
