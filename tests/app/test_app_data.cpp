// The application data: its initial values, the named values and their slots, the text limits,
// the preset code, the td_app library on both sides of the board, and use from several threads.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lua-libs/lua_test_state.h"
#include "scripting/app.h"
#include "scripting/lua_libs.h"

namespace {

using tdn::test::eval;
using tdn::test::run;

// Puts every field back to its initial value, so that each test starts from the same board.
void reset_app_data() {
    tdn_app_set_title_bar("");
    tdn_app_set_run_mode(0);
    tdn_app_set_benchmark_duration(60000);
    tdn_app_set_mem_test_size(1024);
    // The text is given in full because a null text would keep the one a test has left.
    tdn_app_set_benchmark_params(600, 800, "Off");
    tdn_app_set_descriptor("");
    tdn_app_set_benchmark_preset(nullptr);
    tdn_app_set_tessellation_levels(0.0f, 0.0f);
    tdn_app_set_benchmark_score(0, 0, 0, 0);
    // Must come after the score: setting a score marks the benchmark completed, so the other order
    // would leave the flag true for the next test.
    tdn_app_set_benchmark_completed_state(false);
    tdn_app_set_benchmark_display_score_state(true);
    tdn_app_set_stop_demo_state(false);
    tdn_app_set_artifact_scanner_state(0);
    tdn_app_set_artifact_counters(0, 0, 0);
    tdn_app_set_data_dynlib_filename("", false);
    tdn_app_set_gpu_monitoring_app_codename("");
    tdn_app_clear_data_list();
}

class AppDataTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion has ended the test body early, so a failed test does not
    // pass its values on to the next one.
    void TearDown() override { reset_app_data(); }
};

