// demos/physx3_stack.xml run in process on the OpenGL renderer (headless): after 300 frames the
// instanced box mesh's instance positions and the bound sphere mesh's position equal those of the
// same stack and ball built here directly on Bullet with the core's documented world, stepped as
// many times.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "physx_demo.h"
#include "physx_direct_world.h"

namespace {

constexpr int kFrames = 300;
constexpr int kBoxes = 27;

using StackGlTest = physx3_test::DemoGlTest;

TEST_F(StackGlTest, TheBoxesAndTheBallRestWhereBulletPutsThem) {
    tdn::Window3d* w = run_demo("PhysX3", TDN_PHYSX3_PLUGIN, "physx3_stack.xml", kFrames);
    ASSERT_NE(w, nullptr);
    tdc::Mesh* stack = physx3_test::find_mesh(w, kBoxes);
    tdc::Mesh* sphere = physx3_test::find_mesh(w, 0);
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(sphere, nullptr);

    // In the order the script adds them, at the places it computes in double, then narrowed.
    physx3_test::DirectWorld direct(btVector3(0, -10, 0));
    direct.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
    std::vector<btRigidBody*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        const int x = i % 3, z = (i / 3) % 3, layer = i / 9;
        const btVector3 at(static_cast<float>(x * 1.02 - 1.02), static_cast<float>(0.51 + layer * 1.02),
                           static_cast<float>(z * 1.02 - 1.02));
        boxes.push_back(direct.add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), at, 1.0f));
    }
    const float radius = 0.5f;
    btRigidBody* ball = direct.add(new btSphereShape(radius), btVector3(-5, 0.5f, 0),
                                   4.0f / 3.0f * std::numbers::pi_v<float> * radius * radius * radius);
    ball->setLinearVelocity(btVector3(6, 0, 0));
    direct.step(kFrames);

    for (int i = 0; i < kBoxes; ++i)
        physx3_test::expect_at(
            stack->get_instancing()->get(tdc::INSTANCE_ATTRIB_POSITION, static_cast<tdc::u64>(i)),
            boxes[i]->getWorldTransform().getOrigin(), "box " + std::to_string(i));
    const float* m = sphere->get_absolute_transform_float_ptr();
    physx3_test::expect_at(tdc::vec4{m[12], m[13], m[14], 1}, ball->getWorldTransform().getOrigin(), "ball");
    // The ball reached the stack and the stack still stands about where it was built.
    EXPECT_GT(ball->getWorldTransform().getOrigin().x(), -3.0f);
    EXPECT_GT(boxes[kBoxes - 1]->getWorldTransform().getOrigin().y(), 2.0f);
}

}  // namespace
