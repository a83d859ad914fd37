# The Lua extension libraries that Debian packages: LuaFileSystem, the LuaSocket and MIME cores and
# LuaSQL's SQLite3 driver, taken from their static archives.
#
# The engine exports the openers luaopen_lfs, luaopen_socket_core and luaopen_mime_core itself, as
# thin wrappers, so the archives' own openers of those names must not reach the link. Each archive
# is merged into one relocatable object whose only global symbol is its opener, renamed to
# tdn_debian_<opener>; everything else becomes local. That also keeps LuaSocket's many plain names
# (buffer_init, inet_open, ...) out of the engine's symbol table and makes LuaFileSystem's
# position-dependent references local, so the objects can go into the shared library.
# The objects call the Lua C API, which tdn::lua provides.
include_guard(GLOBAL)
include(TdnLua)
find_package(SQLite3 REQUIRED)

set(_tdn_lua_ext_dir ${CMAKE_BINARY_DIR}/lua_ext)
file(MAKE_DIRECTORY ${_tdn_lua_ext_dir})
set(_tdn_lua_ext_objects "")

# tdn_lua_ext_import(<archive name> <opener>)
function(tdn_lua_ext_import archive opener)
    find_file(_archive_${opener} ${archive} PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib
        NO_DEFAULT_PATH REQUIRED)
    set(object ${_tdn_lua_ext_dir}/${opener}.o)
    add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_LINKER} -r -o ${object} --whole-archive ${_archive_${opener}}
        COMMAND ${CMAKE_OBJCOPY} --keep-global-symbol=${opener} ${object}
        COMMAND ${CMAKE_OBJCOPY} --redefine-sym ${opener}=tdn_debian_${opener} ${object}
        DEPENDS ${_archive_${opener}}
        COMMENT "Importing ${archive}"
        VERBATIM)
    set(_tdn_lua_ext_objects ${_tdn_lua_ext_objects} ${object} PARENT_SCOPE)
endfunction()

tdn_lua_ext_import(liblua5.4-filesystem.a luaopen_lfs)
tdn_lua_ext_import(liblua5.4-socket.a luaopen_socket_core)
tdn_lua_ext_import(liblua5.4-mime.a luaopen_mime_core)
tdn_lua_ext_import(liblua5.4-sql-sqlite3.a luaopen_luasql_sqlite3)

set(TDN_LUA_EXT_ARCHIVE ${_tdn_lua_ext_dir}/libtdn_lua_ext.a)
add_custom_command(OUTPUT ${TDN_LUA_EXT_ARCHIVE}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${TDN_LUA_EXT_ARCHIVE}
    COMMAND ${CMAKE_AR} rcs ${TDN_LUA_EXT_ARCHIVE} ${_tdn_lua_ext_objects}
    DEPENDS ${_tdn_lua_ext_objects}
    VERBATIM)
add_custom_target(tdn_lua_ext_build DEPENDS ${TDN_LUA_EXT_ARCHIVE})

add_library(tdn_lua_ext STATIC IMPORTED GLOBAL)
set_target_properties(tdn_lua_ext PROPERTIES IMPORTED_LOCATION ${TDN_LUA_EXT_ARCHIVE})
target_link_libraries(tdn_lua_ext INTERFACE tdn::lua SQLite::SQLite3)
add_dependencies(tdn_lua_ext tdn_lua_ext_build)
add_library(tdn::lua_ext ALIAS tdn_lua_ext)
