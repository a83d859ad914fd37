// Script library td_box2d: its registration table in registration order. Every entry calls the
// exported function of the same access (include/tdn/box2d.h), which writes what the entry pushes:
// without the plugin the outputs stay zeroed, as scripts expect. Points go to the plugin as
// two-float arrays filled from separate numbers.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/box2d.h"

namespace {

using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_int;
using tdn::lua::in_string;
using tdn::lua::out_f32;
using tdn::lua::out_i32;
using point = tdn::lua::in_f32s<2>;
using tdn::lua::out_f32s;

// Each row pairs the name scripts call with a binding whose types follow the exported function's
// parameters in order, outputs included. Changing an export's signature means changing its row,
// and swapping two types of the same kind would still compile. Outputs take no script argument,
// while a point takes two numbers: world_create_actor_triangle reads 1 + 2 + 3 * 2 + 1 + 3 = 13
// arguments and the quad, with one point more, 15. Rows that list no output yet have something to
// tell, such as actor_is_awake, use answer for the function's own result. The null pair closes the
// table and has to stay last.
const tdn::lua::LibEntry entries[] = {
    {"init", answer<tdn_box2d_start>},
    {"terminate", answer<tdn_box2d_stop>},
    {"get_version", entry<tdn_box2d_get_version, out_i32, out_i32, out_i32>},
    {"world_init", entry<tdn_box2d_world_init, out_i32>},
    {"world_terminate", entry<tdn_box2d_world_terminate, in_i32>},
    {"world_set_gravity", entry<tdn_box2d_world_set_gravity, in_i32, in_f32, in_f32>},
    {"world_step_simulation", entry<tdn_box2d_world_step_simulation, in_i32, in_f32, in_i32, in_i32>},
    {"world_clear_forces", entry<tdn_box2d_world_clear_forces, in_i32>},
    {"world_set_auto_clear_forces", entry<tdn_box2d_world_set_auto_clear_forces, in_i32, in_flag>},
    {"world_create_actor_box", entry<tdn_box2d_world_create_actor_box, in_i32, out_i32, in_f32, in_f32,
                                     in_f32, in_f32, in_string, in_f32, in_f32, in_f32>},
    {"world_create_actor_circle", entry<tdn_box2d_world_create_actor_circle, in_i32, out_i32, in_f32, in_f32,
                                        in_f32, in_string, in_f32, in_f32, in_f32>},
    {"world_kill_actor", entry<tdn_box2d_world_kill_actor, in_i32, in_i32>},
    {"world_create_actor", entry<tdn_box2d_world_create_actor, in_i32, out_i32, in_f32, in_f32, in_string>},
    {"actor_add_vertices", entry<tdn_box2d_actor_add_vertices, in_i32, in_f32, in_f32>},
    {"actor_box_set_size", entry<tdn_box2d_actor_box_set_size, in_i32, in_f32, in_f32>},
    {"actor_box_build", entry<tdn_box2d_actor_box_build, in_i32>},
    {"actor_circle_set_radius", entry<tdn_box2d_actor_circle_set_radius, in_i32, in_f32>},
    {"actor_circle_build", entry<tdn_box2d_actor_circle_build, in_i32>},
    {"actor_chain_build", entry<tdn_box2d_actor_chain_build, in_i32>},
    {"actor_polygon_build", entry<tdn_box2d_actor_polygon_build, in_i32>},
    {"actor_apply_transform", entry<tdn_box2d_actor_apply_transform, in_i32, in_i32>},
    {"actor_set_transform", entry<tdn_box2d_actor_set_transform, in_i32, in_f32, in_f32, in_f32>},
    {"actor_get_transform", entry<tdn_box2d_actor_get_transform, in_i32, out_f32, out_f32, out_f32>},
    {"actor_set_damping", entry<tdn_box2d_actor_set_damping, in_i32, in_f32, in_f32>},
    {"actor_set_ccd", entry<tdn_box2d_actor_set_ccd, in_i32, in_flag>},
    {"actor_set_enabled", entry<tdn_box2d_actor_set_enabled, in_i32, in_flag>},
    {"actor_set_awake", entry<tdn_box2d_actor_set_awake, in_i32, in_flag>},
    {"actor_is_awake", answer<tdn_box2d_actor_is_awake, in_i32>},
    {"actor_set_sleeping_allowed", entry<tdn_box2d_actor_set_sleeping_allowed, in_i32, in_flag>},
    {"actor_set_linear_velocity", entry<tdn_box2d_actor_set_linear_velocity, in_i32, in_f32, in_f32>},
    {"actor_set_angular_velocity", entry<tdn_box2d_actor_set_angular_velocity, in_i32, in_f32>},
    {"actor_read_contacts", entry<tdn_box2d_actor_read_contacts, in_i32, out_i32, out_f32s<2>>},
    {"actor_get_contact_actor",
     entry<tdn_box2d_actor_get_contact_actor_id, in_i32, in_int, out_i32, out_f32, out_f32>},
    {"actor_set_density", entry<tdn_box2d_actor_set_density, in_i32, in_f32>},
    {"actor_set_friction", entry<tdn_box2d_actor_set_friction, in_i32, in_f32>},
    {"actor_set_restitution", entry<tdn_box2d_actor_set_restitution, in_i32, in_f32>},
    // 1 whenever the plugin was called, hit or not, then the plugin's two floats.
    {"actor_raycast", answer<tdn_box2d_actor_raycast, in_i32, point, point, out_f32s<2>>},
    {"actor_apply_force",
     entry<tdn_box2d_actor_apply_force, in_i32, in_f32, in_f32, in_f32, in_f32, in_flag>},
    {"actor_apply_force_to_center",
     entry<tdn_box2d_actor_apply_force_to_center, in_i32, in_f32, in_f32, in_flag>},
    {"actor_apply_torque", entry<tdn_box2d_actor_apply_torque, in_i32, in_f32, in_flag>},
    {"actor_apply_linear_impulse",
     entry<tdn_box2d_actor_apply_linear_impulse, in_i32, in_f32, in_f32, in_f32, in_f32, in_flag>},
    {"actor_apply_linear_impulse_to_center",
     entry<tdn_box2d_actor_apply_linear_impulse_to_center, in_i32, in_f32, in_f32, in_flag>},
    {"world_kill_joint", entry<tdn_box2d_world_kill_joint, in_i32, in_i32>},
    {"world_create_joint_distance",
     entry<tdn_box2d_world_create_joint_distance, in_i32, out_i32, in_i32, in_i32, point, point>},
    {"joint_distance_set_stiffness", entry<tdn_box2d_joint_distance_set_stiffness, in_i32, in_f32>},
    {"joint_distance_set_damping", entry<tdn_box2d_joint_distance_set_damping, in_i32, in_f32>},
    {"joint_distance_compute_linear_stiffness",
     entry<tdn_box2d_joint_distance_compute_linear_stiffness, in_i32, in_f32, in_f32, out_f32, out_f32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"world_create_actor_triangle", entry<tdn_box2d_world_create_actor_triangle, in_i32, out_i32, in_f32,
                                          in_f32, point, point, point, in_string, in_f32, in_f32, in_f32>},
    {"world_create_actor_quad", entry<tdn_box2d_world_create_actor_quad, in_i32, out_i32, in_f32, in_f32,
                                      point, point, point, point, in_string, in_f32, in_f32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

// Hands the table over under the caller's prefix and the library name "box2d", and passes the
// registration's result back unchanged. The table has static storage, so its names and functions
// stay valid after this returns. A new function needs just a row in the table, placed before the
// closing null pair; nothing here has to change.
bool luaopen_td_box2d(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "box2d", entries);
}
