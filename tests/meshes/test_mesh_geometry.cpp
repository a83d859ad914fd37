// Geometry access: user geometry and its build, the fourth components, out-pointers, indices out
// of range, faces past the vertex count, and the script entries.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using tdc::u32;
using tdc::u64;

// Drives the mesh geometry calls through both the C entries and the td_mesh script functions, on a
// mesh created afresh for each test. Vertices and faces are first queued as user geometry, then
// tdn_mesh_build moves them into the mesh's storage, where the indexed getters and setters work.
// Out-variables are preset to a value the call would not write, so a refused call can be seen to
// have left them alone. Several tests fetch the core node behind an id to inspect storage or
// transforms that the entries do not report.
class MeshGeometry : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The window has to come first: the creator below names window 0, which resolves to the
        // one window there is.
        add_window();
        ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
        // The id as text, ready to be spliced into script source.
        m = std::to_string(mesh);
    }
    // A triangle of user geometry, built.
    void triangle() {
        // The three vertices land on the x axis at 0, 1 and 2, so they have no area until the
        // third is moved.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, float(i), 0, 0));
        // Moving vertex 2 to (0, 1, 0) gives the face the normal (1,0,0) x (0,1,0) = +z. The index
        // counts from the start of the queue, so it names another corner when vertices were queued
        // before this helper ran.
        ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_position(mesh, 2, 0, 1, 0));
        ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
        ASSERT_TRUE(tdn_mesh_build(mesh));
    }
    int mesh = 0;
    std::string m;
};

TEST_F(MeshGeometry, UserGeometryBuildsWithItsFourthComponents) {
    // Preset away from 0, since 0 is the index the first vertex should get.
    u64 index = 9;
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, &index, 1, 2, 3));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(eval("return td_mesh.user_geometry_add_vertex(" + m + ", 0, 0, 0)"), "1");
    // An unknown mesh also answers 0, which a script cannot tell from the index of a first vertex.
    EXPECT_EQ(eval("return td_mesh.user_geometry_add_vertex(0x7FFFFFF0, 0, 0, 0)"), "0");
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 0, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_color(mesh, 1, 0.5f, 0.25f, 0, 0.75f));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_uv0(mesh, 1, 1, 2, 3, 4));
    // Only vertices 0 and 1 are queued so far, so a setter for vertex 2 is refused rather than
    // creating it.
    EXPECT_FALSE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 2, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 0, 1, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
    ASSERT_TRUE(tdn_mesh_build(mesh));
    // The position was given three components; the build supplies 1 as its w.
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_position(" + m + ", 0)}, ' ')"),
              "1.0 2.0 3.0 1.0");
    float x = 9, y = 9, z = 9, w = 9;
    ASSERT_TRUE(tdn_mesh_get_vertex_uv(mesh, 1, 0, &x, &y, &z, &w));
    EXPECT_EQ(w, 4.0f);
    // A null out-pointer skips that component, so green and alpha can be fetched alone.
    ASSERT_TRUE(tdn_mesh_get_vertex_color(mesh, 1, nullptr, &y, nullptr, &w));
    EXPECT_EQ(y, 0.25f);
    EXPECT_EQ(w, 0.75f);
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_normal(" + m + ", 0)}, ' ')"), "0.0 1.0 0.0");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_face_vertex_indices(" + m + ", 0)}, ' ')"), "0 1 2");
}

TEST_F(MeshGeometry, FacesPastTheVertexCountAreRefused) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 0, 0, 0));
    // Queuing takes index 3 although three vertices only allow 0 to 2; the range is checked by the
    // build, when the vertex count is final.
    ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 3));
    EXPECT_FALSE(tdn_mesh_build(mesh));
    EXPECT_EQ(eval("return td_mesh.get_vertex_position(" + m + ", 0)"), "0.0");
    // The failed build must have dropped what was queued: with its three vertices still there,
    // this triangle would make six and index 3 below would be valid.
    triangle();
    EXPECT_FALSE(tdn_mesh_set_face_indexes(mesh, 0, 0, 1, 3));
    u32 i0 = 7;
    ASSERT_TRUE(tdn_mesh_get_face_indexes(mesh, 0, &i0, nullptr, nullptr));
    EXPECT_EQ(i0, 0u);  // unchanged
    // Script numbers are cut toward zero, so 2.9, 1.2 and 0.5 become 2, 1 and 0. Rounding would
    // turn 2.9 into 3, which is out of range.
    EXPECT_EQ(run("td_mesh.set_face_vertex_indices(" + m + ", 0, 2.9, 1.2, 0.5)"), "");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_face_vertex_indices(" + m + ", 0)}, ' ')"), "2 1 0");
}

