// The VR family against the recording fake (and a small plugin that writes matrices): the plugin
// calls, the window, render-target, camera and object lookups before them, the camera update's
// planes and base transform, the controller's parent transform, and td_vr's shared entries.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices_fixture.h"
#include "engine/window3d.h"
#include "fakes/captured_traces.h"
#include "fakes/null_window.h"
#include "scripting/lua_libs.h"
#include "tdc/camera.h"
#include "tdn/camera.h"
#include "tdn/mesh.h"
#include "tdn/object.h"
#include "tdn/openvr.h"
#include "tdn/render_target.h"
#include "tdn/texture.h"

namespace devices_test {
namespace {

// A matrix as the recording fake journals a record: its bytes in hex.
std::string bytes_of(const tdc::mat4& m) {
    std::string out = "bytes:";
    // The bytes must be unsigned: as signed values, those from 0x80 up would turn into negative
    // indexes into kHex.
    const auto* b = reinterpret_cast<const unsigned char*>(&m);
    // Each byte gives two digits, high half first, in memory order. On a little-endian machine
    // 1.0f, which is 0x3f800000, reads 0000803f. Comparing the text is therefore an exact
    // comparison, in which 0 and -0 differ.
    for (size_t i = 0; i < sizeof m; ++i) {
        constexpr const char* kHex = "0123456789abcdef";
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 15];
    }
    return out;
}

// Sixteen different values counting up from first, so filled(1) holds 1 to 16. Two matrices with
// different starts differ in every element, and a misplaced element shows as well.
tdc::mat4 filled(float first) {
    tdc::mat4 m;
    for (tdc::u32 i = 0; i < 16; ++i) m[i] = first + static_cast<float>(i);
    return m;
}

// One window with two cameras, an object, a parent, a mesh, a texture and two render targets, and
// the recording plugin already loaded. The mesh and the texture also serve as ids that exist but
// are of another kind than a call wants.
class VrTest : public FakeDeviceTest<tdc::OpenVRPlugin> {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // The window comes before everything that is created in it. While it is the sole window,
        // the argument 0 in the tests finds it.
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
        // The two cameras have different near and far planes, 0.5 and 200 against 2 and 50, so a
        // test can tell whose planes reached the plugin.
        ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&left, 60.0f, 1.5f, 0.5f, 200.0f));
        ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&right, 90.0f, 1.0f, 2.0f, 50.0f));
        ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
        ASSERT_TRUE(tdn_object_create(&object));
        ASSERT_TRUE(tdn_object_create(&parent));
        // Moved off the origin, so that its transform cannot be mistaken for the identity.
        ASSERT_TRUE(TDN_C_Object_Set_Position(parent, 1.0f, 2.0f, 3.0f));
        ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 4, 4, 2, false));
        ASSERT_TRUE(tdn_gpu_render_target_create(0, &target_a, 16, 8, 3, 1, false, false, 0, false, false));
        ASSERT_TRUE(tdn_gpu_render_target_create(0, &target_b, 16, 8, 3, 1, false, false, 0, false, false));
        // Loaded here, so tests start with a load count of 1. Those that want another plugin or
        // none must unload this one first.
        ASSERT_TRUE(tdn_openvr_load_plugin());
        tdc::Journal::get().clear();
    }
    // The id must name a camera of this window, as left and right do; the callers use the result
    // unchecked.
    tdc::Camera* camera(int id) {
        return static_cast<tdc::Camera*>(window->node_of_type(static_cast<u32>(id), tdc::NODE_TYPE_CAMERA));
    }
    // Returns a copy, so the expected value stays as it was even if the object moves later. The id
    // must name an object.
    tdc::mat4 absolute(int id) {
        return static_cast<tdc::Object*>(window->node(static_cast<u32>(id), tdc::NODE_TYPE_OBJECT))
            ->get_absolute_transform();
    }
    // Both cameras' matrices set to values of the test's own.
    void mark_cameras() {
        // The camera's id is part of the values, so matrices that ended up on the wrong camera
        // would not match. Projections start at 100 plus the id and views at 200 plus the id.
        for (int id : {left, right}) {
            camera(id)->set_projection_matrix(filled(100.0f + static_cast<float>(id)));
            camera(id)->set_view_matrix(filled(200.0f + static_cast<float>(id)));
        }
    }
    // Rebuilds the values mark_cameras() wrote, so the 100 and 200 have to stay the same in both
    // places.
    void expect_marked() {
        for (int id : {left, right}) {
            EXPECT_EQ(bytes_of(camera(id)->get_projection_matrix()),
                      bytes_of(filled(100.0f + static_cast<float>(id))));
            EXPECT_EQ(bytes_of(camera(id)->get_view_matrix()),
                      bytes_of(filled(200.0f + static_cast<float>(id))));
        }
    }

    tdn::Window3d* window = nullptr;
    int left = 0, right = 0, mesh = 0, object = 0, parent = 0, texture = 0, target_a = 0, target_b = 0;
};

