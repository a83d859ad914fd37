// Instancing arrays of meshes and their uploads.
#include "tdc/mesh_instancing.h"

#include <algorithm>

#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

// Fills four floats per instance in each array and sets all instances to be rendered. The start
// values follow the order of the arrays: position, rotation, colour, scale.
bool MeshInstancing::init(u64 count, const InstancingInitParams& params) {
    if (count == 0 || count > MeshData::kMaxVertices) return false;
    const vec4 start[kInstanceAttribCount] = {{0, 0, 0, 1}, {0, 0, 0, 0}, params.color, params.scale};
    for (u32 a = 0; a < kInstanceAttribCount; ++a) {
        VertexAttribArray& array = arrays_[a];
        array.values.resize(count * 4);
        for (u64 i = 0; i < count; ++i)
            std::copy(&start[a].x, &start[a].x + 4,
                      array.values.begin() + static_cast<std::ptrdiff_t>(i * 4));
        array.size = count * 4 * sizeof(f32);
        array.update_needed = true;
        array.update_first = 0;
        // A count of 0 stands for the whole array, so any earlier range is forgotten.
        array.update_count = 0;
    }
    count_ = count;
    to_render_ = count;
    // Buffers made for an earlier count may have the wrong size; without them prepare makes new
    // ones.
    copies_.clear();
    return true;
}

// Maps a shader location to its array by its distance from INSTANCE_ATTRIB_POSITION, and gives
// null outside the four.
VertexAttribArray* MeshInstancing::array(u64 location) {
    if (location < INSTANCE_ATTRIB_POSITION || location >= INSTANCE_ATTRIB_POSITION + kInstanceAttribCount)
        return nullptr;
    return &arrays_[location - INSTANCE_ATTRIB_POSITION];
}

// Ignores an unknown location or an index past the instances. The index does not widen the update
// range, so a range set by the caller has to cover it for the value to be uploaded.
void MeshInstancing::set(u32 location, u64 index, const vec4& v) {
    VertexAttribArray* a = array(location);
    if (!a || index >= count_) return;
    std::copy(&v.x, &v.x + 4, a->values.begin() + static_cast<std::ptrdiff_t>(index * 4));
    a->update_needed = true;
}

