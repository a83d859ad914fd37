// The on-screen display and ray tracing on the recording renderer: what the exported functions and
// the script entries hand the renderer, the instance transforms they compute, and bad input.

#include <gtest/gtest.h>

#include <string>

#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "render-state/render_state_fixture.h"
#include "tdc/aux_vk.h"
#include "tdc/node.h"
#include "tdn/command_lists.h"
#include "tdn/raytracing.h"
#include "tdn/vk_device_info.h"
#include "tdn/zelk_osd.h"

namespace {

using render_state_test::Calls;
using render_state_test::RenderStateTest;
using ull = unsigned long long;

// Checks how on-screen display and ray tracing calls reach the recording renderer, from the
// exported functions and from the scripts alike. Unlike a fixture with a ready window, this one
// starts without any: a test calls window() first, or leaves it out to see the refusals. The
// helpers that build lists, nodes and ray tracing objects rely on that window. lists() and
// handle() drain the recorded calls, so a test's first calls() holds just its own steps. Instance
// transforms are read back from the recorder, which keeps them per ray tracing handle.
class DisplayAndRaytracing : public RenderStateTest {
protected:
    tdc::NullRenderer* window() {
        w_ = add_window();
        return recorder(w_);
    }
    // Command lists with ids 1 to n.
    void lists(int n) {
        // The ids begin at 1 because this is the first creation of lists in the test; the expected
        // calls name them by number.
        for (int i = 0; i < n; ++i) {
            int id = 0;
            ASSERT_TRUE(tdn_renderer_command_list_create(0, &id, 0));
        }
        calls();
    }
    // A mesh of the window's scene at (1, 2, 3), scaled by 2.
    int mesh() {
        tdn::RegistryRecord* r = in_window(tdn::create_mesh_record(kernel()), w_);
        auto* object = static_cast<tdc::Object*>(r->core_node());
        object->set_position(1.0f, 2.0f, 3.0f);
        // The offset and the scale keep the absolute transform away from the identity, so a result
        // taken from the mesh cannot be mistaken for the identity fallback.
        object->set_scale(2.0f, 2.0f, 2.0f);
        return id_of(r);
    }
    // A camera is a real node of the scene but not a mesh, which exercises the check of a node's
    // kind and not just of its existence.
    int camera() { return id_of(in_window(tdn::create_camera_record(kernel()), w_)); }
    tdc::mat4 absolute(int id) {
        tdc::Node* n = tdn::scene_registry_get_core_node(w_->registry.get(), static_cast<tdc::u32>(id));
        // The cast is unchecked, so the id must be that of an object such as mesh() returns.
        return static_cast<tdc::Object*>(n)->get_absolute_transform();
    }
    // The first handle of a test is 1, and many scripts below write that 1 out. A ray tracing
    // object created earlier in the test would shift it.
    ull handle() {
        const ull h = tdn_renderer_vk_raytracing_new(0, 0);
        EXPECT_NE(h, 0u);
        calls();
        return h;
    }
    // The list comes back by value. Ask again after each add or update, since an older copy does
    // not follow.
    std::vector<tdc::NullRenderer::RaytracingInstance> instances(ull h) {
        return recorder(w_)->raytracing_instances(h);
    }
    tdn::Window3d* w_ = nullptr;
};

// ---- The display ----

TEST_F(DisplayAndRaytracing, DisplayInitHandsOnTheListAndNoFontAsNoNameAndSizeZero) {
    window();
    lists(3);
    struct Case {
        const char* name;
        float size;
        const char* call;
    };
    // An empty name and a null name both mean no font, and the size is then forced to 0 even
    // though 24 was given.
    const Case cases[] = {
        {"", 24.0f, "zelk_osd_init 3 (null) 0"},
        {nullptr, 24.0f, "zelk_osd_init 3 (null) 0"},
        {"mono", 12.5f, "zelk_osd_init 3 mono 12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(tdn_renderer_zelk_osd_init(0, 3, c.name, c.size));
        EXPECT_EQ(calls(), Calls{c.call});
    }
    EXPECT_EQ(eval("return td_renderer.osd_init(2, 'mono', 8)"), "1");
    EXPECT_EQ(calls(), Calls{"zelk_osd_init 2 mono 8"});
    // A table is not usable as a name and is treated like a missing one, so the size 8 is dropped
    // too.
    EXPECT_EQ(eval("return td_renderer.osd_init(2, {}, 8)"), "1");
    EXPECT_EQ(calls(), Calls{"zelk_osd_init 2 (null) 0"});
}

TEST_F(DisplayAndRaytracing, DisplayWithoutAWindowCallsNothing) {
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_renderer_zelk_osd_init(0, 3, "", 24.0f));
    EXPECT_FALSE(tdn_renderer_zelk_osd_terminate(0));
    EXPECT_FALSE(tdn_renderer_zelk_osd_draw_traingle(0, 1));
    EXPECT_EQ(eval("return td_renderer.osd_init(3, 'mono', 24)"), "0");
    window();
    // A window now exists, but id 7 does not name it, and the call does not fall back to the
    // current window.
    EXPECT_FALSE(tdn_renderer_zelk_osd_init(7, 3, "", 24.0f));
    EXPECT_EQ(calls(), Calls{});
}

TEST_F(DisplayAndRaytracing, DisplayDrawsForwardAndAnswerForAnUnknownListAsTheRendererDoes) {
    window();
    lists(1);
    EXPECT_TRUE(tdn_renderer_zelk_osd_draw_traingle(0, 1));
    // Unlike the window, an unknown command list does not stop the call. The renderer is handed
    // none, and its own refusal becomes the answer.
    EXPECT_FALSE(tdn_renderer_zelk_osd_draw_traingle(0, 9));
    EXPECT_TRUE(tdn_renderer_zelk_osd_draw_font(0, 1, 4, 5));
    EXPECT_EQ(calls(),
              (Calls{"zelk_osd_draw_traingle 1", "zelk_osd_draw_traingle none", "zelk_osd_draw_font 1 4 5"}));
    EXPECT_TRUE(tdn_renderer_zelk_osd_terminate(0));
    EXPECT_TRUE(tdn_renderer_zelk_osd_text_reset(0));
    EXPECT_TRUE(tdn_renderer_zelk_osd_text2d(0, 10, 20, 1.0f, 0.5f, 0.25f, 1.0f, "fps"));
    EXPECT_EQ(calls(),
              (Calls{"zelk_osd_terminate", "zelk_osd_text_reset", "zelk_osd_text2d 10 20 1 0.5 0.25 1 fps"}));
    // The script passes the number 42 as the text, and it arrives as the string 42. The entry with
    // the unknown list 9 does not interrupt those after it.
    EXPECT_EQ(
        run("td_renderer.osd_draw_triangle(9) td_renderer.osd_draw_font(1, 2, 3) td_renderer.osd_terminate() "
            "td_renderer.osd_text_reset() td_renderer.osd_text2d(1, 2, 3, 4, 5, 6, 42)"),
        "");
    EXPECT_EQ(calls(), (Calls{"zelk_osd_draw_traingle none", "zelk_osd_draw_font 1 2 3", "zelk_osd_terminate",
                              "zelk_osd_text_reset", "zelk_osd_text2d 1 2 3 4 5 6 42"}));
}

TEST_F(DisplayAndRaytracing, DisplayTextWithoutATextCallsNothing) {
    window();
    test_fakes::CapturedTraces traces;
    // The exported form gets a null pointer and the script form leaves its seventh argument out.
    // Both stop before the renderer.
    EXPECT_FALSE(tdn_renderer_zelk_osd_text2d(0, 10, 20, 1, 1, 1, 1, nullptr));
    EXPECT_EQ(run("td_renderer.osd_text2d(10, 20, 1, 1, 1, 1)"), "");
    EXPECT_EQ(calls(), Calls{});
    EXPECT_TRUE(traces.contains("no text"));
}

// ---- Ray tracing: properties ----

TEST_F(DisplayAndRaytracing, PropertyNamesMayBeNumbersAndAnythingElseIsNoName) {
    tdc::NullRenderer* r = window();
    tdc::NullRenderer::RaytracingAnswers answers;
    // The key is the text 5, because a number given as the name is turned into a string before the
    // lookup.
    answers.properties["5"] = 31;
    // Needs 33 bits: cut to 32 it would read 7, which makes narrowing in the 64-bit getter
    // visible.
    answers.properties["maxRecursionDepth"] = 0x1'0000'0007ull;
    r->set_raytracing_answers(answers);
    EXPECT_EQ(eval("return td_vk.raytracing_get_property_value_nv_v2(0, 5)"), "31");
    EXPECT_EQ(calls(), (Calls{"get_gpu 0", "vk_raytracing_get_property_value_nv 0 5"}));
    EXPECT_EQ(eval("return td_vk.raytracing_get_property_value_nv_v2(0, {})"), "0");
    EXPECT_EQ(eval("return td_renderer.vk_raytracing_get_property_value_nv_v2(0, 'absent')"), "0");
    // There is one pair of calls for two scripts. The table was refused before even the GPU was
    // looked up, while the unknown name reached the renderer and found no value.
    EXPECT_EQ(calls(), (Calls{"get_gpu 0", "vk_raytracing_get_property_value_nv 0 absent"}));
    ull wide = 0;
    unsigned int narrow = 0;
    EXPECT_TRUE(tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u64(
        0, 0, "maxRecursionDepth", &wide));
    EXPECT_EQ(wide, 0x1'0000'0007ull);
    EXPECT_TRUE(tdn_renderer_vk_raytracing_pipeline_get_property_value_u32(0, 0, "5", &narrow));
    EXPECT_EQ(narrow, 31u);
    EXPECT_TRUE(tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u32(0, 0, "5", &narrow));
    calls();
    // A missing name and an unknown window are both caught early, as the empty list of calls
    // shows.
    EXPECT_FALSE(tdn_renderer_vk_raytracing_get_property_value_nv(0, 0, nullptr, &narrow));
    EXPECT_FALSE(tdn_renderer_vk_raytracing_get_property_value_nv(7, 0, "5", &narrow));
    EXPECT_EQ(calls(), Calls{});
}

TEST_F(DisplayAndRaytracing, WindowlessGettersNeedNoWindowAndTheirTwinsReadTheCurrentWindow) {
    // Must be set before tdn_vk_init, which creates the windowless renderer. Both lookups below
    // still fail, since setting the factory creates nothing yet.
    tdc::aux::vk_set_renderer_factory([] { return new tdc::NullRenderer(tdc::RENDERER_API_VULKAN); });
    test_fakes::CapturedTraces traces;
    unsigned int value = 0;
    EXPECT_FALSE(tdn_vk_raytracing_get_property_value_nv(0, 0, "depth", &value));
    EXPECT_EQ(eval("return td_vk.raytracing_get_property_value_nv(0, 'depth')"), "0");
    ASSERT_TRUE(tdn_vk_init(nullptr));
    auto* windowless = static_cast<tdc::NullRenderer*>(tdc::aux::vk_get_renderer());
    tdc::NullRenderer::RaytracingAnswers answers;
    answers.properties["depth"] = 4;
    answers.properties["size"] = 0x2'0000'0000ull;
    windowless->set_raytracing_answers(answers);
    // Despite the td_renderer prefix, the entry without a suffix reads the windowless renderer.
    // Its _v2 twin, used further down, reads the current window.
    EXPECT_EQ(eval("return td_renderer.vk_raytracing_get_property_value_nv(0, 'depth')"), "4");
    EXPECT_EQ(eval("return td_vk.raytracing_pipeline_get_property_value_u32(0, 'depth')"), "4");
    EXPECT_EQ(eval("return td_vk.raytracing_acceleration_structure_get_property_value_u32(0, 'depth')"), "4");
    EXPECT_EQ(eval("return td_vk.raytracing_acceleration_structure_get_property_value_u64(0, 'size')"),
              std::to_string(0x2'0000'0000ull));
    // The first argument is not looked up as a window: 123 names none, and the value is still
    // found.
    EXPECT_TRUE(tdn_vk_raytracing_get_property_value_nv(123, 0, "depth", &value));
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(eval("return td_renderer.vk_raytracing_get_property_value_nv_v2(0, 'depth')"), "0");
    tdc::NullRenderer* r = window();
    // The two renderers now hold different answers, 9 in the window and 4 in the windowless one,
    // so each entry shows which of them it asked.
    answers.properties["depth"] = 9;
    r->set_raytracing_answers(answers);
    EXPECT_EQ(eval("return td_renderer.vk_raytracing_get_property_value_nv_v2(0, 'depth')"), "9");
    EXPECT_EQ(eval("return td_renderer.vk_raytracing_get_property_value_nv(0, 'depth')"), "4");
    // The windowless renderer and the factory are shared by the whole process. Both are undone
    // here so that later tests start without them.
    EXPECT_TRUE(tdc::aux::vk_cleanup());
    tdc::aux::vk_set_renderer_factory(nullptr);
}

// ---- Ray tracing: the object, acceleration structures and instances ----

TEST_F(DisplayAndRaytracing, HandlesCountFromOneAndInstancesFromZero) {
    window();
    EXPECT_EQ(eval("return td_vk.raytracing_new(0)"), "1");
    EXPECT_EQ(tdn_renderer_vk_raytracing_new(0, 0), 2u);
    // Cut to 32 bits this GPU index would be 0 and would succeed. Instead no GPU is looked up, the
    // renderer is given none and the handle is 0.
    EXPECT_EQ(tdn_renderer_vk_raytracing_new(0, 0x1'0000'0000ull), 0u);
    EXPECT_EQ(calls(), (Calls{"get_gpu 0", "vk_raytracing_new 0", "get_gpu 0", "vk_raytracing_new 0",
                              "vk_raytracing_new none"}));
    // The handle here is 2, from the second creation, while instance numbers start at 0.
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_add_instance_data(2, 0, 1, 2, 3)"), "0");
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_add_instance_data(2, 0, 1, 2, 3)"), "1");
    float m[16] = {};
    // The index pointer is optional. With null the instance is still added, which brings the count
    // to three.
    EXPECT_TRUE(tdn_renderer_raytracing_tlas_add_instance_data(0, 2, 0, m, nullptr, nullptr, nullptr, nullptr,
                                                               0, 0, 0, 0, nullptr));
    EXPECT_EQ(instances(2).size(), 3u);
    EXPECT_EQ(tdn_renderer_vk_raytracing_new(9, 0), 0u);
}

TEST_F(DisplayAndRaytracing, TopLevelBuildsAndUpdatesThroughOneOperation) {
    window();
    const ull h = handle();
    // Update and build share one renderer operation and differ in its last value: 1 for an update,
    // 0 for a full build.
    EXPECT_EQ(eval("return td_vk.raytracing_update_tlas(" + std::to_string(h) + ")"), "1");
    EXPECT_EQ(eval("return td_vk.raytracing_build_tlas(" + std::to_string(h) + ")"), "1");
    EXPECT_EQ(calls(), (Calls{"vk_raytracing_build_tlas 1 1", "vk_raytracing_build_tlas 1 0"}));
    recorder(w_)->fail("vk_raytracing_build_tlas");
    EXPECT_EQ(eval("return td_vk.raytracing_build_tlas(1)"), "0");
    EXPECT_TRUE(tdn_renderer_vk_raytracing_update_tlas_instances(0, h));
    EXPECT_EQ(calls(), (Calls{"vk_raytracing_build_tlas 1 0", "vk_raytracing_update_tlas_instances 1"}));
}

TEST_F(DisplayAndRaytracing, InstanceTransformsComposeByOrder) {
    window();
    const ull h = handle();
    float position[3] = {1.0f, 2.0f, 3.0f};
    float angles[3] = {0.3f, -0.2f, 0.7f};
    // In x, y, z, w order this is a turn of 45 degrees about the y axis: 0.38268343 is the sine
    // and 0.92387953 the cosine of 22.5 degrees.
    float quaternion[4] = {0.0f, 0.38268343f, 0.0f, 0.92387953f};
    float scale[3] = {2.0f, 3.0f, 4.0f};
    tdc::mat4 t, euler, q, s;
    t.init_translate(1.0f, 2.0f, 3.0f);
    euler.init_euler_angles(0.3f, -0.2f, 0.7f);
    q.from_quat(tdc::quat(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    s.init_scale(2.0f, 3.0f, 4.0f);
    struct Case {
        int order;
        bool with_quaternion;
        tdc::mat4 expected;
    };
    // With T, R and S for translation, rotation and scale, order 0 is T*R*S, 1 is R*T*S, 2 is
    // T*S*R and 3 is R*S*T. Any other number, here 7 and -1, gives the identity. When both are
    // passed, the quaternion wins over the angles, as the last two rows show.
    const Case cases[] = {
        {0, false, (t * euler) * s}, {1, false, (euler * t) * s}, {2, false, (t * s) * euler},
        {3, false, (euler * s) * t}, {7, false, tdc::mat4()},     {-1, false, tdc::mat4()},
        {0, true, (t * q) * s},      {2, true, (t * s) * q},
    };
    unsigned int index = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_TRUE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, 0, nullptr, position, angles,
                                                                   c.with_quaternion ? quaternion : nullptr,
                                                                   scale, c.order, 4, 5, 6, &index));
        ASSERT_EQ(instances(h).size(), index + 1);
        EXPECT_EQ(instances(h)[index].transform, c.expected);
        // Instance 0 is overwritten on every turn, so updating is checked against the same
        // expected matrix as adding.
        ASSERT_TRUE(tdn_renderer_raytracing_tlas_update_instance_transform(
            0, h, 0, 0, nullptr, position, angles, c.with_quaternion ? quaternion : nullptr, scale, c.order));
        EXPECT_EQ(instances(h)[0].transform, c.expected);
    }
    // Without angles or quaternion R is the identity.
    ASSERT_TRUE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, 0, nullptr, position, nullptr, nullptr,
                                                               scale, 0, 0, 0, 0, &index));
    EXPECT_EQ(instances(h)[index].transform, t * s);
    // The script forms fill the same arguments.
    EXPECT_EQ(
        run("td_vk.raytracing_tlas_add_instance_data_v2(1, 1, 2, 3, 0.3, -0.2, 0.7, 2, 3, 4, 1, 7, 8, 9)"),
        "");
    EXPECT_EQ(run("td_vk.raytracing_tlas_add_instance_data_v3(1, 1, 2, 3, 0, 0.38268343, 0, 0.92387953, 2, "
                  "3, 4, 2, 7, 8, 9)"),
              "");
    // Eight table rows and the call without a rotation took indices 0 to 8, so the two script
    // calls are 9 and 10, eleven in all.
    const auto all = instances(h);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[9].transform, (euler * t) * s);
    EXPECT_EQ(all[10].transform, (t * s) * q);
    EXPECT_EQ(all[10].values, (std::array<tdc::u32, 3>{7, 8, 9}));
    // Zero angles and unit scale leave the translation alone, so the result must equal t. The
    // second 1 is the instance index.
    EXPECT_EQ(
        eval("return td_vk.raytracing_tlas_update_instance_transform_v2(1, 1, 1, 2, 3, 0, 0, 0, 1, 1, 1, 0)"),
        "1");
    EXPECT_EQ(instances(h)[1].transform, t);
    EXPECT_EQ(
        eval("return td_vk.raytracing_tlas_update_instance_transform_v3(1, 1, 1, 2, 3, 0, 0.38268343, 0, "
             "0.92387953, 2, 3, 4, 3)"),
        "1");
    EXPECT_EQ(instances(h)[1].transform, (q * s) * t);
}

