#pragma once
// The Python 3.11 scripting plugin: the scripting-plugin interface on the embedded interpreter.
//
// States: what the interface calls a state is a Python namespace (a module dictionary) here. The
// plugin makes its own on request (new_state) and keeps one as its master. A script that arrives
// holding a state the plugin did not make (its window's Lua state) gets a namespace kept for that
// state, so that the Python scripts of one window share their globals as its Lua scripts do.
// A script's compiled code is kept in its namespace under the script's name, as the Lua plugin
// keeps a chunk as a global of its state.
//
// Every operation takes the interpreter lock, on whatever thread calls it; the plugin's data is
// only touched under that lock. The plugin lock (the operations' lock flag) is taken before it.

#include <Python.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "python_bridge.h"
#include "scripting/script_plugin_base.h"

namespace python_plugin {

class PythonPlugin final : public tdn::ScriptPluginBase {
public:
    PythonPlugin();
    ~PythonPlugin() override;

    bool init() override;
    void terminate() override;
    bool start() override;
    bool stop() override;

    bool register_libs() override;
    tdn::SCRIPT_LANGUAGE get_language() override { return tdn::SCRIPT_LANGUAGE_PYTHON_3_11; }
    bool set_share_state(bool share) override;
    bool execute_command(const char* text, bool lock) override;
    bool execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) override;
    bool run_script(tdn::Script* script) override;
    bool compile_text(const char* text, const char* chunk_name, bool lock) override;
    bool compile_script(tdn::Script* script, bool lock) override;
    bool reset_script(tdn::Script* script) override;
    lua_State* new_state(void* context) override;
    bool close_state(lua_State* state) override;
    bool set_python_home(const char* home) override;
    bool set_python_path(const char* path) override;
    void dump_all_funcs(int format) override;
    bool call_global_function(lua_State* state, const char* name, bool check_only) override;
    void set_param_1i(const char* name, int value) override {}
    int reserved() override { return 0; }

private:
    struct Namespace {
        PyObject* globals = nullptr;
        PyObject* code = nullptr;  // script name -> code object
        bool own = false;          // made by new_state, closed by close_state
    };

    // The namespace of an interface state: its own, the one kept for a foreign state (made on
    // first use), the master's for null. Null before start. Interpreter lock held.
    Namespace* namespace_of(lua_State* state);
    lua_State* key_of(Namespace* ns) { return reinterpret_cast<lua_State*>(ns); }
    Namespace* make_namespace(bool own);
    void drop_namespace(Namespace* ns);

    bool compile_locked(tdn::Script* script);
    // Runs `text` as a fresh module text in `ns`; on failure the error is kept and traced as an
    // executed text's ("*** RUNTIME ERROR *** > %s") and also handed to `error`.
    bool execute_text(Namespace* ns, const char* text, size_t length, const char* chunk_name,
                      std::string* error);
    bool run_locked(tdn::Script* script);
    // Builds and installs the modules of the libraries under the current prefix, unless they are.
    bool ensure_libraries();

    bool started_ = false;  // under the interpreter lock (and the runtime's own lock)
    bool runtime_held_ = false;
    bool start_failed_ = false;  // traced once; every operation then fails with its text
    bool share_state_ = true;
    std::string home_;
    std::string path_;
    tdc::ThreadLock plugin_lock_;

    // Under the interpreter lock.
    std::unique_ptr<Namespace> master_;
    std::map<const void*, std::unique_ptr<Namespace>> namespaces_;
    // The bridge of each prefix built: functions that scripts keep may still point into one.
    std::vector<std::unique_ptr<LibraryBridge>> bridges_;
    LibraryBridge* installed_ = nullptr;
};

}  // namespace python_plugin
