// The facade's script methods: scripting plugins, Python homes and paths, the window's master Lua
// state and the host's script commands.
#include "engine/engine_state.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/script_compile.h"
#include "scripting/script_interrupt.h"
#include "tdn/app_engine.h"
#include "tdn/kmod_script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Loads, finds and unloads the Lua and Python plugins, sets Python homes and paths and the Lua
// memory limit, and passes the host's script commands on. The Python loaders share python_plugin,
// which accepts version 2 with whatever minor number and 3.7 to 3.13, and returns the plugin the
// kernel already holds or else loads, registers and starts one. Plugin ids use 0 for "none".
// Creating the Lua plugin and changing the limit of loaded Lua plugins both happen under the
// kernel's plugin lock.
bool python_version_known(int major, int minor) {
    return major == 2 || (major == 3 && minor >= 7 && minor <= 13);
}

// The version's plugin, loaded from the file, kept, initialised and started when it is not loaded
// yet; null when it cannot be had.
KmodScript* python_plugin(const char* file_name, int major, int minor) {
    Kernel* k = engine_kernel();
    if (!k) return nullptr;
    // The version is checked before the lookup, so 3.6 gives a warning and null even when the file
    // exists.
    if (!python_version_known(major, minor)) {
        Utils::tracef_warning("Python %d.%d plugin: no such Python version.", major, minor);
        return nullptr;
    }
    // A plugin that is already held wins over the file name, which may then be null or name
    // another file.
    if (KmodScript* have = kernel_get_python_plugin(k, major, minor)) return have;
    if (!file_name) return nullptr;
    KmodScript* p = load_python_plugin(k, file_name);
    if (!p) return nullptr;
    // Version 2 is accepted with whatever minor number, so the message prints 7 for it.
    Utils::tracef_debug("Python %d.%d plugin loaded ok.", major, major == 2 ? 7 : minor);
    // The plugin is registered before init and start, so a lookup made while it starts can already
    // find it.
    kernel_set_python_plugin(k, p, major, minor);
    // Window compiles take a Python 3 version from the process-wide table: this one, not a second.
    if (major == 3) set_process_python3_plugin(minor, p);
    p->init();
    p->start();
    return p;
}

// Answers whether there was a plugin to unload; the unloader's own result is not passed on.
bool python_cleanup(int major, int minor) {
    Kernel* k = engine_kernel();
    if (!k || !kernel_get_python_plugin(k, major, minor)) return false;
    unload_python_plugin_version(k, major, minor);
    return true;
}

}  // namespace

u32 AppEngine::load_lua_core_plugin() {
    Kernel* k = engine_kernel();
    if (!k) return 0;
    // The lock covers both the test and the creation, so two threads calling at once cannot each
    // create a plugin.
    tdc::ThreadLockGuard guard(k->plugin_lock);
    if (!k->lua_plugin) k->lua_plugin = create_lua_core_plugin(k, k->library_prefix);
    return k->lua_plugin ? k->lua_plugin->get_id() : 0;
}

// The namespace prefix is needed: inside this method the bare name finds the method itself, which
// takes no argument.
int AppEngine::unload_lua_core_plugin() { return tdn::unload_lua_core_plugin(engine_kernel()); }

u32 AppEngine::load_python_27_plugin(const char* file_name) {
    KmodScript* p = python_plugin(file_name, 2, 7);
    return p ? p->get_id() : 0;
}

bool AppEngine::core3d_python_27_init(const char* file_name) {
    return python_plugin(file_name, 2, 7) != nullptr;
}

u32 AppEngine::load_python_plugin(const char* file_name, int major, int minor) {
    KmodScript* p = python_plugin(file_name, major, minor);
    return p ? p->get_id() : 0;
}

bool AppEngine::core3d_python_init(const char* file_name, int major, int minor) {
    return python_plugin(file_name, major, minor) != nullptr;
}

int AppEngine::unload_python_27_plugin() { return unload_python27_plugin(engine_kernel()); }

int AppEngine::unload_python_plugin(int major, int minor) {
    return unload_python_plugin_version(engine_kernel(), major, minor);
}

bool AppEngine::core3d_python_27_cleanup() { return python_cleanup(2, 7); }

bool AppEngine::core3d_python_cleanup(int major, int minor) { return python_cleanup(major, minor); }

void AppEngine::python_plugins_unload() { unload_process_python_plugins(engine_kernel()); }

bool AppEngine::python27_set_home_dir(const char* dir) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // The outcome of this call is not reported; the true below says only that there was a kernel.
    set_python_home_dir(k, dir, 2, 7);
    return true;
}

bool AppEngine::python_set_home_dir(const char* dir, int major, int minor) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    set_python_home_dir(k, dir, major, minor);
    return true;
}

bool AppEngine::python_set_path(const char* path, int major, int minor) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    set_python_path(k, path, major, minor);
    return true;
}

void AppEngine::set_lua_memory_limit(u64 bytes) {
    // Zero is ignored, so it cannot be used to lift the limit.
    if (!bytes) return;
    // The default is set before the kernel is looked up, so a host can choose the limit before
    // there is a kernel. Plugins that are already loaded are changed separately below.
    LuaCorePlugin::set_default_memory_limit(bytes);
    Kernel* k = engine_kernel();
    if (!k) return;
    tdc::ThreadLockGuard guard(k->plugin_lock);
    auto reach = [bytes](KmodScript* plugin) {
        // The cast gives null for a null pointer as well as for a plugin of another class, so both
        // are passed over.
        if (auto* lua = dynamic_cast<LuaCorePlugin*>(plugin)) lua->set_memory_limit(bytes);
    };
    reach(k->lua_plugin);
    for (KmodScript* plugin : k->window_lua_plugins) reach(plugin);
}

u64 AppEngine::get_lua_memory_limit() { return LuaCorePlugin::get_default_memory_limit(); }

bool AppEngine::lua_scripts_init_master_state(u32 window_id) {
    Kernel* k = engine_kernel();
    // Without a kernel the window lookup is not made and the answer is false.
    return k && window3d_init_lua_master_state(k, kernel_get_window3d(k, window_id));
}

bool AppEngine::core3d_execute_script_command(const char* text, SCRIPT_LANGUAGE language) {
    return script_queue_command(engine_kernel(), text, language);
}

bool AppEngine::core3d_check_script_command(const char* text, SCRIPT_LANGUAGE language) {
    return script_check_command(engine_kernel(), text, language);
}

bool AppEngine::lua_call_func(const char* name, bool check_only) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, 0) : nullptr;
    // Only window 0 is examined, and it must have a Lua plugin; the call itself is then queued on
    // the kernel. The name is not checked here.
    if (!w || !window3d_get_script_plugin(w, SCRIPT_LANGUAGE_LUA)) return false;
    return script_queue_global_call(k, name, check_only);
}

void AppEngine::request_script_interrupt() { script_interrupt_request(); }

}  // namespace tdn
