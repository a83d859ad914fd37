#include "scripting/lua/lua_host.h"

#include <string>

#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_support.h"

namespace tdn {

bool lua_host_register_libraries(LuaCorePlugin* plugin, lua_State* state, bool verbose) {
    if (!state) return false;
    LuaStackGuard guard(state);
    if (!guard.has_room()) return false;
    int status = lua_protected(state, 0, 0, [](lua_State* s) {
        luaL_openlibs(s);
        return 0;
    });
    if (status != LUA_OK) {
        std::string text;
        lua_error_text(state, -1, text);
        if (plugin) plugin->tracef_error("Lua libraries could not be opened: %s", text.c_str());
        return false;
    }
    return true;
}

bool lua_host_register_td_libraries(LuaCorePlugin* plugin, lua_State* state) {
    // The script libraries join here, each under the plugin's prefix.
    return state != nullptr;
}

void lua_host_list_libraries(LuaCorePlugin* plugin, int format) {
    // Lists the registered libraries once they exist.
}

}  // namespace tdn
