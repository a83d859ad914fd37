/*
 * Finds or creates module tables, keeps a copy of each script library's function list, and prints
 * those lists. The copies live in one process-wide map, keyed by library word and guarded by a
 * mutex. Lookups return a copy by value, so a dump prints without holding the lock and a later
 * registration cannot change the list under it.
 */
#include "scripting/lua_libs.h"

#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "engine/text_format.h"
#include "engine/traces.h"
#include "tdn/utils.h"

namespace tdn::lua {

namespace {

// Walks `name` ("a.b.c") from the table at the top, creating missing tables, and leaves the last
// one on the stack in place of the start table. Returns the part of the name that holds a
// non-table value (the stack is then back to where it was without the start table), or null.
const char* find_table(lua_State* L, const char* name) {
    const char* end = nullptr;
    do {
        end = std::strchr(name, '.');
        if (!end) end = name + std::strlen(name);
        lua_pushlstring(L, name, static_cast<size_t>(end - name));
        if (lua_rawget(L, -2) == LUA_TNIL) {
            lua_pop(L, 1);
            // Reserves a slot when another part follows: for "a.b", the new "a" has room for "b",
            // and "b" starts empty.
            lua_createtable(L, 0, *end == '.' ? 1 : 0);
            lua_pushlstring(L, name, static_cast<size_t>(end - name));
            lua_pushvalue(L, -2);
            lua_settable(L, -4);
        } else if (!lua_istable(L, -1)) {
            // Removes the offending value and its parent; earlier parents are already gone.
            lua_pop(L, 2);
            return name;
        }
        lua_remove(L, -2);
        // After the last part this points beyond the terminator, but the loop condition reads
        // `end`, so `name` is not used again.
        name = end + 1;
    } while (*end == '.');
    return nullptr;
}

std::mutex copies_mutex;
std::map<std::string, LibCopy>& copies() {
    static auto* map = new std::map<std::string, LibCopy>;  // read by dumps until the process ends
    return *map;
}

}  // namespace

void push_module(lua_State* L, const char* name) {
    // Raises a Lua error if the stack cannot grow, as the name conflict below does, so callers
    // need a protected call around this function.
    luaL_checkstack(L, 6, "registering a script library");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(L, -1, name) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_pushglobaltable(L);
        if (find_table(L, name) != nullptr) luaL_error(L, "name conflict for module '%s'", name);
        // lua_setfield pops the value it stores, so a second reference keeps the table on the
        // stack. Index -3 is package.loaded, below both.
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name);
    }
    lua_remove(L, -2);
}

void keep_lib_copy(const char* word, const LibEntry* list, size_t count) {
    LibCopy copy;
    if (list && count) copy.entries.assign(list, list + count);
    copy.count = list ? count : 0;
    // The copy is built before locking, so the lock covers only the change to the map.
    std::lock_guard lock(copies_mutex);
    copies()[word ? word : ""] = std::move(copy);
}

LibCopy lib_copy(const char* word) {
    std::lock_guard lock(copies_mutex);
    auto it = copies().find(word ? word : "");
    return it == copies().end() ? LibCopy{} : it->second;
}

void dump_line(const char* text) {
    if (!text) return;
    Utils::trace_simple(text);
    traces_scripting_log_write(text);
}

namespace {

TDN_PRINTF(1, 2) void dump_linef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = text_vformat(kTraceLineMax, format, args);
    va_end(args);
    dump_line(line.c_str());
}

}  // namespace

void dump_lua_lib_funcs(size_t count, const LibEntry* list, const char* prefix, const char* word,
                        int format) {
    if (!list) return;
    const char* p = prefix ? prefix : "";
    const char* w = word ? word : "";
    for (size_t i = 0; i < count; ++i) {
        const char* f = list[i].name;
        // The kept count includes the terminating entry, whose null name is passed over here.
        if (!f) continue;
        // Compares just the first five characters, so any name starting with "_stop" ends the
        // list.
        if (std::strncmp(f, "_stop", 5) == 0) break;
        switch (format) {
            case 0:
                dump_linef("%s%s.%s", p, w, f);
                break;
            case 1:
                dump_linef("%s%s.%s()", p, w, f);
                break;
            case 2:
                dump_linef("<li>%s%s.%s()</li>", p, w, f);
                break;
            case 3:
                dump_linef("<li><a href=\"scripting_%s.php#%s\">%s%s.%s()</a></li>", w, f, p, w, f);
                break;
            default:
                break;
        }
    }
}

}  // namespace tdn::lua
