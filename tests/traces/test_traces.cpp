// The trace facade, the captured and scripting-trace texts, and the facade's trace calls.

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "tdn/app_engine.h"
#include "trace_test_support.h"

namespace {

using trace_test::FixedClock;
using trace_test::read_file;
using trace_test::TraceTest;

// What reaches the log manager while it lives.
class Listener {
public:
    // The callback holds this object's address, so a Listener has to stay where it was built. The
    // text arrives as a string_view and is copied, because the view need not outlive the callback.
    Listener() {
        handle_ = tdc::LogMgr::get().add_listener(
            [this](tdc::LogLevel l, std::string_view t) { seen.emplace_back(l, std::string(t)); });
    }
    // Without this the log manager would go on calling into a destroyed object during later tests.
    ~Listener() { tdc::LogMgr::get().remove_listener(handle_); }
    // Compares whole texts, so "hidden" does not match "hidden 2".
    bool saw(const std::string& text) const {
        for (auto& s : seen)
            if (s.second == text) return true;
        return false;
    }
    // Kept in order of arrival, which lets a test compare the full sequence.
    std::vector<std::pair<tdc::LogLevel, std::string>> seen;

private:
    int handle_;
};

// The engine here is only constructed. Traces have to work before init() and without a kernel, and
// the one test that needs a kernel calls init() itself.
class TracesTest : public TraceTest {
protected:
    tdc::Log& default_log() { return *tdc::LogMgr::get().get_default_log(); }
    bool captured_has(const std::string& text) {
        return std::string(tdn::Utils::get_traces()).find(text) != std::string::npos;
    }
    tdn::AppEngine engine;
};

TEST_F(TracesTest, ScriptingTraceLinesShowTheTimeOfDayAndTheText) {
    FixedClock clock(0, 0, 0, 0);
    // Milliseconds are padded to two digits, not three: 5 gives "05", 42 stays "42" and 123 stays
    // "123". The last text is full of percent signs and must come out unchanged, as this call
    // takes a text and not a format.
    const struct {
        tdc::TimeOfDay time;
        const char* text;
        bool line_end;
        const char* line;
    } cases[] = {
        {{9, 5, 7, 42}, "abc", true, "09:05:07:42 - abc\r\n"},
        {{14, 0, 0, 123}, "abc", false, "14:00:00:123 - abc"},
        {{0, 0, 0, 5}, "", true, "00:00:00:05 - \r\n"},
        {{23, 59, 59, 999}, "100% %s %n", false, "23:59:59:999 - 100% %s %n"},
    };
    std::string all;
    for (const auto& c : cases) {
        clock.set(c.time.hour, c.time.minute, c.time.second, c.time.millisecond);
        ASSERT_TRUE(engine.add_scripting_trace(c.text, c.line_end));
        all += c.line;
        // The getter returns everything added since the last clear. A trace added without a line
        // end is followed directly by the next one, on the same line.
        EXPECT_EQ(engine.get_scripting_traces(), all);
    }
    EXPECT_FALSE(engine.add_scripting_trace(nullptr, true));
    engine.clear_scripting_traces();
    EXPECT_STREQ(engine.get_scripting_traces(), "");
}

// The limit covers the complete line, so the time prefix and the line end take their share and
// only the text is shortened. With a line end the last characters are "x\r\n", without one the
// text runs up to the limit.
TEST_F(TracesTest, OverLongTextIsCutSoThatTheLineFits) {
    FixedClock clock(9, 5, 7, 42);
    const std::string prefix = "09:05:07:42 - ";
    const std::string text(5000, 'x');
    for (bool line_end : {true, false}) {
        SCOPED_TRACE(line_end);
        std::string line = tdn::traces_format_line(text.c_str(), line_end);
        EXPECT_EQ(line.size(), tdn::kTraceLineMax);
        EXPECT_EQ(line.substr(0, prefix.size()), prefix);
        const std::string tail = line_end ? "x\r\n" : "xx";
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    }
    // A text that just fits is kept whole.
    std::string fits(tdn::kTraceLineMax - prefix.size() - 2, 'y');
    EXPECT_EQ(tdn::traces_format_line(fits.c_str(), true), prefix + fits + "\r\n");

    const std::wstring wide(2000, L'w');
    // The wide form has no line-end switch: it adds "\r\n" each time, and it has its own limit.
    std::wstring wline = tdn::traces_format_line_w(wide.c_str());
    EXPECT_EQ(wline.size(), tdn::kTraceLineMaxW);
    EXPECT_EQ(wline.substr(0, 14), L"09:05:07:42 - ");
    EXPECT_EQ(wline.substr(wline.size() - 3), L"w\r\n");
    EXPECT_EQ(tdn::traces_format_line_w(L"short"), L"09:05:07:42 - short\r\n");
}

// The order of the calls must match the expected list one for one. Of the 18 calls, 16 leave an
// entry, since the two with nullptr add nothing.
TEST_F(TracesTest, FacadeTracesReachTheLogManagerAtTheirLevelWithTheirTextVerbatim) {
    Listener l;
    tdn::Utils::tracef("x");
    // The argument looks like a format itself. A second round of formatting on the way to the log
    // would read its "%n" and "%s" as conversions.
    tdn::Utils::tracef("%s", "50%n %s");
    tdn::Utils::tracef_w(L"w%d", 1);
    tdn::Utils::tracef_debug("d%d", 2);
    tdn::Utils::tracef_debug_w(L"d%ls", L"w");
    tdn::Utils::tracef_warning("%s", "script %s failed");
    tdn::Utils::tracef_warning_w(L"warn");
    tdn::Utils::tracef_error("e");
    tdn::Utils::tracef_error_w(L"e%ls", L"w");
    tdn::Utils::trace_simplef("s%d", 3);
    tdn::Utils::tracef(nullptr);
    tdn::Utils::trace(nullptr);
    engine.simple_tracef("%s", "fs");
    engine.tracef("f%d", 4);
    engine.tracef_warning("fw");
    engine.tracef_error("fe");
    engine.tracef_debug("fd");
    engine.trace("ft");
    using L = tdc::LogLevel;
    // The info forms tracef and tracef_w of Utils put a space before the text. The other forms,
    // including the engine's own tracef, do not.
    std::vector<std::pair<L, std::string>> expected = {
        {L::info, " x"},      {L::info, " 50%n %s"}, {L::info, " w1"},
        {L::debug, "d2"},     {L::debug, "dw"},      {L::warning, "script %s failed"},
        {L::warning, "warn"}, {L::error, "e"},       {L::error, "ew"},
        {L::info, "s3"},      {L::info, "fs"},       {L::info, "f4"},
        {L::warning, "fw"},   {L::error, "fe"},      {L::debug, "fd"},
        {L::info, "ft"},
    };
    EXPECT_EQ(l.seen, expected);
}

TEST_F(TracesTest, OverLongFormatsAreDroppedAndMessagesCut) {
    // The narrow lengths lie on both sides of the limit: a format of 15999 characters is used and
    // one of 16000 is dropped. The wide limit works the same way with 4095 and 4096.
    const std::string narrow_max(15999, 'a'), narrow_over(16000, 'b'), long_text(20000, 'c');
    const std::wstring wide_max(4095, L'a'), wide_over(4096, L'b'), long_wide(5000, L'c');
    Listener l;
    tdn::Utils::tracef_warning(narrow_over.c_str(), 0);
    tdn::Utils::tracef_warning_w(wide_over.c_str());
    // A format that is too long is dropped whole and not cut, so nothing at all has been logged so
    // far.
    EXPECT_TRUE(l.seen.empty());

    tdn::Utils::tracef_warning(narrow_max.c_str(), 0);
    tdn::Utils::tracef_warning("%s", long_text.c_str());
    tdn::Utils::tracef_warning_w(wide_max.c_str());
    tdn::Utils::tracef_warning_w(L"%ls", long_wide.c_str());
    engine.tracef_warning("%s", long_text.c_str());
    ASSERT_EQ(l.seen.size(), 5u);
    EXPECT_EQ(l.seen[0].second, narrow_max);
    // A long argument is only cut, to the same length as the longest format. The engine's own
    // tracef_warning cuts earlier, at 4095 characters, as the last check shows.
    EXPECT_EQ(l.seen[1].second, std::string(15999, 'c'));
    // Wide messages reach the listener as narrow text with the same number of characters.
    EXPECT_EQ(l.seen[2].second, std::string(4095, 'a'));
    EXPECT_EQ(l.seen[3].second, std::string(4095, 'c'));
    EXPECT_EQ(l.seen[4].second, std::string(4095, 'c'));
}

TEST_F(TracesTest, CaptureKeepsTracesButNotTheUncapturedForms) {
    FixedClock clock(10, 0, 0, 0);
    Listener l;
    // A null file name sets up capture without a trace file. Level 3 lets info through and holds
    // debug back.
    ASSERT_TRUE(engine.init_traces(nullptr, 3, false));
    tdn::Utils::trace("kept");
    tdn::Utils::tracef("kept %d", 2);
    tdn::Utils::trace_v2("hidden");
    tdn::Utils::tracef_v2("hidden %d", 2);
    tdn::Utils::tracef_debug("below the threshold");
    // The double space before "kept 2" is the one that tracef adds to its text.
    EXPECT_STREQ(tdn::Utils::get_traces(), "10:00:00.000 INFO kept\n10:00:00.000 INFO  kept 2\n");
    // The uncaptured forms still reach the log manager, and trace_v2 the in-memory lines.
    EXPECT_TRUE(l.saw("hidden"));
    EXPECT_TRUE(l.saw("hidden 2"));
    // Only the unformatted calls, trace and trace_v2, show up in the scripting text. Neither "kept
    // 2" nor "hidden 2" is there.
    EXPECT_STREQ(engine.get_scripting_traces(), "10:00:00:00 - kept\r\n10:00:00:00 - hidden\r\n");

    tdn::Utils::clear_traces();
    EXPECT_STREQ(tdn::Utils::get_traces(), "");
    tdn::Utils::trace("again");
    // Cleaning up also empties the captured text, so "again" is gone.
    EXPECT_TRUE(engine.cleanup_traces());
    EXPECT_STREQ(tdn::Utils::get_traces(), "");
}

// The callback is a plain function and can hold no state, so the lines go to a global. Its address
// also serves as the user pointer, which lets the callback check that the pointer is passed on
// unchanged.
std::vector<std::string> host_lines;
void host_callback(const char* line, void* user) {
    EXPECT_EQ(user, &host_lines);
    host_lines.emplace_back(line);
}

TEST_F(TracesTest, InstallingACallbackReplacesCaptureAndNullInstallsItAgain) {
    FixedClock clock(10, 0, 0, 0);
    // The global keeps its lines when the test is repeated in one process, so it is emptied first.
    host_lines.clear();
    engine.init_traces(nullptr, 3, false);
    tdn::Utils::trace("one");
    // Installed through the engine and replaced through Utils further down; both act on the same
    // callback. While it is in place, the text captured earlier stays readable but does not grow.
    engine.trace_install_callback(&host_callback, &host_lines);
    tdn::Utils::trace("two");
    EXPECT_EQ(host_lines, std::vector<std::string>{"10:00:00.000 INFO two\n"});
    EXPECT_STREQ(tdn::Utils::get_traces(), "10:00:00.000 INFO one\n");

    // Passing null brings capture back and starts it from an empty text, so "one" is no longer
    // there.
    tdn::Utils::trace_install_callback(nullptr, nullptr);
    EXPECT_STREQ(tdn::Utils::get_traces(), "");
    tdn::Utils::trace("three");
    EXPECT_STREQ(tdn::Utils::get_traces(), "10:00:00.000 INFO three\n");
    EXPECT_EQ(host_lines.size(), 1u);

    // Uninstalling differs from installing null: nothing receives the lines afterwards, and the
    // captured text keeps what it had.
    tdn::Utils::trace_uninstall_callback();
    tdn::Utils::trace("four");
    EXPECT_STREQ(tdn::Utils::get_traces(), "10:00:00.000 INFO three\n");
    EXPECT_EQ(default_log().get_trace_callback(), nullptr);
    EXPECT_EQ(default_log().get_trace_callback_w(), nullptr);
}

// The getters hand out a copy that later traces and clears leave alone. Only the next call of the
// same getter may replace it.
TEST_F(TracesTest, SnapshotsStayValidUntilTheSameGetterRunsAgain) {
    engine.init_traces(nullptr, 3, false);
    tdn::Utils::trace("first");
    const char* traces = tdn::Utils::get_traces();
    const char* scripting = engine.get_scripting_traces();
    const std::string traces_copy = traces, scripting_copy = scripting;
    // Enough text to make a growing buffer reallocate, which would break a pointer into the live
    // text.
    for (int i = 0; i < 200; ++i) tdn::Utils::trace("a longer line that makes both texts grow and move");
    EXPECT_EQ(traces, traces_copy);
    EXPECT_EQ(scripting, scripting_copy);
    tdn::Utils::clear_traces();
    engine.clear_scripting_traces();
    // Must come before get_traces() is called again below, because that call ends the life of the
    // old pointer.
    EXPECT_EQ(traces, traces_copy);
    EXPECT_STREQ(tdn::Utils::get_traces(), "");
}

TEST_F(TracesTest, InitTracesOpensTheFileAndSetsTheLevel) {
    const struct {
        // Levels 1 to 4 are taken as given, and everything outside that range, 0 included, falls
        // back to 3.
        tdc::u32 given, kept;
    } levels[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 3}, {5, 3}, {0xFFFFFFFFu, 3}};
    for (const auto& c : levels) {
        EXPECT_TRUE(engine.init_traces(nullptr, c.given, false));
        EXPECT_EQ(default_log().get_trace_level(), c.kept) << c.given;
    }

