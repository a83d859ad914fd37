// Script library td_dl: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_drennix_init(lua_State* L) { return push_neutral(L, "i"); }
int l_drennix_cleanup(lua_State*) { return 0; }
int l_drennix_render(lua_State*) { return 0; }
int l_julia4d_init_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_init_from_dynlib(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_init_from_memory(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_get_num_cl_devices(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_get_cl_device_texture_id(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_cl_get_device_type(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_cl_device_indices_init(lua_State*) { return 0; }
int l_julia4d_cl_device_indices_set_value(lua_State*) { return 0; }
int l_julia4d_cl_device_indices_get_value(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_cleanup(lua_State*) { return 0; }
int l_julia4d_compute(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_set_current_cl_platform(lua_State*) { return 0; }
int l_julia4d_get_num_cl_platforms(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_get_cl_platform_name(lua_State* L) { return push_neutral(L, "s"); }
int l_julia4d_get_cl_device_name(lua_State* L) { return push_neutral(L, "s"); }
int l_julia4d_get_cl_device_config(lua_State* L) { return push_neutral(L, "ii"); }
int l_julia4d_cl_get_num_devices_by_type(lua_State* L) { return push_neutral(L, "i"); }
int l_julia4d_update_render_params(lua_State*) { return 0; }
int l_julia4d_update_global_params(lua_State*) { return 0; }
int l_julia4d_update_device_params(lua_State*) { return 0; }
int l_julia4d_update_light_params(lua_State*) { return 0; }
int l_julia4d_update_camera_params(lua_State*) { return 0; }
int l_julia4d_update_mu_params(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"drennix_init", l_drennix_init},
    {"drennix_cleanup", l_drennix_cleanup},
    {"drennix_render", l_drennix_render},
    {"julia4d_init_from_file", l_julia4d_init_from_file},
    {"julia4d_init_from_dynlib", l_julia4d_init_from_dynlib},
    {"julia4d_init_from_memory", l_julia4d_init_from_memory},
    {"julia4d_get_num_cl_devices", l_julia4d_get_num_cl_devices},
    {"julia4d_get_cl_device_texture_id", l_julia4d_get_cl_device_texture_id},
    {"julia4d_cl_get_device_type", l_julia4d_cl_get_device_type},
    {"julia4d_cl_device_indices_init", l_julia4d_cl_device_indices_init},
    {"julia4d_cl_device_indices_set_value", l_julia4d_cl_device_indices_set_value},
    {"julia4d_cl_device_indices_get_value", l_julia4d_cl_device_indices_get_value},
    {"julia4d_cleanup", l_julia4d_cleanup},
    {"julia4d_compute", l_julia4d_compute},
    {"julia4d_set_current_cl_platform", l_julia4d_set_current_cl_platform},
    {"julia4d_get_num_cl_platforms", l_julia4d_get_num_cl_platforms},
    {"julia4d_get_cl_platform_name", l_julia4d_get_cl_platform_name},
    {"julia4d_get_cl_device_name", l_julia4d_get_cl_device_name},
    {"julia4d_get_cl_device_config", l_julia4d_get_cl_device_config},
    {"julia4d_cl_get_num_devices_by_type", l_julia4d_cl_get_num_devices_by_type},
    {"julia4d_update_render_params", l_julia4d_update_render_params},
    {"julia4d_update_global_params", l_julia4d_update_global_params},
    {"julia4d_update_device_params", l_julia4d_update_device_params},
    {"julia4d_update_light_params", l_julia4d_update_light_params},
    {"julia4d_update_camera_params", l_julia4d_update_camera_params},
    {"julia4d_update_mu_params", l_julia4d_update_mu_params},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_dl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "dl", entries);
}
