// The exported database functions: what the sqlite3 tool wrote reads back through both statement
// models, and what they write the tool reads back.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/files.h"
#include "sqlite_fixture.h"
#include "tdn/sqlite3.h"

namespace {

using namespace sqlite_test;

// Drives the exported functions on databases known by an integer id. The plain functions work on
// the one current statement of a database, while those ending in _v2 take a statement index as
// well, so both kinds can be in use on one id at once. A test opens an id, prepares, binds and
// steps, then closes it; data crosses over to the sqlite3 tool through the database file, which
// either side may have written. Sizes, buffer limits and copies of bound bytes are checked along
// the way.
class SqliteExports : public SqliteTest {
protected:
    // A database made by the tool: one row of every type, the integer negative.
    std::string tool_database() {
        // The tool runs to its end before the path is returned, so a test opens a finished file.
        // 2.5 and -0.125 are exact in binary, which lets the tests compare doubles for equality.
        // Column n has no declared type and holds NULL in both rows.
        const std::string file = at("made.db");
        EXPECT_EQ(tool(file,
                       "CREATE TABLE t (i INTEGER, d REAL, s TEXT, b BLOB, n); "
                       "INSERT INTO t VALUES (-42, 2.5, 'text', X'00FF10', NULL); "
                       "INSERT INTO t VALUES (7, -0.125, 'second', X'AB', NULL);"),
                  "");
        return file;
    }
    // The id starts at 0 and must change, as 0 is never a valid id. A failed open is reported but
    // does not stop the caller, which then goes on with the id it gets.
    int open(const std::string& file) {
        int id = 0;
        EXPECT_EQ(tdn_sqlite3_db_open(file.c_str(), &id), SQLITE_OK);
        EXPECT_NE(id, 0);
        return id;
    }
};

TEST_F(SqliteExports, ToolMadeRowsReadThroughBothModelsSideBySide) {
    const int id = open(tool_database());
    // The two statements read the same rows in opposite orders, so a call that reached the wrong
    // statement would give the other row's values.
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "SELECT i, d, s, b, n FROM t ORDER BY rowid"), SQLITE_OK);
    int stmt = 0;
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT i, d, s, b, n FROM t ORDER BY rowid DESC", &stmt),
              SQLITE_OK);
    // Statement indices start at 1.
    EXPECT_EQ(stmt, 1);
    int count = 0;
    EXPECT_EQ(tdn_sqlite3_db_get_column_count(id, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(tdn_sqlite3_db_get_column_count_v2(id, stmt, &count), 0);
    EXPECT_EQ(count, 5);

    ASSERT_EQ(tdn_sqlite3_db_step(id), SQLITE_ROW);
    ASSERT_EQ(tdn_sqlite3_db_step_v2(id, stmt), SQLITE_ROW);
    // The types stand in the order of the selected columns. One list serves both statements
    // because the two rows differ in their values but not in their types.
    const int types[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(tdn_sqlite3_db_get_column_type(id, c), types[c]) << c;
        EXPECT_EQ(tdn_sqlite3_db_get_column_type_v2(id, stmt, c), types[c]) << c;
    }
    // The function takes no capacity, so the caller must supply the full 128 bytes it may fill.
    char name[128] = {};
    ASSERT_TRUE(tdn_sqlite3_db_get_column_name(id, 2, name));
    EXPECT_STREQ(name, "s");

    // The first model reads the first row, the second the last.
    int i = 0;
    // The variables below are shared by both models, and each read must overwrite what the other
    // left: i goes from -42 to 7.
    double d = 0;
    char text[64] = {};
    ASSERT_TRUE(tdn_sqlite3_db_column_get_int(id, 0, &i));
    EXPECT_EQ(i, -42);
    ASSERT_TRUE(tdn_sqlite3_db_column_get_int_v2(id, stmt, 0, &i));
    EXPECT_EQ(i, 7);
    ASSERT_TRUE(tdn_sqlite3_db_column_get_double(id, 1, &d));
    EXPECT_EQ(d, 2.5);
    ASSERT_TRUE(tdn_sqlite3_db_column_get_double_v2(id, stmt, 1, &d));
    EXPECT_EQ(d, -0.125);
    ASSERT_TRUE(tdn_sqlite3_db_column_get_text(id, 2, text, sizeof text));
    EXPECT_STREQ(text, "text");
    ASSERT_TRUE(tdn_sqlite3_db_column_get_text_v2(id, stmt, 2, text, 4));
    EXPECT_STREQ(text, "sec");  // capacity - 1 characters
    // The blob begins with a zero byte, so its length can only come from the size. The bytes are
    // copied into a vector at once, before any further call on the statement.
    unsigned char* blob = nullptr;
    unsigned long long size = 0;
    ASSERT_TRUE(tdn_sqlite3_db_column_get_blob(id, 3, &blob, &size));
    EXPECT_EQ(std::vector<unsigned char>(blob, blob + size), (std::vector<unsigned char>{0x00, 0xff, 0x10}));

    // NULL reads as the empty text, 0 and 0.0, with true.
    i = 5, d = 5, text[0] = 'x';
    EXPECT_TRUE(tdn_sqlite3_db_column_get_int(id, 4, &i));
    EXPECT_TRUE(tdn_sqlite3_db_column_get_double(id, 4, &d));
    EXPECT_TRUE(tdn_sqlite3_db_column_get_text(id, 4, text, sizeof text));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_STREQ(text, "");
    // A blob is the exception: for NULL it answers false, where the other reads succeed.
    EXPECT_FALSE(tdn_sqlite3_db_column_get_blob(id, 4, &blob, &size));

    // A second indexed statement gets the next index; the models end apart.
    int other = 0;
    // Prepared while index 1 is still in use, so the new statement cannot take its place.
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT count(*) FROM t", &other), SQLITE_OK);
    EXPECT_EQ(other, 2);
    EXPECT_EQ(tdn_sqlite3_db_finalize_v2(id, stmt), SQLITE_OK);
    // Finalising the indexed statement left the current one where it was: it moves on to the
    // second row here, and the next step finds no more.
    EXPECT_EQ(tdn_sqlite3_db_step(id), SQLITE_ROW);
    EXPECT_EQ(tdn_sqlite3_db_step(id), SQLITE_DONE);
    EXPECT_EQ(tdn_sqlite3_db_step_v2(id, other), SQLITE_ROW);
    EXPECT_EQ(tdn_sqlite3_db_finalize(id), SQLITE_OK);
    // The close succeeds although statement 2 was never finalised. SQLite's own sqlite3_close
    // answers SQLITE_BUSY in that state, so leftover statements are dealt with inside this call.
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

TEST_F(SqliteExports, BlobsWrittenFromFilesAndMemoryReadBackWithTheTool) {
    const std::string file = at("w.db");
    const int id = open(file);
    ASSERT_EQ(tdn_sqlite3_db_exec(id, "CREATE TABLE t (k INTEGER, b BLOB)"), SQLITE_OK);
    std::string bytes;
    // The cast keeps the low eight bits of i * 7. As 7 is odd, each run of 256 bytes contains
    // every value once: i = 37 gives 259, stored as 3, and i = 256 gives 0 again.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);  // zero bytes among them
    data_files_test::write_bytes(at("in.bin"), bytes);
    unsigned char memory[] = {1, 0, 2, 0, 3};

    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "INSERT INTO t VALUES (?, ?)"), SQLITE_OK);
    // Lambdas without captures convert to plain function pointers, so the database id and the
    // memory are passed in as arguments. Row 1 has no function, and the loop must branch on its
    // key before calling through the pointer.
    const struct {
        int key;
        bool (*bind)(int, unsigned char*);
    } rows[] = {
        {1, nullptr},  // from the file
        {2, [](int db, unsigned char* m) { return tdn_sqlite3_db_bind_blob_from_buffer(db, 2, m, 5); }},
        {3,
         [](int db, unsigned char* m) { return tdn_sqlite3_db_bind_blob_from_buffer_no_alloc(db, 2, m, 5); }},
        {4, [](int db, unsigned char* m) { return tdn_sqlite3_db_bind_blob(db, 2, m, 3); }},
    };
    for (const auto& row : rows) {
        // One prepared INSERT serves all four rows without a reset in between. SQLite itself
        // refuses to bind to a statement that was stepped and not reset, so the exported functions
        // have to make it ready again.
        EXPECT_TRUE(tdn_sqlite3_db_bind_int(id, 1, row.key));
        if (row.key == 1)
            EXPECT_TRUE(tdn_sqlite3_db_bind_blob_from_file(id, 2, at("in.bin").c_str()));
        else
            EXPECT_TRUE(row.bind(id, memory)) << row.key;
        EXPECT_EQ(tdn_sqlite3_db_step(id), SQLITE_DONE) << row.key;
    }
    memory[0] = 9;  // every bind took a copy
    EXPECT_EQ(tdn_sqlite3_db_finalize(id), SQLITE_OK);

    // The tool reads the file while the id is still open. No transaction was begun, so each INSERT
    // was committed when its step answered SQLITE_DONE.
    EXPECT_EQ(tool(file, "SELECT length(b) FROM t WHERE k = 1"), "70000");
    // Equal length does not prove equal content, so the tool loads the source file with its
    // readfile function and compares all the bytes.
    EXPECT_EQ(tool(file, "SELECT count(*) FROM t WHERE k = 1 AND b = readfile('" + at("in.bin") + "')"), "1");
    // Rows 2 and 3 hold all five bytes; row 4 was bound with length 3 and must stop after 010002.
    EXPECT_EQ(tool(file, "SELECT k, hex(b), length(b) FROM t WHERE k > 1 ORDER BY k"),
              "2|0100020003|5\n3|0100020003|5\n4|010002|3");

    // The blob comes out to a file and to memory as it went in.
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "SELECT b FROM t WHERE k = 1"), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_step(id), SQLITE_ROW);
    ASSERT_TRUE(tdn_sqlite3_db_column_blob_to_file(id, 0, at("out.bin").c_str()));
    EXPECT_EQ(data_files_test::read_bytes(at("out.bin")), bytes);
    unsigned long long size = 0;
    ASSERT_TRUE(tdn_sqlite3_db_column_blob_to_buffer(id, 0, nullptr, &size));  // the size alone
    EXPECT_EQ(size, bytes.size());
    // The room is made from the size the call above reported. The copy that follows is given no
    // capacity, so a smaller area would be overrun.
    std::string area(size, '\0');
    ASSERT_TRUE(
        tdn_sqlite3_db_column_blob_to_buffer(id, 0, reinterpret_cast<unsigned char*>(area.data()), nullptr));
    EXPECT_EQ(area, bytes);
    int stmt = 0;
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT b FROM t WHERE k = 2", &stmt), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_step_v2(id, stmt), SQLITE_ROW);
    ASSERT_TRUE(tdn_sqlite3_db_column_blob_to_file_v2(id, stmt, 0, at("two.bin").c_str()));
    // The explicit length is needed because a string built from the literal alone would end at its
    // first zero and hold one byte.
    EXPECT_EQ(data_files_test::read_bytes(at("two.bin")), std::string("\1\0\2\0\3", 5));
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

