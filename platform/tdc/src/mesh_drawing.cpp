// The drawing side of meshes: GPU copies of the storage, draws, absolute vertices and the
// bounding volume.
#include <algorithm>
#include <cmath>

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// The element type sets the byte size: 300 indices take 600 bytes as u16 and 1200 as u32.
template <typename T>
BufferObjectPtr buffer_of(Renderer* renderer, u32 target, const std::vector<T>& values) {
    return renderer->buffer_create(target, BUFFER_OBJECT_USAGE_STATIC_DRAW, values.size() * sizeof(T),
                                   values.data());
}

}  // namespace

// Returns this renderer's GPU copy, making one when there is none or when the stamp differs from
// revision_. The whole storage is sent again, however small the change. Null means that the mesh
// cannot be drawn now.
BufferObjectCopies::Copy* MeshData::current_copy(Renderer* renderer) {
    if (!renderer) return nullptr;
    BufferObjectCopies::Copy* copy = gpu_copies_.find_copy(renderer);
    if (copy && copy->stamp == revision_ && copy->has_layout) return copy;
    if (!faces_in_range()) {
        // A mesh is usually drawn again and again, so the error is logged once for each refused
        // revision and not on each attempt.
        if (refused_revision_ != revision_)
            LogMgr::get().tracef_error(
                "mesh: a face names a vertex at or past the vertex count (%llu): not drawn",
                static_cast<unsigned long long>(num_vertices_));
        refused_revision_ = revision_;
        return nullptr;
    }
    std::vector<BufferObjectPtr> made;
    const u32 arrays = separate_ ? u32{MESH_ATTRIB_COUNT} : 1u;
    for (u32 a = 0; a < arrays; ++a)
        made.push_back(buffer_of(renderer, BUFFER_OBJECT_TARGET_VERTEX, arrays_[a]));
    // The index buffer goes last, which the layout below relies on when it takes buffers.back().
    made.push_back(faces_32bit_ ? buffer_of(renderer, BUFFER_OBJECT_TARGET_INDEX, faces32_)
                                : buffer_of(renderer, BUFFER_OBJECT_TARGET_INDEX, faces16_));
    // A single failed buffer gives up the set before it is added, so no copy is kept with a hole
    // in it.
    if (std::any_of(made.begin(), made.end(), [](const BufferObjectPtr& b) { return !b; })) return nullptr;
    copy = gpu_copies_.add_copy(renderer, std::move(made), revision_);
    if (!copy) return nullptr;
    // The layout goes with the copy, naming where the renderer keeps each buffer.
    VertexLayout& layout = copy->layout;
    const std::vector<BufferObjectPtr>& buffers = copy->buffers;
    u64 offset = 0;
    // With separate arrays each attribute has its own buffer and keeps the default offset and
    // stride. Interleaved, all share buffer 0 and float counts become bytes: after dimensions 3
    // and 3, the next attribute starts at 6 * 4 = 24.
    for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a) {
        VertexAttribute attribute;
        attribute.location = attrib_location(a);
        attribute.components = dims_[a];
        if (separate_) {
            attribute.buffer = buffers[a].get();
        } else {
            attribute.buffer = buffers[0].get();
            attribute.offset = offset * sizeof(f32);
            attribute.stride = stride_ * sizeof(f32);
            offset += dims_[a];
        }
        attribute.ledger_slot = attribute.buffer->ledger_slot();
        layout.add(attribute);
    }
    layout.index_buffer = buffers.back().get();
    layout.index_bits = faces_32bit_ ? 32 : 16;
    layout.index_ledger_slot = layout.index_buffer->ledger_slot();
    // Set last, so the early return above accepts only a copy whose layout is complete.
    copy->has_layout = true;
    return copy;
}

const VertexLayout* MeshData::gpu_copy(Renderer* renderer) {
    BufferObjectCopies::Copy* copy = current_copy(renderer);
    return copy ? &copy->layout : nullptr;
}

// Copies the layout out for callers that change it; on failure theirs is left untouched.
bool MeshData::gpu_copy(Renderer* renderer, VertexLayout* layout) {
    if (!layout) return false;
    const VertexLayout* made = gpu_copy(renderer);
    if (made) *layout = *made;
    return made != nullptr;
}

// Freeing the CPU side raises revision_ and leaves no faces, so later draws succeed without
// drawing anything.
void Mesh::clear_cpu_gpu_data(Renderer*, bool cpu, bool gpu) {
    if (cpu) {
        data_->free_faces();
        data_->free_vertices();
    }
    if (gpu) {
        data_->free_gpu_copies();
        if (instancing_) instancing_->free_gpu_copies();
    }
}

// Makes the GPU copy ahead of the draw. A mesh without faces needs none and counts as ready.
bool Mesh::render_geometry_prepare(Renderer* renderer) {
    if (!renderer) return false;
    return data_->num_faces() == 0 || data_->gpu_copy(renderer) != nullptr;
}

// Draws and then clears the vertex layout. render_geometry_draw leaves the layout set instead, for
// render_geometry_finish to clear.
bool Mesh::render_geometry(Renderer* renderer) {
    if (!renderer) return false;
    if (data_->num_faces() == 0) return render_geometry_finish(renderer);
    BufferObjectCopies::Copy* copy = data_->current_copy(renderer);
    return copy && draw_copy(renderer, copy) && render_geometry_finish(renderer);
}

