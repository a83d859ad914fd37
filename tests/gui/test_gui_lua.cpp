// The td_imgui library as a whole: the argument rules of its entries (each reader of the kit against
// one table of values), its five deprecated entries, its table, and script misuse of the toolkit,
// which traces and leaves the next frame drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "lua-libs/lua_test_state.h"
#include "lua-libs/script_state.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

namespace {

using tdn::test::StateCloser;
using StatePtr = std::unique_ptr<lua_State, StateCloser>;

// Each reader of the kit as a function of one argument that answers what it read, as text.
template <class Read>
int probe(lua_State* L, Read read) {
    // All results cross into Lua as text, so one table of strings can cover integers, floats and
    // texts alike. lua_pushstring copies the bytes, so this local may go at the return.
    const std::string text = read(L);
    lua_pushstring(L, text.c_str());
    return 1;
}
// %g keeps six significant digits, so 2^63 shows as 9.22337e+18 and 1e25 as 1e+25.
std::string number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}
// The lambdas capture nothing, which lets them convert to the plain C function pointers that Lua's
// registration takes.
const luaL_Reg kProbes[] = {
    {"int",
     [](lua_State* L) {
         return probe(L, [](lua_State* l) { return std::to_string(tdn::lua::arg_int(l, 1)); });
     }},
    {"number",
     [](lua_State* L) {
         return probe(L, [](lua_State* l) { return number_text(tdn::lua::arg_float(l, 1)); });
     }},
    {"truth",
     [](lua_State* L) {
         return probe(L, [](lua_State* l) { return std::to_string(tdn::lua::arg_flag(l, 1)); });
     }},
    {"optional_int",
     [](lua_State* L) {
         // Stricter than arg_int about type: the string '2' gives 0 here and 2 there.
         return probe(L, [](lua_State* l) { return std::to_string(tdn::lua::arg_optional_int(l, 1)); });
     }},
    {"frame_flag",
     [](lua_State* L) {
         // Differs from arg_flag on one value of the table, the boolean true: 1 here, 0 there.
         return probe(L, [](lua_State* l) { return std::to_string(tdn::lua::arg_frame_flag(l, 1)); });
     }},
    {"string",
     [](lua_State* L) {
         return probe(L, [](lua_State* l) {
             // Booleans, nil, tables and an absent argument give a null pointer, from which a
             // std::string must not be built.
             const char* s = tdn::lua::arg_string(l, 1);
             return s ? std::string(s) : std::string("(null)");
         });
     }},
    {"text",
     [](lua_State* L) {
         return probe(L, [](lua_State* l) {
             // The reader may answer with a pointer into this buffer, so the result is copied to a
             // string before the buffer goes out of scope.
             char buffer[tdn::lua::kTextRuleBytes];
             return std::string(tdn::lua::arg_text(l, 1, buffer));
         });
     }},
    {nullptr, nullptr},
};

