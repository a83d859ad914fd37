// The PhysX 5 plugin file's rigid bodies: a box pile against the core's documented world built
// directly with Bullet, joints that break, the render-set and object operations of its slots, and
// what the plugin answers of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physx5_real.h"
#include "physx_direct_world.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/object.h"

namespace {

using physx3_test::DirectWorld;
using physx5_test::RealTest;

constexpr float kDt = physx3_test::kDt;
constexpr int kBoxes = 6;

// A column of boxes, each sinking into the one below and offset, so that the pile settles unevenly.
btVector3 box_start(int i) { return btVector3(0.05f * (i % 3), 0.45f + 0.9f * i, 0.03f * (i % 2)); }

btVector3 position_of(tdc::PhysX5Plugin* px, int actor) {
    float p[4] = {0, 0, 0, 1};
    px->get_actor_position(actor, p);
    return btVector3(p[0], p[1], p[2]);
}

TEST_F(RealTest, ABoxPileRestsWhereBulletPutsItWithEitherSolverType) {
    for (tdc::u32 type : {1u, 0u}) {
        const int s = scene(type);
        ASSERT_GT(s, 0);
        const int plane = px->create_actor_plane(0, 1, 0, 0, 0);
        ASSERT_TRUE(px->scene_add_actor(s, plane));
        std::vector<int> boxes;
        DirectWorld direct(btVector3(0, -10, 0), static_cast<int>(type));
        direct.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
        std::vector<btRigidBody*> bodies;
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 at = box_start(i);
            boxes.push_back(px->create_actor_box(at.x(), at.y(), at.z(), 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
            ASSERT_TRUE(px->scene_add_actor(s, boxes.back()));
            bodies.push_back(direct.add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), at, 1.0f));
        }
        for (int i = 0; i < 240; ++i) ASSERT_TRUE(px->run_simulation_step(s, kDt));
        direct.step(240);
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 got = position_of(px, boxes[i]),
                            want = bodies[i]->getWorldTransform().getOrigin();
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], 1e-4) << "type " << type << " box " << i;
        }
    }
}

TEST_F(RealTest, AJointBreaksOnceItsBreakForceIsExceeded) {
    // A box of mass 1 hangs from the world by a spherical joint: its 10 N pull breaks a joint of
    // 1 N and not one of 1,000 N.
    struct Case {
        float force;
        bool broken;
    };
    for (const Case c : {Case{1.0f, true}, Case{1000.0f, false}}) {
        const int s = scene();
        const int box = px->create_actor_box(0, 5, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0);
        ASSERT_TRUE(px->scene_add_actor(s, box));
        const float world_at[4] = {0, 5.5f, 0, 1}, box_at[4] = {0, 0.5f, 0, 1}, unturned[4] = {0, 0, 0, 1};
        const int joint = px->joint_create(4, 0, world_at, unturned, box, box_at, unturned);
        ASSERT_GT(joint, 0);
        ASSERT_TRUE(px->joint_set_break_force(joint, c.force, c.force));
        EXPECT_FALSE(px->joint_is_broken(joint));
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(px->run_simulation_step(s, kDt));
        EXPECT_EQ(px->joint_is_broken(joint), c.broken) << c.force;
        // A broken joint lets its box fall; a whole one holds it.
        EXPECT_EQ(position_of(px, box).y() < 4.0f, c.broken) << c.force;
    }
    forget_warnings();
    EXPECT_FALSE(px->joint_is_broken(999));
    EXPECT_EQ(plugin_warnings(), 1u);
}

