// Two script threads step two worlds of the one Box2D plugin at once.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "box2d_lua.h"
#include "box2d_real.h"

namespace {

using box2d_test::RealTest;

// Runs the same Lua script on two threads, each with its own Lua state and world. A script drops
// eight boxes onto a static floor, steps 240 times by 1/60 s and returns how many came to rest.
TEST_F(RealTest, TwoScriptThreadsStepTwoWorldsAtOnce) {
    std::string results[2];
    auto script = [&results](int n) {
        auto state = box2d_test::lua_with_libraries();
        results[n] = tdn::test::eval(state.get(), R"(
            local w = td_box2d.world_init()
            td_box2d.world_create_actor_box(w, 0, -1, 10, 1, "static", 1, 0.6, 0)
            local boxes = {}
            for i = 1, 8 do
              boxes[i] = td_box2d.world_create_actor_box(w, i - 4.5, 2 + i, 0.4, 0.4, "dynamic", 1, 0.6, 0)
            end
            for i = 1, 240 do td_box2d.world_step_simulation(w, 1/60, 8, 3) end
            local resting = 0
            for _, b in ipairs(boxes) do
              local x, y = td_box2d.actor_get_transform(b)
              if math.abs(y - 0.4) < 0.05 then resting = resting + 1 end
            end
            td_box2d.world_terminate(w)
            return resting
        )");
    };
    std::thread a(script, 0), b(script, 1);
    // Both joins have to come before the checks: the threads write their own elements of `results`
    // without a lock, and joining makes those writes visible here.
    a.join();
    b.join();
    EXPECT_EQ(results[0], "8");
    EXPECT_EQ(results[1], "8");
}

}  // namespace
