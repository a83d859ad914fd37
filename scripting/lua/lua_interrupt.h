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

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tdn {

void lua_interrupt_watch(lua_State* state);
void lua_interrupt_unwatch(lua_State* state);
// Sets the hook now: for a state made while a request stands. A state with a hook of its own (a
// script's debug.sethook) keeps it.
void lua_interrupt_arm(lua_State* state);

// The suspension of a thread that runs Lua states (the script threads the engine starts). While
// its count is above 0, the same hook waits at the next instruction of the state the thread runs,
// until the count is 0 again, a stop request stands or `released` answers true (the engine's stop).
// A thread inside a C call (a sleep, a lock) stops once it is back in Lua.
class LuaThreadPause {
public:
    explicit LuaThreadPause(std::function<bool()> released = {});
    LuaThreadPause(const LuaThreadPause&) = delete;
    LuaThreadPause& operator=(const LuaThreadPause&) = delete;

    // Any thread. Adds one to the count and answers the previous count; when the count leaves 0,
    // the hook is armed on the thread's state.
    unsigned suspend();
    // Any thread. Takes one off (0 stays 0) and answers the previous count.
    unsigned resume();
    // The paused thread: the state it runs from now on, null for none. It is cleared before the
    // state is closed, so that no suspend arms a closed state.
    void run_state(lua_State* state);
    bool suspended() const { return count_.load() > 0; }
    // The paused thread, from the hook: waits while the count stands, as described above.
    void wait();

private:
    std::function<bool()> released_;
    std::mutex mutex_;
    std::condition_variable resumed_;
    std::atomic<unsigned> count_{0};
    lua_State* state_ = nullptr;  // under mutex_
};

// Makes `pause` the calling thread's (null: none): the hook of the states it runs waits on it.
void lua_thread_pause_bind(LuaThreadPause* pause);
LuaThreadPause* lua_thread_pause_current();

}  // namespace tdn
