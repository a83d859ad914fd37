// The render sets against the recording fakes of the three kinds: sets shared by the prefixes, the
// entries drawn in order with the kind's apply slot, instancing with entry indices and the mesh's
// instance count, the PhysX 4 and 5 ties, and the refusals of indices and counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "physx3_fixture.h"
#include "tdc/mesh_instancing.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/object.h"
#include "tdn/physx_grb.h"

namespace {

using physx3_test::FakeTest;

class GrbTest : public FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_TRUE(tdn_object_create(&object));
        // Instancing needs separate vertex arrays.
        ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
        ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
        ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, mesh, 8));
    }
    // The kind's calls in the journal, "<kind>." kept.
    static std::vector<std::string> kind_calls(const char* kind) {
        std::vector<std::string> out;
        for (const std::string& c : journal_with(std::string(kind) + ".")) out.push_back(c);
        return out;
    }
    tdc::MeshInstancing* instancing() {
        auto* m = static_cast<tdc::Mesh*>(window->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH));
        return m ? m->get_instancing() : nullptr;
    }
    tdn::Window3d* window = nullptr;
    int object = 0, mesh = 0;
};

TEST_F(GrbTest, SetsAreSharedAndFreedOnce) {
    const int a = tdn_physx3_grb_alloc_actors(3), b = tdn_physx4_grb_alloc_actors(2),
              c = tdn_physx5_grb_alloc_actors(1);
    ASSERT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(tdn_physx5_grb_free_actors(b));
    EXPECT_FALSE(tdn_physx3_grb_free_actors(b));
    // The others stay, in their order, and drawable.
    EXPECT_TRUE(tdn_physx3_grb_set_actor_id(a, 2, 7));
    EXPECT_TRUE(tdn_physx4_grb_set_actor_render_state(c, 0, 1));
    EXPECT_EQ(tdn::engine_kernel()->physics_actor_sets.size(), 2u);
    // An empty set is a set.
    const int empty = tdn_physx3_grb_alloc_actors(0);
    EXPECT_GT(empty, 0);
    EXPECT_FALSE(tdn_physx3_grb_set_actor_id(empty, 0, 1));
}

TEST_F(GrbTest, IndicesAndCountsAreBounded) {
    // Each refusal traces once (the repeats of one export collapse).
    forget_warnings();
    EXPECT_EQ(tdn_physx3_grb_alloc_actors(~0ull), 0);  // a script's -1
    EXPECT_EQ(tdn_physx4_grb_alloc_actors(2147483647), 0);
    EXPECT_EQ(tdn_physx5_grb_alloc_actors(tdn::kGrbMaxActors + 1), 0);
    EXPECT_EQ(warnings().size(), 3u);
    const int set = tdn_physx3_grb_alloc_actors(3);
    forget_warnings();
    EXPECT_FALSE(tdn_physx3_grb_set_actor_id(set, 3, 1));
    EXPECT_FALSE(tdn_physx3_grb_set_actor_render_state(set, 2147483647, 1));
    EXPECT_FALSE(tdn_physx4_grb_set_actor_id(set, ~0ull, 1, object));
    EXPECT_FALSE(tdn_physx5_grb_set_actor_render_state(set + 1000, 0, 1));
    EXPECT_EQ(warnings().size(), 4u);
    EXPECT_TRUE(tdn_physx3_grb_set_actor_id(set, 2, 1));
}

TEST_F(GrbTest, DrawingNeedsItsKindLoaded) {
    const int set = tdn_physx3_grb_alloc_actors(3);
    EXPECT_FALSE(tdn_physx3_grb_render_all_actors(set, object));
    EXPECT_FALSE(tdn_physx4_grb_render_all_actors_instancing(set, mesh));
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(tdn_physx3_load_plugin());
    // No drawn entry: true, prepare and finish still called, no pose asked.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx3_grb_render_all_actors(set, object));
    EXPECT_TRUE(kind_calls("PhysX3").empty());
    EXPECT_TRUE(tdn_physx3_grb_render_all_actors(set, mesh));  // a mesh is a 3D object too
    EXPECT_FALSE(tdn_physx3_grb_render_all_actors(set, 999999));
}

TEST_F(GrbTest, EntriesAreDrawnInOrderWithTheKindsApplySlot) {
    ASSERT_NE(tdn::get_physx5_plugin(), nullptr);
    const int set = tdn_physx3_grb_alloc_actors(3);  // made under PhysX 3, drawn by PhysX 5
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tdn_physx3_grb_set_actor_id(set, static_cast<u64>(i), 11 + i));
    ASSERT_TRUE(tdn_physx3_grb_set_actor_render_state(set, 0, 1));
    ASSERT_TRUE(tdn_physx3_grb_set_actor_render_state(set, 2, -4));  // any state but 0 draws
    const std::string o = "node:" + std::to_string(object), m = "node:" + std::to_string(mesh);

    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx5_grb_render_all_actors(set, object));
    EXPECT_EQ(kind_calls("PhysX5"),
              (std::vector<std::string>{"apply_actor_transform 11 " + o, "apply_actor_transform 13 " + o}));
    // Instancing hands over the entries' indices and draws that many instances.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx5_grb_render_all_actors_instancing(set, mesh));
    EXPECT_EQ(kind_calls("PhysX5"),
              (std::vector<std::string>{"grb_instancing_apply_transform 11 " + m + " 0",
                                        "grb_instancing_apply_transform 13 " + m + " 2"}));
    ASSERT_NE(instancing(), nullptr);
    EXPECT_EQ(instancing()->num_to_render(), 2u);
    // A 3D object that is no mesh: refused by instancing only.
    EXPECT_FALSE(tdn_physx5_grb_render_all_actors_instancing(set, object));
    // No drawn entry: the count stays; the apply form sets it to 0.
    ASSERT_TRUE(tdn_physx3_grb_set_actor_render_state(set, 0, 0));
    ASSERT_TRUE(tdn_physx3_grb_set_actor_render_state(set, 2, 0));
    ASSERT_TRUE(tdn_mesh_set_num_instances_to_render(0, mesh, 5));
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx5_grb_render_all_actors_instancing(set, mesh));
    EXPECT_EQ(instancing()->num_to_render(), 5u);
    EXPECT_TRUE(tdn_physx5_grb_instancing_apply_transform(set, mesh));
    EXPECT_EQ(instancing()->num_to_render(), 0u);
    EXPECT_TRUE(kind_calls("PhysX5").empty());
    // PhysX 3 is not loaded: its drawing answers false.
    EXPECT_FALSE(tdn_physx3_grb_render_all_actors_instancing(set, mesh));
}

TEST_F(GrbTest, ThePhysX4FormTiesTheActorOnceItsKindIsLoaded) {
    const int set = tdn_physx4_grb_alloc_actors(2);
    EXPECT_TRUE(tdn_physx4_grb_set_actor_id(set, 1, 7, object));
    EXPECT_TRUE(kind_calls("PhysX4").empty());
    ASSERT_NE(tdn::get_physx4_plugin(), nullptr);
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx4_grb_set_actor_id(set, 1, 7, object));
    EXPECT_TRUE(tdn_physx4_grb_set_actor_id(set, 0, 8, 999999));  // no 3D object: stored, not tied
    EXPECT_EQ(kind_calls("PhysX4"),
              std::vector<std::string>{"actor_set_3d_object 7 node:" + std::to_string(object) + " 1"});
}

}  // namespace
