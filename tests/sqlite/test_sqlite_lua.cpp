// td_sqlite3: tool-made rows read by scripts, blobs that scripts bind read back by the tool, the
// library's edge cases and bad arguments, and the other libraries' blob entries on a row that a
// script selected.

#include <string>

#include "sqlite_fixture.h"
#include "tdn/sqlite3.h"

namespace {

using namespace sqlite_test;

// Memory that td_utils.buffer_create did not make. The edge-case table offers a pointer into it to
// db_bind_blob_from_buffer, which has to answer 0 instead of binding it.
unsigned char g_foreign[64];
// Gives scripts a light userdata 8 bytes into the array, so the pointer is real and readable, with
// array bytes on both sides of it, yet belongs to no buffer the scripts created.
int l_foreign(lua_State* L) {
    lua_pushlightuserdata(L, g_foreign + 8);
    return 1;
}

class SqliteLua : public SqliteTest {
protected:
    void SetUp() override {
        SqliteTest::SetUp();
        // The base SetUp has to come first, since this line already uses the window and its Lua
        // state. Registering the function as a global lets every script run by these tests call
        // foreign().
        lua_register(window->lua_master_state, "foreign", l_foreign);
    }
    // Opens the file in the script's global `db`.
    void open(const std::string& file) {
        // Only the first eight characters are compared, because the id itself is not fixed: the
        // check is that the first result is an integer.
        ASSERT_EQ(shown("td_sqlite3.db_open('" + file + "')").substr(0, 8), "integer:");
        // The assignment keeps the first result, the id, and drops the result code. `db` is a
        // global, not a local, so that the separate chunks given to run, shown and eval can all
        // see it.
        ASSERT_EQ(run("db = td_sqlite3.db_open('" + file + "')"), "");
    }
};

TEST_F(SqliteLua, ToolMadeRowsReadInBothModels) {
    const std::string file = at("made.db");
    // The rows are chosen for their limits: a negative integer, one that needs more than 32 bits,
    // a blob that starts with a zero byte, a printable blob (X'4142' is AB) and a NULL.
    ASSERT_EQ(tool(file,
                   "CREATE TABLE t (i INTEGER, d REAL, s TEXT, b BLOB, n); "
                   "INSERT INTO t VALUES (-42, 2.5, 'text', X'00FF10', NULL); "
                   "INSERT INTO t VALUES (5000000000, 0.5, 'two', X'4142', NULL);"),
              "");
    open(file);
    // Two statements stay open on one database. The plain calls act on its single current
    // statement, while the _v2 calls name theirs by the id that prepare returns after the result
    // code, here 1. The second runs in descending order, so it stands on the other row and a
    // mix-up of the two would show in the values.
    EXPECT_EQ(shown("td_sqlite3.db_prepare(db, 'SELECT i, d, s, b, n FROM t ORDER BY rowid')"), "integer:0");
    EXPECT_EQ(shown("td_sqlite3.db_prepare_v2(db, 'SELECT i, s, b FROM t ORDER BY rowid DESC')"),
              "integer:0 integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_get_column_count(db)"), "integer:5 integer:0");
    EXPECT_EQ(shown("td_sqlite3.db_get_column_count_v2(db, 1)"), "integer:3 integer:0");
    // 100 is SQLITE_ROW. Both statements must stand on a row before the getters below have
    // anything to read.
    EXPECT_EQ(shown("td_sqlite3.db_step(db), td_sqlite3.db_step_v2(db, 1)"), "integer:100 integer:100");
    EXPECT_EQ(shown("td_sqlite3.db_get_column_name(db, 3), td_sqlite3.db_get_column_name_v2(db, 1, 1)"),
              "string:b string:s");
    // Columns count from 0, so these are d and, in the second statement, b; 2 is SQLITE_FLOAT and
    // 4 is SQLITE_BLOB.
    EXPECT_EQ(shown("td_sqlite3.db_get_column_type(db, 1), td_sqlite3.db_get_column_type_v2(db, 1, 2)"),
              "integer:2 integer:4");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_int(db, 0)"), "integer:-42 integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_double(db, 1)"), "float:2.5 integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text1024(db, 2)"), "string:text integer:1");
    // The last argument limits the characters returned: 'text' cut to 2 gives te, and the call
    // still reports 1.
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text(db, 2, 2)"), "string:te integer:1");
    // A numeric string and a whole float are taken as integers, as Lua's own argument conversion
    // does.
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text(db, '2', 2.0)"), "string:te integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text(db, 4, 10)"), "string: integer:1");  // NULL
    // A NULL column is no failure: it reads as 0, 0.0 or an empty text, each with the success
    // value 1.
    EXPECT_EQ(shown("td_sqlite3.db_column_get_int(db, 4)"), "integer:0 integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_double(db, 4)"), "float:0.0 integer:1");
    // The getter gives a pointer and a byte count. X'00FF10' has 3 bytes, so the zero at its start
    // must not shorten the count.
    EXPECT_EQ(eval("local p, n = td_sqlite3.db_column_get_blob(db, 3) return type(p) .. n"), "userdata3");
    // The blob starts with a zero byte: its text is empty.
    EXPECT_EQ(shown("td_sqlite3.db_column_blob_to_string(db, 3)"), "string:");
    // The second model's row: an integer past 32 bits reads narrowed, as the getter's int.
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text1024_v2(db, 1, 0)"), "string:5000000000 integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_get_text_v2(db, 1, 1, 100)"), "string:two integer:1");
    EXPECT_EQ(shown("td_sqlite3.db_column_blob_to_string_v2(db, 1, 2)"), "string:AB");
    // The file has to hold exactly the two bytes of the blob, with no terminator after them, which
    // the next check reads back.
    EXPECT_EQ(shown("td_sqlite3.db_column_blob_to_file_v2(db, 1, 2, '" + at("ab.bin") + "')"), "integer:1");
    EXPECT_EQ(data_files_test::read_bytes(at("ab.bin")), "AB");
    EXPECT_EQ(shown("td_sqlite3.db_finalize_v2(db, 1), td_sqlite3.db_finalize(db), td_sqlite3.db_close(db)"),
              "integer:0 integer:0 integer:0");
}

