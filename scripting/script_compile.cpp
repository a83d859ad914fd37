/*
 * Compiles a scene's scripts for a window, and carries source updates and host commands from the
 * threads that queue them to the window's frame. The compile takes a snapshot of the registry's
 * script records, notes which languages they use, gets plugins for those, relabels generic Python
 * 3 scripts and then compiles record by record, listing each success in the target window's
 * registry copy. The queue functions store entries under a lock; the frame swaps a queue into a
 * local vector and works from that. Python 3 plugins are shared through a process-wide table.
 */
#include "scripting/script_compile.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/message_lists.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_window_init.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "scripting/demo_sources.h"
#include "tdn/kmod_script.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Python 3 versions in the order the window compile loads them, and in the order a PYTHON_3
// script takes the first loaded one (3.8 before 3.10 there).
constexpr int kLoadOrder[] = {13, 12, 11, 10, 9, 8, 7};
constexpr int kRelabelOrder[] = {13, 12, 11, 8, 10, 9, 7};

// Relies on the versioned enumerators lying in a row from 3.7: minor 13 gives
// SCRIPT_LANGUAGE_PYTHON_3_7 + 6. Callers pass 7 to 13.
SCRIPT_LANGUAGE python3_language(int minor) {
    return static_cast<SCRIPT_LANGUAGE>(SCRIPT_LANGUAGE_PYTHON_3_7 + (minor - 7));
}

// Copies the pointers out under the registry's lock, so that loading and compiling run without it.
// The vector does not own the records.
std::vector<ScriptRecord*> script_records(SceneRegistry* registry) {
    std::vector<ScriptRecord*> out;
    tdc::ThreadLockGuard guard(registry->lock);
    for (RegistryRecord* r : registry->list(RECORD_KIND_SCRIPT))
        if (auto* s = record_cast<ScriptRecord>(r)) out.push_back(s);
    return out;
}

// A copy already holding the record (it was copied in) must not list it twice: its passes would
// run it twice.
void add_to_copy(Window3d* window, RegistryRecord* record) {
    SceneRegistry* copy = window->registry.get();
    if (!copy) return;
    if (scene_registry_find_in_list_by_id(copy, RECORD_KIND_SCRIPT, record->id) == record) return;
    scene_registry_add(copy, record);
}

void load_python2(Kernel* kernel, Window3d* window) {
    // A loaded 2.7 plugin serves every window: loading the file again would orphan it.
    if (KmodScript* have = kernel_get_python_plugin(kernel, 2, 7)) {
        window3d_set_script_plugin(kernel, window, SCRIPT_LANGUAGE_PYTHON_2, have);
        return;
    }
    const std::string file = kernel->python_plugin_files[0];
    if (file.empty() || file.find("plugin_tdn_python2") == std::string::npos) return;
    KmodScript* p = load_python_plugin(kernel, file.c_str());
    if (!p) return;
    Utils::tracef_debug("Python %d.%d plugin loaded ok.", 2, 7);
    kernel_set_python_plugin(kernel, p, 2, 7);
    window3d_set_script_plugin(kernel, window, SCRIPT_LANGUAGE_PYTHON_2, p);
    p->set_python_home(kernel_python_home(kernel, 2, 7).c_str());
    p->init();
    p->start();
}

