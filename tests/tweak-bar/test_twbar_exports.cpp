// The 31 exports of the tweak-bar family against the recording fake: only the first loads the
// plugin, what each hands the plugin, the neutral answers without it, and out-pointers checked
// before the plugin is called.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "twbar_fixture.h"

namespace {

using test_fakes::PluginExport;
using twbar_test::FakeTest;

// Drives the tdn_twbar_* functions against a fake plugin that writes every call it gets into a
// journal. The exports() table pairs one call per function with the journal line expected from it,
// and two tests walk that table, while the others script the fake's answers and outputs by method
// name. The calls in the table write to the globals below, and the journal shows what most of
// those pointers hold, as in {0}. For that reason zero_outputs runs before a row is called, and
// the journal is cleared before the calls being checked.
float f4[4];
int i1;
bool b1;
unsigned long long u1;
// The journal shows this one as ptr, not by its content, so its row does not depend on an address.
char* name;

// Each export once, with the plugin call it makes ("" for init, which makes two).
const std::vector<PluginExport>& exports() {
    // A row holds the name, whether the call loads the plugin, the call itself and its journal
    // line. Each call has to yield a bool: functions without a result add false, and those
    // answering a number are compared with 0, so that -1 counts as false. Numbers are journalled
    // in decimal, so 0x00140030 appears as 1310768 and '+' as 43. For init and draw the text is
    // the second of their two calls.
    static const std::vector<PluginExport> rows = {
        {"init", true, [] { return tdn_twbar_init(true); }, "initialize true"},
        {"is_initialized", false, [] { return tdn_twbar_is_initialized(); }, "is_initialized"},
        {"terminate", false, [] { return tdn_twbar_terminate(), false; }, "shut_down"},
        {"process_messages", false, [] { return tdn_twbar_process_messages(nullptr, 0x0200, 1, 0x00140030); },
         "process_message null 512 1 1310768"},
        {"mouse_move", false, [] { return tdn_twbar_mouse_move(3, 4) > 0; }, "mouse_move 3 4"},
        {"mouse_button", false, [] { return tdn_twbar_mouse_button(1, 3) > 0; }, "mouse_button 1 3"},
        {"key_pressed", false, [] { return tdn_twbar_key_pressed('+', 2) > 0; }, "key_pressed 43 2"},
        {"resize", false, [] { return tdn_twbar_resize(800, 600), false; }, "resize 800 600"},
        {"draw", false, [] { return tdn_twbar_draw(), false; }, "draw"},
        {"get_num_bars", false, [] { return tdn_twbar_get_num_bars() > 0; }, "get_num_bars"},
        {"get_bar_id", false, [] { return tdn_twbar_get_bar_id(2) > 0; }, "get_bar_id 2"},
        {"define", false, [] { return tdn_twbar_define("b label=x"); }, "define \"b label=x\""},
        {"create", false, [] { return tdn_twbar_create("b", "alpha=9", &i1); },
         "bar_create \"b\" \"alpha=9\" {0}"},
        {"kill", false, [] { return tdn_twbar_kill(5); }, "bar_kill 5"},
        {"add_separator", false, [] { return tdn_twbar_add_separator(5); }, "add_separator 5"},
        {"add_caption", false, [] { return tdn_twbar_add_caption(5, "cap"); }, "add_caption 5 \"cap\""},
        {"add_var_float", false, [] { return tdn_twbar_add_var_float(5, "f", 1.5f, nullptr); },
         "add_var_float 5 \"f\" 1.5 null"},
        {"add_var_integer", false, [] { return tdn_twbar_add_var_integer(5, "i", -7, "min=1"); },
         "add_var_integer 5 \"i\" -7 \"min=1\""},
        {"add_var_boolean", false, [] { return tdn_twbar_add_var_boolean(5, "b", true, ""); },
         "add_var_boolean 5 \"b\" true \"\""},
        {"add_var_rgba", false, [] { return tdn_twbar_add_var_rgba(5, "c", 1, 0.5f, 0.25f, 0, nullptr); },
         "add_var_rgba 5 \"c\" 1 0.5 0.25 0 null"},
        {"add_var_rgb", false, [] { return tdn_twbar_add_var_rgb(5, "c", 1, 0.5f, 0.25f, nullptr); },
         "add_var_rgb 5 \"c\" 1 0.5 0.25 null"},
        {"add_var_dir3f", false, [] { return tdn_twbar_add_var_dir3f(5, "d", 1, 2, 3, nullptr); },
         "add_var_dir3f 5 \"d\" 1 2 3 null"},
        {"add_var_quat4f", false, [] { return tdn_twbar_add_var_quat4f(5, "q", 0, 0, 0, 1, nullptr); },
         "add_var_quat4f 5 \"q\" 0 0 0 1 null"},
        {"get_num_vars", false, [] { return tdn_twbar_get_num_vars(5, &u1); }, "get_num_vars 5 {0}"},
        {"get_var_type", false, [] { return tdn_twbar_get_var_type(5, 1, &i1); }, "get_var_type 5 1 {0}"},
        {"get_var_name", false, [] { return tdn_twbar_get_var_name(5, 1, &name); }, "get_var_name 5 1 ptr"},
        {"get_var_float", false, [] { return tdn_twbar_get_var_float(5, 1, f4); }, "get_var_float 5 1 {0}"},
        {"get_var_integer", false, [] { return tdn_twbar_get_var_integer(5, 1, &i1); },
         "get_var_integer 5 1 {0}"},
        {"get_var_boolean", false, [] { return tdn_twbar_get_var_boolean(5, 1, &b1); },
         "get_var_boolean 5 1 {false}"},
        {"get_var_xyzw", false, [] { return tdn_twbar_get_var_xyzw(5, 1, f4); },
         "get_var_xyzw 5 1 {0,0,0,0}"},
        {"get_var_xyz", false, [] { return tdn_twbar_get_var_xyz(5, 1, f4); }, "get_var_xyz 5 1 {0,0,0}"},
    };
    return rows;
}

void zero_outputs() {
    for (float& f : f4) f = 0;
    i1 = 0, b1 = false, u1 = 0, name = nullptr;
}

TEST(TwBarSlots, TheTableRunsFromNineWithSetRendererLast) {
    // Slots 9 to 39 are the 31 methods behind the exports, and set_renderer at 40 makes 32. A slot
    // inserted in between would push get_var_xyz off 39 and fail here.
    const auto& slots = tdc::PluginTable<tdc::TwBarPlugin>::slots;
    ASSERT_EQ(slots.size(), 32u);
    EXPECT_STREQ(tdc::slot_name<tdc::TwBarPlugin>(9), "initialize");
    EXPECT_STREQ(tdc::slot_name<tdc::TwBarPlugin>(39), "get_var_xyz");
    EXPECT_STREQ(tdc::slot_name<tdc::TwBarPlugin>(40), "set_renderer");
    EXPECT_STREQ(tdc::PluginTable<tdc::TwBarPlugin>::kind, "AntTweakBar");
    EXPECT_EQ(tdc::PluginTable<tdc::TwBarPlugin>::type, tdc::PLUGIN_TYPE_GENERAL);
}

TEST_F(FakeTest, OnlyInitLoadsThePlugin) {
    // A copy, because the calls are wrapped below and the static table has to stay as it is for
    // other tests.
    std::vector<PluginExport> rows = exports();
    for (PluginExport& e : rows) {
        // The original call is captured by value. Going through e.call inside the lambda would
        // make the wrapper call itself.
        auto call = e.call;
        e.call = [call] {
            zero_outputs();
            return call();
        };
    }
    // One row, init, is marked as loading and the other 30 are not, so a row added to the table
    // changes these counts.
    expect_loading_and_cached(rows, loads, 1, 30);
}

TEST_F(FakeTest, EachExportMakesItsCallOnceLoaded) {
    ASSERT_TRUE(tdn_twbar_init(true));
    // The terminate row comes early, yet the rows after it still have to reach the plugin:
    // shutting down does not empty the slot.
    for (const PluginExport& e : exports()) {
        zero_outputs();
        // Cleared per row, so the comparison below also catches a call too many.
        tdc::Journal::get().clear();
        e.call();
        const std::vector<std::string> made = calls();
        if (std::string(e.name) == "init" || std::string(e.name) == "draw") {
            // The current window's renderer goes over first: none here.
            ASSERT_EQ(made.size(), 2u) << e.name;
            EXPECT_EQ(made[0], "set_renderer null") << e.name;
            EXPECT_EQ(made[1], e.call_made) << e.name;
        } else {
            EXPECT_EQ(made, std::vector<std::string>{e.call_made}) << e.name;
        }
    }
}

TEST_F(FakeTest, AnswersAreThePluginsAndABarIdIsWrittenOnlyWhenMade) {
    ASSERT_TRUE(tdn_twbar_init(false));
    script.answer("mouse_move", {1});
    script.answer("get_bar_id", {12});
    script.answer("get_num_bars", {3});
    EXPECT_EQ(tdn_twbar_mouse_move(1, 1), 1);
    // No answer was scripted for mouse_button, and the fake then answers 0. Without a plugin the
    // same export gives -1.
    EXPECT_EQ(tdn_twbar_mouse_button(1, 1), 0);
    EXPECT_EQ(tdn_twbar_get_bar_id(0), 12);
    EXPECT_EQ(tdn_twbar_get_num_bars(), 3u);

    // 77 is a value the fake does not produce, so an unwanted write to bar would show.
    int bar = 77;
    script.answer("bar_create", {0});
    // The fake offers the id 9 even while it refuses, so the export has to look at the answer
    // before it copies the id out.
    script.outputs("bar_create", {9});
    EXPECT_FALSE(tdn_twbar_create("b", nullptr, &bar));
    EXPECT_EQ(bar, 77) << "a refused create writes no id";
    // The output 9 is still scripted from above. Changing only the answer shows that the answer
    // alone decides.
    script.answer("bar_create", {1});
    EXPECT_TRUE(tdn_twbar_create("b", nullptr, &bar));
    EXPECT_EQ(bar, 9);
}

TEST_F(FakeTest, NullOutPointersAnswerFalseWithoutACall) {
    ASSERT_TRUE(tdn_twbar_init(false));
    // Everything is scripted to succeed, so a false below can come only from the export's own
    // pointer check.
    script.answer("bar_create", {1});
    script.answer("get_num_vars", {1});
    for (const char* op : {"get_var_type", "get_var_name", "get_var_float", "get_var_integer",
                           "get_var_boolean", "get_var_xyzw", "get_var_xyz"})
        script.answer(op, {1});
    // Drops the lines that init wrote, which would otherwise spoil the empty check at the end.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_twbar_create("b", nullptr, nullptr));
    EXPECT_FALSE(tdn_twbar_get_num_vars(1, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_type(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_name(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_float(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_integer(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_boolean(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_xyzw(1, 0, nullptr));
    EXPECT_FALSE(tdn_twbar_get_var_xyz(1, 0, nullptr));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(warned("no out-pointer"));
}

// The plugin file is registered but never loaded: nothing but init may load it.
TEST_F(FakeTest, NeutralAnswersBeforeAnyInitOnAFileNeverLoaded) {
    test_fakes::FakePluginFile file(TDN_FAKE_TWBAR_PLUGIN);
    ASSERT_NE(file.script(), nullptr) << file.error();
    // Registering only ties the file name to the plugin kind; the loads check at the end shows
    // that it loads nothing.
    ASSERT_TRUE(engine.register_plugin_filename("AntTweakBar", TDN_FAKE_TWBAR_PLUGIN));
    tdc::Journal::get().clear();
    // -1 means there is no plugin to ask, while 0 is a loaded plugin's answer for an event it did
    // not use.
    EXPECT_EQ(tdn_twbar_mouse_move(5, 5), -1);
    EXPECT_EQ(tdn_twbar_mouse_button(1, 1), -1);
    EXPECT_EQ(tdn_twbar_key_pressed('+', 0), -1);
    EXPECT_EQ(tdn_twbar_get_bar_id(0), -1);
    EXPECT_EQ(tdn_twbar_get_num_bars(), 0u);
    int bar = 41;
    EXPECT_FALSE(tdn_twbar_create("b", nullptr, &bar));
    EXPECT_EQ(bar, 41);
    EXPECT_FALSE(tdn_twbar_is_initialized());
    EXPECT_FALSE(tdn_twbar_process_messages(nullptr, 0x0200, 0, 0));
    // These three return nothing, so the empty slot, the empty journal and the load count below
    // are what shows they did nothing.
    tdn_twbar_draw();
    tdn_twbar_resize(10, 10);
    tdn_twbar_terminate();
    EXPECT_EQ(slot(), nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(loads, 0);
}

}  // namespace
