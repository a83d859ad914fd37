#pragma once
// The Lua core plugin: the engine's built-in scripting plugin for Lua 5.4. It owns every Lua state
// it creates (a master state, a secondary state used only to check syntax, and the states made on
// request for windows, scripts and script threads) and compiles, runs and reports scripts in them.
//
// Threads: a Lua state is used by one thread at a time (its caller's business). The plugin's own
// data (its list of states, the master and secondary states) are guarded by its data lock, since
// script threads create and close states while the frame thread runs; the last error and the
// prefix are the base's. The optional plugin lock is the one callers ask for with the lock flag.
//
// Memory: every state allocates within the plugin's memory limit (scripting/lua/lua_memory.h),
// taken when the state is made. A plugin starts with the process-wide default, which the host sets
// through the facade.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "scripting/script_plugin_base.h"
#include "tdc/thread.h"

namespace tdn {

class LuaCorePlugin final : public ScriptPluginBase {
public:
    // A null prefix keeps the default "td_".
    explicit LuaCorePlugin(const char* prefix);
    ~LuaCorePlugin() override;

    bool start() override;
    bool stop() override;

    bool register_libs() override;
    SCRIPT_LANGUAGE get_language() override { return SCRIPT_LANGUAGE_LUA; }
    bool set_share_state(bool share) override;
    bool execute_command(const char* text, bool lock) override;
    bool execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) override;
    bool run_script(Script* script) override;
    bool compile_text(const char* text, const char* chunk_name, bool lock) override;
    bool compile_script(Script* script, bool lock) override;
    bool reset_script(Script* script) override;
    lua_State* new_state(void* context) override;
    bool close_state(lua_State* state) override;
    bool set_python_home(const char* home) override { return false; }
    bool set_python_path(const char* path) override { return false; }
    void dump_all_funcs(int format) override;
    bool call_global_function(lua_State* state, const char* name, bool check_only) override;
    void set_param_1i(const char* name, int value) override {}
    int reserved() override { return 0; }

    bool get_share_state() const { return share_state_; }
    // The limit, in bytes, of each state the plugin makes from now on; 0 keeps the current one.
    void set_memory_limit(u64 bytes);
    u64 get_memory_limit() const { return memory_limit_.load(std::memory_order_relaxed); }
    // The limit that plugins made from now on start with (kLuaDefaultMemoryLimit until set); 0
    // keeps the current one.
    static void set_default_memory_limit(u64 bytes);
    static u64 get_default_memory_limit();
    bool is_started() const;
    lua_State* get_master_state() const;
    lua_State* get_secondary_state() const;
    size_t get_state_count() const;

private:
    struct StateCloser {
        void operator()(lua_State* state) const;
    };
    using StatePtr = std::unique_ptr<lua_State, StateCloser>;

    // Creates a state with the standard libraries and lists it; null on failure (traced).
    lua_State* create_state(bool verbose);
    bool compile_script_unlocked(Script* script);
    // Loads and runs a text with no results. On failure the error text (when it has one) is the
    // plugin's last error and `error` receives it.
    bool execute_buffer(lua_State* state, const char* text, size_t length, const char* chunk_name,
                        std::string* error);

    mutable tdc::ThreadLock data_lock_;
    tdc::ThreadLock plugin_lock_;

    // Under data_lock_.
    std::vector<StatePtr> states_;
    lua_State* master_ = nullptr;
    lua_State* secondary_ = nullptr;
    bool started_ = false;

    bool share_state_ = true;
    std::atomic<u64> memory_limit_;
};

}  // namespace tdn