// Binds Python 3 plugins to the window and loads those still needed. A generic PYTHON_3 script
// needs just one version, so any_version drops after the first load made here, while versions that
// scripts name are still loaded. Say nothing is loaded yet, scripts use PYTHON_3 and 3.9, and
// there is no 3.13 file: 3.12 is loaded, 3.11 and 3.10 are passed over, then 3.9 is loaded.
void load_python3(Kernel* kernel, Window3d* window, const std::array<bool, 12>& present) {
    bool any_version = present[SCRIPT_LANGUAGE_PYTHON_3];
    for (int minor : kLoadOrder) {
        const SCRIPT_LANGUAGE language = python3_language(minor);
        const std::string& home = kernel_python_home(kernel, 3, minor);
        // A version the process already has is bound whether or not a script asks for it, so
        // queued commands can use it too. It is started again but not initialised again.
        if (KmodScript* shared = process_python3_plugin(minor)) {
            kernel_set_python_plugin(kernel, shared, 3, minor);
            window3d_set_script_plugin(kernel, window, language, shared);
            shared->set_python_home(home.c_str());
            shared->start();
            continue;
        }
        if (!any_version && !present[language]) continue;
        // Slot 0 holds the 2.7 file and the 3.x files follow: 3.7 is slot 7 - 6 = 1, 3.13 is slot
        // 7.
        const std::string file = kernel->python_plugin_files[static_cast<size_t>(minor - 6)];
        const std::string fragment = "plugin_tdn_python3_" + std::to_string(minor);
        if (file.empty() || file.find(fragment) == std::string::npos) continue;
        // The Windows loader takes the home as a library directory here; this platform's loader
        // finds the plugin's libraries by its own search path.
        KmodScript* p = load_python_plugin(kernel, file.c_str());
        if (!p) {
            Utils::tracef_error("unable to load the Python 3.%d plugin (file: %s).", minor, file.c_str());
            Utils::tracef_error("Python 3.%d home dir: %s", minor, home.c_str());
            // any_version is still set here, so the next lower version gets its chance.
            continue;
        }
        Utils::tracef_debug("Python %d.%d plugin loaded ok.", 3, minor);
        any_version = false;
        set_process_python3_plugin(minor, p);
        kernel_set_python_plugin(kernel, p, 3, minor);
        window3d_set_script_plugin(kernel, window, language, p);
        p->set_python_home(home.c_str());
        p->init();
        p->start();
    }
}

// With no version loaded the generic label comes back, so the scripts keep it and a later compile
// can still assign a concrete one.
SCRIPT_LANGUAGE loaded_python3_language() {
    for (int minor : kRelabelOrder)
        if (process_python3_plugin(minor)) return python3_language(minor);
    return SCRIPT_LANGUAGE_PYTHON_3;
}

// The record an update applies to: the window's copy first, then the scene registry, which holds
// scripts the copy has not seen yet.
ScriptRecord* update_target(Kernel* kernel, Window3d* window, u32 id) {
    if (auto* r = record_cast<ScriptRecord>(
            scene_registry_find_in_list_by_id(window->registry.get(), RECORD_KIND_SCRIPT, id)))
        return r;
    return record_cast<ScriptRecord>(
        scene_registry_find_in_list_by_id(kernel_scene_registry(kernel), RECORD_KIND_SCRIPT, id));
}

// An update for an id nobody knows becomes a script of the window, owned by the scene registry.
void add_updated_script(Kernel* kernel, Window3d* window, const ScriptUpdateRecord& update) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    ScriptRecord* record = create_script_record(kernel);
    // Later updates look the script up by this id, so a record that cannot take it is removed
    // again.
    if (!record || !scene_registry_rekey(scene, record, update.id)) {
        if (record) scene_registry_kill_record(scene, record, nullptr, false);
        Utils::tracef_warning("queued script update: no script record could be made for id %u.", update.id);
        return;
    }
    const std::string name = record_default_name(update.id);
    Script* script = record->get_script();
    *script = update.script;
    // Set after the assignment above, which overwrote the whole script, including its name and Lua
    // state, with the update's.
    script->set_name(name.c_str());
    script->lua_state = window->lua_master_state;
    record->set_name(name.c_str());
    record->layer = window->layer;
    record->window_name = window->name;
    add_to_copy(window, record);
    scene_registry_sort_scripts_by_run_mode(window->registry.get());
}

