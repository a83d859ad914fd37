// Objects drawn through the recording renderer: the named window's renderer reaches the object's
// drawing steps, built-in uniforms with and without a program, the tripod and grid, bounding
// volumes, the plane, and `_ptr` entries given a stray renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene3d.h"
#include "fakes/captured_traces.h"
#include "objects/objects_fixture.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdn/object.h"

namespace {

using tdn::Window3d;

// Notes each drawing step with the renderer it was handed.
class DrawProbe : public tdc::Object {
public:
    // Kept in call order, so tests can check the sequence as well as the renderer.
    std::vector<std::pair<std::string, tdc::Renderer*>> steps;
    bool render_geometry_prepare(tdc::Renderer* r) override { return note("prepare", r); }
    bool render_geometry_draw(tdc::Renderer* r) override { return note("draw", r); }
    bool render_geometry_finish(tdc::Renderer* r) override { return note("finish", r); }

private:
    // Reports success each time, so no drawing sequence is cut short by a failed step.
    bool note(const char* step, tdc::Renderer* r) {
        steps.emplace_back(step, r);
        return true;
    }
};

// Sets up two windows and one probe object registered in the scene. Tests reach the object by `id`
// or by pointer, and read the outcome from the probe's steps or from the journal, which starts
// empty for each test.
class ObjectDrawing : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        first = add_window();
        second = add_window();
        probe = new DrawProbe;
        auto* record = new tdn::RegistryRecord(tdn::RECORD_KIND_OBJECT);
        record->set_core_node(nullptr, probe);
        // The creating reference is given up only once the record has the probe. From here on
        // `probe` is a borrowed pointer, and the test must not release it again.
        probe->release();
        tdn::scene_registry_add(scene(), record);
        refresh(first);
        refresh(second);
        id = static_cast<int>(probe->getid());
        // Cleared last, so nothing from the setup above counts in a test.
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        // Switched off first, so the base class's teardown is not recorded.
        tdc::Journal::get().enable(false);
        ObjectsTest::TearDown();
    }
    // The first window's render window created and current, so that its renderer makes buffers.
    void make_first_current() {
        tdc::RenderWindowData data;
        data.width = data.height = 16;
        // A failed ASSERT leaves only this helper, not the test that called it. The journal is
        // cleared at the end so that counts start after window creation.
        ASSERT_TRUE(first->renderer->render_window_create(first->render_window, data, nullptr));
        ASSERT_TRUE(first->renderer->make_current(first->render_window, true));
        tdc::Journal::get().clear();
    }
    // The results of the script's expression, joined by ", ".
    std::string results(const std::string& expression) {
        // The table constructor collects every value the call returns, so an expression with
        // several results gives one string such as "2.0, 4.0, 6.0".
        return eval("return table.concat({" + expression + "}, ', ')");
    }
    long journalled(const std::string& prefix) const {
        long n = 0;
        // rfind with position 0 can match only at the start of the entry, so each entry adds 1 or
        // 0.
        for (const std::string& e : tdc::Journal::get().entries()) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    Window3d* first = nullptr;
    Window3d* second = nullptr;
    DrawProbe* probe = nullptr;
    int id = 0;
};

TEST_F(ObjectDrawing, EachDrawingCallReachesTheNamedWindowsRenderer) {
    struct Case {
        const char* name;
        bool (*call)(int, int);
        std::vector<std::string> steps;
    };
    const Case calls[] = {
        {"render", tdn_object_render, {"prepare", "draw", "finish"}},
        {"render_geometry", tdn_object_render_geometry, {"prepare", "draw", "finish"}},
        {"prepare", tdn_object_render_geometry_prepare, {"prepare"}},
        {"draw", tdn_object_render_geometry_draw, {"draw"}},
        {"finish", tdn_object_render_geometry_finish, {"finish"}},
    };
    // Window 0 selects the first window. The last number belongs to no window, and its null
    // renderer means that the call must answer false and leave no steps.
    const std::pair<int, tdc::Renderer*> windows[] = {
        {0, first->renderer}, {static_cast<int>(second->id), second->renderer}, {0x7FFFFFF0, nullptr}};
    for (const Case& c : calls)
        for (const auto& [window, renderer] : windows) {
            SCOPED_TRACE(testing::Message() << c.name << " in window " << window);
            probe->steps.clear();
            // One comparison serves both outcomes: true for a known window, false for the unknown
            // one.
            EXPECT_EQ(c.call(window, id), renderer != nullptr);
            std::vector<std::string> names;
            for (const auto& [step, handed] : probe->steps) {
                names.push_back(step);
                EXPECT_EQ(handed, renderer);
            }
            EXPECT_EQ(names, renderer ? c.steps : std::vector<std::string>{});
        }
    EXPECT_FALSE(tdn_object_render(0, 0x7FFFFFF0));  // no such object
    EXPECT_FALSE(tdn_object_render_ptr(nullptr, probe));
    EXPECT_FALSE(tdn_object_render_geometry_ptr(first->renderer, nullptr));
    probe->steps.clear();
    // The first render adds prepare, draw and finish, the upload adds one more prepare, and the
    // unknown object adds nothing. That makes 4 steps ending in prepare, and the empty string
    // shows that the script raised no error.
    EXPECT_EQ(run("td_object.render(" + std::to_string(id) + ") td_object.upload_to_renderer(" +
                  std::to_string(id) + ") td_object.render(123456)"),
              "");
    ASSERT_EQ(probe->steps.size(), 4u);
    EXPECT_EQ(probe->steps.back(), std::make_pair(std::string("prepare"), first->renderer));
}

