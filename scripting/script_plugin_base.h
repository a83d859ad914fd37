#pragma once
// What the engine's own scripting plugins share: init and terminate that trace once per change,
// and the guard that keeps exceptions inside a plugin operation.

#include <exception>

#include "tdn/kmod_script.h"

namespace tdn {

class ScriptPluginBase : public KmodScript {
public:
    bool init() override;
    void terminate() override;

protected:
    explicit ScriptPluginBase(const char* name) : KmodScript(name) {}

    // The plugin's operations are called by the engine, the host and other plugins: nothing the
    // standard library throws (memory) may leave them. Script errors never get here: the
    // interpreters report them through their own protected calls.
    template <class Result, class Body>
    Result guarded(const char* operation, Result failure, Body&& body) {
        try {
            return body();
        } catch (const std::exception& e) {
            tracef_error("%s plugin %s failed: %s", get_name(), operation, e.what());
            return failure;
        }
    }

private:
    bool initialised_ = false;
};

}  // namespace tdn
