// Shapes drawn straight into the GUI's draw lists: what the script rows hand the layer, where each
// shape lands, and the values the layer refuses or caps.

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"

namespace gui_draw_test {
namespace {

using GuiDrawLists = GuiDrawTest;

// Each row is one Lua snippet run inside a frame of its own. Two results are checked: the last
// journal line of the row's operation, which shows how the binding grouped and converted the
// arguments, and the values the snippet returned.
TEST_F(GuiDrawLists, ScriptRowsHandTheLayerTheirArgumentsInOrder) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    struct Row {
        const char* what;
        std::string script;
        std::string journalled;
        // The expected return values, joined by spaces. It stays empty for calls that return
        // nothing, and only the two rows that measure text fill it in.
        std::string pushed = "";
    };
    // A circle's flag given as Lua true is journalled as 0 and the number 1 as 1, so the flag has
    // to be passed as a number. The multicolour rect counts from 1 to 20, which exposes any
    // swapped argument: two points take 1 to 4, then four colours take four numbers each, 4 + 4 *
    // 4 = 20. The text 'abc' measures 21 by 13, so each of its three letters is 7 wide.
    const Row rows[] = {
        {"a line", "td_imgui.add_line_to_drawlist(1, 2, 3, 4, 0.5, 0.25, 1, 1, 2)",
         "imgui.add_line_to_drawlist 1 2 3 4 0.5,0.25,1,1 2"},
        {"a curve of 14 positions",
         "td_imgui.add_bezier_curve_to_drawlist(1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 1, 3, 9)",
         "imgui.add_bezier_curve_to_drawlist 1,2 3,4 5,6 7,8 0,1,0,1 3 9"},
        {"a circle of ten, its boolean flag read as false",
         "td_imgui.add_circle_to_drawlist(10, 20, 5, 1, 0, 0, 1, 2, 12, true)",
         "imgui.add_circle_to_drawlist 10,20 5 1,0,0,1 2 12 0"},
        {"a circle's flag 1", "td_imgui.add_circle_to_drawlist(10, 20, 5, 1, 0, 0, 1, 2, 12, 1)",
         "imgui.add_circle_to_drawlist 10,20 5 1,0,0,1 2 12 1"},
        {"a quad of 14", "td_imgui.add_quad_to_drawlist(1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 1, 1, 2, 1)",
         "imgui.add_quad_to_drawlist 1,2 3,4 5,6 7,8 1,1,1,1 2 1"},
        {"a rect of 11", "td_imgui.add_rect_to_drawlist(1, 2, 3, 4, 0, 0, 1, 1, 5, 6, 1)",
         "imgui.add_rect_to_drawlist 1,2 3,4 0,0,1,1 5 6 1"},
        {"the 20 numbers of the multicolour rect",
         "td_imgui.add_rect_filled_multicolor_to_drawlist(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "
         "16, 17, 18, 19, 20)",
         "imgui.add_rect_filled_multicolor_to_drawlist 1,2 3,4 5,6,7,8 9,10,11,12 13,14,15,16 17,18,19,20"},
        {"a triangle of 12", "td_imgui.add_triangle_to_drawlist(1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 2, 0)",
         "imgui.add_triangle_to_drawlist 1,2 3,4 5,6 0,0,0,1 2 0"},
        {"a text of 9", "td_imgui.add_text_to_drawlist(13, 5, 6, 'hi', 1, 0, 0, 1, 100)",
         "imgui.add_text_to_drawlist 13 5,6 hi 1,0,0,1 100"},
        {"a text of nil", "td_imgui.add_text_to_drawlist(0, 5, 6, nil, 1, 0, 0, 1, 0)",
         "imgui.add_text_to_drawlist 0 5,6 (null) 1,0,0,1 0"},
        {"the effect", "td_imgui.imdrawlist_coding_party_demo('t', 'c', 100, 90, 2)",
         "imgui.fx_drawlist_coding_party t c 100 90 2"},
        {"the draw list", "td_imgui.select_draw_list(2) td_imgui.select_draw_list(0)",
         "imgui.select_draw_list 0"},
        {"a measure of nil", "return td_imgui.calc_text_size(nil)", "imgui.calc_text_size (null) (null) 0 -1",
         "0.0 0.0"},
        {"a measure of a text", "local w, h = td_imgui.calc_text_size('abc') return w, h",
         "imgui.calc_text_size abc (null) 0 -1", "21.0 13.0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Without the clear, a line left by an earlier row with the same operation could satisfy
        // this one, as with the two circle rows.
        tdc::Journal::get().clear();
        // The key is the journalled text up to and including its first space, for example
        // "imgui.add_line_to_drawlist ". Keeping the space stops it from being the start of a
        // longer operation name. Every row needs a space in its journalled text, since npos + 1
        // wraps to 0 and would leave the key empty.
        const std::string op = r.journalled.substr(0, r.journalled.find(' ') + 1);
        // The snippet is wrapped in a function so that its own return leaves only that function
        // and frame_end still runs. Packing the results and unpacking them up to r.n keeps nil
        // results and passes on nothing when there were none.
        EXPECT_EQ(
            values(
                "td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) local r = table.pack((function() " +
                r.script + " end)()) td_imgui.frame_end() return table.unpack(r, 1, r.n)"),
            r.pushed);
        EXPECT_EQ(last_line(op), r.journalled);
    }
}

TEST_F(GuiDrawLists, EachShapeLandsInTheSelectedListAtItsPlace) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // Red into the background, green into the window, blue into the foreground.
    frame(
        "td_imgui.select_draw_list(1) td_imgui.add_rect_to_drawlist(10, 20, 30, 40, 1, 0, 0, 1, 0, 1, 1) "
        "td_imgui.select_draw_list(0) td_imgui.add_triangle_to_drawlist(50, 50, 70, 50, 60, 70, 0, 1, 0, 1, "
        "1, 1) "
        "td_imgui.select_draw_list(2) td_imgui.add_circle_to_drawlist(200, 100, 10, 0, 0, 1, 1, 1, 8, 1) "
        "td_imgui.select_draw_list(0)");
    // The batch orders its lists by depth and not by selection number: selection 1 (background) is
    // index 0, selection 0 (window) is index 1 and selection 2 (foreground) is index 2.
    const tdc::OverlayBatch b = drawn(id);
    ASSERT_EQ(b.lists.size(), 3u);
    const auto red = of_colour(b, kRed), green = of_colour(b, kGreen), blue = of_colour(b, kBlue);
    // An unrounded filled rect is four corner vertices without a fringe, so both the count and the
    // least corner can be compared exactly.
    ASSERT_EQ(red[0].size(), 4u);
    EXPECT_EQ(red[1].size() + red[2].size(), 0u);
    EXPECT_EQ(least_of_colour(b, kRed), std::make_pair(10.0f, 20.0f));
    ASSERT_EQ(green[1].size(), 3u);
    EXPECT_EQ(green[0].size() + green[2].size(), 0u);
    // Inside the fringe of its edges.
    EXPECT_NEAR(least_of_colour(b, kGreen).first, 50.0f, 1.0f);
    EXPECT_NEAR(least_of_colour(b, kGreen).second, 50.0f, 1.0f);
    // A filled circle of 8 segments: its 8 rim vertices, and the fringe of the same colour.
    EXPECT_GE(blue[2].size(), 8u);
    EXPECT_EQ(blue[0].size() + blue[1].size(), 0u);