TEST_F(SqliteExports, FinalisingOneStatementLeavesTheBlobBoundToAnotherWhole) {
    const std::string file = at("f.db");
    const int id = open(file);
    ASSERT_EQ(tdn_sqlite3_db_exec(id, "CREATE TABLE t (b BLOB)"), SQLITE_OK);
    int first = 0, second = 0;
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT 1", &first), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "INSERT INTO t VALUES (?)", &second), SQLITE_OK);
    {
        // The values repeat every 256 bytes, so each half of 2048 bytes is eight full rounds of 00
        // to FF.
        std::vector<unsigned char> bytes(4096);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
        ASSERT_TRUE(tdn_sqlite3_db_bind_blob_from_buffer_v2(id, second, 1, bytes.data(), 2048));
        // Comes between the bind and the step of the other statement, so the bound bytes must
        // outlive this call to be inserted whole.
        EXPECT_EQ(tdn_sqlite3_db_finalize_v2(id, first), SQLITE_OK);  // frees the database's blocks
        EXPECT_EQ(tdn_sqlite3_db_step_v2(id, second), SQLITE_DONE);
        ASSERT_TRUE(
            tdn_sqlite3_db_bind_blob_from_buffer_no_alloc_v2(id, second, 1, bytes.data() + 2048, 2048));
    }  // the caller's bytes go before the step
    EXPECT_EQ(tdn_sqlite3_db_step_v2(id, second), SQLITE_DONE);
    EXPECT_EQ(tdn_sqlite3_db_finalize_v2(id, second), SQLITE_OK);
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
    std::string hex;
    for (int i = 0; i < 4096; ++i) {
        char two[3];
        // Two digits and the terminator fill the three bytes exactly. They are uppercase because
        // SQL's hex() gives uppercase.
        std::snprintf(two, sizeof two, "%02X", i & 0xff);
        hex += two;
    }
    // A byte is two digits, so the 8192 digits split at 4096, which is where the second 2048 bytes
    // begin.
    EXPECT_EQ(tool(file, "SELECT hex(b) FROM t WHERE rowid = 1"), hex.substr(0, 4096));
    EXPECT_EQ(tool(file, "SELECT hex(b) FROM t WHERE rowid = 2"), hex.substr(4096));
}

