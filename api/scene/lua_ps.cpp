// Script library td_ps: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/ps.h"

namespace {

using namespace tdn::lua;

// A count read as an integer: negative ones wrap around, past every cap.
u64 arg_integer_count(lua_State* L, int index) { return static_cast<u64>(arg_int(L, index)); }
using in_integer_count = in_arg<arg_integer_count>;

// The types after each function name are positional, so their order has to match the parameters of
// the function they wrap. That is why out_i32 comes second in create but last in
// create_emitter_point. The two creators read their count differently: create uses in_count, while
// create_v2 uses in_integer_count, where a script's -1 arrives as 18446744073709551615. Swapping
// one reader for the other changes what a negative count does. The pair of nulls ends the table
// and has to stay last.
const tdn::lua::LibEntry entries[] = {
    {"create", entry<tdn_ps_create, current_window, out_i32, in_count, in_f32>},
    {"create_v2", entry<tdn_ps_create_v2, current_window, out_i32, in_integer_count, in_f32, in_i32>},
    {"create_emitter_point", entry<tdn_ps_create_emitter_point, current_window, in_i32, out_i32>},
    {"create_action_gravity", entry<tdn_ps_create_action_gravity, current_window, in_i32, out_i32>},
    {"process_particles", entry<tdn_ps_process_particles, current_window, in_i32, in_f32>},
    {"process_particle_emitters", entry<tdn_ps_process_particle_emitters, current_window, in_i32, in_f32>},
    {"process_particle_actions", entry<tdn_ps_process_particle_actions, current_window, in_i32, in_f32>},
    {"get_num_alive_particles", entry<tdn_ps_get_num_alive_particles, current_window, in_i32, out<u64>>},
    {"emitter_set_particle_rate_and_speed",
     entry<tdn_ps_emitter_set_particle_rate_and_speed, current_window, in_i32, in_f32, in_f32>},
    {"emitter_set_spawn_directions",
     entry<tdn_ps_emitter_set_spawn_directions, current_window, in_i32, in_f32s<3>, in_f32s<3>>},
    {"emitter_set_spawn_positions",
     entry<tdn_ps_emitter_set_spawn_positions, current_window, in_i32, in_f32s<3>, in_f32s<3>>},
    {"action_set_gravity", entry<tdn_ps_action_set_gravity, current_window, in_i32, in_f32s<3>>},
    {"update_particles_lifetime", entry<tdn_ps_update_particles_lifetime, current_window, in_i32, in_f32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"action_add_size", entry<tdn_ps_action_add_size, current_window, in_i32, in_f32>},
    {"create_action_size", entry<tdn_ps_create_action_size, current_window, in_i32, out_i32>},
    {nullptr, nullptr},
};

}  // namespace

// Passes the caller's prefix through untouched next to the library's own name, and returns the
// registration result as it is.
bool luaopen_td_ps(lua_State* L, const char* prefix) {
    // The table has static storage duration, so its address stays valid after this call returns.
    return tdn::lua::register_lua_lib(L, prefix, "ps", entries);
}
