// Shape creators on four threads while the host sets the allocation record: every mesh gets a
// whole record (one of the two the host writes), never a half-written one.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/scene_registry.h"
#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using objects_test::ObjectsTest;

// Races four threads creating spheres against one thread that keeps rewriting the shared
// allocation record, then inspects the record each mesh kept. The host alternates between two
// settings whose fields all derive from one bit, so a copy mixing both would disagree with itself.
TEST_F(ObjectsTest, CreatorsCopyWholeRecordsWhileTheHostSetsThem) {
    add_window();
    constexpr int kPerThread = 40;
    std::atomic<bool> done{false};
    // One list per creator, so the threads collect their ids without a lock.
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> creators;
    for (auto& mine : ids)
        creators.emplace_back([&mine] {
            for (int i = 0; i < kPerThread; ++i) {
                int id = 0;
                if (TDN_C_Mesh_Create_Sphere(0, &id, 1, 6, 4)) mine.push_back(id);
            }
        });
    std::thread host([&] {
        for (int i = 0; !done.load(); ++i) {
            const int on = i & 1;
            tdn_mesh_set_vertex_alloc_params(0, on, on ? 7 : 0, on, on, on ? 7 : 0, on);
        }
    });
    // The creators are joined before the flag is set, which keeps the host writing for as long as
    // they run; joining the host first would never return.
    for (std::thread& t : creators) t.join();
    done = true;
    host.join();
    for (const auto& mine : ids) {
        ASSERT_EQ(mine.size(), static_cast<size_t>(kPerThread));
        for (int id : mine) {
            auto* m =
                static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)));
            ASSERT_NE(m, nullptr);
            const tdc::MeshDataVertexAttribsAllocParams& p = m->get_vertex_alloc_params();
            // One field tells which setting this mesh received, and the others must agree with it.
            const u32 on = p.param_flag_a;
            EXPECT_EQ(p.param_value_b, on ? 7u : 0u);
            EXPECT_EQ(p.separate_vertex_arrays, on);
            EXPECT_EQ(p.param_value_a, on ? 7u : 0u);
            EXPECT_EQ(p.param_flag_b, on);
            EXPECT_EQ(m->get_num_faces(), 6u * 3 * 2);
        }
    }
}

}  // namespace
