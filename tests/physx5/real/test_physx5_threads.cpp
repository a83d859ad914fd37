// Two threads on one PhysX 5 scene: one steps it and fetches the particles' results while the other
// copies the particles' positions into a vertex pool (clean under the thread sanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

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

}  // namespace