TEST_F(VrTest, PluginCallsAnswerThroughTheCallersPointers) {
    EXPECT_TRUE(tdn_openvr_load_plugin());
    // The fixture had loaded the plugin already; asking again answers true without a second load.
    EXPECT_EQ(loads, 1);
    EXPECT_NE(bound(15, 16), nullptr);  // the kind's record 15 and cache word 16
    // This answer makes no plugin call: it reports whether the plugin's init succeeded when it was
    // loaded.
    EXPECT_TRUE(tdn_openvr_is_initialized());
    script.answer("get_recommended_render_target_size", {1});
    script.outputs("get_recommended_render_target_size", {1512, 1680});
    script.answer("get_num_controllers", {2});
    script.answer("update_controllers_state", {1});
    script.answer("get_controller_button_state", {1});
    script.outputs("get_controller_button_state", {3, -4});
    tdc::Journal::get().clear();

    u32 width = 0, height = 0;
    // The first argument names no window, yet the call succeeds and the -9 does not show up in the
    // journal: no window is looked up for this question.
    EXPECT_TRUE(tdn_openvr_get_recommended_render_target_size(-9, &width, &height));
    EXPECT_EQ(width, 1512u);
    EXPECT_EQ(height, 1680u);
    EXPECT_TRUE(tdn_openvr_get_num_controllers(nullptr));  // nothing asked
    u64 controllers = 0;
    EXPECT_TRUE(tdn_openvr_get_num_controllers(&controllers));
    EXPECT_EQ(controllers, 2u);
    EXPECT_TRUE(tdn_openvr_update_controllers_state());
    int first = 0, second = 0;
    // The largest index passes through in full 64 bits; whether such a controller exists is left
    // to the plugin.
    EXPECT_TRUE(tdn_openvr_get_controller_button_state(~0ull, &first, &second));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, -4);
    // Null outputs go to the plugin as they are.
    EXPECT_TRUE(tdn_openvr_get_recommended_render_target_size(0, nullptr, &height));
    EXPECT_TRUE(tdn_openvr_get_controller_button_state(0, nullptr, nullptr));
    const std::vector<std::string> want = {
        "get_recommended_render_target_size {0} {0}",
        "get_num_controllers",
        "update_controllers_state",
        "get_controller_button_state 18446744073709551615 {0} {0}",
        "get_recommended_render_target_size null {1680}",
        "get_controller_button_state 0 null null",
    };
    EXPECT_EQ(calls(), want);

    // A plugin whose init failed is not initialised.
    engine.plugins_unload_all();
    // The failure has to be set between unloading and loading, because init runs as part of the
    // load. Loading still answers true afterwards, so that answer alone does not tell a caller
    // that there is a headset.
    script.fail("init");
    EXPECT_TRUE(tdn_openvr_load_plugin());
    EXPECT_FALSE(tdn_openvr_is_initialized());
}

