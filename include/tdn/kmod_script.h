#pragma once
// The interface of a scripting-language plugin: the core plugin operations followed by the
// language operations, in table order. Every operation reports failure by its result; none lets
// an exception or a script error reach the caller.
//
// The lock flag of the execute and compile operations asks the plugin to hold its own lock for
// the operation; the engine passes false, the flag is for callers outside it (plugins, the host).

#include "tdc/plugin.h"
#include "tdn/export.h"
#include "tdn/types.h"

struct lua_State;

namespace tdn {

class Script;

class TDN_API KmodScript : public tdc::Plugin {
public:
    explicit KmodScript(const char* name) : tdc::Plugin(tdc::PLUGIN_TYPE_SCRIPTING, name) {}
    ~KmodScript() override = default;

    bool init() override = 0;
    void terminate() override = 0;
    bool start() override = 0;
    bool stop() override = 0;

    virtual bool register_libs() = 0;
    virtual SCRIPT_LANGUAGE get_language() = 0;
    virtual bool set_lib_prefix(const char* prefix) = 0;
    virtual bool set_share_state(bool share) = 0;
    virtual bool execute_command(const char* text, bool lock) = 0;
    // A length of 0 means the whole text up to its terminating zero.
    virtual bool execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) = 0;
    virtual bool run_script(Script* script) = 0;
    // Syntax check only; a null chunk name reads "tdn_lua_noname".
    virtual bool compile_text(const char* text, const char* chunk_name, bool lock) = 0;
    virtual bool compile_script(Script* script, bool lock) = 0;
    virtual bool reset_script(Script* script) = 0;
    // Null before any error. Each plugin documents how long the text stays valid.
    virtual const char* get_last_error() = 0;
    // The context is the caller's window; no plugin uses it.
    virtual lua_State* new_state(void* context) = 0;
    virtual bool close_state(lua_State* state) = 0;
    virtual bool set_python_home(const char* home) = 0;
    virtual bool set_python_path(const char* path) = 0;
    virtual void dump_all_funcs(int format) = 0;
    virtual bool call_global_function(lua_State* state, const char* name, bool check_only) = 0;
    virtual void set_param_1i(const char* name, int value) = 0;
    virtual int reserved() = 0;
};

}  // namespace tdn
