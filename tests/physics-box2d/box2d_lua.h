#pragma once
// A Lua state with every script library, and the results of a chunk shown with their Lua types.

#include "lua-libs/lua_results.h"

namespace box2d_test {

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;
using tdn::test::lua_with_libraries;
using tdn::test::results;

}  // namespace box2d_test
