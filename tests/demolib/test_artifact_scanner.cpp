// The artifact scanner's exports and td_as on the recording fake of its slot table: the plugin-id
// and window checks before any call, the render target by id, scans with and without a result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/lua_results.h"
#include "tdc/artifact_scanner.h"
#include "tdn/artifact_scanner.h"
#include "tdn/render_target.h"

// Drives the tdn_as calls and the td_as script functions against a fake plugin that journals each
// slot call, then compares the journal with the expected list. The fixture offers the plugin
// through a factory that counts its loads and adds one window, addressed as 0. Tests clear the
// journal after creating the plugin, so that only the calls under test remain.
TDN_RECORDING_PLUGIN_OF(ArtifactScanner)

namespace demolib_test {
namespace {

using Calls = std::vector<std::string>;

class ArtifactScanner : public test_fakes::PluginEngineTest<tdc::ArtifactScannerPlugin> {
protected:
    void SetUp() override {
        PluginEngineTest::SetUp();
        // The factory runs when the plugin is loaded, not at registration, so loads shows which
        // call triggered it.
        tdc::PluginFiles::add("Scanner.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new test_fakes::RecordingPlugin<tdc::ArtifactScannerPlugin>(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("ArtifactScanner", "Scanner.so"));
        ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
        // 12 differs from the -1 that the tests start with and from the 0 of a refused script
        // scan, so a result must have come from the slot.
        script.answer("get_scan_result", {12});
    }
    // Leaves out the plugin's lifecycle calls, so the expected lists name the scanner's own slots
    // only.
    Calls slot_calls() {
        Calls out;
        for (const std::string& c : calls())
            if (c != "init" && c != "start" && c != "stop" && c != "terminate") out.push_back(c);
        return out;
    }

    test_fakes::PluginScript script;
    int loads = 0;
};

TEST_F(ArtifactScanner, EveryCallButCreateNeedsTheLoadedPluginItsIdAndAWindow) {
    int result = -1;
    EXPECT_FALSE(tdn_as_reset(0, 1));
    EXPECT_FALSE(tdn_as_scan(0, 1, 1, &result));
    EXPECT_EQ(loads, 0);
    int id = 0, again = 0;
    // The first argument makes no difference here: 99 and 0 give the same id from a single load,
    // and a null output is accepted.
    ASSERT_TRUE(tdn_as_create(99, &id));
    ASSERT_TRUE(tdn_as_create(0, &again));
    EXPECT_TRUE(tdn_as_create(0, nullptr));
    EXPECT_EQ(id, again);
    EXPECT_EQ(loads, 1);
    tdc::Journal::get().clear();
    // One wrong thing at a time: an id one too high, window 7 that does not exist, an id one too
    // low. Each is refused before a slot is reached, and result keeps its -1.
    EXPECT_FALSE(tdn_as_scan(0, id + 1, 1, &result));
    EXPECT_FALSE(tdn_as_set_render_target(7, id, 1));
    EXPECT_FALSE(tdn_as_cleanup(7, id));
    EXPECT_FALSE(tdn_as_reset(0, id - 1));
    EXPECT_TRUE(slot_calls().empty());
    EXPECT_EQ(result, -1);

    // The flag arrives as a bool: 2 is recorded as true, 0 as false.
    EXPECT_TRUE(tdn_as_scan(0, id, 2, &result));
    EXPECT_EQ(result, 12);
    EXPECT_TRUE(tdn_as_scan(0, id, 0, nullptr));  // no result asked: slot 17 is not called
    EXPECT_TRUE(tdn_as_scan_threaded(0, id, 1, &result));
    EXPECT_TRUE(tdn_as_reset(0, id));
    EXPECT_TRUE(tdn_as_cleanup(0, id));
    EXPECT_EQ(slot_calls(), (Calls{"scan ptr true", "get_scan_result", "scan ptr false",
                                   "scan_threaded ptr true", "get_scan_result", "reset", "cleanup ptr"}));
}

TEST_F(ArtifactScanner, TheRenderTargetByItsId) {
    int id = 0, target = 0;
    ASSERT_TRUE(tdn_as_create(0, &id));
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &target, 16, 8, 3, 1, false, false, 0, false, false));
    // An id that matches no render target still reaches the plugin, as a null target, and the call
    // answers true.
    EXPECT_TRUE(tdn_as_set_render_target(0, id, 424242));
    EXPECT_TRUE(tdn_as_set_render_target(0, id, target));
    EXPECT_EQ(slot_calls(), (Calls{"set_render_target null", "set_render_target ptr"}));
}

TEST_F(ArtifactScanner, ScriptScansCheckTheIdThemselves) {
    auto L = tdn::test::lua_with_libraries();
    // Before a create, a script scan answers 0 instead of raising an error, and does not load the
    // plugin.
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.scan(1, 1)"), "integer:0");
    EXPECT_EQ(loads, 0);
    const std::string id = tdn::test::results(L.get(), "td_as.create()");
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.create()"), id);
    EXPECT_EQ(loads, 1);
    // Results read as type:value, so the text after the colon is the bare id to paste into the
    // next scripts.
    const std::string n = id.substr(id.find(':') + 1);
    tdc::Journal::get().clear();
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.scan(" + n + " + 1, 1)"), "integer:0");
    EXPECT_TRUE(slot_calls().empty());
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.scan(" + n + ", 1)"), "integer:12");
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.scan_threaded(" + n + ", 0)"), "integer:12");
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.reset(" + n + ")"), "");
    EXPECT_EQ(tdn::test::results(L.get(), "td_as.cleanup(" + n + ")"), "");
    EXPECT_EQ(slot_calls(), (Calls{"scan ptr true", "get_scan_result", "scan_threaded ptr false",
                                   "get_scan_result", "reset", "cleanup ptr"}));
}

}  // namespace
}  // namespace demolib_test
