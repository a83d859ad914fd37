// Two script threads update two solvers of the one FleX plugin at once.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "flex_fixture.h"

namespace {

using flex_test::RealTest;

// Each thread opens its own Lua state and makes its own solver and particles, so the two scripts
// share nothing but the plugin.
TEST_F(RealTest, TwoScriptThreadsUpdateTwoSolversAtOnce) {
    std::string results[2];
    // The scripts need no lock for their results: each writes its own slot, and the slots are read
    // after both joins.
    auto script = [&results](int n) {
        auto state = flex_test::lua_with_libraries();
        // The particles form a 5 x 5 x 5 block with 0.1 spacing: i = 37 lands at x 0.2, y 0.6, z
        // 0.2. They fall onto the plane y = 0 for 120 steps of 1/60, two seconds in total, and the
        // script returns how many ended at or above 0.099.
        results[n] = tdn::test::eval(state.get(), R"(
            local count = 125
            local s = td_flex.solver_create(count)
            local p = td_flex.particles_create(count)
            local phase = td_flex.make_phase(0, 1048576, 0)
            for i = 0, count - 1 do
              td_flex.particles_set_position(p, i, (i % 5) * 0.1, 0.5 + (i // 25) * 0.1, ((i // 5) % 5) * 0.1, 1)
              td_flex.particles_set_phase(p, i, phase)
            end
            td_flex.particles_update_active(p, count)
            td_flex.solver_set_particles(s, p)
            td_flex.solver_set_param_collision_plane(s, 0, 0, 1, 0, 0)
            td_flex.solver_set_param_1i(s, "numPlanes", 1)
            td_flex.solver_update_params(s)
            for i = 1, 120 do td_flex.solver_update(s, 1/60, 2) end
            td_flex.solver_get_particles(s, p)
            local above = 0
            for i = 0, count - 1 do
              local x, y = td_flex.particles_get_position(p, i)
              if y >= 0.099 then above = above + 1 end
            end
            td_flex.solver_kill(s)
            td_flex.particles_kill(p)
            return above
        )");
    };
    std::thread a(script, 0), b(script, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], "125");
    EXPECT_EQ(results[1], "125");
}

}  // namespace