TEST_F(SqliteLua, BoundValuesAndBlobsReadBackWithTheTool) {
    const std::string file = at("w.db");
    open(file);
    // The length is passed because the data starts with a zero byte; built from the pointer alone,
    // the string would be empty.
    data_files_test::write_bytes(at("in.bin"), std::string("\0\1\2\3\4", 5));
    // Parameters count from 1, unlike columns. row() binds and steps the same statement again and
    // again without a reset from the script, so a bind must be accepted after a step that gave
    // 101, SQLITE_DONE. The buffer is killed while the plain statement is still in use, and the
    // last step inserts its blob once more, so the binding must not depend on the buffer.
    ASSERT_EQ(run(R"(
        assert(td_sqlite3.db_exec(db, 'CREATE TABLE t (k, v, b)') == 0)
        assert(td_sqlite3.db_prepare(db, 'INSERT INTO t VALUES (?, ?, ?)') == 0)
        local function row(k, v, bind)
          assert(td_sqlite3.db_bind_int(db, 1, k) == 1)
          assert(td_sqlite3.db_bind_text(db, 2, v) == 1)
          assert(bind() == 1, k)
          assert(td_sqlite3.db_step(db) == 101)
        end
        row(1, "it's; DROP TABLE t; --", function() return td_sqlite3.db_bind_blob_from_file(db, 3, ')" +
                  at("in.bin") + R"(') end)
        row(-2, 'b', function() return td_sqlite3.db_bind_blob_from_string(db, 3, 'ab\0cd') end)
        local buf = td_utils.buffer_create(4)
        td_utils.buffer_write_u32(buf, 0, 0x04030201)
        row(3, 'c', function() return td_sqlite3.db_bind_blob_from_buffer(db, 3, buf, 4) end)
        td_utils.buffer_kill(buf)
        assert(td_sqlite3.db_prepare_v2(db, 'INSERT INTO t VALUES (?, ?, ?)') == 0)
        assert(td_sqlite3.db_bind_int_v2(db, 1, 1, 4) == 1)
        assert(td_sqlite3.db_bind_double_v2(db, 1, 2, -1.5) == 1)
        assert(td_sqlite3.db_bind_blob_from_string_v2(db, 1, 3, 'xyz') == 1)
        assert(td_sqlite3.db_step_v2(db, 1) == 101)
        assert(td_sqlite3.db_bind_int_v2(db, 1, 1, 2^40) == 1)  -- narrowed to 32 bits: 0
        assert(td_sqlite3.db_step_v2(db, 1) == 101)
        assert(td_sqlite3.db_bind_double(db, 2, 0.25) == 1)  -- the other parameters stay bound
        assert(td_sqlite3.db_step(db) == 101)
        assert(td_sqlite3.db_finalize(db) == 0 and td_sqlite3.db_finalize_v2(db, 1) == 0)
        assert(td_sqlite3.db_get_last_insert_rowid(db) == 6)
        assert(td_sqlite3.db_close(db) == 0)
    )"),
              "");
    // Row 1 shows the quote and the SQL stored as plain data. Row 2 has length 2 because binding
    // 'ab\0cd' stops at the zero byte. Row 3 is 0x04030201 written low byte first. Row 5 has key
    // 0, the low 32 bits of 2^40, and keeps the other two values of row 4. Row 6 changes only
    // parameter 2, so 3 and the blob of row 3 remain.
    EXPECT_EQ(tool(file, "SELECT k, v, hex(b), length(b) FROM t ORDER BY rowid"),
              "1|it's; DROP TABLE t; --|0001020304|5\n"
              "-2|b|6162|2\n"
              "3|c|01020304|4\n"
              "4|-1.5|78797A|3\n"
              "0|-1.5|78797A|3\n"
              "3|0.25|01020304|4");
}

TEST_F(SqliteLua, EdgeCasesAndBadArgumentsGiveTheirResults) {
    open(at("e.db"));
    // The text of 3000 characters is longer than the 1024-byte getter can hold. The statement is
    // left on its row, which the column cases below read.
    ASSERT_EQ(
        run("td_sqlite3.db_exec(db, \"CREATE TABLE t (s); INSERT INTO t VALUES ('" + std::string(3000, 's') +
            "')\") td_sqlite3.db_prepare(db, 'SELECT s FROM t') td_sqlite3.db_step(db)"),
        "");
    // A limit of 0 or less gives an empty text and 0, and 2^40 gives the whole 3000 characters.
    // The 1024-byte getter returns 1023, leaving a byte for the terminator. Code 14 is
    // SQLITE_CANTOPEN and 21 is SQLITE_MISUSE. The # operator takes only the first result, so
    // those rows show no success value.
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"td_sqlite3.db_column_get_text(db, 0, 0)", "string: integer:0"},
        {"td_sqlite3.db_column_get_text(db, 0, -1)", "string: integer:0"},
        {"#td_sqlite3.db_column_get_text(db, 0, 2^40)", "integer:3000"},
        {"#td_sqlite3.db_column_get_text(db, 0, 2999)", "integer:2999"},
        {"#td_sqlite3.db_column_get_text1024(db, 0)", "integer:1023"},
        {"td_sqlite3.db_column_get_text(db, 5, 2^40)", "string: integer:0"},
        {"td_sqlite3.db_column_get_text(0, 0, 10)", "string: integer:0"},
        {"td_sqlite3.db_get_column_count(0)", "integer:0 integer:0"},
        {"td_sqlite3.db_get_errmsg(0)", "nil:nil"},
        {"td_sqlite3.db_get_errstr(1)", "string:SQL logic error"},
        {"td_sqlite3.db_open('"
         "/no/such/dir/x.db"
         "')",
         "integer:0 integer:14"},
        {"td_sqlite3.db_open()", "integer:0 integer:21"},
        {"td_sqlite3.db_bind_blob_from_buffer(db, 1, foreign(), 4)", "integer:0"},
        {"td_sqlite3.db_bind_blob_from_buffer(db, 1, nil, 4)", "integer:0"},
        {"td_sqlite3.db_bind_blob_from_buffer(db, 1, foreign(), 0)", "integer:0"},
        {"td_sqlite3.db_bind_blob_from_string(db, 1)", "integer:0"},
        {"td_sqlite3.db_bind_blob_from_string(db, 1, '')", "integer:0"},
        {"td_sqlite3.db_step_v2(db, 0)", "integer:21"},
        {"td_sqlite3.db_column_get_blob(db, -1)", "userdata:userdata: (nil) integer:0"},
        {"td_sqlite3.db_column_blob_to_string(db, 1)", "string:"},
    };
    for (const auto& c : cases) {
        // Repeated failures at one site are counted rather than traced. Resetting before each case
        // keeps an earlier case from silencing the trace of a later one.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(shown(c.call), c.expected) << c.call;
        // The limit is only an upper one, since rows such as the read of 2999 characters succeed
        // and need no trace.
        EXPECT_LE(traces.count(""), 1) << c.call << "\n" << traces.all();
    }
    // Asking the linked library for the expected text keeps the test independent of the SQLite
    // release.
    const std::string version = sqlite3_libversion();
    EXPECT_EQ(shown("td_sqlite3.db_get_version()"), "integer:0 string:" + version);
    // The SELECT is still prepared here; closing the database must succeed without a finalize from
    // the script.
    EXPECT_EQ(shown("td_sqlite3.db_close(db)"), "integer:0");
}

