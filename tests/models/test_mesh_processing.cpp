// Whole-mesh work: tweening between two spheres, subsets, the wireframe-quad state, the null
// pointers of the getters, meshlets within their limits and face optimisation.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "api/scene/mesh_lookup.h"
#include "models/current_window.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"
#include "tdn/mesh_processing.h"

namespace {

using tdc::u32;
using tdc::u64;

// Runs operations that rework a whole mesh and compares the outcome with the mesh they started
// from. The helpers make that comparison possible: length() reduces a vertex to its distance from
// the origin, and triangles() gives a list that does not depend on face order. Meshes are
// addressed by id alone after creation in the window that SetUp adds. Tests that look at draws
// make that window's renderer current, record into the shared journal and release the renderer
// afterwards.
class MeshProcessing : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        add_window();
    }
    // Two spheres made with the same slices and stacks match vertex for vertex, which tweening
    // relies on; the radius can differ.
    int sphere(float radius, int slices = 12, int stacks = 8) {
        int id = 0;
        EXPECT_TRUE(TDN_C_Mesh_Create_Sphere(0, &id, radius, slices, stacks));
        return id;
    }
    // For a sphere around the origin this is its radius at that vertex. The w component is read
    // but left out.
    static float length(int mesh, u64 vertex) {
        float x = 0, y = 0, z = 0, w = 0;
        EXPECT_TRUE(tdn_mesh_get_vertex_position(mesh, vertex, &x, &y, &z, &w));
        return std::sqrt(x * x + y * y + z * z);
    }
    // The mesh's triangles, each turned to start at its lowest index, sorted.
    static std::vector<std::array<u32, 3>> triangles(int mesh) {
        std::vector<std::array<u32, 3>> out;
        const u64 faces = tdn::current_mesh(mesh)->get_num_faces();
        for (u64 f = 0; f < faces; ++f) {
            std::array<u32, 3> t{};
            EXPECT_TRUE(tdn_mesh_get_face_indexes(mesh, f, &t[0], &t[1], &t[2]));
            // Rotation keeps the winding: (5, 2, 7) becomes (2, 7, 5), while the flipped triangle
            // (7, 2, 5) becomes (2, 5, 7) and stays different.
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(MeshProcessing, TweeningBlendsTwoSpheres) {
    const int a = sphere(1), b = sphere(2);
    int target = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &target));
    const u64 vertex = 20;
    // Matching vertices lie in the same direction from the centre, so the blended radius is (1 -
    // t) * 1 + t * 2, which is 1.5 at t = 0.5.
    for (const auto& [t, radius] : {std::pair{0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 2.0f}}) {
        ASSERT_TRUE(tdn_mesh_do_linear_tweening(a, b, target, t));
        EXPECT_NEAR(length(target, vertex), radius, 1e-5) << t;
        float nx = 0, ny = 0, nz = 0;
        // The blended normal must still have unit length.
        ASSERT_TRUE(tdn_mesh_get_vertex_normal(target, vertex, &nx, &ny, &nz));
        EXPECT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0f, 1e-5);
    }
    // The target started without geometry, so its faces were supplied by the tween too.
    EXPECT_EQ(triangles(target), triangles(a));
    run("td_mesh.do_linear_tweening(" + std::to_string(a) + ", " + std::to_string(b) + ", " +
        std::to_string(target) + ", 0.25)");
    EXPECT_NEAR(length(target, vertex), 1.25f, 1e-5);

    // A target that names no mesh, and meshes of different sizes, change nothing.
    EXPECT_FALSE(tdn_mesh_do_linear_tweening(a, b, 0x7FFFFFF0, 0.5f));
    // Six slices and four stacks give a different number of vertices, so there is no partner for
    // each vertex to blend with.
    EXPECT_FALSE(tdn_mesh_do_linear_tweening(a, sphere(3, 6, 4), target, 0.5f));
    EXPECT_NEAR(length(a, vertex), 1.0f, 1e-5);
    EXPECT_NEAR(length(b, vertex), 2.0f, 1e-5);
    // Still the radius from the last successful tween, at t = 0.25.
    EXPECT_NEAR(length(target, vertex), 1.25f, 1e-5);
}

