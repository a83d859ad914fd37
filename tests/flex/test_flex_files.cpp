// The recording fake and the real plugin as plugin files loaded through the kernel: the fake's
// script reaches the file's plugin, and each file binds to the kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flex_fixture.h"

namespace {

using flex_test::EngineTest;

TEST_F(EngineTest, TheFakeAsAPluginFileAnswersWhatItsScriptSays) {
    test_fakes::FakePluginFile file(TDN_FAKE_FLEX_PLUGIN);
    ASSERT_NE(file.script(), nullptr) << TDN_FAKE_FLEX_PLUGIN;
    test_fakes::PluginScript& script = *file.script();
    script.clear();
    // The answers are in place before the file is registered, so the first call that reaches the
    // plugin already finds them.
    script.answer("solver_create", {5});
    script.answer("get_version", {7});
    ASSERT_TRUE(engine.register_plugin_filename("FleX", TDN_FAKE_FLEX_PLUGIN));
    int solver = 0, version = 0;
    ASSERT_TRUE(tdn_flex_solver_create(64, &solver));
    EXPECT_EQ(solver, 5);
    EXPECT_TRUE(tdn_flex_get_version(&version));
    EXPECT_EQ(version, 7);
    // init and start come ahead of the call that needed the plugin, and neither repeats for the
    // second call.
    const std::vector<std::string> want = {"init", "start", "solver_create 64", "get_version"};
    EXPECT_EQ(calls(), want);
    // Unloads while file is still in scope, and only then empties the script the plugin answers
    // from.
    engine.plugins_unload_all();
    script.clear();
}

TEST_F(EngineTest, TheRealPluginFileBindsToTheKindAndNamesItsDevice) {
    ASSERT_TRUE(engine.register_plugin_filename("FleX", TDN_FLEX_PLUGIN));
    // Room for 127 characters and the terminator.
    char name[128];
    ASSERT_TRUE(tdn_flex_get_compute_device_name(name));
    EXPECT_STREQ(name, "CPU");
    // Looked at after the name call, by which time the plugin must have been loaded and bound to
    // its slot.
    ASSERT_NE(slot(), nullptr);
    EXPECT_EQ(slot()->get_type(), 11u);
    EXPECT_STREQ(slot()->get_name(), "FleX");
    int version = 0;
    EXPECT_TRUE(tdn_flex_get_version(&version));
    EXPECT_EQ(version, 100);
    EXPECT_TRUE(tdn_flex_set_device_index(0));
    EXPECT_TRUE(tdn_flex_stop());
}

}  // namespace
