#pragma once
// Vertex pools: a fixed number of points drawn in one call. The vertices live in CPU storage and
// in a vertex buffer of the drawing renderer, both in the 64-byte layout of PoolVertex. The CPU
// storage is uploaded before the next draw or mapping whenever the dirty flag is set (every
// setter of the pool sets it); writes through a mapping go to the vertex buffer only. A pool may
// instead draw its vertices from a GPU buffer or from a mesh's interleaved vertices.

#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/math.h"
#include "tdc/node.h"
#include "tdc/types.h"

namespace tdc {

struct PoolVertex {
    f32 position[4];
    f32 reserved[4];
    f32 normal[4];
    f32 color[4];
};
static_assert(sizeof(PoolVertex) == 64);

class VertexPoolData {
public:
    void set_dirty(bool on) { dirty_ = on; }
    bool is_dirty() const { return dirty_; }

private:
    bool dirty_ = true;
};

class VertexPool : public Object {
public:
    // Pools past this are refused before anything is allocated.
    static constexpr u64 kMaxVertices = u64{1} << 22;

    VertexPool() : Object(NODE_TYPE_VERTEX_POOL) {}
    ~VertexPool() override;

    // `count` vertices at the origin (w 1), white, with a zero normal. With the flag, `value` is
    // the vertex buffer's usage (BUFFER_OBJECT_USAGE; 0 the renderer's default), else the buffer
    // is dynamic. False, leaving an empty pool, for a count of 0 or past the cap, a usage code
    // outside 0..9, or no memory.
    bool init_pool(u64 count, bool flag, i32 value);
    u64 get_pool_size() const { return vertices_.size(); }
    VertexPoolData* get_vertex_pool_data() { return &data_; }

    // The CPU storage; its positions and colours, 16 floats (64 bytes) from one vertex to the
    // next. Null for an empty pool.
    void* get_pool_ptr() { return vertices_.empty() ? nullptr : vertices_.data(); }
    f32* get_position_ptr() { return vertices_.empty() ? nullptr : vertices_[0].position; }
    f32* get_color_ptr() { return vertices_.empty() ? nullptr : vertices_[0].color; }

    // The vertex buffer of the renderer, uploaded when dirty, mapped for reading and writing
    // until unmap; null when it does not map.
    void* map_vertex_buffer_v2(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    void* get_mapped_vertex_buffer() const { return mapped_; }

    // False for an index past the last vertex. The plain position setter also widens the
    // bounding volume to hold the position; the fast one leaves it.
    bool set_vertex_position(u64 index, const vec4& p);
    bool set_vertex_position_fast(u64 index, const vec4& p);
    bool set_vertex_color(u64 index, const vec4& c);
    // Zeros for an index past the last vertex.
    vec4 get_vertex_position(u64 index) const;
    vec4 get_vertex_color(u64 index) const;

    // The vertices that render draws: start and count clamped to the pool (a negative count, or
    // one past the pool, draws to the end).
    void set_render_start_offset(i32 start) { render_start_ = start; }
    void set_render_num_vertices(i32 count) { render_count_ = count; }
    void get_render_range(u64* first, u64* count) const;
    void set_point_sprite_state(bool on) { point_sprite_ = on; }
    bool get_point_sprite_state() const { return point_sprite_; }

    // Transfers of the whole pool to and from a GPU buffer in the pool's layout: `to` makes the
    // buffer's object when it is missing or too small; `from` reads as many whole vertices as
    // both hold.
    bool vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    bool vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    // Positions or colours of the first `count` vertices from arrays of four-component vectors.
    bool vertices_position_from_vec4_buffer(Renderer* renderer, const f32* data, i32 count);
    bool vertices_position_from_vec4d_buffer(Renderer* renderer, const f64* data, i32 count);
    bool vertices_color_from_vec4_buffer(Renderer* renderer, const f32* data, i32 count);
    bool vertices_color_from_vec4d_buffer(Renderer* renderer, const f64* data, i32 count);

    // Where draws read the vertices: a GPU buffer in the pool's layout, a mesh whose vertices are
    // interleaved, or (null) the pool's own. The pool holds a reference to its source. A mesh
    // with separate vertex arrays is refused.
    bool set_vertex_source(GpuBuffer* buffer);
    bool set_vertex_source_v2(Mesh* mesh);

    bool render_geometry_draw(Renderer* renderer) override;

private:
    // The renderer's vertex buffer, made and uploaded as needed; null when it cannot be.
    BufferObject* vertex_buffer(Renderer* renderer);
    bool draw_from(Renderer* renderer, BufferObject* buffer, u64 available);
    void set_source(Node* source);
    template <class T>
    bool from_vec4s(const T* data, i32 count, u32 field);

    std::vector<PoolVertex> vertices_;
    VertexPoolData data_;
    u32 usage_ = BUFFER_OBJECT_USAGE_DYNAMIC_DRAW;
    BufferObjectPtr buffer_;
    const Renderer* buffer_renderer_ = nullptr;
    void* mapped_ = nullptr;
    i32 render_start_ = 0;
    i32 render_count_ = -1;
    bool point_sprite_ = false;
    Node* source_ = nullptr;  // a GpuBuffer or a Mesh, referenced
};

}  // namespace tdc
