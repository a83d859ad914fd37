#pragma once
// Buffer objects of the OpenGL renderer: made, filled and mapped on the current window's context,
// usable by the windows of that context's group, freed through this renderer whatever thread lets
// them go (tdc/buffer_object.h). Every transfer binds the buffer to the copy-write target, which
// no vertex array or other code of the context depends on.

#include "gl_binding.h"
#include "tdc/buffer_object.h"

namespace tdc {

class GlBuffers {
public:
    explicit GlBuffers(Renderer* renderer) : ledger_(renderer, "GL renderer", false) {}

    BufferObjectPtr create(u32 target, u32 usage, u64 size, const void* data);
    bool upload(BufferObject* buffer, u64 offset, u64 size, const void* data);
    void* map(BufferObject* buffer, u64 offset, u64 length, u32 access);
    bool unmap(BufferObject* buffer);
    // A uniform buffer to the indexed binding point (glBindBufferBase).
    bool bind_base(BufferObject* buffer, u32 index);
    bool bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size);
    // To the buffer's own target (glBindBuffer), or 0 there.
    bool bind(BufferObject* buffer, bool bind);
    // Deletes the buffer where its group is current, else queues the deletion for the group.
    void free(BufferObject* buffer);
    // Deletes the queued buffers of the window's group; its context is current.
    void collect(const GlRenderWindow& w);
    // Frees every buffer of the group of `w` (the current window), live or queued.
    void release(const GlRenderWindow* w);
    // Frees what the renderer still holds: buffers of the current window's group are deleted,
    // those of other groups are left to their contexts.
    void shut_down();

    BufferObjectLedger& ledger() { return ledger_; }
    const BufferObjectLedger& ledger() const { return ledger_; }

private:
    // The whole buffer for a size of 0.
    bool bind_indexed(BufferObject* buffer, u32 index, u64 offset, u64 size, const char* operation);
    BufferObjectLedger ledger_;
};

}  // namespace tdc
