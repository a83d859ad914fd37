/*
 * Holds bytes in a buffer object and moves them between the caller and the renderer. GpuBuffer is
 * the node that callers see; it forwards to the GpuBufferData it owns, which guards the buffer
 * object with a mutex. After a successful alloc, writes, reads, binds and maps go through one
 * common check of renderer, buffer and range before they reach the renderer. Offsets are in bytes
 * throughout, and the typed setters and getters are small writes and reads of 4 to 64 bytes.
 */
#include "tdc/gpu_buffer.h"

#include <cstring>

#include "tdc/log.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace tdc {

// ---- Data objects ----

bool GpuBufferData::alloc(Renderer* renderer, u32 target, u32 usage, u32 size, const void* data) {
    // These tests look at the arguments alone and need no lock. A refusal here leaves the present
    // buffer in place.
    const char* why = !renderer                  ? "no renderer"
                      : size == 0                ? "a buffer of 0 bytes"
                      : size > kGpuBufferMaxSize ? "more bytes than a buffer may hold"
                                                 : nullptr;
    if (why) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: alloc of %u bytes: %s", size, why);
        return false;
    }
    // Created before the lock is taken, so other threads can go on using the old buffer meanwhile.
    // If creation fails, the null result still replaces the old buffer and the object ends up
    // empty.
    BufferObjectPtr made = renderer->buffer_create(target, usage, size, data);
    std::lock_guard lock(mutex_);
    buffer_ = std::move(made);
    return buffer_ != nullptr;
}

void GpuBufferData::free() {
    // Declared before the lock and so destroyed after it: the buffer object is released once the
    // mutex is free again.
    BufferObjectPtr gone;
    std::lock_guard lock(mutex_);
    gone = std::move(buffer_);
}

// Reports 0 when there is no buffer, the same as for a size that alloc refuses.
u32 GpuBufferData::get_size() const {
    std::lock_guard lock(mutex_);
    return buffer_ ? static_cast<u32>(buffer_->get_size()) : 0;
}

// The lock covers just the reading of the pointer. Ownership stays here, so a later alloc or free
// can end the object while a caller still holds its address.
BufferObject* GpuBufferData::get_buffer_object() const {
    std::lock_guard lock(mutex_);
    return buffer_.get();
}

// The caller must hold mutex_, since buffer_ is read here; locking again would deadlock on a
// std::mutex. The bytes are tested for null but not read, so callers with no data to hand over
// pass this.
bool GpuBufferData::check(Renderer* renderer, u64 offset, u64 size, const void* bytes,
                          const char* operation) const {
    // The order matters: the buffer is known to exist before its size is asked, and the offset is
    // compared before it is subtracted, so nothing wraps. In a 64-byte buffer, offset 60 with size
    // 8 leaves 4 and is refused; offset 64 with size 0 passes.
    const char* why = nullptr;
    if (!renderer)
        why = "no renderer";
    else if (!buffer_)
        why = "no buffer object";
    else if (!bytes && size)
        why = "no bytes";
    else if (offset > buffer_->get_size() || size > buffer_->get_size() - offset)
        why = "the transfer lies past the end of the buffer";
    if (why)
        LogMgr::get().tracef_error("tdc::GpuBuffer: %s of %llu bytes at offset %llu: %s", operation,
                                   static_cast<unsigned long long>(size),
                                   static_cast<unsigned long long>(offset), why);
    return !why;
}

bool GpuBufferData::write(Renderer* renderer, u64 offset, u64 size, const void* data) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, offset, size, data, "write")) return false;
    // An empty write succeeds without reaching the renderer, though it still needs a renderer, a
    // buffer and an offset within it.
    return size == 0 || renderer->buffer_upload(buffer_.get(), offset, size, data);
}

// Reads by mapping the range, copying it out and unmapping, with the lock held across the three
// steps.
bool GpuBufferData::read(Renderer* renderer, u64 offset, u64 size, void* out) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, offset, size, out, "read")) return false;
    if (size == 0) return true;
    const void* mapped = renderer->buffer_map(buffer_.get(), offset, size, BUFFER_ACCESS_READ);
    if (!mapped) return false;
    std::memcpy(out, mapped, size);
    // The result is that of the unmap, so out may already be filled when this returns false.
    return renderer->buffer_unmap(buffer_.get());
}

