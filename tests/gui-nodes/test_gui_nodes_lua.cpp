// The td_imgui entries of the node editor, the spinners, the knob and the toggle on a window of
// the engine: the window's selection buffers, the results' order and presets, the order in which
// every spinner row hands on its arguments (read from the journal), and script misuse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/layout/gui_layout_fixture.h"
#include "tdn/imgui_nodes.h"

namespace {

using gui_layout_test::GuiLayoutTest;
using gui_layout_test::GuiMisuseTest;

// A frame with a window holding the editor with nodes 7, 3 and 5 and link 40 from 71 to 32;
// `inside` runs after the editor, still in the frame.
std::string frame(const std::string& inside) {
    // Node n gets output pin n * 10 + 1 and input pin n * 10 + 2, so link 40 joins node 7's output
    // 71 to node 3's input 32. The mouse sits at -100, -100, off the display, so nothing is
    // hovered unless a test brings its own frame. The text ends at frame_end without a return,
    // which lets a caller append one.
    return "td_imgui.frame_begin(640, 480, -100, -100, false, false, 0.02) "
           "td_imgui.window_begin('w', 0, 0, 640, 480, 1, 1, 0) td_imgui.imnodes_begin_node_editor() "
           "for _, n in ipairs({7, 3, 5}) do td_imgui.imnodes_begin_node(n) "
           "td_imgui.imnodes_begin_output_attribute(n * 10 + 1, 0) td_imgui.text('out') "
           "td_imgui.imnodes_end_output_attribute() td_imgui.imnodes_begin_input_attribute(n * 10 + 2, 0) "
           "td_imgui.text('in') td_imgui.imnodes_end_input_attribute() td_imgui.imnodes_end_node() end "
           "td_imgui.imnodes_link(40, 71, 32) td_imgui.imnodes_end_node_editor() " +
           inside + " td_imgui.window_end() td_imgui.frame_end()";
}

class NodesLuaTest : public GuiLayoutTest {
protected:
    // The base fixture comes first, then the engine, then td_imgui.init, since the tests' frames
    // need all three. The ASSERTs stop a test here instead of letting it fail later for a reason
    // that has nothing to do with it.
    void SetUp() override {
        GuiLayoutTest::SetUp();
        id_ = create();
        ASSERT_NE(id_, 0u);
        ASSERT_EQ(lua.run("td_imgui.init()"), "");
    }
    // The values of `results` after a frame that ran `inside`.
    std::string after(const std::string& inside, const std::string& results) {
        // The results are evaluated inside the frame, after the inside part, and kept in the
        // global r, because Lua allows return only at the end of a chunk, which here is past
        // frame_end. Unpacking up to r.n keeps nil results that a plain unpack could drop.
        return values(frame(inside + " r = table.pack(" + results + ")") + " return table.unpack(r, 1, r.n)");
    }
    // The engine's id from create(), not 0 once SetUp has passed; window(id_) looks up the
    // Window3d whose selection buffers a test inspects.
    tdc::u32 id_ = 0;
};

// The rows share one engine and run in order, each starting from the selection and the snapshot
// that the rows before it left. Moving or removing a row changes what the later ones should
// expect.
TEST_F(NodesLuaTest, TheSelectionBuffersFollowTheirEdgeCases) {
    struct Row {
        const char* what;
        std::string inside;
        std::string results;
        std::string expected;
    };
    // A fetch reads the snapshot of the last read, while the count asks the live selection. So
    // after node 7 is deselected the count is 2, yet index 1 still answers 7. Index 2^40 answers 5
    // just as index 0 does, its low 32 bits being zero. For links, -1 is ambiguous: index 1 holds
    // the selected id -1, and index 2 is past the end.
    const std::string fetch = "td_imgui.imnodes_get_selected_node";
    const std::vector<Row> rows = {
        {"a fetch before any read", "", fetch + "(0), " + fetch + "(-1)", "-1 -1"},
        {"three selected, read, fetched in the editor's order",
         "td_imgui.imnodes_select_node(5) td_imgui.imnodes_select_node(7) td_imgui.imnodes_select_node(3) "
         "td_imgui.imnodes_read_selected_nodes()",
         fetch + "(0), " + fetch + "(1), " + fetch + "(2), " + fetch + "(3), " + fetch + "(-1), " + fetch +
             "(2^40)",
         "5 7 3 -1 -1 5"},
        {"a deselection after the read leaves the snapshot", "td_imgui.imnodes_clear_node_selection(7)",
         "td_imgui.imnodes_num_selected_nodes(), " + fetch + "(1), " + fetch + "(2)", "2 7 3"},
        {"a read of nothing after a read of two",
         "td_imgui.imnodes_clear_nodes_selection() td_imgui.imnodes_read_selected_nodes()",
         "td_imgui.imnodes_num_selected_nodes(), " + fetch + "(0)", "0 -1"},
        {"links: a fetch before any read", "", "td_imgui.imnodes_get_selected_link(0)", "-1"},
        {"links: two selected and read",
         "td_imgui.imnodes_select_link(40) td_imgui.imnodes_select_link(-1) "
         "td_imgui.imnodes_read_selected_links()",
         "td_imgui.imnodes_num_selected_links(), td_imgui.imnodes_get_selected_link(0), "
         "td_imgui.imnodes_get_selected_link(1), td_imgui.imnodes_get_selected_link(2)",
         "2 40 -1 -1"},
        {"links: selected ids answer", "",
         "td_imgui.imnodes_is_link_selected(40), td_imgui.imnodes_is_link_selected(41)", "1 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(after(r.inside, r.results), r.expected);
    }
    // -9 is neither an id used above nor the -1 of a failed script fetch, so an overwritten output
    // would show. The last node read found nothing selected, so the snapshot is empty and index 3
    // fails. Index 0 is out of range as well, yet the null output still gets its own trace.
    int out = -9;
    EXPECT_FALSE(tdn_imgui_imnodes_get_selected_node(3, &out));
    EXPECT_EQ(out, -9) << "a failed fetch leaves its output";
    EXPECT_FALSE(tdn_imgui_imnodes_get_selected_node(0, nullptr));
    EXPECT_TRUE(traced("no place for the selected id")) << "a null output is the caller's fault";
}

TEST_F(NodesLuaTest, TwoReadsOfOneCountReuseTheArrayWithTheSecondReadsIds) {
    tdn::Window3d* w = window(id_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->imnodes_selected_nodes.ids, nullptr) << "absent before the first read";
    // Ids 1 and 2 belong to no node of the frame; a selection takes them all the same. The result
    // 0 is only a placeholder, as the call is made for its effect on the window's buffer.
    after(
        "td_imgui.imnodes_select_node(1) td_imgui.imnodes_select_node(2) "
        "td_imgui.imnodes_read_selected_nodes()",
        "0");
    // Kept only to compare addresses after the second read; the array stays the window's own.
    const tdc::i32* first = w->imnodes_selected_nodes.ids.get();
    // The selection outlives the frame, so it has to be cleared first. Otherwise 1 and 2 would be
    // read along with 8 and 9, and the count would be 4 instead of the 2 that this test needs.
    EXPECT_EQ(after("td_imgui.imnodes_clear_nodes_selection() td_imgui.imnodes_select_node(8) "
                    "td_imgui.imnodes_select_node(9) td_imgui.imnodes_read_selected_nodes()",
                    "td_imgui.imnodes_get_selected_node(0), td_imgui.imnodes_get_selected_node(1)"),
              "8 9");
    EXPECT_EQ(w->imnodes_selected_nodes.ids.get(), first) << "the same array";
    EXPECT_EQ(w->imnodes_selected_nodes.count, 2u);
}

TEST_F(NodesLuaTest, ResultsComeBooleanFirstWithTheirPresets) {
    struct Row {
        std::string results;
        std::string expected;
    };
    // With the mouse off the display and no link being dragged, each query answers its boolean as
    // 0 and leaves its ids at the preset -1, one per id it reports: two for a created link, four
    // for the v2 form. A position of an unknown node is preset to 0.0 instead, and the editor's
    // hover has no id at all.
    const std::vector<Row> rows = {
        {"td_imgui.imnodes_is_node_hovered()", "0 -1"},
        {"td_imgui.imnodes_is_link_hovered()", "0 -1"},
        {"td_imgui.imnodes_is_pin_hovered()", "0 -1"},
        {"td_imgui.imnodes_is_link_started()", "0 -1"},
        {"td_imgui.imnodes_is_link_dropped(1)", "0 -1"},
        {"td_imgui.imnodes_is_link_created()", "0 -1 -1"},
        {"td_imgui.imnodes_is_link_created_v2()", "0 -1 -1 -1 -1"},
        {"td_imgui.imnodes_is_link_destroyed()", "0 -1"},
        {"td_imgui.imnodes_get_node_grid_space_pos(12345)", "0.0 0.0"},
        {"td_imgui.imnodes_is_editor_hovered()", "0"},
    };
    for (const Row& r : rows) EXPECT_EQ(after("", r.results), r.expected) << r.results;
}

TEST_F(NodesLuaTest, SetNodeDraggableReadsTheBooleanTrueAsZero) {
    // Numeric parameters do not convert a Lua boolean, so true arrives as 0 and turns dragging
    // off, while the number 1 arrives as 1. The journal line shows the value that was handed on.
    after("td_imgui.imnodes_set_node_draggable(7, true)", "0");
    EXPECT_EQ(last_line("imgui.imnodes_set_node_draggable"), "imgui.imnodes_set_node_draggable 7 0");
    after("td_imgui.imnodes_set_node_draggable(7, 1)", "0");
    EXPECT_EQ(last_line("imgui.imnodes_set_node_draggable"), "imgui.imnodes_set_node_draggable 7 1");
    // Positions set in grid space read back in it; ids at the ends of the range are names like any.
    EXPECT_EQ(after("td_imgui.imnodes_set_node_grid_space_pos(2^31 - 1, 12.5, -3) "
                    "td_imgui.imnodes_set_node_grid_space_pos(-1, 4, 4)",
                    "td_imgui.imnodes_get_node_grid_space_pos(2^31 - 1)"),
              "12.5 -3.0");
    // The expected 0 is just the placeholder result, which shows that the script ran through. The
    // colour is popped in the same frame to leave the style stack as it was, and the journal then
    // shows the four numbers as one group.
    EXPECT_EQ(
        after("td_imgui.imnodes_push_color_style(7, 1, 0, 0, 1) td_imgui.imnodes_pop_color_style()", "0"),
        "0");
    EXPECT_EQ(last_line("imgui.imnodes_push_color_style"), "imgui.imnodes_push_color_style 7 1,0,0,1");
    after("td_imgui.imnodes_minimap(0.3, 2)", "0");
    EXPECT_EQ(last_line("imgui.imnodes_minimap"), "imgui.imnodes_minimap 0.3 2");
}

// The parameter kinds of each spinner row after its label, as the journal line shows them when
// the script passes 2, 3, 4 ... at consecutive positions: n a number, c four numbers, r the ref
// number, i an integer, k a count, f a flag (1: every position's value is not 0).
struct SpinnerRow {
    // The script name after td_imgui.imspinner_spinner_.
    const char* entry;
    // The name in the journal after imgui.imspinner_Spinner; it is spelled out because case and
    // endings such as 3D cannot be derived from the script name.
    const char* core;
    // Only c and f change what the test expects: c takes four positions and f journals as 1. The
    // letters n, r, i and k each take one position and journal the number as passed.
    const char* kinds;
};
// For ang_eclipse, nncnn makes the call ('L', 2, 3, 4, 5, 6, 7, 8, 9), journalled as L 2 3 4,5,6,7
// 8 9. A row whose letters are in the wrong order or number fails, so a new spinner needs its
// kinds in the order of its script parameters.
const SpinnerRow kSpinners[] = {
    {"ang_eclipse", "AngEclipse", "nncnn"},
    {"ing_yang", "IngYang", "nnfnccnn"},
    {"gooey_balls", "GooeyBalls", "ncn"},
    {"rotate_gooey_balls", "RotateGooeyBalls", "nncni"},
    {"moon_line", "MoonLine", "nnccnn"},
    {"dots", "Dots", "nncrni"},
    {"ang_no_bg", "AngNoBg", "nnccnn"},
    {"inc_dots", "IncDots", "nncnk"},
    {"rotate_segments", "RotateSegments", "nncnkk"},
    {"twin_pulsar", "TwinPulsar", "nncni"},
    {"ang_twin", "AngTwin", "nnnccnnk"},
    {"lemniscate", "Lemniscate", "nncnn"},
    {"clock", "Clock", "nnccn"},
    {"pulsar", "Pulsar", "nncnf"},
    {"bounce_dots", "BounceDots", "nncnk"},
    {"fade_bars", "FadeBars", "ncnkf"},
    {"inc_scale_dots", "IncScaleDots", "nncnk"},
    {"rotate_gear", "RotateGear", "nncnk"},
    {"atom", "Atom", "nncni"},
    {"rotated_atom", "RotatedAtom", "nncni"},
    {"bar_chart_sine", "BarChartSine", "nncnii"},
    {"fluid", "Fluid", "ncni"},
    {"dna_dots", "DnaDots", "nncnnnf"},
    {"bounce_ball", "BounceBall", "nncnif"},
    {"ring_watermarks", "RingWatermarks", "nncni"},
    {"rotate_wheel", "RotateWheel", "nnccni"},
    {"points_arc_bounce", "PointsArcBounce", "nncnkin"},
    {"herbert_balls_3d", "HerbertBalls3D", "nncn"},
    {"rotate_segments_pulsar", "RotateSegmentsPulsar", "nncnkk"},
};

TEST_F(NodesLuaTest, EverySpinnerRowHandsOnItsArgumentsInTheirPositions) {
    for (const SpinnerRow& s : kSpinners) {
        SCOPED_TRACE(s.entry);
        // Three strings grow side by side: the script's arguments, the journal line for them, and
        // the line for a call with the label alone, where each missing value reads as 0.
        std::string args = "'L'", expected = std::string("imgui.imspinner_Spinner") + s.core + " L",
                    zeros = expected;
        // The label is argument 1, so the numbers start at 2 and each value names its own
        // position. Two swapped arguments therefore show up in the journal line.
        int position = 2;
        for (const char* k = s.kinds; *k; ++k) {
            // For ing_yang, nnfnccnn gives L 2 3 1 5 6,7,8,9 10,11,12,13 14 15: the flag at
            // position 4 shows 1, and the two colours take positions 6 to 13.
            const int width = *k == 'c' ? 4 : 1;
            // A colour journals as its four values joined by commas.
            for (int i = 0; i < width; ++i, ++position) {
                const char* sep = i == 0 ? " " : ",";
                args += ", " + std::to_string(position);
                expected += sep + std::string(*k == 'f' ? "1" : std::to_string(position));
                zeros += sep + std::string("0");
            }
        }
        // Radius 2, drawn small, inside a frame.
        after(std::string("td_imgui.imspinner_spinner_") + s.entry + "(" + args + ")", "0");
        // The space after the name ends the prefix, so that RotateSegments does not also match a
        // line of RotateSegmentsPulsar.
        EXPECT_EQ(last_line(std::string("imgui.imspinner_Spinner") + s.core + " "), expected);
        after(std::string("td_imgui.imspinner_spinner_") + s.entry + "('L')", "0");
        EXPECT_EQ(last_line(std::string("imgui.imspinner_Spinner") + s.core + " "), zeros) << "only a label";
    }
}

TEST_F(NodesLuaTest, SpinnerEdgeCasesOfTheirArguments) {
    // moon_line's 12th and 13th arguments are its last two parameters; ang_twin's 15th its count.
    after("td_imgui.imspinner_spinner_moon_line('m', 10, 2, 1, 1, 1, 1, 0, 0, 0, 1, 12, 13)", "0");
    EXPECT_EQ(last_line("imgui.imspinner_SpinnerMoonLine"),
              "imgui.imspinner_SpinnerMoonLine m 10 2 1,1,1,1 0,0,0,1 12 13");
    after("td_imgui.imspinner_spinner_ang_twin('a', 10, 2, 5, 1, 1, 1, 1, 0, 0, 0, 1, 3, 1, 15)", "0");
    EXPECT_EQ(last_line("imgui.imspinner_SpinnerAngTwin"),
              "imgui.imspinner_SpinnerAngTwin a 10 2 5 1,1,1,1 0,0,0,1 3 1 15");
    // 3.7 as a count: truncated by rotate_segments_pulsar, not an integer for rotate_segments.
    after("td_imgui.imspinner_spinner_rotate_segments_pulsar('p', 10, 2, 1, 1, 1, 1, 1, 3.7, 3.7)", "0");
    // The two spinners read a fraction by different rules, so the same 3.7 is 3 here and 0 in the
    // next check. Giving them one shared reader would break one of the two.
    EXPECT_EQ(last_line("imgui.imspinner_SpinnerRotateSegmentsPulsar"),
              "imgui.imspinner_SpinnerRotateSegmentsPulsar p 10 2 1,1,1,1 1 3 3");
    after("td_imgui.imspinner_spinner_rotate_segments('p', 10, 2, 1, 1, 1, 1, 1, 3.7, 3.7)", "0");
    EXPECT_EQ(last_line("imgui.imspinner_SpinnerRotateSegments "),
              "imgui.imspinner_SpinnerRotateSegments p 10 2 1,1,1,1 1 0 0");
    // -1 and 2^40 as counts reach the spinner whole (it draws 256 of them).
    after(
        "td_imgui.imspinner_spinner_inc_dots('d', 10, 2, 1, 1, 1, 1, 1, -1) "
        "td_imgui.imspinner_spinner_rotate_segments_pulsar('q', 10, 2, 1, 1, 1, 1, 1, 2^40, -1)",
        "0");
    // A count is an unsigned 64-bit number: -1 wraps to 2^64 - 1, which is 18446744073709551615,
    // and 2^40 is 1099511627776. The journal shows the counts before the cap is applied.
    EXPECT_EQ(last_line("imgui.imspinner_SpinnerIncDots"),
              "imgui.imspinner_SpinnerIncDots d 10 2 1,1,1,1 1 18446744073709551615");
    EXPECT_EQ(
        last_line("imgui.imspinner_SpinnerRotateSegmentsPulsar"),
        "imgui.imspinner_SpinnerRotateSegmentsPulsar q 10 2 1,1,1,1 1 1099511627776 18446744073709551615");
    // dots answers its eighth argument as the spinner left it: at speed 0 unchanged.
    EXPECT_EQ(after("", "td_imgui.imspinner_spinner_dots('d', 10, 2, 1, 1, 1, 1, 1.5, 0, 6)"), "1.5");
    // The answer is 1.5 + 10 * 0.02 = 1.7, the speed times the 0.02 given to frame_begin. The
    // extra digits come from a float printed as a Lua number.
    EXPECT_EQ(after("", "td_imgui.imspinner_spinner_dots('d', 10, 2, 1, 1, 1, 1, 1.5, 10, 6)"),
              "1.7000000476837");
}

TEST_F(NodesLuaTest, KnobAndToggleAnswerTheirValuesInTheirOrder) {
    // The knob answers its value first and then whether it changed, unlike the editor queries,
    // which put the boolean first.
    EXPECT_EQ(after("", "td_imgui.knob('k', 0.25, 0, 1, 0, '%.2f', 0, 0, 0, 0)"), "0.25 0");
    EXPECT_EQ(after("", "td_imgui.knob('k', 0 / 0, 3, 3, 0, '%s', 0, 0, 0, 0)"), "3.0 0");
    // The journal keeps the arguments as the script gave them, nan and %s included, although the
    // call answered 3.0. Searching for a part of the line also lets a sign printed before nan
    // pass.
    EXPECT_NE(last_line("imgui.knob").find("nan 3 3 0 %s 0 0 0 0"), std::string::npos)
        << last_line("imgui.knob");
    EXPECT_EQ(after("", "td_imgui.toggle('t', 1, 0, 0, 0, 0, 0, 0)"), "1");
    EXPECT_EQ(after("", "td_imgui.toggle('t', true, 0, 0, 0, 0, 0, 0)"), "0") << "a boolean state reads 0";
    EXPECT_EQ(last_line("imgui.toggle"), "imgui.toggle t 0 0 0 0 0 0 0");
    // A click (press, then release) on the toggle at the window's first cursor turns it off; the
    // script keeps the state it returns.
    ASSERT_EQ(lua.run("s = 1"), "");
    std::string states;
    // The first frame lets the window exist before the press, since ImGui finds the hovered window
    // among those of earlier frames. The press leaves the state at 1, the release makes it 0, and
    // the fourth frame shows that it flips once only. The global s carries the state from one
    // chunk to the next.
    for (const char* left : {"false", "true", "false", "false"}) {
        states += values(std::string("td_imgui.frame_begin(640, 480, 15, 15, ") + left +
                         ", false, 0, 0.02) td_imgui.window_begin('t', 0, 0, 300, 200, 1, 1, 0) "
                         "s = td_imgui.toggle('t', s, 0, 0, 0, 0, 0, 0) td_imgui.window_end() "
                         "td_imgui.frame_end() return s") +
                  " ";
    }
    EXPECT_EQ(states, "1 1 0 0 ");
}

// Every entry of these families with bad arguments, inside the editor, inside a node and inside an
// attribute: no Lua error and no crash, and the next frame runs clean.
TEST_F(NodesLuaTest, EveryEntryTakesBadArgumentsInEveryScope) {
    // The names are collected and sorted first because pairs has no fixed order. Each entry is
    // called four times in a row: with nothing, with -1, with extreme numbers and with wrong
    // types, padded with nil to 20 arguments. The begin calls thus pile up unpaired.
    // imnodes_end_node_editor is left out so that the sweep does not close the editor under the
    // remaining entries. count is global because a later chunk reads it.
    const std::string sweep =
        "local names = {} for k in pairs(td_imgui) do "
        "if k:find('^imnodes_') or k:find('^imspinner_') or k == 'knob' or k == 'toggle' then "
        "names[#names + 1] = k end end table.sort(names) "
        "local bad = {{}, {-1, -1, -1, -1}, {2^31 - 1, 0 / 0, 1e30, -1e30, 2^40}, {'x', true, {}, 'y'}} "
        "for _, n in ipairs(names) do for _, a in ipairs(bad) do "
        "if n ~= 'imnodes_end_node_editor' then td_imgui[n](table.unpack(a, 1, 20)) end end end "
        "count = #names";
    // The three scopes run in one engine, so each starts from whatever the sweep before it left
    // behind.
    for (const char* scope :
         {"", "td_imgui.imnodes_begin_node(1) ",
          "td_imgui.imnodes_begin_node(1) td_imgui.imnodes_begin_input_attribute(2, 4) "}) {
        SCOPED_TRACE(scope);
        const std::string code =
            "td_imgui.frame_begin(640, 480, 10, 10, true, false, 0.02) "
            "td_imgui.window_begin('w', 0, 0, 640, 480, 1, 1, 0) "
            "td_imgui.imnodes_begin_node_editor() " +
            std::string(scope) + sweep +
            " td_imgui.imnodes_end_node_editor() td_imgui.window_end() td_imgui.frame_end()";
        ASSERT_EQ(lua.run(code), "");
        // The number of entries that matched, which guards against a sweep that silently calls
        // nothing. It has to be updated when an entry is added to or removed from these families.
        EXPECT_EQ(values("return count"), "78");
        EXPECT_EQ(after("", "td_imgui.imnodes_num_selected_links() >= 0"), "true") << "the next frame runs";
    }
}

class NodesMisuseTest : public GuiMisuseTest {};

// Script misuse inside a frame, each row in a fresh engine: traced once, and the next frame draws
// what a clean one does.
TEST_F(NodesMisuseTest, ScopeMisuseScriptsAreTracedOnceAndTheNextFrameIsClean) {
    // trace is the text a row expects. The last row has none and instead names in not_traced a
    // text that must not appear, because an index past the snapshot is an ordinary miss and no
    // misuse.
    struct Row {
        const char* what;
        std::string inside;
        const char* trace;
        const char* not_traced;
    };
    // b and e end in a space and can be joined directly; w does not, so a row that puts something
    // after w adds the space itself. In the row that ends the window inside the editor, the first
    // window_end is refused, and the second one closes the window after the editor has ended.
    const std::string b = "td_imgui.imnodes_begin_node_editor() ", e = "td_imgui.imnodes_end_node_editor() ";
    const std::string w = "td_imgui.window_end()";
    const std::vector<Row> rows = {
        {"an attribute outside a node", b + "td_imgui.imnodes_begin_input_attribute(1, 0) " + e + w,
         "no node is open", nullptr},
        {"end_node twice",
         b + "td_imgui.imnodes_begin_node(1) td_imgui.imnodes_end_node() td_imgui.imnodes_end_node() " + e +
             w,
         "no node is open to end", nullptr},
        {"a node outside the editor", "td_imgui.imnodes_begin_node(1) " + w, "no node editor is open",
         nullptr},
        {"a missing end_node_editor", b + "td_imgui.imnodes_begin_node(1) td_imgui.imnodes_end_node()",
         "a node editor was left open", nullptr},
        {"a window ended inside the editor", b + w + " " + e + w,
         "the innermost open window is a child window", nullptr},
        {"a fetch out of range", "td_imgui.imnodes_get_selected_node(2^40) " + w, "", "tdc::imgui"},
    };
    expect_each_misuse_traced_once(rows);
}

TEST_F(NodesMisuseTest, EveryEntryOutsideAFrameIsTraced) {
    // The engine exists but no frame_begin has run, so each call below is outside a frame. The
    // list takes samples from each family: editor scopes, a query, spinners, the knob and the
    // toggle.
    create();
    expect_traced_outside_a_frame({"imnodes_begin_node_editor()", "imnodes_begin_node(0)",
                                   "imnodes_minimap(0.2, 1)", "imnodes_num_selected_nodes()",
                                   "imspinner_spinner_ang_eclipse('s', 10)", "imspinner_demo()",
                                   "knob('k', 1)", "toggle('t', 1)"});
}

}  // namespace
