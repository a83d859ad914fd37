// Script library td_node: its registration table in registration order. Every entry works on the
// current window (window 0) through include/tdn/node.h.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/node.h"

namespace {

using namespace tdn::lua;

using out_name = out_text<TDN_NODE_NAME_BUFFER_SIZE>;

// Entries listed under two names.
constexpr lua_CFunction get_name = entry<tdn_node_get_name, in_i32, out_name>;
constexpr lua_CFunction set_name = entry<tdn_node_set_name, in_i32, in_string>;

const tdn::lua::LibEntry entries[] = {
    {"add_child", entry<tdn_node_add_child, in_i32, in_i32>},
    {"getid", entry<tdn_node_getid, out_i32, in_string>},
    {"get_child_by_index", entry<tdn_node_get_child_by_index, in_i32, in_count, out_i32>},
    {"get_name", get_name},
    {"get_num_children", entry<tdn_node_get_num_children, in_i32, out<u64>>},
    {"kill", entry<tdn_node_kill, current_window, in_i32>},
    {"remove_child", entry<tdn_node_remove_child, in_i32, in_i32>},
    {"set_name", set_name},
    {"get_name", get_name},  // listed again: the same function
    {"set_children_render_state", entry<tdn_node_set_children_render_state, in_i32, in_i32, in_i32>},
    {"get_children_render_state", entry<tdn_node_get_children_render_state, in_i32, out_i32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"getname", get_name},  // same as get_name
    {"setname", set_name},  // same as set_name
    {"getptr", entry<tdn_node_getptr, in_i32, out<void*>>},
    {"set_render_state", entry<tdn_node_set_render_state, in_i32, in_i32, in_i32>},
    {"get_render_state", entry<tdn_node_get_render_state, in_i32, out_i32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_node(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "node", entries);
}
