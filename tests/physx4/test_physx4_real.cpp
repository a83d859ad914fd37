// The real PhysX 4 plugin file: a box pile against the core's documented world built directly with
// libbullet in the same test, for both solver types; render sets tied to an instanced mesh; and
// what the plugin answers of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "physx4_fixture.h"
#include "physx_direct_world.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/object.h"
#include "tdn/physx_grb.h"

namespace {

using physx3_test::DirectWorld;
using physx3_test::kDt;
using physx4_test::RealTest;

// Each test builds its scenes through the tdn_physx4 calls and then reads actor positions back to
// judge the result. The pile test gives the plugin and a DirectWorld the same starting places, box
// sizes and step count, then compares the two box by box. The other tests look at the plugin's
// fixed answers, at actor positions copied into 3D objects, and at the same copied into the
// instances of a mesh. A scene comes before its actors, and an actor is linked to its object or
// render set before the step and the copy that use the link.
physx4_scene_config sap_record() {
    physx4_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    return r;
}

// A failed read is recorded but does not end the test, so the caller goes on with whatever the
// three floats hold; they start at 0.
btVector3 position_of(int actor) {
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(tdn_physx4_get_actor_position(actor, &x, &y, &z));
    return btVector3(x, y, z);
}

// A column of boxes, each sinking into the one below and offset so that the pile settles unevenly:
// the overlap is where split impulses differ.
btVector3 box_start(int i) { return btVector3(0.05f * (i % 3), 0.45f + 0.9f * i, 0.03f * (i % 2)); }
// With 6 boxes the centres start from y = 0.45 up to 0.45 + 0.9 * 5 = 4.95. A box is 1 high, so
// the lowest starts 0.05 inside the plane and each later one 0.1 inside the box below it.
constexpr int kBoxes = 6;
constexpr int kSteps = 240;

class RealPhysX4 : public RealTest {
protected:
    // The pile in the plugin with the solver type: where each box rests.
    std::vector<btVector3> pile(int solver_type) {
        // The call takes no scene id, so it has to come before the scene that is to use the type.
        EXPECT_TRUE(tdn_physx4_create_scene_set_solver_type(solver_type));
        const physx4_scene_config r = sap_record();
        int scene = 0, plane = 0;
        EXPECT_TRUE(tdn_physx4_create_scene(&scene, &r));
        EXPECT_TRUE(tdn_physx4_create_actor_plane(scene, &plane, 0, 1, 0, 0, 0));
        // Sized before the loop, because each create call writes its id straight into its slot.
        std::vector<int> boxes(kBoxes);
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 at = box_start(i);
            // The box is 1 * 1 * 1, so a density of 1 gives the mass of 1 that direct_pile passes.
            // If the half extents change here, the mass there must change too.
            EXPECT_TRUE(tdn_physx4_create_actor_box(scene, &boxes[i], at.x(), at.y(), at.z(), 0.5f, 0.5f,
                                                    0.5f, 1, 0, 0, 0, 0));
        }
        for (int s = 0; s < kSteps; ++s) EXPECT_TRUE(tdn_physx4_run_simulation_step(scene, kDt));
        std::vector<btVector3> out;
        for (int b : boxes) out.push_back(position_of(b));
        return out;
    }
};

// Adds the plane first and then the boxes from the bottom up, as pile does: an iterative solver
// can end in slightly different places when bodies come in another order. The plane's mass of 0
// makes it static in Bullet.
std::vector<btVector3> direct_pile(int solver_type) {
    DirectWorld direct(btVector3(0, -10, 0), solver_type);
    direct.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
    std::vector<btRigidBody*> boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(direct.add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), box_start(i), 1.0f));
    direct.step(kSteps);
    std::vector<btVector3> out;
    // The origins are copied out as values, so the result does not depend on the world, which ends
    // with this function.
    for (btRigidBody* b : boxes) out.push_back(b->getWorldTransform().getOrigin());
    return out;
}

