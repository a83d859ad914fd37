// Script library td_vb: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_kill(lua_State*) { return 0; }
int l_bind(lua_State*) { return 0; }
int l_unbind(lua_State*) { return 0; }
int l_draw_points(lua_State*) { return 0; }
int l_draw_lines(lua_State*) { return 0; }
int l_draw_triangles(lua_State*) { return 0; }
int l_set_vertex_attrib_data(lua_State*) { return 0; }
int l_set_vertex_attrib_instancing_divisor(lua_State*) { return 0; }
int l_map(lua_State* L) { return push_neutral(L, "pi"); }
int l_unmap(lua_State*) { return 0; }
int l_set_value_1f(lua_State*) { return 0; }
int l_set_value_2f(lua_State*) { return 0; }
int l_set_value_3f(lua_State*) { return 0; }
int l_set_value_4f(lua_State*) { return 0; }
int l_set_value_4x4f(lua_State*) { return 0; }
int l_set_value_1ui(lua_State*) { return 0; }
int l_particles_update_color_alpha(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"kill", l_kill},
    {"bind", l_bind},
    {"unbind", l_unbind},
    {"draw_points", l_draw_points},
    {"draw_lines", l_draw_lines},
    {"draw_triangles", l_draw_triangles},
    {"set_vertex_attrib_data", l_set_vertex_attrib_data},
    {"set_vertex_attrib_instancing_divisor", l_set_vertex_attrib_instancing_divisor},
    {"map", l_map},
    {"unmap", l_unmap},
    {"set_value_1f", l_set_value_1f},
    {"set_value_2f", l_set_value_2f},
    {"set_value_3f", l_set_value_3f},
    {"set_value_4f", l_set_value_4f},
    {"set_value_4x4f", l_set_value_4x4f},
    {"set_value_1ui", l_set_value_1ui},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"particles_update_color_alpha", l_particles_update_color_alpha},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vb(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vb", entries);
}
