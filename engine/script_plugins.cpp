/*
 * Creates, shares and unloads the scripting plugins for Lua, Wren and Python and keeps the
 * pointers to them in step. A plugin can be held in the process table, the kernel's fields, the
 * list of window Lua plugins and the slots of the windows; scripts reach it through a window's
 * slot, chosen by language. Unloading first clears these places and only then stops and unloads
 * the plugin. The kernel's plugin lock guards the kernel-side pointers, and the window-list lock
 * is taken inside it to change a window's slots.
 */
#include "engine/script_plugins.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/plugins.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/wren/wren_core_plugin.h"
#include "tdc/kernel.h"
#include "tdc/plugin.h"
#include "tdn/kmod_script.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Slots of a window: 0 Lua, 1 Wren, 2 Python 2, and 3 to 9 Python 3.7 to 3.13. script_plugin_slot
// and window3d_attach_script_plugins both count on this layout.
constexpr int kLuaSlot = 0;
constexpr int kWrenSlot = 1;

// Shared by every kernel of the process; used from the host's thread only.
std::array<KmodScript*, 7> g_process_python3{};

// The index of a version in the kernel's Python file, home and path arrays; -1 for none.
int python_index(int major, int minor) {
    if (major == 2) return 0;
    // Index 0 is Python 2, so 3.7 gives 1 and 3.13 gives 7. This is one more than the index in the
    // kernel's python3_plugins, where 3.7 is 0.
    if (major == 3 && minor >= 7 && minor <= 13) return minor - 6;
    return -1;
}

// Answers a pointer into the kernel, so callers hold the plugin lock both for the lookup and for
// the use of the slot. The minor version counts for Python 3 only.
KmodScript** kernel_python_slot(Kernel& kernel, int major, int minor) {
    if (major == 2) return &kernel.python27_plugin;
    if (major == 3 && minor >= 7 && minor <= 13)
        return &kernel.python3_plugins[static_cast<size_t>(minor - 7)];
    return nullptr;
}

// The plugin names a Python plugin may carry, compared over their first 10 characters, with the
// version whose home (and path) it receives.
struct PythonName {
    const char* name;
    int major;
    int minor;
    bool gets_path;
};
constexpr PythonName kPythonNames[] = {
    {"Python2", 2, 7, false},    {"Python3", 3, 8, true},     {"Python3_7", 3, 7, true},
    {"Python3_8", 3, 8, true},   {"Python3_9", 3, 9, true},   {"Python3_10", 3, 10, true},
    {"Python3_11", 3, 11, true}, {"Python3_12", 3, 12, true}, {"Python3_13", 3, 13, true},
};
// Long enough for Python3_10, whose text is exactly 10 characters. Shorter names are compared up
// to and including their end, so Python3 does not match Python3_8 and the order of the table does
// not matter.
constexpr size_t kPythonNameCompare = 10;

// Sets a window's slot under the window-list lock, which every walk over the windows' copies holds.
void set_window_slot(Kernel* kernel, Window3d* window, int slot, KmodScript* plugin) {
    tdc::OptionalLockGuard guard(kernel && kernel->app_data ? &kernel->app_data->window_list_lock : nullptr);
    window->script_plugins[static_cast<size_t>(slot)] = plugin;
}

// The kernel's plugin lock; null without a kernel.
tdc::ThreadLock* plugins_lock(Kernel* kernel) { return kernel ? &kernel->plugin_lock : nullptr; }

// Inserts a new core plugin into the core plugin manager, which owns it from then on, and starts it.
KmodScript* start_core_plugin(std::unique_ptr<KmodScript> plugin, const char* language) {
    KmodScript* p = plugin.release();
    tdc::PluginMgr::get().insert_plugin(p);
    p->init();
    // A failed start is only traced; the plugin stays in the manager and is returned just as a
    // started one is.
    if (!p->start())
        Utils::tracef_warning("%s scripting plugin (%s::%d) initialization failed.", language, p->get_name(),
                              static_cast<int>(p->get_id()));
    else
        Utils::tracef_debug("%s core scripting plugin (%s::%d) loaded and initialized.", language,
                            p->get_name(), static_cast<int>(p->get_id()));
    return p;
}

