// Polylines: creation forms, the table walks over each thread's own scratch, wide lines, the type
// test, and the drawn range.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene3d.h"
#include "points_fixture.h"
#include "tdc/polyline.h"
#include "tdn/mesh.h"
#include "tdn/object.h"
#include "tdn/polyline.h"

namespace {

// The tests create polylines through the C entry points or the td_polyline script table, then read
// back what was stored or drawn. Stored vertices and widths come from the core node that line()
// finds through a script global. Draws come from the journal, which is switched on just before the
// render call so that it holds only that draw. Refused calls are checked twice: by their return
// value, and by the ids, vertices or registry lists they must leave as they were.
class Polylines : public points_test::PointsTest {
protected:
    // The global must hold the id of a polyline in the scene: the cast is unchecked, and std::stoi
    // throws when the script returns something that is not a number, such as nil.
    tdc::Polyline* line(const std::string& global) {
        return static_cast<tdc::Polyline*>(node_in(scene(), std::stoi(eval("return " + global))));
    }
};

// A Lua table of n records {x = first + i}.
constexpr const char* kRecords =
    "function records(n, first) local t = {} for i = 1, n do t[i] = {x = first + i, y = 1, z = 2, w = 3} end "
    "return t end\n";

TEST_F(Polylines, EveryTableWalkIsAppliedWhateverPolylineWalkedBefore) {
    add_window();
    // records(100, 1000) holds x from 1001 to 1100, so vertex 99 of a gets 1100. The walk for b is
    // shorter than the one before it on the same thread, which is the case where old scratch
    // entries could show through.
    ASSERT_EQ(run(std::string(kRecords) + "a = td_polyline.create_v2(300, 0)\n"
                                          "b = td_polyline.create_v2(300, 0)\n"
                                          "td_polyline.set_vertices_position(a, 0, 100, records(100, 1000))\n"
                                          "td_polyline.set_vertices_position(b, 0, 50, records(50, 2000))\n"),
              "");
    EXPECT_EQ(line("a")->get_vertex_position(99), tdc::vec4(1100, 1, 2, 3));
    EXPECT_EQ(line("b")->get_vertex_position(49), tdc::vec4(2050, 1, 2, 3));
    // A walk that copied one entry too many would put a's 51st record here, with x = 1051.
    EXPECT_EQ(line("b")->get_vertex_position(50), tdc::vec4(0, 0, 0, 1));  // not written
    // 200 records are more than either earlier walk had, so the scratch has to grow. Vertex 0 of a
    // is read again afterwards because the write to b must not reach it.
    ASSERT_EQ(run("td_polyline.set_vertices_position(b, 0, 200, records(200, 3000))"), "");
    EXPECT_EQ(line("b")->get_vertex_position(199), tdc::vec4(3200, 1, 2, 3));
    EXPECT_EQ(line("a")->get_vertex_position(0), tdc::vec4(1001, 1, 2, 3));
    // Slots of an earlier, larger walk never reach a later one: what the table lacks is zeros.
    ASSERT_EQ(run("td_polyline.set_vertices_color(a, 10, 5, {{x = 1}, 'skipped', {y = 1}})"), "");
    // The string in the table takes no slot: three entries give two records, which land on
    // vertices 10 and 11 without a gap.
    EXPECT_EQ(line("a")->get_vertex_color(10), tdc::vec4(1, 0, 0, 0));
    EXPECT_EQ(line("a")->get_vertex_color(11), tdc::vec4(0, 1, 0, 0));
    EXPECT_EQ(line("a")->get_vertex_color(12), tdc::vec4());
    // The count of 5 covers vertices 10 to 14 even though the table fills only two of them. Vertex
    // 15 is the first one outside and keeps the white it was created with.
    EXPECT_EQ(line("a")->get_vertex_color(15), tdc::vec4(1, 1, 1, 1));
    // More records than the count: the walk stops at the count.
    ASSERT_EQ(run("td_polyline.set_vertices_color(a, 0, 2, records(5, 0))"), "");
    // records(5, 0) holds x = 1 to 5, so the second record, x = 2, goes to vertex 1, and the third
    // must not reach vertex 2.
    EXPECT_EQ(line("a")->get_vertex_color(1), tdc::vec4(2, 1, 2, 3));
    EXPECT_EQ(line("a")->get_vertex_color(2), tdc::vec4(1, 1, 1, 1));
    // A count that does not fit changes nothing; a table argument that is no table is an error.
    ASSERT_EQ(run("td_polyline.set_vertices_color(a, 299, 2, records(2, 0))"), "");
    // 299 + 2 is 301, one more than the 300 vertices. Vertex 299 alone would fit, but the call
    // writes all of its range or none of it, and the script sees no error.
    EXPECT_EQ(line("a")->get_vertex_color(299), tdc::vec4(1, 1, 1, 1));
    const std::string err = run("td_polyline.set_vertices_position(a, 0, 1, 'x')");
    EXPECT_NE(err.find("bad argument #4"), std::string::npos) << err;
}

TEST_F(Polylines, WideLinesTakeWhitePointsAndTheirWidth) {
    current_window();
    int id = 0;
    // Room for two points, drawn 8 wide.
    ASSERT_TRUE(tdn_polyline_wideline_create(0, &id, 2, 8.0f));
    const float p[4] = {1, 2, 3, 1};
    const float red[4] = {1, 0, 0, 1};
    int result = -5;
    // A null colour is allowed and means white. The result receives the index of the new point.
    ASSERT_TRUE(tdn_polyline_wideline_add_point(id, p, nullptr, &result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(tdn_polyline_wideline_add_point(id, p, red, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(tdn_polyline_wideline_add_point(id, p, red, &result));
    // A full line is not a failed call: the function still returns true and reports the lack of
    // room through the result. A null position, next, makes the call itself fail.
    EXPECT_EQ(result, -1);  // full
    EXPECT_FALSE(tdn_polyline_wideline_add_point(id, nullptr, red, &result));
    float c[4];
    ASSERT_TRUE(tdn_polyline_get_vertex_color(id, 0, c));
    EXPECT_EQ(tdc::vec4(c[0], c[1], c[2], c[3]), tdc::vec4(1, 1, 1, 1));
    ASSERT_EQ(run("w = td_polyline.wideline_create(4)"), "");
    // The script creator was given no width, so this is its default.
    EXPECT_EQ(line("w")->get_line_width(), 2.0f);
    EXPECT_EQ(eval("return td_polyline.wideline_add_point(w, 0, 0, 0, 1, 1, 0, 0, 1)"), "0");
    // The line already holds one point, so without the reset this point would get index 1.
    EXPECT_EQ(
        eval(
            "td_polyline.wideline_reset_points(w) return td_polyline.wideline_add_point(w, 0, 0, 0, 1, 1, 0, "
            "0, 1)"),
        "0");
    // The script form has only one return value, so an unknown id gives -1, the same as a full
    // line.
    EXPECT_EQ(eval("return td_polyline.wideline_add_point(777, 0, 0, 0, 1, 1, 0, 0, 1)"), "-1");
    ASSERT_EQ(run("td_polyline.wideline_set_line_width(w, 5)"), "");
    EXPECT_EQ(line("w")->get_line_width(), 5.0f);
    // Drawn at its width, then back to 1.
    journal_on();
    ASSERT_TRUE(tdn_object_render(0, id));
    // The width is put back after the draw so that lines drawn later do not inherit 8.
    EXPECT_EQ(journalled("renderer.set_line_width"),
              (std::vector<std::string>{"renderer.set_line_width 8", "renderer.set_line_width 1"}));
    // Two vertices are drawn, the number of points accepted; the third was refused and adds
    // nothing.
    EXPECT_EQ(journalled("renderer.draw_arrays"),
              std::vector<std::string>{"renderer.draw_arrays line_strip 0 2 1"});
}

TEST_F(Polylines, CreatorsTheCoreRefusesLeaveNothing) {
    tdn::Window3d* w = add_window();
    // The starting value -7 shows whether a refused creator wrote to its out parameter.
    int id = -7;
    EXPECT_FALSE(tdn_polyline_create_v2(0, &id, ~u64{0}, 0));
    EXPECT_FALSE(tdn_polyline_create_v2(0, &id, 4, 9));
    EXPECT_FALSE(tdn_polyline_wideline_create(0, &id, 4, 0.0f));
    EXPECT_FALSE(tdn_polyline_wideline_create(0x7FFF, &id, 4, 2.0f));  // needs the window's renderer
    EXPECT_EQ(id, -7);
    EXPECT_EQ(eval("return td_polyline.wideline_create(-1)"), "0");
    // A creator that fails halfway could leave a record in the scene's registry or in the window's
    // own, so both are checked.
    EXPECT_TRUE(scene()->list(tdn::RECORD_KIND_POLYLINE).empty());
    EXPECT_TRUE(w->registry->list(tdn::RECORD_KIND_POLYLINE).empty());
    // Unlike the wide line above, a plain polyline can be created for a window id that does not
    // exist.
    ASSERT_TRUE(tdn_polyline_create(0x7FFF, &id));  // scene registry only
    EXPECT_EQ(w->registry->list(tdn::RECORD_KIND_POLYLINE).size(), 0u);
    EXPECT_EQ(scene()->list(tdn::RECORD_KIND_POLYLINE).size(), 1u);
}

TEST_F(Polylines, AMeshIdAndAnUnknownIdAreNoPolyline) {
    add_window();
    int mesh = 0;
    // The mesh is a real object of another kind, so its id passes the lookup and has to be stopped
    // by the type test. The second id fails at the lookup.
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &mesh, 0, 0, 0));
    float v[4] = {};
    for (int id : {mesh, 0x7FFFFF}) {
        SCOPED_TRACE(id);
        int result = 0;
        const std::vector<std::function<bool()>> calls = {
            [&] { return tdn_polyline_set_vertex_position(id, 0, 1, 1, 1, 1); },
            [&] { return tdn_polyline_set_vertex_color(id, 0, 1, 1, 1, 1); },
            [&] { return tdn_polyline_set_vertex_position_color(id, 0, v, v); },
            [&] { return tdn_polyline_get_vertex_position(id, 0, v); },
            [&] { return tdn_polyline_get_vertex_color(id, 0, v); },
            [&] { return tdn_polyline_set_vertices_position(id, v, 0, 1); },
            [&] { return tdn_polyline_set_vertices_color(id, v, 0, 1); },
            [&] { return tdn_polyline_set_vertices_color_v2(id, 1, 1, 1, 1); },
            [&] { return tdn_polyline_set_vertex_offsets(id, 0, 0); },
            [&] { return tdn_polyline_set_vertex_draw_range(id, 0, 1); },
            [&] { return tdn_polyline_wideline_reset_points(id); },
            [&] { return tdn_polyline_wideline_add_point(id, v, v, &result); },
            [&] { return tdn_polyline_wideline_set_line_width(id, 2.0f); },
        };
        // The lambdas have no names to print, so a failure is reported by its position in the
        // list.
        for (size_t i = 0; i < calls.size(); ++i) EXPECT_FALSE(calls[i]()) << "call " << i;
        // The script getter has no way to report failure and returns four zeros.
        EXPECT_EQ(eval("return table.concat({td_polyline.get_vertex_position(" + std::to_string(id) +
                       ", 0)}, ' ')"),
                  "0.0 0.0 0.0 0.0");
    }
}

TEST_F(Polylines, OffsetsAndTheDrawRangeChooseTheDrawnVertices) {
    current_window();
    int id = 0;
    ASSERT_TRUE(tdn_polyline_create_v2(0, &id, 10, tdc::LINE_RENDER_MODE_SEGMENTS));
    // With 10 vertices, offsets 2 and 3 leave 10 - 2 - 3 = 5. A draw range with a count takes the
    // place of the offsets: 2 from vertex 4 draws 2, and 5 from vertex 8 is cut to the 2 that
    // remain. Offsets that leave nothing, such as 20 at the end, draw nothing.
    struct Case {
        int start, end, first, count, drawn;
    } cases[] = {{0, 0, 0, 0, 10}, {2, 3, 0, 0, 5}, {2, 0, 4, 2, 2}, {0, 0, 8, 5, 2}, {-4, 20, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.first << " " << c.count);
        ASSERT_TRUE(tdn_polyline_set_vertex_offsets(id, c.start, c.end));
        ASSERT_TRUE(tdn_polyline_set_vertex_draw_range(id, c.first, c.count));
        journal_on();
        // Rendering succeeds even when no vertex is left to draw; only the missing draw call shows
        // it.
        ASSERT_TRUE(tdn_object_render(0, id));
        std::vector<std::string> expected;
        if (c.drawn) expected.push_back("renderer.draw_arrays lines 0 " + std::to_string(c.drawn) + " 1");
        EXPECT_EQ(journalled("renderer.draw_arrays"), expected);
    }
}

}  // namespace
