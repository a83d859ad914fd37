#pragma once
// Started engines for the tweak-bar tests: with the recording fake offered in process as
// "AntTweakBar.so", or with the real plugin file registered, initialised and given a size.

#include <gtest/gtest.h>

#include <atomic>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/twbar_plugin.h"
#include "tdn/twbar.h"

TDN_RECORDING_PLUGIN_OF(AntTweakBar)

namespace twbar_test {

using FakeTwBar = test_fakes::RecordingPlugin<tdc::TwBarPlugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::TwBarPlugin>;

class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("AntTweakBar.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeTwBar(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("AntTweakBar", "AntTweakBar.so"));
        script.answer("initialize", {1});
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
};

inline constexpr int kWidth = 640, kHeight = 480;

class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("AntTweakBar", TDN_TWBAR_PLUGIN));
        ASSERT_TRUE(tdn_twbar_init(false));
        tdn_twbar_resize(kWidth, kHeight);
    }

    // A bar at (10, 10), 200 pixels wide: its rows' tops are 30, 48, 66, ...
    static int make_bar(const char* name = "bar") {
        int bar = 0;
        EXPECT_TRUE(tdn_twbar_create(name, "position='10 10' size='200 0'", &bar));
        return bar;
    }
    static int row_y(int row) { return 10 + tdc::kTwBarTitleHeight + row * tdc::kTwBarRowHeight + 8; }
    // Left button press (and release) at a point.
    static void click(int x, int y) {
        tdn_twbar_mouse_move(x, y);
        EXPECT_EQ(tdn_twbar_mouse_button(1, 1), 1);
        EXPECT_EQ(tdn_twbar_mouse_button(0, 1), 1);
    }
    // A left drag from x to x + dx along a row.
    static void drag(int x, int y, int dx) {
        tdn_twbar_mouse_move(x, y);
        EXPECT_EQ(tdn_twbar_mouse_button(1, 1), 1);
        EXPECT_EQ(tdn_twbar_mouse_move(x + dx, y), 1);
        EXPECT_EQ(tdn_twbar_mouse_button(0, 1), 1);
    }
};

}  // namespace twbar_test
