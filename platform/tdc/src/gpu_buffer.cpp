#include "tdc/gpu_buffer.h"

#include <cstring>

#include "tdc/log.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace tdc {

// ---- Data objects ----

bool GpuBufferData::alloc(Renderer* renderer, u32 target, u32 usage, u32 size, const void* data) {
    if (!renderer) {
        LogMgr::get().tracef_error("tdc::GpuBuffer: alloc: no renderer");
        return false;
    }
    BufferObjectPtr made = renderer->buffer_create(target, usage, size, data);
    std::lock_guard lock(mutex_);
    buffer_ = std::move(made);
    return buffer_ != nullptr;
}

void GpuBufferData::free() {
    BufferObjectPtr gone;
    std::lock_guard lock(mutex_);
    gone = std::move(buffer_);
}

u32 GpuBufferData::get_size() const {
    std::lock_guard lock(mutex_);
    return buffer_ ? static_cast<u32>(buffer_->get_size()) : 0;
}

BufferObject* GpuBufferData::get_buffer_object() const {
    std::lock_guard lock(mutex_);
    return buffer_.get();
}

bool GpuBufferData::check(Renderer* renderer, u64 offset, u64 size, const void* bytes,
                          const char* operation) const {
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
    return size == 0 || renderer->buffer_upload(buffer_.get(), offset, size, data);
}

bool GpuBufferData::read(Renderer* renderer, u64 offset, u64 size, void* out) {
    std::lock_guard lock(mutex_);
    if (!check(renderer, offset, size, out, "read")) return false;
    if (size == 0) return true;
    const void* mapped = renderer->buffer_map(buffer_.get(), offset, size, BUFFER_ACCESS_READ);
    if (!mapped) return false;
    std::memcpy(out, mapped, size);
    return renderer->buffer_unmap(buffer_.get());
}

// ---- Nodes ----

GpuBuffer::GpuBuffer() : Node(NODE_TYPE_GPU_BUFFER), data_(std::make_unique<GpuBufferData>()) {}

GpuBuffer::~GpuBuffer() = default;

bool GpuBuffer::alloc(Renderer* renderer, u32 kind, u32 usage, u32 size, const void* data) {
    return data_->alloc(renderer, kind, usage, size, data);
}

u32 GpuBuffer::get_size() const { return data_->get_size(); }

bool GpuBuffer::sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* data) {
    return data_->write(renderer, offset, size, data);
}

bool GpuBuffer::sub_data_read(Renderer* renderer, u64 offset, u64 size, void* out) {
    return data_->read(renderer, offset, size, out);
}

}  // namespace tdc
