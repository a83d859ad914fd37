#include "engine/script_threads.h"

#include <lua.hpp>
#include <memory>
#include <optional>

#include "engine/scene3d.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_interrupt.h"
#include "scripting/lua/lua_support.h"
#include "tdn/kmod_script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

int l_script_thread_stop_requested(lua_State* L) {
    const auto* kernel = static_cast<const Kernel*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushinteger(L, kernel_script_stop_requested(kernel) ? 1 : 0);
    return 1;
}

// Only thread states get it: frame scripts do not keep shutdown waiting. Only the Lua core plugin's
// states are known to be Lua states.
void offer_stop_request(KmodScript* plugin, lua_State* state, Kernel* kernel) {
    if (!dynamic_cast<LuaCorePlugin*>(plugin)) return;
    LuaStackGuard guard(state);
    if (!guard.has_room()) return;
    // Protected: a state made close to its memory limit may have no room left for the closure.
    lua_protected(state, 0, 0, [kernel](lua_State* s) {
        lua_pushlightuserdata(s, kernel);
        lua_pushcclosure(s, l_script_thread_stop_requested, 1);
        lua_setglobal(s, "script_thread_stop_requested");
        return 0;
    });
}

// The plugin of the language of a window that is still listed; null otherwise.
KmodScript* listed_window_plugin(Kernel* kernel, u32 window_id, u32 language, Window3d** window) {
    *window = nullptr;
    if (!window_id || !kernel->app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    for (Window3d* w : kernel->app_data->windows) {
        if (!w || w->id != window_id) continue;
        *window = w;
        return window3d_get_script_plugin(w, language);
    }
    return nullptr;
}

// What the record shows once its script ran on a thread; a record killed meanwhile is left alone.
void write_back(const ScriptThreadBlock& block) {
    SceneRegistry* scene = kernel_scene_registry(block.kernel);
    if (!scene) return;
    tdc::ThreadLockGuard guard(scene->lock);
    auto* record = record_cast<ScriptRecord>(
        scene_registry_find_in_list_by_id(scene, RECORD_KIND_SCRIPT, block.record_id));
    if (!record) return;
    Script* s = record->get_script();
    s->lua_state = nullptr;
    s->new_lua_state = 1;
    s->compiled = 0;
}

// The thread's state while its script runs: what a suspension of the thread stops (only the Lua
// core plugin's states are known to be Lua states) and, on a worker window, the window's master
// state, so that text the script runs in its window (td_utils.exe_string) runs there.
class ThreadStateScope {
public:
    ThreadStateScope(KmodScript* plugin, lua_State* state, Window3d* worker)
        : pause_(dynamic_cast<LuaCorePlugin*>(plugin) ? lua_thread_pause_current() : nullptr),
          worker_(worker) {
        if (pause_) pause_->run_state(state);
        if (worker_) worker_->lua_master_state = state;
    }
    ~ThreadStateScope() {
        if (worker_) worker_->lua_master_state = nullptr;
        if (pause_) pause_->run_state(nullptr);
    }
    ThreadStateScope(const ThreadStateScope&) = delete;
    ThreadStateScope& operator=(const ThreadStateScope&) = delete;

private:
    LuaThreadPause* pause_;
    Window3d* worker_;
};

// A run in a state of its own: the plugin makes it for the window, the script is compiled into
// it, runs there (through `run`, given the state) and the state is closed after the run. A plugin
// without per-run states answers none and the script runs as it is; a Lua script cannot run
// without a state, so for Lua none is a failure.
template <typename Run>
bool run_in_own_state(KmodScript* plugin, Script& s, Window3d* window, const char* caller, const char* name,
                      Run&& run) {
    lua_State* state = plugin->new_state(window);
    if (!state) {
        if (s.language == SCRIPT_LANGUAGE_LUA) {
            Utils::tracef_warning("%s: no Lua state for script %s; not run.", caller, name);
            return false;
        }
        plugin->run_script(&s);
        return true;
    }
    s.lua_state = state;
    s.compiled = 0;
    run(state);
    plugin->close_state(state);
    s.lua_state = nullptr;
    s.compiled = 0;
    return true;
}

void run_private_copy(ScriptThreadBlock& block, Window3d* window, KmodScript* plugin) {
    Script& s = block.script;
    s.compiled = 0;
    s.new_lua_state = 1;
    s.override_lua_state = nullptr;
    s.lua_state = nullptr;
    if (plugin) {
        run_in_own_state(plugin, s, window, "script thread", s.name ? s.name : "", [&](lua_State* state) {
            std::optional<ThreadStateScope> scope;
            if (s.language == SCRIPT_LANGUAGE_LUA) {
                offer_stop_request(plugin, state, block.kernel);
                scope.emplace(plugin, state, window->worker ? window : nullptr);
            }
            plugin->run_script(&s);
        });
    }
    write_back(block);
}

}  // namespace

