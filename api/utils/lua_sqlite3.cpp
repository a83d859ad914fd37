// Script library td_sqlite3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_db_get_version(lua_State* L) { return push_neutral(L, "is"); }
int l_db_open(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_open_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_close(lua_State* L) { return push_neutral(L, "i"); }
int l_db_exec(lua_State* L) { return push_neutral(L, "i"); }
int l_db_prepare(lua_State* L) { return push_neutral(L, "i"); }
int l_db_prepare_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_finalize(lua_State* L) { return push_neutral(L, "i"); }
int l_db_finalize_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_get_column_count(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_get_column_count_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_get_column_name(lua_State* L) { return push_neutral(L, "s"); }
int l_db_get_column_name_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_db_get_column_type(lua_State* L) { return push_neutral(L, "i"); }
int l_db_get_column_type_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_enable_extended_result_codes(lua_State* L) { return push_neutral(L, "i"); }
int l_db_get_extended_errcode(lua_State* L) { return push_neutral(L, "i"); }
int l_db_get_errcode(lua_State* L) { return push_neutral(L, "i"); }
int l_db_get_errmsg(lua_State* L) { return push_neutral(L, "s"); }
int l_db_get_errstr(lua_State* L) { return push_neutral(L, "s"); }
int l_db_get_last_insert_rowid(lua_State* L) { return push_neutral(L, "i"); }
int l_db_step(lua_State* L) { return push_neutral(L, "i"); }
int l_db_step_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_column_get_text1024(lua_State* L) { return push_neutral(L, "si"); }
int l_db_column_get_text(lua_State* L) { return push_neutral(L, "si"); }
int l_db_column_get_int(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_column_get_double(lua_State* L) { return push_neutral(L, "ni"); }
int l_db_column_get_blob(lua_State* L) { return push_neutral(L, "pi"); }
int l_db_column_blob_to_file(lua_State* L) { return push_neutral(L, "i"); }
int l_db_column_blob_to_string(lua_State* L) { return push_neutral(L, "s"); }
int l_db_bind_text(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_int(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_double(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_string(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_db_column_get_text1024_v2(lua_State* L) { return push_neutral(L, "si"); }
int l_db_column_get_text_v2(lua_State* L) { return push_neutral(L, "si"); }
int l_db_column_get_int_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_db_column_get_double_v2(lua_State* L) { return push_neutral(L, "ni"); }
int l_db_column_get_blob_v2(lua_State* L) { return push_neutral(L, "pi"); }
int l_db_column_blob_to_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_column_blob_to_string_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_db_bind_text_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_int_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_double_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_string_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_db_bind_blob_from_buffer_v2(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"db_get_version", l_db_get_version},
    {"db_open", l_db_open},
    {"db_open_v2", l_db_open_v2},
    {"db_close", l_db_close},
    {"db_exec", l_db_exec},
    {"db_prepare", l_db_prepare},
    {"db_prepare_v2", l_db_prepare_v2},
    {"db_finalize", l_db_finalize},
    {"db_finalize_v2", l_db_finalize_v2},
    {"db_get_column_count", l_db_get_column_count},
    {"db_get_column_count_v2", l_db_get_column_count_v2},
    {"db_get_column_name", l_db_get_column_name},
    {"db_get_column_name_v2", l_db_get_column_name_v2},
    {"db_get_column_type", l_db_get_column_type},
    {"db_get_column_type_v2", l_db_get_column_type_v2},
    {"db_enable_extended_result_codes", l_db_enable_extended_result_codes},
    {"db_get_extended_errcode", l_db_get_extended_errcode},
    {"db_get_errcode", l_db_get_errcode},
    {"db_get_errmsg", l_db_get_errmsg},
    {"db_get_errstr", l_db_get_errstr},
    {"db_get_last_insert_rowid", l_db_get_last_insert_rowid},
    {"db_step", l_db_step},
    {"db_step_v2", l_db_step_v2},
    {"db_column_get_text1024", l_db_column_get_text1024},
    {"db_column_get_text", l_db_column_get_text},
    {"db_column_get_int", l_db_column_get_int},
    {"db_column_get_double", l_db_column_get_double},
    {"db_column_get_blob", l_db_column_get_blob},
    {"db_column_blob_to_file", l_db_column_blob_to_file},
    {"db_column_blob_to_string", l_db_column_blob_to_string},
    {"db_bind_text", l_db_bind_text},
    {"db_bind_int", l_db_bind_int},
    {"db_bind_double", l_db_bind_double},
    {"db_bind_blob_from_file", l_db_bind_blob_from_file},
    {"db_bind_blob_from_string", l_db_bind_blob_from_string},
    {"db_bind_blob_from_buffer", l_db_bind_blob_from_buffer},
    {"db_column_get_text1024_v2", l_db_column_get_text1024_v2},
    {"db_column_get_text_v2", l_db_column_get_text_v2},
    {"db_column_get_int_v2", l_db_column_get_int_v2},
    {"db_column_get_double_v2", l_db_column_get_double_v2},
    {"db_column_get_blob_v2", l_db_column_get_blob_v2},
    {"db_column_blob_to_file_v2", l_db_column_blob_to_file_v2},
    {"db_column_blob_to_string_v2", l_db_column_blob_to_string_v2},
    {"db_bind_text_v2", l_db_bind_text_v2},
    {"db_bind_int_v2", l_db_bind_int_v2},
    {"db_bind_double_v2", l_db_bind_double_v2},
    {"db_bind_blob_from_file_v2", l_db_bind_blob_from_file_v2},
    {"db_bind_blob_from_string_v2", l_db_bind_blob_from_string_v2},
    {"db_bind_blob_from_buffer_v2", l_db_bind_blob_from_buffer_v2},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_sqlite3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "sqlite3", entries);
}
