// Script library td_box2d: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"init", neutral<"i">},
    {"terminate", neutral<"i">},
    {"get_version", neutral<"iii">},
    {"world_init", neutral<"i">},
    {"world_terminate", nothing},
    {"world_set_gravity", nothing},
    {"world_step_simulation", nothing},
    {"world_clear_forces", nothing},
    {"world_set_auto_clear_forces", nothing},
    {"world_create_actor_box", neutral<"i">},
    {"world_create_actor_circle", neutral<"i">},
    {"world_kill_actor", nothing},
    {"world_create_actor", neutral<"i">},
    {"actor_add_vertices", nothing},
    {"actor_box_set_size", nothing},
    {"actor_box_build", nothing},
    {"actor_circle_set_radius", nothing},
    {"actor_circle_build", nothing},
    {"actor_chain_build", nothing},
    {"actor_polygon_build", nothing},
    {"actor_apply_transform", nothing},
    {"actor_set_transform", nothing},
    {"actor_get_transform", neutral<"nnn">},
    {"actor_set_damping", nothing},
    {"actor_set_ccd", nothing},
    {"actor_set_enabled", nothing},
    {"actor_set_awake", nothing},
    {"actor_is_awake", neutral<"i">},
    {"actor_set_sleeping_allowed", nothing},
    {"actor_set_linear_velocity", nothing},
    {"actor_set_angular_velocity", nothing},
    {"actor_read_contacts", neutral<"inn">},
    {"actor_get_contact_actor", neutral<"inn">},
    {"actor_set_density", nothing},
    {"actor_set_friction", nothing},
    {"actor_set_restitution", nothing},
    {"actor_raycast", neutral<"inn">},
    {"actor_apply_force", nothing},
    {"actor_apply_force_to_center", nothing},
    {"actor_apply_torque", nothing},
    {"actor_apply_linear_impulse", nothing},
    {"actor_apply_linear_impulse_to_center", nothing},
    {"world_kill_joint", nothing},
    {"world_create_joint_distance", neutral<"i">},
    {"joint_distance_set_stiffness", nothing},
    {"joint_distance_set_damping", nothing},
    {"joint_distance_compute_linear_stiffness", neutral<"nn">},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"world_create_actor_triangle", neutral<"i">},
    {"world_create_actor_quad", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_box2d(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "box2d", entries);
}
