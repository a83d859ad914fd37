// The exported vertex-buffer family over the kernel's list (engine/geometry_lists.h).
#include "tdn/vertex_buffer.h"

#include <cstring>
#include <memory>

#include "api/scene/vertex_buffer_use.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/geometry.h"

namespace {

using tdn::Kernel;
using Use = tdn::VertexBufferUse;

}  // namespace

bool tdn_vertex_buffer_create(int window, int* id, u64 a, u64 b) {
    Kernel* k = tdn::engine_kernel();
    if (!k || !id) return k ? TDN_FAIL("no id pointer") : false;
    constexpr u64 max = tdc::VertexBuffer::kMaxBytes;
    // Dividing instead of multiplying keeps the test from overflowing: with a limit of 100 bytes
    // and b = 16, 100 / 16 is 6, so a = 7 (112 bytes) is refused and a = 6 passes. b == 0 is
    // tested first, which keeps the division defined.
    if (a == 0 || b == 0 || a > max / b)
        return TDN_FAIL("%llu vertices of %llu bytes: the size must be 1 to %llu bytes",
                        static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                        static_cast<unsigned long long>(max));
    tdn::Window3d* w = tdn::scene_argument_window(k, static_cast<u32>(window));
    if (!w) return false;
    auto buffer = std::make_unique<tdn::OwnedNode<tdc::VertexBuffer>>();
    if (!buffer->alloc(w->renderer, a, b))
        return TDN_FAIL("the renderer made no vertex buffer of %llu bytes",
                        static_cast<unsigned long long>(a * b));
    // The lock covers the change to the shared list and not the allocation before it. The id is
    // read before the move empties buffer.
    tdc::ThreadLockGuard guard(k->script_lists_lock);
    *id = static_cast<int>(buffer->getid());
    k->vertex_buffers.add(std::move(buffer));
    return true;
}

bool tdn_vertex_buffer_kill(int window, int id) {
    // Declared outside the block, so the buffer object is destroyed after u has gone, while its
    // renderer memory is freed inside, with u still in force.
    std::unique_ptr<tdc::VertexBuffer> gone;
    tdc::Renderer* renderer = nullptr;
    {
        Use u(window, id, true);
        if (!u) return false;
        renderer = u.renderer();
        gone = u.kernel()->vertex_buffers.take(u.buffer());
        gone->free(renderer);
    }
    return true;
}

bool tdn_vertex_buffer_bind(int window, int id) {
    // The third argument of Use is true wherever the renderer is used afterwards, and false in the
    // two attribute setters, which pass none on.
    Use u(window, id, true);
    return u && u->bind(u.renderer());
}

bool tdn_vertex_buffer_unbind(int window, int id) {
    Use u(window, id, true);
    return u && u->unbind(u.renderer());
}

bool tdn_vertex_buffer_draw_points(int window, int id, u32 a, u32 b) {
    Use u(window, id, true);
    return u && u->draw_points(u.renderer(), a, b);
}

bool tdn_vertex_buffer_draw_lines(int window, int id, u32 a, u32 b, int mode) {
    Use u(window, id, true);
    return u && u->draw_lines(u.renderer(), a, b, mode);
}

bool tdn_vertex_buffer_draw_triangles(int window, int id, u32 a, u32 b, int type) {
    Use u(window, id, true);
    return u && u->draw_triangles(u.renderer(), a, b, type);
}

bool tdn_vertex_buffer_set_vertex_attrib_data(int, int id, u64 index, u32 components, int type,
                                              int normalized, int stride, int offset) {
    // The window argument is ignored and window 0 is used.
    Use u(0, id, false);
    return u && u->set_vertex_attrib_data(index, components, type, normalized, stride, offset);
}

bool tdn_vertex_buffer_set_vertex_attrib_instancing_divisor(int, int id, u64 index, int divisor) {
    Use u(0, id, false);
    return u && u->set_vertex_attrib_instancing_divisor(index, divisor);
}