TEST_F(ObjectDrawing, AStrayRendererUserdataDrawsNothingWithOneWarning) {
    int not_a_renderer = 0;
    // The address is valid but belongs to an int, so the entry has to recognise a renderer by more
    // than a non-null pointer.
    set_pointer("stray", &not_a_renderer);
    set_pointer("object", probe);
    {
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(run("td_object.render_ptr(stray, object)"), "");
        EXPECT_TRUE(probe->steps.empty());
        EXPECT_EQ(traces.count("td_object.render_ptr"), 1);
    }
    // The same entry with a genuine renderer draws all three steps, so the refusal above was due
    // to the pointer and not to the object.
    EXPECT_EQ(run("td_object.render_ptr(td_utils.renderer_getptr(), object)"), "");
    EXPECT_EQ(probe->steps.size(), 3u);
}

TEST_F(ObjectDrawing, CameraUniformsSwitchByCaseSensitiveName) {
    struct Case {
        const char* name;
        bool answer;
        bool camera;
    };
    // "Camera" is answered with true yet switches nothing, so the return value alone doesn't tell
    // whether a name was recognised. Only the null name answers false.
    const Case cases[] = {{"camera_matrices", true, true}, {"Camera", true, false}, {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // Reset before each row, or the first row's setting would carry into the next.
        probe->automatic_uniform_send_camera_matrices(false);
        EXPECT_EQ(tdn_object_set_automatic_uniform_state(id, 1, c.name), c.answer);
        EXPECT_EQ(probe->get_automatic_uniform_send_camera_matrices(), c.camera);
    }
}

TEST_F(ObjectDrawing, BuiltInUniformsGoToTheCurrentProgramOnly) {
    EXPECT_TRUE(tdn_object_update_automatic_uniforms(0, id));  // no program: nothing to feed
    EXPECT_EQ(journalled("renderer.gpu_program_set_uniform"), 0);
    tdc::GpuProgramData program;
    // Bound on the first window's renderer, which is the one window 0 selects in the calls below.
    ASSERT_TRUE(first->renderer->gpu_program_bind(&program));
    struct Case {
        bool camera;
        bool fixed;
        long uniforms;
    };
    // Two independent groups add up: four uniforms unless the fixed matrices are on, and three
    // more when the camera is on. The rows give 4 + 0, 4 + 3, 0 + 3 and 0 + 0.
    const Case cases[] = {{false, false, 4}, {true, false, 7}, {true, true, 3}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << ", fixed " << c.fixed);
        tdc::Journal::get().clear();
        probe->automatic_uniform_send_camera_matrices(c.camera);
        EXPECT_TRUE(tdn_object_set_use_fixed_mvp_matrices_state(id, c.fixed));
        EXPECT_TRUE(tdn_object_update_automatic_uniforms(0, id));
        // The program's id is part of the prefix, so uniforms sent to some other program would not
        // be counted.
        EXPECT_EQ(journalled("renderer.gpu_program_set_uniform " + std::to_string(program.get_id())),
                  c.uniforms);
    }
    EXPECT_EQ(run("td_object.update_built_in_uniforms(" + std::to_string(id) + ")"), "");
    // The last row left the camera off and the fixed matrices on, which sends nothing. With the
    // camera on, three uniforms are due again, so the forced failure has a call to hit.
    probe->automatic_uniform_send_camera_matrices(true);
    static_cast<tdc::NullRenderer*>(first->renderer)->fail("gpu_program_set_uniform");
    EXPECT_FALSE(tdn_object_update_automatic_uniforms(0, id));
    EXPECT_FALSE(tdn_object_update_automatic_uniforms(0x7FFFFFF0, id));
}