TEST(GuiLua, EachReaderFollowsItsRule) {
    // The owner closes the state on every way out, including the early return of a failed ASSERT.
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    luaL_openlibs(L);
    luaL_newlib(L, kProbes);
    lua_setglobal(L, "probe");
    // The values, as Lua expressions; "" is the absent argument.
    const std::vector<std::string> values = {"2",   "2.0", "2.5", "'2'",  "'x'", "true", "false",
                                             "nil", "",    "{}",  "1e25", "-1",  "2^63", "0/0"};
    // How a NaN is printed depends on the platform, so the string and text rows expect whatever
    // Lua itself prints for it.
    const std::string nan = tdn::test::eval(L, "return 0/0");
    struct Row {
        const char* reader;
        std::vector<std::string> expected;
    };
    // Each column answers the value at the same place in the list above. Take 2.5: the integer
    // readers give 0 because it is not whole, and both flag readers give 0 with them, while -1 is
    // whole and counts as set. 2^63 is one past the largest 64-bit integer, so it also reads as 0,
    // though the number reader keeps it. For text, a number is written with six decimals but the
    // string '2' stays as it is, and nil differs from an absent argument.
    const Row rows[] = {
        {"int", {"2", "2", "0", "2", "0", "0", "0", "0", "0", "0", "0", "-1", "0", "0"}},
        {"number",
         {"2", "2", "2.5", "2", "0", "0", "0", "0", "0", "0", "1e+25", "-1", "9.22337e+18", "-nan"}},
        {"truth", {"1", "1", "0", "1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "0"}},
        {"optional_int", {"2", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-1", "0", "0"}},
        {"frame_flag", {"1", "1", "0", "1", "0", "1", "0", "0", "0", "0", "0", "1", "0", "0"}},
        {"string",
         {"2", "2.0", "2.5", "2", "x", "(null)", "(null)", "(null)", "(null)", "(null)", "1e+25", "-1",
          "9.2233720368548e+18", nan}},
        // The text rule's numbers in a 32-byte buffer: the float of 1e25 has 32 characters, cut to 31.
        {"text",
         {"2.000000", "2.000000", "2.500000", "2", "x", "[_NOT_ALLOWED_]", "[_NOT_ALLOWED_]", "[nil]",
          "[_NOT_ALLOWED_]", "[_NOT_ALLOWED_]", "9999999562023526247432192.00000", "-1.000000",
          "9223372036854775808.000000", nan}},
    };
    for (const Row& r : rows) {
        // The loop indexes both lists with one counter, so a row that lacks a column must stop the
        // test before it is read past its end.
        ASSERT_EQ(r.expected.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string& expected = r.expected[i];
            // An empty value builds a call with no argument at all, such as "return probe.int()",
            // which Lua tells apart from passing nil.
            const std::string got =
                tdn::test::eval(L, std::string("return probe.") + r.reader + "(" + values[i] + ")");
            // A NaN's sign is printf's to show.
            if (std::string(r.reader) == "number" && i == 13) {
                EXPECT_NE(got.find("nan"), std::string::npos) << got;
                continue;
            }
            EXPECT_EQ(got, expected) << r.reader << "(" << values[i] << ")";
        }
    }
    // 1e30 gives its first 31 characters, never more.
    EXPECT_EQ(tdn::test::eval(L, "return probe.text(1e30)"), "1000000015047466219876688855040");
}

TEST(GuiLua, TheDeprecatedEntriesWarnAtEveryCallAndAnswerTheirFixedResults) {
    struct Row {
        const char* entry;
        // Looked for as part of a trace line, so the line may carry more around it.
        const char* text;
        // "2 0 0" stands for two results, both 0; a lone "0" means the entry returned nothing.
        const char* results;  // the results, joined by spaces, after their count
    };
    const Row rows[] = {
        {"tab_bar_add",
         "td_imgui.tab_bar_add() is DEPRECATED and disabled - use td_imgui.tab_item_begin() and "
         "td_imgui.tab_item_end().",
         "1 0"},
        {"list_clipping_begin", "td_imgui.list_clipping_begin() is deprecated and empty.", "2 0 0"},
        {"list_clipping_end", "td_imgui.list_clipping_end() is deprecated and empty.", "0"},
        {"implot_set_built_in_colormap",
         "td_imgui.implot_set_built_in_colormap() is deprecated and empty. Try "
         "td_imgui.implot_push_colormap() and "
         "td_imgui.implot_pop_colormap().",
         "0"},
        {"implot_set_colormap", "td_imgui.implot_set_colormap() is deprecated and empty.", "0"},
    };
    // The texts name td_imgui whatever the prefix.
    for (const char* prefix : {"td_", "xx_"}) {
        // Each prefix gets its own state, so the second library cannot lean on globals left by the
        // first.
        StatePtr s{luaL_newstate()};
        lua_State* L = s.get();
        luaL_openlibs(L);
        ASSERT_TRUE(luaopen_td_imgui(L, prefix));
        // Opening the library leaves one value on the stack, which is not needed because the
        // scripts reach the library by its global name.
        lua_pop(L, 1);
        const std::string lib = std::string(prefix) + "imgui";
        for (const Row& r : rows) {
            SCOPED_TRACE(lib + "." + r.entry);
            // Made anew for each row, so the count below holds the warnings of that entry only.
            tdn::test::TraceCapture traces;
            const std::string call = lib + "." + r.entry + "(1, 'x', {})";
            // table.pack keeps the number of results in n, so an entry that returns nothing
            // differs from one that returns nil. The arguments are arbitrary: these entries give
            // the same results whatever they get.
            const std::string shown = "local t = table.pack(" + call +
                                      ") local out = tostring(t.n) for i = 1, t.n do out = out .. ' ' .. "
                                      "tostring(t[i]) end return out";
            EXPECT_EQ(tdn::test::eval(L, shown), r.results);
            // The second call is deliberate. Failure traces of one site collapse when they repeat,
            // but a deprecation warning must not, so two calls have to leave two lines.
            EXPECT_EQ(tdn::test::eval(L, shown), r.results);
            int warnings = 0;
            // Both the text and the level must match; the same words at another level do not
            // count.
            for (size_t i = 0; i < traces.lines.size(); ++i)
                if (traces.lines[i].find(r.text) != std::string::npos &&
                    traces.levels[i] == tdc::LogLevel::warning)
                    ++warnings;
            EXPECT_EQ(warnings, 2) << "one warning at every call";
        }
    }
}

TEST(GuiLua, TheTableHoldsItsNamesWithOneTwice) {
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    luaL_openlibs(L);
    ASSERT_TRUE(luaopen_td_imgui(L, "td_"));
    lua_pop(L, 1);
    // pairs visits distinct keys, so a name registered twice counts once. Adding or removing an
    // entry changes this number.
    EXPECT_EQ(tdn::test::eval(L, "local n = 0 for _ in pairs(td_imgui) do n = n + 1 end return n"), "446");
    // rawequal compares the tables themselves: the global and the entry that require would find
    // are one object.
    EXPECT_EQ(tdn::test::eval(L, "return rawequal(package.loaded['td_imgui'], td_imgui)"), "true");
    EXPECT_EQ(tdn::test::eval(L, "return type(td_imgui.clipboard_set_text) .. type(td_imgui.add_dummy)"),
              "functionfunction");
    // With no prefix given the global becomes tdn_imgui. It is opened in the same state, next to
    // td_imgui.
    ASSERT_TRUE(luaopen_td_imgui(L, nullptr));
    lua_pop(L, 1);
    EXPECT_EQ(tdn::test::eval(L, "return type(tdn_imgui.frame_begin)"), "function");
}

// Script misuse of the toolkit, each sequence in a fresh engine: the process stays, the misuse is
// traced, and the next frame draws as any frame does.
class GuiMisuse : public frame_test::FrameTest {
protected:
    // Members are destroyed only after TearDown, so without this the script state would outlive
    // what the base class takes down.
    void TearDown() override {
        lua.reset();
        FrameTest::TearDown();
    }
    tdn::test::ScriptState lua;
};

TEST_F(GuiMisuse, MisuseIsTracedAndTheNextFrameDraws) {
    struct Row {
        const char* what;
        const char* script;
        // Part of the trace the script must leave; an empty string asks for none.
        const char* trace;
    };
    // The scripts pass through td_imgui as a user's would, each breaking one rule of the order
    // init, begin, widgets, end, render. The last one keeps the order and feeds out-of-range
    // integers, infinities and NaN instead; it asks for no trace, only that the run survives.
    const Row rows[] = {
        {"widgets with no init",
         "td_imgui.frame_begin(640, 480, 0, 0) td_imgui.show_demo_window() td_imgui.frame_end()",
         "no GUI context"},
        {"frame_end twice",
         "td_imgui.init() td_imgui.frame_begin(640, 480, 0, 0) td_imgui.frame_end() td_imgui.frame_end()",
         "no GUI frame is open to end"},
        {"frame_begin twice",
         "td_imgui.init() td_imgui.frame_begin(640, 480, 0, 0) td_imgui.show_demo_window() "
         "td_imgui.frame_begin(640, 480, 0, 0) td_imgui.frame_end()",
         "a GUI frame was still open"},
        {"a frame never ended",
         "td_imgui.init() td_imgui.frame_begin(640, 480, 0, 0) td_imgui.show_metrics_window()",
         "a GUI frame was still open"},
        {"windows outside a frame",
         "td_imgui.init() td_imgui.show_demo_window() td_imgui.show_debug_log_window()",
         "outside a GUI frame"},
        {"extreme values into frame_begin",
         "td_imgui.init() td_imgui.frame_begin(math.maxinteger, math.mininteger, math.maxinteger, "
         "math.mininteger, "
         "0/0, 1/0, -1/0) td_imgui.show_demo_window() td_imgui.frame_end() "
         "td_imgui.frame_begin_v2(-1, -1, -1, -1, -1, -1, 1/0, 0/0) td_imgui.show_demo_window() "
         "td_imgui.frame_end() "
         "td_imgui.frame_begin_v2(2^31, 2^31, 1e300, -1e300, true, true, -1e308, 1e308) td_imgui.frame_end() "
         "td_imgui.frame_begin(640, 480, 0, 0) td_imgui.frame_render() td_imgui.frame_render()",
         ""},
    };
    // Every row is followed by the same well-formed frame. Its script calls init again because the
    // first row never did; where a context exists, a second init keeps it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new engine and a new script state for each row, so that no context or open frame is
        // carried over from the row before.
        restart();
        lua.reset();
        const tdc::u32 id = create();
        ASSERT_NE(id, 0u);
        // run answers the error text, so an empty string means that the misuse raised no Lua
        // error. It may only be traced.
        ASSERT_EQ(lua.run(r.script), "");
        if (*r.trace) {
            EXPECT_TRUE(traced(r.trace)) << r.trace;
        }
        // The next frame.
        ASSERT_EQ(lua.run("td_imgui.init() td_imgui.frame_begin(640, 480, 10, 10, false, false, 0.02) "
                          "td_imgui.show_demo_window() td_imgui.frame_end() td_imgui.frame_render()"),
                  "");
        tdc::OverlayBatch drawn;
        // Stops the test if this window's renderer has drawn nothing, since the checks below read
        // the batch.
        ASSERT_TRUE(renderer_of(id)->last_overlay(&drawn));
        EXPECT_FALSE(drawn.lists.empty());
        EXPECT_EQ(drawn.display_size[0], 640.0f);
        // The demo window's first draw uses the font atlas, so its key here shows that the atlas
        // still works after the misuse.
        EXPECT_EQ(drawn.lists[0].commands.front().texture_key, tdc::imgui::kAtlasTexture);
    }
}

TEST_F(GuiMisuse, AFailureOfOneSiteIsTracedOnceWhileItRepeats) {
    ASSERT_NE(create(), 0u);
    // init is never called, so all 50 calls fail at the same place for want of a context, in quick
    // succession.
    ASSERT_EQ(lua.run("for i = 1, 50 do td_imgui.frame_end() end"), "");
    // The lines are counted because finding the text once would not show whether it was repeated.
    int lines = 0;
    for (const std::string& t : traces()) lines += t.find("no GUI context") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
