// Script library td_opencl: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_get_device_compute_units_info(lua_State* L) { return push_neutral(L, "iii"); }
int l_get_device_info(lua_State* L) { return push_neutral(L, "ssss"); }
int l_get_device_type(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_platforms(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_devices(lua_State* L) { return push_neutral(L, "i"); }
int l_get_platform_info(lua_State* L) { return push_neutral(L, "sss"); }

const tdn::lua::LibEntry entries[] = {
    {"get_device_compute_units_info", l_get_device_compute_units_info},
    {"get_device_info", l_get_device_info},
    {"get_device_type", l_get_device_type},
    {"get_num_platforms", l_get_num_platforms},
    {"get_num_devices", l_get_num_devices},
    {"get_platform_info", l_get_platform_info},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_opencl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "opencl", entries);
}
