// Plugin files loaded through the kernel from registered files: the recording fake built as a file
// (tdn_fake_plugin), driven by the same script as in process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box2d_fixture.h"
#include "tdn/box2d.h"

namespace {

using box2d_test::EngineTest;

TEST_F(EngineTest, TheFakeAsAPluginFileIsDrivenByItsScriptAndJournals) {
    test_fakes::FakePluginFile file(TDN_FAKE_BOX2D_PLUGIN);
    ASSERT_NE(file.script(), nullptr) << TDN_FAKE_BOX2D_PLUGIN;
    test_fakes::PluginScript& script = *file.script();
    script.clear();
    script.answer("world_init", {5});
    script.outputs("actor_get_transform", {1.5, 2.5, 0.5});
    ASSERT_TRUE(engine.register_plugin_filename("Box2D", TDN_FAKE_BOX2D_PLUGIN));
    int world = 0;
    ASSERT_TRUE(tdn_box2d_world_init(&world));
    EXPECT_EQ(world, 5);
    ASSERT_NE(slot(), nullptr);
    EXPECT_STREQ(slot()->get_plugin_directory(), (std::string(TDN_TEST_BINARY_DIR) + "/").c_str());
    float x = 0, y = 0, a = 0;
    EXPECT_TRUE(tdn_box2d_actor_get_transform(7, &x, &y, &a));
    EXPECT_EQ(x + y + a, 4.5f);
    const std::vector<std::string> want = {"init", "start", "world_init {0,-9.81,0,1}",
                                           "actor_get_transform 7 {0} {0} {0}"};
    EXPECT_EQ(calls(), want);

    // Unloaded and loaded again, the file keeps its script while the test holds it.
    engine.plugins_unload_all();
    script.fail("world_init");
    EXPECT_FALSE(tdn_box2d_world_init(&world));
    EXPECT_EQ(world, 0);
    script.clear();
}

TEST_F(EngineTest, ThePluginFileBuiltHereKnowsItsDirectoryAndAnInProcessOneNone) {
    ASSERT_TRUE(engine.register_plugin_filename("Box2D", TDN_BOX2D_PLUGIN));
    ASSERT_TRUE(tdn_box2d_load_plugin());
    const std::string path = TDN_BOX2D_PLUGIN;
    EXPECT_STREQ(slot()->get_plugin_directory(), path.substr(0, path.rfind('/') + 1).c_str());
    engine.plugins_unload_all();
    tdc::PluginFiles::add("in_process.so", [] { return new tdc::Box2DPlugin; });
    ASSERT_TRUE(engine.register_plugin_filename("Box2D", "in_process.so"));
    ASSERT_TRUE(tdn_box2d_load_plugin());
    EXPECT_EQ(slot()->get_plugin_directory(), nullptr);
}

}  // namespace
