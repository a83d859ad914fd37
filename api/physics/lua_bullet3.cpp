// Script library td_bullet3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"init", neutral<"i">},
    {"terminate", neutral<"i">},
    {"get_version", neutral<"i">},
    {"scene_create", neutral<"i">},
    {"scene_create_sap", neutral<"i">},
    {"scene_kill", neutral<"i">},
    {"scene_set_gravity", neutral<"i">},
    {"scene_step_simulation", neutral<"i">},
    {"scene_set_solver_num_iterations", neutral<"i">},
    {"actor_set_3d_object", nothing},
    {"scene_sync_3d_objects", nothing},
    {"scene_add_actor", nothing},
    {"scene_remove_actor", nothing},
    {"actor_create_box", neutral<"i">},
    {"actor_create_cylinder", neutral<"i">},
    {"actor_create_sphere", neutral<"i">},
    {"actor_create_static_plane", neutral<"i">},
    {"actor_create_static_plane_v2", neutral<"i">},
    {"actor_create_mesh", neutral<"i">},
    {"actor_kill", nothing},
    {"actor_apply_transform", nothing},
    {"actor_get_transform_mat16", neutral<"nnnnnnnnnnnnnnnn">},
    {"actor_get_transform_pos_qrot", neutral<"nnnnnnn">},
    {"actor_set_collision_margin", nothing},
    {"actor_set_position", nothing},
    {"actor_set_orientation", nothing},
    {"actor_get_position", neutral<"nnn">},
    {"actor_get_orientation", neutral<"nnnn">},
    {"actor_set_linear_velocity", nothing},
    {"actor_get_linear_velocity", neutral<"nnn">},
    {"actor_get_linear_speed2", neutral<"n">},
    {"actor_set_angular_velocity", nothing},
    {"actor_get_angular_velocity", neutral<"nnn">},
    {"actor_get_angular_speed2", neutral<"n">},
    {"actor_set_gravity", nothing},
    {"actor_set_linear_factor", nothing},
    {"actor_set_angular_factor", nothing},
    {"actor_apply_central_force", nothing},
    {"actor_apply_central_impulse", nothing},
    {"actor_apply_torque", nothing},
    {"actor_clear_forces", nothing},
    {"actor_set_damping", nothing},
    {"material_create", neutral<"i">},
    {"material_kill", nothing},
    {"actor_update_mass", nothing},
    {"material_update", nothing},
    {"actor_set_material", nothing},
    {"scene_check_contacts", neutral<"i">},
    {"actor_get_contact_info", neutral<"innn">},
    {"actor_get_contact_actor", neutral<"i">},
    {"scene_reset_all_contacts", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_sleeping_thresholds", nothing},
    {"actor_set_activation_state", nothing},
    {"actor_get_activation_state", neutral<"i">},
    {"actor_create_box_v2", neutral<"i">},
    {"actor_create_cylinder_v2", neutral<"i">},
    {"actor_create_sphere_v2", neutral<"i">},
    {"actor_create_mesh_v2", neutral<"i">},
    {"actor_set_ccd_params", nothing},
    {"actor_set_active_state", nothing},
    {"scene_get_num_collision_objects", neutral<"i">},
    {"scene_get_collision_object_user_index", neutral<"i">},
    {"scene_sync_object_transform", nothing},
    {"actor_set_user_index", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_bullet3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "bullet3", entries);
}
