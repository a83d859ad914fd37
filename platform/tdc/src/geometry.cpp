/*
 * Keeps one dynamic vertex buffer and a list of vertex attributes, and turns the two into layouts
 * and draw calls on a renderer that the caller passes in. The buffer has to be allocated before
 * binding, mapping or setting values can succeed. The attributes live apart from it: neither alloc
 * nor free touches them, so they may be set before or after either. A draw builds a layout from
 * both, sets it on the renderer, draws and clears it again. The value setters share one
 * bounds-checked write.
 */
#include "tdc/geometry.h"

#include <cstring>

#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/polyline.h"
#include "tdc/renderer.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// The buffer's position and colour: four floats each, one after the other.
constexpr u32 kDefaultStride = 32;

// Returns false in each case, so a caller can log and fail in one return statement; map drops the
// value with a comma and returns null instead.
bool refuse(const char* operation, const char* why) {
    LogMgr::get().tracef_error("tdc::VertexBuffer: %s: %s", operation, why);
    return false;
}

}  // namespace

VertexBuffer::VertexBuffer() : id_(GenId::next()) {}
VertexBuffer::~VertexBuffer() { journal("vertex_buffer.delete"); }

// The old buffer goes before the arguments are looked at, so a refused or failed alloc leaves the
// object empty, not with its former contents.
bool VertexBuffer::alloc(Renderer* renderer, u64 count, u64 stride) {
    mapped_ = nullptr;
    buffer_.reset();
    size_ = 0;
    if (!renderer) return refuse("alloc", "no renderer");
    // Dividing keeps the product from wrapping: a count of 2^61 with a stride of 8 would multiply
    // to 0 in 64 bits and pass a plain comparison.
    if (count == 0 || stride == 0 || count > kMaxBytes / stride) return refuse("alloc", "refused size");
    BufferObjectPtr made = renderer->buffer_create(BUFFER_OBJECT_TARGET_VERTEX,
                                                   BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, count * stride, nullptr);
    if (!made) return false;
    buffer_ = std::move(made);
    size_ = static_cast<u32>(count * stride);
    return true;
}

void VertexBuffer::free(Renderer*) {
    journal("vertex_buffer.free");
    mapped_ = nullptr;
    buffer_.reset();
    size_ = 0;
}

bool VertexBuffer::set_vertex_attrib_data(u64 index, u32 components, i32 type, i32 normalized, i32 stride,
                                          i32 offset) {
    if (index >= kMaxVertexAttributes || components < 1 || components > 4 || stride < 0 || offset < 0)
        return refuse("set_vertex_attrib_data", "refused attribute");
    // Type 0 is accepted as another way to ask for floats.
    const u32 t = type == 0 ? u32{VERTEX_COMPONENT_F32} : static_cast<u32>(type);
    if (t != VERTEX_COMPONENT_F32 && t != VERTEX_COMPONENT_U8)
        return refuse("set_vertex_attrib_data", "unknown component type");
    VertexAttribute a;
    a.location = static_cast<u32>(index);
    a.components = components;
    a.type = t;
    a.normalized = normalized != 0;
    a.offset = static_cast<u64>(offset);
    a.stride = static_cast<u32>(stride);
    // One entry per location: setting a location again replaces its format but carries over the
    // divisor, which is set by a call of its own.
    for (VertexAttribute& e : attributes_)
        if (e.location == a.location) {
            a.divisor = e.divisor;
            e = a;
            return true;
        }
    attributes_.push_back(a);
    return true;
}

// The attribute must have been set first; a divisor for an unknown location is refused, not
// remembered.
bool VertexBuffer::set_vertex_attrib_instancing_divisor(u64 index, i32 divisor) {
    if (divisor < 0) return refuse("set_vertex_attrib_instancing_divisor", "negative divisor");
    for (VertexAttribute& e : attributes_)
        if (e.location == index) {
            e.divisor = static_cast<u32>(divisor);
            return true;
        }
    return refuse("set_vertex_attrib_instancing_divisor", "no such attribute");
}

