// The trace entries of td_utils, database blobs run as Lua, and the thread entries that need no
// second thread: ids and handles, sleeping, and the handles that suspension refuses.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/traces.h"
#include "os/thread.h"
#include "shared_data_fixture.h"
#include "tdc/sqlite3db.h"
#include "tdn/thread_utils.h"

namespace {

using shared_data_test::SharedDataTest;

// The fixture reads two separate stores: in_memory() is the scripting log and captured() is what
// the installed capture took. An entry may reach either, both or neither, so the tests look at
// them one by one.
class TdUtilsEntriesTest : public SharedDataTest {
protected:
    void SetUp() override {
        SharedDataTest::SetUp();
        tdn::traces_clear();
        tdn::Utils::trace_install_callback(nullptr, nullptr);  // the engine's own capture
    }
    void TearDown() override {
        // The stores are reached through free functions and not through the fixture, so text left
        // here could show up in the next test's snapshots. The base goes down last, the reverse of
        // SetUp.
        tdn::traces_clear();
        tdn::traces_captured_clear();
        SharedDataTest::TearDown();
    }
    static std::string in_memory() { return tdn::traces_scripting_snapshot(); }
    static std::string captured() { return tdn::traces_captured_snapshot(); }
};

TEST_F(TdUtilsEntriesTest, TracesGoWhereTheirEntrySays) {
    {
        // Each case has its own block and so its own capture, which keeps the counts of one entry
        // apart from those of the next.
        test_fakes::CapturedTraces main_log;
        // Lua itself would turn 5 into text where a string is wanted. These entries do not: a
        // number, a table or no argument logs nothing and raises no error.
        ASSERT_EQ(run("td_utils.trace(5) td_utils.trace() td_utils.trace_w({}) td_utils.trace_v2(1) "
                      "td_utils.trace_mt(2)"),
                  "");
        EXPECT_EQ(main_log.all(), "") << "a number is no text";
        EXPECT_EQ(in_memory(), "");
    }
    {
        test_fakes::CapturedTraces main_log;
        ASSERT_EQ(run("td_utils.trace('a')"), "");
        EXPECT_EQ(main_log.all(), "a\n");
        const std::string line = in_memory();
        // substr throws when its start lies past the end, so the length is checked first. The text
        // " - a\r\n" is the six characters compared, and whatever stands before it is left open.
        ASSERT_GE(line.size(), 6u);
        EXPECT_EQ(line.substr(line.size() - 6), " - a\r\n");
        EXPECT_EQ(line.find("\r\n"), line.size() - 2) << "one line";
        EXPECT_NE(captured().find("a"), std::string::npos);
    }
    tdn::traces_clear();
    tdn::traces_captured_clear();
    {
        test_fakes::CapturedTraces main_log;
        // trace_v2 reaches the main log and the in-memory log but passes the capture by. The trace
        // call after it must be captured again, so the bypass lasts for that one call only.
        ASSERT_EQ(run("td_utils.trace_v2('uncaptured')"), "");
        EXPECT_EQ(main_log.count("uncaptured"), 1);
        EXPECT_NE(in_memory().find(" - uncaptured\r\n"), std::string::npos);
        EXPECT_EQ(captured().find("uncaptured"), std::string::npos);
        ASSERT_EQ(run("td_utils.trace('captured again')"), "");
        EXPECT_NE(captured().find("captured again"), std::string::npos);
    }
    tdn::traces_clear();
    {
        test_fakes::CapturedTraces main_log;
        ASSERT_EQ(run("td_utils.trace_mt('default log only')"), "");
        EXPECT_EQ(main_log.count("default log only"), 1);
        EXPECT_EQ(in_memory(), "");
    }
    {
        // Wide texts reach the log as the same UTF-8; the wide in-memory text is not the narrow one.
        const std::string text = "h\xc3\xa9llo w\xc3\xb6rld \xe2\x82\xac \xf0\x9f\x8c\x8d";
        test_fakes::CapturedTraces main_log;
        // The text mixes characters of one, two, three and four UTF-8 bytes, so a conversion that
        // handles only the shorter forms would change it.
        ASSERT_EQ(run("td_utils.trace_w('" + text + "')"), "");
        EXPECT_EQ(main_log.count(text), 1) << main_log.all();
        EXPECT_EQ(in_memory(), "");
        // A run of 2047 is found and one of 2048 is not, so exactly 2047 of the 70000 characters
        // reach the log.
        ASSERT_EQ(run("td_utils.trace_w(string.rep('w', 70000))"), "");
        EXPECT_EQ(main_log.count(std::string(2047, 'w')), 1);
        EXPECT_EQ(main_log.count(std::string(2048, 'w')), 0);
    }
}

TEST_F(TdUtilsEntriesTest, DatabaseBlobsRunAsLuaText) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tdn_shared_data_blobs.db";
    // A run that stopped at an ASSERT leaves its file behind, and CREATE TABLE would then fail on
    // the table that is already there.
    std::filesystem::remove(file);
    tdc::i32 db = 0;
    ASSERT_EQ(tdc::sqlite3db::open_v1(file.c_str(), &db), SQLITE_OK);
    ASSERT_NE(db, 0);
    for (const char* sql :
         {"CREATE TABLE scripts(name TEXT, body BLOB)",
          "INSERT INTO scripts VALUES ('set', CAST('blob_ran = (blob_ran or 0) + 42' AS BLOB))",
          "INSERT INTO scripts VALUES ('empty', X'')",
          "INSERT INTO scripts VALUES ('broken', CAST('x = = 1' AS BLOB))"}) {
        ASSERT_EQ(tdc::sqlite3db::prepare(db, sql), SQLITE_OK) << sql;
        tdc::sqlite3db::step(db);
    }
    // The blobs are read from the statement's current row, so the checks below depend on this
    // order: each step moves on from 'set' to 'empty' to 'broken' and then past the end.
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "SELECT name, body FROM scripts ORDER BY rowid"), SQLITE_OK);
    const std::string ids = std::to_string(db);

    ASSERT_EQ(tdc::sqlite3db::step(db), SQLITE_ROW);
    // Columns count from 0: name is 0 and body is 1. The script adds 42 at each run, so 42 here
    // and 84 after the second call show that each call ran it exactly once; the column may also
    // come as numeric text.
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", 1)"), "1");
    EXPECT_EQ(eval("return blob_ran"), "42");
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", '1')"), "1");
    EXPECT_EQ(eval("return blob_ran"), "84");
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", 2)"), "0");  // no such column
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + std::to_string(db + 1000) + ", 1)"), "0");
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ")"), "0");
    ASSERT_EQ(tdc::sqlite3db::step(db), SQLITE_ROW);
    {
        // Failures are traced once until this reset, and calls above have failed already. Without
        // it the empty blob's trace might not appear.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", 1)"), "0");  // empty
        EXPECT_EQ(traces.count("td_utils.do_file_from_sqlite3_blob"), 1);
    }
    ASSERT_EQ(tdc::sqlite3db::step(db), SQLITE_ROW);
    // The text does not compile, yet the caller gets 0 and no Lua error, and the statement can
    // still be stepped.
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", 1)"), "0");  // a syntax error
    EXPECT_EQ(tdc::sqlite3db::step(db), SQLITE_DONE);
    EXPECT_EQ(eval("return td_utils.do_file_from_sqlite3_blob(" + ids + ", 1)"), "0");  // no current row
    EXPECT_EQ(tdc::sqlite3db::close(db), SQLITE_OK);
    std::filesystem::remove(file);
}

