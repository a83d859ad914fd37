// Script library td_dl: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"drennix_init", neutral<"i">},
    {"drennix_cleanup", nothing},
    {"drennix_render", nothing},
    {"julia4d_init_from_file", neutral<"i">},
    {"julia4d_init_from_dynlib", neutral<"i">},
    {"julia4d_init_from_memory", neutral<"i">},
    {"julia4d_get_num_cl_devices", neutral<"i">},
    {"julia4d_get_cl_device_texture_id", neutral<"i">},
    {"julia4d_cl_get_device_type", neutral<"i">},
    {"julia4d_cl_device_indices_init", nothing},
    {"julia4d_cl_device_indices_set_value", nothing},
    {"julia4d_cl_device_indices_get_value", neutral<"i">},
    {"julia4d_cleanup", nothing},
    {"julia4d_compute", neutral<"i">},
    {"julia4d_set_current_cl_platform", nothing},
    {"julia4d_get_num_cl_platforms", neutral<"i">},
    {"julia4d_get_cl_platform_name", neutral<"s">},
    {"julia4d_get_cl_device_name", neutral<"s">},
    {"julia4d_get_cl_device_config", neutral<"ii">},
    {"julia4d_cl_get_num_devices_by_type", neutral<"i">},
    {"julia4d_update_render_params", nothing},
    {"julia4d_update_global_params", nothing},
    {"julia4d_update_device_params", nothing},
    {"julia4d_update_light_params", nothing},
    {"julia4d_update_camera_params", nothing},
    {"julia4d_update_mu_params", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_dl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "dl", entries);
}
