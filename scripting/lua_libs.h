#pragma once
// Script libraries: one registration table per library, installed under prefix + word, and the
// function-list dump that reads the copy each opener keeps.

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "tdn/types.h"

namespace tdn {
class KmodScript;
}

namespace tdn::lua {

// One entry of a library's list. A list ends with an entry whose name is null.
struct LibEntry {
    const char* name;
    lua_CFunction func;
};

// Entries before the marker are dumped; the marker and the entries after it are registered only.
inline constexpr const char* stop_dump_name = "_stop_dump_";
// The marker's function, shared by every library: it does nothing and returns nothing.
int stop_dump(lua_State* L);
// Two more functions that several libraries share: one pushes the integer 0, the other reads its
// first argument as an integer and pushes nothing.
int push_zero(lua_State* L);
int int_sink(lua_State* L);

// Pushes the table of module `name` by Lua 5.3's module rules: package.loaded[name] when it is a
// table, else the global of that name (dots name nested tables, created as needed), which is then
// recorded in package.loaded. A non-table value in the way raises "name conflict for module '%s'".
void push_module(lua_State* L, const char* name);

// Registers `list` as library prefix + word ("tdn_" + word for a null prefix) and keeps the copy
// the dump reads. With a state, the library table is left on the stack as luaL_openlib leaves it;
// a Lua error (a name conflict) propagates, so callers run it protected. Always true.
bool register_lua_lib(lua_State* L, const char* prefix, const char* word, const LibEntry* list);

// The copy of a library's list kept by its last registration (empty when never registered);
// the count includes the terminating entry.
struct LibCopy {
    std::vector<LibEntry> entries;
    size_t count = 0;
};
LibCopy lib_copy(const char* word);

// Traces the names of `list` (up to `count` entries) before the marker, one line each, in one of
// the four formats; other formats trace nothing.
void dump_lua_lib_funcs(size_t count, const LibEntry* list, const char* prefix, const char* word,
                        int format);

}  // namespace tdn::lua

// The hooks the Lua core plugin calls.
// The state opener: standard and extension libraries and the engine's print functions.
bool lua_host_register_libraries(tdn::KmodScript* plugin, lua_State* L, bool verbose);
// Installs the 47 script libraries under `prefix` inside a protected call; a failure is traced
// and answered false.
bool lua_host_register_td_libraries(lua_State* L, const char* prefix);
// Dumps the function lists of the 43 listed libraries, with `prefix` shown before each word.
void lua_host_list_libraries(const char* prefix, int format);
