#include "scripting/lua/lua_core_plugin.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>

#include "scripting/lua/lua_interrupt.h"
#include "scripting/lua/lua_memory.h"
#include "scripting/lua/lua_support.h"
#include "scripting/lua_libs.h"
#include "scripting/script_interrupt.h"
#include "tdn/script.h"

namespace tdn {

namespace {

// The engine loads source text only: Lua does not verify bytecode, so a crafted binary chunk
// could break the state. Lua's own load, loadfile and dofile stay as Lua has them.
constexpr const char* kTextOnly = "t";
constexpr const char* kCommandChunk = "_exelua_";
constexpr const char* kNoChunkName = "tdn_lua_noname";

const char* text_or_empty(const char* text) { return text ? text : ""; }

std::atomic<u64> g_default_memory_limit{kLuaDefaultMemoryLimit};

size_t memory_limit_size(u64 bytes) { return bytes > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(bytes); }

// A compiled script keeps its global's name as a Lua string in the registry of its state, under
// the script's address, so that a run reads the global without making the string again.
void keep_global_key(lua_State* state, const Script* script, const char* name) {
    lua_pushstring(state, name);
    lua_rawsetp(state, LUA_REGISTRYINDEX, script);
}

// Whether the Lua string of `length` bytes is the zero-terminated text (names are short: a loop
// beats a library call here).
bool same_text(const char* lua_text, size_t length, const char* text) {
    for (size_t i = 0; i < length; ++i)
        if (lua_text[i] != text[i]) return false;
    return text[length] == '\0';
}

// Pushes the global named after the script, as lua_getglobal would find it, when that needs no
// metamethod: a raw read with the kept key, which makes no string and raises no error. The
// globals table stays below it. False (the stack as it was) when the state keeps no key of that
// name for the script (compiled in another state, renamed since) or the raw value is nil (a
// metatable of the globals may still answer).
bool push_script_global(lua_State* state, const Script* script, const char* name) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    bool found = lua_rawgetp(state, LUA_REGISTRYINDEX, script) == LUA_TSTRING;
    if (found) {
        size_t length = 0;
        const char* key = lua_tolstring(state, -1, &length);
        found = same_text(key, length, name) && lua_rawget(state, -2) != LUA_TNIL;
    }
    if (!found) lua_pop(state, 2);
    return found;
}

}  // namespace

void LuaCorePlugin::StateCloser::operator()(lua_State* state) const {
    lua_interrupt_unwatch(state);
    lua_gc(state, LUA_GCCOLLECT);
    lua_close_limited_state(state);
}

LuaCorePlugin::LuaCorePlugin(const char* prefix)
    : ScriptPluginBase("Lua", prefix), memory_limit_(get_default_memory_limit()) {}

void LuaCorePlugin::set_memory_limit(u64 bytes) {
    if (bytes) memory_limit_.store(bytes, std::memory_order_relaxed);
}

void LuaCorePlugin::set_default_memory_limit(u64 bytes) {
    if (bytes) g_default_memory_limit.store(bytes, std::memory_order_relaxed);
}

u64 LuaCorePlugin::get_default_memory_limit() {
    return g_default_memory_limit.load(std::memory_order_relaxed);
}

// States left by a plugin that was never stopped are still its own.
LuaCorePlugin::~LuaCorePlugin() {
    for (StatePtr& state : states_) state.reset();
}

bool LuaCorePlugin::start() {
    return guarded("start", false, [&] {
        tdc::ThreadLockGuard guard(data_lock_);
        if (started_) return true;
        // The release of the Lua this engine is built and linked with.
        tracef("Lua version: %s", LUA_RELEASE);
        lua_State* master = create_state(true);
        lua_State* secondary = master ? create_state(false) : nullptr;
        if (!secondary) {
            if (master) close_state(master);
            return false;
        }
        master_ = master;
        secondary_ = secondary;
        started_ = true;
        tracef("initialization ok.");
        return true;
    });
}

bool LuaCorePlugin::stop() {
    std::vector<StatePtr> closing;
    {
        tdc::ThreadLockGuard guard(data_lock_);
        if (!started_) return true;
        closing.swap(states_);
        master_ = nullptr;
        secondary_ = nullptr;
        started_ = false;
    }
    // Closed outside the lock, in creation order: finalizers may call back into the plugin.
    for (StatePtr& state : closing) state.reset();
    return true;
}

