// The core library's log manager and its logs: file layout, thresholds, header modes, files and
// callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tdc/kernel.h"
#include "trace_test_support.h"

namespace {

using trace_test::FixedClock;
using trace_test::read_file;
using trace_test::TraceTest;

class LogTest : public TraceTest {};

// One line per level, from the most severe to the least, with a one-letter text that tells them
// apart.
void trace_every_level(tdc::Log& log) {
    log.trace(tdc::LogLevel::error, "e");
    log.trace(tdc::LogLevel::warning, "w");
    log.trace(tdc::LogLevel::info, "i");
    log.trace(tdc::LogLevel::debug, "d");
}

TEST_F(LogTest, LinesCarryTimeAndLevelAndTheThresholdKeepsTheLevelsAtOrBelowIt) {
    // Fixes the time, so the header can be compared as exact text: 8, 9, 10, 5 prints as
    // 08:09:10.005.
    FixedClock clock(8, 9, 10, 5);
    const std::string e = "08:09:10.005 ERROR e\n", w = "08:09:10.005 WARNING w\n",
                      i = "08:09:10.005 INFO i\n", d = "08:09:10.005 DEBUG d\n";
    const struct {
        tdc::u32 threshold;
        std::string expected;
    } cases[] = {{1, e}, {2, e + w}, {3, e + w + i}, {4, e + w + i + d}};
    // The levels count from 1 for error to 4 for debug. Threshold 2 writes "e" and "w" and drops
    // the rest. Each row reuses the file, which opening with false empties.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        std::string file = path("t.log");
        tdc::LogPtr log(tdc::LogMgr::get().create_log(file.c_str(), false));
        ASSERT_TRUE(log->is_open());
        log->set_trace_level(c.threshold);
        trace_every_level(*log);
        // Lets go of the log before its file is read.
        log.reset();
        EXPECT_EQ(read_file(file), c.expected);
    }
}

TEST_F(LogTest, HeaderModeZeroAndSimpleTracesWriteTheTextAlone) {
    FixedClock clock(23, 59, 59, 999);
    std::string file = path("h.log");
    tdc::LogPtr log(tdc::LogMgr::get().create_log(file.c_str(), false));
    log->trace(tdc::LogLevel::info, "with header");
    log->trace_simple("simple");
    // Mode 0 drops the time and the level but keeps the line end. trace_simple leaves them out in
    // either mode.
    log->set_trace_header_mode(0);
    log->trace(tdc::LogLevel::warning, "mode 0");
    log->set_trace_header_mode(1);
    // Wide text reaches the file as UTF-8, so U+00E9 becomes the two bytes c3 a9.
    log->trace_w(tdc::LogLevel::error, L"wide \u00e9");
    log->trace_simple_w(L"simple wide");
    EXPECT_EQ(
        read_file(file),
        "23:59:59.999 INFO with header\nsimple\nmode 0\n23:59:59.999 ERROR wide \xc3\xa9\nsimple wide\n");
}

TEST_F(LogTest, OpenAppendsOrStartsEmptyAndCloseNeedsAnOpenFile) {
    std::string file = path("a.log");
    // A null name gives a log without a file: it can be written to without effect, and closing it
    // returns false.
    tdc::LogPtr log(tdc::LogMgr::get().create_log(nullptr, false));
    log->set_trace_header_mode(0);
    EXPECT_FALSE(log->is_open());
    EXPECT_FALSE(log->close());
    log->trace_simple("nowhere");

    ASSERT_TRUE(log->open(file.c_str(), false));
    log->trace_simple("a");
    EXPECT_TRUE(log->close());
    EXPECT_FALSE(log->close());
    ASSERT_TRUE(log->open(file.c_str(), true));
    log->trace_simple("b");
    // The file is read while the log still has it open, so a line must have reached it by the time
    // the trace call returns.
    EXPECT_EQ(read_file(file), "a\nb\n");
    // Opens again without a close in between; false empties the file, so "a" and "b" are gone.
    ASSERT_TRUE(log->open(file.c_str(), false));
    log->trace_simple("c");
    EXPECT_EQ(read_file(file), "c\n");

    log->set_write_to_file(false);
    log->trace_simple("not written");
    EXPECT_EQ(read_file(file), "c\n");

    // The log still has a.log open here. After these failed opens it has no file at all, so a
    // failed open does not keep the old one.
    EXPECT_FALSE(log->open(nullptr, false));
    EXPECT_FALSE(log->open("", false));
    // Opening a log does not create the folders on its path.
    EXPECT_FALSE(log->open(path("missing/dir/x.log").c_str(), false));
    EXPECT_FALSE(log->is_open());
}

