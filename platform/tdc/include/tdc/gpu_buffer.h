#pragma once
// The data object of a GPU buffer: one buffer object of a given size, made by a renderer, that
// transfers bytes both ways at byte offsets through that renderer. Vertex sources of meshes and
// pools read it as a vertex buffer.
//
// Uniform, storage and atomic-counter buffers (GPU_BUFFER_TYPE) share this one buffer object:
// the sub-data transfers and the typed set_value_* / get_value_* forms all move bytes at byte
// offsets of the same memory, so a typed write is read back by sub_data_read and the other way
// round; the typed forms assume tightly packed values (a vec3 is 12 bytes, a mat4 64).

#include <mutex>

#include "tdc/buffer_object.h"

namespace tdc {

// The kinds of GPU buffer, codes of the buffer-object targets they make.
enum GPU_BUFFER_TYPE : u32 {
    GPU_BUFFER_TYPE_UNIFORM = BUFFER_OBJECT_TARGET_UNIFORM,
    GPU_BUFFER_TYPE_STORAGE = BUFFER_OBJECT_TARGET_STORAGE,
    GPU_BUFFER_TYPE_ATOMIC_COUNTER = BUFFER_OBJECT_TARGET_ATOMIC_COUNTER,
};

// The largest buffer alloc makes: the OpenGL renderer's GL_MAX_SHADER_STORAGE_BLOCK_SIZE on
// llvmpipe, 128 MiB. Larger sizes (and 0) are refused before anything is allocated.
constexpr u32 kGpuBufferMaxSize = 128u << 20;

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
    // Binds the buffer object to binding point `index` of its kind's target: all of it for a
    // size of 0, else [offset, offset + size).
    bool bind_indexed(Renderer* renderer, u32 index, u64 offset, u64 size);
    // To its kind's general binding, or none there.
    bool bind(Renderer* renderer, bool bind);
    // The bytes [offset, offset + length) for the access (BUFFER_ACCESS) until unmap; null with a
    // trace for a range past the size, a mapped buffer or an access the renderer refuses.
    void* map(Renderer* renderer, u64 offset, u64 length, u32 access);
    bool unmap(Renderer* renderer);

private:
    bool check(Renderer* renderer, u64 offset, u64 size, const void* bytes, const char* operation) const;
    mutable std::mutex mutex_;
    BufferObjectPtr buffer_;
};

}  // namespace tdc
