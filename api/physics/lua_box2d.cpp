// Script library td_box2d: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_init(lua_State* L) { return push_neutral(L, "i"); }
int l_terminate(lua_State* L) { return push_neutral(L, "i"); }
int l_get_version(lua_State* L) { return push_neutral(L, "iii"); }
int l_world_init(lua_State* L) { return push_neutral(L, "i"); }
int l_world_terminate(lua_State*) { return 0; }
int l_world_set_gravity(lua_State*) { return 0; }
int l_world_step_simulation(lua_State*) { return 0; }
int l_world_clear_forces(lua_State*) { return 0; }
int l_world_set_auto_clear_forces(lua_State*) { return 0; }
int l_world_create_actor_box(lua_State* L) { return push_neutral(L, "i"); }
int l_world_create_actor_circle(lua_State* L) { return push_neutral(L, "i"); }
int l_world_kill_actor(lua_State*) { return 0; }
int l_world_create_actor(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_add_vertices(lua_State*) { return 0; }
int l_actor_box_set_size(lua_State*) { return 0; }
int l_actor_box_build(lua_State*) { return 0; }
int l_actor_circle_set_radius(lua_State*) { return 0; }
int l_actor_circle_build(lua_State*) { return 0; }
int l_actor_chain_build(lua_State*) { return 0; }
int l_actor_polygon_build(lua_State*) { return 0; }
int l_actor_apply_transform(lua_State*) { return 0; }
int l_actor_set_transform(lua_State*) { return 0; }
int l_actor_get_transform(lua_State* L) { return push_neutral(L, "nnn"); }
int l_actor_set_damping(lua_State*) { return 0; }
int l_actor_set_ccd(lua_State*) { return 0; }
int l_actor_set_enabled(lua_State*) { return 0; }
int l_actor_set_awake(lua_State*) { return 0; }
int l_actor_is_awake(lua_State* L) { return push_neutral(L, "i"); }
int l_actor_set_sleeping_allowed(lua_State*) { return 0; }
int l_actor_set_linear_velocity(lua_State*) { return 0; }
int l_actor_set_angular_velocity(lua_State*) { return 0; }
int l_actor_read_contacts(lua_State* L) { return push_neutral(L, "inn"); }
int l_actor_get_contact_actor(lua_State* L) { return push_neutral(L, "inn"); }
int l_actor_set_density(lua_State*) { return 0; }
int l_actor_set_friction(lua_State*) { return 0; }
int l_actor_set_restitution(lua_State*) { return 0; }
int l_actor_raycast(lua_State* L) { return push_neutral(L, "inn"); }
int l_actor_apply_force(lua_State*) { return 0; }
int l_actor_apply_force_to_center(lua_State*) { return 0; }
int l_actor_apply_torque(lua_State*) { return 0; }
int l_actor_apply_linear_impulse(lua_State*) { return 0; }
int l_actor_apply_linear_impulse_to_center(lua_State*) { return 0; }
int l_world_kill_joint(lua_State*) { return 0; }
int l_world_create_joint_distance(lua_State* L) { return push_neutral(L, "i"); }
int l_joint_distance_set_stiffness(lua_State*) { return 0; }
int l_joint_distance_set_damping(lua_State*) { return 0; }
int l_joint_distance_compute_linear_stiffness(lua_State* L) { return push_neutral(L, "nn"); }
int l_world_create_actor_triangle(lua_State* L) { return push_neutral(L, "i"); }
int l_world_create_actor_quad(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"init", l_init},
    {"terminate", l_terminate},
    {"get_version", l_get_version},
    {"world_init", l_world_init},
    {"world_terminate", l_world_terminate},
    {"world_set_gravity", l_world_set_gravity},
    {"world_step_simulation", l_world_step_simulation},
    {"world_clear_forces", l_world_clear_forces},
    {"world_set_auto_clear_forces", l_world_set_auto_clear_forces},
    {"world_create_actor_box", l_world_create_actor_box},
    {"world_create_actor_circle", l_world_create_actor_circle},
    {"world_kill_actor", l_world_kill_actor},
    {"world_create_actor", l_world_create_actor},
    {"actor_add_vertices", l_actor_add_vertices},
    {"actor_box_set_size", l_actor_box_set_size},
    {"actor_box_build", l_actor_box_build},
    {"actor_circle_set_radius", l_actor_circle_set_radius},
    {"actor_circle_build", l_actor_circle_build},
    {"actor_chain_build", l_actor_chain_build},
    {"actor_polygon_build", l_actor_polygon_build},
    {"actor_apply_transform", l_actor_apply_transform},
    {"actor_set_transform", l_actor_set_transform},
    {"actor_get_transform", l_actor_get_transform},
    {"actor_set_damping", l_actor_set_damping},
    {"actor_set_ccd", l_actor_set_ccd},
    {"actor_set_enabled", l_actor_set_enabled},
    {"actor_set_awake", l_actor_set_awake},
    {"actor_is_awake", l_actor_is_awake},
    {"actor_set_sleeping_allowed", l_actor_set_sleeping_allowed},
    {"actor_set_linear_velocity", l_actor_set_linear_velocity},
    {"actor_set_angular_velocity", l_actor_set_angular_velocity},
    {"actor_read_contacts", l_actor_read_contacts},
    {"actor_get_contact_actor", l_actor_get_contact_actor},
    {"actor_set_density", l_actor_set_density},
    {"actor_set_friction", l_actor_set_friction},
    {"actor_set_restitution", l_actor_set_restitution},
    {"actor_raycast", l_actor_raycast},
    {"actor_apply_force", l_actor_apply_force},
    {"actor_apply_force_to_center", l_actor_apply_force_to_center},
    {"actor_apply_torque", l_actor_apply_torque},
    {"actor_apply_linear_impulse", l_actor_apply_linear_impulse},
    {"actor_apply_linear_impulse_to_center", l_actor_apply_linear_impulse_to_center},
    {"world_kill_joint", l_world_kill_joint},
    {"world_create_joint_distance", l_world_create_joint_distance},
    {"joint_distance_set_stiffness", l_joint_distance_set_stiffness},
    {"joint_distance_set_damping", l_joint_distance_set_damping},
    {"joint_distance_compute_linear_stiffness", l_joint_distance_compute_linear_stiffness},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"world_create_actor_triangle", l_world_create_actor_triangle},
    {"world_create_actor_quad", l_world_create_actor_quad},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_box2d(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "box2d", entries);
}
