// The auxiliary shapes: creation with and without a window or its copy, the line's defaults, the
// caps on counts, the exact type of every operation, sizing from bounding volumes, and one line
// draw per shape on the recording renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "points-lines/points_fixture.h"
#include "tdc/aux_shapes.h"
#include "tdn/aux_objects.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

// Drives the auxiliary shapes through their exported C calls and their script entries, then reads
// the core nodes behind the returned ids to see what was built. The fixture adds a typed node
// lookup and a count of registered records. One table of creators feeds the tests that must treat
// the five shapes alike, and the order of that table matters to them. Most tests open a window
// first, create shapes with window argument 0, and compare vertex lists, journalled draws or
// record counts with values worked out from the creation parameters.
class AuxShapes : public points_test::PointsTest {
protected:
    // The type is compared before the cast, so an unknown id or a node of another type gives null
    // instead of a wrongly typed pointer. Nothing ties T to the type argument: the caller must
    // pass a matching pair.
    template <class T>
    T* shape(int id, u32 type) {
        tdc::Node* n = tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id));
        return n && n->get_type() == type ? static_cast<T*>(n) : nullptr;
    }
    // Box, sphere, circle and line records share one kind, so this count shows that something was
    // registered but not which shape. Grids are counted apart.
    u64 listed(u32 kind) { return scene()->list(kind).size(); }
};

// Each creator, as the creation table calls it.
struct Creator {
    const char* name;
    // Selects the registry list the record lands in; several creators share it, unlike the node
    // type below.
    u32 kind;
    u32 type;
    // The id output is written on success only: a failed creation must leave the caller's value as
    // it was.
    std::function<bool(int window, int* id)> create;
};
// The order is relied on elsewhere: the draw test pairs entries with expected draws by index and
// takes entry 4 as the line, and the operations test takes entry 1 as the box. Add new shapes at
// the end, and extend the draw list with them. Grid and line creation take only a window and an
// id, so they are stored directly; the others need a lambda to fix their sizes and colours.
const std::vector<Creator>& creators() {
    static const std::vector<Creator> list = {
        {"grid", tdn::RECORD_KIND_GRID, tdc::NODE_TYPE_GRID, tdn_utils_grid_create},
        {"box", tdn::RECORD_KIND_OBJECT, tdc::NODE_TYPE_AUX_BOX,
         [](int w, int* id) { return tdn_utils_box_create(w, id, 1, 2, 3, 1, 0, 0, 1); }},
        {"sphere", tdn::RECORD_KIND_OBJECT, tdc::NODE_TYPE_AUX_SPHERE,
         [](int w, int* id) { return tdn_utils_sphere_create(w, id, 2, 16, 0, 1, 0, 1); }},
        {"circle", tdn::RECORD_KIND_OBJECT, tdc::NODE_TYPE_AUX_CIRCLE,
         [](int w, int* id) { return tdn_utils_circle_create(w, id, 1, 2, 16, 0, 0, 1, 1); }},
        {"line", tdn::RECORD_KIND_OBJECT, tdc::NODE_TYPE_AUX_LINE, tdn_utils_line_create},
    };
    return list;
}

TEST_F(AuxShapes, CreationFindsTheWindowFirst) {
    // The script entries answer 0 without a window, and register nothing.
    EXPECT_EQ(eval("return td_utils.grid_create()"), "0");
    EXPECT_EQ(eval("return td_utils.line_create()"), "0");
    EXPECT_EQ(listed(tdn::RECORD_KIND_GRID), 0u);
    enum class Setting { window, no_window, no_copy };
    // The windowless round comes first, while no window has been added yet. Each later round adds
    // its own window and kills it at the end, so window 0 finds the one just added.
    for (Setting setting : {Setting::no_window, Setting::window, Setting::no_copy}) {
        tdn::Window3d* w = setting == Setting::no_window ? nullptr : add_window();
        if (setting == Setting::no_copy) {
            // Detaching needs the registry that the next line destroys, so the two steps cannot be
            // swapped. Afterwards the window still exists but has no copy to register shapes in.
            tdn::scene_registry_detach_copy(w->registry.get());
            w->registry.reset();
        }
        for (const Creator& c : creators()) {
            SCOPED_TRACE(std::string(c.name) + (setting == Setting::window ? " in a window"
                                                : setting == Setting::no_window
                                                    ? " without a window"
                                                    : " in a window without a copy"));
            // Taken afresh for each creator, because four of the five add to the same list; the
            // checks compare the difference, not an absolute count.
            const u64 before = listed(c.kind);
            // A sentinel that shows whether a failed creation wrote to the output.
            int id = -1;
            const bool made = c.create(0, &id);
            if (setting == Setting::no_window) {
                EXPECT_FALSE(made);
                EXPECT_EQ(id, -1);
                EXPECT_EQ(listed(c.kind), before);  // nothing registered
                continue;
            }
            ASSERT_TRUE(made);
            ASSERT_EQ(listed(c.kind), before + 1);
            tdn::RegistryRecord* r = tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->kind, c.kind);
            EXPECT_EQ(r->core_node()->get_type(), c.type);
            if (setting == Setting::window) {
                EXPECT_EQ(r->owner_key, w->id);
                // The window's copy must return the very same record, not an equal one, so the
                // pointers are compared.
                EXPECT_EQ(tdn::scene_registry_find_by_id(w->registry.get(), r->id), r);
            } else {
                EXPECT_EQ(r->owner_key, 0u);
                // Lookups in the window answer false.
                EXPECT_FALSE(tdn_utils_box_update_size(0, id, 1, 1, 1));
                EXPECT_FALSE(tdn_utils_grid_set_lines_color(0, id, 1, 1, 1, 1));
            }
        }
        if (w) tdn::kernel_kill_window3d(kernel(), w->id);
    }
}

