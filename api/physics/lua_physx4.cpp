// Script library td_physx4: its registration table in registration order. Rows call the PhysX 4
// exports through the binding kit, or the shared entries of api/physics/lua_physx_common.h for
// PhysX 4.

#include "api/physics/lua_physx3.h"
#include "api/physics/lua_physx_common.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/physx4.h"
#include "tdn/physx_grb.h"

namespace {

namespace lp = tdn::lua_physx;
using K = tdn::physx::PhysX4Traits;
using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::fixed_f32;
using tdn::lua::in_count;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_truncated_flag;
using tdn::lua::no_f32s;
using tdn::lua::out_f32;
using tdn::lua::out_f32s;
using tdn::lua::out_i32;
using tdn::lua::out_u32;
using vec3 = tdn::lua::in_f32s<3>;
using zero = fixed_f32<tdn::lua::f32_bits(0.0f)>;
using namespace tdn::lua_physx3;

// Largely parallel to the td_physx3 table, but not interchangeable with it. set_simulation_scales
// takes two floats here and three there, and rb_set_actor_id takes a fourth number. The cloth and
// particle rows have no counterpart, while create_scene_set_solver_type and
// create_scene_broadphase_abp exist only here. Allocating, freeing and setting the render state
// use the functions from lua_physx3.h, which call PhysX 3 exports, whereas setting ids and
// rendering call PhysX 4 ones. Both families therefore work on the same set ids. K selects PhysX 4
// in the shared lp rows, so those must not be copied between tables without checking it.
const tdn::lua::LibEntry entries[] = {
    {"actor_add_force", entry<tdn_physx4_actor_add_force, in_i32, in_f32, in_f32, in_f32, in_i32>},
    {"actor_add_force_at_position", entry<tdn_physx4_actor_add_force_at_position, in_i32, in_f32, in_f32,
                                          in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"actor_apply_transform", entry<tdn_physx4_apply_actor_transform_v3, in_i32, in_i32>},
    {"actor_get_transform_mat16",
     entry<tdn_physx4_actor_get_transform, in_i32, out_f32s<16>, no_f32s, no_f32s>},
    {"actor_get_transform_pos_qrot",
     entry<tdn_physx4_actor_get_transform, in_i32, no_f32s, out_f32s<3>, out_f32s<4>>},
    {"actor_get_position", entry<tdn_physx4_get_actor_position, in_i32, out_f32, out_f32, out_f32>},
    {"actor_get_orientation",
     entry<tdn_physx4_get_actor_orientation, in_i32, out_f32, out_f32, out_f32, out_f32>},
    {"actor_get_sleep_threshold", entry<tdn_physx4_actor_get_sleep_threshold, in_i32, out_f32>},
    {"actor_is_sleeping", entry<tdn_physx4_actor_is_sleeping, in_i32, out_i32>},
    {"actor_kill", entry<tdn_physx4_kill_actor, in_i32>},
    {"actor_clear_forces", entry<tdn_physx4_actor_clear_forces, in_i32>},
    {"actor_enable_ccd", entry<tdn_physx4_actor_enable_ccd, in_i32, in_flag>},
    {"actor_set_solver_iterations", entry<tdn_physx4_actor_set_solver_iterations, in_i32, in_i32, in_i32>},
    {"actor_set_max_depenetration_velocity",
     entry<tdn_physx4_actor_set_max_depenetration_velocity, in_i32, in_f32>},
    {"actor_put_to_sleep", entry<tdn_physx4_actor_put_to_sleep, in_i32>},
    {"actor_set_angular_damping", entry<tdn_physx4_actor_set_angular_damping, in_i32, in_f32>},
    {"actor_set_angular_velocity",
     entry<tdn_physx4_actor_set_angular_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_angular_velocity", entry<tdn_physx4_actor_get_angular_velocity, in_i32, out_f32s<3>>},
    {"actor_get_angular_speed2", entry<tdn_physx4_actor_get_angular_speed2, in_i32, out_f32>},
    {"actor_set_euler_angles", entry<tdn_physx4_set_actor_euler_angles, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_gravity_state", entry<tdn_physx4_actor_set_gravity_state, in_i32, in_flag>},
    {"actor_set_kinematic_state", entry<tdn_physx4_actor_set_kinematic_state, in_i32, in_flag>},
    {"actor_set_kinematic_target",
     entry<tdn_physx4_actor_set_kinematic_target, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_kinematic_target_v2", entry<tdn_physx4_actor_set_kinematic_target_v2, in_i32, in_f32, in_f32,
                                            in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_linear_damping", entry<tdn_physx4_actor_set_linear_damping, in_i32, in_f32>},
    {"actor_update_mass", entry<tdn_physx4_actor_update_mass, in_i32, in_f32>},
    {"actor_set_linear_velocity",
     entry<tdn_physx4_actor_set_linear_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_linear_velocity", entry<tdn_physx4_actor_get_linear_velocity, in_i32, out_f32s<3>>},
    {"actor_get_linear_speed2", entry<tdn_physx4_actor_get_linear_speed2, in_i32, out_f32>},
    {"actor_set_orientation",
     entry<tdn_physx4_set_actor_orientation, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_position", entry<tdn_physx4_set_actor_position, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_stabilization_threshold",
     entry<tdn_physx4_actor_set_stabilization_threshold, in_i32, in_f32>},
    {"actor_set_sleep_threshold", entry<tdn_physx4_actor_set_sleep_threshold, in_i32, in_f32>},
    {"actor_wake_up", entry<tdn_physx4_actor_wake_up, in_i32, in_f32>},
    {"actor_set_3d_object", entry<tdn_physx4_actor_set_3d_object, in_i32, in_i32, in_i32>},
    {"scene_sync_3d_objects", entry<tdn_physx4_scene_sync_3d_objects, in_i32>},
    {"scene_sync_3d_objects_v2", entry<tdn_physx4_scene_sync_3d_objects_v2, in_i32>},
    {"scene_get_num_active_actors", entry<tdn_physx4_scene_get_num_active_actors, in_i32, out_u32>},
    {"actor_get_contact_info", entry<tdn_physx4_actor_get_contact_info, in_i32, out_i32, out_f32s<3>>},
    {"scene_reset_all_contacts", entry<tdn_physx4_scene_reset_all_contacts, in_i32>},
    {"create_actor_box", entry<tdn_physx4_create_actor_box, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32,
                               in_f32, in_f32, in_f32, in_i32, zero, zero, zero>},
    {"create_actor_box_v2", entry<tdn_physx4_create_actor_box, in_i32, out_i32, in_f32, in_f32, in_f32,
                                  in_f32, in_f32, in_f32, in_f32, in_i32, in_f32, in_f32, in_f32>},
    {"create_actor_box_v3", entry<tdn_physx4_create_actor_box_v2, out_i32, in_f32, in_f32, in_f32, in_f32,
                                  in_f32, in_f32, in_f32, in_i32, in_f32, in_f32, in_f32>},
    {"create_actor_mesh", entry<lp::mesh_v1<tdn_physx4_create_actor_mesh>, in_i32, out_i32, in_i32, in_f32,
                                in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_mesh_v2", entry<lp::mesh_v2<tdn_physx4_create_actor_mesh>, in_i32, out_i32, in_i32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32, in_i32>},
    {"create_actor_mesh_v3", entry<lp::mesh_v3<tdn_physx4_create_actor_mesh_v2>, out_i32, in_i32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32, in_i32>},
    {"create_actor_plane",
     entry<tdn_physx4_create_actor_plane, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_plane_v2",
     entry<tdn_physx4_create_actor_plane_v2, out_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_sphere",
     entry<tdn_physx4_create_actor_sphere, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_sphere_v2",
     entry<tdn_physx4_create_actor_sphere_v2, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_capsule", entry<tdn_physx4_create_actor_capsule, in_i32, out_i32, in_f32, in_f32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_capsule_v2", entry<tdn_physx4_create_actor_capsule_v2, out_i32, in_f32, in_f32, in_f32,
                                      in_f32, in_f32, in_f32, in_i32>},
    {"create_material", entry<tdn_physx4_create_material, out_i32, in_f32, in_f32, in_f32>},
    {"kill_material", entry<tdn_physx4_kill_material, in_i32>},
    {"update_material", entry<tdn_physx4_update_material, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_material", entry<tdn_physx4_actor_set_material, in_i32, in_i32>},
    {"create_scene_set_solver_type", entry<tdn_physx4_create_scene_set_solver_type, in_i32>},
    {"create_scene_broadphase_sap", lp::l_create_scene_broadphase<K, tdc::kPhysXBroadphaseSap, 0>},
    {"create_scene_broadphase_mbp", lp::l_create_scene_broadphase_mbp<K>},
    {"create_scene_broadphase_abp", lp::l_create_scene_broadphase<K, tdc::kPhysXBroadphaseAbp, 0>},
    {"create_scene_broadphase_gpu", lp::l_create_scene_broadphase<K, tdc::kPhysXBroadphaseGpu, 1>},
    {"get_version", lp::l_get_version<K>},
    {"gpu_get_clock_frequency_khz", lp::l_gpu_get_clock_frequency_khz<K>},
    {"gpu_get_name", lp::l_gpu_get_name<K>},
    {"gpu_get_num_multiprocessors", lp::l_gpu_get_num_multiprocessors<K>},
    {"gpu_get_total_memory_size_mb", lp::l_gpu_get_total_memory_size_mb<K>},
    {"gpu_is_supported", lp::l_gpu_is_supported<K>},
    {"joint_create",
     entry<tdn_physx4_joint_create, in_i32, out_i32, in_i32, in_i32, vec3, vec3, in_i32, vec3, vec3>},
    {"joint_distance_set_distances", entry<tdn_physx4_joint_distance_set_distances, in_i32, in_f32, in_f32>},
    {"joint_distance_set_spring", entry<tdn_physx4_joint_distance_set_spring, in_i32, in_f32, in_f32>},
    {"joint_kill", entry<tdn_physx4_joint_kill, in_i32>},
    {"joint_prismatic_set_limits",
     entry<tdn_physx4_joint_prismatic_set_limits, in_i32, in_f32, in_f32, in_f32>},
    {"joint_revolute_set_rotational_limits",
     entry<tdn_physx4_joint_revolute_set_rotational_limits, in_i32, in_f32, in_f32, in_f32>},
    {"joint_revolute_set_angular_limits", entry<tdn_physx4_joint_revolute_set_angular_limits, in_i32, in_f32,
                                                in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"joint_set_break_force", entry<tdn_physx4_joint_set_break_force, in_i32, in_f32, in_f32>},
    {"joint_set_motor_params",
     entry<tdn_physx4_joint_set_motor_params, in_i32, in_f32, in_f32, in_truncated_flag, in_truncated_flag>},
    {"joint_spherical_set_limit_cone",
     entry<tdn_physx4_joint_spherical_set_limit_cone, in_i32, in_f32, in_f32, in_f32>},
    {"read_physx_info", lp::l_read_physx_info<K>},
    {"run_simulation", answer<tdn_physx4_run_simulation, in_i32, in_f32, in_f32>},
    {"set_gpu_mem_size_factor", entry<tdn_physx4_set_gpu_mem_size_factor, in_i32>},
    {"set_simulation_scales", entry<tdn_physx4_set_simulation_scales, in_f32, in_f32>},
    {"set_scene_gravity", entry<tdn_physx4_set_scene_gravity, in_i32, in_f32, in_f32, in_f32>},
    {"scene_add_actor", entry<tdn_physx4_scene_add_actor, in_i32, in_i32>},
    {"scene_remove_actor", entry<tdn_physx4_scene_remove_actor, in_i32, in_i32>},
    {"start", answer<tdn_physx4_start>},
    {"init", answer<tdn_physx4_start>},  // same as start
    {"stop", answer<tdn_physx4_stop>},
    {"terminate", answer<tdn_physx4_stop>},  // same as stop
    {"fetch_results", answer<tdn_physx4_fetch_results, in_i32>},
    {"check_results", answer<tdn_physx4_check_results, in_i32>},
    {"run_simulation_step", answer<tdn_physx4_run_simulation_step, in_i32, in_f32>},
    {"set_solver_iteration_counts", entry<tdn_physx4_set_solver_iteration_counts, in_i32, in_i32>},
    {"set_max_depenetration_velocity", entry<tdn_physx4_set_max_depenetration_velocity, in_f32>},
    {"set_contact_rest_offset", entry<tdn_physx4_set_contact_rest_offset, in_f32, in_f32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_kinematic_target_transform",
     entry<tdn_physx4_actor_set_kinematic_target_transform, in_i32, in_i32>},
    {"actor_set_transform",
     entry<tdn_physx4_set_actor_transform, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"apply_actor_transform_with_scale",
     entry<tdn_physx4_apply_actor_transform_with_scale, in_i32, in_i32, in_f32, in_f32, in_f32>},
    {"get_physx_version", lp::l_get_physx_version<K>},
    {"gpu_is_arch_sm_supported", lp::l_gpu_is_arch_sm_supported<K>},
    {"gpu_is_dedicated", lp::l_gpu_is_dedicated<K>},
    {"create_scene", lp::l_create_scene<K>},
    {"create_scene_v2", lp::l_create_scene_v2<K>},
    {"rb_alloc_actors", l_rb_alloc_actors},
    {"rb_free_actors", l_rb_free_actors},
    {"rb_set_actor_id", entry<tdn_physx4_grb_set_actor_id, in_i32, in_count, in_i32, in_i32>},
    {"rb_set_actor_render_state", l_rb_set_actor_render_state},
    {"rb_render_all_actors", entry<tdn_physx4_grb_render_all_actors, in_i32, in_i32>},
    {"rb_instancing_apply_transform", entry<tdn_physx4_grb_instancing_apply_transform, in_i32, in_i32>},
    {"rb_render_all_actors_instancing", entry<tdn_physx4_grb_render_all_actors_instancing, in_i32, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

// Registers the PhysX 4 table in the given Lua state and returns the outcome unchanged. It doesn't
// depend on luaopen_td_physx3 having run: the three borrowed rb_ functions are linked in directly
// and are not looked up in the other library's Lua table. Registering and starting are separate
// steps, since the plugin's start is itself a row that a script calls later.
bool luaopen_td_physx4(lua_State* L, const char* prefix) {
    // The name differs from the one td_physx3 passes, so with the same prefix both libraries can
    // be registered in one state although most of their function names are equal. Lua keeps
    // pointers to the functions in the rows, and these last as long as the program does.
    return tdn::lua::register_lua_lib(L, prefix, "physx4", entries);
}
