#pragma once
// What the demo-library exports and td_dl share: the plugin (loading, or loaded only), the
// window's objects handed to it, and the demo-directory rule of its file names.

#include <string>

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/demolib.h"

namespace tdn::demolib {

// The plugin, loading it on first use; null (traced) without one.
tdc::DemoLibPlugin* loading(const CallSite& site = CallSite::current());
// The loaded plugin only; null (traced) while none is loaded.
tdc::DemoLibPlugin* loaded(const CallSite& site = CallSite::current());
// The loaded plugin only, without a trace (the script entries that call a slot themselves).
tdc::DemoLibPlugin* loaded_quietly();

// The window's node of that id when its type is exactly `type`; null otherwise, without a trace
// (an id of another kind passes none to the plugin).
tdc::Node* node_of_type(Window3d& window, int id, u32 type);

// The name itself when absolute, else the demo directory followed directly by it.
std::string demo_path(const char* name, bool absolute);

}  // namespace tdn::demolib
