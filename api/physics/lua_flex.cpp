// Script library td_flex: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"start", neutral<"i">},
    {"stop", neutral<"i">},
    {"get_version", neutral<"i">},
    {"set_device_index", nothing},
    {"get_compute_device_name", neutral<"s">},
    {"solver_create", neutral<"i">},
    {"solver_kill", nothing},
    {"solver_write_shapes", nothing},
    {"solver_write_particles", nothing},
    {"solver_read_particles", nothing},
    {"solver_set_num_active_particles", nothing},
    {"solver_update", nothing},
    {"solver_set_param_1f", nothing},
    {"solver_set_param_3f", nothing},
    {"solver_set_param_collision_plane", nothing},
    {"solver_set_param_1i", nothing},
    {"solver_update_params", nothing},
    {"particles_create", neutral<"i">},
    {"particles_kill", nothing},
    {"particles_set_num_active_indices", nothing},
    {"particles_map_active_indices", nothing},
    {"particles_unmap_active_indices", nothing},
    {"particles_set_active_index", nothing},
    {"particles_update_active", nothing},
    {"particles_copy_to_vb", nothing},
    {"particles_copy_position_to_vb_fast", nothing},
    {"particles_map_position", neutral<"i">},
    {"particles_unmap_position", nothing},
    {"particles_set_position", nothing},
    {"particles_get_position", neutral<"nnnn">},
    {"particles_map_velocity", neutral<"i">},
    {"particles_unmap_velocity", nothing},
    {"particles_set_velocity", nothing},
    {"particles_get_velocity", neutral<"nnn">},
    {"particles_map_phase", neutral<"i">},
    {"particles_unmap_phase", nothing},
    {"particles_set_phase", nothing},
    {"particles_get_phase", neutral<"i">},
    {"make_phase", neutral<"i">},
    {"shapes_create", neutral<"i">},
    {"shapes_kill", nothing},
    {"shapes_map", nothing},
    {"shapes_unmap", nothing},
    {"shapes_set_sphere", nothing},
    {"shapes_set_box", nothing},
    {"shapes_set_box_v2", nothing},
    {"shapes_set_mesh", nothing},
    {"shapes_set_mesh_v2", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"solver_get_particles", nothing},  // same as solver_read_particles
    {"solver_set_particles", nothing},  // same as solver_write_particles
    {"solver_set_shapes", nothing},     // same as solver_write_shapes
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_flex(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "flex", entries);
}
