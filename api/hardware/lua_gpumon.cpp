// Script library td_gpumon: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "api/hardware/lua_gml.h"
#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_init(lua_State* L) { return push_neutral(L, "i"); }
int l_cleanup(lua_State*) { return 0; }
int l_get_num_gpus(lua_State* L) { return push_neutral(L, "i"); }
int l_set_viewport(lua_State*) { return 0; }
int l_draw_gpu_info_simplified(lua_State*) { return 0; }
int l_draw_gpu_data_v1(lua_State*) { return 0; }
int l_draw_gpu_data_v2(lua_State*) { return 0; }
int l_draw_gpu_data_v3(lua_State*) { return 0; }
int l_draw_gpu_data_v4(lua_State*) { return 0; }
int l_set_gpu_data_color(lua_State*) { return 0; }
int l_set_bkg_quad_color(lua_State*) { return 0; }
int l_set_bkg_quad_vertex_color(lua_State*) { return 0; }
int l_driver_settings_get_vsync_status(lua_State* L) { return push_neutral(L, "ii"); }
int l_driver_settings_set_vsync_status(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"init", l_init},
    {"cleanup", l_cleanup},
    {"get_num_gpus", l_get_num_gpus},
    {"update_dynamic_data", tdn::lua_gml::l_update},
    {"set_viewport", l_set_viewport},
    {"draw_gpu_info_simplified", l_draw_gpu_info_simplified},
    {"draw_gpu_data_v1", l_draw_gpu_data_v1},
    {"draw_gpu_data_v2", l_draw_gpu_data_v2},
    {"draw_gpu_data_v3", l_draw_gpu_data_v3},
    {"draw_gpu_data_v4", l_draw_gpu_data_v4},
    {"set_gpu_data_color", l_set_gpu_data_color},
    {"set_bkg_quad_color", l_set_bkg_quad_color},
    {"set_bkg_quad_vertex_color", l_set_bkg_quad_vertex_color},
    {"driver_settings_get_vsync_status", l_driver_settings_get_vsync_status},
    {"driver_settings_set_vsync_status", l_driver_settings_set_vsync_status},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpumon(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpumon", entries);
}
