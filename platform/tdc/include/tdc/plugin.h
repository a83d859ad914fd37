#pragma once
// Plugins of the core library: the base interface, the manager of loaded plugins, and the agreed
// entry symbol of a plugin file.

#include <cstdarg>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tdc/types.h"

namespace os {
class DynLib;
}

namespace tdc {

enum PLUGIN_TYPE : u32 {
    PLUGIN_TYPE_RENDERER = 1,
    PLUGIN_TYPE_AUDIO = 2,
    PLUGIN_TYPE_IMAGE_CODEC = 3,
    PLUGIN_TYPE_VIDEO = 4,
    PLUGIN_TYPE_3D_LOADER = 5,
    PLUGIN_TYPE_SCRIPTING = 9,
    PLUGIN_TYPE_COMPUTE = 10,
    PLUGIN_TYPE_PHYSICS = 11,
    PLUGIN_TYPE_GPU_MONITOR = 12,
    PLUGIN_TYPE_GENERAL = 13,
};

// The nine base operations, in table order; a family's own operations follow in subclasses.
class Plugin {
public:
    Plugin(u32 type, const char* name);
    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual void tracef(const char* format, ...) TDC_PRINTF(2, 3);
    virtual void tracef_warning(const char* format, ...) TDC_PRINTF(2, 3);
    virtual void tracef_error(const char* format, ...) TDC_PRINTF(2, 3);
    virtual void tracef_debug(const char* format, ...) TDC_PRINTF(2, 3);
    virtual bool init() { return true; }
    virtual void terminate() {}
    virtual bool start() { return true; }
    virtual bool stop() { return true; }

    // init, its answer kept: a plugin is initialised once its init succeeded. A plugin that cannot
    // work yet (a device plugin without its device) says so by answering false.
    bool initialize() {
        initialized_ = init();
        return initialized_;
    }
    bool is_initialized() const { return initialized_; }

    u32 get_id() const { return id_; }
    u32 get_type() const { return type_; }
    const char* get_name() const { return name_.c_str(); }
    bool stop_is_enabled() const { return stop_enabled_; }
    // The directory of the file the plugin was loaded from, with its final '/'; null for a plugin
    // made in process.
    const char* get_plugin_directory() const { return directory_.empty() ? nullptr : directory_.c_str(); }
    // The refusal below with its arguments already gathered, for the plugin's own helpers.
    bool refuse_v(const char* op, const char* format, va_list args);

protected:
    // Input the plugin refuses: the warning "<name> <op>: <text>" through tracef_warning. False, so
    // that an operation can answer with it.
    bool refuse(const char* op, const char* format, ...) TDC_PRINTF(3, 4);
    void set_stop_enabled(bool on) { stop_enabled_ = on; }
    void set_name(const char* name) { name_ = name ? name : ""; }

private:
    friend class PluginMgr;
    friend class Kernel;
    u32 id_ = 0;
    u32 type_;
    std::string name_;
    std::string directory_;
    bool stop_enabled_ = true;
    bool initialized_ = false;
};

// Plugin files export this C function; it returns a heap plugin that the manager later deletes.
using PluginCreateFn = Plugin* (*)();
inline constexpr const char* kPluginEntrySymbol = "tdc_plugin_create";

// Files that the kernel resolves in-process, by exact file name, before it looks at the disk.
// Tests and built-in plugins register factories here.
class PluginFiles {
public:
    using Factory = std::function<Plugin*()>;
    static void add(const std::string& file_name, Factory factory);
    static void remove(const std::string& file_name);
    static void clear();
    static Factory find(const std::string& file_name);
};

// Owns every loaded plugin, with the library it came from.
class PluginMgr {
public:
    static PluginMgr& get();

    // Gives the plugin a fresh id (when it has none) and takes ownership; returns the id.
    u32 insert_plugin(Plugin* plugin);
    u32 insert_plugin(Plugin* plugin, std::unique_ptr<os::DynLib> library);
    Plugin* get_plugin(u32 id) const;
    bool contains(const Plugin* plugin) const;
    // Deletes the plugin and closes its library. 1 when it was loaded, 0 otherwise.
    int unload_plugin(Plugin* plugin);
    std::vector<Plugin*> plugins() const;
    size_t count() const;

private:
    PluginMgr() = default;
    struct Entry;
    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tdc

// Declares the entry symbol of a plugin file.
#define TDC_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
