// The nodes a plugin keeps, through tdc::NodeWatch: a bound object that is killed reads null at the
// plugin's next sync, which then moves nothing.

#include <gtest/gtest.h>

#include "box2d_fixture.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "fakes/null_window.h"
#include "tdc/node_watch.h"
#include "tdn/box2d.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using box2d_test::EngineTest;

// Binds an actor's object at apply_transform and moves every bound object at each step, as a
// physics plugin that keeps its objects does.
class BindingPlugin : public tdc::Box2DPlugin {
public:
    bool init() override {
        watch.start();
        return true;
    }
    void terminate() override { watch.stop(); }
    bool actor_apply_transform(int actor, tdc::Node* object) override { return watch.keep(actor, object); }
    bool world_step_simulation(int world, float time_step, int, int) override {
        auto* object = static_cast<tdc::Object*>(watch.find(static_cast<tdc::NodeWatch::Key>(world)));
        if (!object) return false;
        object->set_position(time_step, 2, 3);
        return true;
    }

    tdc::NodeWatch watch;
};

class NodeWatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
        tdc::PluginFiles::add("binding.so", [this] { return plugin = new BindingPlugin; });
        ASSERT_TRUE(engine.register_plugin_filename("Box2D", "binding.so"));
        ASSERT_TRUE(tdn_box2d_load_plugin());
    }
    // What a frame does first: the window's copy catches up, and killed nodes go.
    void refresh() {
        tdn::scene_registry_refresh(tdn::engine_kernel()->scene->registry.get(), window->registry.get());
    }
    tdn::Window3d* window = nullptr;
    BindingPlugin* plugin = nullptr;
};

TEST_F(NodeWatchTest, AKilledObjectReadsNullAtTheNextSync) {
    int object = 0, other = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(tdn_object_create(&other));
    ASSERT_TRUE(tdn_box2d_actor_apply_transform(1, object));
    ASSERT_TRUE(tdn_box2d_actor_apply_transform(2, other));
    EXPECT_TRUE(tdn_box2d_world_step_simulation(1, 0.5f, 0, 0));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x, 0.5f);

    ASSERT_TRUE(tdn_node_kill(0, object));
    refresh();
    EXPECT_EQ(plugin->watch.find(1), nullptr);
    EXPECT_FALSE(tdn_box2d_world_step_simulation(1, 0.25f, 0, 0));  // nothing to move, nothing touched
    // The other binding stays.
    EXPECT_TRUE(tdn_box2d_world_step_simulation(2, 0.25f, 0, 0));
    ASSERT_TRUE(tdn_object_get_position(other, &x, &y, &z));
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(plugin->watch.size(), 2u);
}

TEST(NodeWatch, KeepsOnlyWhileStartedAndForgetsAtStop) {
    tdc::NodeWatch watch;
    tdc::Object a;
    EXPECT_FALSE(watch.keep(1, &a));  // a killed node could not be told
    watch.start();
    watch.start();
    EXPECT_TRUE(watch.keep(1, &a));
    EXPECT_EQ(watch.find(1), &a);
    EXPECT_TRUE(watch.keep(1, nullptr));
    EXPECT_EQ(watch.find(1), nullptr);
    EXPECT_EQ(watch.size(), 0u);
    {
        tdc::Object b;
        EXPECT_TRUE(watch.keep(2, &b));
        EXPECT_TRUE(watch.keep(3, &b));
        EXPECT_TRUE(watch.keep(4, &a));
    }
    EXPECT_EQ(watch.find(2), nullptr);
    EXPECT_EQ(watch.find(3), nullptr);
    EXPECT_EQ(watch.find(4), &a);
    watch.forget(4);
    EXPECT_EQ(watch.find(4), nullptr);
    EXPECT_TRUE(watch.keep(5, &a));
    watch.stop();
    EXPECT_EQ(watch.find(5), nullptr);
    EXPECT_FALSE(watch.keep(5, &a));
}

}  // namespace