// Scans the window's scripts in index order until one has a Lua state or the lookup gives null,
// which ends the list.
void run_lua_command(Window3d* window, const HostScriptCommand& command) {
    KmodScript* lua = window3d_get_script_plugin(window, SCRIPT_LANGUAGE_LUA);
    if (!lua) return;
    lua_State* state = nullptr;
    SceneRegistry* copy = window->registry.get();
    u64 index = 0;
    while (RegistryRecord* r = scene_registry_get_script_by_index(copy, index++)) {
        const Script* s = r->script();
        if (s && s->lua_state) {
            state = s->lua_state;
            break;
        }
    }
    if (state)
        lua->execute_command_on_state(state, command.text.c_str(), command.text.size(), false);
    else
        lua->execute_command(command.text.c_str(), false);
}

// For a global call the text is a function name, handed with check_only to the window's master
// state; the command's language is not consulted.
void run_command(Window3d* window, const HostScriptCommand& command) {
    const char* text = command.text.c_str();
    if (command.global_call) {
        if (KmodScript* lua = window3d_get_script_plugin(window, SCRIPT_LANGUAGE_LUA))
            lua->call_global_function(window->lua_master_state, text, command.check_only);
        return;
    }
    switch (command.language) {
        case SCRIPT_LANGUAGE_LUA:
            run_lua_command(window, command);
            return;
        case SCRIPT_LANGUAGE_PYTHON_3:
            // A plugin that refuses the text passes it on to the next lower version: what 3.13
            // rejects is tried by 3.12 if the window has it, and the first success ends the
            // search.
            for (int minor : kLoadOrder)
                if (KmodScript* p = window3d_get_script_plugin(window, python3_language(minor)))
                    if (p->execute_command(text, false)) return;
            return;
        case SCRIPT_LANGUAGE_WREN:
            return;
        default:
            if (KmodScript* p = window3d_get_script_plugin(window, command.language))
                p->execute_command(text, false);
            return;
    }
}

}  // namespace

bool scene_compile_window_scripts(Kernel* kernel, Scene3d* scene, Window3d* window) {
    if (!kernel || !window) return false;
    Scene3d* holder = scene ? scene : kernel->scene.get();
    SceneRegistry* registry = holder ? holder->registry.get() : nullptr;
    if (!registry) return false;
    const std::vector<ScriptRecord*> records = script_records(registry);
    // A scene without scripts has nothing to compile, which is no failure.
    if (records.empty()) return true;

    // Indexed by language value. Values of 12 and above are left out, so no plugin is loaded on
    // their account.
    std::array<bool, 12> present{};
    for (ScriptRecord* r : records)
        if (r->get_language() < present.size()) present[r->get_language()] = true;
    Window3d* first = scene_first_window_record_window(kernel, registry);

    if (present[SCRIPT_LANGUAGE_LUA]) {
        window3d_ensure_lua_plugin(kernel, window);
        window3d_init_lua_master_state(kernel, window);
        // A script's target may be the first window instead of this one, and the loop below takes
        // lua_state from the target.
        if (first && first != window) window3d_init_lua_master_state(kernel, first);
    }
    if (present[SCRIPT_LANGUAGE_PYTHON_2]) load_python2(kernel, window);
    load_python3(kernel, window, present);
    if (present[SCRIPT_LANGUAGE_WREN]) window3d_ensure_wren_plugin(kernel, window);

    // Must follow load_python3, which fills the process table read here, and precede the compile
    // loop, which picks plugins by language. The new label is written into the scene's own record,
    // so later compiles see the concrete version.
    const SCRIPT_LANGUAGE python3 = loaded_python3_language();
    for (ScriptRecord* r : records) {
        Script* s = r->get_script();
        if (s->language == SCRIPT_LANGUAGE_PYTHON_3) s->language = python3;
        if (!s->source_code) script_load_source(kernel, r);
    }

    int attempts = 0;
    int without_plugin = 0;
    int failures = 0;
    for (ScriptRecord* r : records) {
        Script* s = r->get_script();
        if (s->run_mode == SCRIPT_RUN_MODE_ZOMBIE || r->compiled) continue;
        // Without a target the script is left untouched, neither attempted nor counted, so another
        // window's compile can take it up.
        Window3d* target = scene_record_window(r, window, first);
        if (!target) continue;
        s->lua_state = target->lua_master_state;
        KmodScript* plugin = window3d_get_script_plugin(target, s->language);
        // A Lua script is attempted (and fails) without a Lua plugin; other languages are skipped,
        // each reported once (until its text changes): it will never run.
        if (!plugin && s->language != SCRIPT_LANGUAGE_LUA) {
            if (!s->errors_state)
                Utils::tracef_error("script %s not compiled: no plugin for language %u", r->name.c_str(),
                                    static_cast<unsigned>(s->language));
            s->errors_state = 1;
            ++without_plugin;
            continue;
        }
        ++attempts;
        // Only a script that compiled joins the copy. A failed one keeps its record's compiled
        // flag false and is attempted again at the next window compile.
        if (scene_compile_script(kernel, r, plugin))
            add_to_copy(target, r);
        else
            ++failures;
    }
    if (attempts == 0) {
        Utils::tracef("number of compiled scripts: %d", 0);
        // Only ZOMBIE scripts, or a second compile of the same scene: nothing to do, which is no
        // failure. Scripts that found no plugin of their language were not compiled, though.
        return without_plugin == 0;
    }
    // Scripts without a plugin decide the result only when nothing was attempted: two compiled and
    // one skipped give attempts 2 and failures 0, hence true, whereas one skipped alone has
    // already returned false above.
    return failures == 0;
}