TEST_F(SqliteLua, TextureAndScriptBlobsLoadFromARowAScriptSelected) {
    const std::string file = at("blobs.db");
    // readfile is a function of the sqlite3 command-line shell, not of the library, so this row
    // has to be made with the tool. The CAST stores the script's text as a blob rather than as
    // TEXT.
    ASSERT_EQ(
        tool(file, "CREATE TABLE b (name, data); INSERT INTO b VALUES ('png', readfile('" TDN_TEST_FIXTURES
                   "/rgba_2x2.png')); INSERT INTO b VALUES ('lua', CAST('blob_ran = 42' AS BLOB));"),
        "");
    open(file);
    ASSERT_EQ(
        run("td_sqlite3.db_prepare(db, \"SELECT data FROM b WHERE name = 'png'\") td_sqlite3.db_step(db)"),
        "");
    // The texture call reads column 0 of the row on which the plain statement stands, so the
    // prepare and the step must come before it.
    const std::string id = eval("return td_texture.create_from_sqlite3_blob(db, 0, 1, 1, 0, 0, nil)");
    EXPECT_NE(id, "0");
    // Preparing again replaces the plain statement with no finalize in between, and the new one
    // needs its own step.
    ASSERT_EQ(
        run("td_sqlite3.db_prepare(db, \"SELECT data FROM b WHERE name = 'lua'\") td_sqlite3.db_step(db)"),
        "");
    // The blob is Lua source. The global it sets is visible to the next eval, which shows that it
    // ran in the scripts' own state.
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(db, 0)"), "1");
    EXPECT_EQ(eval("return blob_ran"), "42");
    EXPECT_EQ(shown("td_sqlite3.db_close(db)"), "integer:0");
}

}  // namespace
