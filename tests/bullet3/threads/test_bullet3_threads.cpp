// One script thread steps a scene of the one Bullet3 plugin while another makes and kills actors in
// a second scene.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "bullet3_real.h"
#include "lua-libs/lua_results.h"

namespace {

using bullet3_test::RealBulletTest;

// Two threads drive the plugin at the same moment, each with a Lua state and a scene of its own,
// so the plugin is what they share. One lets eight balls come to rest; the other makes, steps and
// kills a box 200 times. Each script returns its counts as text for the main thread to check.
TEST_F(RealBulletTest, OneThreadStepsASceneWhileAnotherMakesAndKillsActors) {
    std::string stepped, churned;
    std::thread a([&stepped] {
        // One state per thread, because a Lua state must not be used by two threads at once.
        auto state = tdn::test::lua_with_libraries();
        stepped = tdn::test::eval(state.get(), R"(
            local s = td_bullet3.scene_create()
            td_bullet3.scene_add_actor(s, td_bullet3.actor_create_static_plane(0, 1, 0, 0, 0))
            local balls = {}
            for i = 1, 8 do
              balls[i] = td_bullet3.actor_create_sphere(0.5, i * 1.5 - 6, 2 + i, 0, 1, i)
              td_bullet3.scene_add_actor(s, balls[i])
            end
            for i = 1, 240 do td_bullet3.scene_step_simulation(s, 1/60, 1, 1/60) end
            local resting = 0
            for _, b in ipairs(balls) do
              local x, y = td_bullet3.actor_get_position(b)
              if math.abs(y - 0.5) < 0.05 then resting = resting + 1 end
            end
            td_bullet3.scene_kill(s)
            return resting
        )");
    });
    std::thread b([&churned] {
        auto state = tdn::test::lua_with_libraries();
        churned = tdn::test::eval(state.get(), R"(
            local s = td_bullet3.scene_create()
            local made = 0
            for i = 1, 200 do
              local a = td_bullet3.actor_create_box(0.25, 0.25, 0.25, 0, 5, 0, 1, 0)
              td_bullet3.scene_add_actor(s, a)
              td_bullet3.scene_step_simulation(s, 1/60, 1, 1/60)
              td_bullet3.actor_kill(a)
              if a > 0 then made = made + 1 end
            end
            local n = td_bullet3.scene_get_num_collision_objects(s)
            td_bullet3.scene_kill(s)
            return made .. " " .. n
        )");
    });
    // Both joins come before the strings are read; the threads write them by reference, and an
    // earlier read would be a data race.
    a.join();
    b.join();
    // The balls stand 1.5 apart and are 1 wide, so they fall side by side without touching and all
    // eight come to rest near 0.5.
    EXPECT_EQ(stepped, "8");
    // All 200 boxes got a positive id, and none is left in the scene after the kills.
    EXPECT_EQ(churned, "200 0");
}

}  // namespace