    // Every other shape draws into the window's list; a bad index is refused and the selection stays.
    frame(
        "td_imgui.select_draw_list(2) td_imgui.select_draw_list(3) "
        "td_imgui.add_line_to_drawlist(1, 1, 100, 1, 1, 0, 0, 1, 1) "
        "td_imgui.add_bezier_curve_to_drawlist(0, 0, 10, 10, 20, 10, 30, 0, 1, 0, 0, 1, 1, 4) "
        "td_imgui.add_quad_to_drawlist(0, 0, 10, 0, 10, 10, 0, 10, 1, 0, 0, 1, 1, 1) "
        "td_imgui.add_rect_filled_multicolor_to_drawlist(5, 5, 9, 9, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, "
        "0, 0, 1) td_imgui.add_text_to_drawlist(0, 5, 6, 'hi', 1, 0, 0, 1, 0) td_imgui.select_draw_list(0)");
    // The refused index 3 leaves selection 2 in force, so the five shapes drawn after it all
    // belong to the foreground. The multicolour rect has red in all four corners, so its vertices
    // count as red too.
    EXPECT_EQ(traced_count("draw list 3 is none"), 1u);
    const tdc::OverlayBatch all = drawn(id);
    const auto reds = of_colour(all, kRed);
    ASSERT_FALSE(reds.empty());
    EXPECT_GT(reds.back().size(), 20u);
    // Checks each list but the last, which is the foreground. Writing l + 1 < size instead of l <
    // size - 1 avoids an unsigned wrap on an empty vector.
    for (size_t l = 0; l + 1 < reds.size(); ++l) EXPECT_EQ(reds[l].size(), 0u) << l;
}

TEST_F(GuiDrawLists, CoordinatesThatAreNotFiniteOrTooLargeDrawNothing) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // One bad number per call, placed in turn in a point, thickness, radius, rounding, and the
    // first and last numbers of the text call. In Lua 0/0 is NaN and 1/0 is infinity. The finite
    // cases, such as a radius of 2e6 or a y of -1e7, show that a size limit applies as well as the
    // finite check.
    const char* bad[] = {
        "td_imgui.add_rect_filled_multicolor_to_drawlist(0/0, 5, 9, 9, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, "
        "1, 0, "
        "0, 1)",
        "td_imgui.add_rect_filled_multicolor_to_drawlist(5, 5, 1e30, 9, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, "
        "1, 0, "
        "0, 1)",
        "td_imgui.add_line_to_drawlist(0, 0, 1/0, 0, 1, 0, 0, 1, 1)",
        "td_imgui.add_line_to_drawlist(0, 0, 5, 0, 1, 0, 0, 1, 0/0)",
        "td_imgui.add_circle_to_drawlist(10, 10, 2e6, 1, 0, 0, 1, 1, 0, 1)",
        "td_imgui.add_rect_to_drawlist(1, 2, 3, 4, 1, 0, 0, 1, 1e30, 1, 0)",
        "td_imgui.add_triangle_to_drawlist(1, 2, 3, 4, 5, -1e7, 1, 0, 0, 1, 1, 1)",
        "td_imgui.add_text_to_drawlist(0/0, 5, 6, 'x', 1, 0, 0, 1, 0)",
        "td_imgui.add_text_to_drawlist(0, 5, 6, 'x', 1, 0, 0, 1, 1/0)",
        "td_imgui.add_bezier_curve_to_drawlist(0, 0, 0/0, 10, 20, 10, 30, 0, 1, 0, 0, 1, 1, 4)",
    };
    for (const char* shape : bad) {
        SCOPED_TRACE(shape);
        tdn::failure_traces_reset();
        // The count is taken after the reset and compared as a difference, so each call must add
        // exactly one trace whether or not earlier lines are still listed.
        const size_t before = traced_count("no usable coordinate");
        frame(shape);
        // Every call in the table draws in red, so a count of zero means that no part of the shape
        // reached the batch.
        EXPECT_EQ(count_of_colour(drawn(id), kRed), 0u);
        EXPECT_EQ(traced_count("no usable coordinate"), before + 1);
    }
}