TEST_F(VrTest, ComposeDrawAndControllerTransformFindTheirTargetsAndObjects) {
    // The fake would answer true to all three, so a false in the table comes from the engine's own
    // lookups.
    for (const char* op : {"compose", "draw_controllers", "update_controller_transform"})
        script.answer(op, {1});
    struct Case {
        const char* name;
        std::function<bool()> call;
        bool answer;
        std::string made;  // empty: the plugin is not called
    };
    const std::string o = std::to_string(object);
    // Targets and objects must exist and be of the right kind, or the plugin is not called. A mesh
    // passes as an object, a texture does not. The parent is treated more mildly: 0 or an id that
    // is no object is handed on as a null transform and the call goes ahead. A proper parent is
    // passed as its absolute matrix, not as a node.
    const std::vector<Case> cases = {
        {"compose", [&] { return tdn_openvr_compose(0, target_a, target_b); }, true, "compose ptr ptr ptr"},
        {"compose, no left target", [&] { return tdn_openvr_compose(0, 31337, target_b); }, false, ""},
        {"compose, a texture as right target", [&] { return tdn_openvr_compose(0, target_a, texture); },
         false, ""},
        {"compose, no window", [&] { return tdn_openvr_compose(42, target_a, target_b); }, false, ""},
        {"draw", [&] { return tdn_openvr_draw_controllers(0, object); }, true,
         "draw_controllers ptr node:" + o},
        {"draw, a mesh", [&] { return tdn_openvr_draw_controllers(0, mesh); }, true,
         "draw_controllers ptr node:" + std::to_string(mesh)},
        {"draw, a texture", [&] { return tdn_openvr_draw_controllers(0, texture); }, false, ""},
        {"draw, no object", [&] { return tdn_openvr_draw_controllers(0, 999999); }, false, ""},
        {"transform, parent 0", [&] { return tdn_openvr_update_controller_transform(0, 1, object, 0); }, true,
         "update_controller_transform 1 node:" + o + " null"},
        {"transform, a parent", [&] { return tdn_openvr_update_controller_transform(0, 1, object, parent); },
         true, "update_controller_transform 1 node:" + o + " " + bytes_of(absolute(parent))},
        {"transform, a texture as parent",
         [&] { return tdn_openvr_update_controller_transform(0, ~0ull, object, texture); }, true,
         "update_controller_transform 18446744073709551615 node:" + o + " null"},
        {"transform, no object", [&] { return tdn_openvr_update_controller_transform(0, 1, 999999, parent); },
         false, ""},
    };
    for (const Case& c : cases) {
        tdc::Journal::get().clear();
        EXPECT_EQ(c.call(), c.answer) << c.name;
        // An empty expectation stands for an empty journal, not for one call with an empty name.
        EXPECT_EQ(calls(), c.made.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.made})
            << c.name;
    }
    // The parent's transform is its own: a translation by its position.
    EXPECT_NE(bytes_of(absolute(parent)), bytes_of(tdc::mat4{}));
}

TEST_F(VrTest, CameraUpdateTakesTheLeftPlanesAndTheBaseTransform) {
    // A default mat4 is the identity, and this is what the plugin finds in the matrices it is to
    // fill in.
    const std::string identity = bytes_of(tdc::mat4{});
    // The planes are those of the left camera. The right camera's 2 and 50 do not appear in any
    // row, so both eyes get the same range.
    const std::string projection = "get_projection_matrices " + identity + " " + identity + " 0.5 200";
    struct Case {
        const char* name;
        std::function<bool()> call;
        bool answer;
        std::vector<std::string> made;
    };
    // Projections are asked for first and views second, and the lists are compared in that order.
    // A base that is 0 or names nothing becomes null and the update still succeeds. The cameras
    // are stricter: if either is missing or of another kind, not even the projections are asked
    // for, so no camera is left half updated.
    const std::vector<Case> cases = {
        {"update",
         [&] { return tdn_openvr_update_cameras(0, left, right); },
         true,
         {projection, "get_view_matrices null " + identity + " " + identity}},
        {"v2, a base",
         [&] { return tdn_openvr_update_cameras_v2(0, left, right, parent); },
         true,
         {projection, "get_view_matrices " + bytes_of(absolute(parent)) + " " + identity + " " + identity}},
        {"v2, a base that names nothing",
         [&] { return tdn_openvr_update_cameras_v2(0, left, right, 999999); },
         true,
         {projection, "get_view_matrices null " + identity + " " + identity}},
        {"v2, base 0",
         [&] { return tdn_openvr_update_cameras_v2(0, left, right, 0); },
         true,
         {projection, "get_view_matrices null " + identity + " " + identity}},
        {"a mesh as right camera", [&] { return tdn_openvr_update_cameras(0, left, mesh); }, false, {}},
        {"an object as left camera",
         [&] { return tdn_openvr_update_cameras_v2(0, object, right, parent); },
         false,
         {}},
        {"no right camera", [&] { return tdn_openvr_update_cameras(0, left, 999999); }, false, {}},
        {"no window", [&] { return tdn_openvr_update_cameras(42, left, right); }, false, {}},
    };
    for (const Case& c : cases) {
        tdc::Journal::get().clear();
        EXPECT_EQ(c.call(), c.answer) << c.name;
        EXPECT_EQ(calls(), c.made) << c.name;
    }
}

