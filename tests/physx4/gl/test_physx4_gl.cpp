// demos/physx4_pile.xml run in process on the OpenGL renderer (headless): after 300 frames the
// instanced mesh's instance positions equal those of the same pile built here directly on Bullet
// with the core's documented world for solver type 1, stepped as many times.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physx_demo.h"
#include "physx_direct_world.h"

namespace {

constexpr int kFrames = 300;
constexpr int kBoxes = 64;

using PileGlTest = physx3_test::DemoGlTest;

TEST_F(PileGlTest, TheInstancesRestWhereBulletPutsTheBoxes) {
    // The one mesh with 64 instances.
    tdn::Window3d* w = run_demo("PhysX4", TDN_PHYSX4_PLUGIN, "physx4_pile.xml", kFrames);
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
    for (int i = 0; i < kBoxes; ++i)
        physx3_test::expect_at(instancing->get(tdc::INSTANCE_ATTRIB_POSITION, static_cast<tdc::u64>(i)),
                               boxes[i]->getWorldTransform().getOrigin(), "box " + std::to_string(i));
}

}  // namespace
