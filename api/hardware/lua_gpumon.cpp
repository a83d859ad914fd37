// Script library td_gpumon: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "api/hardware/lua_gml.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"init", neutral<"i">},
    {"cleanup", nothing},
    {"get_num_gpus", neutral<"i">},
    {"update_dynamic_data", tdn::lua_gml::l_update},
    {"set_viewport", nothing},
    {"draw_gpu_info_simplified", nothing},
    {"draw_gpu_data_v1", nothing},
    {"draw_gpu_data_v2", nothing},
    {"draw_gpu_data_v3", nothing},
    {"draw_gpu_data_v4", nothing},
    {"set_gpu_data_color", nothing},
    {"set_bkg_quad_color", nothing},
    {"set_bkg_quad_vertex_color", nothing},
    {"driver_settings_get_vsync_status", neutral<"ii">},
    {"driver_settings_set_vsync_status", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpumon(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpumon", entries);
}
