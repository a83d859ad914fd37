// The hand-tracking family against the recording fake: which calls load the plugin, the slots and
// arguments, the bone vectors preset to (0, 0, 0, 1) of which three values are handed on, the null
// pointers, and the script entries' pushed values with their Lua types.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices_fixture.h"
#include "tdn/leap_motion.h"

namespace devices_test {
namespace {

using LeapTest = FakeDeviceTest<tdc::LeapMotionPlugin>;

// Each row gives a name, whether the export may load the plugin, the call, and the plugin call
// expected in the journal. An empty last field means that the plugin is not reached.
TEST_F(LeapTest, OnlyIsConnectedAndGetNumDevicesLoadThePlugin) {
    // Real buffers are passed so that a refusal comes from the missing plugin. A null name would
    // be refused for a reason of its own and hide what is tested here.
    char name[tdc::kLeapDeviceNameBytes] = {};
    float v[3] = {}, a = 0, b = 0, c = 0;
    // The counts are compared with -1, their answer when no plugin is loaded, so a count of 0
    // still passes as an answer from the plugin.
    const std::vector<test_fakes::PluginExport> exports = {
        {"is_connected", true, [] { return tdn_leapmotion_is_connected(); }, "is_connected"},
        {"get_num_devices", true, [] { return tdn_leapmotion_get_num_devices() != -1; }, "get_num_devices"},
        {"update", false, [] { return tdn_leapmotion_update(); }, ""},
        {"get_device_name", false, [&] { return tdn_leapmotion_get_device_name(0, name); }, ""},
        {"get_num_hands", false, [] { return tdn_leapmotion_get_num_hands() != -1; }, ""},
        {"get_num_fingers", false, [] { return tdn_leapmotion_get_num_fingers(0) != -1; }, ""},
        {"get_hand_palm_position", false, [&] { return tdn_leapmotion_get_hand_palm_position(0, v); }, ""},
        {"get_hand_palm_normal", false, [&] { return tdn_leapmotion_get_hand_palm_normal(0, v); }, ""},
        {"get_hand_palm_angles", false, [&] { return tdn_leapmotion_get_hand_palm_angles(0, &a, &b, &c); },
         ""},
        {"get_finger_bone_position", false,
         [&] { return tdn_leapmotion_get_finger_bone_position(0, 0, 0, v, v); }, ""},
        {"get_finger_bone_direction", false,
         [&] { return tdn_leapmotion_get_finger_bone_direction(0, 0, 0, v); }, ""},
    };
    // The 2 and the 9 are the numbers of rows marked true and false. A new row needs one of them
    // raised as well.
    expect_loading_and_cached(exports, loads, 2, 9);
    EXPECT_TRUE(warned("call a loading function such as tdn_leapmotion_is_connected first"));
}

TEST_F(LeapTest, ExportsHandTheirArgumentsOnAndTheVectorsBack) {
    ASSERT_FALSE(tdn_leapmotion_is_connected());  // loads; the fake says not connected
    // The answers are set after the load and before the calls, and the fake gives the same answer
    // until it is set again.
    script.answer("get_num_devices", {3});
    script.answer("get_num_hands", {2});
    script.answer("get_num_fingers", {5});
    for (const char* op : {"update", "get_device_name", "get_hand_palm_position", "get_hand_palm_normal",
                           "get_hand_palm_angles", "get_finger_bone_position", "get_finger_bone_direction"})
        script.answer(op, {1});
    script.outputs("get_hand_palm_position", {1, 2, 3});
    script.outputs("get_hand_palm_normal", {0, 1, 0});
    script.outputs("get_hand_palm_angles", {0.5, 0.25, -0.5});
    // Eight values for two vectors of four: the first takes 1 to 4 and the second 5 to 8. The 4
    // and the 8 fill the fourth components, which are not handed on to the caller.
    script.outputs("get_finger_bone_position", {1, 2, 3, 4, 5, 6, 7, 8});
    script.outputs("get_finger_bone_direction", {9, 8, 7, 6});
    // Drops what the load and is_connected left in the journal, so that the list below can start
    // with get_num_devices.
    tdc::Journal::get().clear();

    EXPECT_EQ(tdn_leapmotion_get_num_devices(), 3);
    EXPECT_TRUE(tdn_leapmotion_update());
    char name[tdc::kLeapDeviceNameBytes] = {};
    EXPECT_TRUE(tdn_leapmotion_get_device_name(1, name));
    EXPECT_EQ(tdn_leapmotion_get_num_hands(), 2);
    // A hand index of -1 goes to the plugin as it is; the export does no range check of its own.
    EXPECT_EQ(tdn_leapmotion_get_num_fingers(-1), 5);
    float position[3] = {}, normal[3] = {}, pitch = 0, yaw = 0, roll = 0;
    EXPECT_TRUE(tdn_leapmotion_get_hand_palm_position(1, position));
    EXPECT_TRUE(tdn_leapmotion_get_hand_palm_normal(1, normal));
    EXPECT_TRUE(tdn_leapmotion_get_hand_palm_angles(1, &pitch, &yaw, &roll));
    // Four floats beyond the three handed back stay as they were.
    float first[4] = {-1, -1, -1, -1}, second[4] = {-1, -1, -1, -1}, direction[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(tdn_leapmotion_get_finger_bone_position(1, 2, 3, first, second));
    EXPECT_TRUE(tdn_leapmotion_get_finger_bone_direction(1, 2, 3, direction));

    // The fake writes down what each pointer holds at the moment of the call. The palm lines show
    // the caller's own zeros. The bone lines show the engine's preset vectors and not the -1
    // values of the caller's arrays, so those calls go through vectors of the engine's.
    const std::vector<std::string> want = {
        "get_num_devices",
        "update",
        "get_device_name 1 \"\"",
        "get_num_hands",
        "get_num_fingers -1",
        "get_hand_palm_position 1 {0,0,0}",
        "get_hand_palm_normal 1 {0,0,0}",
        "get_hand_palm_angles 1 {0} {0} {0}",
        "get_finger_bone_position 1 2 3 {0,0,0,1} {0,0,0,1}",
        "get_finger_bone_direction 1 2 3 {0,0,0,1}",
    };
    EXPECT_EQ(calls(), want);
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ((std::vector<float>{pitch, yaw, roll}), (std::vector<float>{0.5f, 0.25f, -0.5f}));
    // Had the whole vector been copied, the last element would be 4 here and 8 in the second
    // array.
    EXPECT_EQ(std::vector<float>(first, first + 4), (std::vector<float>{1, 2, 3, -1}));
    EXPECT_EQ(std::vector<float>(second, second + 4), (std::vector<float>{5, 6, 7, -1}));
    EXPECT_EQ(std::vector<float>(direction, direction + 4), (std::vector<float>{9, 8, 7, -1}));

    // The slot's answer is the export's, whatever it wrote.
    script.answer("get_finger_bone_position", {0});
    float only[3] = {};
    // The first output is null, yet the plugin still gets two vectors, since the second one
    // receives 5, 6, 7 and not the values from 1 on. The copy also happens when the answer is
    // false.
    EXPECT_FALSE(tdn_leapmotion_get_finger_bone_position(0, 0, 0, nullptr, only));
    EXPECT_EQ(std::vector<float>(only, only + 3), (std::vector<float>{5, 6, 7}));
    script.answer("get_finger_bone_position", {1});
    // Both outputs may be null; the answer is still the plugin's.
    EXPECT_TRUE(tdn_leapmotion_get_finger_bone_position(0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(tdn_leapmotion_get_finger_bone_direction(0, 0, 0, nullptr));
    // The palm outputs go to the plugin as the caller gave them, null included.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_leapmotion_get_hand_palm_position(0, nullptr));
    EXPECT_TRUE(tdn_leapmotion_get_hand_palm_angles(0, nullptr, &yaw, nullptr));
    // The 0.25 is what yaw still holds from the angles call further up; the journal takes it
    // before the fake writes.
    EXPECT_EQ(calls(), (std::vector<std::string>{"get_hand_palm_position 0 null",
                                                 "get_hand_palm_angles 0 null {0.25} null"}));
    EXPECT_EQ(yaw, 0.5f);  // the fake writes its first value through the first pointer there is
    // A device name needs its buffer: the plugin is not asked without one.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_leapmotion_get_device_name(0, nullptr));
    EXPECT_TRUE(calls().empty());
}

// The count of 2 is scripted before anything is loaded, so the -1 pushed first shows that the
// plugin was not asked. After is_connected has loaded it, the same entry pushes 2, and the one
// load serves both calls.
TEST_F(LeapTest, HandsAreCountedOnlyOnceALoadingEntryRan) {
    script.answer("get_num_hands", {2});
    script.answer("is_connected", {1});
    EXPECT_EQ(results("td_leap.get_num_hands()"), "integer:-1");
    EXPECT_EQ(results("td_leap.get_num_fingers(0)"), "integer:-1");
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(results("td_leap.is_connected()"), "integer:1");
    EXPECT_EQ(results("td_leap.get_num_hands()"), "integer:2");
    EXPECT_EQ(loads, 1);
}

TEST_F(LeapTest, EntriesPushTheirValuesWithTheirLuaTypes) {
    script.answer("get_num_devices", {1});
    // This entry also loads the plugin, which the cases below depend on, as their own entries do
    // not load it.
    EXPECT_EQ(results("td_leap.get_num_devices()"), "float:1.0");
    script.answer("get_num_fingers", {4});
    for (const char* op : {"get_hand_palm_position", "get_hand_palm_angles", "get_finger_bone_position",
                           "get_finger_bone_direction", "get_device_name", "update"})
        script.answer(op, {1});
    script.outputs("get_hand_palm_position", {1.5, 2, 3});
    script.outputs("get_hand_palm_angles", {4, 5, 6});
    script.outputs("get_finger_bone_position", {1, 2, 3, 4, 5, 6, 7, 8});
    script.outputs("get_finger_bone_direction", {9, 8, 7, 6});
    // The entry as a script writes it, the values it pushes with their Lua types, and the plugin
    // call it makes.
    struct Case {
        const char* call;
        const char* pushed;
        const char* made;
    };
    // The rows also fix how arguments are read: the string '1' becomes 1, while 1.5, which has no
    // exact integer form, becomes 0 and is not rounded down to 1. The bone position pushes six
    // floats, skipping the 4 and the 8. The normal has no scripted output, so its zeros come
    // through, and the device name stays empty although the call succeeds.
    const Case cases[] = {
        {"td_leap.get_num_fingers(2)", "integer:4", "get_num_fingers 2"},
        {"td_leap.get_hand_palm_position('1')", "float:1.5 float:2.0 float:3.0",
         "get_hand_palm_position 1 {0,0,0}"},
        {"td_leap.get_hand_palm_normal(1.5)", "float:0.0 float:0.0 float:0.0",
         "get_hand_palm_normal 0 {0,0,0}"},
        {"td_leap.get_hand_palm_angles(3)", "float:4.0 float:5.0 float:6.0",
         "get_hand_palm_angles 3 {0} {0} {0}"},
        {"td_leap.get_finger_bone_position(0, 1, 2)",
         "float:1.0 float:2.0 float:3.0 float:5.0 float:6.0 float:7.0",
         "get_finger_bone_position 0 1 2 {0,0,0,1} {0,0,0,1}"},
        {"td_leap.get_finger_bone_direction(0, 1, 2)", "float:9.0 float:8.0 float:7.0",
         "get_finger_bone_direction 0 1 2 {0,0,0,1}"},
        {"td_leap.get_device_name(7)", "string:", "get_device_name 7 \"\""},
        {"td_leap.update()", "", "update"},
    };
    // The rows share one journal, so the check looks at its last line, which is the call the row
    // has just made.
    for (const Case& c : cases) {
        EXPECT_EQ(results(c.call), c.pushed) << c.call;
        EXPECT_EQ(last_call(), c.made) << c.call;
    }
}

TEST_F(LeapTest, WithoutThePluginEntriesPushTheirDefaults) {
    // The file is taken away before any entry runs, so the two loading entries have nothing to
    // load either and the load count stays 0.
    unregister();
    // Each entry pushes as many values as it does with a plugin, so a script that assigns three or
    // six results gets numbers and not nil. The counts fall back to -1, which keeps a missing
    // plugin apart from a device count of 0; is_connected makes no such difference.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"td_leap.is_connected()", "integer:0"},
        {"td_leap.get_num_devices()", "float:-1.0"},
        {"td_leap.get_num_hands()", "integer:-1"},
        {"td_leap.get_num_fingers(0)", "integer:-1"},
        {"td_leap.get_device_name(0)", "string:"},
        {"td_leap.get_hand_palm_position(0)", "float:0.0 float:0.0 float:0.0"},
        {"td_leap.get_hand_palm_normal(0)", "float:0.0 float:0.0 float:0.0"},
        {"td_leap.get_hand_palm_angles(0)", "float:0.0 float:0.0 float:0.0"},
        {"td_leap.get_finger_bone_position(0, 1, 2)",
         "float:0.0 float:0.0 float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_leap.get_finger_bone_direction(0, 1, 2)", "float:0.0 float:0.0 float:0.0"},
        {"td_leap.update()", ""},
    };
    for (const auto& [call, pushed] : cases) EXPECT_EQ(results(call), pushed) << call;
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace devices_test
