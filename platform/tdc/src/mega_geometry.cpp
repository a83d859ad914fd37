// Mega geometries: slabs of many meshes in one vertex and one index buffer.
#include <algorithm>

#include "tdc/geometry.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdc/renderer.h"
#include "tdc/thread.h"
#include "tdc/vertex_layout.h"

namespace tdc {

// The id comes from the same generator that alloc_slab draws on for its slabs.
MegaGeometry::MegaGeometry() : id_(GenId::next()) {}
MegaGeometry::~MegaGeometry() { journal("mega_geometry.delete"); }

// Reserves the vertex buffer without filling it. It also keeps the renderer, which upload_slab
// sends through and alloc_ib does not set, so uploads need this call first.
bool MegaGeometry::alloc_vb(Renderer* renderer, u64 size, bool dynamic) {
    if (!renderer || size == 0) return false;
    vb_ = renderer->buffer_create(
        BUFFER_OBJECT_TARGET_VERTEX,
        dynamic ? BUFFER_OBJECT_USAGE_DYNAMIC_DRAW : BUFFER_OBJECT_USAGE_STATIC_DRAW, size, nullptr);
    renderer_ = renderer;
    vb_used_ = 0;
    return vb_ != nullptr;
}

bool MegaGeometry::alloc_ib(Renderer* renderer, u64 size) {
    if (!renderer || size == 0) return false;
    ib_ = renderer->buffer_create(BUFFER_OBJECT_TARGET_INDEX, BUFFER_OBJECT_USAGE_STATIC_DRAW, size, nullptr);
    ib_used_ = 0;
    return ib_ != nullptr;
}

// Hands out the next free stretch of both buffers and fills the slab's CPU arrays; nothing reaches
// the GPU until upload_slab or upload. Indices stay relative to the slab's own first vertex,
// because layout_of moves the start of the attributes instead.
GeometrySlab* MegaGeometry::alloc_slab(const MeshData* data) {
    if (!data || !vb_ || !ib_ || !data->faces_in_range()) return nullptr;
    const u64 vertex_bytes = data->num_vertices() * kSlabStride;
    const u64 index_bytes = data->num_faces() * 3 * sizeof(u32);
    // Both limits are tested before anything changes, so a slab that does not fit leaves the used
    // counts as they were.
    if (vb_used_ + vertex_bytes > vb_->get_size() || ib_used_ + index_bytes > ib_->get_size()) return nullptr;
    auto slab = std::make_unique<GeometrySlab>();
    slab->id = static_cast<i32>(GenId::next());
    slab->vertex_offset = vb_used_;
    slab->vertex_bytes = vertex_bytes;
    slab->index_offset = ib_used_;
    slab->index_count = data->num_faces() * 3;
    slab->vertices.resize(data->num_vertices() * (kSlabStride / sizeof(f32)));
    // Each vertex takes 16 floats, four per attribute, and get_vertex pads shorter attributes to
    // four. Attributes past the fourth are left out.
    for (u64 v = 0; v < data->num_vertices(); ++v)
        for (u32 a = 0; a < MESH_ATTRIB_COUNT && a < 4; ++a)
            data->get_vertex(v, a, &slab->vertices[v * 16 + a * 4]);
    slab->indices.resize(slab->index_count);
    for (u64 f = 0; f < data->num_faces(); ++f) data->get_face(f, &slab->indices[f * 3]);
    vb_used_ += vertex_bytes;
    ib_used_ += index_bytes;
    journal("mega_geometry.alloc_slab " + std::to_string(slab->vertex_offset) + " " +
            std::to_string(slab->index_offset));
    // The list owns the slab through a pointer, so the address returned stays good while the list
    // grows.
    slabs_.push_back(std::move(slab));
    return slabs_.back().get();
}

GeometrySlab* MegaGeometry::get_slab(i32 id) {
    for (auto& s : slabs_)
        if (s->id == id) return s.get();
    return nullptr;
}

// Sends through the renderer kept by alloc_vb. The index count is turned into bytes here, while
// vertex_bytes already is a byte size.
bool MegaGeometry::upload_slab(GeometrySlab* slab) {
    if (!slab || !renderer_ || !vb_ || !ib_) return false;
    return renderer_->buffer_upload(vb_.get(), slab->vertex_offset, slab->vertex_bytes,
                                    slab->vertices.data()) &&
           renderer_->buffer_upload(ib_.get(), slab->index_offset, slab->index_count * sizeof(u32),
                                    slab->indices.data());
}

// Stops at the first slab that fails, and succeeds when there are no slabs.
bool MegaGeometry::upload(Renderer*) {
    return std::all_of(slabs_.begin(), slabs_.end(), [this](auto& s) { return upload_slab(s.get()); });
}

// A null slab gives the layout from the start of the buffer, which is what bind uses.
bool MegaGeometry::layout_of(const GeometrySlab* slab, VertexLayout* layout) const {
    if (!vb_ || !ib_) return false;
    // The attributes of the default table: position, normal, colour, first texture coordinate.
    static constexpr u32 kLocations[4] = {0, 2, 3, 8};
    *layout = VertexLayout{};
    for (u32 a = 0; a < 4; ++a) {
        VertexAttribute attribute;
        attribute.location = kLocations[a];
        attribute.buffer = vb_.get();
        // For a slab at byte 6400, attribute 2 starts at 6400 + 2 * 16 = 6432.
        attribute.offset = (slab ? slab->vertex_offset : 0) + a * 16;
        attribute.stride = kSlabStride;
        layout->add(attribute);
    }
    layout->index_buffer = ib_.get();
    layout->index_bits = 32;
    return true;
}

bool MegaGeometry::bind(Renderer* renderer) {
    VertexLayout layout;
    return renderer && layout_of(nullptr, &layout) && renderer->set_vertex_layout(&layout);
}

bool MegaGeometry::unbind(Renderer* renderer) { return renderer && renderer->set_vertex_layout(nullptr); }

bool MegaGeometry::draw_slab(Renderer* renderer, GeometrySlab* slab) {
    VertexLayout layout;
    if (!renderer || !slab || !layout_of(slab, &layout)) return false;
    // The draw wants the first index as a number and not in bytes: an index_offset of 1200 becomes
    // index 300.
    return renderer->set_vertex_layout(&layout) &&
           renderer->draw_indexed(PRIMITIVE_TRIANGLES, static_cast<u32>(slab->index_offset / sizeof(u32)),
                                  static_cast<u32>(slab->index_count), 1);
}

// Slab pointers handed out earlier are dangling after this.
void MegaGeometry::killall_slabs() {
    journal("mega_geometry.killall_slabs");
    slabs_.clear();
}

// With the buffers gone, alloc_slab, upload_slab and layout_of refuse to work until both are
// allocated again.
void MegaGeometry::cleanup(Renderer*) {
    journal("mega_geometry.cleanup");
    vb_.reset();
    ib_.reset();
    vb_used_ = ib_used_ = 0;
}

}  // namespace tdc