// The mapping stays open when the function returns; tdn_vertex_buffer_unmap() closes it.
void* tdn_vertex_buffer_map(int window, int id, const char* mode, u64* size) {
    Use u(window, id, true);
    if (!u) return nullptr;
    // Stored before the mapping is tried, so *size is written even when the result is null.
    if (size) *size = u->get_size();
    return u->map(u.renderer(), mode);
}

bool tdn_vertex_buffer_unmap(int window, int id) {
    Use u(window, id, true);
    return u && u->unmap(u.renderer());
}

// The set_value entries pass index straight to the core and return its answer, so false covers
// both a missing buffer and a value the core refused.
bool tdn_vertex_buffer_set_value_1f(int window, int id, u64 index, float x) {
    Use u(window, id, true);
    return u && u->set_value_1f(u.renderer(), index, x);
}

bool tdn_vertex_buffer_set_value_2f(int window, int id, u64 index, float x, float y) {
    Use u(window, id, true);
    return u && u->set_value_2f(u.renderer(), index, x, y);
}

bool tdn_vertex_buffer_set_value_3f(int window, int id, u64 index, float x, float y, float z) {
    Use u(window, id, true);
    return u && u->set_value_3f(u.renderer(), index, x, y, z);
}

bool tdn_vertex_buffer_set_value_4f(int window, int id, u64 index, float x, float y, float z, float w) {
    Use u(window, id, true);
    return u && u->set_value_4f(u.renderer(), index, x, y, z, w);
}

bool tdn_vertex_buffer_set_value_4x4f(int window, int id, u64 index, const float* matrix) {
    Use u(window, id, true);
    return u && matrix && u->set_value_4x4f(u.renderer(), index, matrix);
}

bool tdn_vertex_buffer_set_value_1ui(int window, int id, u64 index, u32 value) {
    Use u(window, id, true);
    return u && u->set_value_1ui(u.renderer(), index, value);
}

bool tdn_vertex_buffer_particles_update_color_alpha(int id, int count, int offset, int stride,
                                                    float decrement) {
    Use u(0, id, true);
    if (!u) return false;
    // The fading reads the alphas it writes: a write-only mapping would give it undefined values.
    auto* mapped = static_cast<unsigned char*>(u->map(u.renderer(), "GL_READ_WRITE"));
    if (!mapped) return false;
    bool inside = true;
    if (count >= 1) {
        // Every access [offset + i * stride + 12, + 16) must lie inside the mapped size.
        const i64 first = static_cast<i64>(offset) + 12;
        // Computed in 64 bits, since (count - 1) * stride can overflow an int. With offset 0,
        // stride 16 and 2 colours, first is 12 and last 28, so the size must be at least 32.
        const i64 last = first + static_cast<i64>(count - 1) * stride;
        const i64 size = u->get_size();
        // Both ends are tested because a negative stride puts last below first; the accesses
        // between them then lie inside as well.
        inside = first >= 0 && last >= 0 && first + 4 <= size && last + 4 <= size;
        if (!inside)
            TDN_FAIL("vertex buffer %d: %d colours of stride %d at offset %d lie outside its %lld bytes", id,
                     count, stride, offset, static_cast<long long>(size));
        for (int i = 0; inside && i < count; ++i) {
            unsigned char* at = mapped + first + static_cast<i64>(i) * stride;
            float alpha;
            // memcpy, because offset and stride are the caller's choice and may leave the float
            // unaligned.
            std::memcpy(&alpha, at, sizeof alpha);
            alpha -= decrement;
            // Fading stops at 0: 0.25 less 0.5 gives 0, not -0.25.
            if (alpha < 0.0f) alpha = 0.0f;
            std::memcpy(at, &alpha, sizeof alpha);
        }
    }
    // unmap() stands first so that it runs even when the range was refused; the other way round,
    // the short circuit would leave the buffer mapped. A count below 1 changes nothing and
    // succeeds if the unmap does.
    return u->unmap(u.renderer()) && inside;
}
