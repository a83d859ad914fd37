#pragma once
// How the FleX exports reach the plugin while it is loaded (never loading it).

#include "api/physics/plugin_access.h"
#include "tdc/flex_plugin.h"

namespace tdn::flex {

inline tdc::FleXPlugin* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<tdc::FleXPlugin>(PluginKind::FleX, site);
}

}  // namespace tdn::flex
