#pragma once
// How a family reaches its plugin's interface: loading (the kind's getter, which loads the
// registered file on first use and tries again after a failed load) or cached only (the engine's
// cache slot, never loading). A plugin bound to the kind that is not of the family's interface is
// treated as absent. Every null answer is traced as the caller's failure, its repeats collapsed.

#include <cctype>
#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"

namespace tdn {

namespace plugin_access {

template <class Interface>
Interface* as_interface(tdc::Plugin* plugin, PluginKind kind, const CallSite& site) {
    if (!plugin) return nullptr;
    auto* family = dynamic_cast<Interface*>(plugin);
    if (!family)
        fail_at(site, "the plugin bound to \"%s\" (%s) does not offer the kind's operations",
                plugin_kind_info(kind).name, plugin->get_name());
    return family;
}

// "tdn_box2d_start" for "Box2D": the start function of a kind's family.
inline std::string start_function(PluginKind kind) {
    std::string name = "tdn_";
    for (const char* c = plugin_kind_info(kind).name; *c; ++c)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name + "_start";
}

// A loading getter's answer as the kind's interface: null, traced, when no plugin is there.
template <class Interface>
Interface* loaded_interface(tdc::Plugin* plugin, PluginKind kind, const CallSite& site) {
    if (!plugin) {
        fail_at(site, "no \"%s\" plugin (no file registered for it, or the file did not load)",
                plugin_kind_info(kind).name);
        return nullptr;
    }
    return as_interface<Interface>(plugin, kind, site);
}

}  // namespace plugin_access

// The kind's interface, loading the plugin when it is not loaded yet; null when none is there.
template <class Interface>
Interface* loading(PluginKind kind, const CallSite& site = CallSite::current()) {
    return plugin_access::loaded_interface<Interface>(engine_state_get_plugin(engine_state_get(), kind), kind,
                                                      site);
}
// The same through the family's own getter, when it does more after a load.
template <class Interface>
Interface* loading(PluginKind kind, tdc::Plugin* (*getter)(), const CallSite& site = CallSite::current()) {
    return plugin_access::loaded_interface<Interface>(getter(), kind, site);
}

// The kind's interface while it is loaded; null, loading nothing, while it is not. The trace names
// `loader` as a function that loads it (the family's start function by default).
template <class Interface>
Interface* cached(PluginKind kind, const char* loader, const CallSite& site = CallSite::current()) {
    tdc::Plugin* plugin = engine_state_plugin_slot(*engine_state_get(), kind).load(std::memory_order_acquire);
    if (!plugin) {
        fail_at(site, "the %s plugin is not loaded (call a loading function such as %s first)",
                plugin_kind_info(kind).name, loader);
        return nullptr;
    }
    return plugin_access::as_interface<Interface>(plugin, kind, site);
}
template <class Interface>
Interface* cached(PluginKind kind, const CallSite& site = CallSite::current()) {
    return cached<Interface>(kind, plugin_access::start_function(kind).c_str(), site);
}

// The kind's interface while it is loaded, or null; loading and tracing nothing, for a question
// whose plain answer without the plugin is no.
template <class Interface>
Interface* loaded_quietly(PluginKind kind) {
    return dynamic_cast<Interface*>(
        engine_state_plugin_slot(*engine_state_get(), kind).load(std::memory_order_acquire));
}

// A creator's out-pointer is required; it is refused before the operation is called.
inline bool has_id_out(const int* out, const char* what, const CallSite& site = CallSite::current()) {
    return out || fail_at(site, "no out-pointer for the %s id", what);
}

// A creator writes whatever id the plugin made, when it has an out-pointer, and answers true only
// for a real one.
inline bool id_written(int id, int* out, const char* what, const CallSite& site = CallSite::current()) {
    if (out) *out = id;
    return id > 0 || fail_at(site, "the plugin made no %s (it answered %d)", what, id);
}
// The same for a creator whose out-pointer was required.
inline bool id_made(int id, int* out, const char* what, const CallSite& site = CallSite::current()) {
    return id_written(id, out, what, site);
}

}  // namespace tdn