TEST_F(RealPhysX4, ABoxPileRestsWhereBulletPutsItWithEitherSolverType) {
    for (int type : {0, 1}) {
        const std::vector<btVector3> got = pile(type), want = direct_pile(type);
        for (int i = 0; i < kBoxes; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(got[i][a], want[i][a], 1e-4) << "type " << type << " box " << i;
    }
    // The two solver types are not the same solver.
    const std::vector<btVector3> sequential = direct_pile(0), split = direct_pile(1);
    // Guards the comparison above: if both types gave the same pile, it could not tell one from
    // the other. One box more than 1e-6 apart is enough.
    bool differ = false;
    for (int i = 0; i < kBoxes; ++i) differ |= (sequential[i] - split[i]).length() > 1e-6f;
    EXPECT_TRUE(differ);
}

TEST_F(RealPhysX4, WhatThePluginAnswersOfItsOwn) {
    EXPECT_TRUE(tdn_physx4_start());
    EXPECT_TRUE(tdn_physx4_read_physx_info());
    EXPECT_TRUE(tdn_physx4_read_physx_info());  // idempotent
    int version[3] = {};
    EXPECT_TRUE(tdn_physx4_get_version(version));
    EXPECT_EQ(version[0], 1);
    EXPECT_EQ(version[1], 0);
    EXPECT_EQ(version[2], 0);
    unsigned physx = 0;
    EXPECT_TRUE(tdn_physx4_get_physx_version(&physx));
    EXPECT_EQ(physx, 4u);
    EXPECT_FALSE(tdn_physx4_is_gpu_supported());
    // Left uninitialised, since its text is read only after the call that returns true.
    char name[128];
    EXPECT_FALSE(tdn_physx4_physx_info_get_cuda_gpu_name(name));
    EXPECT_TRUE(tdn_physx4_gpu_get_name(name));
    EXPECT_STREQ(name, "CPU");
    EXPECT_TRUE(tdn_physx4_set_simulation_scales(1, 2));
    // Drops any warning from the calls before, so that the count of 1 belongs to the refused scale
    // of 0 alone.
    forget_warnings();
    EXPECT_FALSE(tdn_physx4_set_simulation_scales(0, 2));
    EXPECT_EQ(plugin_warnings(), 1u);
    EXPECT_TRUE(tdn_physx4_stop());
}

// Both scenes get the same sphere at the same height and take the same step, so the two objects
// can differ only through which scene was synced.
TEST_F(RealPhysX4, ActiveActorsAndTheSyncOfOneScene) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    const physx4_scene_config r = sap_record();
    int a = 0, b = 0, in_a = 0, in_b = 0, plane = 0;
    ASSERT_TRUE(tdn_physx4_create_scene(&a, &r));
    ASSERT_TRUE(tdn_physx4_create_scene(&b, &r));
    ASSERT_TRUE(tdn_physx4_create_actor_plane(a, &plane, 0, 1, 0, 0, 0));
    ASSERT_TRUE(tdn_physx4_create_actor_sphere(a, &in_a, 0, 5, 0, 0.5f, 1, 0));
    ASSERT_TRUE(tdn_physx4_create_actor_sphere(b, &in_b, 0, 5, 0, 0.5f, 1, 0));
    // Starts at 99 so that a call that leaves the count unwritten cannot pass for the expected 1.
    unsigned n = 99;
    ASSERT_TRUE(tdn_physx4_scene_get_num_active_actors(a, &n));
    EXPECT_EQ(n, 1u);  // the plane does not move
    int oa = 0, ob = 0;
    ASSERT_TRUE(tdn_object_create(&oa));
    ASSERT_TRUE(tdn_object_create(&ob));
    ASSERT_TRUE(tdn_physx4_actor_set_3d_object(in_a, oa, 0));
    ASSERT_TRUE(tdn_physx4_actor_set_3d_object(in_b, ob, 0));
    ASSERT_TRUE(tdn_physx4_run_simulation_step(a, kDt));
    ASSERT_TRUE(tdn_physx4_run_simulation_step(b, kDt));
    // Only scene b's object moves.
    EXPECT_TRUE(tdn_physx4_scene_sync_3d_objects_v2(b));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(oa, &x, &y, &z));
    // Its sphere is linked and has been stepped near y = 5, so an exact 0 shows that syncing scene
    // b left scene a's object alone.
    EXPECT_EQ(y, 0.0f);
    ASSERT_TRUE(tdn_object_get_position(ob, &x, &y, &z));
    // Compared with the actor after the step and not with 5, because the sphere has already begun
    // to fall.
    EXPECT_NEAR(y, position_of(in_b).y(), 1e-6);
    // A scene that does not exist: refused, with one trace.
    forget_warnings();
    // The call still returns true; what shows the unknown scene is the 0 written over the 1 left
    // from scene a, and a warning. The sync below adds the second.
    EXPECT_TRUE(tdn_physx4_scene_get_num_active_actors(999, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(tdn_physx4_scene_sync_3d_objects_v2(999));
    EXPECT_EQ(plugin_warnings(), 2u);
}

TEST_F(RealPhysX4, RenderSetsTieActorsToAnInstancedMesh) {
    // Kept in a variable because the mesh is looked up among this window's nodes further down.
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    ASSERT_NE(w, nullptr);
    int mesh = 0;
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, mesh, 4));
    const physx4_scene_config r = sap_record();
    int scene = 0, plane = 0;
    ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
    ASSERT_TRUE(tdn_physx4_create_actor_plane(scene, &plane, 0, 1, 0, 0, 0));
    const int set = tdn_physx4_grb_alloc_actors(4);
    ASSERT_GT(set, 0);
    std::vector<int> boxes(4);
    for (int i = 0; i < 4; ++i) {
        // Centres are 3 apart and boxes 1 wide, so they fall without touching. Each has its own x,
        // which would expose instances filled in the wrong order.
        ASSERT_TRUE(
            tdn_physx4_create_actor_box(scene, &boxes[i], 3.0f * i, 2, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
        // Entry i holds boxes[i], and the check at the end reads instance i against the same box,
        // so the two indices must stay in step.
        ASSERT_TRUE(tdn_physx4_grb_set_actor_id(set, static_cast<tdc::u64>(i), boxes[i], mesh));
        ASSERT_TRUE(tdn_physx4_grb_set_actor_render_state(set, static_cast<tdc::u64>(i), 1));
    }
    for (int s = 0; s < 60; ++s) ASSERT_TRUE(tdn_physx4_run_simulation_step(scene, kDt));
    // Has to follow the last step: the instances are compared with the actors' current positions,
    // and a later step would leave them behind.
    ASSERT_TRUE(tdn_physx4_grb_instancing_apply_transform(set, mesh));
    auto* m = static_cast<tdc::Mesh*>(w->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH));
    ASSERT_NE(m, nullptr);
    const tdc::MeshInstancing* inst = m->get_instancing();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->num_to_render(), 4u);
    for (int i = 0; i < 4; ++i) {
        const tdc::vec4 p = inst->get(tdc::INSTANCE_ATTRIB_POSITION, static_cast<tdc::u64>(i));
        const btVector3 want = position_of(boxes[i]);
        EXPECT_NEAR(p.x, want.x(), 1e-6) << i;
        EXPECT_NEAR(p.y, want.y(), 1e-6) << i;
        EXPECT_NEAR(p.z, want.z(), 1e-6) << i;
        // A box at rest has its centre near 0.5, half its height, so 1 leaves room for settling
        // and still rules out the starting height.
        EXPECT_LT(p.y, 1.0f) << i;  // it fell from 2
    }
    EXPECT_TRUE(tdn_physx4_grb_free_actors(set));
}

}  // namespace