// Forgets the plugin everywhere, then stops, terminates and unloads it.
int unload_script_plugin(Kernel* kernel, KmodScript* plugin) {
    if (!plugin) return 0;
    // Comes first, so that none of these places still names the plugin while it is stopped and
    // unloaded. The pointer is passed by value, so clearing the kernel's field it was read from
    // does not lose it here.
    kernel_forget_script_plugin(kernel, plugin);
    plugin->stop();
    plugin->terminate();
    return tdc::PluginMgr::get().unload_plugin(plugin);
}

// A window whose master state came from a plugin that goes loses the state, and so do the scripts
// of its copy that were given it, so that the next compile starts them in a live one.
void forget_master_state(Window3d* window) {
    lua_State* dead = window->lua_master_state;
    window->lua_master_state = nullptr;
    if (!dead || !window->registry) return;
    SceneRegistry* copy = window->registry.get();
    tdc::ThreadLockGuard guard(copy->lock);
    for (RegistryRecord* r : copy->list(RECORD_KIND_SCRIPT)) {
        Script* s = r->script();
        if (!s || s->lua_state != dead) continue;
        s->lua_state = nullptr;
        s->compiled = 0;
    }
}

}  // namespace

int script_plugin_slot(u32 language) {
    switch (language) {
        case SCRIPT_LANGUAGE_LUA:
            return kLuaSlot;
        case SCRIPT_LANGUAGE_WREN:
            return kWrenSlot;
        case SCRIPT_LANGUAGE_PYTHON_2:
            return 2;
        default:
            // Needs the constants of 3.7 to 3.13 to be consecutive: 3.9 is then two above 3.7 and
            // takes slot 5.
            if (language >= SCRIPT_LANGUAGE_PYTHON_3_7 && language <= SCRIPT_LANGUAGE_PYTHON_3_13)
                return static_cast<int>(3 + language - SCRIPT_LANGUAGE_PYTHON_3_7);
            return -1;
    }
}

KmodScript* window3d_get_script_plugin(Window3d* window, u32 language) {
    const int slot = script_plugin_slot(language);
    return window && slot >= 0 ? window->script_plugins[static_cast<size_t>(slot)] : nullptr;
}

void window3d_set_script_plugin(Kernel* kernel, Window3d* window, u32 language, KmodScript* plugin) {
    const int slot = script_plugin_slot(language);
    if (window && slot >= 0) set_window_slot(kernel, window, slot, plugin);
}

KmodScript* kernel_get_python_plugin(Kernel* kernel, int major, int minor) {
    if (!kernel) return nullptr;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    KmodScript** slot = kernel_python_slot(*kernel, major, minor);
    return slot ? *slot : nullptr;
}

void kernel_set_python_plugin(Kernel* kernel, KmodScript* plugin, int major, int minor) {
    if (!kernel) return;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    if (KmodScript** slot = kernel_python_slot(*kernel, major, minor)) *slot = plugin;
}

KmodScript* process_python3_plugin(int minor) {
    return minor >= 7 && minor <= 13 ? g_process_python3[static_cast<size_t>(minor - 7)] : nullptr;
}

void set_process_python3_plugin(int minor, KmodScript* plugin) {
    if (minor >= 7 && minor <= 13) g_process_python3[static_cast<size_t>(minor - 7)] = plugin;
}

KmodScript* create_lua_core_plugin(Kernel*, const char* prefix) {
    auto plugin = std::make_unique<LuaCorePlugin>(prefix);
    plugin->set_share_state(false);
    if (prefix) plugin->set_lib_prefix(prefix);
    return start_core_plugin(std::move(plugin), "Lua");
}

KmodScript* create_wren_core_plugin(Kernel*, const char* prefix) {
    return start_core_plugin(std::make_unique<KmodScriptWren>(prefix), "Wren");
}

// Gives the window a Lua plugin of its own, unlike window3d_attach_script_plugins, which shares
// the kernel's. The slot is tested and filled under one hold of the plugin lock, so two threads
// with the same kernel do not both create one.
KmodScript* window3d_ensure_lua_plugin(Kernel* kernel, Window3d* window) {
    if (!window) return nullptr;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    if (KmodScript* have = window->script_plugins[kLuaSlot]) return have;
    KmodScript* lua = create_lua_core_plugin(kernel, kernel ? kernel->library_prefix : nullptr);
    if (kernel) {
        // Listed so that unload_window_lua_plugins finds it; when the kernel has no Lua plugin
        // yet, one with an id of 1 or more also becomes the kernel's.
        kernel->window_lua_plugins.push_back(lua);
        if (lua->get_id() >= 1 && !kernel->lua_plugin) kernel->lua_plugin = lua;
    }
    set_window_slot(kernel, window, kLuaSlot, lua);
    return lua;
}

