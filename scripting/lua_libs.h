#pragma once
// Script libraries as the state opener and the dump see them: the module rules, the copy each
// registration keeps, the function-list dump, and the hooks of the Lua core plugin. A library
// itself is written with scripting/lua/binding.h.

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "scripting/lua/binding.h"
#include "tdn/types.h"

namespace tdn {
class KmodScript;
}

namespace tdn::lua {

// Pushes the table of module `name` by Lua 5.3's module rules: package.loaded[name] when it is a
// table, else the global of that name (dots name nested tables, created as needed), which is then
// recorded in package.loaded. A non-table value in the way raises "name conflict for module '%s'".
void push_module(lua_State* L, const char* name);

// The copy of a library's list kept by its last registration (empty when never registered);
// the count includes the terminating entry.
struct LibCopy {
    std::vector<LibEntry> entries;
    size_t count = 0;
};
LibCopy lib_copy(const char* word);
// Replaces the copy kept for `word` by the first `count` entries of `list` (none for a null list).
void keep_lib_copy(const char* word, const LibEntry* list, size_t count);

// One line of a library dump: the log manager's simple trace (no header) and, when it is open, the
// scripting-trace log, where a script's output is looked for.
void dump_line(const char* text);
// Traces the names of `list` (up to `count` entries) before the marker, one line each (dump_line),
// in one of the four formats; other formats trace nothing.
void dump_lua_lib_funcs(size_t count, const LibEntry* list, const char* prefix, const char* word, int format);

}  // namespace tdn::lua

// The hooks the Lua core plugin calls.
// The state opener: standard and extension libraries and the engine's print functions.
bool lua_host_register_libraries(tdn::KmodScript* plugin, lua_State* L, bool verbose);
// Installs the 47 script libraries under `prefix` inside a protected call; a failure is traced
// and answered false.
bool lua_host_register_td_libraries(lua_State* L, const char* prefix);
// Dumps the function lists of the 43 listed libraries, with `prefix` shown before each word.
void lua_host_list_libraries(const char* prefix, int format);
