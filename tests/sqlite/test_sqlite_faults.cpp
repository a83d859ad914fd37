// Bad input to the exported database functions: unknown ids and indices, columns outside a row,
// SQL that fails, extensions, directories and damaged files. Each answers SQLite's code or false
// with at most one trace, never a crash.

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "sqlite_fixture.h"
#include "tdn/sqlite3.h"

namespace {

using namespace sqlite_test;
namespace fs = std::filesystem;

// One call with the code it must answer. Tests build a list of these over shared databases and
// statements, and the fixture's loop runs them in list order, so a case may rely on what an
// earlier one did. Every result is carried as an int, with true as 1 and false as 0, which lets
// status codes and yes-or-no answers share a list. Damaged files are checked outside this scheme,
// since more than one SQLite code is right for them.
struct Case {
    const char* what;
    std::function<int()> call;
    int expected;
};

class SqliteFaults : public SqliteTest {
protected:
    // Each case answers as expected, with at most one trace.
    void expect_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Renewed for each case together with the capture below, so that the count covers this
            // call alone.
            tdn::failure_traces_reset();
            test_fakes::CapturedTraces traces;
            EXPECT_EQ(c.call(), c.expected) << c.what;
            // At most one, not exactly one, because some cases in the lists are meant to succeed,
            // such as the step that reaches a row.
            EXPECT_LE(traces.count(""), 1) << c.what << "\n" << traces.all();
        }
    }
    int open(const std::string& file) {
        int id = 0;
        EXPECT_EQ(tdn_sqlite3_db_open(file.c_str(), &id), SQLITE_OK) << file;
        return id;
    }
};

