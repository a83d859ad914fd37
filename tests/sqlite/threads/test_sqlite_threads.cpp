// Two threads each insert into and read back a database of their own while a third opens and
// closes others; the wrapper's table must keep every id and statement apart.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tdn/sqlite3.h"

namespace {

namespace fs = std::filesystem;

// Each worker opens its own file, inserts 300 rows through a _v2 statement and reads them back
// through the plain one, while the third thread keeps taking and releasing ids. Values carry the
// worker's number, so a row from the wrong database is noticed.
TEST(SqliteThreads, DatabasesOfTheirOwnStayApartWhileOthersOpenAndClose) {
    // The process id keeps runs at the same time apart, and remove_all clears what an earlier run
    // with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("tdn_sqlite_threads_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr int kRows = 300;
    std::atomic<bool> workers_done{false};
    // The threads only count their failures; the single check is made on the main thread after the
    // joins.
    std::atomic<int> failures{0};

    auto worker = [&](int n) {
        int id = 0;
        const std::string file = (dir / ("w" + std::to_string(n) + ".db")).string();
        // Without an id nothing below makes sense, so the worker stops here; the cast to void lets
        // the count share the return.
        if (tdn_sqlite3_db_open(file.c_str(), &id) != SQLITE_OK) return void(++failures);
        if (tdn_sqlite3_db_exec(id, "CREATE TABLE t (k, v)") != SQLITE_OK) ++failures;
        int insert = 0;
        if (tdn_sqlite3_db_prepare_v2(id, "INSERT INTO t VALUES (?, ?)", &insert) != SQLITE_OK) ++failures;
        // One transaction spans all the inserts, which spares a commit for each row.
        tdn_sqlite3_db_exec(id, "BEGIN");
        for (int k = 0; k < kRows; ++k) {
            const std::string v = std::to_string(n) + ":" + std::to_string(k);
            if (!tdn_sqlite3_db_bind_int_v2(id, insert, 1, k) ||
                !tdn_sqlite3_db_bind_text_v2(id, insert, 2, v.c_str()) ||
                tdn_sqlite3_db_step_v2(id, insert) != SQLITE_DONE)
                ++failures;
        }
        tdn_sqlite3_db_exec(id, "COMMIT");
        tdn_sqlite3_db_finalize_v2(id, insert);
        if (tdn_sqlite3_db_prepare(id, "SELECT k, v FROM t ORDER BY k") != SQLITE_OK) ++failures;
        // Ordered by k, the row number must equal the stored key. For worker 2, row 5 has to read
        // 5 and 2:5.
        for (int k = 0; tdn_sqlite3_db_step(id) == SQLITE_ROW; ++k) {
            int got = -1;
            char text[32] = {};
            tdn_sqlite3_db_column_get_int(id, 0, &got);
            tdn_sqlite3_db_column_get_text(id, 1, text, sizeof text);
            if (got != k || std::string(text) != std::to_string(n) + ":" + std::to_string(k)) ++failures;
        }
        if (tdn_sqlite3_db_close(id) != SQLITE_OK) ++failures;
    };
    auto churn = [&] {
        int opened = 0;
        // At least 20 databases are opened even if the workers finish first.
        while (!workers_done.load() || opened < 20) {
            int id = 0;
            if (tdn_sqlite3_db_open(":memory:", &id) != SQLITE_OK) ++failures;
            tdn_sqlite3_db_exec(id, "CREATE TABLE x (a); INSERT INTO x VALUES (1);");
            if (tdn_sqlite3_db_close(id) != SQLITE_OK) ++failures;
            ++opened;
        }
    };

    std::thread a(worker, 1), b(worker, 2), c(churn);
    a.join();
    b.join();
    // This must lie between the workers' joins and the join of c: set earlier, the churn could
    // stop while they still run; never set, its loop would not end and c.join() would hang.
    workers_done = true;
    c.join();
    EXPECT_EQ(failures.load(), 0);
    fs::remove_all(dir);
}

}  // namespace
