/*
 * Keeps a pool of vertices on the CPU and draws them as points. Setters change the CPU array and
 * mark it dirty; the vertex buffer is made or refreshed only when a draw or a mapping asks for it.
 * The points can instead come from a GpuBuffer or a Mesh set as the source, on which the pool
 * holds a reference. init_pool must succeed before the pool has any vertices of its own.
 */
#include "tdc/vertex_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "stream_draw.h"
#include "tdc/gpu_buffer.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

constexpr PoolVertex kFreshVertex = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};

void put(f32* at, const vec4& v) {
    at[0] = v.x;
    at[1] = v.y;
    at[2] = v.z;
    at[3] = v.w;
}

vec4 get(const f32* at) { return {at[0], at[1], at[2], at[3]}; }

}  // namespace

// Drops the reference held on the source.
VertexPool::~VertexPool() { set_source(nullptr); }

// The old contents go first, so a refused call leaves an empty pool. `value` is the buffer usage
// and is checked and used only when `flag` is set; otherwise the usage is DYNAMIC_DRAW.
bool VertexPool::init_pool(u64 count, bool flag, i32 value) {
    vertices_.clear();
    buffer_.reset();
    mapped_ = nullptr;
    if (count == 0 || count > kMaxVertices) return false;
    if (flag && (value < 0 || value > static_cast<i32>(BUFFER_OBJECT_USAGE_STREAM_COPY))) return false;
    // The count comes from the caller and may exceed memory, so a failed allocation is reported as
    // false.
    try {
        vertices_.assign(count, kFreshVertex);
    } catch (const std::bad_alloc&) {
        return false;
    }
    usage_ = flag ? static_cast<u32>(value) : u32{BUFFER_OBJECT_USAGE_DYNAMIC_DRAW};
    data_.set_dirty(true);
    return true;
}

// Hands out the pool's buffer for this renderer, creating or refreshing it first. Null means no
// renderer, an empty pool or a failed GPU call.
BufferObject* VertexPool::vertex_buffer(Renderer* renderer) {
    if (!renderer || vertices_.empty()) return nullptr;
    const u64 bytes = vertices_.size() * sizeof(PoolVertex);
    // A buffer is reused only if it is live and belongs to this renderer and its current context
    // group. In any other case a new one is made from the CPU array.
    const bool usable = buffer_ && buffer_renderer_ == renderer && buffer_->is_live() &&
                        buffer_->made_by(renderer) &&
                        buffer_->get_context_group() == renderer->get_context_group();
    if (!usable) {
        // The mapped pointer belonged to the buffer being replaced.
        mapped_ = nullptr;
        buffer_ = renderer->buffer_create(BUFFER_OBJECT_TARGET_VERTEX, usage_, bytes, vertices_.data());
        buffer_renderer_ = renderer;
        if (!buffer_) return nullptr;
        data_.set_dirty(false);
    } else if (data_.is_dirty() && !mapped_) {
        // Skipped while the buffer is mapped; the dirty mark then stays, and the upload happens on
        // the first request after unmapping.
        if (!renderer->buffer_upload(buffer_.get(), 0, bytes, vertices_.data())) return nullptr;
        data_.set_dirty(false);
    }
    return buffer_.get();
}

// Pending CPU changes are uploaded before mapping. A second call returns the same pointer until
// unmap_vertex_buffer.
void* VertexPool::map_vertex_buffer_v2(Renderer* renderer) {
    if (mapped_) return mapped_;
    BufferObject* b = vertex_buffer(renderer);
    if (!b) return nullptr;
    // Writes through this pointer do not reach `vertices_`, so the next upload after a setter call
    // replaces them with the CPU array.
    mapped_ = renderer->buffer_map(b, 0, b->get_size(), BUFFER_ACCESS_READ_WRITE);
    return mapped_;
}

bool VertexPool::unmap_vertex_buffer(Renderer* renderer) {
    if (!mapped_ || !renderer || !buffer_) return false;
    // Cleared before the call, so the pointer counts as gone even if unmapping fails.
    mapped_ = nullptr;
    return renderer->buffer_unmap(buffer_.get());
}

