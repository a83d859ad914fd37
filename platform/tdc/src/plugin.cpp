/*
 * Gives plugins their logging and refusal helpers, keeps a table of factories by file name, and
 * keeps the list of live plugins. A plugin enters the manager through insert_plugin, which gives
 * it an id, and leaves through unload_plugin, which deletes it. The factory table and the manager
 * each have a mutex of their own, and both live until the process ends.
 */
#include "tdc/plugin.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "os/dynlib.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

Plugin::Plugin(u32 type, const char* name) : type_(type), name_(name ? name : "") {}

Plugin::~Plugin() = default;

// A va_list can be set up only inside the variadic function itself, so each level needs its own
// body; the macro keeps those bodies identical.
#define TDC_PLUGIN_TRACE(name, level)              \
    void Plugin::name(const char* format, ...) {   \
        va_list args;                              \
        va_start(args, format);                    \
        LogMgr::get().vtrace(level, format, args); \
        va_end(args);                              \
    }
TDC_PLUGIN_TRACE(tracef, LogLevel::info)
TDC_PLUGIN_TRACE(tracef_warning, LogLevel::warning)
TDC_PLUGIN_TRACE(tracef_error, LogLevel::error)
TDC_PLUGIN_TRACE(tracef_debug, LogLevel::debug)
#undef TDC_PLUGIN_TRACE

bool Plugin::refuse_v(const char* op, const char* format, va_list args) {
    // Longer text is cut to 511 characters and still terminated. It is then passed as a "%s"
    // argument, so a percent sign in it is not read as a format again.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    tracef_warning("%s %s: %s", get_name(), op, text);
    return false;
}

bool Plugin::refuse(const char* op, const char* format, ...) {
    va_list args;
    va_start(args, format);
    refuse_v(op, format, args);
    va_end(args);
    return false;
}

namespace {
// Created on first use and never destroyed, so code that runs during static initialization or
// shutdown still finds it; files() does the same for the table.
std::mutex& files_mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<std::string, PluginFiles::Factory>& files() {
    static auto* f = new std::map<std::string, PluginFiles::Factory>;
    return *f;
}
}  // namespace

void PluginFiles::add(const std::string& file_name, Factory factory) {
    std::lock_guard lock(files_mutex());
    files()[file_name] = std::move(factory);
}

void PluginFiles::remove(const std::string& file_name) {
    std::lock_guard lock(files_mutex());
    files().erase(file_name);
}

void PluginFiles::clear() {
    std::lock_guard lock(files_mutex());
    files().clear();
}

// The factory is returned by value, so the caller can use it after the lock is released even if
// the name is removed meanwhile. An unknown name gives an empty Factory.
PluginFiles::Factory PluginFiles::find(const std::string& file_name) {
    std::lock_guard lock(files_mutex());
    auto it = files().find(file_name);
    return it == files().end() ? Factory{} : it->second;
}

// Destroying an Entry does not delete its plugin, which is a raw pointer; unload_plugin does that
// explicitly.
struct PluginMgr::Entry {
    Plugin* plugin = nullptr;
    std::unique_ptr<os::DynLib> library;  // closed after the plugin is deleted
};

PluginMgr& PluginMgr::get() {
    static PluginMgr* mgr = new PluginMgr;
    return *mgr;
}

u32 PluginMgr::insert_plugin(Plugin* plugin) { return insert_plugin(plugin, nullptr); }

// Inserting a plugin that is already listed returns its existing id and adds no second entry. Null
// gives 0, which is never an inserted plugin's id as long as GenId::next() does not return it.
u32 PluginMgr::insert_plugin(Plugin* plugin, std::unique_ptr<os::DynLib> library) {
    if (!plugin) return 0;
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e->plugin == plugin) return plugin->id_;
    if (plugin->id_ == 0) plugin->id_ = GenId::next();
    auto e = std::make_unique<Entry>();
    e->plugin = plugin;
    e->library = std::move(library);
    entries_.push_back(std::move(e));
    journal(std::string("plugin.insert ") + plugin->get_name());
    return plugin->id_;
}

// The lock covers the search only; the pointer is good until unload_plugin deletes the plugin.
Plugin* PluginMgr::get_plugin(u32 id) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e->plugin->id_ == id) return e->plugin;
    return nullptr;
}

bool PluginMgr::contains(const Plugin* plugin) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e->plugin == plugin; });
}

// The entry leaves the list under the lock, but the plugin is deleted after the lock is released,
// so its destructor runs without the mutex held. Pointers are only compared, so one that is not
// listed is not dereferenced and gives 0.
int PluginMgr::unload_plugin(Plugin* plugin) {
    std::unique_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->plugin == plugin; });
        if (it == entries_.end()) return 0;
        entry = std::move(*it);
        entries_.erase(it);
    }
    journal(std::string("plugin.unload ") + entry->plugin->get_name());
    // The destructor's code may lie in the library, so the library has to stay loaded until the
    // delete returns.
    delete entry->plugin;
    entry->plugin = nullptr;
    entry->library.reset();
    return 1;
}

std::vector<Plugin*> PluginMgr::plugins() const {
    std::lock_guard lock(mutex_);
    std::vector<Plugin*> out;
    for (auto& e : entries_) out.push_back(e->plugin);
    return out;
}

size_t PluginMgr::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace tdc