TEST_F(TdUtilsEntriesTest, ThreadIdsAndHandlesNameTheCallingThread) {
    EXPECT_EQ(eval("return td_utils.thread_get_id()"), std::to_string(os::current_thread_id()));
    EXPECT_EQ(eval("return td_utils.thread_get_handle() == td_utils.thread_get_handle()"), "true");
    // Comparing with an unrelated pointer shows that the equality above is not one that holds
    // between all pointers.
    EXPECT_EQ(eval("return td_utils.thread_get_handle() ~= td_utils.renderer_getptr()"), "true");
    void* handle = tdn_utils_get_thread_handle();
    ASSERT_NE(handle, nullptr);
    // The handle leads back to the id of the thread that asked for it, so the two ways of naming a
    // thread agree.
    EXPECT_EQ(os::thread_handle_id(handle), os::current_thread_id());
    int id = 0;
    ASSERT_TRUE(tdn_utils_get_thread_id(&id));
    EXPECT_EQ(static_cast<u32>(id), os::current_thread_id());
    EXPECT_FALSE(tdn_utils_get_thread_id(nullptr));
    EXPECT_EQ(os::thread_handle_id(&id), 0u) << "an address that is no handle";
}

// Only the engine's script threads are suspended: the frame thread's handle, null and any other
// address answer the failure count, traced once each; ending a thread is never done.
TEST_F(TdUtilsEntriesTest, SuspensionRefusesEveryHandleButARunningScriptThread) {
    // 4294967295 is 0xFFFFFFFF, the largest 32-bit value, which no real suspend count is expected
    // to reach.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return td_utils.thread_suspend(td_utils.thread_get_handle())", "4294967295"},
        {"return td_utils.thread_resume(td_utils.thread_get_handle())", "4294967295"},
        {"return td_utils.thread_suspend()", "4294967295"},
        {"return td_utils.thread_resume(nil)", "4294967295"},
        {"return td_utils.thread_suspend(td_utils.renderer_getptr())", "4294967295"},
        {"return td_utils.thread_suspend(42)", "4294967295"},  // an integer is no pointer
    };
    for (const auto& c : cases) {
        // All cases give the same message, and a failure is traced once until the reset, so each
        // case needs its own.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(eval(c.code), c.expected) << c.code;
        EXPECT_EQ(traces.count("names no running script thread of the engine"), 1) << c.code;
    }
    unsigned int count = 0;
    // The C entries answer true even for a refused handle. The refusal shows only in the count,
    // and the pointer for it may be null.
    EXPECT_TRUE(tdn_utils_suspend_thread(nullptr, &count));
    EXPECT_EQ(count, 0xFFFFFFFFu);
    EXPECT_TRUE(tdn_utils_resume_thread(tdn_utils_get_thread_handle(), nullptr));

    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    ASSERT_EQ(run("td_utils.thread_terminate(td_utils.thread_get_handle(), 3)"), "");
    EXPECT_EQ(traces.count("threads are not ended from outside here"), 1);
    // Unlike suspend and resume, the C entry for ending a thread reports its refusal in its return
    // value.
    EXPECT_FALSE(tdn_utils_terminate_thread(nullptr, 0));
}