bool GpuBufferData::bind_indexed(Renderer* renderer, u32 index, u64 offset, u64 size) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, offset, size, this, "bind to a binding point")) return false;
    // Size 0 stands for the whole buffer; the offset is then checked but not used.
    return size == 0 ? renderer->buffer_bind_base(buffer_.get(), index)
                     : renderer->buffer_bind_range(buffer_.get(), index, offset, size);
}

bool GpuBufferData::bind(Renderer* renderer, bool bind) {
    std::lock_guard lock(mutex_);
    // An empty range with null bytes passes the range tests, which leaves just the renderer and
    // the buffer to be checked.
    if (!check(renderer, 0, 0, nullptr, bind ? "bind" : "unbind")) return false;
    return renderer->buffer_bind(buffer_.get(), bind);
}

// The mutex is released on return, so it does not guard what is done through the pointer. The
// mapping lasts until the caller's own unmap.
void* GpuBufferData::map(Renderer* renderer, u64 offset, u64 length, u32 access) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, offset, length, this, "map")) return nullptr;
    return renderer->buffer_map(buffer_.get(), offset, length, access);
}

bool GpuBufferData::unmap(Renderer* renderer) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, 0, 0, nullptr, "unmap")) return false;
    return renderer->buffer_unmap(buffer_.get());
}

// ---- Nodes ----

GpuBuffer::GpuBuffer() : Node(NODE_TYPE_GPU_BUFFER), data_(std::make_unique<GpuBufferData>()) {}

GpuBuffer::~GpuBuffer() = default;

// No state is known here: a non-empty name is logged and changes nothing.
void GpuBuffer::set_state(const char* state, bool) {
    if (state && *state) LogMgr::get().tracef_warning("tdc::GpuBuffer: set_state: unknown state \"%s\"", state);
}

// The kind is handed on unchanged as the buffer object's target.
bool GpuBuffer::alloc(Renderer* renderer, u32 kind, u32 usage, u32 size, const void* data) {
    return data_->alloc(renderer, kind, usage, size, data);
}

bool GpuBuffer::alloc_uniform_buffer_v2(Renderer* renderer, u32 usage, GpuProgramData* program,
                                        u32 block_index, const void* data) {
    // A missing renderer or program gives 0, so one test below covers these together with a block
    // that reports no size.
    const u64 block =
        renderer && program ? renderer->gpu_program_get_uniform_block_size(program, nullptr, block_index) : 0;
    if (block == 0 || block > kGpuBufferMaxSize) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: alloc_uniform_buffer_v2: no uniform block %u to size it by",
                                   block_index);
        return false;
    }
    // The limit was tested on the 64-bit size above, because alloc's own check sees the value
    // after this cast.
    return data_->alloc(renderer, GPU_BUFFER_TYPE_UNIFORM, usage, static_cast<u32>(block), data);
}

u32 GpuBuffer::get_size() const { return data_->get_size(); }

bool GpuBuffer::sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* data) {
    return data_->write(renderer, offset, size, data);
}

bool GpuBuffer::sub_data_read(Renderer* renderer, u64 offset, u64 size, void* out) {
    return data_->read(renderer, offset, size, out);
}

bool GpuBuffer::bind(Renderer* renderer) { return data_->bind(renderer, true); }

bool GpuBuffer::unbind(Renderer* renderer) { return data_->bind(renderer, false); }

bool GpuBuffer::bind_base(Renderer* renderer, u32 index) { return data_->bind_indexed(renderer, index, 0, 0); }

bool GpuBuffer::bind_range(Renderer* renderer, u32 index, i32 offset, u32 size) {
    // Size 0 is refused because bind_indexed would take it as the whole buffer, and a negative
    // offset because the cast to u64 would make it huge.
    if (offset < 0 || size == 0) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: bind_range: %u bytes at offset %d", size, offset);
        return false;
    }
    return data_->bind_indexed(renderer, index, static_cast<u64>(offset), size);
}

// Without a buffer the length is 0 and the check in GpuBufferData::map refuses the call.
u8* GpuBuffer::map(Renderer* renderer, const char* access) {
    return map_range(renderer, 0, get_size(), access);
}