KmodScript* window3d_ensure_wren_plugin(Kernel* kernel, Window3d* window) {
    if (!window) return nullptr;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    KmodScript* wren = kernel ? kernel->wren_plugin : nullptr;
    // One Wren plugin serves the windows of a kernel: the first call makes it and later ones only
    // fill the slot. One with an id below 1 is used for this window but not kept, so the next call
    // makes another.
    if (!wren) {
        wren = create_wren_core_plugin(kernel, kernel ? kernel->library_prefix : nullptr);
        if (wren && kernel && wren->get_id() >= 1) kernel->wren_plugin = wren;
    }
    set_window_slot(kernel, window, kWrenSlot, wren);
    return wren;
}

bool window3d_attach_script_plugins(Kernel* kernel, Window3d* window) {
    if (!window) return false;
    if (!kernel) return true;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    KmodScript* lua = kernel->lua_plugin;
    if (!lua) {
        lua = create_lua_core_plugin(kernel, kernel->library_prefix);
        if (lua->get_id() >= 1) kernel->lua_plugin = lua;
    }
    set_window_slot(kernel, window, kLuaSlot, lua);
    // Python plugins are not created here: a version the kernel does not have leaves the window's
    // slot as it was.
    if (kernel->python27_plugin) set_window_slot(kernel, window, 2, kernel->python27_plugin);
    for (size_t i = 0; i < kernel->python3_plugins.size(); ++i)
        if (kernel->python3_plugins[i])
            set_window_slot(kernel, window, static_cast<int>(3 + i), kernel->python3_plugins[i]);
    // Takes the plugin lock again while it is held here, so the lock has to be re-entrant.
    window3d_ensure_wren_plugin(kernel, window);
    return true;
}

void scene_apply_lib_prefix(Kernel* kernel) {
    if (!kernel || !kernel->library_prefix[0]) return;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    // The order matters: register_libs has to run with the new prefix already set.
    auto push = [&](KmodScript* plugin) {
        if (!plugin) return;
        plugin->set_lib_prefix(kernel->library_prefix);
        plugin->register_libs();
    };
    push(kernel->lua_plugin);
    push(kernel->wren_plugin);
    push(kernel->python27_plugin);
    for (KmodScript* p : kernel->python3_plugins) push(p);
}

KmodScript* load_python_plugin(Kernel* kernel, const char* file_name) {
    if (!kernel || !file_name) return nullptr;
    tdc::Kernel& core = tdc::Kernel::get();
    tdc::Plugin* loaded = core.load_plugin(file_name, 1, kernel->load_plugin_use_search_path);
    if (!loaded) {
        Utils::tracef_warning("Python plugin file %s did not load: %s", file_name,
                              core.last_load_error().c_str());
        return nullptr;
    }
    // A plugin that claims the scripting type without the scripting operations is refused too:
    // the engine could not call it.
    auto* plugin =
        loaded->get_type() == tdc::PLUGIN_TYPE_SCRIPTING ? dynamic_cast<KmodScript*>(loaded) : nullptr;
    if (!plugin) {
        kernel_unload_plugin(kernel, loaded->get_id());
        Utils::tracef_warning("Plugin (%s) is not a SCRIPTING module. Plugin unloaded.", file_name);
        return nullptr;
    }
    for (const PythonName& n : kPythonNames) {
        // A plugin whose name is not in the table is still returned, but gets neither home nor
        // path. The plain name Python3 gets those of 3.8.
        if (std::strncmp(plugin->get_name(), n.name, kPythonNameCompare) != 0) continue;
        plugin->set_python_home(kernel_python_home(kernel, n.major, n.minor).c_str());
        if (n.gets_path) plugin->set_python_path(kernel_python_path(kernel, n.major, n.minor).c_str());
        break;
    }
    return plugin;
}

