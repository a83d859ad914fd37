// demos/physx5_fluid.xml run in process on the OpenGL renderer (headless): after its frames the
// vertex pool holds, bit for bit, the positions of the same fluid run here directly on the solver
// library among the same five boxes, stepped as many times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fluid_box.h"
#include "physx_demo.h"
#include "tdc/vertex_pool.h"

namespace {

constexpr int kFrames = 120;
constexpr tdc::u64 kCount = 4000;

using FluidGlTest = physx3_test::DemoGlTest;

// The window's first vertex pool of that many points; null if there is none.
tdc::VertexPool* find_pool(tdn::Window3d* w, tdc::u64 count) {
    for (tdc::u32 node = 1; node < 65536; ++node)
        if (auto* p = static_cast<tdc::VertexPool*>(w->node(node, tdc::NODE_TYPE_VERTEX_POOL)))
            if (p->get_pool_size() == count) return p;
    return nullptr;
}

TEST_F(FluidGlTest, ThePoolHoldsTheSolverLibrarysPositions) {
    tdn::Window3d* w = run_demo("PhysX5", TDN_PHYSX5_PLUGIN, "physx5_fluid.xml", kFrames);
    ASSERT_NE(w, nullptr);
    tdc::VertexPool* pool = find_pool(w, kCount);
    ASSERT_NE(pool, nullptr);

    // The demo's box and block, its offsets and its two settings, as its script gives them.
    physx5_test::FluidBox box = physx5_test::FluidBox::square(0.6, 20, 10, -0.475);
    box.more = [](pbd::Settings& s) {
        pbd::set_1f(s, "fluidRestDistance", 2 * 0.025f);
        pbd::set_1i(s, "numIterations", 2);
    };
    const std::vector<float> want = box.own_run(kFrames);
    const float* got = pool->get_position_ptr();
    constexpr size_t stride = sizeof(tdc::PoolVertex) / sizeof(float);
    size_t differ = 0;
    for (size_t i = 0; i < kCount; ++i)
        differ += std::memcmp(got + i * stride, &want[4 * i], 3 * sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u);
    // The fluid moved and stayed inside the walls.
    for (size_t i = 0; i < kCount; ++i) {
        EXPECT_LE(std::max(std::fabs(got[i * stride]), std::fabs(got[i * stride + 2])), box.inner) << i;
        EXPECT_GE(got[i * stride + 1], 0.0f) << i;
    }
    EXPECT_NE(got[1], box.block()[1]);
}

}  // namespace
