#pragma once
// The Wren core plugin: the engine's built-in scripting plugin for Wren 0.4.0. One virtual machine
// serves every Wren script of every window; scripts give themselves the engine's native functions
// by declaring a class `td_utils` with foreign methods (see wren_core_plugin.cpp).
//
// Every script runs as a body of the one module "main", so that what an INIT script declares
// (the `td_utils` class, variables, classes) stays visible to the scripts that run later. A
// script is compiled into "main" once and its compiled body runs again at each run, so that its
// module-level declarations are made once and assigned at every run; it is compiled again only
// when its source text has changed since (a queued update, live coding), and the new text may
// declare again what earlier texts declared. Compiled bodies are kept by script name, as the Lua
// plugin keeps its chunks.
//
// Threads: script threads run scripts too, and the virtual machine runs one fiber at a time. The
// plugin lock is held around everything that touches the virtual machine (start, stop, running
// a script); the last error and the prefix are the base's, under a lock of their own, so that
// readers need not wait for a run to end.

#include <string>
#include <unordered_map>

#include "scripting/script_plugin_base.h"
#include "tdc/thread.h"

struct WrenVM;
struct WrenHandle;

namespace tdn {

class KmodScriptWren final : public ScriptPluginBase {
public:
    // A null prefix keeps the default "td_".
    explicit KmodScriptWren(const char* prefix);
    ~KmodScriptWren() override;

    bool start() override;
    bool stop() override;

    bool register_libs() override { return true; }
    SCRIPT_LANGUAGE get_language() override { return SCRIPT_LANGUAGE_WREN; }
    bool set_share_state(bool share) override { return false; }
    bool execute_command(const char* text, bool lock) override { return false; }
    bool execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) override {
        return false;
    }
    bool run_script(Script* script) override;
    bool compile_text(const char* text, const char* chunk_name, bool lock) override { return true; }
    bool compile_script(Script* script, bool lock) override { return script != nullptr; }
    bool reset_script(Script* script) override { return script != nullptr; }
    lua_State* new_state(void* context) override { return nullptr; }
    bool close_state(lua_State* state) override { return false; }
    bool set_python_home(const char* home) override { return false; }
    bool set_python_path(const char* path) override { return false; }
    void dump_all_funcs(int format) override {}
    bool call_global_function(lua_State* state, const char* name, bool check_only) override { return false; }
    void set_param_1i(const char* name, int value) override {}
    int reserved() override { return 0; }

    bool is_started() const;

private:
    // A script's compiled body and what it was compiled from.
    struct Compiled {
        std::string source;
        WrenHandle* body = nullptr;  // null until a compile of `source` succeeded
    };

    // The virtual machine's error function (type is a WrenErrorType).
    void report_error(int type, const char* module, int line, const char* message);
    // The compiled body of the script's current text, compiling it when needed; null after a
    // compile error (reported). Under plugin_lock_.
    WrenHandle* body_of(const char* name, const char* source);
    // Releases every handle and frees the virtual machine. Under plugin_lock_.
    void free_vm();

    mutable tdc::ThreadLock plugin_lock_;
    // Under plugin_lock_.
    WrenVM* vm_ = nullptr;
    WrenHandle* call_handle_ = nullptr;  // "call()", which runs a compiled body
    std::unordered_map<std::string, Compiled> compiled_;
    bool started_ = false;
};

}  // namespace tdn