TEST_F(DisplayAndRaytracing, AMeshGivesItsAbsoluteTransformAndAnythingElseFallsBack) {
    window();
    const ull h = handle();
    const int m = mesh(), cam = camera();
    const tdc::mat4 of_mesh = absolute(m);
    ASSERT_NE(of_mesh, tdc::mat4());
    // Column by column, so the last group of four is the translation 5, 6, 7.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    float position[3] = {1, 1, 1}, scale[3] = {1, 1, 1};
    unsigned int index = 0;
    // The mesh id has priority: neither the matrix nor the position passed along with it is used.
    ASSERT_TRUE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, m, matrix, position, nullptr, nullptr,
                                                               scale, 0, 0, 0, 0, &index));
    EXPECT_EQ(instances(h)[index].transform, of_mesh);
    // The camera id does not count as a mesh, so the next source is used. The matrix comes before
    // the position and scale, which would have given a translation by 1, 1, 1.
    ASSERT_TRUE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, cam, matrix, position, nullptr, nullptr,
                                                               scale, 0, 0, 0, 0, &index));
    EXPECT_EQ(instances(h)[index].transform, tdc::mat4(matrix));
    // This script form has neither a matrix nor a position to fall back on, so a node that is not
    // a mesh yields the identity.
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_add_instance_data(1, " + std::to_string(cam) + ", 1, 2, 3)"),
              "2");
    EXPECT_EQ(instances(h)[2].transform, tdc::mat4());
    EXPECT_EQ(instances(h)[2].values, (std::array<tdc::u32, 3>{1, 2, 3}));
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_add_instance_data(1, " + std::to_string(m) + ", 1, 2, 3)"),
              "3");
    EXPECT_EQ(instances(h)[3].transform, of_mesh);
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_update_instance_transform(1, 2, " + std::to_string(m) + ")"),
              "1");
    EXPECT_EQ(instances(h)[2].transform, of_mesh);
    calls();
    // The sixteen numbers in the order given.
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_add_instance_data_v4(1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, "
                   "5, 6, 7, "
                   "1, 4, 5, 6)"),
              "4");
    EXPECT_EQ(calls(), Calls{"raytracing_tlas_add_instance_data 1 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1 4 5 6"});
    EXPECT_EQ(instances(h)[4].transform, tdc::mat4(matrix));
    // After the handle and the instance index come the sixteen numbers. The diagonal 2, 2, 2, 1 is
    // a uniform scale by 2, which init_scale rebuilds for the comparison.
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_update_instance_transform_v4(1, 0, 2, 0, 0, 0, 0, 2, 0, 0, "
                   "0, 0, 2, "
                   "0, 0, 0, 0, 1)"),
              "1");
    tdc::mat4 doubled;
    doubled.init_scale(2, 2, 2);
    EXPECT_EQ(instances(h)[0].transform, doubled);
}