// Writes matrices of its own, so that the test sees which camera got which.
class MatrixVr final : public tdc::OpenVRPlugin {
public:
    // Stands for the headset: the engine takes a false answer here as not initialised.
    bool init() override { return headset; }
    // Starts 1 and 2 are the projections of left and right, and 3 and 4 below are the views, so a
    // mix-up between cameras or between matrices would show. The two planes are ignored.
    void get_projection_matrices(tdc::mat4* l, tdc::mat4* r, float, float) override {
        *l = filled(1.0f);
        *r = filled(2.0f);
    }
    void get_view_matrices(const tdc::mat4*, tdc::mat4* l, tdc::mat4* r) override {
        *l = filled(3.0f);
        *r = filled(4.0f);
    }
    // Static because the engine makes the instance. It is read in init, so a test has to set it
    // before the plugin is loaded.
    static inline bool headset = true;
};

TEST_F(VrTest, EachCameraGetsItsMatricesOnlyWithAHeadset) {
    // The fixture's plugin is still loaded. It has to go first, so that the next call loads the
    // file registered below.
    engine.plugins_unload_all();
    tdc::PluginFiles::add("matrix_vr.so", [] { return new MatrixVr; });
    ASSERT_TRUE(engine.register_plugin_filename("OpenVR", "matrix_vr.so"));
    MatrixVr::headset = false;
    mark_cameras();
    // The update loads the plugin by itself. Its init then fails, so the update is refused,
    // although this plugin would have written matrices if asked.
    EXPECT_FALSE(tdn_openvr_update_cameras(0, left, right));
    EXPECT_FALSE(tdn_openvr_update_cameras_v2(0, left, right, parent));
    expect_marked();

    // Changing the flag alone would do nothing, since init has already run; unloading makes the
    // next call load the plugin and run it again.
    engine.plugins_unload_all();
    MatrixVr::headset = true;
    ASSERT_TRUE(tdn_openvr_update_cameras(0, left, right));
    // The left camera gets starts 1 and 3 and the right one 2 and 4; the marks set above are gone
    // from both.
    EXPECT_EQ(bytes_of(camera(left)->get_projection_matrix()), bytes_of(filled(1.0f)));
    EXPECT_EQ(bytes_of(camera(right)->get_projection_matrix()), bytes_of(filled(2.0f)));
    EXPECT_EQ(bytes_of(camera(left)->get_view_matrix()), bytes_of(filled(3.0f)));
    EXPECT_EQ(bytes_of(camera(right)->get_view_matrix()), bytes_of(filled(4.0f)));
}

TEST_F(VrTest, WindowZeroWithTwoWindowsOnAThreadThatOwnsNoneIsNoWindow) {
    // A second window, so that 0 no longer has a single candidate.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    for (const char* op : {"compose", "draw_controllers", "update_controller_transform"})
        script.answer(op, {1});
    // The windows were made on this thread; another owns neither.
    std::thread([&] {
        // The ids are the valid ones from the fixture and the fake is set to answer true, so each
        // refusal here comes from the window lookup.
        EXPECT_FALSE(tdn_openvr_compose(0, target_a, target_b));
        EXPECT_FALSE(tdn_openvr_draw_controllers(0, object));
        EXPECT_FALSE(tdn_openvr_update_controller_transform(0, 0, object, parent));
        EXPECT_FALSE(tdn_openvr_update_cameras(0, left, right));
        EXPECT_FALSE(tdn_openvr_update_cameras_v2(0, left, right, parent));
        EXPECT_EQ(results("td_vr.submit(" + std::to_string(target_a) + ", " + std::to_string(target_b) + ")"),
                  "integer:0");
    }).join();
    // Read after the join, when the other thread has finished with the journal and the Lua state.
    EXPECT_TRUE(calls().empty());
}