lua_State* LuaCorePlugin::create_state(bool verbose) {
    const u64 limit = get_memory_limit();
    StatePtr state(lua_new_limited_state(memory_limit_size(limit)));
    if (!state) {
        tracef_error("Lua state could not be created (memory limit %llu bytes).",
                     static_cast<unsigned long long>(limit));
        return nullptr;
    }
    lua_interrupt_watch(state.get());
    if (script_interrupt_requested()) lua_interrupt_arm(state.get());
    lua_gc(state.get(), LUA_GCCOLLECT);
    if (!lua_host_register_libraries(this, state.get(), verbose)) return nullptr;
    lua_State* raw = state.get();
    tdc::ThreadLockGuard guard(data_lock_);
    states_.push_back(std::move(state));
    return raw;
}

lua_State* LuaCorePlugin::new_state(void* context) {
    return guarded("new_state", static_cast<lua_State*>(nullptr), [&]() -> lua_State* {
        lua_State* state = create_state(false);
        if (state) lua_host_register_td_libraries(state, get_lib_prefix().c_str());
        return state;
    });
}

bool LuaCorePlugin::close_state(lua_State* state) {
    if (!state) return false;
    StatePtr closing;
    {
        tdc::ThreadLockGuard guard(data_lock_);
        auto it = std::find_if(states_.begin(), states_.end(),
                               [state](const StatePtr& s) { return s.get() == state; });
        if (it == states_.end()) return false;
        closing = std::move(*it);
        states_.erase(it);
        // A closed state must not stay reachable as the master or the secondary state.
        if (master_ == state) master_ = nullptr;
        if (secondary_ == state) secondary_ = nullptr;
    }
    closing.reset();
    return true;
}

bool LuaCorePlugin::register_libs() {
    return guarded("register_libs", false, [&] {
        // Held throughout: compile_text may be using the secondary state on another thread.
        const std::string prefix = get_lib_prefix();
        tdc::ThreadLockGuard guard(data_lock_);
        bool master = lua_host_register_td_libraries(master_, prefix.c_str());
        bool secondary = lua_host_register_td_libraries(secondary_, prefix.c_str());
        return master && secondary;
    });
}

bool LuaCorePlugin::set_share_state(bool share) {
    share_state_ = share;
    return true;
}

bool LuaCorePlugin::is_started() const {
    tdc::ThreadLockGuard guard(data_lock_);
    return started_;
}

lua_State* LuaCorePlugin::get_master_state() const {
    tdc::ThreadLockGuard guard(data_lock_);
    return master_;
}

lua_State* LuaCorePlugin::get_secondary_state() const {
    tdc::ThreadLockGuard guard(data_lock_);
    return secondary_;
}

size_t LuaCorePlugin::get_state_count() const {
    tdc::ThreadLockGuard guard(data_lock_);
    return states_.size();
}

bool LuaCorePlugin::execute_buffer(lua_State* state, const char* text, size_t length, const char* chunk_name,
                                   std::string* error) {
    if (!state) return false;
    LuaStackGuard guard(state);
    if (!guard.has_room()) return false;
    int status = luaL_loadbufferx(state, text, length, chunk_name, kTextOnly);
    if (status == LUA_OK) status = lua_pcall(state, 0, 0, 0);
    if (status == LUA_OK) return true;
    std::string message;
    if (!lua_error_text(state, -1, message) || message.empty()) return false;
    set_last_error(message);
    tracef_error("*** RUNTIME ERROR *** > %s", message.c_str());
    if (error) *error = std::move(message);
    return false;
}

bool LuaCorePlugin::execute_command(const char* text, bool lock) {
    if (!text) return false;
    return guarded("execute_command", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        return execute_buffer(get_master_state(), text, std::strlen(text), kCommandChunk, nullptr);
    });
}

bool LuaCorePlugin::execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) {
    if (!state || !text) return false;
    size_t size = length ? static_cast<size_t>(length) : std::strlen(text);
    if (size == 0) return false;
    return guarded("execute_command_on_state", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        return execute_buffer(state, text, size, kCommandChunk, nullptr);
    });
}

bool LuaCorePlugin::compile_script(Script* script, bool lock) {
    return guarded("compile_script", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        return compile_script_unlocked(script);
    });
}

