/*
 * Holds the process-wide kernel: its started state, the application directory, the plugin search
 * path and the loading of plugins. A plugin comes either from a factory registered under its file
 * name or from a library opened from a list of candidate paths, and both ways end with PluginMgr
 * holding it. The calls that initialize, start, stop or terminate all plugins then go through that
 * manager's list.
 */
#include "tdc/kernel.h"

#include <memory>

#include "os/dynlib.h"
#include "os/files.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/plugin.h"
#include "tdc/resource.h"

namespace tdc {

namespace {
// One per thread, so last_load_error has to be called on the thread that made the failing load.
thread_local std::string load_error_;
}  // namespace

const std::string& Kernel::last_load_error() const { return load_error_; }

Kernel& Kernel::get() {
    static Kernel* kernel = new Kernel;  // process-wide, never destroyed
    return *kernel;
}

bool Kernel::start() {
    // Refusal comes before any change, so a refused start leaves the directory and the started
    // state as they were.
    if (refuse_start_) return false;
    if (app_dir_.empty()) app_dir_ = os::executable_directory();
    started_ = true;
    journal("kernel.start");
    return true;
}

void Kernel::stop() {
    // Screenshots still queued are written before the kernel goes.
    TextureMgr::get().screenshot_stop_image_saving_thread();
    started_ = false;
    journal("kernel.stop");
}

const char* Kernel::get_codename() const { return codename_.empty() ? nullptr : codename_.c_str(); }

const char* Kernel::app_directory_get() const { return app_dir_.empty() ? nullptr : app_dir_.c_str(); }

void Kernel::app_directory_set(const std::string& dir) { app_dir_ = dir; }

Plugin* Kernel::load_plugin(const char* file_name, u32 load_flags, bool use_search_path) {
    load_error_.clear();
    if (!file_name || !*file_name) {
        load_error_ = "no plugin file name";
        return nullptr;
    }
    const std::string name = file_name;

    // A registered factory wins over a file of the same name on disk, and no path is tried then.
    if (auto factory = PluginFiles::find(name)) {
        Plugin* p = factory();
        if (!p) {
            load_error_ = "plugin file " + name + " made no plugin";
            return nullptr;
        }
        PluginMgr::get().insert_plugin(p);
        journal("kernel.load_plugin " + name);
        return p;
    }

    std::vector<std::string> candidates;
    // A name with a slash is taken as a path and tried alone. A bare "x.so" is tried in the
    // application directory first, then in the search directories in the order they were added,
    // then as it stands.
    if (name.find('/') != std::string::npos) {
        candidates.push_back(name);
    } else {
        if (!app_dir_.empty()) candidates.push_back(os::join_path(app_dir_, name));
        if (use_search_path) {
            for (const std::string& dir : plugin_search_path())
                candidates.push_back(os::join_path(dir, name));
            candidates.push_back(name);
        }
    }

    auto lib = std::make_unique<os::DynLib>();
    for (const auto& c : candidates) {
        if (lib->open(c)) break;
        load_error_ = lib->last_error();
    }
    if (!lib->is_open()) {
        // Reached with no reason set when there was nothing to try, as for a bare name with no
        // application directory and the search path off.
        if (load_error_.empty()) load_error_ = "plugin file " + name + " not found";
        return nullptr;
    }
    auto create = reinterpret_cast<PluginCreateFn>(lib->symbol(kPluginEntrySymbol));
    if (!create) {
        load_error_ = "plugin file " + name + " has no entry " + kPluginEntrySymbol;
        return nullptr;
    }
    Plugin* p = create();
    if (!p) {
        load_error_ = "plugin file " + name + " made no plugin";
        return nullptr;
    }
    // Has to come before the insertion, which moves lib away and leaves it null here.
    p->directory_ = lib->directory();
    PluginMgr::get().insert_plugin(p, std::move(lib));
    journal("kernel.load_plugin " + name);
    return p;
}

int Kernel::unload_plugin(Plugin* plugin) {
    if (!plugin) return 0;
    return PluginMgr::get().unload_plugin(plugin);
}

void Kernel::plugin_search_path_add_dir(const char* dir) {
    if (!dir || !*dir) return;
    std::lock_guard lock(search_path_mutex_);
    // Compares the exact text, so "a" and "a/" are two entries; a repeated directory keeps its
    // first position.
    for (const std::string& d : search_path_)
        if (d == dir) return;
    search_path_.emplace_back(dir);
    journal(std::string("kernel.plugin_search_path_add_dir ") + dir);
}

std::vector<std::string> Kernel::plugin_search_path() const {
    // Hands out a copy, so load_plugin can open libraries without holding the lock.
    std::lock_guard lock(search_path_mutex_);
    return search_path_;
}

void Kernel::initialize_all_plugins() {
    for (Plugin* p : PluginMgr::get().plugins()) p->initialize();
}

void Kernel::terminate_all_plugins() {
    for (Plugin* p : PluginMgr::get().plugins()) p->terminate();
}

void Kernel::start_all_plugins() {
    for (Plugin* p : PluginMgr::get().plugins()) p->start();
}

void Kernel::stop_all_plugins() {
    // Plugins that do not allow stopping are passed over here, whereas terminate_all_plugins makes
    // no such check.
    for (Plugin* p : PluginMgr::get().plugins())
        if (p->stop_is_enabled()) p->stop();
}

bool Kernel::init_texture_mgr_core_image_plugins() {
    journal("kernel.init_texture_mgr_core_image_plugins");
    return true;
}

}  // namespace tdc