void script_thread_proc(ScriptThreadBlock& block) {
    Window3d* window = nullptr;
    KmodScript* plugin = listed_window_plugin(block.kernel, block.window_id, block.script.language, &window);
    if (!window) return;
    run_private_copy(block, window, plugin);
}

void script_thread_proc_window(ScriptThreadBlock& block) {
    const char* name = block.script.name ? block.script.name : "";
    Window3d* source = nullptr;
    listed_window_plugin(block.kernel, block.window_id, block.script.language, &source);
    Window3d* worker = source ? kernel_create_worker_window3d(block.kernel, source, tdc::Thread()) : nullptr;
    if (!worker) {
        Utils::tracef_warning("script thread: no worker window for script %s; not run.", name);
        return;
    }
    worker->make_current(true);
    run_private_copy(block, worker, window3d_get_script_plugin(worker, block.script.language));
    kernel_kill_window3d(block.kernel, worker->id);
}

bool run_script_in_thread(Kernel* kernel, const char* name, Window3d* window, bool in_thread,
                          bool worker_window, u32 affinity_mask) {
    if (!kernel || !name) return false;
    SceneRegistry* scene = kernel_scene_registry(kernel);
    auto* record =
        record_cast<ScriptRecord>(scene_registry_find_in_list_by_name(scene, RECORD_KIND_SCRIPT, name));
    if (!record) {
        Utils::tracef_warning("run_script_in_thread: no script named %s.", name);
        return false;
    }
    Script* script = record->get_script();

    if (in_thread) {
        auto block = std::make_shared<ScriptThreadBlock>();
        block->kernel = kernel;
        block->window_id = window ? window->id : 0;
        block->record_id = record->id;
        block->affinity_mask = affinity_mask;
        {
            // Other threads that run scripts by name write the record under the same lock.
            tdc::ThreadLockGuard guard(scene->lock);
            if (window) script->lua_state = window->lua_master_state;
            block->script = *script;
        }
        std::function<void()> body;
        if (worker_window)
            body = [block] { script_thread_proc_window(*block); };
        else
            body = [block] { script_thread_proc(*block); };
        return kernel_start_script_thread(kernel, std::move(body), affinity_mask);
    }

    if (window) {
        tdc::ThreadLockGuard guard(scene->lock);
        script->lua_state = window->lua_master_state;
    }
    Window3d* runner = kernel_find_window3d_of_calling_thread(kernel);
    KmodScript* plugin = window3d_get_script_plugin(runner, script->language);
    if (!plugin) return false;
    // A Lua script that asks for a state of its own gets one for this run; a script of another
    // language only when it has none, so that one given its window's state runs there.
    const bool own_state =
        script->new_lua_state && (script->language == SCRIPT_LANGUAGE_LUA || !script->lua_state);
    if (!own_state) {
        plugin->run_script(script);
        return true;
    }
    return run_in_own_state(plugin, *script, runner, "run_script_in_thread", name,
                            [&](lua_State*) { plugin->run_script(script); });
}

}  // namespace tdn