TEST_F(MeshGeometry, OutOfRangeIndicesAnswerFalseAndWriteNothing) {
    triangle();
    // All the getters below share these variables, so one stray write by one of them shows in the
    // sums after the loop.
    float x = 9, y = 9, z = 9, w = 9;
    u32 i = 9;
    struct Case {
        const char* what;
        bool result;
    };
    // The calls run here, in order, while the array is initialised; the loop only reports their
    // answers. The wrapped index is the largest u64, where adding one gives 0, so a check written
    // as index + 1 <= count would let it through. Channel 1 is refused because a vertex has a
    // single set of texture coordinates, channel 0.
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
    // Four values still at 9 add up to 36.
    EXPECT_EQ(x + y + z + w, 36.0f);
    EXPECT_EQ(i, 9u);
    // Changes w alone; vertex 1 must keep the x of 1 that triangle() gave it.
    ASSERT_TRUE(tdn_mesh_set_vertex_position_w(mesh, 1, 0.5f));
    ASSERT_TRUE(tdn_mesh_get_vertex_position(mesh, 1, &x, nullptr, nullptr, &w));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(w, 0.5f);
    ASSERT_TRUE(tdn_mesh_get_face_normal(mesh, 0, &x, &y, &z));
    EXPECT_EQ(z, 1.0f);
    // Paints every vertex green; reading the last one shows that the loop reached the end.
    ASSERT_TRUE(tdn_mesh_set_vertices_color(mesh, 0, 1, 0, 1));
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_color(" + m + ", 2))"), "1.0");
}

TEST_F(MeshGeometry, PointerEntriesReachLiveMeshesOnly) {
    triangle();
    set_pointer("mesh", tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(mesh)));
    // The address of this test's int stands for a pointer that is not a mesh node. The pointer
    // entries must recognise that before they read through it.
    set_pointer("other", &mesh);
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position_ptr(mesh, 2))"), "1.0");
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position_ptr(other, 2))"), "0.0");
    // The build in triangle() emptied the queue, so counting restarts at 0. Had the call on the
    // other pointer queued a vertex on this mesh, the answer would be 1.
    EXPECT_EQ(eval("td_mesh.user_geometry_add_vertex_ptr(other, 1, 1, 1) "
                   "return td_mesh.user_geometry_add_vertex_ptr(mesh, 5, 6, 7)"),
              "0");
    // After cleanup the ids lead nowhere: C entries answer false and script getters give zeros.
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
    // A camera has a valid id in the same window, so only its kind can make the copy fail.
    const int camera = id_of(in_window(tdn::create_camera_record(kernel()), kernel()->main_window));
    EXPECT_FALSE(tdn_mesh_copy_vertex_data(camera, mesh, true));
    EXPECT_FALSE(tdn_mesh_copy_vertex_data(quad, 0x7FFFFFF0, true));
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_position(" + m + ", 2))"), "1.0");  // untouched

    // The source comes first. The quad's four vertices replace the mesh's three, so index 3, out
    // of range until now, becomes readable.
    EXPECT_EQ(run("td_mesh.copy_vertex_data(" + std::to_string(quad) + ", " + m + ", 1)"), "");
    EXPECT_EQ(eval("return td_mesh.get_vertex_position(" + m + ", 3)"), "1.0");  // the quad's fourth corner

    // Faces of four vertices onto a mesh of three.
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(small, 3, 1));
    // The quad's two faces use indices up to 3 while this mesh holds vertices 0 to 2. The copy
    // still succeeds and raises the face count from 1 to 2.
    ASSERT_TRUE(tdn_mesh_copy_face_data(quad, small, false));
    auto* node =
        static_cast<tdc::Mesh*>(tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(small)));
    EXPECT_EQ(node->get_num_faces(), 2u);
    // The storage reports the mismatch here instead of the copy refusing it.
    EXPECT_FALSE(node->get_mesh_data()->faces_in_range());
}

}  // namespace

