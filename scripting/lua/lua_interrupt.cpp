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
// How often a suspended thread asks whether the engine's stop released it.
constexpr auto kPausePeriod = std::chrono::milliseconds(10);

thread_local LuaThreadPause* t_pause = nullptr;

bool hook_wanted(const LuaThreadPause* pause) {
    return script_interrupt_requested() || (pause && pause->suspended());
}

void interrupt_hook(lua_State* state, lua_Debug*) {
    LuaThreadPause* pause = t_pause;
    if (pause && pause->suspended()) pause->wait();
    if (!script_interrupt_requested()) {
        // Still suspended: the engine's stop let the thread go on; the hook stays for the count.
        if (pause && pause->suspended()) return;
        lua_sethook(state, nullptr, 0, 0);
        // A request or a suspension made meanwhile may have set the hook before this removal.
        if (hook_wanted(pause)) lua_sethook(state, interrupt_hook, LUA_MASKCOUNT, 1);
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

LuaThreadPause::LuaThreadPause(std::function<bool()> released) : released_(std::move(released)) {}

unsigned LuaThreadPause::suspend() {
    std::lock_guard lock(mutex_);
    const unsigned previous = count_.fetch_add(1);
    if (previous == 0 && state_) lua_interrupt_arm(state_);
    return previous;
}

unsigned LuaThreadPause::resume() {
    unsigned previous = 0;
    {
        std::lock_guard lock(mutex_);
        previous = count_.load();
        if (previous > 0) count_.store(previous - 1);
    }
    resumed_.notify_all();
    return previous;
}

void LuaThreadPause::run_state(lua_State* state) {
    std::lock_guard lock(mutex_);
    state_ = state;
    if (state && count_.load() > 0) lua_interrupt_arm(state);
}

void LuaThreadPause::wait() {
    std::unique_lock lock(mutex_);
    while (count_.load() > 0 && !script_interrupt_requested() && !(released_ && released_()))
        resumed_.wait_for(lock, kPausePeriod);
}

void lua_thread_pause_bind(LuaThreadPause* pause) { t_pause = pause; }

LuaThreadPause* lua_thread_pause_current() { return t_pause; }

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
