// Script library td_vertex_pool: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_render(lua_State*) { return 0; }
int l_set_vertex_source(lua_State*) { return 0; }
int l_set_vertex_source_v2(lua_State*) { return 0; }
int l_update_vertices_position(lua_State*) { return 0; }
int l_update_vertices_color(lua_State*) { return 0; }
int l_vertex_get_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vertex_get_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vertex_set_color(lua_State*) { return 0; }
int l_vertex_set_position(lua_State*) { return 0; }
int l_vb_get_vertex_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vb_get_vertex_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vb_get_vertex_normal(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vb_get_vertex_tangent(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vb_map(lua_State* L) { return push_neutral(L, "pi"); }
int l_vb_set_vertex_color(lua_State*) { return 0; }
int l_vb_set_vertex_normal(lua_State*) { return 0; }
int l_vb_set_vertex_position(lua_State*) { return 0; }
int l_vb_set_vertex_tangent(lua_State*) { return 0; }
int l_vb_unmap(lua_State*) { return 0; }
int l_vertices_from_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_vertices_to_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_set_point_sprite_state(lua_State*) { return 0; }
int l_nbody_create(lua_State* L) { return push_neutral(L, "i"); }
int l_vertex_set_position_fast(lua_State*) { return 0; }
int l_vertex_setpos_ptr(lua_State*) { return 0; }
int l_vertex_setcol_ptr(lua_State*) { return 0; }
int l_vb_set_vertex_position_ptr(lua_State*) { return 0; }
int l_vb_set_vertex_color_ptr(lua_State*) { return 0; }
int l_vb_get_vertex_position_ptr(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vb_get_vertex_color_ptr(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_nbody_run_gravitational_simulation_step(lua_State*) { return 0; }
int l_nbody_set_positions(lua_State*) { return 0; }
int l_nbody_set_velocities(lua_State*) { return 0; }
int l_nbody_set_masses(lua_State*) { return 0; }
int l_nbody_set_vel_damping(lua_State*) { return 0; }
int l_nbody_set_position(lua_State*) { return 0; }
int l_nbody_set_velocity(lua_State*) { return 0; }
int l_nbody_set_mass(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"create_v2", l_create_v2},
    {"render", l_render},
    {"set_vertex_source", l_set_vertex_source},
    {"set_vertex_source_v2", l_set_vertex_source_v2},
    {"update_vertices_position", l_update_vertices_position},
    {"update_vertices_color", l_update_vertices_color},
    {"vertex_get_color", l_vertex_get_color},
    {"vertex_get_position", l_vertex_get_position},
    {"vertex_set_color", l_vertex_set_color},
    {"vertex_setcol", l_vertex_set_color},
    {"vertex_set_position", l_vertex_set_position},
    {"vertex_setpos", l_vertex_set_position},
    {"vb_get_vertex_color", l_vb_get_vertex_color},
    {"vb_get_vertex_position", l_vb_get_vertex_position},
    {"vb_get_vertex_normal", l_vb_get_vertex_normal},
    {"vb_get_vertex_tangent", l_vb_get_vertex_tangent},
    {"vb_map", l_vb_map},
    {"vb_set_vertex_color", l_vb_set_vertex_color},
    {"vb_set_vertex_normal", l_vb_set_vertex_normal},
    {"vb_set_vertex_position", l_vb_set_vertex_position},
    {"vb_set_vertex_tangent", l_vb_set_vertex_tangent},
    {"vb_unmap", l_vb_unmap},
    {"vertices_from_gpu_buffer", l_vertices_from_gpu_buffer},
    {"vertices_to_gpu_buffer", l_vertices_to_gpu_buffer},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_point_sprite_state", l_set_point_sprite_state},
    {"nbody_create", l_nbody_create},
    {"vertex_set_position_fast", l_vertex_set_position_fast},
    {"vertex_setpos_ptr", l_vertex_setpos_ptr},
    {"vertex_set_position_ptr", l_vertex_setpos_ptr},
    {"vertex_setcol_ptr", l_vertex_setcol_ptr},
    {"vertex_set_color_ptr", l_vertex_setcol_ptr},
    {"vb_set_vertex_position_ptr", l_vb_set_vertex_position_ptr},
    {"vb_set_vertex_color_ptr", l_vb_set_vertex_color_ptr},
    {"vb_get_vertex_position_ptr", l_vb_get_vertex_position_ptr},
    {"vb_get_vertex_color_ptr", l_vb_get_vertex_color_ptr},
    {"nbody_run_gravitational_simulation_step", l_nbody_run_gravitational_simulation_step},
    {"nbody_set_positions", l_nbody_set_positions},
    {"nbody_set_velocities", l_nbody_set_velocities},
    {"nbody_set_masses", l_nbody_set_masses},
    {"nbody_set_vel_damping", l_nbody_set_vel_damping},
    {"nbody_set_position", l_nbody_set_position},
    {"nbody_set_velocity", l_nbody_set_velocity},
    {"nbody_set_mass", l_nbody_set_mass},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vertex_pool(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vertex_pool", entries);
}