namespace {

// The fourth component each setter leaves, read back through the attribute numbers.
TEST_F(MeshGeometry, EachSetterLeavesItsFourthComponent) {
    // This vertex takes index 0 and pushes those of triangle() to 1, 2 and 3, making four in all.
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 1, 0, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 0, 0, 1, 0));
    triangle();  // vertices 1 to 3 of the same build
    struct Case {
        const char* what;
        std::function<bool()> set;
        u64 vertex, attribute;
        float w;
    };
    // The attribute numbers run 0 position, 1 normal, 2 colour, 3 texture coordinates, 4 tangent.
    // The first two cases set nothing, since the build already left their values. The setters run
    // inside the loop, in this order.
    const Case cases[] = {
        {"user position", [] { return true; }, 0, 0, 1.0f},
        {"user normal", [] { return true; }, 0, 1, 0.0f},
        {"position", [&] { return tdn_mesh_set_vertex_position(mesh, 1, 0, 0, 0, 0.25f); }, 1, 0, 0.25f},
        {"normal", [&] { return tdn_mesh_set_vertex_normal(mesh, 2, 0, 0, 1); }, 2, 1, 0.0f},
        {"colour", [&] { return tdn_mesh_set_vertex_color(mesh, 1, 1, 0, 0, 0.5f); }, 1, 2, 0.5f},
        {"uv", [&] { return tdn_mesh_set_vertex_uv(mesh, 2, 0, 1, 1, 0, 0.75f); }, 2, 3, 0.75f},
        {"tangent", [&] { return tdn_mesh_set_vertex_tangent(mesh, 3, 1, 0, 0, -1); }, 3, 4, -1.0f},
        {"element", [&] { return tdn_mesh_set_vertex_attrib_element(mesh, 1, 4, 0, 1, 0, 2); }, 1, 4, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.set());
        float w = 9;
        ASSERT_TRUE(
            tdn_mesh_get_vertex_attrib_element(mesh, c.vertex, c.attribute, nullptr, nullptr, nullptr, &w));
        EXPECT_EQ(w, c.w);
    }
    // The element case wrote attribute 4 of vertex 1, so the tangent getter must see the same four
    // values.
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_tangent(" + m + ", 1)}, ' ')"),
              "0.0 1.0 0.0 2.0");
    EXPECT_EQ(run("td_mesh.set_vertex_attrib_element(" + m + ", 2, 2, 0.5, 0.5, 0.5, 1)"), "");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_color(" + m + ", 2)}, ' ')"), "0.5 0.5 0.5 1.0");
    // Attribute 5 is the first number past the tangent, and vertex 4 below is the first past the
    // last vertex.
    EXPECT_FALSE(tdn_mesh_set_vertex_attrib_element(mesh, 0, 5, 0, 0, 0, 0));
    EXPECT_FALSE(tdn_mesh_get_vertex_tangent(mesh, 4, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_attrib_element(" + m + ", 0, 16)}, ' ')"),
              "0.0 0.0 0.0 0.0");
}

TEST_F(MeshGeometry, AbsoluteVerticesFollowTheMeshsTransform) {
    ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 1, 0, 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_set_vertex_normal(mesh, 0, 1, 1, 0));
    ASSERT_TRUE(tdn_mesh_build(mesh));
    auto* node =
        static_cast<tdc::Mesh*>(tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(mesh)));
    node->set_position(1, 2, 3);
    node->set_scale(2, 1, 1);
    float x = 9, y = 9, z = 9;
    // Scale comes before translation: x = 1 * 2 + 1 = 3 and y = 0 + 2 = 2. The null pointer leaves
    // z at its preset 9.
    ASSERT_TRUE(tdn_mesh_get_vertex_absolute_position(mesh, 0, &x, &y, nullptr));
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 9.0f);
    // Through a scale the normal bends away from the stretched axis.
    ASSERT_TRUE(tdn_mesh_get_vertex_absolute_normal(mesh, 0, &x, &y, &z));
    // Normals go through the inverse scale: (1, 1, 0) becomes (1/2, 1, 0), which normalised is (1,
    // 2, 0) / sqrt(5). Scaling it like a position would give (2, 1, 0) instead.
    EXPECT_NEAR(x, 1 / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(y, 2 / std::sqrt(5.0f), 1e-5f);
    // Put back to 9 each, so 27 below means that neither refused call wrote.
    x = y = z = 9;
    EXPECT_FALSE(tdn_mesh_get_vertex_absolute_position(mesh, 1, &x, &y, &z));
    EXPECT_FALSE(tdn_mesh_get_vertex_absolute_normal(mesh, 1, &x, &y, &z));
    EXPECT_EQ(x + y + z, 27.0f);
    // The pointer form answers true and writes the preset for a vertex out of range.
    EXPECT_TRUE(tdn_mesh_get_vertex_absolute_position_ptr(node, 1, &x, &y, &z));
    EXPECT_EQ(x + y + z, 0.0f);
    EXPECT_FALSE(tdn_mesh_get_vertex_absolute_position_ptr(nullptr, 0, &x, &y, &z));
    set_pointer("mesh", node);
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_absolute_position_ptr(mesh, 0)}, ' ')"),
              "3.0 2.0 3.0");
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_absolute_position(" + m + ", 5)}, ' ')"),
              "0.0 0.0 0.0");
}

