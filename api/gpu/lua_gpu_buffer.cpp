// Script library td_gpu_buffer: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"atomic_counter_set_value", nothing},
    {"atomic_counter_get_value", neutral<"i">},
    {"bind", nothing},
    {"bind_base", nothing},
    {"bind_range", nothing},
    {"create", neutral<"i">},
    {"create_from_uniform_block", neutral<"i">},
    {"map", neutral<"pi">},
    {"map_range", neutral<"pi">},
    {"set_matrix4x4", nothing},
    {"set_value_4x4f", nothing},
    {"set_value_1ui", nothing},
    {"set_value_1ui64_bindless_texture", nothing},
    {"set_value_1f", nothing},
    {"set_value_2f", nothing},
    {"set_value_3f", nothing},
    {"set_value_4f", nothing},
    {"set_value_4f_v2", nothing},
    {"get_value_1f", neutral<"n">},
    {"get_value_2f", neutral<"nn">},
    {"get_value_3f", neutral<"nnn">},
    {"get_value_4f", neutral<"nnnn">},
    {"sub_data_read_1f", neutral<"n">},
    {"sub_data_read_2f", neutral<"nn">},
    {"sub_data_read_3f", neutral<"nnn">},
    {"sub_data_read_4f", neutral<"nnnn">},
    {"sub_data_read_1ui", neutral<"i">},
    {"sub_data_write_1ui", nothing},
    {"sub_data_write_1f", nothing},
    {"sub_data_write_2f", nothing},
    {"sub_data_write_3f", nothing},
    {"sub_data_write_4f", nothing},
    {"unbind", nothing},
    {"unmap", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpu_buffer(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_buffer", entries);
}
