// Script library td_node: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_add_child(lua_State*) { return 0; }
int l_getid(lua_State* L) { return push_neutral(L, "i"); }
int l_get_child_by_index(lua_State* L) { return push_neutral(L, "i"); }
int l_get_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_num_children(lua_State* L) { return push_neutral(L, "i"); }
int l_kill(lua_State*) { return 0; }
int l_remove_child(lua_State*) { return 0; }
int l_set_name(lua_State*) { return 0; }
int l_set_children_render_state(lua_State*) { return 0; }
int l_get_children_render_state(lua_State* L) { return push_neutral(L, "i"); }
int l_getname(lua_State* L) { return push_neutral(L, "s"); }
int l_setname(lua_State*) { return 0; }
int l_getptr(lua_State* L) { return push_neutral(L, "p"); }
int l_set_render_state(lua_State*) { return 0; }
int l_get_render_state(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"add_child", l_add_child},
    {"getid", l_getid},
    {"get_child_by_index", l_get_child_by_index},
    {"get_name", l_get_name},
    {"get_num_children", l_get_num_children},
    {"kill", l_kill},
    {"remove_child", l_remove_child},
    {"set_name", l_set_name},
    {"get_name", l_get_name},
    {"set_children_render_state", l_set_children_render_state},
    {"get_children_render_state", l_get_children_render_state},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"getname", l_getname},
    {"setname", l_setname},
    {"getptr", l_getptr},
    {"set_render_state", l_set_render_state},
    {"get_render_state", l_get_render_state},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_node(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "node", entries);
}
