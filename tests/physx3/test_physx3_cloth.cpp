// PhysX 3 cloth: what the exports hand the fake, and the real plugin's cloth draping over a sphere.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx3_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using physx3_test::FakeTest;
using physx3_test::RealTest;

TEST_F(FakeTest, ClothGetsItsFrameAndCopiesOfItsColliders) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0, object = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Plane(0, &mesh, 2, 2, 3, 3, 1, 1, 0));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &object, 1, 8, 8));
    ASSERT_TRUE(tdn_physx3_load_plugin());
    script.answer("cloth_create_from_mesh", {0, 4});
    // Loading makes calls of its own, so the journal is emptied after it and the list below holds
    // cloth calls alone.
    tdc::Journal::get().clear();
    const float at[3] = {1, 2, 3}, flat[3] = {0, 0, 0}, wind[3] = {0.5f, 0, 0};
    // Starts at 9 so that the 0 written by the refused create can be told from an id left alone.
    // The two scripted answers, 0 and 4, are used up in that order.
    int id = 9;
    EXPECT_FALSE(tdn_physx3_cloth_create_from_mesh(0, 7, mesh, &id, 1, at, flat, wind));  // refused: written
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(tdn_physx3_cloth_create_from_mesh(0, 7, mesh, &id, 0, at, flat, wind));
    EXPECT_FALSE(tdn_physx3_cloth_create_from_mesh(0, 7, 999999, &id, 0, at, flat, wind));  // no mesh
    float sphere[4] = {1, 2, 3, 0.5f};
    EXPECT_TRUE(tdn_physx3_cloth_set_collision_sphere(4, sphere));
    EXPECT_FALSE(tdn_physx3_cloth_set_external_acceleration(4, nullptr));  // the plugin would read it
    int gpu = 7;
    EXPECT_TRUE(tdn_physx3_cloth_is_running_on_gpu(4, &gpu));
    EXPECT_EQ(gpu, 0);
    const std::string m = "node:" + std::to_string(mesh);
    // Two creates, not three: the one with an unknown mesh stops before the plugin, as does the
    // null acceleration. The three-float arrays arrive widened to four, with 1 last for position
    // and rotation and 0 for the wind.
    const std::vector<std::string> want = {
        "cloth_create_from_mesh true 7 " + m + " {1,2,3,1} {0,0,0,1} {0.5,0,0,0}",
        "cloth_create_from_mesh false 7 " + m + " {1,2,3,1} {0,0,0,1} {0.5,0,0,0}",
        "cloth_set_collision_spheres 4 {1,2,3,0.5} 1", "cloth_is_running_on_gpu 4"};
    EXPECT_EQ(calls(), want);
}

TEST_F(RealTest, ClothDrapesOverASphere) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int scene = 0, sphere = 0, mesh = 0, cloth = 0;
    ASSERT_TRUE(tdn_physx3_create_scene(&scene, &r));
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &sphere, 0, 1, 0, 0.5f, 0, 0));  // static, top at 1.5
    // 16 x 16 vertices, 2 wide, 1 above the sphere's top.
    ASSERT_TRUE(TDN_C_Mesh_Create_Plane(0, &mesh, 2, 2, 15, 15, 1, 1, 0));
    const float at[3] = {0, 2.5f, 0}, flat[3] = {0, 0, 0}, none[3] = {0, 0, 0};
    ASSERT_TRUE(tdn_physx3_cloth_create_from_mesh(0, scene, mesh, &cloth, 0, at, flat, none));
    for (int i = 0; i < 240; ++i) ASSERT_TRUE(tdn_physx3_run_simulation_step(scene, 1.0f / 60));
    // Has to come before the vertices are read below: this call brings the simulated positions
    // into the mesh.
    ASSERT_TRUE(tdn_physx3_cloth_update_mesh_vertex_data(0, cloth, mesh, 1, 1));
    auto* node =
        static_cast<tdc::Mesh*>(tdn::window3d_node(0, static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH));
    ASSERT_NE(node, nullptr);
    tdc::MeshData* data = node->get_mesh_data();
    ASSERT_EQ(data->num_vertices(), 256u);
    float lowest = 1e9f, highest = -1e9f, inside = 0;
    for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
        float v[4];
        ASSERT_TRUE(data->get_vertex(i, tdc::MESH_ATTRIB_POSITION, v));
        // Checked before the minimum is taken, because std::min keeps its first argument when the
        // second is NaN, and a blown-up cloth could pass unseen.
        ASSERT_TRUE(std::isfinite(v[1]));
        lowest = std::min(lowest, v[1]);
        highest = std::max(highest, v[1]);
        // Distance to the sphere's centre at (0, 1, 0). A vertex at y 1.48 on the axis is 0.48
        // away and so 0.02 deep; one at 1.52 gives -0.02, which the starting 0 of inside
        // outweighs.
        const float d = std::sqrt(v[0] * v[0] + (v[1] - 1) * (v[1] - 1) + v[2] * v[2]);
        inside = std::max(inside, 0.5f - d);
    }
    EXPECT_LT(lowest, 1.5f);   // its edges hang below the sphere's top
    EXPECT_LT(inside, 0.05f);  // and no vertex is inside it
    // Bad input: a zero sphere radius, a stiffness past 1, a killed cloth's id.
    forget_warnings();
    const float bad[4] = {0, 0, 0, 0};
    // The exports answer true even though the plugin turns the values down, so the three warnings
    // are what is checked. The last id, cloth + 100, was not returned by any create here.
    EXPECT_TRUE(tdn_physx3_cloth_set_collision_sphere(cloth, bad));
    EXPECT_TRUE(tdn_physx3_cloth_set_stiffness(cloth, 2));
    EXPECT_TRUE(tdn_physx3_cloth_set_damping_coefficient(cloth + 100, 0.5f));
    EXPECT_EQ(plugin_warnings(), 3u);
}

}  // namespace
