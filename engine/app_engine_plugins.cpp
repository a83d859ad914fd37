// The facade's plugin methods: thin forms of the engine's plugin operations.
#include <initializer_list>

#include "engine/plugins.h"
#include "tdc/kernel.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Unloads the plugins bound to these kinds by their ids.
bool unload_kinds(std::initializer_list<PluginKind> kinds) {
    EngineState* e = engine_state_get();
    Kernel* k = e->kernel.get();
    if (!k) return false;
    // The lock is held for the whole loop, so the record of a kind cannot be changed by another
    // holder of the lock between the lookup and the unload. The guard releases it on return.
    tdc::ThreadLockGuard guard(k->plugin_lock);
    // A kind with no plugin bound is skipped, so unloading twice is harmless and still gives true.
    for (PluginKind kind : kinds)
        if (tdc::Plugin* p = kernel_plugin_record(*k, kind).plugin)
            engine_state_unload_plugin(e, p->get_id());
    return true;
}

// Loads each kind that is not loaded yet.
bool load_kinds(std::initializer_list<PluginKind> kinds) {
    EngineState* e = engine_state_get();
    if (!e->kernel) return false;
    // The results are not collected: true means that a Kernel exists and each kind was asked for,
    // not that each one loaded.
    for (PluginKind kind : kinds) engine_state_get_plugin(e, kind);
    return true;
}

}  // namespace

bool AppEngine::register_plugin_filename(const char* kind, const char* file_name) {
    return kernel_register_plugin_filename(engine_kernel(), kind, file_name);
}

u32 AppEngine::load_plugin(const char* file_name) {
    tdc::Plugin* p = engine_state_load_plugin(engine_state_get(), file_name);
    // Zero stands for failure; another value is the id that unload_plugin expects.
    return p ? p->get_id() : 0;
}

int AppEngine::unload_plugin(u32 plugin_id) {
    return engine_state_unload_plugin(engine_state_get(), plugin_id);
}

bool AppEngine::plugins_unload_all() { return engine_state_plugins_unload_all(engine_state_get()); }

// Same operation as plugins_unload_all, under a second name.
bool AppEngine::unload_all_plugins() { return engine_state_plugins_unload_all(engine_state_get()); }

bool AppEngine::load_plugins_image_codec() { return load_kinds({PluginKind::FreeImage}); }

bool AppEngine::unload_plugins_image_codec() { return unload_kinds({PluginKind::FreeImage}); }

// Two plugins serve 3D files, so they are loaded and unloaded as a pair.
bool AppEngine::load_plugins_3d_loader() { return load_kinds({PluginKind::Assimp, PluginKind::FBX}); }

bool AppEngine::unload_plugins_3d_loader() { return unload_kinds({PluginKind::Assimp, PluginKind::FBX}); }

void AppEngine::add_dir_to_plugin_search_path(const char* dir) {
    // This and the four calls on all plugins go straight to the tdc core and do not look at the
    // engine's Kernel.
    tdc::Kernel::get().plugin_search_path_add_dir(dir);
}

void AppEngine::initialize_all_plugins() { tdc::Kernel::get().initialize_all_plugins(); }

void AppEngine::terminate_all_plugins() { tdc::Kernel::get().terminate_all_plugins(); }

void AppEngine::start_all_plugins() { tdc::Kernel::get().start_all_plugins(); }

void AppEngine::stop_all_plugins() { tdc::Kernel::get().stop_all_plugins(); }

bool AppEngine::load_core_image_plugins() { return tdc::Kernel::get().init_texture_mgr_core_image_plugins(); }

tdc::GpuMonitor* AppEngine::gpumon_get_plugin() { return engine_state_get_gpu_monitor(engine_state_get()); }

void AppEngine::gpumon_kill_plugin() { engine_state_kill_gpu_monitor_plugin(engine_state_get()); }

bool AppEngine::core3d_set_python_plugin_filename(const char* file_name, int major, int minor) {
    return kernel_set_python_plugin_filename(engine_kernel(), file_name, major, minor);
}

bool AppEngine::core3d_set_python_27_plugin_filename(const char* file_name) {
    // The general method with the version fixed at major 2, minor 7.
    return kernel_set_python_plugin_filename(engine_kernel(), file_name, 2, 7);
}

}  // namespace tdn
