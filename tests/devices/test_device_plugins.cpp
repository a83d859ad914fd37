// Our "no device" plugin files, loaded from their files as a host loads them: each binds to its
// kind and answers that no device is there; the VR plugin leaves the cameras as they were and its
// frame hooks run in frames that ask for them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/window3d.h"
#include "fakes/plugin_engine_test.h"
#include "lua-libs/lua_results.h"
#include "null_renderer.h"
#include "tdc/camera.h"
#include "tdn/camera.h"
#include "tdn/leap_motion.h"
#include "tdn/led_sdk.h"
#include "tdn/object.h"
#include "tdn/openvr.h"
#include "tdn/render_target.h"

namespace {

// Registers one plugin file for each of the four device kinds and adds a Lua state for the script
// entries. Registering does not load: a file is loaded by a later call that needs its kind, so
// each test also exercises that load.
class DevicePlugins : public tdn::test::WithLua<test_fakes::EngineJournalTest> {
protected:
    void SetUp() override {
        // The base set-up comes first because the registrations below use the engine it provides.
        // They are ASSERTs, so if one fails googletest skips the test body instead of running it
        // with a kind that has no file.
        WithLua::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("AsusAuraSdk", TDN_ASUSAURASDK_PLUGIN));
        ASSERT_TRUE(engine.register_plugin_filename("LogitechLedSdk", TDN_LOGITECHLEDSDK_PLUGIN));
        ASSERT_TRUE(engine.register_plugin_filename("LeapMotion", TDN_LEAPMOTION_PLUGIN));
        ASSERT_TRUE(engine.register_plugin_filename("OpenVR", TDN_OPENVR_PLUGIN));
    }
    // A window on the recording renderer; its id, 0 when it was not made.
    u32 create_window() {
        // The factory has to be known under this name before the window call below asks for a
        // renderer file of the same name.
        tdc::PluginFiles::add("null_renderer.so",
                              [] { return new tdc::NullRenderer(tdc::RENDERER_API_OPENGL); });
        return engine.core3d_create_window3d_v5("null_renderer.so", nullptr, nullptr, false, -1, 64, 48, 32,
                                                24, nullptr, false, 0, 0, false, false, false, false, false,
                                                false, false, false, 0, nullptr);
    }
};

TEST_F(DevicePlugins, AuraHasNoControllersAndTakesEverySetting) {
    // The count is preset to 9 before each getter, so a 0 afterwards shows that the export wrote
    // it and not that it left n alone.
    u64 n = 9;
    const u8 rgb[3] = {1, 2, 3};
    EXPECT_TRUE(tdn_asus_aura_get_num_mb_light_ctrl(&n));
    EXPECT_EQ(n, 0u);
    n = 9;
    EXPECT_TRUE(tdn_asus_aura_get_num_gpu_light_ctrl(&n));
    EXPECT_EQ(n, 0u);
    // With a count of 0 every index is out of range, from the first one to the largest 64-bit
    // value. The calls answer true all the same: the getters write 0 and the setters take the
    // value.
    for (u64 controller : {0ull, 1ull, ~0ull}) {
        n = 9;
        EXPECT_TRUE(tdn_asus_aura_get_mb_light_ctrl_num_leds(controller, &n));
        EXPECT_EQ(n, 0u);
        n = 9;
        EXPECT_TRUE(tdn_asus_aura_get_gpu_light_ctrl_num_leds(controller, &n));
        EXPECT_EQ(n, 0u);
        EXPECT_TRUE(tdn_asus_aura_set_mb_mode(controller, 1));
        EXPECT_TRUE(tdn_asus_aura_set_gpu_mode(controller, 1));
        EXPECT_TRUE(tdn_asus_aura_set_mb_led_color(controller, 0, rgb));
        EXPECT_TRUE(tdn_asus_aura_set_gpu_led_color(controller, 0, rgb));
    }
    // The same two counts through the script entries, which push the number itself and not the
    // success flag.
    EXPECT_EQ(results("td_asus_aura.get_num_mb_light_ctrl(), td_asus_aura.get_gpu_light_ctrl_num_leds(0)"),
              "integer:0 integer:0");
    tdc::Plugin* p = tdn::get_asus_aura_sdk_plugin();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->get_name(), "AsusAuraSdk");
    EXPECT_EQ(p->get_type(), 13u);
}

TEST_F(DevicePlugins, LogitechAnswersFalseToEveryCall) {
    EXPECT_FALSE(tdn_logitech_led_sdk_set_target("keyboard"));
    EXPECT_FALSE(tdn_logitech_led_sdk_set_lighting(100, 0, 0));
    EXPECT_FALSE(tdn_logitech_led_sdk_set_key_lighting(1, 100, 0, 0));
    EXPECT_FALSE(tdn_logitech_led_sdk_set_pulse_lighting(1, 2, 3, 4, 5));
    EXPECT_FALSE(tdn_logitech_led_sdk_set_flash_lighting(1, 2, 3, 4, 5));
    EXPECT_FALSE(tdn_logitech_led_sdk_stop_effects());
    // A false answer reaches the script as the integer 0, not as a Lua boolean.
    EXPECT_EQ(results("td_logiled.set_target('all'), td_logiled.stop_effects()"), "integer:0 integer:0");
    // It is there, and answers false itself.
    tdc::Plugin* p = tdn::get_logitech_led_sdk_plugin();
    // Without a plugin these calls answer false as well, so this pointer is what tells a plugin
    // that refuses from one that did not load.
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->get_name(), "LogitechLedSdk");
}

