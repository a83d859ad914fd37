// Geometry access: user geometry and its build, the fourth components, out-pointers, indices out
// of range, faces past the vertex count, and the script entries.

#include <gtest/gtest.h>

#include <string>

#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using tdc::u32;
using tdc::u64;

class MeshGeometry : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        add_window();
        ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
        m = std::to_string(mesh);
    }
    // A triangle of user geometry, built.
    void triangle() {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, float(i), 0, 0));
        ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_position(mesh, 2, 0, 1, 0));
        ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
        ASSERT_TRUE(tdn_mesh_build(mesh));
    }
    int mesh = 0;
    std::string m;
};

TEST_F(MeshGeometry, UserGeometryBuildsWithItsFourthComponents) {
    u64 index = 9;
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, &index, 1, 2, 3));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(eval("return td_mesh.user_geometry_add_vertex(" + m + ", 0, 0, 0)"), "1");
    EXPECT_EQ(eval("return td_mesh.user_geometry_add_vertex(0x7FFFFFF0, 0, 0, 0)"), "0");
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 0, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_color(mesh, 1, 0.5f, 0.25f, 0, 0.75f));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_uv0(mesh, 1, 1, 2, 3, 4));
    EXPECT_FALSE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 2, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
    ASSERT_TRUE(tdn_mesh_build(mesh));
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_position(" + m + ", 0)}, ' ')"),
              "1.0 2.0 3.0 1.0");
    float x = 9, y = 9, z = 9, w = 9;
    ASSERT_TRUE(tdn_mesh_get_vertex_uv(mesh, 1, 0, &x, &y, &z, &w));
    EXPECT_EQ(w, 4.0f);
    ASSERT_TRUE(tdn_mesh_get_vertex_color(mesh, 1, nullptr, &y, nullptr, &w));
    EXPECT_EQ(y, 0.25f);
    EXPECT_EQ(w, 0.75f);
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_normal(" + m + ", 0)}, ' ')"), "0.0 1.0 0.0");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_face_vertex_indices(" + m + ", 0)}, ' ')"), "0 1 2");
}

TEST_F(MeshGeometry, FacesPastTheVertexCountAreRefused) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 0, 0, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 3));
    EXPECT_FALSE(tdn_mesh_build(mesh));
    EXPECT_EQ(eval("return td_mesh.get_vertex_position(" + m + ", 0)"), "0.0");
    triangle();
    EXPECT_FALSE(tdn_mesh_set_face_indexes(mesh, 0, 0, 1, 3));
    u32 i0 = 7;
    ASSERT_TRUE(tdn_mesh_get_face_indexes(mesh, 0, &i0, nullptr, nullptr));
    EXPECT_EQ(i0, 0u);  // unchanged
    EXPECT_EQ(run("td_mesh.set_face_vertex_indices(" + m + ", 0, 2.9, 1.2, 0.5)"), "");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_face_vertex_indices(" + m + ", 0)}, ' ')"), "2 1 0");
}

TEST_F(MeshGeometry, OutOfRangeIndicesAnswerFalseAndWriteNothing) {
    triangle();
    float x = 9, y = 9, z = 9, w = 9;
    u32 i = 9;
    struct Case {
        const char* what;
        bool result;
    };
    const Case cases[] = {
        {"vertex", tdn_mesh_get_vertex_position(mesh, 3, &x, &y, &z, &w)},
        {"wrapped vertex", tdn_mesh_set_vertex_position(mesh, ~u64{0}, 0, 0, 0, 0)},
        {"position w", tdn_mesh_set_vertex_position_w(mesh, 3, 0)},
        {"colour", tdn_mesh_set_vertex_color(mesh, 3, 0, 0, 0, 0)},
        {"normal", tdn_mesh_get_vertex_normal(mesh, 3, &x, &y, &z)},
        {"channel", tdn_mesh_set_vertex_uv(mesh, 0, 1, 0, 0, 0, 0)},
        {"face", tdn_mesh_get_face_indexes(mesh, 1, &i, &i, &i)},
        {"face normal", tdn_mesh_get_face_normal(mesh, 1, &x, &y, &z)},
        {"no mesh", tdn_mesh_get_vertex_position(0x7FFFFFF0, 0, &x, &y, &z, &w)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.result) << c.what;
    EXPECT_EQ(x + y + z + w, 36.0f);
    EXPECT_EQ(i, 9u);
    ASSERT_TRUE(tdn_mesh_set_vertex_position_w(mesh, 1, 0.5f));
    ASSERT_TRUE(tdn_mesh_get_vertex_position(mesh, 1, &x, nullptr, nullptr, &w));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(w, 0.5f);
    ASSERT_TRUE(tdn_mesh_get_face_normal(mesh, 0, &x, &y, &z));
    EXPECT_EQ(z, 1.0f);
    ASSERT_TRUE(tdn_mesh_set_vertices_color(mesh, 0, 1, 0, 1));
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_color(" + m + ", 2))"), "1.0");
}

TEST_F(MeshGeometry, PointerEntriesReachLiveMeshesOnly) {
    triangle();
    set_pointer("mesh", tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(mesh)));
    set_pointer("other", &mesh);
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position_ptr(mesh, 2))"), "1.0");
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position_ptr(other, 2))"), "0.0");
    EXPECT_EQ(eval("td_mesh.user_geometry_add_vertex_ptr(other, 1, 1, 1) "
                   "return td_mesh.user_geometry_add_vertex_ptr(mesh, 5, 6, 7)"),
              "0");
    engine.cleanup();
    EXPECT_FALSE(tdn_mesh_build(mesh));
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_normal(1, 0)}, ' ')"), "0.0 0.0 0.0");
}

}  // namespace

namespace {

TEST_F(MeshGeometry, CopiesNeedTwoMeshesAndKeepFacesPastTheVertexCountOutOfUse) {
    triangle();
    int quad = 0, small = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 2, 2));
    ASSERT_TRUE(tdn_mesh_create_v2(0, &small));
    const int camera = id_of(in_window(tdn::create_camera_record(kernel()), kernel()->main_window));
    EXPECT_FALSE(tdn_mesh_copy_vertex_data(camera, mesh, true));
    EXPECT_FALSE(tdn_mesh_copy_vertex_data(quad, 0x7FFFFFF0, true));
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position(" + m + ", 2))"), "1.0");  // untouched

    EXPECT_EQ(run("td_mesh.copy_vertex_data(" + std::to_string(quad) + ", " + m + ", 1)"), "");
    EXPECT_EQ(eval("return td_mesh.get_vertex_position(" + m + ", 3)"), "1.0");  // the quad's fourth corner

    // Faces of four vertices onto a mesh of three.
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(small, 3, 1));
    ASSERT_TRUE(tdn_mesh_copy_face_data(quad, small, false));
    auto* node =
        static_cast<tdc::Mesh*>(tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(small)));
    EXPECT_EQ(node->get_num_faces(), 2u);
    EXPECT_FALSE(node->get_mesh_data()->faces_in_range());
}

}  // namespace