    FixedClock clock(12, 30, 0, 7);
    std::string file = path("main.log");
    // Level 4 is needed for the debug line to reach the file.
    ASSERT_TRUE(engine.init_traces(file.c_str(), 4, false));
    tdn::Utils::tracef_debug("debug");
    // Header type 0 leaves out time and level, so "plain" and "appended" stand bare in the file
    // while the earlier debug line keeps its header.
    EXPECT_TRUE(engine.traces_set_header_type(0));
    engine.tracef("plain");
    // Only pauses the writing; the file stays open, and the close further down still succeeds.
    engine.write_traces_to_file(false);
    engine.trace("not in the file");
    engine.write_traces_to_file(true);
    EXPECT_TRUE(engine.close_tracefile());
    EXPECT_FALSE(engine.close_tracefile());
    engine.trace("no file");
    // With true the earlier lines are kept and new ones go after them.
    EXPECT_TRUE(engine.open_tracefile(file.c_str(), true));
    engine.trace("appended");
    EXPECT_EQ(read_file(file), "12:30:00.007 DEBUG debug\nplain\nappended\n");
    // Opening does not create missing folders, so it fails here.
    EXPECT_FALSE(engine.open_tracefile(path("missing/dir/x.log").c_str(), false));
}

TEST_F(TracesTest, ScriptingTraceLogGetsTracesWhileItExists) {
    FixedClock clock(7, 0, 0, 1);
    Listener l;
    // Without a scripting log this call is dropped altogether and does not reach the log manager
    // either.
    engine.scripting_trace("before");
    EXPECT_FALSE(l.saw("before"));

    std::string file = path("scripting.log");
    ASSERT_TRUE(engine.init_scripting_traces(file.c_str(), false));
    // Answers true but keeps the first log, so second.log is not created.
    EXPECT_TRUE(engine.init_scripting_traces(path("second.log").c_str(), false));
    tdn::Utils::trace("facade");
    tdn::Utils::tracef_scripting("formatted %d", 1);
    tdn::Utils::tracef_debug("debug stays out");
    // Reaches the log manager, but neither the scripting file nor the scripting text.
    tdn::Utils::trace_mt("default log only");
    engine.scripting_trace("direct");
    engine.scripting_tracef("%s", "direct %s");
    EXPECT_TRUE(l.saw("direct"));
    EXPECT_TRUE(l.saw("direct %s"));
    EXPECT_TRUE(l.saw("default log only"));
    ASSERT_TRUE(engine.free_scripting_traces());
    engine.scripting_trace("after free");
    EXPECT_FALSE(l.saw("after free"));

    EXPECT_EQ(read_file(file),
              "07:00:00.001 INFO facade\n07:00:00.001 INFO formatted 1\n07:00:00.001 INFO direct\n"
              "07:00:00.001 INFO direct %s\n");
    EXPECT_FALSE(std::filesystem::exists(path("second.log")));
    EXPECT_EQ(std::string(engine.get_scripting_traces()).find("default log only"), std::string::npos);
    // Freeing is allowed when there is no log left.
    EXPECT_TRUE(engine.free_scripting_traces());
}

