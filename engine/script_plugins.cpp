#include "engine/script_plugins.h"

#include "engine/window3d.h"
#include "tdc/plugin.h"
#include "tdn/kmod_script.h"

namespace tdn {

// The kernel's plugins as they are: the Lua and Wren core plugins are not made here yet.
bool window3d_attach_script_plugins(Kernel* kernel, Window3d* window) {
    if (!window) return false;
    if (!kernel) return true;
    window->script_plugins[0] = kernel->lua_plugin;
    window->script_plugins[1] = kernel->wren_plugin;
    if (kernel->python27_plugin) window->script_plugins[2] = kernel->python27_plugin;
    for (size_t i = 0; i < kernel->python3_plugins.size(); ++i)
        if (kernel->python3_plugins[i]) window->script_plugins[3 + i] = kernel->python3_plugins[i];
    return true;
}

void kernel_forget_script_plugin(Kernel* kernel, KmodScript* plugin) {
    if (!kernel || !plugin || !kernel->app_data) return;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    for (Window3d* w : kernel->app_data->windows)
        if (w)
            for (KmodScript*& p : w->script_plugins)
                if (p == plugin) p = nullptr;
}

void scene_apply_lib_prefix(Kernel* kernel) {
    if (!kernel || !kernel->library_prefix[0]) return;
    KmodScript* const fixed[] = {kernel->lua_plugin, kernel->wren_plugin, kernel->python27_plugin};
    auto push = [&](KmodScript* plugin) {
        if (!plugin) return;
        plugin->set_lib_prefix(kernel->library_prefix);
        plugin->register_libs();
    };
    for (KmodScript* p : fixed) push(p);
    for (KmodScript* p : kernel->python3_plugins) push(p);
}

void set_python_home_dir(Kernel* kernel, const char* directory, int major, int minor) {
    if (!kernel || !directory || !*directory) return;
    if (major == 2)
        kernel->python_homes[0] = directory;
    else if (major == 3 && minor >= 7 && minor <= 13)
        kernel->python_homes[static_cast<size_t>(minor - 6)] = directory;
}

static int unload_script_plugin(Kernel* kernel, KmodScript*& slot) {
    if (!kernel || !slot) return 0;
    KmodScript* plugin = slot;
    slot = nullptr;
    kernel_forget_script_plugin(kernel, plugin);
    plugin->stop();
    plugin->terminate();
    return tdc::PluginMgr::get().unload_plugin(plugin);
}

int unload_lua_core_plugin(Kernel* kernel) { return kernel ? unload_script_plugin(kernel, kernel->lua_plugin) : 0; }
int unload_wren_core_plugin(Kernel* kernel) { return kernel ? unload_script_plugin(kernel, kernel->wren_plugin) : 0; }
int unload_python27_plugin(Kernel* kernel) {
    return kernel ? unload_script_plugin(kernel, kernel->python27_plugin) : 0;
}

int unload_python_plugin_version(Kernel* kernel, int major, int minor) {
    if (!kernel) return 0;
    if (major == 2) return unload_python27_plugin(kernel);
    if (major != 3 || minor < 7 || minor > 13) return 0;
    return unload_script_plugin(kernel, kernel->python3_plugins[static_cast<size_t>(minor - 7)]);
}

}  // namespace tdn
