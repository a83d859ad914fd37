// Script library td_flex: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_start(lua_State* L) { return push_neutral(L, "i"); }
int l_stop(lua_State* L) { return push_neutral(L, "i"); }
int l_get_version(lua_State* L) { return push_neutral(L, "i"); }
int l_set_device_index(lua_State*) { return 0; }
int l_get_compute_device_name(lua_State* L) { return push_neutral(L, "s"); }
int l_solver_create(lua_State* L) { return push_neutral(L, "i"); }
int l_solver_kill(lua_State*) { return 0; }
int l_solver_write_shapes(lua_State*) { return 0; }
int l_solver_write_particles(lua_State*) { return 0; }
int l_solver_read_particles(lua_State*) { return 0; }
int l_solver_set_num_active_particles(lua_State*) { return 0; }
int l_solver_update(lua_State*) { return 0; }
int l_solver_set_param_1f(lua_State*) { return 0; }
int l_solver_set_param_3f(lua_State*) { return 0; }
int l_solver_set_param_collision_plane(lua_State*) { return 0; }
int l_solver_set_param_1i(lua_State*) { return 0; }
int l_solver_update_params(lua_State*) { return 0; }
int l_particles_create(lua_State* L) { return push_neutral(L, "i"); }
int l_particles_kill(lua_State*) { return 0; }
int l_particles_set_num_active_indices(lua_State*) { return 0; }
int l_particles_map_active_indices(lua_State*) { return 0; }
int l_particles_unmap_active_indices(lua_State*) { return 0; }
int l_particles_set_active_index(lua_State*) { return 0; }
int l_particles_update_active(lua_State*) { return 0; }
int l_particles_copy_to_vb(lua_State*) { return 0; }
int l_particles_copy_position_to_vb_fast(lua_State*) { return 0; }
int l_particles_map_position(lua_State* L) { return push_neutral(L, "i"); }
int l_particles_unmap_position(lua_State*) { return 0; }
int l_particles_set_position(lua_State*) { return 0; }
int l_particles_get_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_particles_map_velocity(lua_State* L) { return push_neutral(L, "i"); }
int l_particles_unmap_velocity(lua_State*) { return 0; }
int l_particles_set_velocity(lua_State*) { return 0; }
int l_particles_get_velocity(lua_State* L) { return push_neutral(L, "nnn"); }
int l_particles_map_phase(lua_State* L) { return push_neutral(L, "i"); }
int l_particles_unmap_phase(lua_State*) { return 0; }
int l_particles_set_phase(lua_State*) { return 0; }
int l_particles_get_phase(lua_State* L) { return push_neutral(L, "i"); }
int l_make_phase(lua_State* L) { return push_neutral(L, "i"); }
int l_shapes_create(lua_State* L) { return push_neutral(L, "i"); }
int l_shapes_kill(lua_State*) { return 0; }
int l_shapes_map(lua_State*) { return 0; }
int l_shapes_unmap(lua_State*) { return 0; }
int l_shapes_set_sphere(lua_State*) { return 0; }
int l_shapes_set_box(lua_State*) { return 0; }
int l_shapes_set_box_v2(lua_State*) { return 0; }
int l_shapes_set_mesh(lua_State*) { return 0; }
int l_shapes_set_mesh_v2(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"start", l_start},
    {"stop", l_stop},
    {"get_version", l_get_version},
    {"set_device_index", l_set_device_index},
    {"get_compute_device_name", l_get_compute_device_name},
    {"solver_create", l_solver_create},
    {"solver_kill", l_solver_kill},
    {"solver_write_shapes", l_solver_write_shapes},
    {"solver_write_particles", l_solver_write_particles},
    {"solver_read_particles", l_solver_read_particles},
    {"solver_set_num_active_particles", l_solver_set_num_active_particles},
    {"solver_update", l_solver_update},
    {"solver_set_param_1f", l_solver_set_param_1f},
    {"solver_set_param_3f", l_solver_set_param_3f},
    {"solver_set_param_collision_plane", l_solver_set_param_collision_plane},
    {"solver_set_param_1i", l_solver_set_param_1i},
    {"solver_update_params", l_solver_update_params},
    {"particles_create", l_particles_create},
    {"particles_kill", l_particles_kill},
    {"particles_set_num_active_indices", l_particles_set_num_active_indices},
    {"particles_map_active_indices", l_particles_map_active_indices},
    {"particles_unmap_active_indices", l_particles_unmap_active_indices},
    {"particles_set_active_index", l_particles_set_active_index},
    {"particles_update_active", l_particles_update_active},
    {"particles_copy_to_vb", l_particles_copy_to_vb},
    {"particles_copy_position_to_vb_fast", l_particles_copy_position_to_vb_fast},
    {"particles_map_position", l_particles_map_position},
    {"particles_unmap_position", l_particles_unmap_position},
    {"particles_set_position", l_particles_set_position},
    {"particles_get_position", l_particles_get_position},
    {"particles_map_velocity", l_particles_map_velocity},
    {"particles_unmap_velocity", l_particles_unmap_velocity},
    {"particles_set_velocity", l_particles_set_velocity},
    {"particles_get_velocity", l_particles_get_velocity},
    {"particles_map_phase", l_particles_map_phase},
    {"particles_unmap_phase", l_particles_unmap_phase},
    {"particles_set_phase", l_particles_set_phase},
    {"particles_get_phase", l_particles_get_phase},
    {"make_phase", l_make_phase},
    {"shapes_create", l_shapes_create},
    {"shapes_kill", l_shapes_kill},
    {"shapes_map", l_shapes_map},
    {"shapes_unmap", l_shapes_unmap},
    {"shapes_set_sphere", l_shapes_set_sphere},
    {"shapes_set_box", l_shapes_set_box},
    {"shapes_set_box_v2", l_shapes_set_box_v2},
    {"shapes_set_mesh", l_shapes_set_mesh},
    {"shapes_set_mesh_v2", l_shapes_set_mesh_v2},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"solver_get_particles", l_solver_read_particles},
    {"solver_set_particles", l_solver_write_particles},
    {"solver_set_shapes", l_solver_write_shapes},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_flex(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "flex", entries);
}
