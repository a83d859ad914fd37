#pragma once
// A plugin family's fixture with a Lua state that has every script library: `made` runs a chunk and
// answers the last plugin call it made (the family's PluginEngineTest::last_call).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lua-libs/lua_results.h"
#include "tdc/journal.h"

namespace test_fakes {

template <class Base>
class LuaOver : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        state = tdn::test::lua_with_libraries();
        L = state.get();
    }
    void TearDown() override {
        state.reset();
        Base::TearDown();
    }
    std::string made(const std::string& call) {
        tdc::Journal::get().clear();
        EXPECT_EQ(tdn::test::run(L, call), "") << call;
        return this->last_call();
    }
    std::unique_ptr<lua_State, tdn::test::StateCloser> state;
    lua_State* L = nullptr;
};

}  // namespace test_fakes
