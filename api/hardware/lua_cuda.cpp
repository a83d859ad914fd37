// Script library td_cuda: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;

const tdn::lua::LibEntry entries[] = {
    {"get_driver_version", neutral<"i">},
    {"sm_version_to_num_cores", neutral<"i">},
    {"get_num_devices", neutral<"i">},
    {"device_get_name", neutral<"s">},
    {"device_get_pci_bus_id_string", neutral<"s">},
    {"device_get_total_memory", neutral<"i">},
    {"device_get_attribute_1i", neutral<"i">},
    {"device_get_attribute_2i", neutral<"ii">},
    {"device_get_attribute_3i", neutral<"iii">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_cuda(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "cuda", entries);
}
