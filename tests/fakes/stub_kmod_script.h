/*
 * Implements the scripting plugin interface with fixed answers, so a derived test class overrides
 * just the operations it is about; the lifecycle calls succeed, the language operations fail, and
 * no script or Lua state passed in is touched.
 */
#pragma once
// A scripting plugin that does nothing: every language operation answers false or nothing.
// Tests derive from it to record or script the operations they care about.

#include "tdn/kmod_script.h"

namespace test_fakes {

class StubKmodScript : public tdn::KmodScript {
public:
    explicit StubKmodScript(const char* name) : tdn::KmodScript(name) {}

    // True, as start and stop also answer, so a caller that checks these results carries on as
    // with a working plugin.
    bool init() override { return true; }
    void terminate() override {}
    bool start() override { return true; }
    bool stop() override { return true; }
    bool register_libs() override { return false; }
    tdn::SCRIPT_LANGUAGE get_language() override { return language; }
    bool set_lib_prefix(const char*) override { return false; }
    bool set_share_state(bool) override { return false; }
    bool execute_command(const char*, bool) override { return false; }
    bool execute_command_on_state(lua_State*, const char*, u64, bool) override { return false; }
    bool run_script(tdn::Script*) override { return false; }
    bool compile_text(const char*, const char*, bool) override { return false; }
    bool compile_script(tdn::Script*, bool) override { return false; }
    bool reset_script(tdn::Script*) override { return false; }
    // Null even after an operation has answered false, so the pointer needs a check before it is
    // read as text.
    const char* get_last_error() override { return nullptr; }
    // No state is made, so close_state has nothing to free; a derived class that returns real
    // states needs to override both.
    lua_State* new_state(void*) override { return nullptr; }
    bool close_state(lua_State*) override { return false; }
    bool set_python_home(const char*) override { return false; }
    bool set_python_path(const char*) override { return false; }
    void dump_all_funcs(int) override {}
    bool call_global_function(lua_State*, const char*, bool) override { return false; }
    void set_param_1i(const char*, int) override {}
    int reserved() override { return 0; }

    // Read by get_language at each call, so setting it changes the answer from then on without an
    // override.
    tdn::SCRIPT_LANGUAGE language = tdn::SCRIPT_LANGUAGE_LUA;
};

}  // namespace test_fakes