TEST_F(RealTest, WhatThePluginAnswersOfItsOwn) {
    EXPECT_TRUE(px->physx_start());
    EXPECT_TRUE(px->read_physx_info());
    EXPECT_TRUE(px->read_physx_info());  // idempotent
    int version[3] = {};
    px->get_version(version);
    EXPECT_EQ(version[0], 1);
    EXPECT_EQ(version[1], 0);
    EXPECT_EQ(version[2], 0);
    EXPECT_EQ(px->get_physx_version(), 5u);
    // No CUDA GPU.
    EXPECT_FALSE(px->is_gpu_supported());
    EXPECT_EQ(px->gpu_get_name(), nullptr);
    EXPECT_EQ(px->physx_info_get_cuda_gpu_name(), nullptr);
    EXPECT_EQ(px->gpu_get_total_memory_size_kb(), 0u);
    // The particles' results are there once a scene has stepped: steps are synchronous.
    const int s = scene();
    ASSERT_TRUE(px->run_simulation_step(s, kDt));
    EXPECT_TRUE(px->fetch_results_particle_system(s));
    forget_warnings();
    EXPECT_FALSE(px->fetch_results_particle_system(999));
    EXPECT_EQ(plugin_warnings(), 1u);
    // The revolute angular limits are six floats, every one read.
    const int box = px->create_actor_box(0, 5, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0);
    ASSERT_TRUE(px->scene_add_actor(s, box));
    const float at[4] = {0, 5, 0, 1}, here[4] = {0, 0, 0, 1}, unturned[4] = {0, 0, 0, 1};
    const int hinge = px->joint_create(3, 0, at, unturned, box, here, unturned);
    ASSERT_GT(hinge, 0);
    EXPECT_TRUE(px->joint_revolute_set_angular_limits(hinge, -1, 1, 0.9f, 0.3f, 1, 0));
    forget_warnings();
    EXPECT_FALSE(px->joint_revolute_set_angular_limits(hinge, -1, 1, 0.9f, 0.3f, 1,
                                                       std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(px->joint_revolute_set_angular_limits(hinge, 1, -1, 0.9f, 0.3f, 1, 0));
    EXPECT_EQ(plugin_warnings(), 2u);
    // The creators' int value is the material id: an unknown one makes no actor.
    const int material = px->create_material(0.2f, 0.2f, 0.5f);
    ASSERT_GT(material, 0);
    EXPECT_GT(px->create_actor_sphere(0, 1, 0, 0.5f, 1, material), 0);
    forget_warnings();
    EXPECT_EQ(px->create_actor_sphere(0, 1, 0, 0.5f, 1, material + 100), 0);
    EXPECT_EQ(plugin_warnings(), 1u);
    EXPECT_TRUE(px->physx_stop());
}

TEST_F(RealTest, TheRenderSetAndObjectSlotsMoveObjectsAndInstances) {
    const int s = scene();
    const int plane = px->create_actor_plane(0, 1, 0, 0, 0);
    ASSERT_TRUE(px->scene_add_actor(s, plane));
    const int ball = px->create_actor_sphere(1, 3, 2, 0.5f, 1, 0);
    ASSERT_TRUE(px->scene_add_actor(s, ball));
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(px->run_simulation_step(s, kDt));
    const btVector3 at = position_of(px, ball);
    ASSERT_LT(at.y(), 3.0f);
    int applied = 0, bound = 0, mesh = 0;
    ASSERT_TRUE(tdn_object_create(&applied));
    ASSERT_TRUE(tdn_object_create(&bound));
    auto object = [&](int id) {
        return static_cast<tdc::Object*>(window->node(static_cast<tdc::u32>(id), tdc::NODE_TYPE_OBJECT));
    };
    // Slot 78 applies the pose; slot 108 binds, and the sync of the scene moves what is bound.
    px->apply_actor_transform(ball, object(applied));
    px->actor_set_3d_object(ball, object(bound), 0);
    px->scene_sync_3d_objects_v2(s);
    for (int id : {applied, bound}) {
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(tdn_object_get_position(id, &x, &y, &z));
        EXPECT_NEAR(x, at.x(), 1e-6) << id;
        EXPECT_NEAR(y, at.y(), 1e-6) << id;
        EXPECT_NEAR(z, at.z(), 1e-6) << id;
    }
    // Slot 79 writes one instance of an instanced mesh.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, mesh, 2));
    auto* m = static_cast<tdc::Mesh*>(window->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH));
    ASSERT_NE(m, nullptr);
    px->grb_instancing_apply_transform(ball, m, 1);
    const tdc::vec4 p = m->get_instancing()->get(tdc::INSTANCE_ATTRIB_POSITION, 1);
    EXPECT_NEAR(p.x, at.x(), 1e-6);
    EXPECT_NEAR(p.y, at.y(), 1e-6);
    EXPECT_NEAR(p.z, at.z(), 1e-6);
}

}  // namespace
