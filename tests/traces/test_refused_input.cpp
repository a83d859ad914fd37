// Bad script input refused or mended with one warning through the failure trace: creations that
// cannot be built, counts raised to the smallest shape, values that are not finite, and ids of
// killed nodes. Each call leaves exactly one trace line naming its call and what was wrong; a
// valid call leaves none, and a repeated failure is traced once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/scene_registry.h"
#include "objects/objects_fixture.h"
#include "tdc/clock.h"

namespace {

// What one script call left: its first answer and every trace line written meanwhile.
struct Outcome {
    // The answer is kept as text, so an id of zero is "0" while a float zero would read "0.0".
    std::string answer;
    std::vector<std::string> lines;
    // Runs parallel to lines: levels[i] is the level of lines[i].
    std::vector<tdc::LogLevel> levels;
};

// Runs Lua snippets against a real scene and window and records what they traced. The usual path
// is call(), which gives an Outcome, then expect_one_warning() on it. Nodes a test needs
// beforehand are made with eval() or killed(), outside any capture, so their own traces are not
// counted.
class RefusedInput : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The lambda captures nothing and reads the static member, so the source does not depend
        // on one fixture object.
        tdc::steady_milliseconds_set_source([] { return now; });
        tdn::Window3d* w = add_window();
        tdc::RenderWindowData data;
        data.width = data.height = 16;
        // The meshes, textures and buffers the scripts create need a current rendering context. An
        // ASSERT that fails in SetUp also keeps the test body from running without one.
        ASSERT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
        ASSERT_TRUE(w->renderer->make_current(w->render_window, true));
    }
    // The clock source and the failure sites are shared by the whole process, so both are put back
    // before the next test.
    void TearDown() override {
        tdc::steady_milliseconds_set_source(nullptr);
        tdn::failure_traces_reset();
        ObjectsTest::TearDown();
    }

    // Each call starts with every site fresh and a clock a minute later than the last one.
    Outcome call(const std::string& code) {
        // A site that has already traced stays quiet on a repeat. Several cases in one table call
        // the same function, td_ps.create for instance, and without the reset only the first of
        // them would leave a line.
        tdn::failure_traces_reset();
        now += 60000;
        // The capture begins after the reset and covers just the eval below. Its lines are copied
        // out before it goes out of scope.
        tdn::test::TraceCapture capture;
        Outcome o;
        o.answer = eval(code);
        o.lines = capture.lines;
        o.levels = capture.levels;
        return o;
    }
    // The call's one warning, which must hold every part; empty when the call did not leave one.
    static void expect_one_warning(const Outcome& o, const std::vector<std::string>& parts) {
        // The ASSERT guards the indexing below. It leaves only this helper, so the caller's loop
        // carries on with its next case.
        ASSERT_EQ(o.lines.size(), 1u) << ::testing::PrintToString(o.lines);
        EXPECT_EQ(o.levels[0], tdc::LogLevel::warning);
        // The parts are looked for one by one, so a text may vary between them, such as an id or
        // the sign of a nan.
        for (const std::string& part : parts)
            EXPECT_NE(o.lines[0].find(part), std::string::npos) << o.lines[0];
    }
    // Adds up the records of every kind in the scene, so a leftover of any kind shows as a
    // difference between two calls.
    size_t records() {
        size_t n = 0;
        for (const auto& kind : scene()->kinds) n += kind.size();
        return n;
    }
    // A node made by the code and killed again: its id.
    std::string killed(const std::string& make) {
        // The argument is a bare Lua expression without "return". The id comes back as text, ready
        // to be pasted into the code of a case.
        const std::string id = eval("return " + make);
        // An EXPECT is used because gtest's ASSERT macros work only in functions that return void.
        EXPECT_NE(id, "0") << make;
        EXPECT_EQ(run("td_node.kill(" + id + ")"), "");
        return id;
    }

    // Being static, the time carries on from one test to the next and does not go back. The first
    // call of a run sees 61000.
    static inline tdc::u64 now = 1000;
};

