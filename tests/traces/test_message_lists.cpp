// The kernel's message lists of shader and script errors and the log-messages file.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/message_lists.h"
#include "tdn/app_engine.h"
#include "trace_test_support.h"

namespace {

using trace_test::FixedClock;
using trace_test::read_file;
using trace_test::TraceTest;

// The tests compare the whole file, so this row must match the writer's dash for dash. A change to
// either side breaks each test that expects a section.
const std::string kDashes = "-------------------------------------------------------------";

class MessageListsTest : public TraceTest {
protected:
    // The base class is set up first because the file path comes from it. Without init() there is
    // no kernel, as the last test asserts, and the add functions called below would have no lists
    // to fill.
    void SetUp() override {
        TraceTest::SetUp();
        ASSERT_TRUE(engine.init());
        file = path("messages.log");
    }
    // Teardown runs in reverse order, so the engine shuts down before the base class does. It also
    // has to take the kernel away, since the last test of the file runs in the same process and
    // expects none.
    void TearDown() override {
        engine.cleanup();
        TraceTest::TearDown();
    }
    // The kernel_add_* functions take the kernel as an argument, while the engine's log_messages_*
    // methods find it themselves. Both ends therefore meet in the same lists.
    tdn::Kernel* kernel() { return tdn::engine_kernel(); }
    // One line of the log-messages file at the test's clock.
    static std::string line(const std::string& text) { return "21:10:05.250 INFO " + text + "\n"; }
    // A section heading is three ordinary log lines, each with its own time stamp and level:
    // dashes, title, dashes.
    static std::string section(const std::string& title) {
        return line(kDashes) + line(title) + line(kDashes);
    }