// Works on two levels: the record's compiled flag is what the window compile tests to skip
// finished scripts, while errors_state belongs to the script inside it.
bool scene_compile_script(Kernel* kernel, ScriptRecord* record, KmodScript* plugin) {
    if (!record || !plugin) return false;
    if (!script_load_source(kernel, record)) return false;
    if (plugin->compile_script(record->get_script(), false)) {
        record->compiled = true;
        record->get_script()->errors_state = 0;  // also a mark left while no plugin was there
        return true;
    }
    const char* error = plugin->get_last_error();
    // The text goes to a %s conversion, which must not receive null.
    if (!error) error = "";
    if (std::strncmp(plugin->get_name(), "Lua", 3) == 0)
        kernel_add_lua_error(kernel, "script %s: %s", record->name.c_str(), error);
    else
        kernel_add_script_error(kernel, "script %s: %s", record->name.c_str(), error);
    return false;
}

// Keeps at most one entry per id, so a frame applies just the latest source. An empty text does
// not erase an earlier one, because set_source_code ignores it: "a", "b" and "" queued for id 7
// leave one entry holding "b". For an id the scene registry lacks, the language and run mode of
// the last call win.
bool script_queue_update(Kernel* kernel, u32 script_id, const char* text, SCRIPT_LANGUAGE language,
                         SCRIPT_RUN_MODE run_mode) {
    if (!kernel || !text) return false;
    tdc::ThreadLockGuard guard(kernel->script_update_lock);
    u32 layer = 0;
    if (auto* known = record_cast<ScriptRecord>(scene_registry_find_in_list_by_id(
            kernel_scene_registry(kernel), RECORD_KIND_SCRIPT, script_id))) {
        language = known->get_script()->language;
        run_mode = known->get_script()->run_mode;
        layer = known->layer;
    }
    auto& queue = kernel->app_data->script_updates;
    ScriptUpdateRecord* entry = nullptr;
    for (auto& e : queue)
        if (e->id == script_id) entry = e.get();
    if (!entry) {
        queue.push_back(std::make_unique<ScriptUpdateRecord>());
        entry = queue.back().get();
        entry->id = script_id;
    }
    entry->layer = layer;
    entry->script.language = language;
    entry->script.run_mode = run_mode;
    entry->script.set_source_code(text);
    entry->script.errors_state = 0;
    entry->script.compiled = 0;
    return true;
}

