#pragma once
// A Lua state made by the engine's opener, and a capture of the trace lines written meanwhile.

#include <lua.hpp>

#include <string>
#include <vector>

#include "tdc/log.h"

namespace tdn::test {

class TraceCapture {
public:
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            lines.emplace_back(text);
            levels.push_back(level);
        });
    }
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::vector<std::string> lines;
    std::vector<tdc::LogLevel> levels;

private:
    int handle_;
};

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// Runs `code` in `L`; returns the error text, empty on success.
inline std::string run(lua_State* L, const std::string& code) {
    if (luaL_dostring(L, code.c_str()) == LUA_OK) return {};
    std::string err = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    lua_pop(L, 1);
    return err.empty() ? "(empty error)" : err;
}

// Runs `code`, which returns one value, and gives it as a string (tostring).
inline std::string eval(lua_State* L, const std::string& code) {
    std::string chunk = "return tostring((function() " + code + " end)())";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
        std::string err = std::string("error: ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return err;
    }
    std::string v = lua_tostring(L, -1);
    lua_pop(L, 1);
    return v;
}

}  // namespace tdn::test
