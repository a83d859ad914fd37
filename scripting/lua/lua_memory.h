#pragma once
// The memory of the engine's Lua states: each state allocates within a limit of its own, so that a
// script that allocates without bound (a string doubled in a loop) fails with Lua's "not enough
// memory" error, traced like any script error, instead of growing the process until the system
// gives out. Lua runs an emergency collection before it gives up, and the error unwinds the
// script's data, so the state stays usable and the next run starts with the memory back.
//
// A state is made as luaL_newstate makes it (the auxiliary library's panic and warning functions,
// blocks from the C heap) and is then handed the limited allocator; the blocks it made until then
// are counted from Lua's own count. A shrink or a free never fails.
//
// The count is the state's own: only the thread running the state (or closing it) allocates in it.

#include <lua.hpp>

#include <cstddef>

namespace tdn {

// The limit of a state when the host sets none.
inline constexpr size_t kLuaDefaultMemoryLimit = size_t{1} << 30;

// What a state holds and what it may hold, in bytes. It must outlive the state: lua_close frees
// every block through it.
struct LuaMemoryBudget {
    explicit LuaMemoryBudget(size_t bytes) : limit(bytes) {}
    size_t limit;
    size_t used = 0;
};

// A state that allocates within the caller's budget; null when the heap or the budget cannot hold
// even the bare state.
lua_State* lua_new_budgeted_state(LuaMemoryBudget* budget);

// A state that owns a budget of `limit` bytes: close it with lua_close_limited_state, which frees
// the budget once the state has returned its last block.
lua_State* lua_new_limited_state(size_t limit);
void lua_close_limited_state(lua_State* state);

// The budget of a state made by the functions above; null for any other state.
const LuaMemoryBudget* lua_memory_budget(lua_State* state);

}  // namespace tdn
