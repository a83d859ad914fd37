#pragma once
// What the engine's own scripting plugins share: init and terminate that trace once per change,
// the library prefix and the last error, and the guard that keeps exceptions inside a plugin
// operation.

#include <exception>
#include <string>

#include "tdc/thread.h"
#include "tdn/kmod_script.h"
#include "tdn/script.h"

namespace tdn {

class ScriptPluginBase : public KmodScript {
public:
    bool init() override;
    void terminate() override;

    bool set_lib_prefix(const char* prefix) override;
    std::string get_lib_prefix() const;
    // The text stays valid for the calling thread until that thread calls get_last_error again
    // (on any of the engine's scripting plugins): each thread is handed its own copy.
    const char* get_last_error() override;

protected:
    // A null prefix keeps the default "td_".
    ScriptPluginBase(const char* name, const char* prefix);

    void set_last_error(std::string text);

    // Live coding runs the file's current text at every run instead of the compiled code. When the
    // script is live-coded and has a file (reloaded first when a reload is due and it succeeds),
    // `execute(source, length, file name, &error)` runs that text, the error count and message are
    // kept, and the answer is true with the run's result in `*result`; otherwise the answer is
    // false and the script takes its normal path.
    template <class Execute>
    bool run_live_coded(Script* script, Execute&& execute, bool* result) {
        if (!script->live_coding) return false;
        const bool reloaded = !script->update_from_file_pending || script->update_from_file(nullptr);
        if (!reloaded || !script->filename) return false;
        std::string error;
        const char* source = script->source_code ? script->source_code : "";
        const size_t length = script->source_code ? static_cast<size_t>(script->source_code_len) : 0;
        if (execute(source, length, script->filename, &error)) {
            if (script->error_count > 0) tracef("OK");
            script->error_count = 0;
            script->set_error_msg(nullptr);
            *result = true;
            return true;
        }
        if (++script->error_count == 1)
            tracef_error("*** RUNTIME ERROR *** > SCRIPT:[\"%s\"] > %s", script->name ? script->name : "",
                         error.c_str());
        script->set_error_msg(error.c_str());
        *result = false;
        return true;
    }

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

    // The prefix and the last error are read and written by any thread, apart from the plugin's
    // other data: nothing else is locked while this is held.
    mutable tdc::ThreadLock text_lock_;
    std::string prefix_ = "td_";
    std::string last_error_;
    bool has_last_error_ = false;
};

}  // namespace tdn