TEST_F(ObjectDrawing, RenderStateSwitchesReachTheObject) {
    using Get = bool (tdc::Object::*)() const;
    struct Case {
        const char* entry;
        Get get;
    };
    // Some entries share a getter, such as use_opengl21 and use_old_opengl: they are two names for
    // one switch. Each row ends with the state off, so the next row on the same getter starts from
    // off.
    const Case cases[] = {
        {"use_fixed_mvp_matrices", &tdc::Object::get_use_fixed_mvp_matrices_state},
        {"use_opengl21", &tdc::Object::get_opengl_2_3_rendering_states},
        {"use_old_opengl", &tdc::Object::get_opengl_2_3_rendering_states},
        {"use_generic_va", &tdc::Object::get_use_generic_vertex_attribs_state},
        {"use_old_gl2_rendering", &tdc::Object::get_use_gl2_vertex_array_state},
        {"use_gl2_vertex_array", &tdc::Object::get_use_gl2_vertex_array_state},
        {"set_tessellation_state", &tdc::Object::get_tessellation_state},
        {"set_display_tripod_state", &tdc::Object::get_display_tripod_state},
        {"set_display_grid_state", &tdc::Object::get_display_grid_state},
        {"use_fixed_mvp_matrices_ptr", &tdc::Object::get_use_fixed_mvp_matrices_state},
        {"use_gl2_vertex_array_ptr", &tdc::Object::get_use_gl2_vertex_array_state},
        {"set_tessellation_state_ptr", &tdc::Object::get_tessellation_state},
        {"set_display_tripod_state_ptr", &tdc::Object::get_display_tripod_state},
    };
    set_pointer("object", probe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The name's suffix decides the first argument: the script global "object" for `_ptr`
        // entries, the numeric id for the others.
        const bool ptr = std::string(c.entry).ends_with("_ptr");
        const std::string target = ptr ? "object" : std::to_string(id);
        // On, then off: whatever the starting state, at least one of the two calls has to change
        // it.
        for (int state : {1, 0}) {
            EXPECT_EQ(
                run("td_object." + std::string(c.entry) + "(" + target + ", " + std::to_string(state) + ")"),
                "");
            EXPECT_EQ((probe->*c.get)(), state != 0);
        }
    }
}

TEST_F(ObjectDrawing, TheTripodKeepsItsSizeAndDrawsThreeLines) {
    // Drawing the tripod creates buffers, which needs a current window.
    make_first_current();
    ASSERT_TRUE(tdn_object_display_tripod(0, id, 2, 2, 2));
    EXPECT_EQ(probe->get_tripod_size().x, 2.0f);
    EXPECT_EQ(probe->get_tripod_size().y, 2.0f);
    EXPECT_EQ(probe->get_tripod_size().z, 2.0f);
    // Three lines of two vertices each make 6 vertices in a single draw.
    EXPECT_EQ(journalled("renderer.draw_arrays lines 0 6 1"), 1);
    EXPECT_FALSE(tdn_object_display_tripod(0x7FFFFFF0, id, 3, 3, 3));  // no such window: nothing changes
    EXPECT_EQ(probe->get_tripod_size().x, 2.0f);
    // render shows the tripod and the grid while they are on.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_object_set_display_tripod_state(id, true));
    ASSERT_TRUE(tdn_object_set_display_grid_state(id, true));
    // Two steps in the one direction that is switched on make 3 lines, again 6 vertices. The grid
    // therefore leaves the same journal entry as the tripod, and the count below is 2.
    ASSERT_TRUE(tdn_object_set_grid_params(id, 4, 4, 2, 2, true, false));
    ASSERT_TRUE(tdn_object_render(0, id));
    EXPECT_EQ(journalled("renderer.draw_arrays lines 0 6 1"), 2);  // the tripod, the grid's 3 lines
}