// Leaves the bounding volume alone, which set_vertex_position updates.
bool VertexPool::set_vertex_position_fast(u64 index, const vec4& p) {
    if (index >= vertices_.size()) return false;
    put(vertices_[index].position, p);
    data_.set_dirty(true);
    return true;
}

// The box only grows: a vertex moved to x = 5 and back to 1 leaves the maximum at 5 or more.
bool VertexPool::set_vertex_position(u64 index, const vec4& p) {
    if (!set_vertex_position_fast(index, p)) return false;
    BoundingVolume* bv = get_bounding_volume();
    vec4 lo = bv->get_aabb_min(), hi = bv->get_aabb_max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    bv->set_aabb_min(lo);
    bv->set_aabb_max(hi);
    return true;
}

bool VertexPool::set_vertex_color(u64 index, const vec4& c) {
    if (index >= vertices_.size()) return false;
    put(vertices_[index].color, c);
    data_.set_dirty(true);
    return true;
}

// An index past the end gives a default vec4, which cannot be told from a stored vertex of that
// value.
vec4 VertexPool::get_vertex_position(u64 index) const {
    return index < vertices_.size() ? get(vertices_[index].position) : vec4();
}

vec4 VertexPool::get_vertex_color(u64 index) const {
    return index < vertices_.size() ? get(vertices_[index].color) : vec4();
}

// Clips the requested range to the pool. A negative start means 0 and a negative count means the
// rest: with 100 vertices, start 90 and count 20 give 90 and 10.
void VertexPool::get_render_range(u64* first, u64* count) const {
    const u64 n = vertices_.size();
    const u64 start = render_start_ < 0 ? 0 : std::min<u64>(static_cast<u64>(render_start_), n);
    const u64 left = n - start;
    *first = start;
    *count = render_count_ < 0 ? left : std::min<u64>(static_cast<u64>(render_count_), left);
}

bool VertexPool::vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer) {
    if (!renderer || !buffer || vertices_.empty()) return false;
    const u64 bytes = vertices_.size() * sizeof(PoolVertex);
    // The size is cast to 32 bits for alloc below, so larger pools are refused.
    if (bytes > 0xFFFFFFFFu) return false;
    // The buffer is reallocated only when too small; a larger one keeps its size and has its
    // beginning overwritten.
    if (buffer->get_size() < bytes)
        return buffer->alloc(renderer, BUFFER_OBJECT_TARGET_VERTEX, BUFFER_OBJECT_USAGE_DYNAMIC_COPY,
                             static_cast<u32>(bytes), vertices_.data());
    return buffer->sub_data_write(renderer, 0, bytes, vertices_.data());
}

bool VertexPool::vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer) {
    if (!renderer || !buffer || vertices_.empty()) return false;
    // Only whole vertices that fit both sides are read; the rest of the pool keeps its values.
    const u64 n = std::min<u64>(vertices_.size(), buffer->get_size() / sizeof(PoolVertex));
    if (n == 0) return false;
    if (!buffer->sub_data_read(renderer, 0, n * sizeof(PoolVertex), vertices_.data())) return false;
    // The pool's own vertex buffer is now out of date and gets refreshed on next use.
    data_.set_dirty(true);
    return true;
}

// `count` is in vertices, so `data` must hold four values for each. Field 0 is the position,
// anything else the colour. Doubles are narrowed to f32, and the bounding volume is not updated.
template <class T>
bool VertexPool::from_vec4s(const T* data, i32 count, u32 field) {
    if (!data || count < 0 || static_cast<u64>(count) > vertices_.size()) return false;
    for (i32 i = 0; i < count; ++i) {
        f32* at = field == 0 ? vertices_[i].position : vertices_[i].color;
        for (int c = 0; c < 4; ++c) at[c] = static_cast<f32>(data[i * 4 + c]);
    }
    data_.set_dirty(true);
    return true;
}

bool VertexPool::vertices_position_from_vec4_buffer(Renderer*, const f32* data, i32 count) {
    return from_vec4s(data, count, 0);
}
bool VertexPool::vertices_position_from_vec4d_buffer(Renderer*, const f64* data, i32 count) {
    return from_vec4s(data, count, 0);
}
bool VertexPool::vertices_color_from_vec4_buffer(Renderer*, const f32* data, i32 count) {
    return from_vec4s(data, count, 1);
}
bool VertexPool::vertices_color_from_vec4d_buffer(Renderer*, const f64* data, i32 count) {
    return from_vec4s(data, count, 1);
}

