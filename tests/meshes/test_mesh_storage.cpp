// The core mesh storage: layouts from the allocation record, index widths, checked accessors, the
// caps that refuse oversized counts before anything is allocated, and storage grown in place.

#include <gtest/gtest.h>

#include "tdc/mesh.h"
#include "tdc/node.h"

namespace {

using tdc::f32;
using tdc::u32;
using tdc::u64;

// Checks mesh storage through its checked accessors rather than its raw buffers: a test fills an
// allocation record, hands it to a mesh, allocates vertices and then faces, and writes and reads
// back through the mesh's data object. Most probes sit on a boundary, such as the last vertex, one
// past it, or the count where 16-bit indices give way to 32-bit ones. Growth and refusal are then
// tested on storage that already exists, where the record still held by the mesh decides whether
// it may be extended in place.
tdc::MeshDataVertexAttribsAllocParams record(bool separate, bool force_u32) {
    tdc::MeshDataVertexAttribsAllocParams p;
    tdc::GeometryCoreAllocParams::reset(&p);
    p.separate_vertex_arrays = separate;
    p.force_face_u32 = force_u32;
    return p;
}

TEST(MeshStorage, ResetGivesInterleavedArraysThirtyTwoBitFacesAndFourComponents) {
    // These fields first get values that differ from the ones expected below, so a reset that
    // skipped one of them would be caught.
    tdc::MeshDataVertexAttribsAllocParams p;
    p.separate_vertex_arrays = 1;
    p.force_face_u32 = 0;
    p.vertex_attrib_dim[3] = 2;
    p.vertex_count = 9;
    p.param_value_b = 7;
    tdc::GeometryCoreAllocParams::reset(&p);
    EXPECT_EQ(p.separate_vertex_arrays, 0);
    EXPECT_EQ(p.force_face_u32, 1);
    for (u32 d : p.vertex_attrib_dim) EXPECT_EQ(d, 4u);
    EXPECT_EQ(p.vertex_count, 0u);
    EXPECT_EQ(p.param_value_b, 0u);
    EXPECT_EQ(p.param_flag_a + p.param_flag_b + p.param_value_a + p.vertex_format, 0u);
}

TEST(MeshStorage, LayoutsAndIndexWidthsFollowTheRecord) {
    struct Case {
        bool separate;
        bool force_u32;
        u64 vertices;
        bool wide;
    };
    // Width follows the vertex count unless 32 bits are forced: 65535 vertices keep 16-bit faces,
    // while 65536 get wide ones although their highest index, 65535, would still fit in 16 bits.
    const Case cases[] = {
        {false, true, 3, true},      {true, true, 3, true},       {false, false, 3, false},
        {true, false, 65535, false}, {false, false, 65536, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.separate << c.force_u32 << " " << c.vertices);
        tdc::Mesh mesh;
        auto p = record(c.separate, c.force_u32);
        p.vertex_attrib_dim[tdc::MESH_ATTRIB_UV0] = 2;
        mesh.set_vertex_alloc_params(p);
        // The count goes in after the record, because the record just built carries a vertex_count
        // of 0 from the reset.
        mesh.set_vertex_alloc_params_num_vertices(c.vertices);
        ASSERT_TRUE(mesh.alloc_vertex_data());
        ASSERT_TRUE(mesh.alloc_face_data(2, false));
        tdc::MeshData* d = mesh.get_mesh_data();
        EXPECT_EQ(d->separate(), c.separate);
        EXPECT_EQ(d->faces_32bit(), c.wide);
        // The last vertex lies farthest into the storage, so a wrong stride or offset in either
        // layout shows here rather than at vertex 0.
        const u64 last = c.vertices - 1;
        const f32 pos[4] = {1, 2, 3, 1}, uv[4] = {5, 6, 7, 8};
        ASSERT_TRUE(d->set_vertex(last, tdc::MESH_ATTRIB_POSITION, pos));
        ASSERT_TRUE(d->set_vertex(last, tdc::MESH_ATTRIB_UV0, uv));
        f32 out[4];
        ASSERT_TRUE(d->get_vertex(last, tdc::MESH_ATTRIB_POSITION, out));
        EXPECT_EQ(out[2], 3.0f);
        ASSERT_TRUE(d->get_vertex(last, tdc::MESH_ATTRIB_UV0, out));
        EXPECT_EQ(out[1], 6.0f);
        // The write passed 7 as its third value; reading 0 shows that the surplus was dropped and
        // that the read fills in what is not stored.
        EXPECT_EQ(out[2], 0.0f);  // the attribute has two components
        const u32 face[3] = {0, 1, static_cast<u32>(last)};
        ASSERT_TRUE(d->set_face(1, face));
        u32 back[3];
        ASSERT_TRUE(d->get_face(1, back));
        EXPECT_EQ(back[2], last);
    }
}

TEST(MeshStorage, IndicesOutOfRangeAreRefused) {
    tdc::Mesh mesh;
    mesh.set_vertex_alloc_params_num_vertices(3);
    ASSERT_TRUE(mesh.alloc_vertex_data());
    ASSERT_TRUE(mesh.alloc_face_data(1, false));
    tdc::MeshData* d = mesh.get_mesh_data();
    f32 v[4] = {};
    u32 f[3] = {0, 1, 2};
    EXPECT_FALSE(d->set_vertex(3, tdc::MESH_ATTRIB_POSITION, v));
    // MESH_ATTRIB_COUNT is used as an attribute one past the last, with a valid vertex, so only
    // the attribute can cause the refusal.
    EXPECT_FALSE(d->get_vertex(0, tdc::MESH_ATTRIB_COUNT, v));
    EXPECT_FALSE(d->set_vertex(0, tdc::MESH_ATTRIB_NORMAL, nullptr));
    EXPECT_FALSE(d->set_face(1, f));
    const u32 past[3] = {0, 1, 3};  // names a vertex past the last
    EXPECT_FALSE(d->set_face(0, past));
    EXPECT_TRUE(d->set_face(0, f));
    // The refused face must have left nothing behind, and the accepted one names only vertices 0
    // to 2 of the three.
    EXPECT_TRUE(d->faces_in_range());
}

TEST(MeshStorage, OversizedCountsFailWithoutAllocating) {
    // Besides the first count over the cap, these catch narrowing and wrapping: 1 << 40 cut to 32
    // bits is 0, and any size computed from ~0 would overflow.
    const u64 counts[] = {tdc::MeshData::kMaxVertices + 1, ~u64{0}, u64{1} << 40};
    for (u64 n : counts) {
        tdc::Mesh mesh;
        mesh.set_vertex_alloc_params_num_vertices(n);
        EXPECT_FALSE(mesh.alloc_vertex_data());
        EXPECT_EQ(mesh.get_num_vertices(), 0u);
        EXPECT_FALSE(mesh.alloc_face_data(n, false));
        EXPECT_EQ(mesh.get_num_faces(), 0u);
    }
}

TEST(MeshStorage, KeptFacesSurviveAGrowth) {
    tdc::Mesh mesh;
    mesh.set_vertex_alloc_params_num_vertices(4);
    ASSERT_TRUE(mesh.alloc_vertex_data());
    ASSERT_TRUE(mesh.alloc_face_data(1, false));
    const u32 f[3] = {3, 2, 1};
    ASSERT_TRUE(mesh.get_mesh_data()->set_face(0, f));
    // The second argument asks for the old faces to be kept; the next allocation passes false, and
    // face 0 then reads as zeros even though it existed before.
    ASSERT_TRUE(mesh.alloc_face_data(3, true));
    u32 back[3];
    ASSERT_TRUE(mesh.get_mesh_data()->get_face(0, back));
    EXPECT_EQ(back[0], 3u);
    ASSERT_TRUE(mesh.alloc_face_data(2, false));
    ASSERT_TRUE(mesh.get_mesh_data()->get_face(0, back));
    EXPECT_EQ(back[0], 0u);
}

// Grown storage keeps its vertices and faces in either layout, makes new vertices as a fresh
// allocation does, drops the vertex particles with the old storage, and widens its faces once the
// vertices outgrow 16-bit indices.
TEST(MeshStorage, ExtendedStorageKeepsWhatItHeld) {
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate);
        tdc::Mesh mesh;
        // Without forced 32-bit faces, three vertices start with 16-bit indices, which the growth
        // to 70000 has to widen.
        auto p = record(separate, false);
        p.vertex_attrib_dim[tdc::MESH_ATTRIB_POSITION] = 3;
        mesh.set_vertex_alloc_params(p);
        mesh.set_vertex_alloc_params_num_vertices(3);
        ASSERT_TRUE(mesh.alloc_vertex_data());
        ASSERT_TRUE(mesh.alloc_face_data(1, false));
        // This pointer is used again after both extensions, so growing must happen inside the same
        // MeshData object.
        tdc::MeshData* d = mesh.get_mesh_data();
        const f32 pos[4] = {1, 2, 3, 1}, colour[4] = {0.5f, 0.25f, 0, 1};
        ASSERT_TRUE(d->set_vertex(2, tdc::MESH_ATTRIB_POSITION, pos));
        ASSERT_TRUE(d->set_vertex(2, tdc::MESH_ATTRIB_COLOR, colour));
        const u32 face[3] = {2, 1, 0};
        ASSERT_TRUE(d->set_face(0, face));
        ASSERT_TRUE(d->set_vertex_particle(0, {7, 7, 7, 0}));
        // Read after the last write, so the rise checked below can come only from the two
        // extensions.
        const u64 revision = d->revision();

