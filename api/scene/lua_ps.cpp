// Script library td_ps: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">},
    {"create_v2", neutral<"i">},
    {"create_emitter_point", neutral<"i">},
    {"create_action_gravity", neutral<"i">},
    {"process_particles", nothing},
    {"process_particle_emitters", nothing},
    {"process_particle_actions", nothing},
    {"get_num_alive_particles", neutral<"i">},
    {"emitter_set_particle_rate_and_speed", nothing},
    {"emitter_set_spawn_directions", nothing},
    {"emitter_set_spawn_positions", nothing},
    {"action_set_gravity", nothing},
    {"update_particles_lifetime", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"action_add_size", nothing},
    {"create_action_size", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_ps(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "ps", entries);
}
