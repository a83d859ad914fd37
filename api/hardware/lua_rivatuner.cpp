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

int l_get_gpu_name(lua_State* L) {
    char name[128] = {};
    tdn_rt_get_gpu_name(arg_count(L, 1), name);
    lua_pushlstring(L, name, strnlen(name, sizeof name));
    return 1;
}

const LibEntry entries[] = {
    {"connect", by_tool<tdn_rt_connect_ma, tdn_rt_connect_zk>},
    {"disconnect", entry<tdn_rt_disconnect>},
    {"get_all_limiting_policies",
     entry<tdn_rt_get_all_policy_limits, in_count, out_i32, out_i32, out_i32, out_i32>},
    {"get_cpu_temperature_and_usage",
     entry<tdn_rt_get_cpu_temperature_and_usage, in_count, out_f32, out_f32>},
    {"get_gpu_core_clock", entry<tdn_rt_get_gpu_core_clock, in_count, out_f32>},
    {"get_gpu_core_temperature", entry<tdn_rt_get_gpu_core_temperature, in_count, out_f32>},
    {"get_gpu_core_usage", entry<tdn_rt_get_gpu_core_usage, in_count, out_f32>},
    {"get_gpu_mem_temperature", entry<tdn_rt_get_gpu_mem_temperature, in_count, out_f32>},
    {"get_gpu_mem_usage", entry<tdn_rt_get_gpu_mem_usage, in_count, out_f32>},
    {"get_gpu_mem_clock", entry<tdn_rt_get_gpu_mem_clock, in_count, out_f32>},
    {"get_gpu_name", l_get_gpu_name},
    {"get_gpu_power", entry<tdn_rt_get_gpu_power, in_count, out_f32>},
    {"get_gpu_vrm_temperature", entry<tdn_rt_get_gpu_vrm_temperature, in_count, out_f32>},
    {"get_num_gpus", entry<tdn_rt_get_num_gpus, out<u64>>},
    {"read_gpu_data", by_tool<tdn_rt_read_gpu_data_ma, tdn_rt_read_gpu_data_zk>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rivatuner(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rivatuner", entries);
}
