// Getters called from several script threads at once.

#include <thread>

#include "plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

// A plugin whose start takes a while, so that the other callers arrive while it loads.
class SlowPlugin : public tdc::Plugin {
public:
    SlowPlugin() : tdc::Plugin(tdc::PLUGIN_TYPE_GENERAL, "Spout") {}
    bool start() override {
        tdc::ThreadSleep(20);
        return true;
    }
};

TEST_F(PluginTest, GetterOnFourThreadsLoadsOnce) {
    std::atomic<int> loads{0};
    tdc::PluginFiles::add("spout.so", [&]() -> tdc::Plugin* {
        ++loads;
        return new SlowPlugin;
    });
    ASSERT_TRUE(engine.register_plugin_filename("Spout", "spout.so"));

    // Several rounds, each from an empty cache: load by four threads, then unload.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        loads = 0;
        std::atomic<int> ready{0};
        tdc::Plugin* got[4] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < 4) std::this_thread::yield();
                got[t] = tdn::get_spout_plugin();
            });
        }
        for (auto& th : threads) th.join();
        ASSERT_NE(got[0], nullptr);
        for (tdc::Plugin* p : got) EXPECT_EQ(p, got[0]);
        EXPECT_EQ(loads.load(), 1);
        EXPECT_EQ(tdc::PluginMgr::get().count(), 1u);
        EXPECT_EQ(engine.unload_plugin(got[0]->get_id()), 1);
    }
}

}  // namespace
