// The LED lighting families against the recording fakes: each export's slot and arguments, the
// colour copy and its bytes, the null out-pointers, the script entries' reading rules and pushed
// values, and the retried load while the plugin is missing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices_fixture.h"
#include "tdn/led_sdk.h"

namespace devices_test {
namespace {

using AuraTest = FakeDeviceTest<tdc::AsusAuraSdkPlugin>;
using LogitechTest = FakeDeviceTest<tdc::LogitechLedSdkPlugin>;

TEST_F(AuraTest, EachExportMakesItsCallAndHandsBackTheCount) {
    script.answer("get_num_mb_light_ctrl", {2});
    script.answer("get_mb_light_ctrl_num_leds", {12});
    script.answer("get_num_gpu_light_ctrl", {1});
    // A count that needs more than 32 bits: cut to its low 32 bits, 2^40 would become 0.
    script.answer("get_gpu_light_ctrl_num_leds", {1099511627776.0});  // 2^40
    // Loads the plugin ahead of the table. Otherwise the first row would load it, and its journal
    // would hold init and start before the expected call.
    ASSERT_NE(tdn::get_asus_aura_sdk_plugin(), nullptr);
    const u8 rgb[3] = {10, 20, 30};
    u64 n = 99;
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* made;
        u64 count;  // what n holds afterwards
    };
    // The order of the rows matters, because they share n. A getter replaces it and a setter must
    // leave it alone, so the setters expect the count of the getter before them: 12 after
    // get_mb_light_ctrl_num_leds, 2^40 after the GPU one. The index ~0 shows that controllers pass
    // as unsigned 64-bit values, and -3 that modes keep their sign.
    const std::vector<Case> cases = {
        {"get_num_mb_light_ctrl", [&] { return tdn_asus_aura_get_num_mb_light_ctrl(&n); },
         "get_num_mb_light_ctrl", 2},
        {"get_mb_light_ctrl_num_leds", [&] { return tdn_asus_aura_get_mb_light_ctrl_num_leds(5, &n); },
         "get_mb_light_ctrl_num_leds 5", 12},
        {"set_mb_mode", [&] { return tdn_asus_aura_set_mb_mode(1, -3); }, "set_mb_mode 1 -3", 12},
        {"set_mb_led_color", [&] { return tdn_asus_aura_set_mb_led_color(1, 2, rgb); },
         "set_mb_led_color 1 2 {10,20,30}", 12},
        {"get_num_gpu_light_ctrl", [&] { return tdn_asus_aura_get_num_gpu_light_ctrl(&n); },
         "get_num_gpu_light_ctrl", 1},
        {"get_gpu_light_ctrl_num_leds", [&] { return tdn_asus_aura_get_gpu_light_ctrl_num_leds(~0ull, &n); },
         "get_gpu_light_ctrl_num_leds 18446744073709551615", 1ull << 40},
        {"set_gpu_mode", [&] { return tdn_asus_aura_set_gpu_mode(0, 7); }, "set_gpu_mode 0 7", 1ull << 40},
        {"set_gpu_led_color", [&] { return tdn_asus_aura_set_gpu_led_color(3, 4, rgb); },
         "set_gpu_led_color 3 4 {10,20,30}", 1ull << 40},
    };
    for (const Case& c : cases) {
        tdc::Journal::get().clear();
        EXPECT_TRUE(c.call()) << c.name;
        // The journal was cleared for this row, so the comparison also fails if an export makes a
        // second call.
        EXPECT_EQ(calls(), std::vector<std::string>{c.made}) << c.name;
        EXPECT_EQ(n, c.count) << c.name;
    }
    // One load, made before the table, has served every row.
    EXPECT_EQ(loads, 1);
    // The kind binds to its own record and cache word.
    EXPECT_NE(bound(16, 15), nullptr);
}

TEST_F(AuraTest, NullOutPointersAndColoursAnswerFalseWithoutACallOrALoad) {
    // These are the exports that take a pointer; the two mode setters have none and so are missing
    // here.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"get_num_mb_light_ctrl", [] { return tdn_asus_aura_get_num_mb_light_ctrl(nullptr); }},
        {"get_mb_light_ctrl_num_leds", [] { return tdn_asus_aura_get_mb_light_ctrl_num_leds(0, nullptr); }},
        {"set_mb_led_color", [] { return tdn_asus_aura_set_mb_led_color(0, 0, nullptr); }},
        {"get_num_gpu_light_ctrl", [] { return tdn_asus_aura_get_num_gpu_light_ctrl(nullptr); }},
        {"get_gpu_light_ctrl_num_leds", [] { return tdn_asus_aura_get_gpu_light_ctrl_num_leds(0, nullptr); }},
        {"set_gpu_led_color", [] { return tdn_asus_aura_set_gpu_led_color(0, 0, nullptr); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_FALSE(call()) << name;
        EXPECT_TRUE(warned(name)) << name;
    }
    // The pointer is checked before the plugin is looked for, so even the first refused call
    // starts no load.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

// Records the colour pointer it is given and the bytes behind it at the time.
class ColourAura final : public tdc::AsusAuraSdkPlugin {
public:
    // Both setters record into the same place, so one check serves either of them.
    void set_mb_led_color(tdc::u64, tdc::u64, const tdc::u8* color) override { keep(color); }
    void set_gpu_led_color(tdc::u64, tdc::u64, const tdc::u8* color) override { keep(color); }
    // Static, because the engine gets its instance from the factory and the test holds no pointer
    // to it.
    static inline const tdc::u8* pointer = nullptr;
    static inline std::vector<int> bytes;

private:
    static void keep(const tdc::u8* color) {
        // The address is kept for comparing, not for reading later: the bytes are copied out
        // during the call, while the array is sure to be there.
        pointer = color;
        bytes.assign(color, color + 3);
    }
};

TEST_F(AuraTest, ThePluginReadsTheEnginesCopyOfTheColour) {
    tdc::PluginFiles::add("colour_aura.so", [] { return new ColourAura; });
    // Registered before any call has loaded a plugin of this kind, so the first setter below loads
    // this one.
    ASSERT_TRUE(engine.register_plugin_filename("AsusAuraSdk", "colour_aura.so"));
    const u8 caller[3] = {1, 2, 254};
    for (auto set : {tdn_asus_aura_set_mb_led_color, tdn_asus_aura_set_gpu_led_color}) {
        // Cleared for each setter, so that the second cannot pass on what the first one recorded.
        ColourAura::pointer = nullptr;
        ASSERT_TRUE(set(0, 0, caller));
        EXPECT_NE(ColourAura::pointer, nullptr);
        // A different address with the same bytes: the plugin is handed a copy and not the
        // caller's array.
        EXPECT_NE(ColourAura::pointer, caller);
        EXPECT_EQ(ColourAura::bytes, (std::vector<int>{1, 2, 254}));
    }
}

TEST_F(AuraTest, ScriptEntriesKeepTheLowEightBitsOfEachColourValue) {
    script.answer("get_num_mb_light_ctrl", {3});
    script.answer("get_gpu_light_ctrl_num_leds", {1099511627776.0});
    struct Case {
        const char* call;
        const char* pushed;
        const char* made;
    };
    // Colours wrap and are not clamped: 300 is 256 + 44 and gives 44, -1 gives 255 and 256 gives
    // 0. What has no integer value, such as 0/0, 1.5 or nil, gives 0, while the string '7' counts
    // as 7. A controller of -1 becomes the largest unsigned 64-bit value, and 'x' becomes 0. The
    // setters push nothing.
    const Case cases[] = {
        {"td_asus_aura.set_mb_led_color(0, 3, 300, 0, 255)", "", "set_mb_led_color 0 3 {44,0,255}"},
        {"td_asus_aura.set_gpu_led_color(1, 2, -1, 0/0, 256)", "", "set_gpu_led_color 1 2 {255,0,0}"},
        {"td_asus_aura.set_mb_led_color(-1, 0, '7', 1.5, nil)", "",
         "set_mb_led_color 18446744073709551615 0 {7,0,0}"},
        {"td_asus_aura.get_num_mb_light_ctrl()", "integer:3", "get_num_mb_light_ctrl"},
        {"td_asus_aura.get_gpu_light_ctrl_num_leds(2)", "integer:1099511627776",
         "get_gpu_light_ctrl_num_leds 2"},
        {"td_asus_aura.set_mb_mode(4, 2)", "", "set_mb_mode 4 2"},
        {"td_asus_aura.set_gpu_mode('x', 9)", "", "set_gpu_mode 0 9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(results(c.call), c.pushed) << c.call;
        EXPECT_EQ(last_call(), c.made) << c.call;
    }
}

TEST_F(AuraTest, WithoutThePluginGettersPushZeroAndEveryCallTriesToLoad) {
    // From here on loading fails, and loads counts the attempts, not the successes.
    fail_load = true;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"td_asus_aura.get_num_mb_light_ctrl()", "integer:0"},
        {"td_asus_aura.get_mb_light_ctrl_num_leds(0)", "integer:0"},
        {"td_asus_aura.get_num_gpu_light_ctrl()", "integer:0"},
        {"td_asus_aura.get_gpu_light_ctrl_num_leds(0)", "integer:0"},
        {"td_asus_aura.set_mb_mode(0, 1)", ""},
        {"td_asus_aura.set_gpu_mode(0, 1)", ""},
        {"td_asus_aura.set_mb_led_color(0, 0, 1, 2, 3)", ""},
        {"td_asus_aura.set_gpu_led_color(0, 0, 1, 2, 3)", ""},
    };
    // Goes up by one per row, which shows that a failed load is not remembered: eight rows make
    // eight attempts.
    int tries = 0;
    for (const auto& [call, pushed] : cases) {
        EXPECT_EQ(results(call), pushed) << call;
        EXPECT_EQ(loads, ++tries) << call;
    }
    EXPECT_FALSE(tdn_asus_aura_set_mb_mode(0, 1));
    fail_load = false;
    EXPECT_TRUE(tdn_asus_aura_set_mb_mode(0, 1));
    // The two calls just above add one attempt each, the first failing and the second succeeding,
    // so the total is 8 + 2 = 10.
    EXPECT_EQ(loads, tries + 2);
    // The failed attempts left nothing in the journal; init and start come from the one load that
    // worked, ahead of the call that caused it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start", "set_mb_mode 0 1"}));
}

TEST_F(LogitechTest, EachExportAndEntryPassesItsArgumentsAndAnswersThePlugins) {
    struct Case {
        const char* op;
        std::function<bool()> call;
        const char* lua;
        const char* made;
    };
    // The export and the script entry get the same arguments, so one journal line describes both.
    // The exception is set_target, where the script passes the number 5 and the plugin receives
    // the text "5".
    const std::vector<Case> cases = {
        {"set_target", [] { return tdn_logitech_led_sdk_set_target("keyboard"); }, "td_logiled.set_target(5)",
         "set_target \"5\""},
        {"set_lighting", [] { return tdn_logitech_led_sdk_set_lighting(1, 2, 3); },
         "td_logiled.set_lighting(1, 2, 3)", "set_lighting 1 2 3"},
        {"set_key_lighting", [] { return tdn_logitech_led_sdk_set_key_lighting(9, 1, 2, 3); },
         "td_logiled.set_key_lighting(9, 1, 2, 3)", "set_key_lighting 9 1 2 3"},
        {"set_pulse_lighting", [] { return tdn_logitech_led_sdk_set_pulse_lighting(1, 2, 3, 4, 5); },
         "td_logiled.set_pulse_lighting(1, 2, 3, 4, 5)", "set_pulse_lighting 1 2 3 4 5"},
        {"set_flash_lighting", [] { return tdn_logitech_led_sdk_set_flash_lighting(1, 2, 3, 4, 5); },
         "td_logiled.set_flash_lighting(1, 2, 3, 4, 5)", "set_flash_lighting 1 2 3 4 5"},
        {"stop_effects", [] { return tdn_logitech_led_sdk_stop_effects(); }, "td_logiled.stop_effects()",
         "stop_effects"},
    };
    ASSERT_NE(tdn::get_logitech_led_sdk_plugin(), nullptr);
    // Cleared once, after the load, and not per row, so that the first export's call is still at
    // the front when the loop is done.
    tdc::Journal::get().clear();
    // Each operation is run with the plugin answering 1 and then 0, so an export or entry that
    // gave a fixed answer would fail one of the two.
    for (const Case& c : cases) {
        script.answer(c.op, {1});
        EXPECT_TRUE(c.call()) << c.op;
        EXPECT_EQ(results(c.lua), "integer:1") << c.lua;
        EXPECT_EQ(last_call(), c.made) << c.lua;
        script.answer(c.op, {0});
        EXPECT_FALSE(c.call()) << c.op;
        EXPECT_EQ(results(c.lua), "integer:0") << c.lua;
    }
    EXPECT_EQ(calls().front(), "set_target \"keyboard\"");
    // A target that is no string and no number is none.
    EXPECT_EQ(results("td_logiled.set_target({})"), "integer:0");
    // The plugin is still called, with a null target; the 0 pushed is its own answer, left over
    // from the last row of the loop.
    EXPECT_EQ(last_call(), "set_target null");
}

TEST_F(LogitechTest, WithoutARegisteredFileEntriesPushZeroAndTryAgain) {
    unregister();
    EXPECT_EQ(results("td_logiled.stop_effects()"), "integer:0");
    EXPECT_EQ(results("td_logiled.set_lighting(1, 2, 3)"), "integer:0");
    EXPECT_FALSE(tdn_logitech_led_sdk_set_target("x"));
    // With no file registered there is nothing to attempt, so the three calls do not count as
    // loads. A registered file that fails to load does count, as the end of the test shows.
    EXPECT_EQ(loads, 0);
    // A file registered now is loaded by the next call.
    ASSERT_TRUE(engine.register_plugin_filename("LogitechLedSdk", file().c_str()));
    script.answer("stop_effects", {1});
    EXPECT_EQ(results("td_logiled.stop_effects()"), "integer:1");
    EXPECT_EQ(loads, 1);
    // A file that does not load is tried on every call.
    engine.plugins_unload_all();
    // Unloading drops the plugin but keeps the registered file name, which is why the calls below
    // have something to try.
    fail_load = true;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results("td_logiled.stop_effects()"), "integer:0");
    // One successful load before the unloading and three failed attempts after it.
    EXPECT_EQ(loads, 4);
}

}  // namespace
}  // namespace devices_test
