#pragma once
// The data object of a GPU buffer: one buffer object of a given size, made by a renderer, that
// transfers bytes both ways at byte offsets through that renderer. Vertex sources of meshes and
// pools read it as a vertex buffer.

#include <mutex>

#include "tdc/buffer_object.h"

namespace tdc {

class GpuBufferData {
public:
    // Makes the buffer object, replacing the one made before; false with a trace (and no buffer
    // object) when the renderer makes none.
    bool alloc(Renderer* renderer, u32 target, u32 usage, u32 size, const void* data);
    void free();
    u32 get_size() const;
    // Null while there is none; it lives until the next alloc or free.
    BufferObject* get_buffer_object() const;
    // `size` bytes at `offset`, through the renderer that made the buffer object; false with a
    // trace for a transfer past the size, a missing buffer object or a renderer that refuses.
    bool write(Renderer* renderer, u64 offset, u64 size, const void* data);
    bool read(Renderer* renderer, u64 offset, u64 size, void* out);

private:
    bool check(Renderer* renderer, u64 offset, u64 size, const void* bytes, const char* operation) const;
    mutable std::mutex mutex_;
    BufferObjectPtr buffer_;
};

}  // namespace tdc
