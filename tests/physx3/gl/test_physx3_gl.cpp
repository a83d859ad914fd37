// demos/physx3_stack.xml run in process on the OpenGL renderer (headless): after 300 frames the
// instanced box mesh's instance positions and the bound sphere mesh's position equal those of the
// same stack and ball built here directly on Bullet with the core's documented world, stepped as
// many times.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "physx_demo.h"
#include "physx_direct_world.h"

namespace {

constexpr int kFrames = 300;
constexpr int kBoxes = 27;

class StackGlTest : public frame_test::FrameTest {};

void expect_at(const tdc::vec4& got, const btVector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x(), 1e-4) << what;
    EXPECT_NEAR(got.y, want.y(), 1e-4) << what;
    EXPECT_NEAR(got.z, want.z(), 1e-4) << what;
}

TEST_F(StackGlTest, TheBoxesAndTheBallRestWhereBulletPutsThem) {
    ASSERT_TRUE(engine.register_plugin_filename("PhysX3", TDN_PHYSX3_PLUGIN));
    const std::string text = physx3_test::demo_text(TDN_DEMOS_DIR, "physx3_stack.xml");
    const std::string init = physx3_test::demo_script(text, "INIT");
    const std::string frame = physx3_test::demo_script(text, "FRAME");
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 64, 64, 32, 24,
                                                         nullptr, false, 0, 0, false, false, false, false,
                                                         false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    add_script("setup", tdn::SCRIPT_RUN_MODE_INIT, init.c_str());
    add_script("step", tdn::SCRIPT_RUN_MODE_FRAME, frame.c_str());
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60));

    tdn::Window3d* w = window(id);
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
        expect_at(stack->get_instancing()->get(tdc::INSTANCE_ATTRIB_POSITION, static_cast<tdc::u64>(i)),
                  boxes[i]->getWorldTransform().getOrigin(), "box " + std::to_string(i));
    const float* m = sphere->get_absolute_transform_float_ptr();
    expect_at(tdc::vec4{m[12], m[13], m[14], 1}, ball->getWorldTransform().getOrigin(), "ball");
    // The ball reached the stack and the stack still stands about where it was built.
    EXPECT_GT(ball->getWorldTransform().getOrigin().x(), -3.0f);
    EXPECT_GT(boxes[kBoxes - 1]->getWorldTransform().getOrigin().y(), 2.0f);
}

}  // namespace