TEST_F(VrTest, ScriptEntriesShareTheirFunctionsAndReadTheControllerAsA64BitCount) {
    // Both names hold one function, so a change to the one entry changes the other; equal results
    // alone would not prove this.
    EXPECT_EQ(tdn::test::eval(state.get(), "return rawequal(td_vr.compose, td_vr.submit)"), "true");
    EXPECT_EQ(tdn::test::eval(
                  state.get(),
                  "return rawequal(td_vr.apply_controller_transform, td_vr.update_controller_transform)"),
              "true");
    // With every answer set to true, a 0 pushed in the table comes from the engine refusing the
    // arguments.
    for (const char* op :
         {"compose", "draw_controllers", "update_controller_transform", "update_controllers_state",
          "get_controller_button_state", "get_recommended_render_target_size"})
        script.answer(op, {1});
    script.answer("get_num_controllers", {3});
    script.outputs("get_controller_button_state", {7, 8});
    script.outputs("get_recommended_render_target_size", {640, 480});
    const std::string o = std::to_string(object), a = std::to_string(target_a), b = std::to_string(target_b);
    struct Case {
        std::string call;
        const char* pushed;
        std::string made;
    };
    // A controller of -1 wraps to 18446744073709551615 and 2.9 is cut to 2. An empty last field
    // means no plugin call: is_initialized answers without one, and a mesh given as a camera is
    // refused before any. For update_cameras_v2 the line shown is the second of its two calls, the
    // one for the views, with null for the unknown base.
    const std::vector<Case> cases = {
        {"td_vr.is_initialized()", "integer:1", ""},
        {"td_vr.get_recommended_render_target_size()", "integer:640 integer:480",
         "get_recommended_render_target_size {0} {0}"},
        {"td_vr.submit(" + a + ", " + b + ")", "integer:1", "compose ptr ptr ptr"},
        {"td_vr.compose(" + a + ", " + b + ")", "integer:1", "compose ptr ptr ptr"},
        {"td_vr.get_num_controllers()", "integer:3", "get_num_controllers"},
        {"td_vr.update_controllers_state()", "", "update_controllers_state"},
        {"td_vr.get_controller_button_state(-1)", "integer:7 integer:8",
         "get_controller_button_state 18446744073709551615 {0} {0}"},
        {"td_vr.get_controller_button_state(2.9)", "integer:7 integer:8",
         "get_controller_button_state 2 {0} {0}"},
        {"td_vr.draw_controllers(" + o + ")", "integer:1", "draw_controllers ptr node:" + o},
        {"td_vr.update_controller_transform(5, " + o + ", 0)", "integer:1",
         "update_controller_transform 5 node:" + o + " null"},
        {"td_vr.apply_controller_transform(-1, " + o + ", " + std::to_string(parent) + ")", "integer:1",
         "update_controller_transform 18446744073709551615 node:" + o + " " + bytes_of(absolute(parent))},
        {"td_vr.update_cameras(" + std::to_string(left) + ", " + std::to_string(mesh) + ")", "integer:0", ""},
        {"td_vr.update_cameras_v2(" + std::to_string(left) + ", " + std::to_string(right) + ", 999999)",
         "integer:1", "get_view_matrices null " + bytes_of(tdc::mat4{}) + " " + bytes_of(tdc::mat4{})},
    };
    for (const Case& c : cases) {
        // Needed for the rows that expect no call, since last_call() would otherwise still show
        // the line of the row before.
        tdc::Journal::get().clear();
        EXPECT_EQ(results(c.call), c.pushed) << c.call;
        EXPECT_EQ(last_call(), c.made) << c.call;
    }
    // The dump lists submit, not compose (past the marker).
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("vr");
    // The capture has to exist before the dump below, whose traces it collects.
    test_fakes::CapturedTraces traces;
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "vr", 0);
    EXPECT_TRUE(traces.contains("td_vr.submit"));
    EXPECT_FALSE(traces.contains("td_vr.compose"));
    EXPECT_FALSE(traces.contains("td_vr.draw_controllers"));
}

TEST_F(VrTest, WithoutThePluginEntriesPushTheirDefaults) {
    engine.plugins_unload_all();
    // Unregistering alone would not do, because the fixture has already loaded the plugin;
    // unloading alone would let the next call load it again.
    unregister();
    // The entries still push their full number of values: two zeros for the size and for the
    // button state, one 0 where there is a single answer.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"td_vr.is_initialized()", "integer:0"},
        {"td_vr.get_recommended_render_target_size()", "integer:0 integer:0"},
        {"td_vr.submit(1, 2)", "integer:0"},
        {"td_vr.get_num_controllers()", "integer:0"},
        {"td_vr.update_controllers_state()", ""},
        {"td_vr.get_controller_button_state(0)", "integer:0 integer:0"},
        {"td_vr.draw_controllers(1)", "integer:0"},
        {"td_vr.update_controller_transform(0, 1, 2)", "integer:0"},
        {"td_vr.update_cameras(1, 2)", "integer:0"},
        {"td_vr.update_cameras_v2(1, 2, 3)", "integer:0"},
    };
    for (const auto& [call, pushed] : cases) EXPECT_EQ(results(call), pushed) << call;
    EXPECT_FALSE(tdn_openvr_load_plugin());
    u64 n = 5;
    EXPECT_FALSE(tdn_openvr_get_num_controllers(&n));
    // The export leaves the caller's count alone when there is no plugin, while the script entry
    // above pushes 0 in the same situation.
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(loads, 1);  // the fixture's
}

}  // namespace
}  // namespace devices_test
