#include "scripting/lua/lua_memory.h"

#include <cstdlib>
#include <new>

namespace tdn {

namespace {

// Lua's allocator contract: a null `block` makes a new one (`old_size` then names the kind of
// object, not a size), a `new_size` of 0 frees. The C heap, as the auxiliary library's allocator
// uses it, so that blocks made before the switch are freed alike.
void* budgeted_alloc(void* ud, void* block, size_t old_size, size_t new_size) {
    auto* budget = static_cast<LuaMemoryBudget*>(ud);
    const size_t had = block ? old_size : 0;
    if (new_size == 0) {
        std::free(block);
        budget->used -= had;
        return nullptr;
    }
    if (new_size > had) {
        const size_t more = new_size - had;
        if (budget->used >= budget->limit || more > budget->limit - budget->used) return nullptr;
    }
    void* moved = std::realloc(block, new_size);
    if (!moved) return nullptr;
    budget->used = budget->used - had + new_size;
    return moved;
}

LuaMemoryBudget* budget_of(lua_State* state) {
    void* ud = nullptr;
    return state && lua_getallocf(state, &ud) == budgeted_alloc ? static_cast<LuaMemoryBudget*>(ud) : nullptr;
}

size_t lua_bytes_in_use(lua_State* state) {
    return static_cast<size_t>(lua_gc(state, LUA_GCCOUNT)) * 1024 +
           static_cast<size_t>(lua_gc(state, LUA_GCCOUNTB));
}

}  // namespace

lua_State* lua_new_budgeted_state(LuaMemoryBudget* budget) {
    if (!budget) return nullptr;
    lua_State* state = luaL_newstate();
    if (!state) return nullptr;
    budget->used = lua_bytes_in_use(state);
    lua_setallocf(state, budgeted_alloc, budget);
    if (budget->used > budget->limit) {
        lua_close(state);
        return nullptr;
    }
    return state;
}

lua_State* lua_new_limited_state(size_t limit) {
    auto* budget = new (std::nothrow) LuaMemoryBudget(limit);
    if (!budget) return nullptr;
    lua_State* state = lua_new_budgeted_state(budget);
    if (!state) delete budget;
    return state;
}

void lua_close_limited_state(lua_State* state) {
    if (!state) return;
    LuaMemoryBudget* budget = budget_of(state);
    lua_close(state);
    delete budget;
}

const LuaMemoryBudget* lua_memory_budget(lua_State* state) { return budget_of(state); }

}  // namespace tdn
