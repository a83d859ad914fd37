// Script library td_physx3: its registration table in registration order. Rows call the PhysX 3
// exports through the binding kit, or the shared entries of api/physics/lua_physx_common.h for
// PhysX 3.

#include "api/physics/lua_physx3.h"

#include "api/physics/lua_physx_common.h"
#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/physx3.h"
#include "tdn/physx_grb.h"

namespace tdn::lua_physx3 {

using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::in_count;
using tdn::lua::in_i32;

// The render-set entries that td_physx4 and td_physx5 register too: counts and indices are numbers
// truncated into 64 bits.
int l_rb_alloc_actors(lua_State* L) { return answer<tdn_physx3_grb_alloc_actors, in_count>(L); }
// Declared in lua_physx3.h and placed in the td_physx4 table as well, so a set freed from either
// library goes through this one PhysX 3 export. That matches l_rb_alloc_actors, which both tables
// share too. It is built with entry and has no out kind.
int l_rb_free_actors(lua_State* L) { return entry<tdn_physx3_grb_free_actors, in_i32>(L); }
// Takes three script arguments in the order of the export's parameters. It is an ordinary function
// with external linkage, unlike the helpers in the unnamed namespace below, because another
// library's table needs its address.
int l_rb_set_actor_render_state(lua_State* L) {
    // The middle argument is an index and uses the 64-bit kind, so 2.9 from a script selects index
    // 2. The first and last are plain 32-bit integers.
    return entry<tdn_physx3_grb_set_actor_render_state, in_i32, in_count, in_i32>(L);
}

}  // namespace tdn::lua_physx3