TEST_F(DevicePlugins, LeapMotionIsNotConnectedAndTracksNothing) {
    // This call has to come first, because it loads the plugin while the hand and finger calls do
    // not. Had nothing been loaded, the counts below would be -1 instead of 0.
    EXPECT_FALSE(tdn_leapmotion_is_connected());
    EXPECT_EQ(tdn_leapmotion_get_num_devices(), 0);
    EXPECT_FALSE(tdn_leapmotion_update());
    EXPECT_EQ(tdn_leapmotion_get_num_hands(), 0);
    EXPECT_EQ(tdn_leapmotion_get_num_fingers(0), 0);
    // The text is there to show that a false answer leaves the caller's buffer alone.
    char name[128] = "unchanged";
    EXPECT_FALSE(tdn_leapmotion_get_device_name(0, name));
    EXPECT_STREQ(name, "unchanged");
    // The sevens serve the same purpose for the palm calls, which must leave them as they are when
    // they answer false.
    float v[3] = {7, 7, 7}, a = 7, b = 7, c = 7;
    EXPECT_FALSE(tdn_leapmotion_get_hand_palm_position(0, v));
    EXPECT_FALSE(tdn_leapmotion_get_hand_palm_normal(0, v));
    EXPECT_FALSE(tdn_leapmotion_get_hand_palm_angles(0, &a, &b, &c));
    EXPECT_EQ(v[0], 7.0f);
    EXPECT_EQ(a, 7.0f);
    // The engine's vectors are handed back: x, y, z of (0, 0, 0, 1).
    EXPECT_FALSE(tdn_leapmotion_get_finger_bone_position(0, 0, 0, v, nullptr));
    // The value goes from 7 to 0 although the call answered false, so the bone export, unlike the
    // palm exports, writes its output on failure too. The null second vector is accepted.
    EXPECT_EQ(v[0], 0.0f);
    // The device count is pushed as a float and the other two as integers; scripts can see the
    // difference.
    EXPECT_EQ(results("td_leap.is_connected(), td_leap.get_num_devices(), td_leap.get_num_hands()"),
              "integer:0 float:0.0 integer:0");
    EXPECT_EQ(results("td_leap.get_device_name(0)"), "string:");
}

TEST_F(DevicePlugins, OpenVrHasNoHeadsetAndLeavesTheCamerasAsTheyWere) {
    // This is the one window of the test, and the window argument 0 in the calls below resolves to
    // it.
    ASSERT_NE(create_window(), 0u);
    int left = 0, right = 0, object = 0, target = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&left, 60.0f, 1.0f, 0.5f, 100.0f));
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&right, 60.0f, 1.0f, 0.5f, 100.0f));
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &target, 16, 8, 3, 1, false, false, 0, false, false));
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    ASSERT_NE(w, nullptr);
    auto* l = static_cast<tdc::Camera*>(w->node_of_type(static_cast<u32>(left), tdc::NODE_TYPE_CAMERA));
    auto* r = static_cast<tdc::Camera*>(w->node_of_type(static_cast<u32>(right), tdc::NODE_TYPE_CAMERA));
    ASSERT_TRUE(l && r);
    // These are copies, taken before any VR call. Holding references instead would compare each
    // matrix with itself further down.
    const tdc::mat4 left_projection = l->get_projection_matrix(), right_view = r->get_view_matrix();

    // Loading and initialising are separate answers: the plugin file loads, but with no headset it
    // does not count as initialised.
    EXPECT_TRUE(tdn_openvr_load_plugin());
    EXPECT_FALSE(tdn_openvr_is_initialized());
    u32 width = 5, height = 5;
    EXPECT_FALSE(tdn_openvr_get_recommended_render_target_size(0, &width, &height));
    EXPECT_EQ(width, 5u);
    EXPECT_FALSE(tdn_openvr_compose(0, target, target));
    u64 controllers = 9;
    // Unlike its neighbours this call succeeds and writes, turning the 9 into 0, because no
    // controllers is a valid count.
    EXPECT_TRUE(tdn_openvr_get_num_controllers(&controllers));
    EXPECT_EQ(controllers, 0u);
    EXPECT_FALSE(tdn_openvr_update_controllers_state());
    int first = 7, second = 7;
    EXPECT_FALSE(tdn_openvr_get_controller_button_state(0, &first, &second));
    EXPECT_EQ(first, 7);
    EXPECT_FALSE(tdn_openvr_draw_controllers(0, object));
    EXPECT_FALSE(tdn_openvr_update_controller_transform(0, 0, object, 0));

    EXPECT_FALSE(tdn_openvr_update_cameras(0, left, right));
    EXPECT_FALSE(tdn_openvr_update_cameras_v2(0, left, right, object));
    // One matrix of each camera is compared byte by byte, so a rewrite with almost equal values
    // would fail too.
    EXPECT_EQ(std::memcmp(&l->get_projection_matrix(), &left_projection, sizeof(tdc::mat4)), 0);
    EXPECT_EQ(std::memcmp(&r->get_view_matrix(), &right_view, sizeof(tdc::mat4)), 0);
    EXPECT_TRUE(warned("the OpenVR plugin has no headset"));
    EXPECT_EQ(results("td_vr.is_initialized(), td_vr.get_num_controllers(), td_vr.update_cameras(" +
                      std::to_string(left) + ", " + std::to_string(right) + ")"),
              "integer:0 integer:0 integer:0");

    // Frames that ask for the VR hooks call the loaded plugin's, which do nothing.
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_frame_v3(0, 0.1f, true, true, true));
    EXPECT_TRUE(engine.core3d_render_frame_v3(0, 0.1f, true, true, true));
    // The journal was emptied just before the two frames, so a present found here belongs to them;
    // -1 would mean there was none.
    EXPECT_NE(tdc::Journal::get().find("renderer.present"), -1);
}

}  // namespace
