// The state opener: every Lua state the engine makes gets the standard libraries, the extension
// libraries and the engine's own print functions, in this order.

#include "lua_utf8.h"
#include "luagl.h"
#include "scripting/lua_ext.h"
#include "scripting/lua_libs.h"
#include "tdc/log.h"
#include "tdc/text.h"
#include "tdc/vertex_layout.h"
#include "tdn/kmod_script.h"
#include "tdn/utils.h"

namespace {

// Writes each argument that is a string or a number as one trace line; others are skipped.
template <void (*Write)(const char*)>
int print_args(lua_State* L) {
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        int t = lua_type(L, i);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) continue;
        Write(lua_tostring(L, i));
    }
    return 0;
}

void write_trace(const char* text) { tdn::Utils::trace(text); }
// Scripts write UTF-8; the wide path takes at most 4095 wide characters of it.
void write_trace_w(const char* text) { tdn::Utils::trace_w(tdc::utils::utf8_to_wide(text, 4095).c_str()); }
void write_trace_v2(const char* text) { tdn::Utils::trace_v2(text); }

// LuaGL's table (functions, constants, _VERSION) copied into the module `gl`, found or made by the
// module rules.
void open_luagl(lua_State* L) {
    // Renderer draws keep within the client arrays that scripts give LuaGL.
    tdc::set_client_array_limit([]() -> tdc::i64 { return luagl_client_array_vertex_limit(); });
    tdn::lua::push_module(L, "gl");
    luagl_open(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, -5);
    }
    lua_pop(L, 2);
}

struct OpenArgs {
    tdn::KmodScript* plugin;
    bool verbose;
};

// The opener's traces go through the plugin that opens the state (the log manager without one).
void trace_ok(const OpenArgs& args, const char* text) {
    if (!args.verbose) return;
    if (args.plugin)
        args.plugin->tracef("%s", text);
    else
        tdc::LogMgr::get().tracef("%s", text);
}

void open_standard(lua_State* L) {
    struct Lib {
        const char* name;
        lua_CFunction open;
    };
    // "utf8" is the engine's lua-utf8 in the place of Lua's own.
    const Lib libs[] = {
        {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
        {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},        {LUA_OSLIBNAME, luaopen_os},
        {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, lua_utf8_open},   {LUA_DBLIBNAME, luaopen_debug},
    };
    for (const Lib& lib : libs) {
        luaL_requiref(L, lib.name, lib.open, 1);
        lua_pop(L, 1);
    }
}

// Calls an opener and drops what it returns: the table is bound to no name.
void open_unnamed(lua_State* L, lua_CFunction open) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
}

void set_preload(lua_State* L, const char* name, lua_CFunction open) {
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

int open_state(lua_State* L) {
    const OpenArgs& args = *static_cast<const OpenArgs*>(lua_touserdata(L, 1));
    lua_settop(L, 0);

    open_standard(L);

    luaL_requiref(L, "lfs", luaopen_lfs, 1);
    lua_pop(L, 1);
    trace_ok(args, "LuaFileSystem initialized ok.");

    open_unnamed(L, lua_utf8_open);
    trace_ok(args, "UTF8 initialized ok.");

    // The cores are opened but bound to no name; require("socket.core") and require("mime.core")
    // find them in package.preload, so socket.lua and mime.lua work without the files of the cores.
    open_unnamed(L, luaopen_socket_core);
    trace_ok(args, "LuaSocket core initialized ok.");
    open_unnamed(L, luaopen_mime_core);
    trace_ok(args, "Mime core initialized ok.");
    set_preload(L, "socket.core", luaopen_socket_core);
    set_preload(L, "mime.core", luaopen_mime_core);

    set_preload(L, "luasql", tdn::lua::open_luasql_sqlite3);
    trace_ok(args, "LuaSQL SQLite3 driver initialized ok.");

    open_luagl(L);
    trace_ok(args, "LuaGL initialized ok.");

    lua_register(L, "print", print_args<write_trace>);
    lua_register(L, "wprint", print_args<write_trace_w>);
    lua_register(L, "print2", print_args<write_trace_v2>);
    return 0;
}

}  // namespace

bool lua_host_register_libraries(tdn::KmodScript* plugin, lua_State* L, bool verbose) {
    if (!L) return false;
    if (!lua_checkstack(L, 2)) {
        tdn::Utils::tracef_error("Lua: no stack room to open the state's libraries");
        return false;
    }
    OpenArgs args{plugin, verbose};
    lua_pushcfunction(L, open_state);
    lua_pushlightuserdata(L, &args);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        tdn::Utils::tracef_error("Lua: opening the state's libraries failed: %s", msg ? msg : "(no message)");
        lua_pop(L, 1);
        return false;
    }
    return true;
}
