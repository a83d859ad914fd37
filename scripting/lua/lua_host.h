#pragma once
// Equipping a Lua state: the state opener, run once when the plugin creates a state, and the
// registration of the engine's script libraries, run for every new state and at each prefix push.

struct lua_State;

namespace tdn {

class LuaCorePlugin;

// Opens Lua's standard libraries into the state, with traces through the plugin when verbose.
// False for a null state, or when opening raised a Lua error (traced).
bool lua_host_register_libraries(LuaCorePlugin* plugin, lua_State* state, bool verbose);
// Registers the script libraries under the plugin's prefix; false for a null state.
bool lua_host_register_td_libraries(LuaCorePlugin* plugin, lua_State* state);
// Traces the functions of the registered libraries in one of the dump formats.
void lua_host_list_libraries(LuaCorePlugin* plugin, int format);

}  // namespace tdn
