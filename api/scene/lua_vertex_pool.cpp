// Script library td_vertex_pool: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">},
    {"create_v2", neutral<"i">},
    {"render", nothing},
    {"set_vertex_source", nothing},
    {"set_vertex_source_v2", nothing},
    {"update_vertices_position", nothing},
    {"update_vertices_color", nothing},
    {"vertex_get_color", neutral<"nnnn">},
    {"vertex_get_position", neutral<"nnnn">},
    {"vertex_set_color", nothing},
    {"vertex_setcol", nothing},  // same as vertex_set_color
    {"vertex_set_position", nothing},
    {"vertex_setpos", nothing},  // same as vertex_set_position
    {"vb_get_vertex_color", neutral<"nnnn">},
    {"vb_get_vertex_position", neutral<"nnnn">},
    {"vb_get_vertex_normal", neutral<"nnnn">},
    {"vb_get_vertex_tangent", neutral<"nnnn">},
    {"vb_map", neutral<"pi">},
    {"vb_set_vertex_color", nothing},
    {"vb_set_vertex_normal", nothing},
    {"vb_set_vertex_position", nothing},
    {"vb_set_vertex_tangent", nothing},
    {"vb_unmap", nothing},
    {"vertices_from_gpu_buffer", neutral<"i">},
    {"vertices_to_gpu_buffer", neutral<"i">},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_point_sprite_state", nothing},
    {"nbody_create", neutral<"i">},
    {"vertex_set_position_fast", nothing},
    {"vertex_setpos_ptr", nothing},
    {"vertex_set_position_ptr", nothing},  // same as vertex_setpos_ptr
    {"vertex_setcol_ptr", nothing},
    {"vertex_set_color_ptr", nothing},  // same as vertex_setcol_ptr
    {"vb_set_vertex_position_ptr", nothing},
    {"vb_set_vertex_color_ptr", nothing},
    {"vb_get_vertex_position_ptr", neutral<"nnnn">},
    {"vb_get_vertex_color_ptr", neutral<"nnnn">},
    {"nbody_run_gravitational_simulation_step", nothing},
    {"nbody_set_positions", nothing},
    {"nbody_set_velocities", nothing},
    {"nbody_set_masses", nothing},
    {"nbody_set_vel_damping", nothing},
    {"nbody_set_position", nothing},
    {"nbody_set_velocity", nothing},
    {"nbody_set_mass", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vertex_pool(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vertex_pool", entries);
}
