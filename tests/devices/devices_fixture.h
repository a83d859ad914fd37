#pragma once
// A started engine (fakes/plugin_engine_test.h) with the recording fake of one device interface
// offered in process as "<kind>.so" and registered for the kind, and a Lua state with every script
// library (lua-libs/lua_results.h).

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/engine_state.h"
#include "engine/plugins.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/lua_results.h"
#include "tdc/leap_motion.h"
#include "tdc/led_sdk.h"
#include "tdc/vr.h"

TDN_RECORDING_PLUGIN_OF(AsusAuraSdk)
TDN_RECORDING_PLUGIN_OF(LogitechLedSdk)
TDN_RECORDING_PLUGIN_OF(LeapMotion)
TDN_RECORDING_PLUGIN_OF(OpenVR)

namespace devices_test {

template <class Interface>
class FakeDeviceTest : public tdn::test::WithLua<test_fakes::PluginEngineTest<Interface>> {
protected:
    using Table = tdc::PluginTable<Interface>;
    void SetUp() override {
        tdn::test::WithLua<test_fakes::PluginEngineTest<Interface>>::SetUp();
        tdc::PluginFiles::add(file(), [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new test_fakes::RecordingPlugin<Interface>(script);
        });
        ASSERT_TRUE(this->engine.register_plugin_filename(Table::kind, file().c_str()));
    }
    static std::string file() { return std::string(Table::kind) + ".so"; }
    // Forgets the registered file: every load then fails.
    void unregister() { ASSERT_TRUE(this->engine.register_plugin_filename(Table::kind, "")); }

    // The plugin the kind's record and cache word hold (null for none), checked to be the same.
    tdc::Plugin* bound(tdc::u32 record, tdc::u32 cache_word) {
        tdc::Plugin* in_record = tdn::engine_kernel()->plugins[record].plugin;
        EXPECT_EQ(tdn::engine_state_get()->plugin_cache[cache_word].load(), in_record);
        return in_record;
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    // Every load of the file fails (the file is there, the plugin is not made).
    std::atomic<bool> fail_load{false};
};

}  // namespace devices_test