    tdn::AppEngine engine;
    std::string file;
    // line() has the stamp 21:10:05.250 written out, so the two must be changed together.
    FixedClock clock{21, 10, 5, 250};
};

// The percent signs in the arguments show that a message is formatted once, when it is added.
// Writing it out must treat it as plain text, or "%n" and "50%" would be read as conversions. The
// lists that are empty leave no heading behind.
TEST_F(MessageListsTest, FileWithOnlyLuaErrorsHoldsOneSection) {
    ASSERT_TRUE(engine.log_messages_init(file.c_str(), false));
    ASSERT_TRUE(tdn::kernel_add_lua_error(kernel(), "script %s: %s", "init%n.lua",
                                          "attempt to call a nil value (50%)"));
    ASSERT_TRUE(tdn::kernel_add_lua_error(kernel(), "second"));
    engine.log_messages_write_to_file();
    EXPECT_EQ(read_file(file), section(">>> Lua scripts") +
                                   line("script init%n.lua: attempt to call a nil value (50%)") +
                                   line("second"));
}

// Errors are added in the opposite order to the expected sections, so the file's order cannot come
// from the order of the calls. Within one section the entries do keep that order, as "gpu 1" and
// "gpu 2" show.
TEST_F(MessageListsTest, FileWithEveryListHoldsTheSectionsInOrderAndWrenLast) {
    ASSERT_TRUE(engine.log_messages_init(file.c_str(), false));
    tdn::kernel_add_wren_error(kernel(), "wren %d", 1);
    tdn::kernel_add_script_error(kernel(), "python %d", 1);
    tdn::kernel_add_lua_error(kernel(), "lua %d", 1);
    tdn::kernel_add_gpu_program_error(kernel(), "gpu %d", 1);
    tdn::kernel_add_gpu_program_error(kernel(), "gpu %d", 2);
    engine.log_messages_write_to_file();
    EXPECT_EQ(read_file(file), section(">>> GPU Programs") + line("gpu 1") + line("gpu 2") +
                                   section(">>> Lua scripts") + line("lua 1") +
                                   section(">>> Python scripts") + line("python 1") +
                                   section(">>> Wren scripts") + line("wren 1"));
}

TEST_F(MessageListsTest, NothingIsWrittenWithoutTheLogOrWithEmptyLists) {
    tdn::kernel_add_lua_error(kernel(), "lost");
    engine.log_messages_write_to_file();  // no log yet
    ASSERT_TRUE(engine.log_messages_init(file.c_str(), false));
    // A second init answers true but keeps the first log, so other.log is not even created.
    EXPECT_TRUE(engine.log_messages_init(path("other.log").c_str(), false));
    // "lost" is still in the Lua list, since a write without a log does not use it up. Without
    // this clear the next write would put it into the file.
    engine.log_messages_clear_all();
    engine.log_messages_write_to_file();
    EXPECT_EQ(read_file(file), "");
    EXPECT_FALSE(std::filesystem::exists(path("other.log")));
}

// The two limits act differently. A format of kMessageFormatMax characters is refused and adds no
// entry, while one character less is accepted. A formatted text that is too long is still added,
// cut to kMessageTextMax characters.
TEST_F(MessageListsTest, FormatsAndTextsHaveLimits) {
    tdn::MessageList list;
    const std::string at_limit(tdn::kMessageFormatMax, 'a'), below(tdn::kMessageFormatMax - 1, 'b');
    const std::string long_text(70000, 'c');
    // The formats made of one repeated letter have no conversions, so the extra 0 is ignored, as
    // printf rules allow.
    EXPECT_FALSE(list.addf(at_limit.c_str(), 0));
    EXPECT_FALSE(list.addf(nullptr));
    EXPECT_EQ(list.size(), 0u);
    EXPECT_TRUE(list.addf(below.c_str(), 0));
    EXPECT_TRUE(list.addf("%s", long_text.c_str()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.get(0), below);
    EXPECT_EQ(std::string(list.get(1)), std::string(tdn::kMessageTextMax, 'c'));
    EXPECT_EQ(list.get(2), nullptr);
}

// Indexes start at 0, and an index equal to the count or far beyond it gives nullptr. What
// kernel_add_script_error stored is read back through the python getters.
TEST_F(MessageListsTest, GettersCountAndHandOutEntriesThatStayValid) {
    tdn::kernel_add_gpu_program_error(kernel(), "g0");
    tdn::kernel_add_lua_error(kernel(), "l0");
    tdn::kernel_add_lua_error(kernel(), "l1");
    tdn::kernel_add_script_error(kernel(), "p0");
    EXPECT_EQ(engine.log_messages_gpu_program_get_num(), 1u);
    EXPECT_EQ(engine.log_messages_script_lua_get_num(), 2u);
    EXPECT_EQ(engine.log_messages_script_python_get_num(), 1u);
    EXPECT_STREQ(engine.log_messages_gpu_program_get(0), "g0");
    EXPECT_STREQ(engine.log_messages_script_lua_get(1), "l1");
    EXPECT_STREQ(engine.log_messages_script_python_get(0), "p0");
    EXPECT_EQ(engine.log_messages_gpu_program_get(1), nullptr);
    EXPECT_EQ(engine.log_messages_script_lua_get(2), nullptr);
    EXPECT_EQ(engine.log_messages_script_python_get(0xFFFFFFFFu), nullptr);

    // The pointer is taken before a thousand additions and read after them, so growing the list
    // must not move its entries. A vector of std::string would not do: a text as short as "l0"
    // usually sits inside the string object and moves with it.
    const char* first = engine.log_messages_script_lua_get(0);
    for (int i = 0; i < 1000; ++i) tdn::kernel_add_lua_error(kernel(), "more %d", i);
    EXPECT_STREQ(first, "l0");
}

// Sizes are read from the kernel's own lists, which brings in the Wren list that the getter test
// above does not cover.
TEST_F(MessageListsTest, ClearAllEmptiesEveryListWrenIncluded) {
    tdn::kernel_add_gpu_program_error(kernel(), "g");
    tdn::kernel_add_lua_error(kernel(), "l");
    tdn::kernel_add_wren_error(kernel(), "w");
    tdn::kernel_add_script_error(kernel(), "p");
    engine.log_messages_clear_all();
    EXPECT_EQ(kernel()->messages_gpu_programs.size(), 0u);
    EXPECT_EQ(kernel()->messages_lua.size(), 0u);
    EXPECT_EQ(kernel()->messages_wren.size(), 0u);
    EXPECT_EQ(kernel()->messages_other.size(), 0u);
}

// One error goes to two texts with different layouts: the scripting text has a colon before the
// milliseconds and ends in "\r\n", the captured text has a dot, a level and "\n". The "%s" inside
// the argument must come through both untouched.
TEST_F(MessageListsTest, GpuProgramAndOtherLanguageErrorsAreTracedLuaAndWrenOnlyListed) {
    engine.init_traces(nullptr, 3, false);
    tdn::kernel_add_gpu_program_error(kernel(), "shader %s", "a%s");
    tdn::kernel_add_script_error(kernel(), "python");
    tdn::kernel_add_lua_error(kernel(), "lua");
    tdn::kernel_add_wren_error(kernel(), "wren");
    EXPECT_STREQ(engine.get_scripting_traces(), "21:10:05:250 - shader a%s\r\n21:10:05:250 - python\r\n");
    EXPECT_STREQ(tdn::Utils::get_traces(), "21:10:05.250 INFO shader a%s\n21:10:05.250 INFO python\n");
}

// Closing keeps the log known, so it can be opened again without a path. Freeing forgets it, and
// opening fails until the next init.
TEST_F(MessageListsTest, OpenStartsTheKeptFileAnewAndFreeForgetsTheLog) {
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_FALSE(engine.log_messages_close_file());
    ASSERT_TRUE(engine.log_messages_init(file.c_str(), false));
    tdn::kernel_add_lua_error(kernel(), "one");
    engine.log_messages_write_to_file();
    EXPECT_TRUE(engine.log_messages_close_file());
    EXPECT_FALSE(engine.log_messages_close_file());
    engine.log_messages_write_to_file();  // closed: nothing
    EXPECT_EQ(read_file(file), section(">>> Lua scripts") + line("one"));
    EXPECT_TRUE(engine.log_messages_open_file());
    // Writing does not empty the lists, so "one" is written a second time. The file still holds a
    // single section because reopening started it from nothing.
    engine.log_messages_write_to_file();
    EXPECT_EQ(read_file(file), section(">>> Lua scripts") + line("one"));

    // Freeing the log empties the message lists as well, and freeing it again still answers true.
    EXPECT_TRUE(engine.log_messages_free());
    EXPECT_EQ(kernel()->messages_lua.size(), 0u);
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_TRUE(engine.log_messages_free());
    ASSERT_TRUE(engine.log_messages_init(file.c_str(), false));  // a new log on the file
    EXPECT_EQ(read_file(file), "");
}

// This is a plain TEST without the fixture, so the engine is constructed but init() is not called.
// Each call must then answer false, 0 or nullptr.
TEST(MessageListsWithoutKernel, AnswerNothing) {
    tdn::AppEngine engine;
    // A kernel left over from an earlier test would make the checks below meaningless, so the test
    // stops here if there is one.
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    EXPECT_FALSE(engine.log_messages_init("x.log", false));
    EXPECT_FALSE(engine.log_messages_free());
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_FALSE(engine.log_messages_close_file());
    engine.log_messages_write_to_file();
    engine.log_messages_clear_all();
    EXPECT_EQ(engine.log_messages_gpu_program_get_num(), 0u);
    EXPECT_EQ(engine.log_messages_script_lua_get_num(), 0u);
    EXPECT_EQ(engine.log_messages_script_python_get_num(), 0u);
    EXPECT_EQ(engine.log_messages_gpu_program_get(0), nullptr);
    EXPECT_EQ(engine.log_messages_script_lua_get(0), nullptr);
    EXPECT_EQ(engine.log_messages_script_python_get(0), nullptr);
    EXPECT_FALSE(tdn::kernel_add_lua_error(nullptr, "x"));
    EXPECT_FALSE(tdn::kernel_add_gpu_program_error(nullptr, "x"));
    // The refused init must not have created the file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("x.log"));
}

}  // namespace
