/*
 * Keeps the init state, library prefix and last error for the scripting plugins derived from it.
 * init and terminate act once per change of initialised_, so repeated calls trace nothing. After
 * construction, prefix and error text are touched under text_lock_, because different threads may
 * set and read them at once.
 */
#include "scripting/script_plugin_base.h"

#include <utility>

namespace tdn {

ScriptPluginBase::ScriptPluginBase(const char* name, const char* prefix) : KmodScript(name) {
    if (prefix) prefix_ = prefix;
}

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

bool ScriptPluginBase::set_lib_prefix(const char* prefix) {
    if (!prefix) return false;
    return guarded("set_lib_prefix", false, [&] {
        tdc::ThreadLockGuard guard(text_lock_);
        prefix_ = prefix;
        return true;
    });
}

std::string ScriptPluginBase::get_lib_prefix() const {
    tdc::ThreadLockGuard guard(text_lock_);
    return prefix_;
}

void ScriptPluginBase::set_last_error(std::string text) {
    tdc::ThreadLockGuard guard(text_lock_);
    last_error_ = std::move(text);
    // Tells an empty error text from none at all: until the first error, get_last_error gives
    // null.
    has_last_error_ = true;
}

const char* ScriptPluginBase::get_last_error() {
    return guarded("get_last_error", static_cast<const char*>(nullptr), [&]() -> const char* {
        // Another thread's next error replaces the plugin's text, never the caller's copy.
        thread_local std::string copy;
        tdc::ThreadLockGuard guard(text_lock_);
        if (!has_last_error_) return nullptr;
        // Copied while the lock is held; the returned pointer refers to this copy and so stays
        // usable after the guard is gone.
        copy = last_error_;
        return copy.c_str();
    });
}

}  // namespace tdn
