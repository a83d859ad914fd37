// Script library td_rivatuner: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"connect", neutral<"i">},
    {"disconnect", nothing},
    {"get_all_limiting_policies", neutral<"iiii">},
    {"get_cpu_temperature_and_usage", neutral<"nn">},
    {"get_gpu_core_clock", neutral<"n">},
    {"get_gpu_core_temperature", neutral<"n">},
    {"get_gpu_core_usage", neutral<"n">},
    {"get_gpu_mem_temperature", neutral<"n">},
    {"get_gpu_mem_usage", neutral<"n">},
    {"get_gpu_mem_clock", neutral<"n">},
    {"get_gpu_name", neutral<"s">},
    {"get_gpu_power", neutral<"n">},
    {"get_gpu_vrm_temperature", neutral<"n">},
    {"get_num_gpus", neutral<"i">},
    {"read_gpu_data", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rivatuner(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rivatuner", entries);
}
