/*
 * Forwards each call straight to the Lua host functions or the interrupt flag and keeps no state
 * of its own.
 */
#include "tdn/script_host.h"

#include "scripting/lua_libs.h"
#include "scripting/script_interrupt.h"

namespace tdn::script_host {

bool open_libraries(lua_State* L, const char* prefix) {
    // The second registration runs only if the first succeeded, so a false result can leave the
    // first set registered.
    return lua_host_register_libraries(nullptr, L, false) && lua_host_register_td_libraries(L, prefix);
}

size_t library_count() { return lua_host_library_count(); }

const char* library_word(size_t index) { return lua_host_library_word(index); }

void dump_libraries(const char* prefix, int format) { lua_host_list_libraries(prefix, format); }

bool interrupt_requested() { return script_interrupt_requested(); }

unsigned interrupt_request_count() { return script_interrupt_request_count(); }

}  // namespace tdn::script_host