TEST_F(SqliteFaults, UnknownIdsIndicesAndColumnsAnswerMisuseOrFalse) {
    const int id = open(":memory:");
    ASSERT_EQ(tdn_sqlite3_db_exec(id, "CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 2);"), SQLITE_OK);
    // One index is finalised before the cases run and the other stays open, so a dead index is
    // tried on a database that still has a live statement.
    int done = 0, live = 0;
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT a FROM t", &done), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_finalize_v2(id, done), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_prepare_v2(id, "SELECT a, b FROM t", &live), SQLITE_OK);
    ASSERT_EQ(tdn_sqlite3_db_prepare(id, "SELECT a, b FROM t"), SQLITE_OK);
    int value = 0;
    char text[16];
    // Ids grow with each open, so one this far ahead has not been given out.
    const int never = id + 1000;
    // The order matters: the reads before a step must come before the case that steps to the row,
    // and the column cases after it need that row. Two columns are selected, so index 2 is the
    // first one outside. Braces turn a bool into an int without narrowing, while the wider row id
    // needs the explicit cast.
    expect_cases({
        {"close 0", [] { return tdn_sqlite3_db_close(0); }, SQLITE_MISUSE},
        {"close -1", [] { return tdn_sqlite3_db_close(-1); }, SQLITE_MISUSE},
        {"exec never opened", [&] { return tdn_sqlite3_db_exec(never, "SELECT 1"); }, SQLITE_MISUSE},
        {"prepare never opened", [&] { return tdn_sqlite3_db_prepare(never, "SELECT 1"); }, SQLITE_MISUSE},
        {"step never opened", [&] { return tdn_sqlite3_db_step(never); }, SQLITE_MISUSE},
        {"errcode never opened", [&] { return tdn_sqlite3_db_get_errcode(never); }, SQLITE_MISUSE},
        {"finalize never opened", [&] { return tdn_sqlite3_db_finalize(never); }, SQLITE_MISUSE},
        {"rowid never opened", [&] { return static_cast<int>(tdn_sqlite3_db_get_last_insert_rowid(never)); },
         0},
        {"statement 0", [&] { return tdn_sqlite3_db_step_v2(id, 0); }, SQLITE_MISUSE},
        {"finalised statement", [&] { return tdn_sqlite3_db_step_v2(id, done); }, SQLITE_MISUSE},
        {"finalised twice", [&] { return tdn_sqlite3_db_finalize_v2(id, done); }, SQLITE_MISUSE},
        {"count of a finalised statement",
         [&] { return tdn_sqlite3_db_get_column_count_v2(id, done, &value); }, SQLITE_MISUSE},
        {"column before a step", [&] { return int{tdn_sqlite3_db_column_get_int(id, 0, &value)}; }, 0},
        {"type before a step", [&] { return tdn_sqlite3_db_get_column_type(id, 0); }, 0},
        {"a row", [&] { return tdn_sqlite3_db_step(id); }, SQLITE_ROW},
        {"column -1", [&] { return int{tdn_sqlite3_db_column_get_int(id, -1, &value)}; }, 0},
        {"column past the count", [&] { return int{tdn_sqlite3_db_column_get_int(id, 2, &value)}; }, 0},
        {"text column -1", [&] { return int{tdn_sqlite3_db_column_get_text(id, -1, text, sizeof text)}; }, 0},
        {"text of no room", [&] { return int{tdn_sqlite3_db_column_get_text(id, 0, text, 0)}; }, 0},
        {"name past the count", [&] { return int{tdn_sqlite3_db_get_column_name(id, 2, text)}; }, 0},
        {"name -1 of a statement", [&] { return int{tdn_sqlite3_db_get_column_name_v2(id, live, -1, text)}; },
         0},
        {"double of no statement",
         [&] { return int{tdn_sqlite3_db_column_get_double_v2(id, 99, 0, nullptr)}; }, 0},
        {"parameter 0", [&] { return int{tdn_sqlite3_db_bind_int(id, 0, 1)}; }, 0},
        {"parameter past the count", [&] { return int{tdn_sqlite3_db_bind_text_v2(id, live, 3, "x")}; }, 0},
        {"blob of an unknown id", [&] { return int{tdn_sqlite3_db_column_blob_to_file(never, 0, "x")}; }, 0},
    });
    // Closes with the current statement and an indexed one still open, and must still answer
    // SQLITE_OK.
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_MISUSE);  // ids are never reused
    int again = 0;
    ASSERT_EQ(tdn_sqlite3_db_open(":memory:", &again), SQLITE_OK);
    // Opened after the close, yet numbered higher: a caller holding the old id cannot reach the
    // new database by mistake.
    EXPECT_GT(again, id);
    EXPECT_EQ(tdn_sqlite3_db_close(again), SQLITE_OK);
}

TEST_F(SqliteFaults, FailingSqlAndExtensionsAnswerSqlitesCode) {
    const int id = open(":memory:");
    // Starts at -1 so that the third case can tell a stored 0 from an untouched variable. The
    // lambdas capture it by reference and see what the prepare before them wrote.
    int stmt = -1;
    // The cases form a chain on one current statement. The call to load_extension compiles and
    // fails only when stepped, whereas exec does both at once and reports the error directly. The
    // failed prepare after it also drops the earlier statement, so the last step finds none and
    // answers SQLITE_MISUSE.
    expect_cases({
        {"does not compile", [&] { return tdn_sqlite3_db_exec(id, "CREATE TABLE"); }, SQLITE_ERROR},
        {"prepare_v2 does not compile", [&] { return tdn_sqlite3_db_prepare_v2(id, "SELEC 1", &stmt); },
         SQLITE_ERROR},
        {"its index", [&] { return stmt; }, 0},
        {"no SQL", [&] { return tdn_sqlite3_db_exec(id, nullptr); }, SQLITE_MISUSE},
        {"load_extension", [&] { return tdn_sqlite3_db_exec(id, "SELECT load_extension('x')"); },
         SQLITE_ERROR},
        {"load_extension prepared", [&] { return tdn_sqlite3_db_prepare(id, "SELECT load_extension('x')"); },
         SQLITE_OK},
        {"load_extension stepped", [&] { return tdn_sqlite3_db_step(id); }, SQLITE_ERROR},
        {"a failed current statement", [&] { return tdn_sqlite3_db_prepare(id, "SELEC"); }, SQLITE_ERROR},
        {"no current statement", [&] { return tdn_sqlite3_db_step(id); }, SQLITE_MISUSE},
    });
    // Run once more because the cases above ended with other failures, and the message describes
    // only the most recent one.
    ASSERT_EQ(tdn_sqlite3_db_exec(id, "SELECT load_extension('x')"), SQLITE_ERROR);
    EXPECT_STREQ(tdn_sqlite3_db_get_errmsg(id), "not authorized");
    EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
}

