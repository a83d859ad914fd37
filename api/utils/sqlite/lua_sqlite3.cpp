// Script library td_sqlite3: its registration table in registration order. Ids, statement
// indices, columns, parameters, flags and integer values are read by the integer rule, doubles by
// the number rule, texts by the string rule, buffers by the data-range reader; texts come back up
// to their first zero byte, and a missing error text is nil.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scripting/lua/binding.h"
#include "scripting/lua/data_range.h"
#include "scripting/lua_td_libs.h"
#include "tdc/sqlite3db.h"
#include "tdn/sqlite3.h"

namespace {

using namespace tdn::lua;
namespace db = tdc::sqlite3db;

// The arguments of an entry of either model: the second one reads a statement index after the id,
// so every later argument sits one place further.
template <bool V2>
struct Args {
    lua_State* L;
    i32 id() const { return arg_i32(L, 1); }
    i32 stmt() const { return V2 ? arg_i32(L, 2) : 0; }
    // The n-th argument counted as the first model counts it.
    int at(int n) const { return V2 ? n + 1 : n; }
};

template <bool V2>
bool column_text(const Args<V2>& a, i32 column, char* text, u64 capacity) {
    return V2 ? db::column_get_text_v2(a.id(), a.stmt(), column, text, capacity)
              : db::column_get_text(a.id(), column, text, capacity);
}

template <bool V2>
bool column_bytes(const Args<V2>& a, i32 column, const u8** bytes, u64* size) {
    return V2 ? db::column_get_blob_v2(a.id(), a.stmt(), column, bytes, size)
              : db::column_get_blob(a.id(), column, bytes, size);
}

int db_open(lua_State* L) {
    int id = 0;
    const int rc = db::open_v1(arg_string(L, 1), &id);
    return push_values(L, id, rc);
}

int db_open_v2(lua_State* L) {
    int id = 0;
    const int rc = db::open_v2(arg_string(L, 1), &id, arg_i32(L, 2));
    return push_values(L, id, rc);
}

// The count, then 0 whatever the count was.
int db_get_column_count(lua_State* L) {
    int count = 0;
    db::get_column_count(arg_i32(L, 1), &count);
    return push_values(L, count, 0);
}

int db_get_column_count_v2(lua_State* L) {
    int count = 0;
    db::get_column_count_v2(arg_i32(L, 1), arg_i32(L, 2), &count);
    return push_values(L, count, 0);
}

int push_text_or_nil(lua_State* L, const char* text) {
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
    return 1;
}

int db_get_errmsg(lua_State* L) { return push_text_or_nil(L, db::get_errmsg(arg_i32(L, 1))); }
int db_get_errstr(lua_State* L) { return push_text_or_nil(L, db::get_errstr(arg_i32(L, 1))); }

// The text of at most 1023 characters, and 1 or 0.
template <bool V2>
int column_get_text1024(lua_State* L) {
    const Args<V2> a{L};
    // Only the terminator needs to be there: the text is pushed up to its first zero byte.
    char text[1024];
    text[0] = '\0';
    const bool got = column_text(a, arg_i32(L, a.at(2)), text, sizeof(text));
    lua_pushstring(L, text);
    push_bool(L, got);
    return 2;
}

// The text of at most `maximum` characters, and 1 or 0. The area is bounded by the column's own
// length, so that a huge maximum allocates only what the column holds.
template <bool V2>
int column_get_text(lua_State* L) {
    const Args<V2> a{L};
    const i32 column = arg_i32(L, a.at(2));
    const i64 maximum = arg_int(L, a.at(3));
    if (maximum < 1) return push_values(L, "", 0);
    const u8* bytes = nullptr;
    u64 length = 0;
    if (!column_bytes(a, column, &bytes, &length)) length = 0;  // NULL, empty, or refused below
    std::string text(static_cast<size_t>(std::min<u64>(static_cast<u64>(maximum), length)) + 1, '\0');
    const bool got = column_text(a, column, text.data(), text.size());
    lua_pushstring(L, text.c_str());
    push_bool(L, got);
    return 2;
}

// A number of the current row, and 1 or 0: the first getter for the first model, the second for
// the second.
template <bool V2, class T, bool (*First)(i32, i32, T*), bool (*Second)(i32, i32, i32, T*)>
int column_get_number(lua_State* L) {
    const Args<V2> a{L};
    const i32 column = arg_i32(L, a.at(2));
    T value = 0;
    const bool got = V2 ? Second(a.id(), a.stmt(), column, &value) : First(a.id(), column, &value);
    return push_values(L, value, got);
}
template <bool V2>
constexpr auto column_get_int = column_get_number<V2, i32, db::column_get_int, db::column_get_int_v2>;
template <bool V2>
constexpr auto column_get_double =
    column_get_number<V2, f64, db::column_get_double, db::column_get_double_v2>;

// The blob of the column named by the entry's arguments, through the exports (which trace a
// missing one); a null address and 0 for none.
template <bool V2>
unsigned char* column_blob(const Args<V2>& a, unsigned long long* size) {
    const i32 column = arg_i32(a.L, a.at(2));
    unsigned char* blob = nullptr;
    const bool got = V2 ? tdn_sqlite3_db_column_get_blob_v2(a.id(), a.stmt(), column, &blob, size)
                        : tdn_sqlite3_db_column_get_blob(a.id(), column, &blob, size);
    if (got && blob) return blob;
    *size = 0;
    return nullptr;
}

// The blob's address (SQLite's memory, not copied) and size.
template <bool V2>
int column_get_blob(lua_State* L) {
    unsigned long long size = 0;
    lua_pushlightuserdata(L, column_blob(Args<V2>{L}, &size));
    push_int(L, static_cast<i64>(size));
    return 2;
}

// The blob as a text, up to its first zero byte; the empty text for none.
template <bool V2>
int column_blob_to_string(lua_State* L) {
    unsigned long long size = 0;
    const auto* chars = reinterpret_cast<const char*>(column_blob(Args<V2>{L}, &size));
    lua_pushlstring(L, chars ? chars : "", chars ? strnlen(chars, static_cast<size_t>(size)) : 0);
    return 1;
}

// The text's characters up to its first zero byte, copied into a blob block of the database.
template <bool V2>
int bind_blob_from_string(lua_State* L) {
    const Args<V2> a{L};
    const i32 parameter = arg_i32(L, a.at(2));
    const char* text = arg_string(L, a.at(3));
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
    const unsigned long long size = text ? std::strlen(text) : 0;
    push_bool(L, V2 ? tdn_sqlite3_db_bind_blob_from_buffer_v2(a.id(), a.stmt(), parameter, bytes, size)
                    : tdn_sqlite3_db_bind_blob_from_buffer(a.id(), parameter, bytes, size));
    return 1;
}

// The size bytes of a data buffer or userdata block. They are copied while the buffer is known to
// live, and bound as a copy: the script may kill the buffer at once.
template <bool V2>
int bind_blob_from_buffer(lua_State* L) {
    const Args<V2> a{L};
    const char* name = V2 ? "td_sqlite3.db_bind_blob_from_buffer_v2" : "td_sqlite3.db_bind_blob_from_buffer";
    const i32 parameter = arg_i32(L, a.at(2));
    const u64 size = arg_count(L, a.at(4));
    std::vector<u8> copy;
    if (size == 0 ||
        !with_data_range(L, a.at(3), 0, size, name, [&](u8* bytes) { copy.assign(bytes, bytes + size); }))
        return push_values(L, 0);
    push_bool(L, V2 ? db::bind_blob_v2(a.id(), a.stmt(), parameter, copy.data(), copy.size())
                    : db::bind_blob(a.id(), parameter, copy.data(), copy.size()));
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"db_get_version", answer<db::get_version, out_text<db::kNameBytes>>},
    {"db_open", db_open},
    {"db_open_v2", db_open_v2},
    {"db_close", answer<db::close, in_i32>},
    {"db_exec", answer<db::exec, in_i32, in_string>},
    {"db_prepare", answer<db::prepare, in_i32, in_string>},
    {"db_prepare_v2", answer<db::prepare_v2, in_i32, in_string, out_i32>},
    {"db_finalize", answer<tdn_sqlite3_db_finalize, in_i32>},
    {"db_finalize_v2", answer<tdn_sqlite3_db_finalize_v2, in_i32, in_i32>},
    {"db_get_column_count", db_get_column_count},
    {"db_get_column_count_v2", db_get_column_count_v2},
    {"db_get_column_name", entry<db::get_column_name, in_i32, in_i32, out_text<db::kNameBytes>>},
    {"db_get_column_name_v2",
     entry<db::get_column_name_v2, in_i32, in_i32, in_i32, out_text<db::kNameBytes>>},
    {"db_get_column_type", answer<db::get_column_type, in_i32, in_i32>},
    {"db_get_column_type_v2", answer<db::get_column_type_v2, in_i32, in_i32, in_i32>},
    {"db_enable_extended_result_codes", answer<db::enable_extended_result_codes, in_i32, in_i32>},
    {"db_get_extended_errcode", answer<db::get_extended_errcode, in_i32>},
    {"db_get_errcode", answer<db::get_errcode, in_i32>},
    {"db_get_errmsg", db_get_errmsg},
    {"db_get_errstr", db_get_errstr},
    {"db_get_last_insert_rowid", answer<db::get_last_insert_rowid, in_i32>},
    {"db_step", answer<db::step, in_i32>},
    {"db_step_v2", answer<db::step_v2, in_i32, in_i32>},
    {"db_column_get_text1024", column_get_text1024<false>},
    {"db_column_get_text", column_get_text<false>},
    {"db_column_get_int", column_get_int<false>},
    {"db_column_get_double", column_get_double<false>},
    {"db_column_get_blob", column_get_blob<false>},
    {"db_column_blob_to_file", answer<tdn_sqlite3_db_column_blob_to_file, in_i32, in_i32, in_string>},
    {"db_column_blob_to_string", column_blob_to_string<false>},
    {"db_bind_text", answer<db::bind_text, in_i32, in_i32, in_string>},
    {"db_bind_int", answer<db::bind_int, in_i32, in_i32, in_i32>},
    {"db_bind_double", answer<db::bind_double, in_i32, in_i32, in_number>},
    {"db_bind_blob_from_file", answer<tdn_sqlite3_db_bind_blob_from_file, in_i32, in_i32, in_string>},
    {"db_bind_blob_from_string", bind_blob_from_string<false>},
    {"db_bind_blob_from_buffer", bind_blob_from_buffer<false>},
    {"db_column_get_text1024_v2", column_get_text1024<true>},
    {"db_column_get_text_v2", column_get_text<true>},
    {"db_column_get_int_v2", column_get_int<true>},
    {"db_column_get_double_v2", column_get_double<true>},
    {"db_column_get_blob_v2", column_get_blob<true>},
    {"db_column_blob_to_file_v2",
     answer<tdn_sqlite3_db_column_blob_to_file_v2, in_i32, in_i32, in_i32, in_string>},
    {"db_column_blob_to_string_v2", column_blob_to_string<true>},
    {"db_bind_text_v2", answer<db::bind_text_v2, in_i32, in_i32, in_i32, in_string>},
    {"db_bind_int_v2", answer<db::bind_int_v2, in_i32, in_i32, in_i32, in_i32>},
    {"db_bind_double_v2", answer<db::bind_double_v2, in_i32, in_i32, in_i32, in_number>},
    {"db_bind_blob_from_file_v2",
     answer<tdn_sqlite3_db_bind_blob_from_file_v2, in_i32, in_i32, in_i32, in_string>},
    {"db_bind_blob_from_string_v2", bind_blob_from_string<true>},
    {"db_bind_blob_from_buffer_v2", bind_blob_from_buffer<true>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_sqlite3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "sqlite3", entries);
}