void VertexPool::set_source(Node* source) {
    // Referencing the new source before releasing the old keeps it alive when both are the same
    // node.
    if (source) source->add_ref();
    if (source_) source_->release();
    source_ = source;
}

bool VertexPool::set_vertex_source(GpuBuffer* buffer) {
    set_source(buffer);
    return true;
}

bool VertexPool::set_vertex_source_v2(Mesh* mesh) {
    // Meshes with separate vertex arrays are refused and the current source stays. Passing null
    // clears the source, so the pool draws its own vertices again.
    if (mesh && mesh->get_vertex_alloc_params().separate_vertex_arrays) return false;
    set_source(mesh);
    return true;
}

// `available` is the number of whole vertices in the buffer, which may be fewer than the pool's
// range expects: a range of 50 to 100 on a buffer of 60 draws 10.
bool VertexPool::draw_from(Renderer* renderer, BufferObject* buffer, u64 available) {
    u64 first = 0, count = 0;
    get_render_range(&first, &count);
    // Having nothing to draw counts as success.
    if (first >= available) return true;
    count = std::min(count, available - first);
    VertexLayout layout;
    const u32 stride = sizeof(PoolVertex);
    layout.add({VERTEX_ATTRIB_POSITION, 4, VERTEX_COMPONENT_F32, false, buffer, 0, stride, 0});
    layout.add({VERTEX_ATTRIB_NORMAL, 3, VERTEX_COMPONENT_F32, false, buffer, offsetof(PoolVertex, normal),
                stride, 0});
    layout.add({VERTEX_ATTRIB_COLOR, 4, VERTEX_COMPONENT_F32, false, buffer, offsetof(PoolVertex, color),
                stride, 0});
    bool ok = renderer->set_vertex_layout(&layout) &&
              renderer->draw_arrays(PRIMITIVE_POINTS, static_cast<u32>(first), static_cast<u32>(count), 1);
    // The call stands left of `&&` so that the layout is reset even when drawing failed.
    ok = renderer->set_vertex_layout(nullptr) && ok;
    return ok;
}

bool VertexPool::render_geometry_draw(Renderer* renderer) {
    if (!renderer) return false;
    if (point_sprite_ && !renderer->set_point_sprite(true)) return false;
    bool ok = false;
    // The source decides the path: a GpuBuffer is read in place as PoolVertex records, a Mesh is
    // copied into a stream, and without either the pool's own buffer is used.
    if (auto* gpu = dynamic_cast<GpuBuffer*>(source_)) {
        BufferObject* b = gpu->get_data()->get_buffer_object();
        ok = b && draw_from(renderer, b, b->get_size() / sizeof(PoolVertex));
    } else if (auto* mesh = dynamic_cast<Mesh*>(source_)) {
        const MeshData* m = mesh->get_mesh_data();
        u64 first = 0, count = 0;
        // The range comes from this pool's vertex count even for a mesh, so a pool without
        // vertices draws none of the mesh. The loop also stops at the mesh's last vertex.
        get_render_range(&first, &count);
        std::vector<StreamVertex> vertices;
        for (u64 i = first; i < first + count && i < m->num_vertices(); ++i) {
            StreamVertex v{};
            m->get_vertex(i, MESH_ATTRIB_POSITION, v.position);
            m->get_vertex(i, MESH_ATTRIB_COLOR, v.colour);
            vertices.push_back(v);
        }
        ok = draw_stream(renderer, PRIMITIVE_POINTS, vertices);
    } else {
        BufferObject* b = vertex_buffer(renderer);
        // A mapped buffer cannot be drawn from, so the draw fails until it is unmapped.
        ok = b && !mapped_ && draw_from(renderer, b, vertices_.size());
    }
    // Point sprites are switched off again even after a failed draw, so the state does not leak
    // into later ones.
    if (point_sprite_) ok = renderer->set_point_sprite(false) && ok;
    return ok;
}

}  // namespace tdc