TEST_F(MeshGeometry, VertexParticlesStartAtThePositionsAndPinBorders) {
    int plane = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Plane(0, &plane, 2, 2, 2, 2, 0, 0, 0));  // 3 x 3 vertices
    auto* data =
        static_cast<tdc::Mesh*>(tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(plane)))
            ->get_mesh_data();
    // One character per vertex in index order, '0' where the particle's w is 0 and so pinned, '1'
    // where it is free.
    auto pinned = [&] {
        std::string out;
        for (u64 i = 0; i < data->num_vertices(); ++i) {
            tdc::vec4 p;
            EXPECT_TRUE(data->get_vertex_particle(i, &p));
            out += p.w == 0 ? '0' : '1';
        }
        return out;
    };
    // Rows run from the near edge (+z) to the far one (-z, the top).
    ASSERT_TRUE(tdn_mesh_vertex_particle_attach_border(plane, tdc::MESH_PLANE_BORDER_TOP, 1));
    // The far row is vertices 6 to 8. With last argument 1 only its two ends are pinned, and 7
    // stays free.
    EXPECT_EQ(pinned(), "111111010");
    ASSERT_TRUE(tdn_mesh_vertex_particle_attach_border(plane, tdc::MESH_PLANE_BORDER_LEFT, 0));
    // With last argument 0 the whole left column, 0, 3 and 6, is pinned. Vertex 8 keeps its
    // earlier pin, so borders add up.
    EXPECT_EQ(pinned(), "011011010");
    EXPECT_FALSE(tdn_mesh_vertex_particle_attach_border(plane, 4, 0));
    const float value[4] = {5, 6, 7, 0.5f};
    ASSERT_TRUE(tdn_mesh_set_vertex_particle(plane, 4, value));
    EXPECT_FALSE(tdn_mesh_set_vertex_particle(plane, 4, nullptr));
    // Nine vertices end at index 8.
    EXPECT_FALSE(tdn_mesh_set_vertex_particle(plane, 9, value));
    EXPECT_FALSE(tdn_mesh_set_vertex_particle_w(plane, 9, 1));
    EXPECT_EQ(run("td_mesh.set_vertex_particle(" + std::to_string(plane) + ", 5, 1, 2, 3, 0.25)"), "");
    // Copies the positions into x, y and z of each particle but leaves w, otherwise the pins would
    // be lost.
    ASSERT_TRUE(tdn_mesh_update_vertex_particle_from_position(plane));
    tdc::vec4 p;
    ASSERT_TRUE(data->get_vertex_particle(4, &p));
    EXPECT_EQ(p, (tdc::vec4{0, 0, 0, 0.5f}));  // the plane's middle, its w kept
    ASSERT_TRUE(data->get_vertex_particle(5, &p));
    EXPECT_EQ(p.w, 0.25f);
    ASSERT_TRUE(tdn_mesh_set_vertices_particle_w(plane, 1));
    EXPECT_EQ(pinned(), "111111111");
    // A mesh without vertices has no particles.
    EXPECT_FALSE(tdn_mesh_set_vertices_particle_w(mesh, 1));
    EXPECT_FALSE(tdn_mesh_update_vertex_particle_from_position(0x7FFFFFF0));
}

}  // namespace