TEST_F(GuiDrawLists, SegmentCountsAreCapped) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // Draws a curve and a circle outline with the same segment count and returns their red
    // vertices together, so a cap missing from either shape changes the total.
    const auto vertices = [&](const std::string& segments) {
        frame("td_imgui.add_bezier_curve_to_drawlist(0, 0, 100, 200, 200, -100, 300, 50, 1, 0, 0, 1, 1, " +
              segments + ") td_imgui.add_circle_to_drawlist(100, 100, 50, 1, 0, 0, 1, 1, " + segments +
              ", 0)");
        return count_of_colour(drawn(id), kRed);
    };
    const size_t capped = vertices("512");
    // Even one vertex per point would give 513 for the curve and 512 for the circle, 1025
    // together. A total above 1024 therefore shows that 512 itself is not reduced.
    EXPECT_GT(capped, 1024u);
    // This is the largest 32-bit signed integer. An equal vertex count shows that both shapes were
    // cut to the same 512 segments.
    EXPECT_EQ(vertices("2147483647"), capped);
    EXPECT_TRUE(traced("2147483647 segments are cut to 512"));
    EXPECT_EQ(vertices("100000"), capped);
}

TEST_F(GuiDrawLists, TheExportsTakeNullPointsAsNothingToDraw) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    // The frame is left open on purpose: the C++ calls below draw into it directly, and the later
    // script ends and renders it.
    lua.run("td_imgui.init() td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02)");
    float red[4] = {1, 0, 0, 1}, p[2] = {10, 10}, q[2] = {20, 20};
    // Each of the five calls lacks exactly one pointer: a corner, a colour, a centre, a text
    // position, and one of the four corner colours. All the colours that are given are red, so a
    // partly drawn shape would show up in the count.
    tdn_imgui_add_rect_to_drawlist(p, nullptr, red, 0, 1, true);
    tdn_imgui_add_rect_to_drawlist(p, q, nullptr, 0, 1, true);
    tdn_imgui_add_circle_to_drawlist(nullptr, 5, red, 1, 0, true);
    tdn_imgui_add_text_to_drawlist(0, nullptr, "t", red, 0);
    tdn_imgui_add_rect_filled_multicolor_to_drawlist(p, q, red, red, nullptr, red);
    lua.run("td_imgui.frame_end() td_imgui.frame_render()");
    EXPECT_EQ(count_of_colour(drawn(id), kRed), 0u);
    EXPECT_TRUE(traced("a point or colour is missing"));
}

TEST_F(GuiDrawLists, TheEffectWindowIsDrawnForEveryNumberAndSize) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // The effect numbers include 3 and the negative -7, and the other arguments include nil for
    // title and caption and a size of 5 by 99999. Each must leave a frame that can still be
    // rendered.
    for (const char* call : {"'fx', 'caption', 200, 100, 0", "'fx', nil, 200, 100, 1",
                             "'fx', 'c', 5, 99999, 2", "nil, nil, 200, 100, 3", "'fx', 'c', 200, 100, -7"}) {
        SCOPED_TRACE(call);
        tdn::failure_traces_reset();
        EXPECT_EQ(lua.run(frame_code(std::string("td_imgui.imdrawlist_coding_party_demo(") + call + ")")),
                  "");
        EXPECT_GE(drawn(id).lists.size(), 2u);
    }
}

}  // namespace
}  // namespace gui_draw_test