TEST_F(AuxShapes, LineDefaultsCirclesAndCounts) {
    add_window();
    int line = 0;
    ASSERT_TRUE(tdn_utils_line_create(0, &line));
    auto* l = shape<tdc::Line>(line, tdc::NODE_TYPE_AUX_LINE);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->get_start_position(), tdc::vec4(-5, 0, 0, 1));
    EXPECT_EQ(l->get_end_position(), tdc::vec4(5, 0, 0, 1));
    EXPECT_EQ(l->get_start_color(), tdc::vec4(1, 1, 1, 1));
    EXPECT_EQ(l->get_end_color(), tdc::vec4(1, 1, 1, 1));
    // The vertex list is already filled before any draw or setter call, so creation itself builds
    // the line.
    EXPECT_EQ(l->get_lines(), (std::vector<tdc::vec4>{{-5, 0, 0, 1}, {5, 0, 0, 1}}));  // built

    // A null id output still creates and builds the box.
    const u64 objects = listed(tdn::RECORD_KIND_OBJECT);
    ASSERT_TRUE(tdn_utils_box_create(0, nullptr, 2, 2, 2, 1, 1, 1, 1));
    ASSERT_EQ(listed(tdn::RECORD_KIND_OBJECT), objects + 1);
    // With no id returned, the new box is reached as the last record of the list. The count check
    // just before guards this unchecked cast.
    auto* box = static_cast<tdc::Box*>(scene()->list(tdn::RECORD_KIND_OBJECT).back()->core_node());
    EXPECT_EQ(box->get_lines().size(), 24u);  // twelve edges

    // circle_create passes plane 0; circle_create_v2 reads it; a count of 2.9 arrives as 2.
    const int c1 = std::stoi(eval("return td_utils.circle_create(3, 2.9, 1, 1, 1, 1)"));
    // The arguments run plane, radius, segments: plane 2, radius 3 and 24 segments, which gives 24
    // x 2 = 48 line vertices.
    const int c2 = std::stoi(eval("return td_utils.circle_create_v2(2, 3, 24, 1, 1, 1, 1)"));
    auto* circle1 = shape<tdc::Circle>(c1, tdc::NODE_TYPE_AUX_CIRCLE);
    auto* circle2 = shape<tdc::Circle>(c2, tdc::NODE_TYPE_AUX_CIRCLE);
    ASSERT_NE(circle1, nullptr);
    ASSERT_NE(circle2, nullptr);
    EXPECT_EQ(circle1->get_plane(), 0);
    EXPECT_EQ(circle1->get_segments(), 2u);
    EXPECT_TRUE(circle1->get_lines().empty());  // below 3: no lines
    EXPECT_EQ(circle2->get_plane(), 2);
    EXPECT_EQ(circle2->get_radius(), 3.0f);
    EXPECT_EQ(circle2->get_lines().size(), 48u);
    const int s = std::stoi(eval("return td_utils.sphere_create(1, 2.9, 1, 1, 1, 1)"));
    ASSERT_NE(shape<tdc::Sphere>(s, tdc::NODE_TYPE_AUX_SPHERE), nullptr);
    EXPECT_EQ(shape<tdc::Sphere>(s, tdc::NODE_TYPE_AUX_SPHERE)->get_segments(), 2u);

    // Counts past the cap (the count rule reads -1 as 2^64 - 1) create nothing.
    test_fakes::CapturedTraces traces;
    const u64 before = listed(tdn::RECORD_KIND_OBJECT);
    // The arguments cover a negative count, the first value past the cap, and 2^63, which Lua
    // computes as a float. Each call must answer 0 and leave the object list at its old length.
    for (const char* call :
         {"td_utils.sphere_create(1, -1, 1, 1, 1, 1)", "td_utils.sphere_create(1, 4097, 1, 1, 1, 1)",
          "td_utils.circle_create(1, -1, 1, 1, 1, 1)", "td_utils.circle_create_v2(1, 1, 2^63, 1, 1, 1, 1)"})
        EXPECT_EQ(eval(std::string("return ") + call), "0") << call;
    EXPECT_EQ(listed(tdn::RECORD_KIND_OBJECT), before);
    EXPECT_GE(traces.count("segments: at most 4096"), 1);  // repeats of one site collapse
    // The cap is inclusive: 4096 still creates a sphere where 4097 did not.
    EXPECT_EQ(eval("return td_utils.sphere_create(1, 4096, 1, 1, 1, 1) ~= 0"), "true");
}