TEST_F(DisplayAndRaytracing, AComposedTransformWithoutPositionOrScaleIsRefused) {
    window();
    const ull h = handle();
    test_fakes::CapturedTraces traces;
    // One array serves as position, angles, quaternion and scale at once, so that in each call
    // just the argument under test is null.
    float v[4] = {0, 0, 0, 1};
    unsigned int index = 77;
    EXPECT_FALSE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, 0, nullptr, nullptr, v, v, v, 0, 0, 0,
                                                                0, &index));
    EXPECT_FALSE(tdn_renderer_raytracing_tlas_add_instance_data(0, h, 0, nullptr, v, v, v, nullptr, 0, 0, 0,
                                                                0, &index));
    EXPECT_FALSE(
        tdn_renderer_raytracing_tlas_update_instance_transform(0, h, 0, 0, nullptr, nullptr, v, v, v, 0));
    EXPECT_FALSE(
        tdn_renderer_raytracing_tlas_update_instance_transform(0, h, 0, 0, nullptr, v, v, v, nullptr, 0));
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(calls(), Calls{});
    EXPECT_TRUE(traces.contains("no position for the instance transform")) << traces.all();
    // This form takes no position or scale at all, so the requirement does not apply to it, and
    // node id 0 is accepted.
    EXPECT_EQ(eval("return td_vk.raytracing_tlas_update_instance_transform(1, 0, 0)"), "1");
}

