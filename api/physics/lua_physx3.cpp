// Script library td_physx3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

#include "api/physics/lua_physx3.h"

namespace tdn::lua_physx3 {

using tdn::lua::neutral;
using tdn::lua::nothing;
using tdn::lua::push_neutral;

int l_rb_alloc_actors(lua_State* L) { return push_neutral(L, "i"); }
int l_rb_free_actors(lua_State*) { return 0; }
int l_rb_set_actor_render_state(lua_State*) { return 0; }

}  // namespace tdn::lua_physx3

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_physx3;

const tdn::lua::LibEntry entries[] = {
    {"actor_add_force", nothing},
    {"actor_add_force_at_position", nothing},
    {"actor_apply_transform", nothing},
    {"actor_get_transform_mat16", neutral<"nnnnnnnnnnnnnnnn">},
    {"actor_get_transform_pos_qrot", neutral<"nnnnnnn">},
    {"actor_get_position", neutral<"nnn">},
    {"actor_get_orientation", neutral<"nnnn">},
    {"actor_get_sleep_threshold", neutral<"n">},
    {"actor_is_sleeping", neutral<"i">},
    {"actor_kill", nothing},
    {"actor_clear_forces", nothing},
    {"actor_enable_ccd", nothing},
    {"actor_set_solver_iterations", nothing},
    {"actor_set_max_depenetration_velocity", nothing},
    {"actor_put_to_sleep", nothing},
    {"actor_set_angular_damping", nothing},
    {"actor_set_angular_velocity", nothing},
    {"actor_get_angular_velocity", neutral<"nnn">},
    {"actor_get_angular_speed2", neutral<"n">},
    {"actor_set_euler_angles", nothing},
    {"actor_set_gravity_state", nothing},
    {"actor_set_kinematic_state", nothing},
    {"actor_set_kinematic_target", nothing},
    {"actor_set_kinematic_target_v2", nothing},
    {"actor_set_linear_damping", nothing},
    {"actor_update_mass", nothing},
    {"actor_set_linear_velocity", nothing},
    {"actor_get_linear_velocity", neutral<"nnn">},
    {"actor_get_linear_speed2", neutral<"n">},
    {"actor_set_orientation", nothing},
    {"actor_set_position", nothing},
    {"actor_set_stabilization_threshold", nothing},
    {"actor_set_sleep_threshold", nothing},
    {"actor_wake_up", nothing},
    {"actor_set_3d_object", nothing},
    {"scene_sync_3d_objects", nothing},
    {"actor_get_contact_info", neutral<"innn">},
    {"scene_reset_all_contacts", nothing},
    {"cloth_add_collision_plane", nothing},
    {"cloth_create_from_mesh", neutral<"i">},
    {"cloth_is_running_on_gpu", neutral<"i">},
    {"cloth_set_collision_sphere", nothing},
    {"cloth_set_damping_coefficient", nothing},
    {"cloth_set_drag_coefficient", nothing},
    {"cloth_set_external_acceleration", nothing},
    {"cloth_set_friction_coefficient", nothing},
    {"cloth_set_gpu_state", nothing},
    {"cloth_set_solver_frequency", nothing},
    {"cloth_set_stiffness", nothing},
    {"cloth_update_mesh_vertex_data", nothing},
    {"cloth_update_particles_from_mesh_particles", nothing},
    {"create_actor_box", neutral<"i">},
    {"create_actor_box_v2", neutral<"i">},
    {"create_actor_box_v3", neutral<"i">},
    {"create_actor_mesh", neutral<"i">},
    {"create_actor_mesh_v2", neutral<"i">},
    {"create_actor_mesh_v3", neutral<"i">},
    {"create_actor_plane", neutral<"i">},
    {"create_actor_plane_v2", neutral<"i">},
    {"create_actor_sphere", neutral<"i">},
    {"create_actor_sphere_v2", neutral<"i">},
    {"create_actor_capsule", neutral<"i">},
    {"create_actor_capsule_v2", neutral<"i">},
    {"create_material", neutral<"i">},
    {"kill_material", nothing},
    {"update_material", nothing},
    {"actor_set_material", nothing},
    {"create_scene", neutral<"i">},
    {"create_scene_v2", neutral<"i">},
    {"create_scene_broadphase_sap", neutral<"i">},
    {"create_scene_broadphase_mbp", neutral<"i">},
    {"create_scene_broadphase_gpu", neutral<"i">},
    {"get_version", neutral<"iii">},
    {"gpu_get_clock_frequency_khz", neutral<"i">},
    {"gpu_get_name", neutral<"s">},
    {"gpu_get_num_multiprocessors", neutral<"i">},
    {"gpu_get_total_memory_size_mb", neutral<"i">},
    {"gpu_is_supported", neutral<"i">},
    {"joint_create", neutral<"i">},
    {"joint_distance_set_distances", nothing},
    {"joint_distance_set_spring", nothing},
    {"joint_kill", nothing},
    {"joint_prismatic_set_limits", nothing},
    {"joint_revolute_set_rotational_limits", nothing},
    {"joint_revolute_set_angular_limits", nothing},
    {"joint_set_break_force", nothing},
    {"joint_set_motor_params", nothing},
    {"joint_spherical_set_limit_cone", nothing},
    {"particle_system_create", neutral<"i">},
    {"particle_system_create_fluid", neutral<"i">},
    {"particle_system_from_tdc_ps", nothing},
    {"particle_system_position_from_vertex_pool", nothing},
    {"particle_system_position_to_vertex_pool", nothing},
    {"particle_system_to_tdc_ps", nothing},
    {"read_physx_info", neutral<"b">},
    {"run_simulation", neutral<"i">},
    {"set_gpu_mem_size_factor", nothing},
    {"set_simulation_scales", nothing},
    {"set_scene_gravity", nothing},
    {"scene_add_actor", nothing},
    {"scene_remove_actor", nothing},
    {"start", neutral<"i">},
    {"init", neutral<"i">},  // same as start
    {"stop", neutral<"i">},
    {"terminate", neutral<"i">},  // same as stop
    {"fetch_results", neutral<"i">},
    {"check_results", neutral<"i">},
    {"run_simulation_step", neutral<"i">},
    {"set_solver_iteration_counts", nothing},
    {"set_max_depenetration_velocity", nothing},
    {"set_contact_rest_offset", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_kinematic_target_transform", nothing},
    {"actor_set_transform", nothing},
    {"apply_actor_transform_with_scale", nothing},
    {"particle_system_create_fluid_v2", neutral<"i">},
    {"particle_system_to_tdn3d_ps", nothing},    // same as particle_system_to_tdc_ps
    {"particle_system_from_tdn3d_ps", nothing},  // same as particle_system_from_tdc_ps
    {"get_physx_version", neutral<"i">},
    {"gpu_is_arch_sm_supported", neutral<"i">},
    {"gpu_is_dedicated", neutral<"i">},
    {"particle_system_set_gpu_state", nothing},
    {"pvd_connect", neutral<"i">},
    {"pvd_disconnect", nothing},
    {"rb_alloc_actors", l_rb_alloc_actors},
    {"rb_free_actors", l_rb_free_actors},
    {"rb_set_actor_id", nothing},
    {"rb_set_actor_render_state", l_rb_set_actor_render_state},
    {"rb_render_all_actors", nothing},
    {"rb_render_all_actors_instancing", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_physx3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "physx3", entries);
}