TEST_F(AuxShapes, GridSubdivisionsAreCapped) {
    add_window();
    const int g = std::stoi(eval("return td_utils.grid_create()"));
    auto* grid = shape<tdc::Grid>(g, tdc::NODE_TYPE_GRID);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(tdn_utils_grid_set_geometry_params(0, g, 20, 30, 4, 6));
    EXPECT_EQ(grid->get_size_x(), 20.0f);
    EXPECT_EQ(grid->get_subdiv_z(), 6);
    // n subdivisions need n + 1 lines: 4 and 6 give 5 + 7 = 12 lines, and two vertices each make
    // 24.
    EXPECT_EQ(grid->get_lines().size(), 2u * (5 + 7));
    // Each axis gets the bad value in turn while the other stays at a valid 2, so both checks are
    // exercised. The calls also pass size 1, so a refusal that came after storing the sizes would
    // show up below as a size other than 20.
    for (const int bad : {0, -1, 1025}) {
        EXPECT_FALSE(tdn_utils_grid_set_geometry_params(0, g, 1, 1, bad, 2)) << bad;
        EXPECT_FALSE(tdn_utils_grid_set_geometry_params(0, g, 1, 1, 2, bad)) << bad;
    }
    EXPECT_EQ(grid->get_size_x(), 20.0f);  // unchanged
    EXPECT_EQ(grid->get_subdiv_x(), 4);
    ASSERT_TRUE(tdn_utils_grid_set_display_lines_options(0, g, false, true));
    EXPECT_EQ(grid->get_lines().size(), 2u * 2);  // the two axes are kept
}