// First in the file: no other test has written the board yet when the program runs whole.
TEST(AppDataInitial, ValuesBeforeAnySetter) {
    // The outs start at values that differ from the expected ones, here -1 and further down "x"
    // and 9, so a getter that answers true without writing is noticed.
    int i = -1, j = -1;
    EXPECT_TRUE(tdn_app_get_run_mode(&i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(tdn_app_get_benchmark_duration(&i));
    EXPECT_EQ(i, 60000);
    EXPECT_TRUE(tdn_app_get_mem_test_size(&i));
    EXPECT_EQ(i, 1024);
    char text[256] = "x";
    EXPECT_TRUE(tdn_app_get_benchmark_params(&i, &j, text));
    EXPECT_EQ(i, 600);
    EXPECT_EQ(j, 800);
    EXPECT_STREQ(text, "Off");
    EXPECT_TRUE(tdn_app_get_descriptor(text));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(tdn_app_get_benchmark_preset_int(&i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(tdn_app_is_benchmark_completed());
    EXPECT_TRUE(tdn_app_get_benchmark_display_score_state());
    EXPECT_FALSE(tdn_app_get_stop_demo_state());
    EXPECT_EQ(tdn_app_get_artifact_scanner_state(), 0);
    // An unset title is a null pointer, while an unset library name is the empty text. Callers of
    // the title getter have to allow for the null.
    EXPECT_EQ(tdn_app_get_title_bar(), nullptr);
    EXPECT_STREQ(tdn_app_get_data_dynlib_filename(), "");
    EXPECT_FALSE(tdn_app_is_data_dynlib_filename_absolute_path());
    size_t count = 9;
    EXPECT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 0u);
}

// An item has one kind, that of its latest setter, but separate slots for its values. After int 5
// and then float 2.5 the kind is float, yet the int getter still gives 5: it reads its own slot
// and does not convert 2.5 to 2.
TEST_F(AppDataTest, EachSlotKeepsItsValueWhenAnotherSetterWritesTheItem) {
    ASSERT_TRUE(tdn_app_set_data_int("n", 5));
    EXPECT_EQ(tdn::app_data_get_kind("n"), tdn::APP_DATA_KIND_INT);
    ASSERT_TRUE(tdn_app_set_data_float("n", 2.5f));
    EXPECT_EQ(tdn::app_data_get_kind("n"), tdn::APP_DATA_KIND_FLOAT);
    float f = 0.0f;
    int i = 0;
    EXPECT_TRUE(tdn_app_get_data_float("n", &f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(tdn_app_get_data_int("n", &i));
    EXPECT_EQ(i, 5);

    // A new item made by the text setter holds the empty text and its other slots at rest.
    ASSERT_TRUE(tdn_app_set_data_str("s", nullptr));
    EXPECT_EQ(tdn::app_data_get_kind("s"), tdn::APP_DATA_KIND_STRING);
    char text[8] = "garbage";
    EXPECT_TRUE(tdn_app_get_data_str("s", text, sizeof(text)));
    EXPECT_STREQ(text, "");
    float v[4] = {9, 9, 9, 9};
    EXPECT_TRUE(tdn_app_get_data_4f("s", v));
    // A vector slot at rest is 0, 0, 0, 1 and not all zeros; the nines put in beforehand show that
    // all four components are written.
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_TRUE(tdn_app_get_data_int("s", &i));
    EXPECT_EQ(i, 0);

    // The item was made by the text setter, and the vector setter reuses it: the kind changes in
    // place, and the resting values give way to the new ones.
    ASSERT_TRUE(tdn_app_set_data_4f("s", 1, 2, 3, 4));
    EXPECT_EQ(tdn::app_data_get_kind("s"), tdn::APP_DATA_KIND_4F);
    EXPECT_TRUE(tdn_app_get_data_4f("s", v));
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(AppDataTest, NamesAreWholeAndCaseSensitiveAndOccurOnce) {
    ASSERT_TRUE(tdn_app_set_data_float("a", 1.0f));
    // The second call must find the first item and overwrite it; adding another would make the
    // count 2.
    ASSERT_TRUE(tdn_app_set_data_float("a", 2.0f));
    size_t count = 0;
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 1u);
    // These differ from "a" by case, by a longer text, by being empty and by a leading space, so a
    // prefix match, a trimmed match or one that ignores case would fail here.
    for (const char* other : {"A", "ab", "", " a"}) EXPECT_FALSE(tdn_app_is_data_available(other)) << other;
    EXPECT_TRUE(tdn_app_is_data_available("a"));

    // "a" is a prefix of "ab", yet this must add a second item and not write to the first.
    ASSERT_TRUE(tdn_app_set_data_int("ab", 1));
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 2u);
    ASSERT_TRUE(tdn_app_clear_data_list());
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 0u);
    float f = 7.0f;
    EXPECT_FALSE(tdn_app_get_data_float("a", &f));
    EXPECT_EQ(f, 7.0f);  // a missing item leaves the out alone
}

TEST_F(AppDataTest, PresetCodeIsTheFirstResolutionFoundInSearchOrder) {
    struct Case {
        const char* preset;
        int code;
    };
    // The place in the text does not decide: "3840x2160 then 1280x720" gives 1 because 1280x720 is
    // tried before 3840x2160. The match minds case, so "1920X1080" finds nothing and gives 0, the
    // same code as an empty or null preset.
    const Case cases[] = {
        {"custom 1920x1080 high", 2},
        {"1920X1080", 0},
        {"1280x720", 1},
        {"4k 3840x2160", 4},
        {"2560x1440", 3},
        {"3840x2160 then 1280x720", 1},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tdn_app_set_benchmark_preset(c.preset));
        // Starts at -1 because 0 is a real answer here; an out left unwritten would otherwise pass
        // as "nothing found".
        int code = -1;
        EXPECT_TRUE(tdn_app_get_benchmark_preset_int(&code));
        EXPECT_EQ(code, c.code) << (c.preset ? c.preset : "(null)");
    }
    // Unlike the run mode getter, this one accepts a null out and still answers true.
    EXPECT_TRUE(tdn_app_get_benchmark_preset_int(nullptr));
}

TEST_F(AppDataTest, TextsAreCutToTheirLimitsAndAlwaysTerminated) {
    // Longer than the limits tested with it, which are 255 characters for the descriptor and the
    // preset, 31 for the benchmark text and 127 for the codename. These getters take no buffer
    // size, so a caller must provide the limit plus one byte for the terminator, for example 32
    // bytes for the benchmark text.
    const std::string long_text(400, 'x');
    char buffer[512];

    ASSERT_TRUE(tdn_app_set_descriptor(long_text.c_str()));
    // Filling the buffer with a letter makes a missing terminator visible: strlen would run on
    // into the filling and give more than 255. Zeros left in the buffer would hide that.
    std::memset(buffer, 'y', sizeof(buffer));
    ASSERT_TRUE(tdn_app_get_descriptor(buffer));
    EXPECT_EQ(std::strlen(buffer), 255u);

    ASSERT_TRUE(tdn_app_set_benchmark_preset(long_text.c_str()));
    std::memset(buffer, 'y', sizeof(buffer));
    ASSERT_TRUE(tdn_app_get_benchmark_preset_str(buffer));
    EXPECT_EQ(std::strlen(buffer), 255u);

    ASSERT_TRUE(tdn_app_set_benchmark_params(1, 2, long_text.c_str()));
    std::memset(buffer, 'y', sizeof(buffer));
    ASSERT_TRUE(tdn_app_get_benchmark_params(nullptr, nullptr, buffer));
    EXPECT_EQ(std::strlen(buffer), 31u);
    ASSERT_TRUE(tdn_app_set_benchmark_params(3, 4, nullptr));  // keeps the text
    int a = 0;
    ASSERT_TRUE(tdn_app_get_benchmark_params(&a, nullptr, buffer));
    // The numbers change although the text passed with them was null, so the null skips the text
    // alone and not the whole call.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(std::strlen(buffer), 31u);

    ASSERT_TRUE(tdn_app_set_gpu_monitoring_app_codename(long_text.c_str()));
    std::memset(buffer, 'y', sizeof(buffer));
    ASSERT_TRUE(tdn_app_get_gpu_monitoring_app_codename(buffer));
    EXPECT_EQ(std::strlen(buffer), 127u);

    // A named text longer than the buffer: cut, terminated, the rest of the buffer zero.
    ASSERT_TRUE(tdn_app_set_data_str("t", "hello"));
    char small[4] = {'y', 'y', 'y', 'y'};
    ASSERT_TRUE(tdn_app_get_data_str("t", small, sizeof(small)));
    // Compares a fixed number of bytes, since a comparison that stops at the first zero would not
    // see what follows it. Here "hello" in 4 bytes becomes "hel" and a zero; in the 8 bytes below
    // it is followed by three zeros.
    EXPECT_EQ(std::string(small, 4), std::string("hel\0", 4));
    char wide[8];
    std::memset(wide, 'y', sizeof(wide));
    ASSERT_TRUE(tdn_app_get_data_str("t", wide, sizeof(wide)));
    EXPECT_EQ(std::string(wide, 8), std::string("hello\0\0\0", 8));
    // With size 0 there is no room even for the terminator, so the call fails although the item
    // exists.
    EXPECT_FALSE(tdn_app_get_data_str("t", small, 0));
}

TEST_F(AppDataTest, NullArguments) {
    // Functions that need their pointer answer false; the others skip what is null.
    EXPECT_FALSE(tdn_app_set_title_bar(nullptr));
    // Whether null is accepted depends on the function and not on its kind: this getter refuses
    // it, while the descriptor getter below answers true. Changing one of these results changes
    // what callers see, so check this list first.
    EXPECT_FALSE(tdn_app_get_run_mode(nullptr));
    EXPECT_FALSE(tdn_app_get_benchmark_duration(nullptr));
    EXPECT_FALSE(tdn_app_get_mem_test_size(nullptr));
    EXPECT_FALSE(tdn_app_set_data_dynlib_filename(nullptr, true));
    EXPECT_FALSE(tdn_app_set_gpu_monitoring_app_codename(nullptr));
    EXPECT_FALSE(tdn_app_get_gpu_monitoring_app_codename(nullptr));
    EXPECT_FALSE(tdn_app_get_data_list_size(nullptr));
    EXPECT_FALSE(tdn_app_set_data_float(nullptr, 1.0f));
    EXPECT_FALSE(tdn_app_set_data_int(nullptr, 1));
    EXPECT_FALSE(tdn_app_set_data_4f(nullptr, 1, 2, 3, 4));
    EXPECT_FALSE(tdn_app_set_data_str(nullptr, "v"));
    EXPECT_FALSE(tdn_app_is_data_available(nullptr));
    // The item has to exist for the next four checks, so that their false comes from the null out
    // and not from a missing name.
    ASSERT_TRUE(tdn_app_set_data_float("f", 1.0f));
    EXPECT_FALSE(tdn_app_get_data_float("f", nullptr));
    EXPECT_FALSE(tdn_app_get_data_int("f", nullptr));
    EXPECT_FALSE(tdn_app_get_data_4f("f", nullptr));
    EXPECT_FALSE(tdn_app_get_data_str("f", nullptr, 8));
    float f = 0.0f;
    EXPECT_FALSE(tdn_app_get_data_float(nullptr, &f));
    size_t count = 0;
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 1u);  // the refused setters added nothing

    EXPECT_TRUE(tdn_app_get_benchmark_params(nullptr, nullptr, nullptr));
    EXPECT_TRUE(tdn_app_get_descriptor(nullptr));
    EXPECT_TRUE(tdn_app_set_descriptor(nullptr));
    EXPECT_TRUE(tdn_app_get_benchmark_preset_str(nullptr));
    EXPECT_TRUE(tdn_app_get_tessellation_levels(nullptr, nullptr));
    EXPECT_TRUE(tdn_app_get_benchmark_score(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(tdn_app_get_artifact_counters(nullptr, nullptr, nullptr));
}

TEST_F(AppDataTest, FlagsScoresAndCounters) {
    // The setter does two things: it stores the four scores and marks the benchmark completed,
    // with no separate call for the flag.
    ASSERT_TRUE(tdn_app_set_benchmark_score(1, 2, 3, 4));
    EXPECT_TRUE(tdn_app_is_benchmark_completed());
    int s[4] = {};
    ASSERT_TRUE(tdn_app_get_benchmark_score(&s[0], &s[1], &s[2], &s[3]));
    EXPECT_EQ(std::vector<int>(s, s + 4), (std::vector<int>{1, 2, 3, 4}));

    ASSERT_TRUE(tdn_app_set_artifact_counters(7, 8, 9));
    // Replaces the first of the three counters and leaves the other two, so 7, 8, 9 becomes 10, 8,
    // 9.
    ASSERT_TRUE(tdn_app_set_current_artifact_counter(10));
    int c[3] = {};
    ASSERT_TRUE(tdn_app_get_artifact_counters(&c[0], &c[1], &c[2]));
    EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{10, 8, 9}));

    // The state is stored as 0 or 1, so a non-zero value such as -3 reads back as 1.
    tdn_app_set_artifact_scanner_state(-3);
    EXPECT_EQ(tdn_app_get_artifact_scanner_state(), 1);
    tdn_app_set_artifact_scanner_state(0);
    EXPECT_EQ(tdn_app_get_artifact_scanner_state(), 0);
}

TEST_F(AppDataTest, HandedOutTextsAreTheCallersOwnCopies) {
    ASSERT_TRUE(tdn_app_set_title_bar("first"));
    ASSERT_TRUE(tdn_app_set_data_dynlib_filename("data.so", true));
    const char* title = tdn_app_get_title_bar();
    const char* dynlib = tdn_app_get_data_dynlib_filename();
    // Another thread replaces both texts while this one holds pointers to the old ones. Pointers
    // into the shared texts would now show the new content or released memory. The join makes sure
    // the writes are over before the checks.
    std::thread other([] {
        tdn_app_set_title_bar(std::string(300, 't').c_str());
        tdn_app_set_data_dynlib_filename(std::string(300, 'd').c_str(), false);
    });
    other.join();
    // Both old pointers are checked before this thread calls the getters again; nothing here shows
    // that a pointer outlives the next call from its own thread.
    EXPECT_STREQ(title, "first");
    EXPECT_STREQ(dynlib, "data.so");
    // The title has no 255 character limit like the descriptor's: all 300 characters come back.
    EXPECT_EQ(std::strlen(tdn_app_get_title_bar()), 300u);
    // The flag is set together with the name, so the other thread's false has replaced the true
    // given with "data.so".
    EXPECT_FALSE(tdn_app_is_data_dynlib_filename_absolute_path());
}

TEST_F(AppDataTest, LibraryUnloadEmptiesTheListAndTheTexts) {
    ASSERT_TRUE(tdn_app_set_data_str("s", "text"));
    ASSERT_TRUE(tdn_app_set_title_bar("title"));
    ASSERT_TRUE(tdn_app_set_data_dynlib_filename("data.so", false));
    // Called directly, without unloading anything, so the board can be examined afterwards. The
    // title goes back to null and the library name to the empty text, as before any setter.
    tdn::app_data_library_teardown();
    size_t count = 1;
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(tdn_app_get_title_bar(), nullptr);
    EXPECT_STREQ(tdn_app_get_data_dynlib_filename(), "");
    // Calls that come in afterwards still work.
    EXPECT_TRUE(tdn_app_set_data_int("late", 1));
}

// Host threads and script threads share the board.
TEST_F(AppDataTest, ThreadsWriteAndReadTheListAtOnce) {
    constexpr int kThreads = 4;
    // The threads share the same 20 names on purpose. If finding a name and adding it were not one
    // step under a lock, two threads could both add "v0" and the count at the end would exceed 20.
    constexpr int kNames = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int round = 0; round < 50; ++round)
                for (int n = 0; n < kNames; ++n) {
                    const std::string name = "v" + std::to_string(n);
                    // The threads overwrite each other's values, so what a read returns depends on
                    // timing and is not checked. The test relies on the calls surviving 4 x 50 x
                    // 20 = 4000 passes and on the final count.
                    tdn_app_set_data_int(name.c_str(), t);
                    tdn_app_set_data_str(name.c_str(), "text");
                    char text[8];
                    int value = 0;
                    tdn_app_get_data_str(name.c_str(), text, sizeof(text));
                    tdn_app_get_data_int(name.c_str(), &value);
                    tdn_app_set_title_bar(name.c_str());
                    tdn_app_get_title_bar();
                }
        });
    for (auto& t : threads) t.join();
    size_t count = 0;
    ASSERT_TRUE(tdn_app_get_data_list_size(&count));
    EXPECT_EQ(count, static_cast<size_t>(kNames));
}

