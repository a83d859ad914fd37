// Script threads make, fill, draw and free render sets while another steps a scene of the one
// PhysX 3 plugin.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx3_fixture.h"

namespace {

using physx3_test::RealTest;

// The ball script and the two churn scripts share one engine and one plugin, so this exercises the
// locking between stepping and the render set table. The strings hold the scripts' results, one
// per thread, so no two threads write the same one.
TEST_F(RealTest, RenderSetsChurnWhileASceneSteps) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    std::string stepped;
    std::vector<std::string> churned(2);
    // A Lua state must not be entered by two threads at once, so the stepper opens its own here.
    // The balls start 1.5 apart in x, from -4.5 to 6, at heights 3 to 10. After 240 steps of 1/60,
    // four simulated seconds, a ball counts as resting when its y is within 0.05 of 0.5.
    std::thread stepper([&stepped] {
        auto state = tdn::test::lua_with_libraries();
        stepped = tdn::test::eval(state.get(), R"(
            local s = td_physx3.create_scene(0, 1)
            td_physx3.create_actor_plane(s, 0, 1, 0, 0, 0)
            local balls = {}
            for i = 1, 8 do balls[i] = td_physx3.create_actor_sphere(s, i * 1.5 - 6, 2 + i, 0, 0.5, 1, 0) end
            for i = 1, 240 do td_physx3.run_simulation_step(s, 1/60) end
            local resting = 0
            for _, b in ipairs(balls) do
              local x, y = td_physx3.actor_get_position(b)
              if math.abs(y - 0.5) < 0.05 then resting = resting + 1 end
            end
            return resting
        )");
    });
    // The vector of results has its full size before any thread starts, so the references captured
    // below stay valid.
    std::vector<std::thread> churners;
    for (std::string& out : churned)
        churners.emplace_back([&out] {
            auto state = tdn::test::lua_with_libraries();
            // Entry e gets id e + 1 and state e % 2, so 8 of the 16 entries are marked for
            // drawing. The drawing result is ignored; what counts is that the allocation gave a
            // positive id in all 200 rounds.
            out = tdn::test::eval(state.get(), R"(
                local kept = 0
                for i = 1, 200 do
                  local set = td_physx3.rb_alloc_actors(16)
                  for e = 0, 15 do
                    td_physx3.rb_set_actor_id(set, e, e + 1)
                    td_physx3.rb_set_actor_render_state(set, e, e % 2)
                  end
                  td_physx3.rb_render_all_actors(set, 1)
                  td_physx3.rb_free_actors(set)
                  if set > 0 then kept = kept + 1 end
                end
                return kept
            )");
        });
    // The strings may be read only after the joins, which also guarantee that no script is still
    // allocating when the table is checked.
    stepper.join();
    for (std::thread& t : churners) t.join();
    EXPECT_EQ(stepped, "8");
    for (const std::string& out : churned) EXPECT_EQ(out, "200");
    // Every round frees the set it made, so an entry left here means a free was lost among the
    // concurrent calls.
    EXPECT_TRUE(tdn::engine_kernel()->physics_actor_sets.empty());
}

}  // namespace
