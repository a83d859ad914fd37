#pragma once
// The Lua state and typed results of the script-library tests (lua-libs/lua_results.h).

#include "lua-libs/lua_results.h"

namespace box2d_test {

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;
using tdn::test::lua_with_libraries;
using tdn::test::results;

}  // namespace box2d_test