// Each of these arguments would ask for something that cannot exist, so the call must give id 0
// and leave the scene as it was. This differs from the next test, where a small count is mended
// and the node is still made.
TEST_F(RefusedInput, CreationsThatCannotBeBuiltAnswerZeroAndCreateNothing) {
    struct Case {
        const char* code;
        std::vector<std::string> warning;
    };
    // The warnings show the counts after conversion from Lua numbers. A particle or vertex count
    // of 1e18 arrives whole, -1 wraps to 18446744073709551615 (2^64 - 1), and 0/0 becomes 0. Mesh
    // counts end at 2147483647 (2^31 - 1), whether the script gave 1e18, 1e30 or math.huge. Texts
    // that start with a nan are split after the bracket, because 0/0 may print as "nan" or "-nan".
    const Case cases[] = {
        {"td_ps.create(1e18, 1)", {"tdn_ps_create: ", "1000000000000000000 particles"}},
        {"td_ps.create(-1, 1)", {"tdn_ps_create: ", "18446744073709551615 particles"}},
        {"td_ps.create(0/0, 1)", {"tdn_ps_create: ", "of 0 particles"}},
        {"td_ps.create(10, 0/0)", {"tdn_ps_create: ", "lifetime (", "is not finite"}},
        {"td_ps.create_v2(10, 1, 2)", {"tdn_ps_create_v2: ", "no particle option 2"}},
        {"td_polyline.create_v2(1e18, 0)", {"tdn_polyline_create_v2: ", "1000000000000000000 vertices"}},
        {"td_polyline.create_v2(-1, 0)", {"tdn_polyline_create_v2: ", "18446744073709551615 vertices"}},
        {"td_polyline.create_v2(4, 99)", {"tdn_polyline_create_v2: ", "no line mode 99"}},
        {"td_vertex_pool.nbody_create(1e18)", {"TDN_C_VertexPool_Init: ", "1000000000000000000 vertices"}},
        {"td_vertex_pool.nbody_create(0)", {"TDN_C_VertexPool_Init: ", "of 0 vertices"}},
        {"td_mesh.create_icosphere(1, 1e18)",
         {"tdn_mesh_create_icosphere: ", "subdivisions 2147483647 cannot be built"}},
        {"td_mesh.create_torus(1, 0.2, 1e18)",
         {"TDN_C_Mesh_Create_Torus: ", "segments 2147483647 cannot be built"}},
        {"td_mesh.create_sphere(1, 8, math.huge)",
         {"TDN_C_Mesh_Create_Sphere: ", "stacks 2147483647 cannot"}},
        {"td_mesh.create_plane(10, 10, 1e30, 1)",
         {"TDN_C_Mesh_Create_Plane: ", "segments along x 2147483647"}},
        {"td_mesh.create_box(0/0, math.huge, -1, 1, 1, 1)",
         {"TDN_C_Mesh_Create_Box: ", "size (", "nan, inf, -1) is not finite"}},
        {"td_mesh.create_box_8v(1, 1, -math.huge)",
         {"tdn_mesh_create_box_8v: ", "size (1, 1, -inf) is not finite"}},
        {"td_mesh.create_sphere(0/0, 8, 8)",
         {"TDN_C_Mesh_Create_Sphere: ", "radius (", "nan) is not finite"}},
        {"td_mesh.create_quad(math.huge, 1)", {"TDN_C_Mesh_Create_Quad: ", "size (inf, 1) is not finite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Counted anew for each case, so one that leaks does not make the later ones fail as well.
        const size_t before = records();
        const Outcome o = call(std::string("return ") + c.code);
        EXPECT_EQ(o.answer, "0");
        expect_one_warning(o, c.warning);
        EXPECT_EQ(records(), before);
    }
}

TEST_F(RefusedInput, CountsBelowTheSmallestShapeAreRaisedWithAWarning) {
    struct Case {
        const char* code;
        const char* warning;
    };
    // The smallest count depends on the shape: a sphere needs 3 slices and 2 stacks, a cylinder 3
    // slices and 1 stack, an icosphere accepts 0 subdivisions. A warning lists only the arguments
    // that were changed, so create_sphere(1, 8, 1) mentions the stacks and not the slices.
    const Case cases[] = {
        {"td_mesh.create_sphere(1, -1, -1)",
         "TDN_C_Mesh_Create_Sphere: slices -1 raised to 3, stacks -1 raised to 2"},
        {"td_mesh.create_sphere(1, 8, 1)", "TDN_C_Mesh_Create_Sphere: stacks 1 raised to 2"},
        {"td_mesh.create_icosphere(1, -3)", "tdn_mesh_create_icosphere: subdivisions -3 raised to 0"},
        {"td_mesh.create_torus(1, 0.2, 0)", "TDN_C_Mesh_Create_Torus: segments 0 raised to 3"},
        {"td_mesh.create_plane(10, 10, -1, -1)",
         "TDN_C_Mesh_Create_Plane: segments along x -1 raised to 1, segments along z -1 raised to 1"},
        {"td_mesh.create_box(1, 1, 1, 0, 2, 2)", "TDN_C_Mesh_Create_Box: segments along x 0 raised to 1"},
        {"td_mesh.create_cylinder(1, 2, 2, 0)",
         "TDN_C_Mesh_Create_Cylinder: slices 2 raised to 3, stacks 0 raised to 1"},
        {"td_mesh.create_trefoil_knot(1, 8)", "tdn_mesh_create_trefoil_knot: segments 1 raised to 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Outcome o = call(std::string("return ") + c.code);
        EXPECT_NE(o.answer, "0");
        // Comparing the whole vector checks the exact text and that there is no second line, even
        // when two arguments were raised.
        EXPECT_EQ(o.lines, std::vector<std::string>{c.warning});
        EXPECT_EQ(o.levels, std::vector<tdc::LogLevel>{tdc::LogLevel::warning});
    }
    // The raised sphere is the smallest one: 3 slices and 2 stacks give 4 * 3 vertices.
    const std::string id = eval("return td_mesh.create_sphere(1, -1, -1)");
    // The expected 12 is (3 + 1) * (2 + 1), one more than the slices times one more than the
    // stacks. It proves that the raised counts were really used to build the mesh and not just
    // reported.
    EXPECT_EQ(eval("return td_object.get_num_vertices(" + id + ")"), "12");
}

TEST_F(RefusedInput, ValuesThatAreNotFiniteAreRefusedAndChangeNothing) {
    const std::string object = eval("return td_object.create()");
    const std::string camera = eval("return td_camera.create_persp(60, 1, 1, 100)");
    const std::string box = eval("return td_mesh.create_box(1, 1, 1, 1, 1, 1)");
    // Known positions are stored first, so the reads at the end can show that no refused call
    // changed them.
    ASSERT_EQ(run("td_object.set_position(" + object + ", 1, 2, 3) td_camera.set_position(" + camera +
                  ", 4, 5, 6)"),
              "");
    struct Case {
        std::string code;
        std::vector<std::string> warning;
    };
    // These are Lua expressions, not values. Lua's "/" divides as floats, so 0/0 gives a nan
    // instead of an error, and "-" put before math.huge gives minus infinity.
    const std::string nan = "0/0", inf = "math.huge";
    // Sixteen elements with the infinity at index 13, counted from 0, which is the index the
    // set_transform warning must name.
    const std::string matrix = "1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, " + inf + ", 0, 1";
    const Case cases[] = {
        {"td_object.set_position(" + object + ", " + nan + ", 0, 0)",
         {"TDN_C_Object_Set_Position: position ("}},
        {"td_object.setpos(" + object + ", 0, " + inf + ", 0)",
         {"TDN_C_Object_Set_Position: ", "(0, inf, 0)"}},
        {"td_object.set_scale(" + object + ", 1, 1, -" + inf + ")",
         {"TDN_C_Object_Set_Scale: scale (1, 1, -inf)"}},
        {"td_object.set_euler_angles(" + object + ", " + nan + ", 0, 0)",
         {"Set_Orientation_Euler: orientation"}},
        {"td_object.set_orientation(" + object + ", 0, 0, 0, " + nan + ")", {"tdn_object_set_orientation: "}},
        {"td_object.set_transform(" + object + ", " + matrix + ")",
         {"tdn_object_set_transform: matrix element 13 is inf, not finite"}},
        {"td_camera.set_position(" + camera + ", " + nan + ", 0, 0)",
         {"tdn_camera_set_position: position ("}},
        {"td_camera.set_fov(" + camera + ", " + inf + ")", {"TDN_C_Camera_Set_FOV: fov (inf) is not finite"}},
        {"td_camera.update_persp(" + camera + ", 60, " + nan + ", 1, 100)",
         {"TDN_C_Camera_Update_Perspective: "}},
        {"td_camera.set_view_matrix(" + camera + ", " + matrix + ")", {"tdn_camera_set_view_matrix: matrix"}},
        {"td_camera.set_lookat(" + camera + ", 0, 0, " + inf + ", 1)",
         {"tdn_camera_set_lookat: look-at point"}},
        {"td_mesh.update_box_size(" + box + ", 1, " + nan + ", 1)", {"tdn_mesh_update_box_size: size ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The setters give no result of their own, so "return 0" supplies one. Getting it back
        // also shows that the script ran on after the refused call.
        const Outcome o = call(c.code + " return 0");
        EXPECT_EQ(o.answer, "0");
        expect_one_warning(o, c.warning);
    }
    // Lua prints whole floats with ".0", hence "1.0 2.0 3.0" for the position set above.
    EXPECT_EQ(eval("local x, y, z = td_object.get_position(" + object + ") return x .. ' ' .. y .. ' ' .. z"),
              "1.0 2.0 3.0");
    EXPECT_EQ(eval("local x, y, z = td_camera.get_position(" + camera + ") return x .. ' ' .. y .. ' ' .. z"),
              "4.0 5.0 6.0");
    // The 60 comes from create_persp, so neither the infinite fov nor the refused update_persp
    // replaced it.
    EXPECT_EQ(eval("return td_camera.get_fov(" + camera + ")"), "60.0");
    // Nor is a camera made from them.
    EXPECT_EQ(call("return td_camera.create_persp(" + nan + ", 1, 1, 100)").answer, "0");
}

TEST_F(RefusedInput, IdsOfKilledNodesAreTracedOnceNamingTheirFamily) {
    const std::string mesh = killed("td_mesh.create_sphere(1, 8, 8)");
    const std::string texture = killed("td_texture.create_2d(2, 2, 2)");
    const std::string program = killed("td_gpu_program.create('void main(){}', 'void main(){}')");
    const std::string buffer = killed("td_gpu_buffer.create('SHADER_STORAGE', nil, 64, nil)");
    const std::string ps = killed("td_ps.create(16, 1)");
    // The material stays alive, so in its case the killed program is the only bad id.
    const std::string material = eval("return td_material.create()");
    struct Case {
        std::string code;
        std::string warning;  // after "window <id> has no "
    };
    // The warning names the kind of node the function was looking for, so the same mesh id appears
    // as "mesh", "plane mesh" or "ribbon mesh". In the first case math.tointeger turns the float
    // 0.0 into 0 and drops the other coordinates, which makes the answer "0" like the rest.
    const Case cases[] = {
        {"return math.tointeger(td_mesh.get_vertex_position(" + mesh + ", 0))", "mesh " + mesh},
        {"return td_mesh.subset_get_num(" + mesh + ")", "mesh " + mesh},
        {"td_mesh.instancing_set_position(" + mesh + ", 0, 1, 2, 3) return 0", "mesh " + mesh},
        {"td_mesh.update_box_size(" + mesh + ", 1, 1, 1) return 0", "mesh " + mesh},
        {"td_mesh.resize_plane(" + mesh + ", 1, 1) return 0", "plane mesh " + mesh},
        {"return td_mesh.ribbon_add_point(" + mesh + ", 0, 0, 0, 1)", "ribbon mesh " + mesh},
        {"td_texture.bind(" + texture + ", 0) return 0", "texture " + texture},
        {"return td_mesh.create_terrain(" + texture + ", 4, 1, 1, 1)", "texture " + texture},
        {"td_gpu_program.bind(" + program + ") return 0", "GPU program " + program},
        {"td_material.set_gpu_program(" + material + ", " + program + ") return 0", "GPU program " + program},
        {"td_gpu_buffer.bind(" + buffer + ") return 0", "GPU buffer " + buffer},
        {"return td_ps.get_num_alive_particles(" + ps + ")", "particle system " + ps},
        {"td_ps.process_particle_emitters(" + ps + ", 1) return 0", "particle system " + ps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Outcome o = call(c.code);
        EXPECT_EQ(o.answer, "0");
        expect_one_warning(o, {"has no " + c.warning});
    }
    // The trace names the exported function the script reached, not a helper on its way.
    EXPECT_EQ(call("td_ps.process_particle_emitters(" + ps + ", 1)")
                  .lines.at(0)
                  .rfind("tdn_ps_process_particle_emitters: window ", 0),
              0u);
    // The script name and the exported name differ here: subset_get_num leads to
    // tdn_mesh_get_num_subsets, and the trace shows the latter.
    EXPECT_EQ(call("return td_mesh.subset_get_num(" + mesh + ")")
                  .lines.at(0)
                  .rfind("tdn_mesh_get_num_subsets: ", 0),
              0u);
    // Binding texture 0 clears the unit as it always did, without a word.
    EXPECT_TRUE(call("td_texture.bind(0, 0) return 0").lines.empty());
    // A program id of 0 likewise means none. It must not be reported as a missing node.
    EXPECT_TRUE(call("td_material.set_gpu_program(" + material + ", 0) return 0").lines.empty());
}

// Several calls sit exactly on a limit: 3 slices with 2 stacks, 0 subdivisions, 1 segment.
// Negative, zero and huge sizes such as -1, 0 and 1e30 pass as well, because these values only
// have to be finite.
TEST_F(RefusedInput, ValidCallsLeaveNoTrace) {
    const std::string mesh = eval("return td_mesh.create_sphere(1, 8, 8)");
    const std::string object = eval("return td_object.create()");
    const std::string camera = eval("return td_camera.create_persp(60, 1, 1, 100)");
    const std::string calls[] = {
        "return td_mesh.create_sphere(1, 3, 2)",
        "return td_mesh.create_icosphere(1, 0)",
        "return td_mesh.create_plane(10, 10, 1, 1)",
        "return td_mesh.create_box(1, 2, -1, 1, 1, 1)",
        "return td_ps.create(16, 1)",
        "return td_polyline.create_v2(4, 0)",
        "return td_vertex_pool.nbody_create(4)",
        "return td_mesh.get_vertex_position(" + mesh + ", 0)",
        "td_mesh.subset_get_num(" + mesh + ") return 1",
        "td_object.set_position(" + object + ", 1, 2, 3) return 1",
        "td_object.set_scale(" + object + ", -1, 0, 1e30) return 1",
        "td_camera.set_position(" + camera + ", 1, 2, 3) return 1",
        "td_camera.set_fov(" + camera + ", 45) return 1",
    };
    for (const std::string& code : calls) {
        SCOPED_TRACE(code);
        const Outcome o = call(code);
        // Calls without a useful result add "return 1" to pass this check. A coordinate of zero
        // passes too, since it reads "0.0" and not "0".
        EXPECT_NE(o.answer, "0");
        EXPECT_TRUE(o.lines.empty()) << ::testing::PrintToString(o.lines);
    }
}

// The last snippet makes a new object in each round, so the single trace belongs to the failing
// call and not to one object.
TEST_F(RefusedInput, ARepeatedFailureIsTracedOnce) {
    const std::string mesh = killed("td_mesh.create_sphere(1, 8, 8)");
    const std::string codes[] = {
        "td_mesh.create_sphere(1, -1, -1)",
        "td_mesh.create_icosphere(1, 1e18)",
        "td_ps.create(-1, 1)",
        "td_mesh.get_vertex_position(" + mesh + ", 0)",
        "td_object.set_position(td_object.create(), 0/0, 0, 0)",
    };
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        // All 50 rounds run inside one call(), so the sites are reset once before the loop and the
        // test clock stands still during it.
        const Outcome o = call("for frame = 1, 50 do " + code + " end return 0");
        EXPECT_EQ(o.lines.size(), 1u) << ::testing::PrintToString(o.lines);
    }
}

}  // namespace
