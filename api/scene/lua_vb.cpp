// Script library td_vb: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">},
    {"kill", nothing},
    {"bind", nothing},
    {"unbind", nothing},
    {"draw_points", nothing},
    {"draw_lines", nothing},
    {"draw_triangles", nothing},
    {"set_vertex_attrib_data", nothing},
    {"set_vertex_attrib_instancing_divisor", nothing},
    {"map", neutral<"pi">},
    {"unmap", nothing},
    {"set_value_1f", nothing},
    {"set_value_2f", nothing},
    {"set_value_3f", nothing},
    {"set_value_4f", nothing},
    {"set_value_4x4f", nothing},
    {"set_value_1ui", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"particles_update_color_alpha", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vb(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vb", entries);
}
