#pragma once
// The bytes behind a script's (pointer, offset, width), for entries that read or write them: the
// range is checked by arg_data_range (scripting/lua/binding.h), and a data buffer's bytes are then
// used under the buffers' lock (data_buffer_with_range), so that another thread's kill cannot go
// between the check and the access. A full userdata's block is used directly: the argument keeps
// it alive for the call.

#include <lua.hpp>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"

namespace tdn::lua {

// `fn(u8* bytes)` on the width bytes at offset; false, traced under the entry's name, when the
// range is refused or the buffer went meanwhile. `fn` must not take a lock or call into Lua.
template <class Fn>
bool with_data_range(lua_State* L, int index, u64 offset, u64 width, const char* entry, Fn&& fn) {
    const void* address = arg_data_range(L, index, offset, width, entry);
    if (!address) return false;
    auto* bytes = static_cast<u8*>(const_cast<void*>(address));
    if (lua_type(L, index) != LUA_TLIGHTUSERDATA) {
        fn(bytes + offset);
        return true;
    }
    // The engine made the buffer writable; the list hands its bytes out as const only.
    const bool done = data_buffer_with_range(engine_kernel(), address, offset, width,
                                             [&](const u8* at) { fn(const_cast<u8*>(at)); });
    if (!done) TDN_FAIL_AS(entry, "the data buffer went before its bytes were used");
    return done;
}

// `fn(const u8* bytes, u64 left)` on the bytes at offset and the number left to the end of the
// buffer or block; false, traced, as above.
template <class Fn>
bool with_data_rest(lua_State* L, int index, u64 offset, const char* entry, Fn&& fn) {
    const void* address = arg_data_range(L, index, offset, 0, entry);
    if (!address) return false;
    const auto* bytes = static_cast<const u8*>(address);
    if (lua_type(L, index) != LUA_TLIGHTUSERDATA) {
        fn(bytes + offset, static_cast<u64>(lua_rawlen(L, index)) - offset);
        return true;
    }
    const bool done = data_buffer_with_rest(engine_kernel(), address, offset, fn);
    if (!done) TDN_FAIL_AS(entry, "the data buffer went before its bytes were used");
    return done;
}

}  // namespace tdn::lua
