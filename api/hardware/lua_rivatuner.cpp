// Script library td_rivatuner: the monitoring tools' shared memory, in registration order. A GPU
// index is a number truncated toward zero into 64 bits (so -1 is out of range); an entry out of
// range pushes 0, 0.0 or "".

#include <cstring>

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/rt.h"

namespace {

using namespace tdn::lua;

// The tool of a text argument: "ZKHM" by its first four characters, any other text "MAHM"; a
// number reads as its text. Anything else names none: the entry pushes 0 and does nothing.
template <bool (*Ma)(), bool (*Zk)()>
int by_tool(lua_State* L) {
    const char* text = arg_string(L, 1);
    if (!text) return push_values(L, 0);
    return push_values(L, std::strncmp(text, "ZKHM", 4) == 0 ? Zk() : Ma());
}

int l_disconnect(lua_State*) {
    tdn_rt_disconnect();
    return 0;
}

int l_get_all_limiting_policies(lua_State* L) {
    int power = 0, temperature = 0, voltage = 0, overvoltage = 0;
    tdn_rt_get_all_policy_limits(arg_count(L, 1), &power, &temperature, &voltage, &overvoltage);
    return push_values(L, power, temperature, voltage, overvoltage);
}

int l_get_cpu_temperature_and_usage(lua_State* L) {
    float temperature = 0.0f, usage = 0.0f;
    tdn_rt_get_cpu_temperature_and_usage(arg_count(L, 1), &temperature, &usage);
    return push_values(L, temperature, usage);
}

template <bool (*Get)(u64, float*)>
int value(lua_State* L) {
    float v = 0.0f;
    Get(arg_count(L, 1), &v);
    return push_values(L, v);
}

int l_get_gpu_name(lua_State* L) {
    char name[128] = {};
    tdn_rt_get_gpu_name(arg_count(L, 1), name);
    lua_pushlstring(L, name, strnlen(name, sizeof name));
    return 1;
}

int l_get_num_gpus(lua_State* L) {
    u64 count = 0;
    tdn_rt_get_num_gpus(&count);
    return push_values(L, count);
}

const LibEntry entries[] = {
    {"connect", by_tool<tdn_rt_connect_ma, tdn_rt_connect_zk>},
    {"disconnect", l_disconnect},
    {"get_all_limiting_policies", l_get_all_limiting_policies},
    {"get_cpu_temperature_and_usage", l_get_cpu_temperature_and_usage},
    {"get_gpu_core_clock", value<tdn_rt_get_gpu_core_clock>},
    {"get_gpu_core_temperature", value<tdn_rt_get_gpu_core_temperature>},
    {"get_gpu_core_usage", value<tdn_rt_get_gpu_core_usage>},
    {"get_gpu_mem_temperature", value<tdn_rt_get_gpu_mem_temperature>},
    {"get_gpu_mem_usage", value<tdn_rt_get_gpu_mem_usage>},
    {"get_gpu_mem_clock", value<tdn_rt_get_gpu_mem_clock>},
    {"get_gpu_name", l_get_gpu_name},
    {"get_gpu_power", value<tdn_rt_get_gpu_power>},
    {"get_gpu_vrm_temperature", value<tdn_rt_get_gpu_vrm_temperature>},
    {"get_num_gpus", l_get_num_gpus},
    {"read_gpu_data", by_tool<tdn_rt_read_gpu_data_ma, tdn_rt_read_gpu_data_zk>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rivatuner(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rivatuner", entries);
}
