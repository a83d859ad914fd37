#pragma once
// Geometry storage shared by meshes: allocation parameters, vertex buffers and mega geometries.

#include <memory>
#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/types.h"

namespace tdc {

class MeshData;
class Renderer;
struct VertexLayout;

// How a mesh lays out its storage: every mesh keeps a copy of its own. Attribute i has
// vertex_attrib_dim[i] components (1 to 4); with separate_vertex_arrays each attribute has an
// array of its own, else one interleaved array holds them all. Faces are 32-bit indices when
// force_face_u32 is set or vertex_count passes 65,535, else 16-bit. param_flag_a, param_value_a,
// param_value_b and param_flag_b are carried along for the renderers and mean nothing here.
struct MeshDataVertexAttribsAllocParams {
    u8 param_flag_a = 0;
    u8 separate_vertex_arrays = 0;
    u8 force_face_u32 = 1;
    u32 param_value_a = 0;
    u32 vertex_attrib_dim[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    u64 vertex_count = 0;
    u64 param_value_b = 0;
    u8 param_flag_b = 0;
    u32 vertex_format = 0;
};

struct GeometryCoreAllocParams {
    // Interleaved arrays, 32-bit faces, four components per attribute, everything else 0.
    static void reset(MeshDataVertexAttribsAllocParams* params) {
        *params = MeshDataVertexAttribsAllocParams{};
    }
};

class VertexBuffer {
public:
    VertexBuffer();
    virtual ~VertexBuffer();
    u32 getid() const { return id_; }
    // Frees the GPU side for the renderer.
    void free(Renderer* renderer);

private:
    u32 id_;
};

// One mesh's share of a mega geometry: its vertices (position, normal, colour and the first
// texture coordinate, four floats each, interleaved) and its 32-bit faces, counted from the slab's
// first vertex, at byte offsets in the two buffers. Ids come from GenId, so a slab id kept from a
// freed mega geometry names no slab of a later one.
struct GeometrySlab {
    i32 id = 0;
    u64 vertex_offset = 0, vertex_bytes = 0;
    u64 index_offset = 0, index_count = 0;
    std::vector<f32> vertices;
    std::vector<u32> indices;
};

// One vertex and one index buffer object, made by the renderer given to alloc_vb and alloc_ib
// (sizes in bytes), with slabs allocated one after the other in them.
class MegaGeometry {
public:
    static constexpr u32 kSlabStride = 64;  // bytes per vertex

    MegaGeometry();
    virtual ~MegaGeometry();
    u32 getid() const { return id_; }
    // False when the renderer makes no buffer (with a context of the renderer current).
    bool alloc_vb(Renderer* renderer, u64 size, bool dynamic);
    bool alloc_ib(Renderer* renderer, u64 size);
    // A slab holding a copy of the geometry; null without buffers, when it does not fit, or when a
    // face names a vertex at or past the vertex count.
    GeometrySlab* alloc_slab(const MeshData* data);
    GeometrySlab* get_slab(i32 id);
    u64 num_slabs() const { return slabs_.size(); }
    // The slab's bytes into the buffers; every slab's with upload.
    bool upload_slab(GeometrySlab* slab);
    bool upload(Renderer* renderer);
    // The layout of the buffers for the draws that follow, and none again.
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);
    // Binds the slab's part of the buffers and draws its faces as triangles.
    bool draw_slab(Renderer* renderer, GeometrySlab* slab);
    void killall_slabs();
    // Lets the buffers go.
    void cleanup(Renderer* renderer);

private:
    bool layout_of(const GeometrySlab* slab, VertexLayout* layout) const;
    u32 id_;
    BufferObjectPtr vb_, ib_;
    Renderer* renderer_ = nullptr;
    u64 vb_used_ = 0, ib_used_ = 0;
    std::vector<std::unique_ptr<GeometrySlab>> slabs_;
};

}  // namespace tdc
