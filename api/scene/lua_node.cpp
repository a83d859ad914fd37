// Script library td_node: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;


const tdn::lua::LibEntry entries[] = {
    {"add_child", nothing},
    {"getid", neutral<"i">},
    {"get_child_by_index", neutral<"i">},
    {"get_name", neutral<"s">},
    {"get_num_children", neutral<"i">},
    {"kill", nothing},
    {"remove_child", nothing},
    {"set_name", nothing},
    {"get_name", neutral<"s">},  // listed again: the same function
    {"set_children_render_state", nothing},
    {"get_children_render_state", neutral<"i">},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"getname", neutral<"s">},
    {"setname", nothing},
    {"getptr", neutral<"p">},
    {"set_render_state", nothing},
    {"get_render_state", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_node(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "node", entries);
}