bool Mesh::render_geometry_draw(Renderer* renderer) {
    if (!renderer) return false;
    if (data_->num_faces() == 0) return true;
    BufferObjectCopies::Copy* copy = data_->current_copy(renderer);
    return copy && draw_copy(renderer, copy);
}

// Has two paths: a plain mesh reuses the layout kept with the copy, while a vertex source or
// instancing works on a changed one.
bool Mesh::draw_copy(Renderer* renderer, BufferObjectCopies::Copy* copy) {
    const u32 indices = static_cast<u32>(data_->num_faces() * 3);
    // The copy's own layout, which the renderer checks again only when its buffers change, unless
    // a vertex source or instance arrays change it for this draw.
    if (!get_vertex_source() && !instancing_) {
        if (data_->has_attrib_names()) data_->feed_attrib_names(renderer->get_current_gpu_program_data());
        return renderer->set_kept_vertex_layout(&copy->layout, &copy->checked) &&
               renderer->draw_indexed(PRIMITIVE_TRIANGLES, 0, indices, 1);
    }
    // Taken by value, so that what the vertex source and the instance arrays add does not stay in
    // the kept layout.
    VertexLayout layout = copy->layout;
    if (!apply_vertex_source(&layout)) return false;
    if (data_->has_attrib_names()) data_->feed_attrib_names(renderer->get_current_gpu_program_data());
    // Instanced: the instance arrays join the layout, and each instance draws the faces.
    u32 instances = 1;
    if (instancing_) {
        if (!instancing_->prepare(renderer, &layout)) return false;
        instances = static_cast<u32>(instancing_->num_to_render());
        // Zero instances is a success with nothing drawn; prepare has already sent any changed
        // arrays.
        if (instances == 0) return true;
    }
    return renderer->set_vertex_layout(&layout) &&
           renderer->draw_indexed(PRIMITIVE_TRIANGLES, 0, indices, instances);
}

bool Mesh::render_geometry_finish(Renderer* renderer) {
    return renderer && renderer->set_vertex_layout(nullptr);
}

// The w is forced to 1 so that the translation applies, whatever the mesh stores there.
bool Mesh::get_vertex_absolute_position(u64 vertex, vec4* out) {
    f32 p[4];
    if (!out || !data_->get_vertex(vertex, MESH_ATTRIB_POSITION, p)) return false;
    *out = transform_point(get_absolute_transform(), {p[0], p[1], p[2], 1.0f});
    return true;
}

bool Mesh::get_vertex_absolute_normal(u64 vertex, vec4* out) {
    f32 n[4];
    if (!out || !data_->get_vertex(vertex, MESH_ATTRIB_NORMAL, n)) return false;
    // Normals go through the inverse transpose of the upper 3x3: its cofactors, up to the
    // determinant's size, whose sign is kept so that a mirror turns normals as well.
    const mat4& m = get_absolute_transform();
    // The matrix is stored by columns, so row 0 of column 3 is element 12.
    auto e = [&](int row, int col) { return m[4 * col + row]; };
    f32 c[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            // Taking the next two rows and columns in a cycle gives each cofactor its sign without
            // a separate plus and minus pattern.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c[r][k] = e(r1, k1) * e(r2, k2) - e(r1, k2) * e(r2, k1);
        }
    const f32 det = e(0, 0) * c[0][0] + e(0, 1) * c[0][1] + e(0, 2) * c[0][2];
    // Mirroring x gives cofactors 1, -1, -1 and a determinant of -1; times the sign they are -1,
    // 1, 1, so the normal (1, 0, 0) turns to (-1, 0, 0).
    const f32 sign = det < 0 ? -1.0f : 1.0f;
    vec4 v{sign * (c[0][0] * n[0] + c[0][1] * n[1] + c[0][2] * n[2]),
           sign * (c[1][0] * n[0] + c[1][1] * n[1] + c[1][2] * n[2]),
           sign * (c[2][0] * n[0] + c[2][1] * n[1] + c[2][2] * n[2]), 0.0f};
    // Removes the determinant's size left in the cofactors. Scaling x by 2 takes (1, 1, 0) to (1,
    // 2, 0), which becomes about (0.447, 0.894, 0).
    v.normalize();
    *out = v;
    return true;
}

// Starts from vertex 0. A mesh without vertices gets a box of no size at the origin.
void Mesh::update_bounding_volume() {
    vec4 lo{0, 0, 0, 1}, hi{0, 0, 0, 1};
    update_bounding_volume(0, &lo, &hi);
}

// Widens the box in lo and hi by the vertices from first onward. With first above 0 the two must
// already hold the box of the earlier vertices, so appended ones can be added without a full pass;
// the box cannot shrink that way.
void Mesh::update_bounding_volume(u64 first, vec4* lo, vec4* hi) {
    for (u64 i = first; i < data_->num_vertices(); ++i) {
        f32 p[4];
        data_->get_vertex(i, MESH_ATTRIB_POSITION, p);
        // The first vertex replaces the box, or the origin would always be inside it.
        if (i == 0) {
            *lo = *hi = {p[0], p[1], p[2], 1.0f};
            continue;
        }
        *lo = {std::min(lo->x, p[0]), std::min(lo->y, p[1]), std::min(lo->z, p[2]), 1.0f};
        *hi = {std::max(hi->x, p[0]), std::max(hi->y, p[1]), std::max(hi->z, p[2]), 1.0f};
    }
    bounding_volume_set_aabb_min(*lo);
    bounding_volume_set_aabb_max(*hi);
    bounding_volume_update(true);
}

}  // namespace tdc