u8* GpuBuffer::map_range(Renderer* renderer, u64 offset, u64 length, const char* access) {
    // No access name means both reading and writing.
    const u32 a = access ? buffer_access_from_name(access) : BUFFER_ACCESS_READ_WRITE;
    return static_cast<u8*>(data_->map(renderer, offset, length, a));
}

bool GpuBuffer::unmap(Renderer* renderer) { return data_->unmap(renderer); }

bool GpuBuffer::set_value_1ui(Renderer* renderer, u64 offset, u32 value) {
    return data_->write(renderer, offset, sizeof(value), &value);
}

bool GpuBuffer::set_value_ui64(Renderer* renderer, u64 offset, u64 value) {
    return data_->write(renderer, offset, sizeof(value), &value);
}

bool GpuBuffer::set_value_1f(Renderer* renderer, u64 offset, f32 x) {
    return data_->write(renderer, offset, sizeof(x), &x);
}

bool GpuBuffer::set_value_2f(Renderer* renderer, u64 offset, f32 x, f32 y) {
    const f32 v[] = {x, y};
    return data_->write(renderer, offset, sizeof(v), v);
}

bool GpuBuffer::set_value_3f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z) {
    const f32 v[] = {x, y, z};
    return data_->write(renderer, offset, sizeof(v), v);
}

bool GpuBuffer::set_value_4f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[] = {x, y, z, w};
    return data_->write(renderer, offset, sizeof(v), v);
}

// Drops the result, so a refused write shows up in the log alone.
void GpuBuffer::set_value_4f_v2(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w) {
    set_value_4f(renderer, offset, x, y, z, w);
}

bool GpuBuffer::set_value_4x4f(Renderer* renderer, u64 offset, const f32* m) {
    if (!m) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: set_value_4x4f: no values");
        return false;
    }
    return data_->write(renderer, offset, 16 * sizeof(f32), m);
}

bool GpuBuffer::set_value_mat4(Renderer* renderer, u64 offset, const mat4& m) {
    return data_->write(renderer, offset, sizeof(m.m), m.data());
}

// count must not exceed 4, the size of the local array; the four getters below pass 1 to 4. The
// pointers are tested before anything is read, so one null among them leaves the others unwritten.
bool GpuBuffer::get_values(Renderer* renderer, u64 offset, u32 count, f32* const* out) {
    for (u32 i = 0; i < count; ++i)
        if (!out[i]) {
            LogMgr::get().tracef_error("tdc::GpuBuffer: get_value: no place for value %u", i);
            return false;
        }
    // Values land here first, so a failed read leaves the caller's floats as they were.
    f32 v[4] = {};
    if (!data_->read(renderer, offset, count * sizeof(f32), v)) return false;
    for (u32 i = 0; i < count; ++i) *out[i] = v[i];
    return true;
}

bool GpuBuffer::get_value_1f(Renderer* renderer, u64 offset, f32* x) {
    f32* const out[] = {x};
    return get_values(renderer, offset, 1, out);
}

bool GpuBuffer::get_value_2f(Renderer* renderer, u64 offset, f32* x, f32* y) {
    f32* const out[] = {x, y};
    return get_values(renderer, offset, 2, out);
}

bool GpuBuffer::get_value_3f(Renderer* renderer, u64 offset, f32* x, f32* y, f32* z) {
    f32* const out[] = {x, y, z};
    return get_values(renderer, offset, 3, out);
}

bool GpuBuffer::get_value_4f(Renderer* renderer, u64 offset, f32* x, f32* y, f32* z, f32* w) {
    f32* const out[] = {x, y, z, w};
    return get_values(renderer, offset, 4, out);
}

// Takes the same path as set_value_1ui: a 4-byte write at a byte offset.
bool GpuBuffer::atomic_counter_set_value(Renderer* renderer, u64 offset, u32 value) {
    return data_->write(renderer, offset, sizeof(value), &value);
}

bool GpuBuffer::atomic_counter_get_value(Renderer* renderer, u64 offset, u32* value) {
    if (!value) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: atomic_counter_get_value: no place for the value");
        return false;
    }
    // A local receives the bytes, so that *value keeps its content if the read fails.
    u32 v = 0;
    if (!data_->read(renderer, offset, sizeof(v), &v)) return false;
    *value = v;
    return true;
}

}  // namespace tdc
