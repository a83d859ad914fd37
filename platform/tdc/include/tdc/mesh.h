#pragma once
// A mesh's vertex and face storage. Vertices carry five attributes (position, normal, colour, the
// first texture coordinate and the tangent), attribute i with the record's vertex_attrib_dim[i]
// components (clamped to 1..4); they sit in one array per attribute or in one interleaved array,
// as the record says. Faces are triangles of 16- or 32-bit indices. Every accessor checks its
// indices and answers false for one out of range.
//
// The storage also keeps its GPU copies: one per renderer and context group that drew it, made at
// the first draw there and made again at the first draw after any change of the storage.

#include <string>
#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/destroy_notice.h"
#include "tdc/geometry.h"
#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

enum MESH_ATTRIB : u32 {
    MESH_ATTRIB_POSITION = 0,
    MESH_ATTRIB_NORMAL = 1,
    MESH_ATTRIB_COLOR = 2,
    MESH_ATTRIB_UV0 = 3,
    MESH_ATTRIB_TANGENT = 4,
    MESH_ATTRIB_COUNT = 5,
};

// The borders of a plane mesh, as vertex particles attach them: the vertices with the least x
// (left) or greatest x (right), or with the least z (top: the far edge of a plane facing +y) or
// greatest z (bottom). Any mesh has them, found from its positions.
enum MESH_PLANE_BORDER_TYPE : i32 {
    MESH_PLANE_BORDER_LEFT = 0,
    MESH_PLANE_BORDER_RIGHT = 1,
    MESH_PLANE_BORDER_TOP = 2,
    MESH_PLANE_BORDER_BOTTOM = 3,
};

class GpuProgramData;
class Renderer;

class MeshData {
    // Declared first, so destroyed last: tells the renderers that the object goes.
    DestroyNotice notice_{ResourceKind::MESH, this};
    // What every draw reads, side by side: the face count, the revision and the GPU copies.
    u64 num_faces_ = 0;
    u64 revision_ = 0;
    bool has_names_ = false;  // an attribute was given a name
    BufferObjectCopies gpu_copies_;

public:
    // Counts past these are refused before anything is allocated.
    static constexpr u64 kMaxVertices = u64{1} << 24;
    static constexpr u64 kMaxFaces = u64{1} << 24;

    MeshDataVertexAttribsAllocParams params;

    bool alloc_vertices(u64 count);
    bool alloc_faces(u64 count, bool keep);
    void free_vertices();
    void free_faces();
    // Grow the storage to `count` vertices or faces, keeping those there are; new vertices are
    // made as alloc_vertices makes them, new faces name vertex 0. Growth is geometric, so storage
    // built a few at a time costs what it adds. False, with the storage as it was, for a count
    // below the present one or past the cap, for vertices when the record now asks for another
    // layout than the storage's, or when memory runs out.
    bool extend_vertices(u64 count);
    bool extend_faces(u64 count);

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
    // For readers that walk every face (ray casts) without a call per vertex: the first position,
    // the floats from one vertex's position to the next and the position's components (null, 0
    // and 0 without vertices), and vertex k (0..2) of a face below the face count, unchecked.
    const f32* positions(u64* stride, u32* components) const;
    u32 face_vertex(u64 face, u32 k) const {
        return faces_32bit_ ? faces32_[face * 3 + k] : faces16_[face * 3 + k];
    }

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

    // A name and location for an attribute (mesh_sources.cpp): its values go to that location at
    // draws, and the program current there is given the name at the location, for its next
    // build. False, with nothing changed, for an attribute past the last, a null or empty name,
    // or a location past the last or that another attribute takes.
    bool assign_vertex_attrib_name_and_location(u64 attribute, const char* name, i32 location);
    u32 attrib_location(u32 attrib) const;
    bool has_attrib_names() const { return has_names_; }
    void feed_attrib_names(GpuProgramData* program) const;

    // Counts the changes of the storage: a GPU copy made at another count is out of date.
    u64 revision() const { return revision_; }

    // Vertex particles: one value per vertex, (x, y, z, inverse mass), for simulations that move
    // the vertices; w = 0 pins a vertex where it is. They start as the positions with w = 1 at the
    // first call that needs them, and go with the vertex storage. Each answers false for a vertex
    // out of range (or no vertices).
    bool set_vertex_particle(u64 index, const vec4& v);
    bool set_vertex_particle_w(u64 index, f32 w);
    bool get_vertex_particle(u64 index, vec4* v);
    bool set_vertices_particle_w(f32 w);
    // x, y, z of every particle from the positions; w stays.
    bool update_vertex_particle_from_position();
    // Pins every vertex of the border (w = 0), or only the two at its ends; false for an unknown
    // border.
    bool vertex_particle_attach_border(i32 border);
    bool vertex_particle_attach_border_two_points(i32 border);

    // The GPU copy for the renderer's current context group, made (or made again) when it is
    // missing or out of date, and the layout that draws it. False, with nothing made, without a
    // current window, when a buffer cannot be made, or while a face names a vertex at or past the
    // vertex count (traced once per change).
    bool gpu_copy(Renderer* renderer, VertexLayout* layout);
    // The same, the layout kept with the copy: valid until the mesh changes or the copy goes.
    const VertexLayout* gpu_copy(Renderer* renderer);
    BufferObjectCopies::Copy* current_copy(Renderer* renderer);
    // The GPU copies there are, over all renderers and groups.
    u32 num_gpu_copies() const { return gpu_copies_.count(); }
    // Lets every GPU copy go (each through the renderer that made it).
    void free_gpu_copies() { gpu_copies_.clear(); }

private:
    bool ensure_particles();
    bool layout_matches_params() const;
    void set_new_vertices(u64 first);
    bool attach_border(i32 border, bool ends_only);
    f32* slot(u64 index, u32 attrib);
    const f32* slot(u64 index, u32 attrib) const { return const_cast<MeshData*>(this)->slot(index, attrib); }

    struct UserGeometry {
        std::vector<vec4> positions, normals, colors, uvs;
        std::vector<u32> faces;
    };
    UserGeometry user_;
    struct AttribName {
        std::string name;
        i32 location = -1;  // -1: the default attribute table's
    };
    AttribName attrib_names_[MESH_ATTRIB_COUNT];
    u64 num_vertices_ = 0;
    bool separate_ = false;
    bool faces_32bit_ = true;
    u32 dims_[MESH_ATTRIB_COUNT] = {4, 4, 4, 4, 4};
    u32 stride_ = 20;
    u64 refused_revision_ = ~u64{0};  // the last change at which a GPU copy was refused
    std::vector<vec4> particles_;
    std::vector<f32> arrays_[MESH_ATTRIB_COUNT];  // the first alone when interleaved
    std::vector<u16> faces16_;
    std::vector<u32> faces32_;
};

}  // namespace tdc