TEST_F(ObjectDrawing, GridParametersTheCoreRefusesAnswerFalse) {
    struct Case {
        float fa, fb;
        int ia, ib;
        bool ok;
    };
    // Each refused row changes one argument of the accepted 4, 4, 2, 2: a zero or negative extent,
    // no steps, too many steps, or NaN. NaN needs its own row because a test such as `x <= 0` is
    // false for it.
    const Case cases[] = {
        {4, 4, 2, 2, true},  {0, 4, 2, 2, false},    {4, -1, 2, 2, false},
        {4, 4, 0, 2, false}, {4, 4, 2, 2000, false}, {NAN, 4, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fa << " " << c.fb << " " << c.ia << " " << c.ib);
        EXPECT_EQ(tdn_object_set_grid_params(id, c.fa, c.fb, c.ia, c.ib, true, true), c.ok);
        // The pointer entry must agree with the id entry on every row.
        EXPECT_EQ(tdn_object_set_grid_params_ptr(probe, c.fa, c.fb, c.ia, c.ib, true, true), c.ok);
    }
    EXPECT_FALSE(tdn_object_set_grid_params_ptr(nullptr, 4, 4, 2, 2, true, true));
}

TEST_F(ObjectDrawing, BoundingVolumesInObjectAndWorldSpace) {
    // The box measures 2 x 4 x 6 around the origin. The radius of 5 is larger than the distance to
    // its corners, about 3.74, so a sphere derived from the box can be told from the one set here.
    ASSERT_TRUE(tdn_object_bounding_volume_set_aabb_min(id, -1, -2, -3));
    ASSERT_TRUE(tdn_object_bounding_volume_set_aabb_max(id, 1, 2, 3));
    ASSERT_TRUE(tdn_object_bounding_volume_set_radius(id, 5));
    ASSERT_TRUE(tdn_c_object_update_bounding_volume(id));
    probe->set_position(10, 0, 0);
    probe->set_scale(2, 2, 2);
    float radius = 0;
    ASSERT_TRUE(tdn_c_object_get_bounding_volume(id, nullptr, nullptr, &radius));  // only the radius
    EXPECT_EQ(radius, 5.0f);
    // Filled with a value no size can have, so an entry left unwritten would show.
    float size[3] = {-7, -7, -7};
    ASSERT_TRUE(tdn_c_object_get_global_bounding_volume(id, size, nullptr, nullptr));
    // The world size is the box times the scale of 2: 2, 4, 6 become 4, 8, 12. The position plays
    // no part in it.
    EXPECT_EQ(std::vector<float>(size, size + 3), (std::vector<float>{4, 8, 12}));
    const std::string sid = std::to_string(id);
    // The object-space size ignores the scale and stays 2, 4, 6.
    EXPECT_EQ(results("td_object.get_bounding_box_size(" + sid + ")"), "2.0, 4.0, 6.0");
    EXPECT_EQ(eval("return td_object.get_global_bounding_sphere_radius(" + sid + ")"), "10.0");
    // Centre and radius come back in world space: the origin moves to x = 10 and the radius of 5
    // doubles to 10. An unknown object, on the next line, gives zeros and no script error.
    EXPECT_EQ(results("td_object.bounding_volume_get_center_radius(" + sid + ")"), "10.0, 0.0, 0.0, 10.0");
    EXPECT_EQ(results("td_object.get_bounding_sphere_center(123456)"), "0.0, 0.0, 0.0");
    EXPECT_FALSE(tdn_object_bounding_volume_get_size(id, nullptr));
    // An update with the flag puts the sphere through the box's corners.
    ASSERT_TRUE(tdn_object_bounding_volume_update(id, 1));
    // The corner (1, 2, 3) lies sqrt(1 + 4 + 9) from the centre, about 3.74. This replaces the
    // radius of 5, and the scale is not applied.
    EXPECT_NEAR(probe->get_bounding_sphere_radius(), std::sqrt(14.0f), 1e-5f);
}

TEST_F(ObjectDrawing, ThePlaneIsTheObjectsXzPlaneInTheWorld) {
    probe->set_position(0, 3, 0);
    // The plane satisfies ax + by + cz + d = 0. With the normal (0, 1, 0) and the point (0, 3, 0)
    // on it, d = -(1 * 3) = -3.
    EXPECT_EQ(results("td_object.get_plane_equation(" + std::to_string(id) + ")"), "0.0, 1.0, 0.0, -3.0");
    float d = 0;
    // Outputs passed as null are skipped, so a caller can ask for the distance alone.
    EXPECT_TRUE(tdn_object_get_plane_equation(id, nullptr, nullptr, nullptr, &d));
    EXPECT_EQ(d, -3.0f);
}

}  // namespace
