// Two threads on one PhysX 5 scene: one steps it and fetches the particles' results while the other
// copies the particles' positions into a vertex pool, through the plugin's interface and as two
// script threads through td_physx5 (clean under the thread sanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "lua-libs/lua_results.h"
#include "physx5_real.h"

namespace {

using physx5_test::FluidBox;
using physx5_test::RealTest;

TEST_F(RealTest, OneThreadStepsTheSceneWhileAnotherCopiesThePositionsOut) {
    FluidBox box;
    box.nx = box.ny = box.nz = 4;
    const Made m = make(box);
    tdc::VertexPool* out = pool(64);
    std::atomic<bool> stepping{true};
    std::atomic<int> failed{0};
    std::thread stepper([&] {
        for (int i = 0; i < 120; ++i)
            if (!px->run_simulation_step(m.scene, physx5_test::kStep) ||
                !px->fetch_results_particle_system(m.scene))
                ++failed;
        stepping = false;
    });
    std::thread copier([&] {
        int copies = 0;
        while (stepping || copies == 0) {
            px->particle_system_position_to_vertex_pool(m.particles, out, 0);
            ++copies;
        }
    });
    stepper.join();
    copier.join();
    EXPECT_EQ(failed, 0);
    // Once both are done: the block fell and stayed in the box.
    px->particle_system_position_to_vertex_pool(m.particles, out, 0);
    const std::vector<float> p = points(out);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_LE(std::max(std::fabs(p[3 * i]), std::fabs(p[3 * i + 2])), box.inner) << i;
        EXPECT_LT(p[3 * i + 1], box.corner[1]) << i;
        EXPECT_GE(p[3 * i + 1], 0.0f) << i;
    }
    EXPECT_EQ(plugin_warnings(), 0u) << ::testing::PrintToString(warnings());
}

TEST_F(RealTest, AScriptThreadCopiesIntoAVertexPoolWhileAnotherStepsTheScene) {
    FluidBox box;
    box.nx = box.ny = box.nz = 4;
    const Made m = make(box);
    int out = 0;
    tdc::VertexPool* scripted = pool(64, {}, &out);
    const std::string ids = "S, P, POOL = " + std::to_string(m.scene) + ", " + std::to_string(m.particles) +
                            ", " + std::to_string(out) + "\n";
    std::string stepped, copied;
    std::thread stepper([&] {
        auto state = tdn::test::lua_with_libraries();
        stepped = tdn::test::eval(state.get(), ids + R"(
            local function yes(v) return v == 1 or v == true end
            local n = 0
            for i = 1, 120 do
              if yes(td_physx5.run_simulation_step(S, 1 / 60)) and
                 yes(td_physx5.fetch_results_particle_system(S)) then n = n + 1 end
            end
            return n
        )");
    });
    std::thread copier([&] {
        auto state = tdn::test::lua_with_libraries();
        copied = tdn::test::eval(state.get(), ids + R"(
            for i = 1, 200 do td_physx5.particle_system_position_to_vertex_pool(P, POOL, 0) end
            local x, y = td_vertex_pool.vertex_get_position(POOL, 0)
            return y > 0
        )");
    });
    stepper.join();
    copier.join();
    EXPECT_EQ(stepped, "120");
    // The script's copies reached the pool, which held zeros: a particle is never lower than its rest
    // offset over the floor.
    EXPECT_EQ(copied, "true");
    // Once the steps are done, one more copy holds what the plugin holds.
    tdc::VertexPool* direct = pool(64);
    px->particle_system_position_to_vertex_pool(m.particles, direct, 0);
    auto state = tdn::test::lua_with_libraries();
    tdn::test::eval(state.get(), ids + "td_physx5.particle_system_position_to_vertex_pool(P, POOL, 0)");
    EXPECT_EQ(points(scripted), points(direct));
    EXPECT_EQ(plugin_warnings(), 0u) << ::testing::PrintToString(warnings());
}

}  // namespace
