#pragma once
// A started engine with the real PhysX 5 plugin file registered and loaded through the engine's
// getter; the tests reach it through its interface. Scenes, vertex pools and the fluid box made in
// it.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/plugins.h"
#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fluid_box.h"
#include "tdc/physx_plugins.h"
#include "tdc/vertex_pool.h"
#include "tdn/vertex_pool.h"

namespace physx5_test {

class RealTest : public test_fakes::PluginEngineTest<tdc::PhysX5Plugin> {
protected:
    void SetUp() override {
        PluginEngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("PhysX5", TDN_PHYSX5_PLUGIN));
        px = dynamic_cast<tdc::PhysX5Plugin*>(tdn::get_physx5_plugin());
        ASSERT_NE(px, nullptr) << ::testing::PrintToString(warnings());
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
    }

    // A scene of gravity (0, -10, 0) over a sweep of the default bounds.
    int scene(tdc::u32 solver_type = 1) {
        tdc::PhysXSceneDescSolver d;
        std::memset(&d, 0, sizeof d);
        d.desc.gravity[1] = -10.0f;
        d.desc.broadphase = tdc::kPhysXBroadphaseSap;
        d.solver_type = solver_type;
        return px->create_scene(&d);
    }

    // A vertex pool of `count` points holding `xyz` (three floats a point, as many as there are).
    tdc::VertexPool* pool(tdc::u64 count, const std::vector<float>& xyz = {}, int* id_out = nullptr) {
        int id = 0;
        EXPECT_TRUE(TDN_C_VertexPool_Init(count, false, false, 0, &id));
        for (size_t i = 0; 3 * i + 2 < xyz.size() && i < count; ++i)
            EXPECT_TRUE(
                TDN_C_VertexPool_SetVertexPosition(id, i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1));
        if (id_out) *id_out = id;
        return static_cast<tdc::VertexPool*>(
            window->node(static_cast<tdc::u32>(id), tdc::NODE_TYPE_VERTEX_POOL));
    }
    // Three floats a point.
    static std::vector<float> points(tdc::VertexPool* pool) {
        std::vector<float> out;
        const float* p = pool->get_position_ptr();
        constexpr size_t stride = sizeof(tdc::PoolVertex) / sizeof(float);
        for (tdc::u64 i = 0; i < pool->get_pool_size(); ++i)
            for (int k = 0; k < 3; ++k) out.push_back(p[i * stride + k]);
        return out;
    }

    // The fluid box in the plugin: its scene and particle system, the block copied in.
    struct Made {
        int scene = 0, particles = 0;
        std::vector<int> boxes;
        tdc::VertexPool* pool = nullptr;
    };
    Made make(const FluidBox& box) {
        Made m;
        m.scene = scene();
        EXPECT_GT(m.scene, 0);
        for (const FluidBox::Box& b : box.boxes()) {
            const int a = px->create_actor_box(b.at[0], b.at[1], b.at[2], b.half[0], b.half[1], b.half[2], 0,
                                               0, 0, 0, 0);
            EXPECT_GT(a, 0);
            EXPECT_TRUE(px->scene_add_actor(m.scene, a));
            m.boxes.push_back(a);
        }
        const auto n = static_cast<unsigned>(box.count());
        m.particles =
            px->particle_system_create_v1(m.scene, n, 96, 0, box.rest_offset, box.contact_offset, 100000);
        EXPECT_GT(m.particles, 0);
        m.pool = pool(n, box.block());
        px->particle_system_position_from_vertex_pool(m.particles, m.pool, 0);
        return m;
    }
    void run(const Made& m, int steps) {
        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(px->run_simulation_step(m.scene, kStep));
            ASSERT_TRUE(px->fetch_results_particle_system(m.scene));
        }
        px->particle_system_position_to_vertex_pool(m.particles, m.pool, 0);
    }

    tdc::PhysX5Plugin* px = nullptr;
    tdn::Window3d* window = nullptr;
};

}  // namespace physx5_test