// td_app: what the host writes a script reads, and what a script writes the host reads.
class TdAppTest : public AppDataTest {
protected:
    void SetUp() override {
        // The general libraries go in first, then the td_ ones; the prefix given here is what the
        // scripts below use in td_app and td_utils.
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
    }
    void TearDown() override {
        // This override replaces the one of the base fixture, so it has to call it itself, or the
        // board would keep this test's values.
        lua_close(L);
        AppDataTest::TearDown();
    }
    // Made with the fixture object, and gtest makes a new one per test, so no Lua globals pass
    // from one test to another.
    lua_State* L = luaL_newstate();
};

TEST_F(TdAppTest, HostSettingsReachTheScript) {
    tdn_app_set_run_mode(3);
    tdn_app_set_benchmark_duration(1500);
    tdn_app_set_mem_test_size(64);
    tdn_app_set_benchmark_params(1280, 720, "MSAA 4x");
    tdn_app_set_benchmark_preset("preset 2560x1440");
    tdn_app_set_descriptor("descriptor");
    tdn_app_set_tessellation_levels(1.5f, 2.5f);
    tdn_app_set_benchmark_display_score_state(false);
    tdn_app_set_data_dynlib_filename("data.so", true);
    tdn_app_set_artifact_scanner_state(1);
    tdn_app_set_artifact_counters(4, 5, 6);
    tdn_app_set_gpu_monitoring_app_codename("codename");
    tdn_app_set_title_bar("title");

    struct Case {
        const char* code;
        const char* expected;
    };
    // Scripts get some values in another form than the host set them. The preset arrives as its
    // code, 3 for 2560x1440, and flags arrive as 0 or 1. Numbers joined without a separator run
    // together, so the counters 4, 5, 6 read "456".
    const Case cases[] = {
        {"return td_app.get_run_mode()", "3"},
        {"return td_app.get_benchmark_duration()", "1500"},
        {"return td_app.get_mem_test_size()", "64"},
        {"local a, b, t = td_app.get_benchmark_params() return a .. ',' .. b .. ',' .. t",
         "1280,720,MSAA 4x"},
        {"return td_app.get_benchmark_preset()", "3"},
        {"return td_app.get_descriptor()", "descriptor"},
        {"local a, b = td_app.get_tessellation_levels() return a .. ',' .. b", "1.5,2.5"},
        {"return td_app.get_benchmark_display_score_state()", "0"},
        {"local n, a = td_app.get_data_dynlib_filename() return n .. ',' .. a", "data.so,1"},
        {"return td_app.get_artifact_scanner_state()", "1"},
        {"local a, b, c = td_app.get_artifact_counters() return a .. b .. c", "456"},
        {"return td_app.get_gpu_monitoring_app_codename()", "codename"},
        {"return td_app.get_title_bar()", "title"},
        {"return td_utils.get_app_title_bar()", "title"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(L, c.code), c.expected) << c.code;
}

TEST_F(TdAppTest, ScriptReportsReachTheHost) {
    ASSERT_EQ(run(L, "td_app.set_benchmark_score(10, 20, 30, 2^32 + 40)"), "");
    int s[4] = {};
    tdn_app_get_benchmark_score(&s[0], &s[1], &s[2], &s[3]);
    // The fourth score was sent as 2^32 + 40, which does not fit in 32 bits; the low 32 bits are
    // kept, which leaves 40.
    EXPECT_EQ(std::vector<int>(s, s + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_TRUE(tdn_app_is_benchmark_completed());

    ASSERT_EQ(run(L, "td_app.stop_demo()"), "");
    EXPECT_TRUE(tdn_app_get_stop_demo_state());
    // Cleared in between, so that the check after td_utils.stop_demo proves that call and not the
    // earlier one through td_app.
    tdn_app_set_stop_demo_state(false);
    ASSERT_EQ(run(L, "td_utils.stop_demo()"), "");
    EXPECT_TRUE(tdn_app_get_stop_demo_state());

    ASSERT_EQ(run(L, "td_app.set_current_artifact_counter(12)"), "");
    int current = 0;
    tdn_app_get_artifact_counters(&current, nullptr, nullptr);
    EXPECT_EQ(current, 12);

    // The title takes a string or a number; anything else leaves it.
    ASSERT_EQ(run(L, "td_app.set_title_bar(42)"), "");
    EXPECT_STREQ(tdn_app_get_title_bar(), "42");
    // A table and a missing argument are ignored without a Lua error, which is why the run gives
    // an empty error text and the title stays "42".
    ASSERT_EQ(run(L, "td_app.set_title_bar({}) td_app.set_title_bar()"), "");
    EXPECT_STREQ(tdn_app_get_title_bar(), "42");
    ASSERT_EQ(run(L, "td_utils.set_app_title_bar('from utils')"), "");
    EXPECT_STREQ(tdn_app_get_title_bar(), "from utils");
}

TEST_F(TdAppTest, EveryValueKindRoundTrips) {
    // Host to script.
    tdn_app_set_data_float("f", 0.25f);
    tdn_app_set_data_int("i", -7);
    tdn_app_set_data_4f("v", 1, 2, 3, 4);
    tdn_app_set_data_str("s", "host text");
    EXPECT_EQ(eval(L, "return td_app.get_num_data()"), "4");
    EXPECT_EQ(eval(L, "return td_app.get_data_float('f')"), "0.25");
    EXPECT_EQ(eval(L, "return td_app.get_data_int('i')"), "-7");
    // The components reach Lua as floats, which print with ".0", so 1, 2, 3, 4 joined without
    // separators read "1.02.03.04.0".
    EXPECT_EQ(eval(L, "local x, y, z, w = td_app.get_data_4f('v') return x .. y .. z .. w"), "1.02.03.04.0");
    EXPECT_EQ(eval(L, "return td_app.get_data_str128('s')"), "host text");
    EXPECT_EQ(eval(L, "return td_app.get_data_str256('s')"), "host text");

    // Script to host.
    ASSERT_EQ(run(L,
                  "td_app.set_data_float('f', '0.5') td_app.set_data_int('i', 9)"
                  " td_app.set_data_4f('v', 5, 6, 7, 8) td_app.set_data_str('s', 'script text')"
                  " td_app.set_data_str('n', 3.5)"),
              "");
    float f = 0.0f, v[4] = {};
    int i = 0;
    char text[32] = {};
    // The script passed the text '0.5', not a number; the float setter converts it.
    EXPECT_TRUE(tdn_app_get_data_float("f", &f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(tdn_app_get_data_int("i", &i));
    EXPECT_EQ(i, 9);
    EXPECT_TRUE(tdn_app_get_data_4f("v", v));
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{5, 6, 7, 8}));
    EXPECT_TRUE(tdn_app_get_data_str("s", text, sizeof(text)));
    EXPECT_STREQ(text, "script text");
    // The reverse case: the script gave the number 3.5 to the text setter, and it is stored as the
    // text "3.5".
    EXPECT_TRUE(tdn_app_get_data_str("n", text, sizeof(text)));
    EXPECT_STREQ(text, "3.5");

    ASSERT_EQ(run(L, "td_app.clear_data_list()"), "");
    size_t count = 1;
    tdn_app_get_data_list_size(&count);
    EXPECT_EQ(count, 0u);
}

TEST_F(TdAppTest, NamedEntriesTakeOnlyStringNames) {
    // A name that looks like a number, because Lua commonly turns 12 into "12" where a string is
    // wanted. With the number 12 the lookups must still miss this item, so the script gets 0 and
    // not 5.
    tdn_app_set_data_int("12", 5);
    tdn_app_set_data_str("long", std::string(300, 'z').c_str());
    struct Case {
        const char* code;
        const char* expected;
    };
    // The rows share one board and run in order: the count stays 2 because the numeric name 7 is
    // refused, and the row that sets 't' comes after it. A missing vector name gives four zeros,
    // not the 0, 0, 0, 1 of a resting slot. The 300 character text is cut to 127 and 255, one
    // below the size in the function's name.
    const Case cases[] = {
        {"return td_app.is_data_available(12)", "0"},
        {"return td_app.is_data_available('12')", "1"},
        {"return td_app.get_data_int(12)", "0"},
        {"return td_app.get_data_int('12')", "5"},
        {"local x, y, z, w = td_app.get_data_4f() return x .. y .. z .. w", "0.00.00.00.0"},
        {"return td_app.get_data_float('missing')", "0.0"},
        {"return td_app.get_data_str128()", ""},
        {"return #td_app.get_data_str128('long')", "127"},
        {"return #td_app.get_data_str256('long')", "255"},
        {"td_app.set_data_int(7, 1) return td_app.get_num_data()", "2"},
        {"td_app.set_data_str('t', {}) return td_app.get_data_str128('t') == '' and 1 or 0", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(L, c.code), c.expected) << c.code;
    // Looks from the host side too, so a number name that had been turned into the text "7" would
    // show up.
    EXPECT_FALSE(tdn_app_is_data_available("7"));
}

}  // namespace