TEST_F(AuxShapes, EachOperationTakesItsOwnShapeOnly) {
    add_window();
    // Pairs each id with the node type expected behind it. The mesh, the texture and the unused id
    // are there to be refused by every operation.
    std::vector<std::pair<u32, int>> ids;  // type, id
    for (const Creator& c : creators()) {
        int id = 0;
        ASSERT_TRUE(c.create(0, &id));
        ids.push_back({c.type, id});
    }
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1));
    ids.push_back({tdc::NODE_TYPE_MESH, mesh});
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), kernel()->main_window);
    ids.push_back({tdc::NODE_TYPE_TEXTURE, id_of(texture)});
    ids.push_back({0, 999999});
    struct Operation {
        const char* name;
        u32 type;
        std::function<bool(int)> call;
    };
    // The two bounding volume entries pass the same id as target and as source. When the target's
    // type fits, the source is valid too, so the answer depends on the type check alone.
    const Operation operations[] = {
        {"grid_set_geometry_params", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_geometry_params(0, id, 1, 1, 2, 2); }},
        {"grid_set_lines_color", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_lines_color(0, id, 1, 1, 1, 1); }},
        {"grid_set_main_lines_color", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_main_lines_color(0, id, 1, 1, 1, 1); }},
        {"grid_set_main_x_axis_color", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_main_x_axis_color(0, id, 1, 1, 1, 1); }},
        {"grid_set_main_z_axis_color", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_main_z_axis_color(0, id, 1, 1, 1, 1); }},
        {"grid_set_display_lines_options", tdc::NODE_TYPE_GRID,
         [](int id) { return tdn_utils_grid_set_display_lines_options(0, id, true, true); }},
        {"box_update_size", tdc::NODE_TYPE_AUX_BOX,
         [](int id) { return tdn_utils_box_update_size(0, id, 1, 1, 1); }},
        {"box_update_size_from_bv", tdc::NODE_TYPE_AUX_BOX,
         [](int id) { return tdn_utils_box_update_size_from_bv(0, id, id); }},
        {"sphere_update_radius", tdc::NODE_TYPE_AUX_SPHERE,
         [](int id) { return tdn_utils_sphere_update_radius(0, id, 1); }},
        {"sphere_update_radius_from_bv", tdc::NODE_TYPE_AUX_SPHERE,
         [](int id) { return tdn_utils_sphere_update_radius_from_bv(0, id, id); }},
        {"circle_update_radius", tdc::NODE_TYPE_AUX_CIRCLE,
         [](int id) { return tdn_utils_circle_update_radius(0, id, 1); }},
        {"line_set_start_position", tdc::NODE_TYPE_AUX_LINE,
         [](int id) { return tdn_utils_line_set_start_position(0, id, 1, 1, 1); }},
        {"line_set_end_position", tdc::NODE_TYPE_AUX_LINE,
         [](int id) { return tdn_utils_line_set_end_position(0, id, 1, 1, 1); }},
        {"line_set_start_color", tdc::NODE_TYPE_AUX_LINE,
         [](int id) { return tdn_utils_line_set_start_color(0, id, 1, 1, 1, 1); }},
        {"line_set_end_color", tdc::NODE_TYPE_AUX_LINE,
         [](int id) { return tdn_utils_line_set_end_color(0, id, 1, 1, 1, 1); }},
    };
    // Runs every pairing, 15 operations on 8 ids, so 120 calls; an operation must succeed exactly
    // where the id's type is the one it names.
    for (const Operation& op : operations)
        for (const auto& [type, id] : ids) {
            SCOPED_TRACE(std::string(op.name) + " on a node of type " + std::to_string(type));
            EXPECT_EQ(op.call(id), type == op.type);
        }
    // A killed shape is no shape any more.
    const int killed = ids[1].second;
    ASSERT_TRUE(tdn_node_kill(0, killed));
    EXPECT_FALSE(tdn_utils_box_update_size(0, killed, 1, 1, 1));
}

TEST_F(AuxShapes, SizingFromBoundingVolumes) {
    tdn::Window3d* w = add_window();
    int box = 0, sphere = 0, mesh = 0;
    ASSERT_TRUE(tdn_utils_box_create(0, &box, 1, 1, 1, 1, 1, 1, 1));
    ASSERT_TRUE(tdn_utils_sphere_create(0, &sphere, 1, 8, 1, 1, 1, 1));
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &mesh, 2, 4, 6, 1, 1, 1));
    auto* b = shape<tdc::Box>(box, tdc::NODE_TYPE_AUX_BOX);
    auto* s = shape<tdc::Sphere>(sphere, tdc::NODE_TYPE_AUX_SPHERE);
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), w);
    // A texture is no 3D object: false, and the box unchanged.
    EXPECT_FALSE(tdn_utils_box_update_size_from_bv(0, box, id_of(texture)));
    // The same two ids swapped: the texture is now the target and the box the source, so both
    // arguments are shown to be checked.
    EXPECT_FALSE(tdn_utils_box_update_size_from_bv(0, id_of(texture), box));
    EXPECT_EQ(b->get_size(), tdc::vec3(1, 1, 1));
    ASSERT_TRUE(tdn_utils_box_update_size_from_bv(0, box, mesh));
    EXPECT_EQ(b->get_size(), tdc::vec3(2, 4, 6));
    ASSERT_TRUE(tdn_utils_box_update_size_from_bv(0, box, box));  // from itself
    EXPECT_EQ(b->get_size(), tdc::vec3(2, 4, 6));
    // The sphere takes the world radius of the mesh's bounding sphere (scaled by 2 here).
    auto* m = static_cast<tdc::Object*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(mesh)));
    m->set_scale(2, 2, 2);
    ASSERT_TRUE(tdn_utils_sphere_update_radius_from_bv(0, sphere, mesh));
    // The mesh measures 2 x 4 x 6, so half its diagonal is sqrt(56) / 2, about 3.74; the scale of
    // 2 doubles that to about 7.48.
    EXPECT_FLOAT_EQ(s->get_radius(), 2.0f * std::sqrt(4.0f + 16.0f + 36.0f) * 0.5f);
    EXPECT_FALSE(tdn_utils_sphere_update_radius_from_bv(0, sphere, 424242));
    // The script entries do the same.
    ASSERT_EQ(run("td_utils.box_update_size(" + std::to_string(box) + ", 7, 8, 9)"), "");
    EXPECT_EQ(b->get_size(), tdc::vec3(7, 8, 9));
}

