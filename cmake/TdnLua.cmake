# Lua 5.4 for the engine and its tests: Debian's C++ build of Lua, so that a Lua error is a C++
# exception that unwinds our destructors instead of a longjmp over them.
include_guard(GLOBAL)

find_path(TDN_LUA_INCLUDE_DIR lua.hpp PATH_SUFFIXES lua5.4 REQUIRED)
find_library(TDN_LUA_LIBRARY NAMES lua5.4-c++ REQUIRED)

add_library(tdn_lua INTERFACE)
target_include_directories(tdn_lua SYSTEM INTERFACE ${TDN_LUA_INCLUDE_DIR})
target_link_libraries(tdn_lua INTERFACE ${TDN_LUA_LIBRARY})
add_library(tdn::lua ALIAS tdn_lua)