TEST_F(DisplayAndRaytracing, MeshBuildersNeedAMesh) {
    window();
    const ull h = handle();
    const int m = mesh(), cam = camera();
    test_fakes::CapturedTraces traces;
    // The camera exists but is of the wrong kind, and 999 names no node. Both must be refused
    // before anything reaches the renderer.
    for (int id : {cam, 999}) {
        EXPECT_FALSE(tdn_renderer_vk_raytracing_build_mesh_blas(0, h, id));
        EXPECT_FALSE(tdn_renderer_vk_raytracing_build_mesh_tlas(0, h, id));
        EXPECT_EQ(tdn_renderer_vk_raytracing_blas_add_geometry(0, h, id), 0u);
        EXPECT_EQ(eval("return td_vk.raytracing_blas_add_geometry(1, " + std::to_string(id) + ")"), "0");
    }
    EXPECT_EQ(calls(), Calls{});
    tdc::NullRenderer::RaytracingAnswers answers;
    // Does not fit in 32 bits, so the script's result 4294967298 shows that the geometry value is
    // passed on whole.
    answers.geometry = 0x1'0000'0002ull;
    recorder(w_)->set_raytracing_answers(answers);
    EXPECT_TRUE(tdn_renderer_vk_raytracing_build_mesh_blas(0, h, m));
    EXPECT_EQ(eval("return td_vk.raytracing_blas_add_geometry(1, " + std::to_string(m) + ")"),
              std::to_string(0x1'0000'0002ull));
    EXPECT_EQ(eval("return td_vk.raytracing_build_blas(1)"), "1");
    std::string tlas = "vk_raytracing_build_mesh_tlas 1 mesh";
    // The top-level build hands over the mesh's absolute transform as well. All sixteen numbers
    // are appended with %g to match the recorder's text.
    for (float v : absolute(m).m) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %g", v);
        tlas += buf;
    }
    EXPECT_TRUE(tdn_renderer_vk_raytracing_build_mesh_tlas(0, h, m));
    EXPECT_EQ(calls(), (Calls{"vk_raytracing_build_mesh_blas 1 mesh",
                              "vk_raytracing_blas_add_geometry 1 mesh", "vk_raytracing_build_blas 1", tlas}));
}

