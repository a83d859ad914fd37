/*
 * Runs a window's scripts for one moment of its life, such as init, a frame, a timer or the end,
 * through one shared loop. Each pass function hands run_pass a constant policy that names the
 * run-mode list to walk, the scripts to leave out and what a failed run leads to. The loop finds a
 * script's plugin in the window's slots and runs the script with it. Some failures clear a
 * record's active flag, which later passes then read. The master Lua state is made separately and
 * given to the window's scripts.
 */
#include "engine/script_passes.h"

#include "engine/message_lists.h"
#include "engine/scene_registry.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "tdn/kmod_script.h"
#include "tdn/script.h"

namespace tdn {

namespace {

// What a failed run does to the pass.
enum class OnFailure {
    InitFamily,  // report it; with quit off, switch the language family off and end the pass
    QuitOrGoOn,  // only quit-at-first-error ends the pass
    Deactivate,  // the script is made inactive; quit-at-first-error ends the pass
    Ignore,
};

// What a script whose window has no plugin for its language does.
enum class Missing { Skip, AsFailure };

// One pass in data. The constants below fill the fields by position, so the two orders must match:
// in kPreframe the three true values mean skip scripts in the errors state, Lua only, and run the
// live-coding clock.
struct PassPolicy {
    u32 run_mode;
    bool skip_errors_state;
    bool lua_only;
    bool live_coding;
    OnFailure on_failure;
    Missing missing_plugin;
    bool empties_drops;
};

constexpr PassPolicy kInit{SCRIPT_RUN_MODE_INIT,  false,         false, false,
                           OnFailure::InitFamily, Missing::Skip, false};
constexpr PassPolicy kPreframe{SCRIPT_RUN_MODE_PREFRAME, true,          true, true,
                               OnFailure::QuitOrGoOn,    Missing::Skip, false};
constexpr PassPolicy kFrame{SCRIPT_RUN_MODE_FRAME, true,          false, true,
                            OnFailure::QuitOrGoOn, Missing::Skip, false};
constexpr PassPolicy kFrame2{SCRIPT_RUN_MODE_FRAME2, false, false, false, OnFailure::Deactivate,
                             Missing::AsFailure,     false};
constexpr PassPolicy kSize{SCRIPT_RUN_MODE_SIZE, false, false, false, OnFailure::Deactivate,
                           Missing::AsFailure,   false};
constexpr PassPolicy kTimer{SCRIPT_RUN_MODE_TIMER, false, false, false, OnFailure::Deactivate,
                            Missing::AsFailure,    false};
constexpr PassPolicy kDragNDrop{SCRIPT_RUN_MODE_DRAG_N_DROP, false, false, false, OnFailure::Deactivate,
                                Missing::AsFailure,          true};
constexpr PassPolicy kTerminate{SCRIPT_RUN_MODE_TERMINATE, true,          false, false,
                                OnFailure::Ignore,         Missing::Skip, false};

// Lua, Python 2, Python 3 (3.7 to 3.13), Wren; 0 for languages of no family.
int language_family(u32 language) {
    if (language == SCRIPT_LANGUAGE_LUA) return 1;
    if (language == SCRIPT_LANGUAGE_PYTHON_2) return 2;
    // The Python 3 versions count as one family: an init failure of a 3.8 script also switches off
    // a 3.11 script.
    if (language >= SCRIPT_LANGUAGE_PYTHON_3_7 && language <= SCRIPT_LANGUAGE_PYTHON_3_13) return 3;
    if (language == SCRIPT_LANGUAGE_WREN) return 4;
    // run_pass does not reach switch_family_off with 0, since such a language has no plugin slot
    // and INIT skips scripts without a plugin.
    return 0;
}

// Raises the file-reload request once the script's interval has passed (strictly).
void live_coding_tick(Script& script, f32 elapsed) {
    script.live_coding_time = elapsed;
    // A request stands only until the next tick. With an interval of 1.0 and a last update at 2.0,
    // a tick at 3.0 raises nothing because the difference is not above 1.0; a tick at 3.5 raises
    // it and moves the last update to 3.5.
    script.update_from_file_pending = 0;
    if (elapsed - script.live_coding_last_update > script.live_coding_interval) {
        script.live_coding_last_update = elapsed;
        script.update_from_file_pending = 1;
    }
}

void report_init_failure(Kernel* kernel, const RegistryRecord& record, const Script& script,
                         KmodScript& plugin) {
    const char* text = plugin.get_last_error();
    if (!text) return;
    const char* name = record.name.c_str();
    if (script.language == SCRIPT_LANGUAGE_LUA)
        kernel_add_lua_error(kernel, "script %s: %s", name, text);
    else if (script.language == SCRIPT_LANGUAGE_WREN)
        kernel_add_wren_error(kernel, "script %s: %s", name, text);
    else
        kernel_add_script_error(kernel, "script %s: %s", name, text);
}

// Every script record of the window's copy in the family, whatever its layer or run mode.
void switch_family_off(Window3d* window, int family) {
    SceneRegistry* copy = window->registry.get();
    u64 index = 0;
    while (RegistryRecord* r = scene_registry_get_script_by_index(copy, index++)) {
        const Script* s = r->script();
        if (s && language_family(s->language) == family) r->set_active(false);
    }
}

bool run_pass(Kernel* kernel, Window3d* window, const PassPolicy& pass) {
    if (!window) return false;
    const std::vector<RegistryRecord*>* list =
        scene_registry_run_mode_list(window->registry.get(), pass.run_mode);
    if (!list || list->empty()) return true;
    // Without a kernel there is no setting to read, and the pass behaves as if quit-at-first-error
    // were on.
    const bool quit = !kernel || kernel->quit_at_first_error;
    auto end_with_failure = [&] {
        // Leaving early must still empty the dropped files, or the next DRAG_N_DROP pass would see
        // them again.
        if (pass.empties_drops) kernel_app_data_free_list(kernel);
        return false;
    };

    // Indexed, the size read at each step: a list that a run changed is never read past its end.
    for (size_t i = 0; i < list->size(); ++i) {
        RegistryRecord* record = (*list)[i];
        Script* script = record ? record->script() : nullptr;
        if (!script || record->layer != window->layer || !record->active) continue;
        if (pass.skip_errors_state && script->errors_state) continue;
        if (pass.lua_only && script->language != SCRIPT_LANGUAGE_LUA) continue;
        // Ticked before the plugin is looked up, so the clock also moves for a script whose
        // language has no plugin in this window.
        if (pass.live_coding) live_coding_tick(*script, window->elapsed_time);

        KmodScript* plugin = window3d_get_script_plugin(window, script->language);
        if (!plugin && pass.missing_plugin == Missing::Skip) continue;
        // A text that failed to compile was reported when it failed; its run fails again.
        const bool reported = script->errors_state && !script->compiled;
        // A null plugin gets this far only under Missing::AsFailure and then counts as a failed
        // run.
        if (plugin && plugin->run_script(script)) continue;

        switch (pass.on_failure) {
            case OnFailure::Ignore:
                break;
            case OnFailure::QuitOrGoOn:
                if (quit) return false;
                break;
            case OnFailure::Deactivate:
                record->set_active(false);
                if (quit) return end_with_failure();
                break;
            case OnFailure::InitFamily:
                // The plugin is dereferenced without a test: a policy with InitFamily has to keep
                // Missing::Skip, which leaves scripts without a plugin out further up.
                if (!reported) report_init_failure(kernel, *record, *script, *plugin);
                if (quit) return false;
                // With Lua scripts A and B and a Wren script C in the list, a failure of A makes A
                // and B inactive and ends the pass; C stays active but has had no init run.
                switch_family_off(window, language_family(script->language));
                return true;
        }
    }
    if (pass.empties_drops) kernel_app_data_free_list(kernel);
    return true;
}

}  // namespace

bool run_init_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kInit); }
bool run_preframe_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kPreframe); }
bool run_frame_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kFrame); }
bool run_frame2_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kFrame2); }
bool run_size_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kSize); }
bool run_timer_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kTimer); }
bool run_drag_n_drop_scripts(Kernel* kernel, Window3d* window) {
    return run_pass(kernel, window, kDragNDrop);
}
bool run_terminate_scripts(Kernel* kernel, Window3d* window) { return run_pass(kernel, window, kTerminate); }

bool window3d_init_lua_master_state(Kernel*, Window3d* window) {
    if (!window) return false;
    if (window->lua_master_state) return true;
    KmodScript* lua = window3d_get_script_plugin(window, SCRIPT_LANGUAGE_LUA);
    if (!lua) return false;
    lua_State* state = lua->new_state(window);
    if (!state) return false;
    // Kept in the window so that forget_master_state can tell, when the plugin goes, which scripts
    // hold this state and take it from them.
    window->lua_master_state = state;
    if (!window->registry) return false;
    SceneRegistry* copy = window->registry.get();
    u64 index = 0;
    while (RegistryRecord* r = scene_registry_get_script_by_index(copy, index++))
        if (Script* s = r->script()) s->lua_state = state;
    return true;
}

}  // namespace tdn