// Collects what both callbacks receive; the log hands its address back to them as the user
// pointer.
struct Seen {
    std::vector<std::string> narrow;
    std::vector<std::wstring> wide;
};

void on_line(const char* line, void* user) { static_cast<Seen*>(user)->narrow.emplace_back(line); }
void on_line_w(const wchar_t* line, void* user) { static_cast<Seen*>(user)->wide.emplace_back(line); }

TEST_F(LogTest, CallbacksGetEveryWrittenLineOfTheirWidthEvenWithoutAFile) {
    FixedClock clock(1, 2, 3, 4);
    tdc::LogPtr log(tdc::LogMgr::get().create_log(nullptr, false));
    Seen seen;
    log->set_trace_callback(&on_line, &seen);
    log->set_trace_callback_w(&on_line_w, &seen);
    log->trace(tdc::LogLevel::warning, "narrow");
    log->trace_w(tdc::LogLevel::info, L"wide");
    log->trace(tdc::LogLevel::debug, "below the threshold");
    // A null text is dropped without a line, so neither this call nor the debug one above adds to
    // the expected lists.
    log->trace(tdc::LogLevel::info, nullptr);
    // The callback gets the finished line, with header and line end, just as a file would.
    EXPECT_EQ(seen.narrow, std::vector<std::string>{"01:02:03.004 WARNING narrow\n"});
    EXPECT_EQ(seen.wide, std::vector<std::wstring>{L"01:02:03.004 INFO wide\n"});

    log->uninstall_trace_callbacks();
    log->trace(tdc::LogLevel::error, "after");
    EXPECT_EQ(seen.narrow.size(), 1u);
    EXPECT_EQ(log->get_trace_callback(), nullptr);
    EXPECT_EQ(log->get_trace_callback_w(), nullptr);
}

TEST_F(LogTest, DefaultLogWorksBeforeTheKernelStartsAndAfterItStops) {
    tdc::Kernel& kernel = tdc::Kernel::get();
    // An earlier test in the same process may have left the kernel running, and the first trace
    // has to come before a start.
    if (kernel.is_started()) kernel.stop();
    std::string file = path("default.log");
    ASSERT_TRUE(tdc::LogMgr::get().start(file.c_str(), false));
    tdc::LogMgr::get().get_default_log()->set_trace_header_mode(0);
    tdc::LogMgr::get().tracef("before %d", 1);
    ASSERT_TRUE(kernel.start());
    tdc::LogMgr::get().tracef_warning("while %s", "started");
    kernel.stop();
    tdc::LogMgr::get().tracef_error_w(L"after %ls", L"stop");
    tdc::LogMgr::get().trace_simplef("%s", "simple");
    // No line has a header, so the mode set before the kernel started still holds after it
    // stopped, and so does the open file.
    EXPECT_EQ(read_file(file), "before 1\nwhile started\nafter stop\nsimple\n");
    EXPECT_FALSE(tdc::LogMgr::get().start(path("missing/dir/x.log").c_str(), false));
}

TEST_F(LogTest, KillingSomethingTheManagerDidNotMakeIsIgnored) {
    // This log is on the stack, so deleting it would corrupt memory; the manager has to recognise
    // its own logs before it frees one.
    tdc::Log stray;
    tdc::LogMgr::get().kill_log(&stray);
    tdc::LogMgr::get().kill_log(nullptr);
    // The default log belongs to the manager but cannot be killed this way, and the trace below
    // still goes through it.
    tdc::LogMgr::get().kill_log(tdc::LogMgr::get().get_default_log());
    tdc::LogMgr::get().trace("the default log still works");
}

}  // namespace