// The registry check comes before the swap, so a window that cannot apply updates leaves them
// queued. The local vector owns the entries it took and frees them on return; updates queued
// meanwhile wait for the next call.
void script_apply_queued_updates(Kernel* kernel, Window3d* window) {
    if (!kernel || !window || !window->registry) return;
    std::vector<std::unique_ptr<ScriptUpdateRecord>> updates;
    {
        tdc::ThreadLockGuard guard(kernel->script_update_lock);
        updates.swap(kernel->app_data->script_updates);
    }
    for (const auto& update : updates) {
        if (ScriptRecord* target = update_target(kernel, window, update->id))
            target->get_script()->update(&update->script);
        else
            add_updated_script(kernel, window, *update);
    }
}

// The inner block releases command_lock before script_update_lock is taken, so the two are not
// nested here.
void script_clear_queues(Kernel* kernel) {
    if (!kernel) return;
    {
        tdc::ThreadLockGuard guard(kernel->app_data->command_lock);
        kernel->app_data->host_commands.clear();
    }
    tdc::ThreadLockGuard guard(kernel->script_update_lock);
    kernel->app_data->script_updates.clear();
}

// Commands are not merged as updates are: each accepted call adds an entry, and entries run in
// queue order.
bool script_queue_command(Kernel* kernel, const char* text, u32 language) {
    if (!kernel || !text) return false;
    tdc::ThreadLockGuard guard(kernel->app_data->command_lock);
    kernel->app_data->host_commands.push_back(HostScriptCommand{text, language});
    return true;
}

bool script_run_command_queue(Kernel* kernel, Window3d* window) {
    if (!kernel || !window) return true;
    // Anything queued while these commands run lands in the emptied shared queue, so it waits for
    // the next call and this loop stays finite.
    std::vector<HostScriptCommand> commands;
    {
        tdc::ThreadLockGuard guard(kernel->app_data->command_lock);
        commands.swap(kernel->app_data->host_commands);
    }
    for (const HostScriptCommand& command : commands) run_command(window, command);
    return true;
}

// Shares the command queue, so calls and commands keep their relative order. The entry is built
// before the lock is taken, which leaves only the append inside it.
bool script_queue_global_call(Kernel* kernel, const char* name, bool check_only) {
    if (!kernel || !name) return false;
    HostScriptCommand call;
    call.text = name;
    call.language = SCRIPT_LANGUAGE_LUA;
    call.global_call = true;
    call.check_only = check_only;
    tdc::ThreadLockGuard guard(kernel->app_data->command_lock);
    kernel->app_data->host_commands.push_back(std::move(call));
    return true;
}

bool script_check_command(Kernel* kernel, const char* text, u32 language) {
    if (!kernel || !text) return false;
    KernelAppData& app = *kernel->app_data;
    Window3d* window = nullptr;
    {
        tdc::ThreadLockGuard guard(app.window_list_lock);
        for (Window3d* w : app.windows)
            if (w && !w->worker) {
                window = w;
                break;
            }
    }
    if (!window) return false;
    // A syntax check in no state: it never enters the master state a render thread may be using.
    if (language == SCRIPT_LANGUAGE_LUA) {
        KmodScript* lua = window3d_get_script_plugin(window, SCRIPT_LANGUAGE_LUA);
        return lua && lua->compile_text(text, nullptr, true);
    }
    // A range test that counts on the generic value coming before the versioned ones, with 3.13
    // last. The version asked for does not steer the choice: a 3.7 request succeeds when the 3.13
    // plugin accepts the text.
    if (language < SCRIPT_LANGUAGE_PYTHON_3 || language > SCRIPT_LANGUAGE_PYTHON_3_13) return false;
    for (int minor : kLoadOrder)
        if (KmodScript* p = window3d_get_script_plugin(window, python3_language(minor)))
            if (p->compile_text(text, nullptr, true)) return true;
    return false;
}

}  // namespace tdn
