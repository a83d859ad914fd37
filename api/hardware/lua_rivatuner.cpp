// Script library td_rivatuner: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_connect(lua_State* L) { return push_neutral(L, "i"); }
int l_disconnect(lua_State*) { return 0; }
int l_get_all_limiting_policies(lua_State* L) { return push_neutral(L, "iiii"); }
int l_get_cpu_temperature_and_usage(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_gpu_core_clock(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_core_temperature(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_core_usage(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_mem_temperature(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_mem_usage(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_mem_clock(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_power(lua_State* L) { return push_neutral(L, "n"); }
int l_get_gpu_vrm_temperature(lua_State* L) { return push_neutral(L, "n"); }
int l_get_num_gpus(lua_State* L) { return push_neutral(L, "i"); }
int l_read_gpu_data(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"connect", l_connect},
    {"disconnect", l_disconnect},
    {"get_all_limiting_policies", l_get_all_limiting_policies},
    {"get_cpu_temperature_and_usage", l_get_cpu_temperature_and_usage},
    {"get_gpu_core_clock", l_get_gpu_core_clock},
    {"get_gpu_core_temperature", l_get_gpu_core_temperature},
    {"get_gpu_core_usage", l_get_gpu_core_usage},
    {"get_gpu_mem_temperature", l_get_gpu_mem_temperature},
    {"get_gpu_mem_usage", l_get_gpu_mem_usage},
    {"get_gpu_mem_clock", l_get_gpu_mem_clock},
    {"get_gpu_name", l_get_gpu_name},
    {"get_gpu_power", l_get_gpu_power},
    {"get_gpu_vrm_temperature", l_get_gpu_vrm_temperature},
    {"get_num_gpus", l_get_num_gpus},
    {"read_gpu_data", l_read_gpu_data},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rivatuner(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rivatuner", entries);
}