bool LuaCorePlugin::compile_script_unlocked(Script* script) {
    if (!script) return false;
    if (!script->lua_state)
        script->lua_state = script->new_lua_state ? new_state(nullptr) : get_master_state();
    lua_State* state = script->lua_state;
    if (!state || !script->name) return false;
    const char* name = script->name;
    const char* chunk_name = script->filename ? script->filename : name;
    const char* source = script->source_code ? script->source_code : "";
    size_t length = script->source_code ? static_cast<size_t>(script->source_code_len) : 0;

    LuaStackGuard guard(state);
    if (!guard.has_room()) return false;
    int status = luaL_loadbufferx(state, source, length, chunk_name, kTextOnly);
    if (status == LUA_OK) {
        status = lua_protected(state, 1, 0, [name, script](lua_State* s) {
            lua_setglobal(s, name);
            keep_global_key(s, script, name);
            return 0;
        });
        if (status == LUA_OK) {
            script->errors_state = 0;
            script->compiled = 1;
            return true;
        }
    }
    script->compiled = 0;
    script->errors_state = 1;
    std::string message;
    if (!lua_error_text(state, -1, message)) return false;
    set_last_error(message);
    if (status == LUA_ERRSYNTAX)
        tracef_error("*** SYNTAX ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
    else  // the chunk compiled but could not be stored as its global
        tracef_error("*** RUNTIME ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
    return false;
}

bool LuaCorePlugin::run_script(Script* script) {
    if (!script) return false;
    return guarded("run_script", false, [&] {
        if (!script->compiled) {
            // A text that failed to compile was reported then: a run fails without reporting it
            // again. A new text clears the state.
            if (script->errors_state) return false;
            compile_script_unlocked(script);
            if (!script->compiled) return false;
        }
        lua_State* state = script->override_lua_state ? script->override_lua_state : script->lua_state;
        if (!state) return false;
        const char* name = text_or_empty(script->name);

        bool live_result = false;
        if (run_live_coded(
                script,
                [&](const char* source, size_t length, const char* file, std::string* error) {
                    return execute_buffer(state, source, length, file, error);
                },
                &live_result))
            return live_result;

        LuaStackGuard guard(state);
        if (!guard.has_room()) return false;
        int status = LUA_OK;
        if (push_script_global(state, script, name)) {
            status = lua_pcall(state, 0, 0, 0);
            if (status == LUA_OK) return true;
        } else {
            // By name, inside a protected call: a metamethod of the globals may raise an error.
            bool found = false;
            status = lua_protected(state, 0, 0, [name, &found](lua_State* s) {
                if (lua_getglobal(s, name) == LUA_TNIL) return 0;
                found = true;
                lua_call(s, 0, 0);
                return 0;
            });
            if (status == LUA_OK) return found;
        }
        ++script->error_count;
        std::string message;
        if (!lua_error_text(state, -1, message) || message.empty()) return false;
        set_last_error(message);
        // Only the first failure of a series is traced: a FRAME script would repeat it every frame.
        if (script->error_count == 1)
            tracef_error("*** RUNTIME ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
        return false;
    });
}

bool LuaCorePlugin::compile_text(const char* text, const char* chunk_name, bool lock) {
    if (!text) return false;
    const char* chunk = chunk_name ? chunk_name : kNoChunkName;
    return guarded("compile_text", false, [&] {
        std::string message;
        {
            tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
            // The secondary state is shared by every caller: one load at a time.
            tdc::ThreadLockGuard guard(data_lock_);
            if (!secondary_) return false;
            LuaStackGuard stack(secondary_);
            if (!stack.has_room()) return false;
            if (luaL_loadbufferx(secondary_, text, std::strlen(text), chunk, kTextOnly) == LUA_OK)
                return true;
            if (!lua_error_text(secondary_, -1, message)) return false;
        }
        set_last_error(message);
        tracef_error("*** SYNTAX ERROR *** > SCRIPT:[\"%s\"] > %s", chunk, message.c_str());
        return false;
    });
}

bool LuaCorePlugin::reset_script(Script* script) {
    if (!script) return false;
    script->override_lua_state = nullptr;
    return true;
}

void LuaCorePlugin::dump_all_funcs(int format) { lua_host_list_libraries(get_lib_prefix().c_str(), format); }

bool LuaCorePlugin::call_global_function(lua_State* state, const char* name, bool check_only) {
    if (!state || !name) return false;
    return guarded("call_global_function", false, [&] {
        LuaStackGuard guard(state);
        if (!guard.has_room()) return false;
        int status = lua_protected(state, 0, 1, [name](lua_State* s) {
            lua_getglobal(s, name);
            return 1;
        });
        if (status == LUA_OK) {
            if (lua_isnil(state, -1)) {
                tracef_error("error: function %s is unknown.", name);
                return false;
            }
            if (check_only) return true;
            status = lua_pcall(state, 0, 0, 0);
            if (status == LUA_OK) return true;
        }
        std::string message;
        lua_error_text(state, -1, message);
        tracef_error("error running function %s: %s", name, message.c_str());
        return false;
    });
}

}  // namespace tdn
