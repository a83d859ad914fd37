// Script library td_gpu_buffer: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_atomic_counter_set_value(lua_State*) { return 0; }
int l_atomic_counter_get_value(lua_State* L) { return push_neutral(L, "i"); }
int l_bind(lua_State*) { return 0; }
int l_bind_base(lua_State*) { return 0; }
int l_bind_range(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_uniform_block(lua_State* L) { return push_neutral(L, "i"); }
int l_map(lua_State* L) { return push_neutral(L, "pi"); }
int l_map_range(lua_State* L) { return push_neutral(L, "pi"); }
int l_set_matrix4x4(lua_State*) { return 0; }
int l_set_value_4x4f(lua_State*) { return 0; }
int l_set_value_1ui(lua_State*) { return 0; }
int l_set_value_1ui64_bindless_texture(lua_State*) { return 0; }
int l_set_value_1f(lua_State*) { return 0; }
int l_set_value_2f(lua_State*) { return 0; }
int l_set_value_3f(lua_State*) { return 0; }
int l_set_value_4f(lua_State*) { return 0; }
int l_set_value_4f_v2(lua_State*) { return 0; }
int l_get_value_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_get_value_2f(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_value_3f(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_value_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_sub_data_read_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_sub_data_read_2f(lua_State* L) { return push_neutral(L, "nn"); }
int l_sub_data_read_3f(lua_State* L) { return push_neutral(L, "nnn"); }
int l_sub_data_read_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_sub_data_read_1ui(lua_State* L) { return push_neutral(L, "i"); }
int l_sub_data_write_1ui(lua_State*) { return 0; }
int l_sub_data_write_1f(lua_State*) { return 0; }
int l_sub_data_write_2f(lua_State*) { return 0; }
int l_sub_data_write_3f(lua_State*) { return 0; }
int l_sub_data_write_4f(lua_State*) { return 0; }
int l_unbind(lua_State*) { return 0; }
int l_unmap(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"atomic_counter_set_value", l_atomic_counter_set_value},
    {"atomic_counter_get_value", l_atomic_counter_get_value},
    {"bind", l_bind},
    {"bind_base", l_bind_base},
    {"bind_range", l_bind_range},
    {"create", l_create},
    {"create_from_uniform_block", l_create_from_uniform_block},
    {"map", l_map},
    {"map_range", l_map_range},
    {"set_matrix4x4", l_set_matrix4x4},
    {"set_value_4x4f", l_set_value_4x4f},
    {"set_value_1ui", l_set_value_1ui},
    {"set_value_1ui64_bindless_texture", l_set_value_1ui64_bindless_texture},
    {"set_value_1f", l_set_value_1f},
    {"set_value_2f", l_set_value_2f},
    {"set_value_3f", l_set_value_3f},
    {"set_value_4f", l_set_value_4f},
    {"set_value_4f_v2", l_set_value_4f_v2},
    {"get_value_1f", l_get_value_1f},
    {"get_value_2f", l_get_value_2f},
    {"get_value_3f", l_get_value_3f},
    {"get_value_4f", l_get_value_4f},
    {"sub_data_read_1f", l_sub_data_read_1f},
    {"sub_data_read_2f", l_sub_data_read_2f},
    {"sub_data_read_3f", l_sub_data_read_3f},
    {"sub_data_read_4f", l_sub_data_read_4f},
    {"sub_data_read_1ui", l_sub_data_read_1ui},
    {"sub_data_write_1ui", l_sub_data_write_1ui},
    {"sub_data_write_1f", l_sub_data_write_1f},
    {"sub_data_write_2f", l_sub_data_write_2f},
    {"sub_data_write_3f", l_sub_data_write_3f},
    {"sub_data_write_4f", l_sub_data_write_4f},
    {"unbind", l_unbind},
    {"unmap", l_unmap},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpu_buffer(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_buffer", entries);
}
