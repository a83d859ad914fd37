// demos/physx4_pile.xml run in process on the OpenGL renderer (headless): after 300 frames the
// instanced mesh's instance positions equal those of the same pile built here directly on Bullet
// with the core's documented world for solver type 1, stepped as many times.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "physx_demo.h"
#include "physx_direct_world.h"

namespace {

constexpr int kFrames = 300;
constexpr int kBoxes = 64;

class PileGlTest : public frame_test::FrameTest {};

TEST_F(PileGlTest, TheInstancesRestWhereBulletPutsTheBoxes) {
    ASSERT_TRUE(engine.register_plugin_filename("PhysX4", TDN_PHYSX4_PLUGIN));
    const std::string text = physx3_test::demo_text(TDN_DEMOS_DIR, "physx4_pile.xml");
    const std::string init = physx3_test::demo_script(text, "INIT"),
                      frame = physx3_test::demo_script(text, "FRAME");
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 64, 64, 32, 24,
                                                         nullptr, false, 0, 0, false, false, false, false,
                                                         false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    add_script("setup", tdn::SCRIPT_RUN_MODE_INIT, init.c_str());
    add_script("step", tdn::SCRIPT_RUN_MODE_FRAME, frame.c_str());
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60));

    // The one mesh with 64 instances.
    tdn::Window3d* w = window(id);
    ASSERT_NE(w, nullptr);
    const tdc::Mesh* pile = physx3_test::find_mesh(w, kBoxes);
    ASSERT_NE(pile, nullptr);
    const tdc::MeshInstancing* instancing = pile->get_instancing();

    physx3_test::DirectWorld direct(btVector3(0, -10, 0), 1);
    direct.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
    std::vector<btRigidBody*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        const int x = i % 4, z = (i / 4) % 4, layer = i / 16;
        // As the script computes them: in double, then narrowed.
        const btVector3 at(static_cast<float>(x * 1.05 - 1.575), static_cast<float>(3 + layer * 1.5),
                           static_cast<float>(z * 1.05 - 1.575));
        boxes.push_back(direct.add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), at, 1.0f));
    }
    direct.step(kFrames);
    for (int i = 0; i < kBoxes; ++i) {
        const tdc::vec4 p = instancing->get(tdc::INSTANCE_ATTRIB_POSITION, static_cast<tdc::u64>(i));
        const btVector3& want = boxes[i]->getWorldTransform().getOrigin();
        EXPECT_NEAR(p.x, want.x(), 1e-4) << i;
        EXPECT_NEAR(p.y, want.y(), 1e-4) << i;
        EXPECT_NEAR(p.z, want.z(), 1e-4) << i;
    }
}

}  // namespace
