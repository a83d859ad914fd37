// Script library td_opencl: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;

const tdn::lua::LibEntry entries[] = {
    {"get_device_compute_units_info", neutral<"iii">},
    {"get_device_info", neutral<"ssss">},
    {"get_device_type", neutral<"i">},
    {"get_num_platforms", neutral<"i">},
    {"get_num_devices", neutral<"i">},
    {"get_platform_info", neutral<"sss">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_opencl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "opencl", entries);
}
