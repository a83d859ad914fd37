// Script library td_polyline: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create_v2", neutral<"i">},
    {"set_vertex_color", nothing},
    {"get_vertex_color", neutral<"nnnn">},
    {"get_vertex_position", neutral<"nnnn">},
    {"set_vertex_draw_range", nothing},
    {"set_vertex_offsets", nothing},
    {"set_vertex_position", nothing},
    {"set_vertex_position_color", nothing},
    {"wideline_add_point", neutral<"i">},
    {"wideline_create", neutral<"i">},
    {"wideline_set_line_width", nothing},
    {"wideline_reset_points", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"create", neutral<"i">},
    {"set_vertices_position", nothing},
    {"set_vertices_color", nothing},
    {"set_vertices_color_v2", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_polyline(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "polyline", entries);
}