TEST_F(SqliteFaults, DirectoriesAndDamagedFilesAnswerSqlitesCode) {
    // A database of many pages, then its damaged copies.
    const std::string good = at("good.db");
    // 2000 rows of 100 random bytes come to 200,000 bytes of data, enough for many pages, so
    // cutting the file in half loses real content.
    ASSERT_EQ(tool(good,
                   "CREATE TABLE t (a); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                   "WHERE x < 2000) INSERT INTO t SELECT randomblob(100) FROM c;"),
              "");
    fs::copy_file(good, at("half.db"));
    // The beginning stays intact, with a valid header that describes more pages than the file
    // still has.
    fs::resize_file(at("half.db"), fs::file_size(good) / 2);
    fs::copy_file(good, at("header.db"));
    std::string bytes = data_files_test::read_bytes(at("header.db"));
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Overwrites the first 4096 bytes, among them the signature that opens an SQLite file, and
    // leaves the rest of the rows in place.
    for (size_t i = 0; i < 4096; ++i) bytes[i] = static_cast<char>(random());
    data_files_test::write_bytes(at("header.db"), bytes);
    // Noise from start to end, drawn from the same generator after the 4096 values used above, so
    // the order of these two loops is part of what makes the files repeatable.
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    data_files_test::write_bytes(at("random.db"), noise);

    for (const char* name : {"random.db", "half.db", "header.db"}) {
        SCOPED_TRACE(name);
        int id = 0;
        ASSERT_EQ(tdn_sqlite3_db_open(at(name).c_str(), &id), SQLITE_OK);  // SQLite reads lazily
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        // Summing a length over the column makes the query visit the table's rows, so damage
        // beyond the first page is not passed over.
        const int rc = tdn_sqlite3_db_exec(id, "SELECT count(*), sum(length(a)) FROM t");
        EXPECT_TRUE(rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) << rc;
        EXPECT_EQ(traces.count(""), 1) << traces.all();
        // The same through a statement: the code comes from prepare or from step.
        int stmt = 0;
        int got = tdn_sqlite3_db_prepare_v2(id, "SELECT sum(length(a)) FROM t", &stmt);
        // Steps only after a successful prepare, so a code from the prepare is kept for the check
        // below.
        if (got == SQLITE_OK) got = tdn_sqlite3_db_step_v2(id, stmt);
        EXPECT_TRUE(got == SQLITE_NOTADB || got == SQLITE_CORRUPT) << got;
        EXPECT_EQ(tdn_sqlite3_db_close(id), SQLITE_OK);
    }

    // A directory: the open or the first statement fails.
    tdn::failure_traces_reset();
    // Captures from before the open, because it may be either the open or the statement that
    // reports the failure.
    test_fakes::CapturedTraces traces;
    int id = -1;
    const int rc = tdn_sqlite3_db_open(dir.c_str(), &id);
    if (rc == SQLITE_OK) {
        EXPECT_NE(tdn_sqlite3_db_exec(id, "CREATE TABLE t (a)"), SQLITE_OK);
        tdn_sqlite3_db_close(id);
    } else {
        // A failed open stores 0 over the -1, the same rule as for a path in a missing folder.
        EXPECT_EQ(id, 0);
    }
    // Exactly one trace on either path: a failed open must report itself once, and a successful
    // open must leave the report to the statement, with the close adding nothing.
    EXPECT_EQ(traces.count(""), 1) << traces.all();
}

}  // namespace
