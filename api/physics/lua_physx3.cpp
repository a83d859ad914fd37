// Script library td_physx3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

#include "api/physics/lua_physx3.h"

namespace tdn::lua_physx3 {

using tdn::lua::push_neutral;

int l_rb_alloc_actors(lua_State* L) { return push_neutral(L, "i"); }
int l_rb_free_actors(lua_State*) { return 0; }
int l_rb_set_actor_render_state(lua_State*) { return 0; }

}  // namespace tdn::lua_physx3

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_physx3;

int l_actor_add_force(lua_State*) { return 0; }
int l_actor_add_force_at_position(lua_State*) { return 0; }
int l_actor_apply_transform(lua_State*) { return 0; }
int l_actor_get_transform_mat16(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
int l_actor_get_transform_pos_qrot(lua_State* L) { return push_neutral(L, "nnnnnnn"); }
int l_actor_get_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_actor_get_sleep_threshold(lua_State* L) { return push_neutral(L, "n"); }
int l_actor_is_sleeping(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_kill(lua_State*) { return 0; }
int l_actor_clear_forces(lua_State*) { return 0; }
int l_actor_enable_ccd(lua_State*) { return 0; }
int l_actor_set_solver_iterations(lua_State*) { return 0; }
int l_actor_set_max_depenetration_velocity(lua_State*) { return 0; }
int l_actor_put_to_sleep(lua_State*) { return 0; }
int l_actor_set_angular_damping(lua_State*) { return 0; }
int l_actor_set_angular_velocity(lua_State*) { return 0; }
int l_actor_get_angular_velocity(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_angular_speed2(lua_State* L) { return push_neutral(L, "n"); }
int l_actor_set_euler_angles(lua_State*) { return 0; }
int l_actor_set_gravity_state(lua_State*) { return 0; }
int l_actor_set_kinematic_state(lua_State*) { return 0; }
int l_actor_set_kinematic_target(lua_State*) { return 0; }
int l_actor_set_kinematic_target_v2(lua_State*) { return 0; }
int l_actor_set_linear_damping(lua_State*) { return 0; }
int l_actor_update_mass(lua_State*) { return 0; }
int l_actor_set_linear_velocity(lua_State*) { return 0; }
int l_actor_get_linear_velocity(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_get_linear_speed2(lua_State* L) { return push_neutral(L, "n"); }
int l_actor_set_orientation(lua_State*) { return 0; }
int l_actor_set_position(lua_State*) { return 0; }
int l_actor_set_stabilization_threshold(lua_State*) { return 0; }
int l_actor_set_sleep_threshold(lua_State*) { return 0; }
int l_actor_wake_up(lua_State*) { return 0; }
int l_actor_set_3d_object(lua_State*) { return 0; }
int l_scene_sync_3d_objects(lua_State*) { return 0; }
int l_actor_get_contact_info(lua_State* L) { return push_neutral(L, "innn"); }
int l_scene_reset_all_contacts(lua_State*) { return 0; }
int l_cloth_add_collision_plane(lua_State*) { return 0; }
int l_cloth_create_from_mesh(lua_State* L) { return push_neutral(L, "i"); }
int l_cloth_is_running_on_gpu(lua_State* L) { return push_neutral(L, "i"); }
int l_cloth_set_collision_sphere(lua_State*) { return 0; }
int l_cloth_set_damping_coefficient(lua_State*) { return 0; }
int l_cloth_set_drag_coefficient(lua_State*) { return 0; }
int l_cloth_set_external_acceleration(lua_State*) { return 0; }
int l_cloth_set_friction_coefficient(lua_State*) { return 0; }
int l_cloth_set_gpu_state(lua_State*) { return 0; }
int l_cloth_set_solver_frequency(lua_State*) { return 0; }
int l_cloth_set_stiffness(lua_State*) { return 0; }
int l_cloth_update_mesh_vertex_data(lua_State*) { return 0; }
int l_cloth_update_particles_from_mesh_particles(lua_State*) { return 0; }
int l_create_actor_box(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_box_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_box_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_mesh(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_mesh_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_mesh_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_plane(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_plane_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_sphere_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_capsule(lua_State* L) { return push_neutral(L, "i"); }
int l_create_actor_capsule_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_material(lua_State* L) { return push_neutral(L, "i"); }
int l_kill_material(lua_State*) { return 0; }
int l_update_material(lua_State*) { return 0; }
int l_actor_set_material(lua_State*) { return 0; }
int l_create_scene(lua_State* L) { return push_neutral(L, "i"); }
int l_create_scene_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_scene_broadphase_sap(lua_State* L) { return push_neutral(L, "i"); }
int l_create_scene_broadphase_mbp(lua_State* L) { return push_neutral(L, "i"); }
int l_create_scene_broadphase_gpu(lua_State* L) { return push_neutral(L, "i"); }
int l_get_version(lua_State* L) { return push_neutral(L, "iii"); }
int l_gpu_get_clock_frequency_khz(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_get_name(lua_State* L) { return push_neutral(L, "s"); }
int l_gpu_get_num_multiprocessors(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_get_total_memory_size_mb(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_is_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_joint_create(lua_State* L) { return push_neutral(L, "i"); }
int l_joint_distance_set_distances(lua_State*) { return 0; }
int l_joint_distance_set_spring(lua_State*) { return 0; }
int l_joint_kill(lua_State*) { return 0; }
int l_joint_prismatic_set_limits(lua_State*) { return 0; }
int l_joint_revolute_set_rotational_limits(lua_State*) { return 0; }
int l_joint_revolute_set_angular_limits(lua_State*) { return 0; }
int l_joint_set_break_force(lua_State*) { return 0; }
int l_joint_set_motor_params(lua_State*) { return 0; }
int l_joint_spherical_set_limit_cone(lua_State*) { return 0; }
int l_particle_system_create(lua_State* L) { return push_neutral(L, "i"); }
int l_particle_system_create_fluid(lua_State* L) { return push_neutral(L, "i"); }
int l_particle_system_from_tdc_ps(lua_State*) { return 0; }
int l_particle_system_position_from_vertex_pool(lua_State*) { return 0; }
int l_particle_system_position_to_vertex_pool(lua_State*) { return 0; }
int l_particle_system_to_tdc_ps(lua_State*) { return 0; }
int l_read_physx_info(lua_State* L) { return push_neutral(L, "b"); }
int l_run_simulation(lua_State* L) { return push_neutral(L, "i"); }
int l_set_gpu_mem_size_factor(lua_State*) { return 0; }
int l_set_simulation_scales(lua_State*) { return 0; }
int l_set_scene_gravity(lua_State*) { return 0; }
int l_scene_add_actor(lua_State*) { return 0; }
int l_scene_remove_actor(lua_State*) { return 0; }
int l_start(lua_State* L) { return push_neutral(L, "i"); }
int l_stop(lua_State* L) { return push_neutral(L, "i"); }
int l_fetch_results(lua_State* L) { return push_neutral(L, "i"); }
int l_check_results(lua_State* L) { return push_neutral(L, "i"); }
int l_run_simulation_step(lua_State* L) { return push_neutral(L, "i"); }
int l_set_solver_iteration_counts(lua_State*) { return 0; }
int l_set_max_depenetration_velocity(lua_State*) { return 0; }
int l_set_contact_rest_offset(lua_State*) { return 0; }
int l_actor_set_kinematic_target_transform(lua_State*) { return 0; }
int l_actor_set_transform(lua_State*) { return 0; }
int l_apply_actor_transform_with_scale(lua_State*) { return 0; }
int l_particle_system_create_fluid_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_get_physx_version(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_is_arch_sm_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_is_dedicated(lua_State* L) { return push_neutral(L, "i"); }
int l_particle_system_set_gpu_state(lua_State*) { return 0; }
int l_pvd_connect(lua_State* L) { return push_neutral(L, "i"); }
int l_pvd_disconnect(lua_State*) { return 0; }
int l_rb_set_actor_id(lua_State*) { return 0; }
int l_rb_render_all_actors(lua_State*) { return 0; }
int l_rb_render_all_actors_instancing(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"actor_add_force", l_actor_add_force},
    {"actor_add_force_at_position", l_actor_add_force_at_position},
    {"actor_apply_transform", l_actor_apply_transform},
    {"actor_get_transform_mat16", l_actor_get_transform_mat16},
    {"actor_get_transform_pos_qrot", l_actor_get_transform_pos_qrot},
    {"actor_get_position", l_actor_get_position},
    {"actor_get_orientation", l_actor_get_orientation},
    {"actor_get_sleep_threshold", l_actor_get_sleep_threshold},
    {"actor_is_sleeping", l_actor_is_sleeping},
    {"actor_kill", l_actor_kill},
    {"actor_clear_forces", l_actor_clear_forces},
    {"actor_enable_ccd", l_actor_enable_ccd},
    {"actor_set_solver_iterations", l_actor_set_solver_iterations},
    {"actor_set_max_depenetration_velocity", l_actor_set_max_depenetration_velocity},
    {"actor_put_to_sleep", l_actor_put_to_sleep},
    {"actor_set_angular_damping", l_actor_set_angular_damping},
    {"actor_set_angular_velocity", l_actor_set_angular_velocity},
    {"actor_get_angular_velocity", l_actor_get_angular_velocity},
    {"actor_get_angular_speed2", l_actor_get_angular_speed2},
    {"actor_set_euler_angles", l_actor_set_euler_angles},
    {"actor_set_gravity_state", l_actor_set_gravity_state},
    {"actor_set_kinematic_state", l_actor_set_kinematic_state},
    {"actor_set_kinematic_target", l_actor_set_kinematic_target},
    {"actor_set_kinematic_target_v2", l_actor_set_kinematic_target_v2},
    {"actor_set_linear_damping", l_actor_set_linear_damping},
    {"actor_update_mass", l_actor_update_mass},
    {"actor_set_linear_velocity", l_actor_set_linear_velocity},
    {"actor_get_linear_velocity", l_actor_get_linear_velocity},
    {"actor_get_linear_speed2", l_actor_get_linear_speed2},
    {"actor_set_orientation", l_actor_set_orientation},
    {"actor_set_position", l_actor_set_position},
    {"actor_set_stabilization_threshold", l_actor_set_stabilization_threshold},
    {"actor_set_sleep_threshold", l_actor_set_sleep_threshold},
    {"actor_wake_up", l_actor_wake_up},
    {"actor_set_3d_object", l_actor_set_3d_object},
    {"scene_sync_3d_objects", l_scene_sync_3d_objects},
    {"actor_get_contact_info", l_actor_get_contact_info},
    {"scene_reset_all_contacts", l_scene_reset_all_contacts},
    {"cloth_add_collision_plane", l_cloth_add_collision_plane},
    {"cloth_create_from_mesh", l_cloth_create_from_mesh},
    {"cloth_is_running_on_gpu", l_cloth_is_running_on_gpu},
    {"cloth_set_collision_sphere", l_cloth_set_collision_sphere},
    {"cloth_set_damping_coefficient", l_cloth_set_damping_coefficient},
    {"cloth_set_drag_coefficient", l_cloth_set_drag_coefficient},
    {"cloth_set_external_acceleration", l_cloth_set_external_acceleration},
    {"cloth_set_friction_coefficient", l_cloth_set_friction_coefficient},
    {"cloth_set_gpu_state", l_cloth_set_gpu_state},
    {"cloth_set_solver_frequency", l_cloth_set_solver_frequency},
    {"cloth_set_stiffness", l_cloth_set_stiffness},
    {"cloth_update_mesh_vertex_data", l_cloth_update_mesh_vertex_data},
    {"cloth_update_particles_from_mesh_particles", l_cloth_update_particles_from_mesh_particles},
    {"create_actor_box", l_create_actor_box},
    {"create_actor_box_v2", l_create_actor_box_v2},
    {"create_actor_box_v3", l_create_actor_box_v3},
    {"create_actor_mesh", l_create_actor_mesh},
    {"create_actor_mesh_v2", l_create_actor_mesh_v2},
    {"create_actor_mesh_v3", l_create_actor_mesh_v3},
    {"create_actor_plane", l_create_actor_plane},
    {"create_actor_plane_v2", l_create_actor_plane_v2},
    {"create_actor_sphere", l_create_actor_sphere},
    {"create_actor_sphere_v2", l_create_actor_sphere_v2},
    {"create_actor_capsule", l_create_actor_capsule},
    {"create_actor_capsule_v2", l_create_actor_capsule_v2},
    {"create_material", l_create_material},
    {"kill_material", l_kill_material},
    {"update_material", l_update_material},
    {"actor_set_material", l_actor_set_material},
    {"create_scene", l_create_scene},
    {"create_scene_v2", l_create_scene_v2},
    {"create_scene_broadphase_sap", l_create_scene_broadphase_sap},
    {"create_scene_broadphase_mbp", l_create_scene_broadphase_mbp},
    {"create_scene_broadphase_gpu", l_create_scene_broadphase_gpu},
    {"get_version", l_get_version},
    {"gpu_get_clock_frequency_khz", l_gpu_get_clock_frequency_khz},
    {"gpu_get_name", l_gpu_get_name},
    {"gpu_get_num_multiprocessors", l_gpu_get_num_multiprocessors},
    {"gpu_get_total_memory_size_mb", l_gpu_get_total_memory_size_mb},
    {"gpu_is_supported", l_gpu_is_supported},
    {"joint_create", l_joint_create},
    {"joint_distance_set_distances", l_joint_distance_set_distances},
    {"joint_distance_set_spring", l_joint_distance_set_spring},
    {"joint_kill", l_joint_kill},
    {"joint_prismatic_set_limits", l_joint_prismatic_set_limits},
    {"joint_revolute_set_rotational_limits", l_joint_revolute_set_rotational_limits},
    {"joint_revolute_set_angular_limits", l_joint_revolute_set_angular_limits},
    {"joint_set_break_force", l_joint_set_break_force},
    {"joint_set_motor_params", l_joint_set_motor_params},
    {"joint_spherical_set_limit_cone", l_joint_spherical_set_limit_cone},
    {"particle_system_create", l_particle_system_create},
    {"particle_system_create_fluid", l_particle_system_create_fluid},
    {"particle_system_from_tdc_ps", l_particle_system_from_tdc_ps},
    {"particle_system_position_from_vertex_pool", l_particle_system_position_from_vertex_pool},
    {"particle_system_position_to_vertex_pool", l_particle_system_position_to_vertex_pool},
    {"particle_system_to_tdc_ps", l_particle_system_to_tdc_ps},
    {"read_physx_info", l_read_physx_info},
    {"run_simulation", l_run_simulation},
    {"set_gpu_mem_size_factor", l_set_gpu_mem_size_factor},
    {"set_simulation_scales", l_set_simulation_scales},
    {"set_scene_gravity", l_set_scene_gravity},
    {"scene_add_actor", l_scene_add_actor},
    {"scene_remove_actor", l_scene_remove_actor},
    {"start", l_start},
    {"init", l_start},
    {"stop", l_stop},
    {"terminate", l_stop},
    {"fetch_results", l_fetch_results},
    {"check_results", l_check_results},
    {"run_simulation_step", l_run_simulation_step},
    {"set_solver_iteration_counts", l_set_solver_iteration_counts},
    {"set_max_depenetration_velocity", l_set_max_depenetration_velocity},
    {"set_contact_rest_offset", l_set_contact_rest_offset},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_kinematic_target_transform", l_actor_set_kinematic_target_transform},
    {"actor_set_transform", l_actor_set_transform},
    {"apply_actor_transform_with_scale", l_apply_actor_transform_with_scale},
    {"particle_system_create_fluid_v2", l_particle_system_create_fluid_v2},
    {"particle_system_to_tdn3d_ps", l_particle_system_to_tdc_ps},
    {"particle_system_from_tdn3d_ps", l_particle_system_from_tdc_ps},
    {"get_physx_version", l_get_physx_version},
    {"gpu_is_arch_sm_supported", l_gpu_is_arch_sm_supported},
    {"gpu_is_dedicated", l_gpu_is_dedicated},
    {"particle_system_set_gpu_state", l_particle_system_set_gpu_state},
    {"pvd_connect", l_pvd_connect},
    {"pvd_disconnect", l_pvd_disconnect},
    {"rb_alloc_actors", l_rb_alloc_actors},
    {"rb_free_actors", l_rb_free_actors},
    {"rb_set_actor_id", l_rb_set_actor_id},
    {"rb_set_actor_render_state", l_rb_set_actor_render_state},
    {"rb_render_all_actors", l_rb_render_all_actors},
    {"rb_render_all_actors_instancing", l_rb_render_all_actors_instancing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_physx3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "physx3", entries);
}
