// Script library td_polyline: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_set_vertex_color(lua_State*) { return 0; }
int l_get_vertex_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_set_vertex_draw_range(lua_State*) { return 0; }
int l_set_vertex_offsets(lua_State*) { return 0; }
int l_set_vertex_position(lua_State*) { return 0; }
int l_set_vertex_position_color(lua_State*) { return 0; }
int l_wideline_add_point(lua_State* L) { return push_neutral(L, "i"); }
int l_wideline_create(lua_State* L) { return push_neutral(L, "i"); }
int l_wideline_set_line_width(lua_State*) { return 0; }
int l_wideline_reset_points(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_set_vertices_position(lua_State*) { return 0; }
int l_set_vertices_color(lua_State*) { return 0; }
int l_set_vertices_color_v2(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create_v2", l_create_v2},
    {"set_vertex_color", l_set_vertex_color},
    {"get_vertex_color", l_get_vertex_color},
    {"get_vertex_position", l_get_vertex_position},
    {"set_vertex_draw_range", l_set_vertex_draw_range},
    {"set_vertex_offsets", l_set_vertex_offsets},
    {"set_vertex_position", l_set_vertex_position},
    {"set_vertex_position_color", l_set_vertex_position_color},
    {"wideline_add_point", l_wideline_add_point},
    {"wideline_create", l_wideline_create},
    {"wideline_set_line_width", l_wideline_set_line_width},
    {"wideline_reset_points", l_wideline_reset_points},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"create", l_create},
    {"set_vertices_position", l_set_vertices_position},
    {"set_vertices_color", l_set_vertices_color},
    {"set_vertices_color_v2", l_set_vertices_color_v2},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_polyline(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "polyline", entries);
}