VertexLayout VertexBuffer::layout() const {
    VertexLayout l;
    if (attributes_.empty()) {
        // Position takes bytes 0 to 15 and colour bytes 16 to 31 of each 32-byte vertex.
        l.add({VERTEX_ATTRIB_POSITION, 4, VERTEX_COMPONENT_F32, false, buffer_.get(), 0, kDefaultStride, 0});
        l.add({VERTEX_ATTRIB_COLOR, 4, VERTEX_COMPONENT_F32, false, buffer_.get(), 16, kDefaultStride, 0});
        return l;
    }
    // The loop works on copies. The buffer pointer is filled in at this point and not stored with
    // the attributes, because alloc and free change which buffer there is.
    for (VertexAttribute a : attributes_) {
        a.buffer = buffer_.get();
        l.add(a);
    }
    return l;
}

bool VertexBuffer::bind(Renderer* renderer) {
    if (!renderer || !buffer_) return false;
    const VertexLayout l = layout();
    return renderer->set_vertex_layout(&l);
}

bool VertexBuffer::unbind(Renderer* renderer) { return renderer && renderer->set_vertex_layout(nullptr); }

bool VertexBuffer::draw(Renderer* renderer, u32 primitive, u32 first, u32 count) {
    if (!bind(renderer)) return false;
    const bool ok = renderer->draw_arrays(primitive, first, count, 1);
    // unbind stands first so that it runs even after a failed draw; with the operands swapped, a
    // failure would leave the layout set.
    return unbind(renderer) && ok;
}

bool VertexBuffer::draw_points(Renderer* renderer, u32 first, u32 count) {
    return draw(renderer, PRIMITIVE_POINTS, first, count);
}

bool VertexBuffer::draw_lines(Renderer* renderer, u32 first, u32 count, i32 mode) {
    // The mode is translated to a primitive first; one that has no name counts as unknown.
    const u32 primitive = line_render_mode_primitive(mode);
    if (!primitive_name(primitive)) return refuse("draw_lines", "unknown line mode");
    return draw(renderer, primitive, first, count);
}

bool VertexBuffer::draw_triangles(Renderer* renderer, u32 first, u32 count, i32 type) {
    if (type != PRIMITIVE_TRIANGLES) return refuse("draw_triangles", "unknown triangle type");
    return draw(renderer, PRIMITIVE_TRIANGLES, first, count);
}

void* VertexBuffer::map(Renderer* renderer, const char* access) {
    if (!renderer || !buffer_) return nullptr;
    // One mapping at a time: the pointer from the first call stays recorded until unmap, free or
    // alloc clears it.
    if (mapped_) return refuse("map", "mapped already"), nullptr;
    mapped_ = renderer->buffer_map(buffer_.get(), 0, size_, buffer_access_from_name(access));
    return mapped_;
}

bool VertexBuffer::unmap(Renderer* renderer) {
    if (!renderer || !buffer_ || !mapped_) return false;
    // Cleared before the renderer is asked, so map can be tried again even if the unmap fails.
    mapped_ = nullptr;
    return renderer->buffer_unmap(buffer_.get());
}

// The index counts 4-byte values, not vertices or bytes.
bool VertexBuffer::write(Renderer* renderer, u64 index, const void* data, u64 bytes) {
    if (!renderer || !buffer_ || !data) return false;
    // Testing the index first keeps both index * 4 and the subtraction from wrapping. With 32
    // bytes, index 7 leaves 4: one float fits, while two need 8 and are refused.
    if (index > size_ / 4 || bytes > size_ - index * 4)
        return refuse("set_value", "the value lies past the end");
    return renderer->buffer_upload(buffer_.get(), index * 4, bytes, data);
}

bool VertexBuffer::set_value_1f(Renderer* renderer, u64 index, f32 x) {
    return write(renderer, index, &x, 4);
}
bool VertexBuffer::set_value_2f(Renderer* renderer, u64 index, f32 x, f32 y) {
    const f32 v[2] = {x, y};
    return write(renderer, index, v, sizeof v);
}
bool VertexBuffer::set_value_3f(Renderer* renderer, u64 index, f32 x, f32 y, f32 z) {
    const f32 v[3] = {x, y, z};
    return write(renderer, index, v, sizeof v);
}
bool VertexBuffer::set_value_4f(Renderer* renderer, u64 index, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[4] = {x, y, z, w};
    return write(renderer, index, v, sizeof v);
}
// The matrix must point to 16 floats; a null one is turned down by write.
bool VertexBuffer::set_value_4x4f(Renderer* renderer, u64 index, const f32* matrix) {
    return write(renderer, index, matrix, 16 * sizeof(f32));
}
bool VertexBuffer::set_value_1ui(Renderer* renderer, u64 index, u32 value) {
    return write(renderer, index, &value, 4);
}

}  // namespace tdc
