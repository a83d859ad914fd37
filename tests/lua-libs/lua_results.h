#pragma once
// A Lua state with every script library, and the results of a chunk shown with their Lua types.

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"

namespace tdn::test {

// Defines shown(...), which gives its values as one text: shown(1, 'a', nil) is
// "integer:1 string:a nil:nil".
inline constexpr const char* kShownFunction = R"(
    function shown(...)
      local t = {}
      for i = 1, select('#', ...) do
        local v = select(i, ...)
        t[#t + 1] = (math.type(v) or type(v)) .. ":" .. tostring(v)
      end
      return table.concat(t, " ")
    end
)";

inline std::unique_ptr<lua_State, StateCloser> lua_with_libraries() {
    std::unique_ptr<lua_State, StateCloser> s{luaL_newstate()};
    lua_host_register_libraries(nullptr, s.get(), false);
    lua_host_register_td_libraries(s.get(), "td_");
    run(s.get(), kShownFunction);
    return s;
}

// The results of `call` (a Lua expression), each as "<type>:<value>": "integer:0 float:0.0".
inline std::string results(lua_State* L, const std::string& call) {
    return eval(L, "return shown(" + call + ")");
}

// Every result of `call` (a Lua expression) as a number, in order.
inline std::vector<double> numbers(lua_State* L, const std::string& call) {
    const int top = lua_gettop(L);
    std::vector<double> out;
    if (luaL_dostring(L, ("return " + call).c_str()) != LUA_OK) {
        lua_settop(L, top);
        return out;
    }
    for (int i = top + 1; i <= lua_gettop(L); ++i) out.push_back(lua_tonumber(L, i));
    lua_settop(L, top);
    return out;
}

// A fixture `Base` (a plugin fixture, say) with a Lua state that has every script library: opened
// after Base's set-up, closed before its tear-down, so that the state's last calls still find
// what Base made.
template <typename Base>
class WithLua : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        state = lua_with_libraries();
    }
    void TearDown() override {
        state.reset();
        Base::TearDown();
    }
    // The results of a Lua call, each as "<type>:<value>".
    std::string results(const std::string& call) { return tdn::test::results(state.get(), call); }

    std::unique_ptr<lua_State, StateCloser> state;
};

}  // namespace tdn::test