        ASSERT_TRUE(d->extend_vertices(70000));
        ASSERT_TRUE(d->extend_faces(5));
        EXPECT_GT(d->revision(), revision);
        EXPECT_EQ(d->num_vertices(), 70000u);
        EXPECT_EQ(d->num_faces(), 5u);
        EXPECT_TRUE(d->faces_32bit());
        f32 out[4];
        ASSERT_TRUE(d->get_vertex(2, tdc::MESH_ATTRIB_POSITION, out));
        EXPECT_EQ(out[2], 3.0f);
        ASSERT_TRUE(d->get_vertex(2, tdc::MESH_ATTRIB_COLOR, out));
        EXPECT_EQ(out[1], 0.25f);
        ASSERT_TRUE(d->get_vertex(69999, tdc::MESH_ATTRIB_COLOR, out));
        EXPECT_EQ(out[0], 1.0f);  // white, as allocated
        ASSERT_TRUE(d->get_vertex(69999, tdc::MESH_ATTRIB_POSITION, out));
        // Position stores three components here, and a missing fourth reads as 1, unlike the
        // missing third of a two-component attribute, which reads as 0.
        EXPECT_EQ(out[3], 1.0f);
        u32 back[3];
        ASSERT_TRUE(d->get_face(0, back));
        EXPECT_EQ(back[0], 2u);
        ASSERT_TRUE(d->get_face(4, back));
        EXPECT_EQ(back[0] + back[1] + back[2], 0u);
        // Neither of the first two indices fits in 16 bits: cut down, 69999 would read back as
        // 4463 and 65536 as 0.
        const u32 high[3] = {69999, 65536, 0};
        ASSERT_TRUE(d->set_face(4, high));
        ASSERT_TRUE(d->get_face(4, back));
        EXPECT_EQ(back[0], 69999u);
        tdc::vec4 particle;
        ASSERT_TRUE(d->get_vertex_particle(0, &particle));
        // Vertex 0 never had its position set, so the remade particle has x = 0 instead of the 7
        // stored before the growth.
        EXPECT_EQ(particle.x, 0.0f);  // made again from the positions
    }
}