TEST_F(TdUtilsEntriesTest, ANegativeSleepSleepsNotAtAll) {
    // The sign is looked at before the number is cut: -0.5 would become 0 and the low 32 bits of
    // math.mininteger are 0, yet both are traced as negative. Cut to 32 bits, -1 would be
    // 4294967295 ms, a sleep of more than 49 days.
    const struct {
        const char* code;
        int traces;
    } cases[] = {
        {"td_utils.thread_sleep(-1)", 1},
        {"td_utils.thread_sleep(-0.5)", 1},
        {"td_utils.thread_sleep(math.mininteger)", 1},
        {"td_utils.thread_sleep('-5')", 1},
        {"td_utils.thread_sleep(0)", 0},
        {"td_utils.thread_sleep('x')", 0},
        {"td_utils.thread_sleep(2^32)", 0},  // low 32 bits: 0
        {"td_utils.thread_sleep()", 0},
    };
    for (const auto& c : cases) {
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(run(c.code), "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.code;
        EXPECT_EQ(traces.count("td_utils.thread_sleep"), c.traces) << c.code;
    }
    // Only the lower bound is checked, because the system may wake a thread late. 30 ms holds
    // whether the fraction of 30.9 is dropped or kept.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run("td_utils.thread_sleep(30.9)"), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
