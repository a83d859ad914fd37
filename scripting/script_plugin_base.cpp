#include "scripting/script_plugin_base.h"

namespace tdn {

bool ScriptPluginBase::init() {
    if (!initialised_) {
        initialised_ = true;
        tracef_debug("plugin %s (id=%d) - initialize()", get_name(), static_cast<int>(get_id()));
    }
    return true;
}

void ScriptPluginBase::terminate() {
    if (initialised_) {
        initialised_ = false;
        tracef_debug("plugin %s (id=%d) - terminate()", get_name(), static_cast<int>(get_id()));
    }
}

}  // namespace tdn
