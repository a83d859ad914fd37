// Script library td_ps: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_emitter_point(lua_State* L) { return push_neutral(L, "i"); }
int l_create_action_gravity(lua_State* L) { return push_neutral(L, "i"); }
int l_process_particles(lua_State*) { return 0; }
int l_process_particle_emitters(lua_State*) { return 0; }
int l_process_particle_actions(lua_State*) { return 0; }
int l_get_num_alive_particles(lua_State* L) { return push_neutral(L, "i"); }
int l_emitter_set_particle_rate_and_speed(lua_State*) { return 0; }
int l_emitter_set_spawn_directions(lua_State*) { return 0; }
int l_emitter_set_spawn_positions(lua_State*) { return 0; }
int l_action_set_gravity(lua_State*) { return 0; }
int l_update_particles_lifetime(lua_State*) { return 0; }
int l_action_add_size(lua_State*) { return 0; }
int l_create_action_size(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"create_v2", l_create_v2},
    {"create_emitter_point", l_create_emitter_point},
    {"create_action_gravity", l_create_action_gravity},
    {"process_particles", l_process_particles},
    {"process_particle_emitters", l_process_particle_emitters},
    {"process_particle_actions", l_process_particle_actions},
    {"get_num_alive_particles", l_get_num_alive_particles},
    {"emitter_set_particle_rate_and_speed", l_emitter_set_particle_rate_and_speed},
    {"emitter_set_spawn_directions", l_emitter_set_spawn_directions},
    {"emitter_set_spawn_positions", l_emitter_set_spawn_positions},
    {"action_set_gravity", l_action_set_gravity},
    {"update_particles_lifetime", l_update_particles_lifetime},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"action_add_size", l_action_add_size},
    {"create_action_size", l_create_action_size},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_ps(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "ps", entries);
}
