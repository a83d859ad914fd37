// Script library td_bullet3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_init(lua_State* L) { return push_neutral(L, "i"); }
int l_terminate(lua_State* L) { return push_neutral(L, "i"); }
int l_get_version(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_create(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_create_sap(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_kill(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_set_gravity(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_step_simulation(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_set_solver_num_iterations(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_set_3d_object(lua_State*) { return 0; }
int l_scene_sync_3d_objects(lua_State*) { return 0; }
int l_scene_add_actor(lua_State*) { return 0; }
int l_scene_remove_actor(lua_State*) { return 0; }
int l_actor_create_box(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_cylinder(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_static_plane(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_static_plane_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_mesh(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_kill(lua_State*) { return 0; }
int l_actor_apply_transform(lua_State*) { return 0; }
int l_actor_get_transform_mat16(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
int l_actor_get_transform_pos_qrot(lua_State* L) { return push_neutral(L, "nnnnnnn"); }
int l_actor_set_collision_margin(lua_State*) { return 0; }
int l_actor_set_position(lua_State*) { return 0; }
int l_actor_set_orientation(lua_State*) { return 0; }
int l_actor_get_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_actor_set_linear_velocity(lua_State*) { return 0; }
int l_actor_get_linear_velocity(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_linear_speed2(lua_State* L) { return push_neutral(L, "n"); }
int l_actor_set_angular_velocity(lua_State*) { return 0; }
int l_actor_get_angular_velocity(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_angular_speed2(lua_State* L) { return push_neutral(L, "n"); }
int l_actor_set_gravity(lua_State*) { return 0; }
int l_actor_set_linear_factor(lua_State*) { return 0; }
int l_actor_set_angular_factor(lua_State*) { return 0; }
int l_actor_apply_central_force(lua_State*) { return 0; }
int l_actor_apply_central_impulse(lua_State*) { return 0; }
int l_actor_apply_torque(lua_State*) { return 0; }
int l_actor_clear_forces(lua_State*) { return 0; }
int l_actor_set_damping(lua_State*) { return 0; }
int l_material_create(lua_State* L) { return push_neutral(L, "i"); }
int l_material_kill(lua_State*) { return 0; }
int l_actor_update_mass(lua_State*) { return 0; }
int l_material_update(lua_State*) { return 0; }
int l_actor_set_material(lua_State*) { return 0; }
int l_scene_check_contacts(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_get_contact_info(lua_State* L) { return push_neutral(L, "innn"); }
int l_actor_get_contact_actor(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_reset_all_contacts(lua_State*) { return 0; }
int l_actor_set_sleeping_thresholds(lua_State*) { return 0; }
int l_actor_set_activation_state(lua_State*) { return 0; }
int l_actor_get_activation_state(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_box_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_cylinder_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_sphere_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_create_mesh_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_set_ccd_params(lua_State*) { return 0; }
int l_actor_set_active_state(lua_State*) { return 0; }
int l_scene_get_num_collision_objects(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_get_collision_object_user_index(lua_State* L) { return push_neutral(L, "i"); }
int l_scene_sync_object_transform(lua_State*) { return 0; }
int l_actor_set_user_index(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"init", l_init},
    {"terminate", l_terminate},
    {"get_version", l_get_version},
    {"scene_create", l_scene_create},
    {"scene_create_sap", l_scene_create_sap},
    {"scene_kill", l_scene_kill},
    {"scene_set_gravity", l_scene_set_gravity},
    {"scene_step_simulation", l_scene_step_simulation},
    {"scene_set_solver_num_iterations", l_scene_set_solver_num_iterations},
    {"actor_set_3d_object", l_actor_set_3d_object},
    {"scene_sync_3d_objects", l_scene_sync_3d_objects},
    {"scene_add_actor", l_scene_add_actor},
    {"scene_remove_actor", l_scene_remove_actor},
    {"actor_create_box", l_actor_create_box},
    {"actor_create_cylinder", l_actor_create_cylinder},
    {"actor_create_sphere", l_actor_create_sphere},
    {"actor_create_static_plane", l_actor_create_static_plane},
    {"actor_create_static_plane_v2", l_actor_create_static_plane_v2},
    {"actor_create_mesh", l_actor_create_mesh},
    {"actor_kill", l_actor_kill},
    {"actor_apply_transform", l_actor_apply_transform},
    {"actor_get_transform_mat16", l_actor_get_transform_mat16},
    {"actor_get_transform_pos_qrot", l_actor_get_transform_pos_qrot},
    {"actor_set_collision_margin", l_actor_set_collision_margin},
    {"actor_set_position", l_actor_set_position},
    {"actor_set_orientation", l_actor_set_orientation},
    {"actor_get_position", l_actor_get_position},
    {"actor_get_orientation", l_actor_get_orientation},
    {"actor_set_linear_velocity", l_actor_set_linear_velocity},
    {"actor_get_linear_velocity", l_actor_get_linear_velocity},
    {"actor_get_linear_speed2", l_actor_get_linear_speed2},
    {"actor_set_angular_velocity", l_actor_set_angular_velocity},
    {"actor_get_angular_velocity", l_actor_get_angular_velocity},
    {"actor_get_angular_speed2", l_actor_get_angular_speed2},
    {"actor_set_gravity", l_actor_set_gravity},
    {"actor_set_linear_factor", l_actor_set_linear_factor},
    {"actor_set_angular_factor", l_actor_set_angular_factor},
    {"actor_apply_central_force", l_actor_apply_central_force},
    {"actor_apply_central_impulse", l_actor_apply_central_impulse},
    {"actor_apply_torque", l_actor_apply_torque},
    {"actor_clear_forces", l_actor_clear_forces},
    {"actor_set_damping", l_actor_set_damping},
    {"material_create", l_material_create},
    {"material_kill", l_material_kill},
    {"actor_update_mass", l_actor_update_mass},
    {"material_update", l_material_update},
    {"actor_set_material", l_actor_set_material},
    {"scene_check_contacts", l_scene_check_contacts},
    {"actor_get_contact_info", l_actor_get_contact_info},
    {"actor_get_contact_actor", l_actor_get_contact_actor},
    {"scene_reset_all_contacts", l_scene_reset_all_contacts},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_sleeping_thresholds", l_actor_set_sleeping_thresholds},
    {"actor_set_activation_state", l_actor_set_activation_state},
    {"actor_get_activation_state", l_actor_get_activation_state},
    {"actor_create_box_v2", l_actor_create_box_v2},
    {"actor_create_cylinder_v2", l_actor_create_cylinder_v2},
    {"actor_create_sphere_v2", l_actor_create_sphere_v2},
    {"actor_create_mesh_v2", l_actor_create_mesh_v2},
    {"actor_set_ccd_params", l_actor_set_ccd_params},
    {"actor_set_active_state", l_actor_set_active_state},
    {"scene_get_num_collision_objects", l_scene_get_num_collision_objects},
    {"scene_get_collision_object_user_index", l_scene_get_collision_object_user_index},
    {"scene_sync_object_transform", l_scene_sync_object_transform},
    {"actor_set_user_index", l_actor_set_user_index},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_bullet3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "bullet3", entries);
}
