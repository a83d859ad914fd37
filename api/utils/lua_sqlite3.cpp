// Script library td_sqlite3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;

// The shape string is a template argument, so rows with the same shape share one function: db_open
// and db_open_v2 both use neutral<"ii">. A letter stands for one result, in order, which makes
// "si" a string followed by an integer. A _v2 row can differ from its first form: db_prepare gives
// one result and db_prepare_v2 gives two. In the column readers the value comes first and the
// integer second. The row of two nulls closes the table, so new rows go above it.
const tdn::lua::LibEntry entries[] = {
    {"db_get_version", neutral<"is">},
    {"db_open", neutral<"ii">},
    {"db_open_v2", neutral<"ii">},
    {"db_close", neutral<"i">},
    {"db_exec", neutral<"i">},
    {"db_prepare", neutral<"i">},
    {"db_prepare_v2", neutral<"ii">},
    {"db_finalize", neutral<"i">},
    {"db_finalize_v2", neutral<"i">},
    {"db_get_column_count", neutral<"ii">},
    {"db_get_column_count_v2", neutral<"ii">},
    {"db_get_column_name", neutral<"s">},
    {"db_get_column_name_v2", neutral<"s">},
    {"db_get_column_type", neutral<"i">},
    {"db_get_column_type_v2", neutral<"i">},
    {"db_enable_extended_result_codes", neutral<"i">},
    {"db_get_extended_errcode", neutral<"i">},
    {"db_get_errcode", neutral<"i">},
    {"db_get_errmsg", neutral<"s">},
    {"db_get_errstr", neutral<"s">},
    {"db_get_last_insert_rowid", neutral<"i">},
    {"db_step", neutral<"i">},
    {"db_step_v2", neutral<"i">},
    {"db_column_get_text1024", neutral<"si">},
    {"db_column_get_text", neutral<"si">},
    {"db_column_get_int", neutral<"ii">},
    {"db_column_get_double", neutral<"ni">},
    {"db_column_get_blob", neutral<"pi">},
    {"db_column_blob_to_file", neutral<"i">},
    {"db_column_blob_to_string", neutral<"s">},
    {"db_bind_text", neutral<"i">},
    {"db_bind_int", neutral<"i">},
    {"db_bind_double", neutral<"i">},
    {"db_bind_blob_from_file", neutral<"i">},
    {"db_bind_blob_from_string", neutral<"i">},
    {"db_bind_blob_from_buffer", neutral<"i">},
    {"db_column_get_text1024_v2", neutral<"si">},
    {"db_column_get_text_v2", neutral<"si">},
    {"db_column_get_int_v2", neutral<"ii">},
    {"db_column_get_double_v2", neutral<"ni">},
    {"db_column_get_blob_v2", neutral<"pi">},
    {"db_column_blob_to_file_v2", neutral<"i">},
    {"db_column_blob_to_string_v2", neutral<"s">},
    {"db_bind_text_v2", neutral<"i">},
    {"db_bind_int_v2", neutral<"i">},
    {"db_bind_double_v2", neutral<"i">},
    {"db_bind_blob_from_file_v2", neutral<"i">},
    {"db_bind_blob_from_string_v2", neutral<"i">},
    {"db_bind_blob_from_buffer_v2", neutral<"i">},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

// Stands outside the unnamed namespace so that other source files can link to it, while the table
// stays private to this one.
bool luaopen_td_sqlite3(lua_State* L, const char* prefix) {
    // The name handed on is "sqlite3", without the td_ of the function name; prefix goes through
    // unchanged, and the caller gets the registration's own outcome.
    return tdn::lua::register_lua_lib(L, prefix, "sqlite3", entries);
}
