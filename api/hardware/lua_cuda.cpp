// Script library td_cuda: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_get_driver_version(lua_State* L) { return push_neutral(L, "i"); }
int l_sm_version_to_num_cores(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_devices(lua_State* L) { return push_neutral(L, "i"); }
int l_device_get_name(lua_State* L) { return push_neutral(L, "s"); }
int l_device_get_pci_bus_id_string(lua_State* L) { return push_neutral(L, "s"); }
int l_device_get_total_memory(lua_State* L) { return push_neutral(L, "i"); }
int l_device_get_attribute_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_device_get_attribute_2i(lua_State* L) { return push_neutral(L, "ii"); }
int l_device_get_attribute_3i(lua_State* L) { return push_neutral(L, "iii"); }

const tdn::lua::LibEntry entries[] = {
    {"get_driver_version", l_get_driver_version},
    {"sm_version_to_num_cores", l_sm_version_to_num_cores},
    {"get_num_devices", l_get_num_devices},
    {"device_get_name", l_device_get_name},
    {"device_get_pci_bus_id_string", l_device_get_pci_bus_id_string},
    {"device_get_total_memory", l_device_get_total_memory},
    {"device_get_attribute_1i", l_device_get_attribute_1i},
    {"device_get_attribute_2i", l_device_get_attribute_2i},
    {"device_get_attribute_3i", l_device_get_attribute_3i},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_cuda(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "cuda", entries);
}