vec4 MeshInstancing::get(u32 location, u64 index) const {
    // array has no use here but to find the values, which are only read, so the cast changes
    // nothing.
    VertexAttribArray* a = const_cast<MeshInstancing*>(this)->array(location);
    if (!a || index >= count_) return {};
    const f32* p = &a->values[index * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Only sets the range; set is what marks the array for upload. The range stays in force for later
// uploads, and prepare bounds it, so any numbers may be given here.
void MeshInstancing::set_update_range(u32 location, u64 first, u64 count) {
    if (VertexAttribArray* a = array(location)) {
        a->update_first = first;
        a->update_count = count;
    }
}

// Brings the instance buffers up to date and adds them to the layout. It must run before the
// layout is given to the renderer, as draw_copy does.
bool MeshInstancing::prepare(Renderer* renderer, VertexLayout* layout) {
    if (!renderer || !layout || count_ == 0) return false;
    const bool marked = std::any_of(std::begin(arrays_), std::end(arrays_),
                                    [](const VertexAttribArray& a) { return a.update_needed; });
    // Ranges go to the one copy there is; with copies in several context groups, all are made anew.
    if (marked && copies_.count() > 1) copies_.clear();
    std::vector<BufferObjectPtr>* buffers = copies_.find(renderer);
    if (!buffers) {
        std::vector<BufferObjectPtr> made;
        for (VertexAttribArray& a : arrays_) {
            // A new buffer takes the whole array, whatever range is set.
            made.push_back(renderer->buffer_create(
                BUFFER_OBJECT_TARGET_VERTEX, BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, a.size, a.values.data()));
            if (!made.back()) return false;
        }
        buffers = copies_.add(renderer, std::move(made));
        if (!buffers) return false;
    } else {
        for (u32 i = 0; i < kInstanceAttribCount; ++i) {
            VertexAttribArray& a = arrays_[i];
            if (!a.update_needed) continue;
            // The range, bounded by the instance count; a count of 0 is the whole array.
            const u64 first = std::min(a.update_first, count_);
            // With 100 instances, a first of 90 and a count of 20, n is 10: the upload starts at
            // byte 1440 and takes 160 bytes from values[360]. A first at or past the instance
            // count gives n = 0 and sends nothing.
            const u64 n = a.update_count == 0 ? count_ - first : std::min(a.update_count, count_ - first);
            if (n && !renderer->buffer_upload((*buffers)[i].get(), first * 16, n * 16, &a.values[first * 4]))
                return false;
        }
    }
    // Reached only when the uploads have succeeded, so after a failure the arrays are still marked
    // and the next call sends them again.
    for (VertexAttribArray& a : arrays_) a.update_needed = false;
    for (u32 i = 0; i < kInstanceAttribCount; ++i) {
        VertexAttribute attribute;
        attribute.location = INSTANCE_ATTRIB_POSITION + i;
        attribute.buffer = (*buffers)[i].get();
        // A divisor of 1 moves to the next value once per instance and not once per vertex.
        attribute.divisor = 1;
        if (!layout->add(attribute)) return false;
    }
    return true;
}

// The delete needs the full type, which is known here; code that only holds the pointer can do
// without it.
void MeshInstancingDeleter::operator()(MeshInstancing* instancing) const { delete instancing; }

bool Mesh::instancing_init(u64 count, const InstancingInitParams& params) {
    // Instance arrays sit beside the vertex arrays; an interleaved mesh has no room for them.
    if (!data_->separate()) return false;
    auto made = std::unique_ptr<MeshInstancing, MeshInstancingDeleter>(new MeshInstancing);
    // The new arrays replace the old ones only after init succeeds, so a refused count keeps the
    // earlier instancing.
    if (!made->init(count, params)) return false;
    instancing_ = std::move(made);
    return true;
}

// Has no effect before instancing_init, which itself resets the number to the full count.
void Mesh::instancing_set_num_instances_to_render(u64 count) {
    if (instancing_) instancing_->set_num_to_render(count);
}

// The setters below all pass through here, and before instancing_init they do nothing; reading
// then gives a default vec4.
void Mesh::set_instance_value(u32 location, u64 index, const vec4& v) {
    if (instancing_) instancing_->set(location, index, v);
}

vec4 Mesh::get_instance_value(u32 location, u64 index) const {
    return instancing_ ? instancing_->get(location, index) : vec4{};
}

void Mesh::set_instance_position(u64 index, const vec4& v) {
    set_instance_value(INSTANCE_ATTRIB_POSITION, index, v);
}
void Mesh::set_instance_rotation(u64 index, const vec4& v) {
    set_instance_value(INSTANCE_ATTRIB_ROTATION, index, v);
}
void Mesh::set_instance_color(u64 index, const vec4& v) {
    set_instance_value(INSTANCE_ATTRIB_COLOR, index, v);
}
void Mesh::set_instance_scale(u64 index, const vec4& v) {
    set_instance_value(INSTANCE_ATTRIB_SCALE, index, v);
}

void Mesh::set_instance_position_rotation(u64 index, const vec4& position, const vec4& rotation) {
    set_instance_position(index, position);
    set_instance_rotation(index, rotation);
}

// Each attribute has its own range, so changing both position and rotation needs a call for each.
void Mesh::set_instance_update_range(u32 location, u64 first, u64 count) {
    if (instancing_) instancing_->set_update_range(location, first, count);
}

// The array belongs to the current instancing, and a later instancing_init replaces it. Code that
// writes values directly must set update_needed itself, or prepare will not send them to buffers
// that already exist.
VertexAttribArray* Mesh::get_vertex_attrib_array(u64 location) const {
    return instancing_ ? instancing_->array(location) : nullptr;
}

bool Mesh::share_mesh_data(Renderer*, Mesh* other) {
    // Sharing with itself succeeds without work, and a null mesh fails.
    if (!other || other == this) return other == this;
    // Vertices are copied before faces because alloc_faces picks the index width from the vertex
    // count. Later changes to either mesh do not show in the other.
    MeshData* from = other->get_mesh_data();
    // The stand-in shares by value: this mesh takes the other's layout, vertices and faces.
    return data_->copy_vertices_from(*from, true) && data_->copy_faces_from(*from, true);
}

}  // namespace tdc