// load_python_plugin reads the home when it loads a plugin, so a directory has to be set before
// that to be passed on by it. A null or empty directory keeps the old value.
void set_python_home_dir(Kernel* kernel, const char* directory, int major, int minor) {
    const int i = python_index(major, minor);
    if (!kernel || !directory || !*directory || i < 0) return;
    kernel->python_homes[static_cast<size_t>(i)] = directory;
}

void set_python_path(Kernel* kernel, const char* path, int major, int minor) {
    const int i = python_index(major, minor);
    if (!kernel || !path || !*path || i < 1) return;  // Python 2.7 has no path
    kernel->python_paths[static_cast<size_t>(i)] = path;
}

const std::string& kernel_python_home(Kernel* kernel, int major, int minor) {
    // Static, so that the reference handed out for a refused version or a null kernel stays valid
    // after the return.
    static const std::string none;
    const int i = python_index(major, minor);
    return kernel && i >= 0 ? kernel->python_homes[static_cast<size_t>(i)] : none;
}

const std::string& kernel_python_path(Kernel* kernel, int major, int minor) {
    static const std::string none;
    const int i = python_index(major, minor);
    return kernel && i >= 1 ? kernel->python_paths[static_cast<size_t>(i)] : none;
}

int unload_lua_core_plugin(Kernel* kernel) {
    if (!kernel) return 0;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    return unload_script_plugin(kernel, kernel->lua_plugin);
}

int unload_wren_core_plugin(Kernel* kernel) {
    if (!kernel) return 0;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    return unload_script_plugin(kernel, kernel->wren_plugin);
}

int unload_python27_plugin(Kernel* kernel) {
    if (!kernel) return 0;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    return unload_script_plugin(kernel, kernel->python27_plugin);
}

int unload_python_plugin_version(Kernel* kernel, int major, int minor) {
    if (!kernel) return 0;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    KmodScript** slot = kernel_python_slot(*kernel, major, minor);
    if (!slot) return 0;
    const int result = unload_script_plugin(kernel, *slot);
    *slot = nullptr;
    // The next window compile loads the version again.
    if (major == 3) set_process_python3_plugin(minor, nullptr);
    return result;
}

void unload_window_lua_plugins(Kernel* kernel) {
    if (!kernel) return;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    // Walks a copy, because each unload erases the plugin from the kernel's list. If it was also
    // the kernel's Lua plugin, that field is cleared too, so unload_lua_core_plugin does not
    // unload it a second time.
    const std::vector<KmodScript*> plugins = kernel->window_lua_plugins;
    for (KmodScript* p : plugins) unload_script_plugin(kernel, p);
}

void unload_process_python_plugins(Kernel* kernel) {
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    for (KmodScript* p : g_process_python3) unload_script_plugin(kernel, p);
}

void kernel_forget_script_plugin(Kernel* kernel, KmodScript* plugin) {
    if (!plugin) return;
    // Done before the test of the kernel, because this table belongs to the process and has to be
    // cleared without a kernel too.
    for (KmodScript*& p : g_process_python3)
        if (p == plugin) p = nullptr;
    if (!kernel) return;
    tdc::OptionalLockGuard guard(plugins_lock(kernel));
    for (KmodScript** p : {&kernel->lua_plugin, &kernel->wren_plugin, &kernel->python27_plugin})
        if (*p == plugin) *p = nullptr;
    for (KmodScript*& p : kernel->python3_plugins)
        if (p == plugin) p = nullptr;
    auto& list = kernel->window_lua_plugins;
    list.erase(std::remove(list.begin(), list.end(), plugin), list.end());
    if (!kernel->app_data) return;
    // Lock order: the plugin lock, then the window-list lock, then a copy's registry lock inside
    // forget_master_state. Taking them in another order elsewhere could deadlock.
    tdc::ThreadLockGuard windows(kernel->app_data->window_list_lock);
    for (Window3d* w : kernel->app_data->windows) {
        if (!w) continue;
        // Has to come before the slots are cleared, since the Lua slot is what tells that the
        // window's state came from this plugin.
        if (w->script_plugins[kLuaSlot] == plugin) forget_master_state(w);
        for (KmodScript*& p : w->script_plugins)
            if (p == plugin) p = nullptr;
    }
}

}  // namespace tdn
