#pragma once
// A Lua state with the engine's libraries and the td_ script libraries, made at first use, for
// tests that call entries against the current window.

#include <memory>
#include <string>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"

namespace tdn::test {

class ScriptState {
public:
    lua_State* get() {
        if (!state_) {
            state_.reset(luaL_newstate());
            EXPECT_TRUE(lua_host_register_libraries(nullptr, state_.get(), false));
            EXPECT_TRUE(lua_host_register_td_libraries(state_.get(), "td_"));
        }
        return state_.get();
    }
    std::string eval(const std::string& code) { return tdn::test::eval(get(), code); }
    std::string run(const std::string& code) { return tdn::test::run(get(), code); }
    // Closes the state; fixtures do so before the engine they ran against goes.
    void reset() { state_.reset(); }

private:
    std::unique_ptr<lua_State, StateCloser> state_;
};

}  // namespace tdn::test
