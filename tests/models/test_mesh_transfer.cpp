// Vertex transfers between meshes, GPU buffers and caller arrays, and the lookups they refuse.

#include <gtest/gtest.h>

#include <string>

#include "api/scene/mesh_lookup.h"
#include "engine/node_factories.h"
#include "models/current_window.h"
#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"
#include "tdn/mesh_transfer.h"

namespace {

// Copies vertices from one sphere to another by way of a GPU buffer or a plain array, and checks
// the result by reading single positions back through the script. SetUp gives both spheres the
// same segment counts but radii 1 and 3, so their vertices match one for one while their positions
// differ. It also allocates one 65536-byte buffer that the transfers share, so what one call
// writes is what the next one reads.
class MeshTransfer : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        window = add_window();
        models_test::make_current(window);
        ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 4));
        ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &other, 3, 8, 4));
        tdn::RegistryRecord* r = in_window(tdn::create_gpu_buffer_record(kernel()), window);
        ASSERT_NE(r, nullptr);
        buffer = id_of(r);
        auto* gpu = static_cast<tdc::GpuBuffer*>(r->core_node());
        ASSERT_TRUE(gpu->alloc(window->renderer, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                               tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 1 << 16, nullptr));
        vertices = tdn::current_mesh(sphere)->get_num_vertices();
    }
    void TearDown() override {
        window->renderer->make_current(window->render_window, false);
        ObjectsTest::TearDown();
    }
    // The script call returns the coordinates as separate values; joining them with blanks gives
    // one comparable text such as "4.0 5.0 6.0 1.0".
    std::string position(int mesh, int vertex) {
        return eval("return table.concat({td_mesh.get_vertex_position(" + std::to_string(mesh) + ", " +
                    std::to_string(vertex) + ")}, ' ')");
    }
    tdn::Window3d* window = nullptr;
    int sphere = 0, other = 0, buffer = 0;
    tdc::u64 vertices = 0;
};

TEST_F(MeshTransfer, PositionsRoundTripThroughAGpuBuffer) {
    const std::string s = std::to_string(sphere), o = std::to_string(other), b = std::to_string(buffer);
    const std::string before = position(sphere, 7);
    // Had the spheres agreed at vertex 7 beforehand, the comparison after the round trip would
    // prove nothing.
    ASSERT_NE(before, position(other, 7));
    // The closing 0, 0 does not mean an empty range: vertex 7 is expected to come across.
    EXPECT_EQ(eval("return td_mesh.vertices_position_to_gpu_buffer(" + s + ", " + b + ", 0, 0)"), "1");
    EXPECT_EQ(eval("return td_mesh.vertices_position_from_gpu_buffer(" + o + ", " + b + ", 0, 0, 0, 0, 0)"),
              "1");
    EXPECT_EQ(position(other, 7), before);

    // Whole vertices: the normals come along.
    ASSERT_TRUE(tdn_mesh_vertices_position_to_gpu_buffer(0, other, buffer, 0, 0));
    // The range starts at 2 and takes three vertices, 2, 3 and 4, so the check below looks at the
    // last of them.
    ASSERT_TRUE(tdn_mesh_vertices_to_gpu_buffer(0, sphere, buffer, 2, 3));
    ASSERT_TRUE(tdn_mesh_vertices_from_gpu_buffer(0, other, buffer, 2, 3, false, false));
    EXPECT_EQ(position(other, 4), position(sphere, 4));

    // Ranges past the vertices.
    EXPECT_FALSE(tdn_mesh_vertices_to_gpu_buffer(0, sphere, buffer, 0, vertices + 1));
    EXPECT_FALSE(tdn_mesh_vertices_position_to_gpu_buffer(0, sphere, buffer, -1, 2));

    // Two positions of four floats each: vertex 0 takes the first four values and vertex 1 the
    // next four, so checking vertex 1 also proves the step between them.
    const float values[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    ASSERT_TRUE(
        tdn_mesh_vertices_position_from_vec4_buffer(0, other, const_cast<float*>(values), 2, false, false));
    EXPECT_EQ(position(other, 1), "4.0 5.0 6.0 1.0");
    // The same transfer from doubles; one vertex is written, so the check is on vertex 0.
    double wide[4] = {7, 8, 9, 1};
    ASSERT_TRUE(tdn_mesh_vertices_position_from_vec4d_buffer(0, other, wide, 1, false, false));
    EXPECT_EQ(position(other, 0), "7.0 8.0 9.0 1.0");
    EXPECT_FALSE(tdn_mesh_vertices_color_from_vec4_buffer(0, other, nullptr, 1, false, false));
}

TEST_F(MeshTransfer, WhatIsNoGpuBufferOrNoWindowIsRefused) {
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), window);
    ASSERT_NE(texture, nullptr);
    // Remembered because a refused transfer into the sphere must leave its positions as they were;
    // the last check compares them.
    const std::string before = position(sphere, 3);
    EXPECT_FALSE(tdn_mesh_vertices_to_gpu_buffer(0, sphere, id_of(texture), 0, 0));
    EXPECT_FALSE(tdn_mesh_vertices_from_gpu_buffer(0, sphere, id_of(texture), 0, 0, false, false));
    EXPECT_FALSE(tdn_mesh_vertices_to_gpu_buffer(7, sphere, buffer, 0, 0));
    EXPECT_FALSE(tdn_mesh_vertices_position_from_gpu_buffer(7, sphere, buffer, 0, 0, 0, false, false));
    // Here the wrong id is the mesh: the buffer's id is given for both.
    EXPECT_FALSE(tdn_mesh_vertices_to_gpu_buffer(0, buffer, buffer, 0, 0));
    EXPECT_EQ(eval("return td_mesh.vertices_to_gpu_buffer(" + std::to_string(sphere) + ", " +
                   std::to_string(id_of(texture)) + ", 0, 0)"),
              "0");
    EXPECT_EQ(position(sphere, 3), before);
}

}  // namespace
