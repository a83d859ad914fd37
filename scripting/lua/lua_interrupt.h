#pragma once
// Stop requests (scripting/script_interrupt.h) reach the Lua states of the Lua core plugin, which
// are watched from their creation to their close. When a request comes, a watcher thread sets on
// every watched state a count hook that fires at its next instruction: while the request stands,
// the hook fails the run there with "script interrupted", and again at every instruction after,
// so that a protected call that caught the error fails at once too; once the request is cleared
// the hook removes itself. A count hook set for good would cost each instruction a call into the
// hook machinery; set on a request only, a state pays nothing before one.
//
// Lua lets a hook be set while the state runs on another thread (its hook fields are written to be
// changed from a signal handler). A state is unwatched before it is closed, so the watcher never
// touches a closed one. Coroutines made before the request keep running without the hook; those
// made after it inherit it.

#include <lua.hpp>

namespace tdn {

void lua_interrupt_watch(lua_State* state);
void lua_interrupt_unwatch(lua_State* state);
// Sets the hook now: for a state made while a request stands. A state with a hook of its own (a
// script's debug.sethook) keeps it.
void lua_interrupt_arm(lua_State* state);

}  // namespace tdn