namespace {

namespace lp = tdn::lua_physx;
using K = tdn::physx::PhysX3Traits;
using tdn::lua::answer;
using tdn::lua::current_window;
using tdn::lua::entry;
using tdn::lua::fixed_f32;
using tdn::lua::in_count;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_string;
using tdn::lua::in_truncated_flag;
using vec3 = tdn::lua::in_f32s<3>;
using tdn::lua::no_f32s;
using tdn::lua::out_f32;
using tdn::lua::out_f32s;
using tdn::lua::out_i32;
using zero = fixed_f32<tdn::lua::f32_bits(0.0f)>;
using namespace tdn::lua_physx3;

// cloth_create_from_mesh(scene, mesh, flag, position, angles, vector) in window 0; the id pushed
// unchanged.
bool cloth_create(int scene, int mesh, int* cloth, int flag, const float* position, const float* angles,
                  const float* vector) {
    // The wrapper exists to put the constant window 0 in front, while the two mesh update rows of
    // the cloth group use current_window instead. The script's numbers are scene 1, mesh 2, flag
    // 3, position 4 to 6, angles 7 to 9 and vector 10 to 12; the cloth pointer is an output and
    // uses up none.
    return tdn_physx3_cloth_create_from_mesh(0, scene, mesh, cloth, flag, position, angles, vector);
}

// The particle creators read the count as an int; a negative one is refused before the plugin.
bool particle_count(lua_State* L, int index, const char* entry, unsigned long long* count) {
    // Read as a signed int first, so that a negative count can still be recognized. Once widened
    // to unsigned 64 bits, -1 would be 18446744073709551615 and look like a huge valid count.
    const int n = tdn::lua::arg_i32(L, index);
    *count = static_cast<unsigned long long>(n);
    // The test uses n, not the widened value. A count of 0 or more returns true without reaching
    // fail_as, so 0 is passed on to the plugin. For a negative count the failure is recorded under
    // the name in entry, which here is the text parameter and not the binding template. By then
    // count has been written, so callers must go by the result and not by the value.
    return n >= 0 || tdn::fail_as(tdn::CallSite::current(), entry, "a count of %d particles", n);
}

// Written by hand rather than as a table row because the count needs its check before the export
// runs. It takes scene, count and two integers, and pushes exactly one number on every path.
int l_particle_system_create(lua_State* L) {
    // Arguments are numbered from 1, as Lua does on a function's own stack.
    const int scene = tdn::lua::arg_i32(L, 1);
    // Wider than the int that is read, because the export takes a 64-bit count. The largest count
    // a script can hand over is therefore that of an int, 2147483647.
    unsigned long long count = 0;
    // The outcome is kept instead of returning at once, so a refused count still runs through to
    // the push below and the script gets its one result. The name passed here is the one that
    // shows up in the failure record, so it should follow the name of the row.
    const bool counted = particle_count(L, 2, "td_physx3.particle_system_create", &count);
    // Handed to the export unchanged and in this order, after the count.
    const int a = tdn::lua::arg_i32(L, 3), b = tdn::lua::arg_i32(L, 4);
    // Zero is what the script receives when the count is refused, since the export that could
    // store an id is then not called.
    int id = 0;
    // The export wants the address of the id between scene and count, so its order differs from
    // the script's. The call's own result isn't used; the script learns the outcome from the id.
    if (counted) tdn_physx3_particle_system_create(scene, &id, count, a, b);
    // Pushed whether or not the creation was attempted, so a script can assign the result without
    // first checking how many values came back.
    tdn::lua::push_int(L, id);
    // Tells Lua that one value on top of the stack is the result; it must match the single push
    // above.
    return 1;
}

// The fluid's seven floats, the last four 0.2, 0.2, 0.5 and 0.5 in the first form.
int fluid(lua_State* L, bool all_floats, const char* entry) {
    // Common body of both fluid entries. Script arguments are scene 1, count 2, three floats at 3
    // to 5 and two integers at 6 and 7; the longer form adds four floats at 8 to 11. The entry
    // parameter is only the name used when a count is refused, and it hides the binding template
    // of that name inside this function.
    const int scene = tdn::lua::arg_i32(L, 1);
    // Stays 0 only until particle_count runs, which stores a value even for a count it refuses.
    unsigned long long count = 0;
    // As in l_particle_system_create, a refusal is remembered and not acted on yet, so the reads
    // below and the final push happen in either case.
    const bool counted = particle_count(L, 2, entry, &count);
    // The three leading zeros are placeholders that the next loop always replaces. The other four
    // are the real defaults and reach the export unless all_floats is set.
    float f[7] = {0, 0, 0, 0.2f, 0.2f, 0.5f, 0.5f};
    // Fills f[0] to f[2] from arguments 3, 4 and 5.
    for (int i = 0; i < 3; ++i) f[i] = tdn::lua::arg_float(L, 3 + i);
    // These two integers sit between the two groups of floats in the script's argument list, and
    // they keep that place in the export's parameters.
    const int a = tdn::lua::arg_i32(L, 6), b = tdn::lua::arg_i32(L, 7);
    // The offset is 5 and not 3 because the two integers at 6 and 7 have to be skipped: f[3] comes
    // from argument 8 and f[6] from argument 11. Without the flag these arguments aren't looked
    // at, even if a script passes them.
    if (all_floats)
        for (int i = 3; i < 7; ++i) f[i] = tdn::lua::arg_float(L, 5 + i);
    // The result for a refused count, as the export is then skipped.
    int id = 0;
    // The floats are split around a and b: three before them, four after. Since all of them are
    // plain numbers that convert silently, a swapped order would still compile.
    if (counted)
        tdn_physx3_particle_system_create_fluid(scene, &id, count, f[0], f[1], f[2], a, b, f[3], f[4], f[5],
                                                f[6]);
    // Both forms give back the id alone, so moving a script from one form to the other changes
    // only its arguments.
    tdn::lua::push_int(L, id);
    // One result, for the one push above.
    return 1;
}
// The seven-argument form. Calling the second form with 0.2, 0.2, 0.5 and 0.5 as its last four
// numbers leads to the same call of the export.
int l_particle_system_create_fluid(lua_State* L) {
    // The false keeps the four defaults in place. The text has to follow the row's name in the
    // table, because nothing ties the two together.
    return fluid(L, false, "td_physx3.particle_system_create_fluid");
}
// The eleven-argument form, in which the script's own numbers replace all four defaults. Its row
// stands behind the stop_dump row, apart from the first form.
int l_particle_system_create_fluid_v2(lua_State* L) {
    // Passes its own name, so a refused count is reported under the form the script really called.
    return fluid(L, true, "td_physx3.particle_system_create_fluid_v2");
}

// Some exports serve several rows. create_actor_box and create_actor_box_v2 call the same one: the
// first takes nine script numbers and fills the last three parameters with zero, the second takes
// twelve. The two transform rows also share one export, returning either 16 floats or 3 plus 4,
// with no_f32s standing in for the outputs not wanted. An out kind stands where the export has its
// pointer, but script arguments are counted without it. Aliases such as init and terminate repeat
// the whole expression of their twin, so both rows must change together.
const tdn::lua::LibEntry entries[] = {
    {"actor_add_force", entry<tdn_physx3_actor_add_force, in_i32, in_f32, in_f32, in_f32, in_i32>},
    {"actor_add_force_at_position", entry<tdn_physx3_actor_add_force_at_position, in_i32, in_f32, in_f32,
                                          in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"actor_apply_transform", entry<tdn_physx3_apply_actor_transform_v3, in_i32, in_i32>},
    {"actor_get_transform_mat16",
     entry<tdn_physx3_actor_get_transform, in_i32, out_f32s<16>, no_f32s, no_f32s>},
    {"actor_get_transform_pos_qrot",
     entry<tdn_physx3_actor_get_transform, in_i32, no_f32s, out_f32s<3>, out_f32s<4>>},
    {"actor_get_position", entry<tdn_physx3_get_actor_position, in_i32, out_f32, out_f32, out_f32>},
    {"actor_get_orientation",
     entry<tdn_physx3_get_actor_orientation, in_i32, out_f32, out_f32, out_f32, out_f32>},
    {"actor_get_sleep_threshold", entry<tdn_physx3_actor_get_sleep_threshold, in_i32, out_f32>},
    {"actor_is_sleeping", entry<tdn_physx3_actor_is_sleeping, in_i32, out_i32>},
    {"actor_kill", entry<tdn_physx3_kill_actor, in_i32>},
    {"actor_clear_forces", entry<tdn_physx3_actor_clear_forces, in_i32>},
    {"actor_enable_ccd", entry<tdn_physx3_actor_enable_ccd, in_i32, in_flag>},
    {"actor_set_solver_iterations", entry<tdn_physx3_actor_set_solver_iterations, in_i32, in_i32, in_i32>},
    {"actor_set_max_depenetration_velocity",
     entry<tdn_physx3_actor_set_max_depenetration_velocity, in_i32, in_f32>},
    {"actor_put_to_sleep", entry<tdn_physx3_actor_put_to_sleep, in_i32>},
    {"actor_set_angular_damping", entry<tdn_physx3_actor_set_angular_damping, in_i32, in_f32>},
    {"actor_set_angular_velocity",
     entry<tdn_physx3_actor_set_angular_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_angular_velocity", entry<tdn_physx3_actor_get_angular_velocity, in_i32, out_f32s<3>>},
    {"actor_get_angular_speed2", entry<tdn_physx3_actor_get_angular_speed2, in_i32, out_f32>},
    {"actor_set_euler_angles", entry<tdn_physx3_set_actor_euler_angles, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_gravity_state", entry<tdn_physx3_actor_set_gravity_state, in_i32, in_flag>},
    {"actor_set_kinematic_state", entry<tdn_physx3_actor_set_kinematic_state, in_i32, in_flag>},
    {"actor_set_kinematic_target",
     entry<tdn_physx3_actor_set_kinematic_target, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_kinematic_target_v2", entry<tdn_physx3_actor_set_kinematic_target_v2, in_i32, in_f32, in_f32,
                                            in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_linear_damping", entry<tdn_physx3_actor_set_linear_damping, in_i32, in_f32>},
    {"actor_update_mass", entry<tdn_physx3_actor_update_mass, in_i32, in_f32>},
    {"actor_set_linear_velocity",
     entry<tdn_physx3_actor_set_linear_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_linear_velocity", entry<tdn_physx3_actor_get_linear_velocity, in_i32, out_f32s<3>>},
    {"actor_get_linear_speed2", entry<tdn_physx3_actor_get_linear_speed2, in_i32, out_f32>},
    {"actor_set_orientation",
     entry<tdn_physx3_set_actor_orientation, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_set_position", entry<tdn_physx3_set_actor_position, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_stabilization_threshold",
     entry<tdn_physx3_actor_set_stabilization_threshold, in_i32, in_f32>},
    {"actor_set_sleep_threshold", entry<tdn_physx3_actor_set_sleep_threshold, in_i32, in_f32>},
    {"actor_wake_up", entry<tdn_physx3_actor_wake_up, in_i32, in_f32>},
    {"actor_set_3d_object", entry<tdn_physx3_actor_set_3d_object, in_i32, in_i32, in_i32>},
    {"scene_sync_3d_objects", entry<tdn_physx3_scene_sync_3d_objects, in_i32>},
    {"actor_get_contact_info", entry<tdn_physx3_actor_get_contact_info, in_i32, out_i32, out_f32s<3>>},
    {"scene_reset_all_contacts", entry<tdn_physx3_scene_reset_all_contacts, in_i32>},
    {"cloth_add_collision_plane", entry<tdn_physx3_cloth_add_collision_plane, in_i32, tdn::lua::in_f32s<4>>},
    {"cloth_create_from_mesh", entry<cloth_create, in_i32, in_i32, out_i32, in_i32, vec3, vec3, vec3>},
    {"cloth_is_running_on_gpu", entry<tdn_physx3_cloth_is_running_on_gpu, in_i32, out_i32>},
    {"cloth_set_collision_sphere",
     entry<tdn_physx3_cloth_set_collision_sphere, in_i32, tdn::lua::in_f32s<4>>},
    {"cloth_set_damping_coefficient", entry<tdn_physx3_cloth_set_damping_coefficient, in_i32, in_f32>},
    {"cloth_set_drag_coefficient", entry<tdn_physx3_cloth_set_drag_coefficient, in_i32, in_f32>},
    {"cloth_set_external_acceleration", entry<tdn_physx3_cloth_set_external_acceleration, in_i32, vec3>},
    {"cloth_set_friction_coefficient", entry<tdn_physx3_cloth_set_friction_coefficient, in_i32, in_f32>},
    {"cloth_set_gpu_state", entry<tdn_physx3_cloth_set_gpu_state, in_i32, in_i32>},
    {"cloth_set_solver_frequency", entry<tdn_physx3_cloth_set_solver_frequency, in_i32, in_f32>},
    {"cloth_set_stiffness", entry<tdn_physx3_cloth_set_stiffness, in_i32, in_f32>},
    {"cloth_update_mesh_vertex_data",
     entry<tdn_physx3_cloth_update_mesh_vertex_data, current_window, in_i32, in_i32, in_i32, in_i32>},
    {"cloth_update_particles_from_mesh_particles",
     entry<tdn_physx3_cloth_update_particles_from_mesh_particles, current_window, in_i32, in_i32>},
    {"create_actor_box", entry<tdn_physx3_create_actor_box, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32,
                               in_f32, in_f32, in_f32, in_i32, zero, zero, zero>},
    {"create_actor_box_v2", entry<tdn_physx3_create_actor_box, in_i32, out_i32, in_f32, in_f32, in_f32,
                                  in_f32, in_f32, in_f32, in_f32, in_i32, in_f32, in_f32, in_f32>},
    {"create_actor_box_v3", entry<tdn_physx3_create_actor_box_v2, out_i32, in_f32, in_f32, in_f32, in_f32,
                                  in_f32, in_f32, in_f32, in_i32, in_f32, in_f32, in_f32>},
    {"create_actor_mesh", entry<lp::mesh_v1<tdn_physx3_create_actor_mesh>, in_i32, out_i32, in_i32, in_f32,
                                in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_mesh_v2", entry<lp::mesh_v2<tdn_physx3_create_actor_mesh>, in_i32, out_i32, in_i32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32, in_i32>},
    {"create_actor_mesh_v3", entry<lp::mesh_v3<tdn_physx3_create_actor_mesh_v2>, out_i32, in_i32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32, in_i32>},
    {"create_actor_plane",
     entry<tdn_physx3_create_actor_plane, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_plane_v2",
     entry<tdn_physx3_create_actor_plane_v2, out_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_sphere",
     entry<tdn_physx3_create_actor_sphere, in_i32, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_sphere_v2",
     entry<tdn_physx3_create_actor_sphere_v2, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_capsule", entry<tdn_physx3_create_actor_capsule, in_i32, out_i32, in_f32, in_f32, in_f32,
                                   in_f32, in_f32, in_f32, in_i32>},
    {"create_actor_capsule_v2", entry<tdn_physx3_create_actor_capsule_v2, out_i32, in_f32, in_f32, in_f32,
                                      in_f32, in_f32, in_f32, in_i32>},
    {"create_material", entry<tdn_physx3_create_material, out_i32, in_f32, in_f32, in_f32>},
    {"kill_material", entry<tdn_physx3_kill_material, in_i32>},
    {"update_material", entry<tdn_physx3_update_material, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_material", entry<tdn_physx3_actor_set_material, in_i32, in_i32>},
    {"create_scene", lp::l_create_scene<K>},
    {"create_scene_v2", lp::l_create_scene_v2<K>},
    {"create_scene_broadphase_sap", lp::l_create_scene_broadphase<K, tdc::kPhysXBroadphaseSap, 0>},
    {"create_scene_broadphase_mbp", lp::l_create_scene_broadphase_mbp<K>},
    {"create_scene_broadphase_gpu", lp::l_create_scene_broadphase<K, tdc::kPhysXBroadphaseGpu, 1>},
    {"get_version", lp::l_get_version<K>},
    {"gpu_get_clock_frequency_khz", lp::l_gpu_get_clock_frequency_khz<K>},
    {"gpu_get_name", lp::l_gpu_get_name<K>},
    {"gpu_get_num_multiprocessors", lp::l_gpu_get_num_multiprocessors<K>},
    {"gpu_get_total_memory_size_mb", lp::l_gpu_get_total_memory_size_mb<K>},
    {"gpu_is_supported", lp::l_gpu_is_supported<K>},
    {"joint_create",
     entry<tdn_physx3_joint_create, in_i32, out_i32, in_i32, in_i32, vec3, vec3, in_i32, vec3, vec3>},
    {"joint_distance_set_distances", entry<tdn_physx3_joint_distance_set_distances, in_i32, in_f32, in_f32>},
    {"joint_distance_set_spring", entry<tdn_physx3_joint_distance_set_spring, in_i32, in_f32, in_f32>},
    {"joint_kill", entry<tdn_physx3_joint_kill, in_i32>},
    {"joint_prismatic_set_limits",
     entry<tdn_physx3_joint_prismatic_set_limits, in_i32, in_f32, in_f32, in_f32>},
    {"joint_revolute_set_rotational_limits",
     entry<tdn_physx3_joint_revolute_set_rotational_limits, in_i32, in_f32, in_f32, in_f32>},
    {"joint_revolute_set_angular_limits", entry<tdn_physx3_joint_revolute_set_angular_limits, in_i32, in_f32,
                                                in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"joint_set_break_force", entry<tdn_physx3_joint_set_break_force, in_i32, in_f32, in_f32>},
    {"joint_set_motor_params",
     entry<tdn_physx3_joint_set_motor_params, in_i32, in_f32, in_f32, in_truncated_flag, in_truncated_flag>},
    {"joint_spherical_set_limit_cone",
     entry<tdn_physx3_joint_spherical_set_limit_cone, in_i32, in_f32, in_f32, in_f32>},
    {"particle_system_create", l_particle_system_create},
    {"particle_system_create_fluid", l_particle_system_create_fluid},
    {"particle_system_from_tdc_ps", entry<tdn_physx3_particle_system_from_TDC_ps, in_i32, in_i32>},
    {"particle_system_position_from_vertex_pool",
     entry<tdn_physx3_particle_system_position_from_vertex_pool, in_i32, in_i32>},
    {"particle_system_position_to_vertex_pool",
     entry<tdn_physx3_particle_system_position_to_vertex_pool, in_i32, in_i32>},
    {"particle_system_to_tdc_ps", entry<tdn_physx3_particle_system_to_TDC_ps, in_i32, in_i32>},
    {"read_physx_info", lp::l_read_physx_info<K>},
    {"run_simulation", answer<tdn_physx3_run_simulation, in_i32, in_f32, in_f32>},
    {"set_gpu_mem_size_factor", entry<tdn_physx3_set_gpu_mem_size_factor, in_i32>},
    {"set_simulation_scales", entry<tdn_physx3_set_simulation_scales, in_f32, in_f32, in_f32>},
    {"set_scene_gravity", entry<tdn_physx3_set_scene_gravity, in_i32, in_f32, in_f32, in_f32>},
    {"scene_add_actor", entry<tdn_physx3_scene_add_actor, in_i32, in_i32>},
    {"scene_remove_actor", entry<tdn_physx3_scene_remove_actor, in_i32, in_i32>},
    {"start", answer<tdn_physx3_start>},
    {"init", answer<tdn_physx3_start>},  // same as start
    {"stop", answer<tdn_physx3_stop>},
    {"terminate", answer<tdn_physx3_stop>},  // same as stop
    {"fetch_results", answer<tdn_physx3_fetch_results, in_i32>},
    {"check_results", answer<tdn_physx3_check_results, in_i32>},
    {"run_simulation_step", answer<tdn_physx3_run_simulation_step, in_i32, in_f32>},
    {"set_solver_iteration_counts", entry<tdn_physx3_set_solver_iteration_counts, in_i32, in_i32>},
    {"set_max_depenetration_velocity", entry<tdn_physx3_set_max_depenetration_velocity, in_f32>},
    {"set_contact_rest_offset", entry<tdn_physx3_set_contact_rest_offset, in_f32, in_f32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_kinematic_target_transform",
     entry<tdn_physx3_actor_set_kinematic_target_transform, in_i32, in_i32>},
    {"actor_set_transform",
     entry<tdn_physx3_set_actor_transform, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"apply_actor_transform_with_scale",
     entry<tdn_physx3_apply_actor_transform_with_scale, in_i32, in_i32, in_f32, in_f32, in_f32>},
    {"particle_system_create_fluid_v2", l_particle_system_create_fluid_v2},
    {"particle_system_to_tdn3d_ps",
     entry<tdn_physx3_particle_system_to_TDC_ps, in_i32, in_i32>},  // same as particle_system_to_tdc_ps
    {"particle_system_from_tdn3d_ps",
     entry<tdn_physx3_particle_system_from_TDC_ps, in_i32, in_i32>},  // same as particle_system_from_tdc_ps
    {"get_physx_version", lp::l_get_physx_version<K>},
    {"gpu_is_arch_sm_supported", lp::l_gpu_is_arch_sm_supported<K>},
    {"gpu_is_dedicated", lp::l_gpu_is_dedicated<K>},
    {"particle_system_set_gpu_state", entry<tdn_physx3_particle_system_set_gpu_state, in_i32, in_i32>},
    {"pvd_connect", answer<tdn_physx3_pvd_connect, in_string, in_i32>},
    {"pvd_disconnect", entry<tdn_physx3_pvd_disconnect>},
    {"rb_alloc_actors", l_rb_alloc_actors},
    {"rb_free_actors", l_rb_free_actors},
    {"rb_set_actor_id", entry<tdn_physx3_grb_set_actor_id, in_i32, in_count, in_i32>},
    {"rb_set_actor_render_state", l_rb_set_actor_render_state},
    {"rb_render_all_actors", entry<tdn_physx3_grb_render_all_actors, in_i32, in_i32>},
    {"rb_render_all_actors_instancing", entry<tdn_physx3_grb_render_all_actors_instancing, in_i32, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

// Registers the PhysX 3 table in the given Lua state and passes on whether that succeeded. The rb_
// functions shared with other libraries get their td_physx3 names here; the other libraries
// register them through their own tables.
bool luaopen_td_physx3(lua_State* L, const char* prefix) {
    // entries is the table of this source alone: being const in an unnamed namespace, it doesn't
    // clash with the tables of the same name in the other libraries. The text is the library's
    // name without the caller's prefix.
    return tdn::lua::register_lua_lib(L, prefix, "physx3", entries);
}
