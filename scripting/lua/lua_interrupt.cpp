#include "scripting/lua/lua_interrupt.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "scripting/script_interrupt.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(10);

void interrupt_hook(lua_State* state, lua_Debug*) {
    if (!script_interrupt_requested()) {
        lua_sethook(state, nullptr, 0, 0);
        // A request made meanwhile may have set the hook before this removal.
        if (script_interrupt_requested()) lua_sethook(state, interrupt_hook, LUA_MASKCOUNT, 1);
        return;
    }
    luaL_where(state, 0);  // the running function's line
    lua_pushstring(state, kScriptInterruptedMessage);
    lua_concat(state, 2);
    lua_error(state);
}

// The watched states and the thread that arms them. Each thread serves one generation: the last
// unwatch ends it, and the next watch starts a new one.
struct Watcher {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<lua_State*> states;
    std::thread thread;
    unsigned generation = 0;
};

Watcher& watcher() {
    static Watcher* w = new Watcher;  // states closed by static destructors still find it
    return *w;
}

// `seen`: the requests counted when the thread was made; each later one arms the states.
void watch(Watcher& w, unsigned generation, unsigned seen) {
    std::unique_lock lock(w.mutex);
    while (w.generation == generation) {
        w.wake.wait_for(lock, kWatchPeriod);
        const unsigned requests = script_interrupt_request_count();
        if (w.generation != generation || requests == seen) continue;
        seen = requests;
        for (lua_State* state : w.states) lua_interrupt_arm(state);
    }
}

}  // namespace

void lua_interrupt_arm(lua_State* state) {
    const lua_Hook hook = lua_gethook(state);
    if (!hook || hook == interrupt_hook) lua_sethook(state, interrupt_hook, LUA_MASKCOUNT, 1);
}

void lua_interrupt_watch(lua_State* state) {
    if (!state) return;
    Watcher& w = watcher();
    std::lock_guard lock(w.mutex);
    w.states.push_back(state);
    if (w.thread.joinable()) return;
    try {
        w.thread = std::thread(watch, std::ref(w), w.generation, script_interrupt_request_count());
    } catch (const std::system_error&) {
        Utils::tracef_warning("Lua: no watcher thread; stop requests do not reach running scripts.");
    }
}

void lua_interrupt_unwatch(lua_State* state) {
    Watcher& w = watcher();
    std::thread ending;
    {
        std::lock_guard lock(w.mutex);
        w.states.erase(std::remove(w.states.begin(), w.states.end(), state), w.states.end());
        if (w.states.empty() && w.thread.joinable()) {
            ++w.generation;
            ending = std::move(w.thread);
        }
    }
    if (!ending.joinable()) return;
    w.wake.notify_all();
    ending.join();
}

}  // namespace tdn