TEST_F(SqliteExports, TextsAreSqlitesOwnAndCutToTheirRoom) {
    char version[128];
    // Filled with a nonzero byte first, so that the comparison passes only if the call writes its
    // own terminator.
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(tdn_sqlite3_get_version(version), SQLITE_OK);
    EXPECT_STREQ(version, sqlite3_libversion());
    EXPECT_STREQ(tdn_sqlite3_db_get_errstr(1), sqlite3_errstr(1));

    const int id = open(":memory:");
    EXPECT_EQ(tdn_sqlite3_db_prepare(id, "SELEC nothing"), SQLITE_ERROR);
    // The message belongs to the latest failed call on the database, so it is read straight after
    // the prepare.
    EXPECT_STREQ(tdn_sqlite3_db_get_errmsg(id), "near \"SELEC\": syntax error");
    EXPECT_EQ(tdn_sqlite3_db_get_errcode(id), SQLITE_ERROR);
    EXPECT_EQ(tdn_sqlite3_db_get_errmsg(id + 1000), nullptr);

    const std::string alias(200, 'a');
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, ("SELECT 1 AS " + alias).c_str()), SQLITE_OK);
    // One byte longer than the call may use. Of the 200 letters 127 fit, the terminator goes to
    // index 127, and index 128 must keep its mark.
    char name[129];
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(tdn_sqlite3_db_get_column_name(id, 0, name));
    EXPECT_EQ(std::string(name), alias.substr(0, 127));
    EXPECT_EQ(name[128], 'x');  // nothing written past the 128 bytes

    // One call runs both statements. The table is new, so the rows get ids 1 and 2, and the last
    // insert reports 2.
    ASSERT_EQ(tdn_sqlite3_db_exec(id, "CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);"), SQLITE_OK);
    EXPECT_EQ(tdn_sqlite3_db_get_last_insert_rowid(id), 2);
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