TEST_F(MeshProcessing, SubsetsAndTheWireframeQuadState) {
    int box = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &box, 1, 1, 1, 1, 1, 1));
    const int ball = sphere(1);
    // Taken before the split, to show that building subsets neither loses nor alters a triangle.
    const auto before = triangles(box);
    u64 count = 9;
    ASSERT_TRUE(tdn_mesh_init_subsets(box, &count));
    EXPECT_EQ(count, 6u);  // the six sides share no vertex
    EXPECT_EQ(triangles(box), before);

    // Each side draws as its own run of two faces.
    tdn::Window3d* w = tdn::kernel_get_window3d(kernel(), 0);
    models_test::make_current(w);
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    // A side has two faces and so six indices: subset 2 starts at 2 * 6 = 12 and subset 5 at 30.
    // Subset 6 is one past the last and draws nothing.
    run("td_mesh.subset_render(" + std::to_string(box) + ", 2)");
    run("td_mesh.render_subset_geometry_draw(" + std::to_string(box) + ", 5)");
    EXPECT_FALSE(tdn::current_mesh(box)->render_subset(w->renderer, 6));
    tdc::Journal::get().enable(false);
    std::vector<std::string> draws;
    for (const std::string& e : tdc::Journal::get().entries())
        if (e.rfind("renderer.draw_indexed", 0) == 0) draws.push_back(e);
    EXPECT_EQ(draws, (std::vector<std::string>{"renderer.draw_indexed triangles 12 6 1",
                                               "renderer.draw_indexed triangles 30 6 1"}));
    w->renderer->make_current(w->render_window, false);
    EXPECT_EQ(eval("return td_mesh.subset_init(" + std::to_string(ball) + ")"), "1");
    EXPECT_EQ(eval("return td_mesh.get_num_subsets(" + std::to_string(box) + ")"), "6");
    EXPECT_EQ(eval("return td_mesh.subset_get_num(0x7FFFFFF0)"), "0");

    EXPECT_EQ(eval("return td_mesh.get_render_wireframe_quad_state(" + std::to_string(box) + ")"), "0");
    // The state is kept as on or off, so 5 reads back as 1.
    run("td_mesh.set_render_wireframe_quad_state(" + std::to_string(box) + ", 5)");
    int state = 0;
    // The return value reports success and the state comes through the pointer; both happen to be
    // 1 here.
    EXPECT_EQ(tdn_mesh_get_render_wireframe_quad_state(box, &state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(tdn_mesh_set_render_wireframe_quad_state(0x7FFFFFF0, 1), 0);
}

TEST_F(MeshProcessing, NullOutPointers) {
    const int mesh = sphere(1);
    EXPECT_FALSE(tdn_mesh_get_num_subsets(mesh, nullptr));
    // The count is optional for init, unlike for the getter above, which has nothing else to
    // deliver. The subsets are still built, as the next read of 1 shows.
    EXPECT_TRUE(tdn_mesh_init_subsets(mesh, nullptr));
    u64 count = 0;
    EXPECT_TRUE(tdn_mesh_get_num_subsets(mesh, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(tdn_mesh_get_render_wireframe_quad_state(mesh, nullptr), 1);
    // Meshlets have to exist first, so that the refusals below are due to the null pointers alone.
    ASSERT_TRUE(tdn_mesh_meshlet_generate(mesh, 16, 8));
    EXPECT_FALSE(tdn_mesh_meshlet_get_count(mesh, nullptr));
    EXPECT_FALSE(tdn_mesh_meshlet_get_vertex_count(mesh, 0, nullptr));
    EXPECT_FALSE(tdn_mesh_meshlet_get_index_count(mesh, 0, nullptr));
    EXPECT_FALSE(tdn_mesh_meshlet_get_vertex(mesh, 0, 0, nullptr));
    EXPECT_FALSE(tdn_mesh_meshlet_get_index(mesh, 0, 0, nullptr));
    // The C getter leaves its output untouched when the mesh is missing, while the Lua call
    // reports 0.
    count = 7;
    EXPECT_FALSE(tdn_mesh_meshlet_get_count(0x7FFFFFF0, &count));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(eval("return td_mesh.meshlet_get_count(0x7FFFFFF0)"), "0");
}

TEST_F(MeshProcessing, MeshletsCoverEveryFaceWithinTheirLimits) {
    const int mesh = sphere(1, 16, 12);
    const std::string m = std::to_string(mesh);
    // A triangle needs three vertices, so a limit of 2 could never hold one; a limit of zero
    // triangles is refused likewise.
    EXPECT_EQ(eval("return td_mesh.meshlet_generate(" + m + ", 2, 8)"), "0");
    EXPECT_EQ(eval("return td_mesh.meshlet_generate(" + m + ", 16, 0)"), "0");
    // The limits are tried on the same mesh, and each generate call replaces the meshlets before
    // it. The last pair, 3 and 1, forces one triangle per meshlet.
    for (const auto& [max_vertices, max_triangles] : {std::pair{32u, 20u}, {64u, 126u}, {3u, 1u}}) {
        ASSERT_EQ(eval("return td_mesh.meshlet_generate(" + m + ", " + std::to_string(max_vertices) + ", " +
                       std::to_string(max_triangles) + ")"),
                  "1");
        u64 meshlets = 0;
        ASSERT_TRUE(tdn_mesh_meshlet_get_count(mesh, &meshlets));
        ASSERT_GT(meshlets, 0u);
        u64 indices_total = 0;
        std::vector<std::array<u32, 3>> rebuilt;
        for (u64 k = 0; k < meshlets; ++k) {
            u64 vertices = 0, indices = 0;
            ASSERT_TRUE(tdn_mesh_meshlet_get_vertex_count(mesh, k, &vertices));
            ASSERT_TRUE(tdn_mesh_meshlet_get_index_count(mesh, k, &indices));
            EXPECT_LE(vertices, max_vertices);
            EXPECT_LE(indices / 3, max_triangles);
            indices_total += indices;
            for (u64 i = 0; i + 2 < indices; i += 3) {
                std::array<u32, 3> t{};
                for (u64 j = 0; j < 3; ++j) {
                    u64 local = 0, vertex = 0;
                    // Two lookups lead to a mesh vertex: the meshlet's index gives a place in its
                    // own vertex list, and that entry gives the vertex in the mesh. The local
                    // value is checked against the list's size before it is used.
                    ASSERT_TRUE(tdn_mesh_meshlet_get_index(mesh, k, i + j, &local));
                    ASSERT_LT(local, vertices);
                    ASSERT_TRUE(tdn_mesh_meshlet_get_vertex(mesh, k, local, &vertex));
                    t[j] = static_cast<u32>(vertex);
                }
                // The same turning as in triangles(), without which the two lists could not be
                // compared.
                std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
                rebuilt.push_back(t);
            }
        }
        // The total catches a face left out or stored twice, and the sorted comparison below shows
        // that they are the right faces.
        EXPECT_EQ(indices_total, 3 * tdn::current_mesh(mesh)->get_num_faces());
        std::sort(rebuilt.begin(), rebuilt.end());
        EXPECT_EQ(rebuilt, triangles(mesh));
    }
    // Left from the last pair of limits: a meshlet of one triangle has three vertices.
    EXPECT_EQ(eval("return td_mesh.meshlet_get_vertex_count(" + m + ", 0)"), "3");
}

TEST_F(MeshProcessing, FaceOptimisationKeepsTheTriangles) {
    const int mesh = sphere(1, 10, 6);
    const auto before = triangles(mesh);
    // Faces given in reverse, so that the order has something to change.
    int reversed = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &reversed));
    ASSERT_TRUE(tdn_mesh_copy_vertex_data(mesh, reversed, true));
    ASSERT_TRUE(tdn_mesh_copy_face_data(mesh, reversed, true));
    const u64 faces = tdn::current_mesh(mesh)->get_num_faces();
    // Reads from the untouched mesh and writes to the copy, so no face is overwritten before it is
    // read. Face 0 of the copy receives the last face of the mesh.
    for (u64 f = 0; f < faces; ++f) {
        u32 t[3];
        ASSERT_TRUE(tdn_mesh_get_face_indexes(mesh, faces - 1 - f, &t[0], &t[1], &t[2]));
        ASSERT_TRUE(tdn_mesh_set_face_indexes(reversed, f, t[0], t[1], t[2]));
    }
    run("td_mesh.optimize_faces(" + std::to_string(reversed) + ", 1)");
    // Only the order of the faces may change, and triangles() ignores that order.
    EXPECT_EQ(triangles(reversed), before);
    u32 first[3];
    ASSERT_TRUE(tdn_mesh_get_face_indexes(reversed, 0, &first[0], &first[1], &first[2]));
    // After optimising, the first face uses vertex 0.
    EXPECT_EQ(*std::min_element(first, first + 3), 0u);
    EXPECT_FALSE(tdn_mesh_optimize_faces(0x7FFFFFF0, 0));
}

}  // namespace