// ---- Ray tracing: pipeline and trace ----

TEST_F(DisplayAndRaytracing, PipelineAndTraceHandOnTheirObjects) {
    window();
    lists(2);
    const ull h = handle();
    EXPECT_EQ(run("td_vk.raytracing_set_ray_recursion_depth(1, 3)"), "");
    // The id 4 names nothing in this test, so the renderer is handed none. 5 and 6 are passed on
    // as plain numbers.
    EXPECT_EQ(eval("return td_vk.raytracing_pipeline_build(1, 4, 5, 6)"), "1");
    EXPECT_EQ(eval("return td_vk.raytracing_pipeline_bind(2, 4)"), "1");
    EXPECT_EQ(eval("return td_vk.raytracing_descriptorset_bind(9, 3)"), "0");
    EXPECT_EQ(eval("return td_vk.raytracing_shader_binding_table_build(1, 4)"), "1");
    // The colour-buffer index is read as 32 bits.
    EXPECT_EQ(eval("return td_vk.raytracing_raytrace(1, 1, 640, 480, 0, 4294967301)"), "1");
    EXPECT_EQ(calls(),
              (Calls{"vk_raytracing_set_ray_recursion_depth 1 3", "vk_raytracing_pipeline_build 1 none 5 6",
                     "vk_raytracing_pipeline_bind 2 none", "vk_raytracing_descriptor_set_bind none 3",
                     "vk_raytracing_shader_binding_table_build 1 none", "render_target_get_by_id 0",
                     "vk_raytracing_raytrace 1 1 640 480 none 5"}));
    // The exported function keeps the index at 64 bits, so 4294967297 arrives whole, unlike in the
    // script form. The command list comes before the handle, as the recorded 2 1 shows.
    EXPECT_TRUE(tdn_renderer_vk_raytracing_raytrace(0, 2, h, 8, 8, 0, 0x1'0000'0001ull));
    EXPECT_TRUE(tdn_renderer_vk_raytracing_set_ray_recursion_depth(0, h, 2));
    EXPECT_EQ(calls(), (Calls{"render_target_get_by_id 0", "vk_raytracing_raytrace 2 1 8 8 none 4294967297",
                              "vk_raytracing_set_ray_recursion_depth 1 2"}));
    recorder(w_)->fail("vk_raytracing_set_ray_recursion_depth");
    EXPECT_FALSE(tdn_renderer_vk_raytracing_set_ray_recursion_depth(0, h, 2));
}

// Does not call window(), so each call has to fail on the window lookup whatever its other
// arguments are.
TEST_F(DisplayAndRaytracing, WithoutAWindowNothingIsCalledAndTheEntriesPushZero) {
    test_fakes::CapturedTraces traces;
    unsigned int index = 5;
    float v[4] = {0, 0, 0, 1};
    EXPECT_FALSE(
        tdn_renderer_raytracing_tlas_add_instance_data(0, 1, 0, nullptr, v, v, v, v, 0, 0, 0, 0, &index));
    EXPECT_EQ(index, 5u);
    EXPECT_FALSE(tdn_renderer_vk_raytracing_build_blas(0, 1));
    EXPECT_EQ(tdn_renderer_vk_raytracing_blas_add_geometry(0, 1, 1), 0u);
    // Some of these entries are called with too few arguments. They still return the number 0
    // rather than nil or an error.
    for (const char* entry :
         {"raytracing_new(0)", "raytracing_tlas_add_instance_data_v4(1)", "raytracing_build_tlas(1)",
          "raytracing_tlas_update_instance_transform(1, 0, 0)", "raytracing_raytrace(1, 1)"})
        EXPECT_EQ(eval(std::string("return td_vk.") + entry), "0") << entry;
}

}  // namespace
