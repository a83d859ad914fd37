#pragma once
// A mesh's vertex and face storage. Vertices carry four attributes (position, normal, colour and
// the first texture coordinate), attribute i with the record's vertex_attrib_dim[i] components
// (clamped to 1..4); they sit in one array per attribute or in one interleaved array, as the
// record says. Faces are triangles of 16- or 32-bit indices. Every accessor checks its indices
// and answers false for one out of range.

#include <vector>

#include "tdc/geometry.h"
#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

enum MESH_ATTRIB : u32 {
    MESH_ATTRIB_POSITION = 0,
    MESH_ATTRIB_NORMAL = 1,
    MESH_ATTRIB_COLOR = 2,
    MESH_ATTRIB_UV0 = 3,
    MESH_ATTRIB_COUNT = 4,
};

class MeshData {
public:
    // Counts past these are refused before anything is allocated.
    static constexpr u64 kMaxVertices = u64{1} << 24;
    static constexpr u64 kMaxFaces = u64{1} << 24;

    MeshDataVertexAttribsAllocParams params;

    bool alloc_vertices(u64 count);
    bool alloc_faces(u64 count, bool keep);
    void free_vertices();
    void free_faces();

    u64 num_vertices() const { return num_vertices_; }
    u64 num_faces() const { return num_faces_; }
    bool faces_32bit() const { return faces_32bit_; }
    bool separate() const { return separate_; }
    u32 components(u32 attrib) const { return attrib < MESH_ATTRIB_COUNT ? dims_[attrib] : 0; }

    // Four values; components the attribute lacks read 0 (w of a position 1) and are dropped on
    // writing.
    bool set_vertex(u64 index, u32 attrib, const f32 v[4]);
    bool get_vertex(u64 index, u32 attrib, f32 v[4]) const;
    // A face naming a vertex at or past the vertex count is refused.
    bool set_face(u64 index, const u32 v[3]);
    bool get_face(u64 index, u32 v[3]) const;
    // True when every face names vertices below the vertex count.
    bool faces_in_range() const;

    // Copies of another mesh's vertices or faces, replacing this mesh's. With `layout` the source's
    // layout (its record) comes along; without it the values go into this mesh's own layout.
    // Faces are copied as they are, also when they name vertices this mesh does not have: such a
    // mesh fails faces_in_range, and nothing may draw it.
    bool copy_vertices_from(const MeshData& source, bool layout);
    bool copy_faces_from(const MeshData& source, bool layout);

    // Geometry given vertex by vertex, kept apart from the storage until the mesh is built from it.
    // A new vertex is white with a zero normal and texture coordinate; setters refuse an index
    // past the last vertex added.
    u64 user_add_vertex(const vec4& position);
    bool user_set_vertex(u64 index, u32 attrib, const vec4& v);
    void user_add_face(u32 a, u32 b, u32 c);
    bool has_user_geometry() const { return !user_.positions.empty() || !user_.faces.empty(); }
    // Makes the user geometry the storage and drops it; false, with the storage left empty, for
    // a face naming a vertex past the last or for counts past the caps.
    bool build_from_user_geometry();

private:
    f32* slot(u64 index, u32 attrib);
    const f32* slot(u64 index, u32 attrib) const { return const_cast<MeshData*>(this)->slot(index, attrib); }

    struct UserGeometry {
        std::vector<vec4> positions, normals, colors, uvs;
        std::vector<u32> faces;
    };
    UserGeometry user_;
    u64 num_vertices_ = 0;
    u64 num_faces_ = 0;
    bool separate_ = false;
    bool faces_32bit_ = true;
    u32 dims_[MESH_ATTRIB_COUNT] = {4, 4, 4, 4};
    u32 stride_ = 16;
    std::vector<f32> arrays_[MESH_ATTRIB_COUNT];  // the first alone when interleaved
    std::vector<u16> faces16_;
    std::vector<u32> faces32_;
};

}  // namespace tdc
