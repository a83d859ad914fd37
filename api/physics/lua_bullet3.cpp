// Script library td_bullet3: its registration table in registration order. Every entry calls the
// exported function of the same access (include/tdn/bullet3.h), which writes what the entry pushes:
// without the plugin the outputs stay zeroed (the user index -1), as scripts expect. Positions and
// vectors go to the plugin as three-float arrays filled from separate numbers; the creators' first
// forms pass no vector.

#include <cmath>

#include "api/physics/plugin_access.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/bullet3_plugin.h"
#include "tdn/bullet3.h"

namespace {

using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::fixed_f32;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_int;
using tdn::lua::no_f32s;
using tdn::lua::out_f32;
using tdn::lua::out_f32s;
using tdn::lua::out_i32;
using vec3 = tdn::lua::in_f32s<3>;
using zero = fixed_f32<tdn::lua::f32_bits(0.0f)>;
using value_or_none = tdn::lua::in_i32_if_integer<-1>;
using user_index = tdn::lua::out_preset<int, -1>;
using contact_count = tdn::lua::out<unsigned long long>;

// The mass as a whole number toward zero, kept a float so that no number is out of an int's range.
float arg_whole_mass(lua_State* L, int index) { return std::trunc(tdn::lua::arg_float(L, index)) + 0.0f; }
using in_whole_mass = tdn::lua::in_arg<arg_whole_mass>;

// Calls the plugin directly so that the mass stays a float all the way. The binding has already
// cut it to a whole number: 2.9 arrives as 2, and -0.5 as plain 0, since adding 0.0f turns the
// negative zero left by trunc into a positive one. A value such as 1e12, which an int could not
// hold, passes through without an undefined conversion. Answers false when the plugin is not
// loaded.
bool update_mass(int actor, float whole_mass) {
    tdc::Bullet3Plugin* p = tdn::cached<tdc::Bullet3Plugin>(tdn::PluginKind::Bullet3);
    return p && p->actor_update_mass(actor, whole_mass);
}

// Several names share one export and differ in what the binding fills in. The first creators put
// no_f32s where their _v2 forms take a vec3, so actor_create_box reads 3 + 3 + 1 + 1 = 8 arguments
// and actor_create_box_v2 reads 11. The two transform getters work the same way on the output
// side: one asks for 16 matrix floats, the other for 3 + 4 floats, and each passes no array for
// the part it leaves out. Binding types have to stay in the export's parameter order, and the null
// pair has to stay last.
const tdn::lua::LibEntry entries[] = {
    {"init", answer<tdn_bullet3_start>},
    {"terminate", answer<tdn_bullet3_stop>},
    {"get_version", answer<tdn_bullet3_get_api_version>},
    {"scene_create", entry<tdn_bullet3_scene_init, out_i32>},
    {"scene_create_sap", entry<tdn_bullet3_scene_init_sap, out_i32, vec3, vec3>},
    {"scene_kill", answer<tdn_bullet3_scene_terminate, in_i32>},
    {"scene_set_gravity", answer<tdn_bullet3_scene_set_gravity, in_i32, in_f32, in_f32, in_f32>},
    {"scene_step_simulation", answer<tdn_bullet3_scene_step_simulation, in_i32, in_f32, in_i32, in_f32>},
    {"scene_set_solver_num_iterations", answer<tdn_bullet3_scene_set_solver_num_iterations, in_i32, in_i32>},
    {"actor_set_3d_object", entry<tdn_bullet3_actor_set_3d_object, in_i32, in_i32, value_or_none>},
    {"scene_sync_3d_objects", entry<tdn_bullet3_scene_sync_3d_objects, in_i32>},
    {"scene_add_actor", entry<tdn_bullet3_scene_add_actor, in_i32, in_i32>},
    {"scene_remove_actor", entry<tdn_bullet3_scene_remove_actor, in_i32, in_i32>},
    {"actor_create_box",
     entry<tdn_bullet3_actor_create_box, out_i32, in_f32, in_f32, in_f32, vec3, in_f32, no_f32s, in_i32>},
    {"actor_create_cylinder", entry<tdn_bullet3_actor_create_cylinder, out_i32, in_i32, in_f32, in_f32, vec3,
                                    in_f32, no_f32s, in_i32>},
    {"actor_create_sphere",
     entry<tdn_bullet3_actor_create_sphere, out_i32, in_f32, vec3, in_f32, no_f32s, in_i32>},
    // Four numbers: the plane's values 1, 2, 3 and 5; values 4 and 6 are 0.
    {"actor_create_static_plane", entry<tdn_bullet3_actor_create_static_plane, out_i32, in_f32, in_f32,
                                        in_f32, zero, in_f32, zero, in_i32>},
    {"actor_create_static_plane_v2", entry<tdn_bullet3_actor_create_static_plane, out_i32, in_f32, in_f32,
                                           in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"actor_create_mesh",
     entry<tdn_bullet3_actor_create_mesh, out_i32, in_i32, in_i32, vec3, in_f32, no_f32s, in_i32>},
    {"actor_kill", entry<tdn_bullet3_actor_kill, in_i32>},
    {"actor_apply_transform", entry<tdn_bullet3_actor_apply_transform, in_i32, in_i32>},
    {"actor_get_transform_mat16",
     entry<tdn_bullet3_actor_get_transform, in_i32, out_f32s<16>, no_f32s, no_f32s>},
    {"actor_get_transform_pos_qrot",
     entry<tdn_bullet3_actor_get_transform, in_i32, no_f32s, out_f32s<3>, out_f32s<4>>},
    {"actor_set_collision_margin", entry<tdn_bullet3_actor_set_collision_margin, in_i32, in_f32>},
    {"actor_set_position", entry<tdn_bullet3_actor_set_position, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_orientation",
     entry<tdn_bullet3_actor_set_orientation, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"actor_get_position", entry<tdn_bullet3_actor_get_position, in_i32, out_f32s<3>>},
    {"actor_get_orientation", entry<tdn_bullet3_actor_get_orientation, in_i32, out_f32s<4>>},
    {"actor_set_linear_velocity",
     entry<tdn_bullet3_actor_set_linear_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_linear_velocity", entry<tdn_bullet3_actor_get_linear_velocity, in_i32, out_f32s<3>>},
    {"actor_get_linear_speed2", entry<tdn_bullet3_actor_get_linear_speed2, in_i32, out_f32>},
    {"actor_set_angular_velocity",
     entry<tdn_bullet3_actor_set_angular_velocity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_angular_velocity", entry<tdn_bullet3_actor_get_angular_velocity, in_i32, out_f32s<3>>},
    {"actor_get_angular_speed2", entry<tdn_bullet3_actor_get_angular_speed2, in_i32, out_f32>},
    {"actor_set_gravity", entry<tdn_bullet3_actor_set_gravity, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_linear_factor", entry<tdn_bullet3_actor_set_linear_factor, in_i32, in_f32, in_f32, in_f32>},
    {"actor_set_angular_factor", entry<tdn_bullet3_actor_set_angular_factor, in_i32, in_f32, in_f32, in_f32>},
    {"actor_apply_central_force",
     entry<tdn_bullet3_actor_apply_central_force, in_i32, in_f32, in_f32, in_f32>},
    {"actor_apply_central_impulse",
     entry<tdn_bullet3_actor_apply_central_impulse, in_i32, in_f32, in_f32, in_f32>},
    {"actor_apply_torque", entry<tdn_bullet3_actor_apply_torque, in_i32, in_f32, in_f32, in_f32>},
    {"actor_clear_forces", entry<tdn_bullet3_actor_clear_forces, in_i32>},
    {"actor_set_damping", entry<tdn_bullet3_actor_set_damping, in_i32, in_f32, in_f32>},
    {"material_create", entry<tdn_bullet3_material_create, out_i32, in_f32, in_f32>},
    {"material_kill", entry<tdn_bullet3_material_kill, in_i32>},
    {"actor_update_mass", entry<update_mass, in_i32, in_whole_mass>},
    {"material_update", entry<tdn_bullet3_material_update, in_i32, in_f32, in_f32>},
    {"actor_set_material", entry<tdn_bullet3_actor_set_material, in_i32, in_i32>},
    {"scene_check_contacts", entry<tdn_bullet3_scene_check_contacts, in_i32, out_i32>},
    {"actor_get_contact_info", entry<tdn_bullet3_actor_get_contact_info, in_i32, contact_count, out_f32s<3>>},
    {"actor_get_contact_actor", entry<tdn_bullet3_actor_get_contact_actor_id, in_i32, in_int, out_i32>},
    {"scene_reset_all_contacts", entry<tdn_bullet3_scene_reset_all_contacts, in_i32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"actor_set_sleeping_thresholds",
     entry<tdn_bullet3_actor_set_sleeping_thresholds, in_i32, in_f32, in_f32>},
    {"actor_set_activation_state", entry<tdn_bullet3_actor_set_activation_state, in_i32, in_i32>},
    {"actor_get_activation_state", entry<tdn_bullet3_actor_get_activation_state, in_i32, out_i32>},
    {"actor_create_box_v2",
     entry<tdn_bullet3_actor_create_box, out_i32, in_f32, in_f32, in_f32, vec3, in_f32, vec3, in_i32>},
    {"actor_create_cylinder_v2",
     entry<tdn_bullet3_actor_create_cylinder, out_i32, in_i32, in_f32, in_f32, vec3, in_f32, vec3, in_i32>},
    {"actor_create_sphere_v2",
     entry<tdn_bullet3_actor_create_sphere, out_i32, in_f32, vec3, in_f32, vec3, in_i32>},
    {"actor_create_mesh_v2",
     entry<tdn_bullet3_actor_create_mesh, out_i32, in_i32, in_i32, vec3, in_f32, vec3, in_i32>},
    {"actor_set_ccd_params", entry<tdn_bullet3_actor_set_ccd_params, in_i32, in_f32, in_f32>},
    {"actor_set_active_state", entry<tdn_bullet3_actor_set_active_state, in_i32, in_flag>},
    {"scene_get_num_collision_objects", entry<tdn_bullet3_scene_get_num_collision_objects, in_i32, out_i32>},
    {"scene_get_collision_object_user_index",
     entry<tdn_bullet3_scene_get_collision_object_user_index, in_i32, in_i32, user_index>},
    {"scene_sync_object_transform", entry<tdn_bullet3_scene_sync_object_transform, in_i32, in_i32, in_i32>},
    {"actor_set_user_index", entry<tdn_bullet3_actor_set_user_index, in_i32, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

// Registers the table under the caller's prefix and the library name "bullet3", and returns the
// registration's result as it is. It does not start the plugin: that is left to the script's own
// call of init, so registering works whether or not the plugin is loaded. The table is static, so
// the entries outlive this call.
bool luaopen_td_bullet3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "bullet3", entries);
}