TEST_F(AuxShapes, EachShapeDrawsOneLineBatch) {
    tdn::Window3d* w = current_window();
    std::vector<int> ids;
    for (const Creator& c : creators()) {
        int id = 0;
        ASSERT_TRUE(c.create(0, &id));
        ids.push_back(id);
    }
    // One entry per creator, in the same order. With 16 segments the circle has 16 x 2 = 32
    // vertices and the sphere 96, three lines per segment. The grid has 11 lines each way, 44
    // vertices.
    const std::vector<std::string> draws = {
        "renderer.draw_arrays lines 0 " + std::to_string(2 * (11 + 11)) + " 1",  // the default 10 x 10 grid
        "renderer.draw_arrays lines 0 24 1", "renderer.draw_arrays lines 0 96 1",
        "renderer.draw_arrays lines 0 32 1", "renderer.draw_arrays lines 0 2 1"};
    for (size_t i = 0; i < ids.size(); ++i) {
        // Restarted for each shape, so that the comparison with a one-element list sees this
        // shape's draw alone.
        journal_on();
        ASSERT_TRUE(tdn_object_render(0, ids[i]));
        EXPECT_EQ(journalled("renderer.draw_arrays"), std::vector<std::string>{draws[i]})
            << creators()[i].name;
    }
    // A line's colours are read when it is drawn, its positions when it is built: only the
    // position setters build it again.
    auto* line = shape<tdc::Line>(ids[4], tdc::NODE_TYPE_AUX_LINE);
    // A baseline taken after the draws above, so only the setters that follow can change the
    // difference.
    const u64 builds = line->get_build_count();
    ASSERT_TRUE(tdn_utils_line_set_start_color(0, ids[4], 1, 0, 0, 1));
    ASSERT_TRUE(tdn_utils_line_set_end_color(0, ids[4], 0, 1, 0, 1));
    EXPECT_EQ(line->get_build_count(), builds);
    ASSERT_TRUE(tdn_utils_line_set_end_position(0, ids[4], 0, 7, 0));
    EXPECT_EQ(line->get_build_count(), builds + 1);
    EXPECT_EQ(line->get_lines().back(), tdc::vec4(0, 7, 0, 1));
    (void)w;
}

}  // namespace

namespace {

// NaN and infinities as sizes, radii, positions and parameters: nothing crashes, the shapes keep
// the numbers as given (the core draws what they give), and the calls answer true.
TEST_F(AuxShapes, NonFiniteNumbersCrashNothing) {
    current_window();
    // 1e38 is finite, but its square overflows a float, so it reaches infinity inside length
    // calculations instead of arriving as such.
    const float bad[] = {NAN, INFINITY, -INFINITY, 1e38f};
    for (float v : bad) {
        SCOPED_TRACE(v);
        int box = 0, sphere = 0, circle = 0, line = 0, grid = 0;
        ASSERT_TRUE(tdn_utils_box_create(0, &box, v, v, v, v, v, v, v));
        ASSERT_TRUE(tdn_utils_sphere_create(0, &sphere, v, 8, v, 0, 0, 1));
        ASSERT_TRUE(tdn_utils_circle_create(0, &circle, 7, v, 8, 1, 1, 1, 1));
        ASSERT_TRUE(tdn_utils_line_create(0, &line));
        ASSERT_TRUE(tdn_utils_grid_create(0, &grid));
        EXPECT_TRUE(tdn_utils_line_set_end_position(0, line, v, v, v));
        EXPECT_TRUE(tdn_utils_grid_set_geometry_params(0, grid, v, v, 2, 2));
        EXPECT_TRUE(tdn_utils_sphere_update_radius(0, sphere, v));
        // Box and sphere are sized from each other in turn, which sends the bad numbers through
        // the bounding volumes in both directions before everything is drawn.
        EXPECT_TRUE(tdn_utils_box_update_size_from_bv(0, box, sphere));
        EXPECT_TRUE(tdn_utils_sphere_update_radius_from_bv(0, sphere, box));
        for (int id : {box, sphere, circle, line, grid}) EXPECT_TRUE(tdn_object_render(0, id));
    }
    // Any plane but 1 and 2 is the xz-plane.
    int circle = 0;
    // Four segments are enough for the circle to have lines, so the loop below has points to
    // check; fewer than three would leave it empty and prove nothing.
    ASSERT_TRUE(tdn_utils_circle_create(0, &circle, -3, 1, 4, 1, 1, 1, 1));
    for (const tdc::vec4& p : shape<tdc::Circle>(circle, tdc::NODE_TYPE_AUX_CIRCLE)->get_lines())
        EXPECT_EQ(p.y, 0.0f);
}

}  // namespace
