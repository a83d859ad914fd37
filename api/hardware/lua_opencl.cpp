// Script library td_opencl: its registration table in registration order. Platform and device are
// numbers truncated toward zero (-1 is past every index); texts come back from zeroed 128-byte
// buffers, and without the plugin every entry pushes zeros and empty strings.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/compute_layer.h"

namespace {

using namespace tdn::lua;

using text = out_text<128>;

const LibEntry entries[] = {
    {"get_device_compute_units_info", entry<tdn_compute_layer_get_device_compute_units_info, in_unsigned,
                                            in_unsigned, out_u32, out_u32, out_u32>},
    {"get_device_info",
     entry<tdn_compute_layer_get_device_info, in_unsigned, in_unsigned, text, text, text, text>},
    {"get_device_type", entry<tdn_compute_layer_get_device_type, in_unsigned, in_unsigned, out<int>>},
    {"get_num_platforms", entry<tdn_compute_layer_get_num_platforms, out<unsigned int>>},
    {"get_num_devices", entry<tdn_compute_layer_get_num_devices, in_unsigned, out<unsigned int>>},
    {"get_platform_info", entry<tdn_compute_layer_get_platform_info, in_unsigned, text, text, text>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_opencl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "opencl", entries);
}
