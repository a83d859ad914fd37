// The facilities that scripts on several threads share: the engine's one trackball and the
// engine's own random generator, each from several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "lua-libs/lua_results.h"
#include "maths_cases.h"
#include "tdc/maths.h"
#include "tdn/app_engine.h"
#include "tdn/aux_tools.h"

namespace {

// Two worker threads ask the engine's trackball for the same orientation while one of them also
// re-initialises it, and their answers must equal one taken beforehand on a single thread. Four
// threads then draw from the engine's random generator through Lua, and their pooled numbers must
// be the reference run. Workers write to a slot of their own in a vector sized before they start,
// so no lock is needed, and the results are read after the joins.
TEST(AuxThreads, TrackballCallsFromTwoThreadsDoNotOverlap) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(tdn_utils_trackball_init(1.0f, 200, 200));
    float expected[4];
    ASSERT_TRUE(tdn_utils_trackball_get_orientation(100, 100, 150, 100, expected));
    std::vector<std::thread> threads;
    std::vector<int> wrong(2, 0);
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // One thread also sets the trackball again, to the same settings.
                if (t == 1 && i % 10 == 0) tdn_utils_trackball_init(1.0f, 200, 200);
                float q[4];
                tdn_utils_trackball_get_orientation(100, 100, 150, 100, q);
                if (!std::equal(q, q + 4, expected)) ++wrong[t];
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, (std::vector<int>{0, 0}));
    engine.cleanup();
}

TEST(AuxThreads, Random32FromFourThreadsTakesEachStateOnce) {
    constexpr int kThreads = 4;
    // The division must leave no remainder, or the threads would draw fewer numbers than the run
    // compared against below.
    constexpr int kEach = maths_cases::kRunLength / kThreads;
    tdc::Math::srnd(static_cast<u32>(maths_cases::kRunSeed));
    std::vector<std::vector<float>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A Lua state must not be used by several threads at once, so each makes its own and
            // shares just the generator behind random32.
            auto state = tdn::test::lua_with_libraries();
            lua_State* L = state.get();
            for (int i = 0; i < kEach; ++i) {
                lua_getglobal(L, "td_utils");
                lua_getfield(L, -1, "random32");
                lua_pushnumber(L, 0);
                lua_pushnumber(L, 1);
                if (lua_pcall(L, 2, 1, 0) == LUA_OK)
                    drawn[t].push_back(static_cast<float>(lua_tonumber(L, -1)));
                lua_settop(L, 0);
            }
        });
    for (std::thread& t : threads) t.join();
    std::vector<float> all, run(maths_cases::kRun, maths_cases::kRun + maths_cases::kRunLength);
    for (const auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
    // Thread interleaving makes the order unpredictable, so both sides are sorted; a state taken
    // twice still shows as one duplicate and one missing value.
    std::sort(all.begin(), all.end());
    std::sort(run.begin(), run.end());
    EXPECT_EQ(all, run);
}

}  // namespace
