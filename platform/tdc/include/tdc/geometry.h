#pragma once
// Geometry storage shared by meshes: allocation parameters, vertex buffers and mega geometries.

#include <memory>
#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/types.h"
#include "tdc/vertex_layout.h"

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

// A raw vertex buffer that its user fills and draws: `count` vertices of `stride` bytes in one
// buffer object of the renderer's current context group, read by attributes that its user
// describes (by default a position of four floats at byte 0 and a colour of four floats at byte
// 16). Its size is a 32-bit value; sizes of 0 or past kMaxBytes are refused before anything is
// allocated. Every operation needs the renderer that made the buffer, with a window of its group
// current; one thread uses a buffer at a time.
class VertexBuffer {
public:
    static constexpr u64 kMaxBytes = u64{1} << 28;

    VertexBuffer();
    virtual ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    u32 getid() const { return id_; }

    // A buffer of count * stride zero bytes, replacing the one before; false (and no buffer) for a
    // refused size or when the renderer makes none.
    bool alloc(Renderer* renderer, u64 count, u64 stride);
    // Lets the buffer object go (safe with no renderer and after the renderer shut down).
    void free(Renderer* renderer);
    u32 get_size() const { return buffer_ ? size_ : 0; }

    // Attribute `index` (a location, 0..15) reads `components` (1..4) values of `type`
    // (VERTEX_COMPONENT_TYPE, 0 for f32), `normalized` for integer types, every `stride` bytes
    // from byte `offset` of a vertex. The first description replaces the default layout.
    bool set_vertex_attrib_data(u64 index, u32 components, i32 type, i32 normalized, i32 stride, i32 offset);
    // One element per `divisor` instances (0: per vertex) for a described attribute.
    bool set_vertex_attrib_instancing_divisor(u64 index, i32 divisor);

    // Makes the buffer's layout the renderer's current one, or none.
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);
    // Vertices [first, first + count) as points, lines (LINE_RENDER_MODE of tdc/polyline.h) or
    // triangles (a PRIMITIVE_TYPE).
    bool draw_points(Renderer* renderer, u32 first, u32 count);
    bool draw_lines(Renderer* renderer, u32 first, u32 count, i32 mode);
    bool draw_triangles(Renderer* renderer, u32 first, u32 count, i32 type);

    // The whole buffer for the access that the name gives (buffer_access_from_name), until unmap;
    // null when it does not map.
    void* map(Renderer* renderer, const char* access);
    bool unmap(Renderer* renderer);
    void* get_mapped() const { return mapped_; }

    // Values written at the 32-bit word `index`; a write past the size is refused.
    bool set_value_1f(Renderer* renderer, u64 index, f32 x);
    bool set_value_2f(Renderer* renderer, u64 index, f32 x, f32 y);
    bool set_value_3f(Renderer* renderer, u64 index, f32 x, f32 y, f32 z);
    bool set_value_4f(Renderer* renderer, u64 index, f32 x, f32 y, f32 z, f32 w);
    bool set_value_4x4f(Renderer* renderer, u64 index, const f32* matrix);
    bool set_value_1ui(Renderer* renderer, u64 index, u32 value);

private:
    bool write(Renderer* renderer, u64 index, const void* data, u64 bytes);
    bool draw(Renderer* renderer, u32 primitive, u32 first, u32 count);
    VertexLayout layout() const;

    u32 id_;
    u32 size_ = 0;
    BufferObjectPtr buffer_;
    void* mapped_ = nullptr;
    std::vector<VertexAttribute> attributes_;  // buffers filled in at each use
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