TEST_F(SqliteExports, EdgeCasesGiveTheirResults) {
    const int id = open(tool_database());
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "SELECT b FROM t"), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_step(id), SQLITE_ROW);
    // Without an out-pointer the count itself is the return value, here 1; with one, the call
    // returns 0 and stores the count.
    EXPECT_EQ(tdn_sqlite3_db_get_column_count(id, nullptr), 1);
    unsigned long long size = 0;
    EXPECT_TRUE(tdn_sqlite3_db_column_blob_to_buffer(id, 0, nullptr, &size));
    EXPECT_EQ(size, 3u);
    unsigned char byte = 1;
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_file(id, 1, at("missing.bin").c_str()));
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_buffer_no_alloc(id, 1, &byte, 0));
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_buffer_no_alloc(id, 1, nullptr, 1));
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_buffer(id, 1, nullptr, 1));

    // SQLite does not create missing folders, so the open fails, and the -1 must be replaced by 0
    // so that no stale id is left with the caller.
    int none = -1;
    EXPECT_EQ(tdn_sqlite3_db_open(at("no/such/dir/x.db").c_str(), &none), SQLITE_CANTOPEN);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

TEST_F(SqliteExports, OpeningWithoutAnOutPointerIsRefusedNotReportedAsSuccess) {
    // Must exist before the calls, because it has to see the traces they make.
    test_fakes::CapturedTraces traces;
    EXPECT_EQ(tdn_sqlite3_db_open(at("a.db").c_str(), nullptr), SQLITE_MISUSE);
    EXPECT_EQ(tdn_sqlite3_db_open_v2(at("a.db").c_str(), nullptr, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
              SQLITE_MISUSE);
    // The refusal comes before the file is created, even for the second call, whose flags ask for
    // creation.
    EXPECT_FALSE(data_files_test::fs::exists(dir / "a.db"));
    EXPECT_EQ(traces.count("no out-pointer for the id"), 2);
}

TEST_F(SqliteExports, FilesPastTheSizeLimitAreRefusedWithTheLayersReason) {
    // The limit is a setting outside this fixture, so the old value is kept and put back for the
    // tests that follow.
    const std::uint64_t limit = os::get_file_size_limit();
    data_files_test::write_bytes(at("big.bin"), std::string(4096, 'b'));
    const int id = open(":memory:");
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "SELECT ?"), SQLITE_OK);
    os::set_file_size_limit(1024);
    test_fakes::CapturedTraces traces;
    // EXPECT rather than ASSERT: a failure here must not leave the test before the limit is
    // restored on the next line.
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_file(id, 1, at("big.bin").c_str()));
    os::set_file_size_limit(limit);
    EXPECT_EQ(traces.count("tdn_sqlite3_db_bind_blob_from_file: cannot read"), 1) << traces.all();
    EXPECT_FALSE(tdn_sqlite3_db_bind_blob_from_file(id, 1, dir.c_str()));  // a directory
    // The same file binds once the old limit is back, which shows that the limit caused the
    // refusal and that the statement is still usable.
    EXPECT_TRUE(tdn_sqlite3_db_bind_blob_from_file(id, 1, at("big.bin").c_str()));
    ASSERT_EQ(tdn_sqlite3_db_step(id), SQLITE_ROW);
    unsigned long long size = 0;
    EXPECT_TRUE(tdn_sqlite3_db_column_blob_to_buffer(id, 0, nullptr, &size));
    // SELECT ? hands the bound value back as its only column, so this is the size that was really
    // bound.
    EXPECT_EQ(size, 4096u);
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

}  // namespace