TEST(MeshStorage, ExtensionsItCannotMakeLeaveTheStorageAsItWas) {
    tdc::Mesh mesh;
    mesh.set_vertex_alloc_params_num_vertices(4);
    ASSERT_TRUE(mesh.alloc_vertex_data());
    ASSERT_TRUE(mesh.alloc_face_data(2, false));
    tdc::MeshData* d = mesh.get_mesh_data();
    // Storage cannot shrink through an extension: 3 is below the 4 vertices held, as 1 is below
    // the 2 faces further down.
    EXPECT_FALSE(d->extend_vertices(3));
    EXPECT_FALSE(d->extend_vertices(tdc::MeshData::kMaxVertices + 1));
    EXPECT_FALSE(d->extend_faces(1));
    EXPECT_FALSE(d->extend_faces(tdc::MeshData::kMaxFaces + 1));
    // The record now asks for other arrays: the storage must be made anew.
    for (auto change : {+[](tdc::MeshDataVertexAttribsAllocParams& p) { p.separate_vertex_arrays = 1; },
                        +[](tdc::MeshDataVertexAttribsAllocParams& p) { p.vertex_attrib_dim[1] = 3; }}) {
        auto p = record(false, true);
        change(p);
        mesh.set_vertex_alloc_params(p);
        // Eight vertices would be a valid growth from four, so the refusal comes from the changed
        // record alone.
        EXPECT_FALSE(d->extend_vertices(8));
    }
    EXPECT_EQ(d->num_vertices(), 4u);
    EXPECT_EQ(d->num_faces(), 2u);
    // With a matching record back in place extension works again, and asking for exactly the
    // current counts succeeds.
    mesh.set_vertex_alloc_params(record(false, true));
    EXPECT_TRUE(d->extend_vertices(4));
    EXPECT_TRUE(d->extend_faces(2));
}

}  // namespace