// Here cleanup() alone has to detach the log, with no call to free_scripting_traces(). If it did
// not, "after cleanup" would appear in the file.
TEST_F(TracesTest, EngineCleanupClosesTheScriptingTraceLog) {
    ASSERT_TRUE(engine.init());
    std::string file = path("scripting.log");
    ASSERT_TRUE(engine.init_scripting_traces(file.c_str(), false));
    engine.cleanup();
    engine.scripting_trace("after cleanup");
    EXPECT_EQ(read_file(file), "");
}

// After the teardown both callbacks must be gone from the default log, and the getters must give
// an empty text and not null. Traces may still arrive late, so trace calls and add_scripting_trace
// must keep working.
TEST_F(TracesTest, LibraryUnloadFreesTheTextsAndTakesTheEngineCallbacksOffTheDefaultLog) {
    // The statement runs in a child process, so tearing down the shared trace state does not
    // affect the other tests. The child can report only through its exit code: 0 when all
    // conditions hold, 1 otherwise.
    EXPECT_EXIT(
        {
            engine.init_traces(nullptr, 3, false);
            tdn::Utils::trace_install_callback_w(nullptr, nullptr);
            engine.init_scripting_traces(path("s.log").c_str(), false);
            tdn::Utils::trace("before");
            tdn::traces_library_teardown();
            tdn::Utils::trace("after");
            tdn::Utils::trace_w(L"after");
            bool ok = default_log().get_trace_callback() == nullptr &&
                      default_log().get_trace_callback_w() == nullptr && *tdn::Utils::get_traces() == '\0' &&
                      *engine.get_scripting_traces() == '\0' && engine.add_scripting_trace("x", true);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
