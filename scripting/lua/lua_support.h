#pragma once
// The engine's one way in to Lua, and the small helpers every Lua caller uses.
//
// Which Lua: Debian ships Lua 5.4 twice, liblua5.4 built as C (a Lua error is a longjmp) and
// liblua5.4-c++ built as C++ (a Lua error is a C++ throw that lua_pcall catches). Debian's
// luaconf.h declares LUA_API as extern "C" when compiled as C++, so both builds export the same
// unmangled names and lua.hpp's extern "C" agrees with either: the headers cannot tell them apart,
// only the link line can. engine/CMakeLists.txt links the C++ build, so that a Lua error raised
// inside one of our C++ library functions unwinds its destructors instead of jumping over them.
//
// What follows from that: never `catch (...)` around anything that can raise a Lua error; it
// would swallow Lua's own exception and break the protected call waiting for it.

#include <lua.hpp>

#include <string>
#include <type_traits>

namespace tdn {

// Puts the stack top back where it was at construction, whatever path leaves the scope, and
// makes room for the few values an engine operation pushes (has_room answers whether it could).
class LuaStackGuard {
public:
    static constexpr int kSlots = 8;
    explicit LuaStackGuard(lua_State* state)
        : state_(state), top_(lua_gettop(state)), room_(lua_checkstack(state, kSlots) != 0) {}
    ~LuaStackGuard() { lua_settop(state_, top_); }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;
    bool has_room() const { return room_; }

private:
    lua_State* state_;
    int top_;
    bool room_;
};

// Runs `body(state)` as a C function under lua_pcall, so that a Lua error raised by anything it
// touches (a metamethod of _G, an allocation) comes back as a status instead of reaching the
// panic function. The `args` values on top of the stack are its arguments (indices 1 to args);
// `body` returns how many values it leaves as results and the call keeps `results` of them, or
// the error value on failure. Returns the status of lua_pcall. Needs two free slots (a
// LuaStackGuard with room provides them).
template <class Body>
int lua_protected(lua_State* state, int args, int results, Body&& body) {
    using Fn = std::remove_reference_t<Body>;
    lua_CFunction trampoline = [](lua_State* s) -> int {
        Fn* fn = static_cast<Fn*>(lua_touserdata(s, 1));
        lua_remove(s, 1);
        return (*fn)(s);
    };
    lua_pushcfunction(state, trampoline);
    lua_pushlightuserdata(state, const_cast<void*>(static_cast<const void*>(&body)));
    lua_rotate(state, -(args + 2), 2);
    return lua_pcall(state, args + 1, results, 0);
}

// The text of an error value: a string as it is, a number as Lua writes it. Any other value gives
// false. Nothing is pushed or converted on the stack.
bool lua_error_text(lua_State* state, int index, std::string& out);

}  // namespace tdn
