/*
 * Turns buffer object requests into OpenGL calls on the calling thread's current window, with a
 * ledger deciding whether each request is allowed. Creation checks, makes the GL buffer, then
 * registers it. Upload, map, unmap and the binds run as callbacks inside the ledger's `use`, which
 * is given the share group of the current window. Stale GL errors are drained before most calls
 * whose outcome is read back with glGetError, so an error found there belongs to that call.
 * Deletion needs a context of the buffer's own group, so a name freed elsewhere waits in a queue
 * until `collect` runs for that group.
 */
#include "gl_buffers.h"

#include <limits>

#include "tdc/log.h"

namespace tdc {

namespace {

// Indexes the table by the usage value, so the order of the entries is part of the contract: usage
// 4 gives GL_DYNAMIC_DRAW and 9 gives GL_STREAM_COPY. Entries 0 and 1 are both GL_STATIC_DRAW, and
// 10 or above falls back to it too.
GLenum gl_usage(u32 usage) {
    static const GLenum usages[] = {GL_STATIC_DRAW,  GL_STATIC_DRAW,  GL_STATIC_READ,  GL_STATIC_COPY,
                                    GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY, GL_STREAM_DRAW,
                                    GL_STREAM_READ,  GL_STREAM_COPY};
    return usage < sizeof(usages) / sizeof(usages[0]) ? usages[usage] : GL_STATIC_DRAW;
}

// Binds a buffer to the copy-write target for one transfer and puts the previous one back.
class CopyWriteBinding {
public:
    // Keeps a reference to the function table, so the table must outlive this object, and the same
    // context must stay current until the destructor runs.
    CopyWriteBinding(const GlFunctions& gl, u32 name) : gl_(gl) {
        gl_.glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &before_);
        gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    }
    ~CopyWriteBinding() { gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, static_cast<GLuint>(before_)); }
    CopyWriteBinding(const CopyWriteBinding&) = delete;
    CopyWriteBinding& operator=(const CopyWriteBinding&) = delete;

private:
    const GlFunctions& gl_;
    GLint before_ = 0;
};

// OpenGL holds an error until it is read, and may hold several, hence the loop. Needs a current
// context.
void clear_errors(const GlFunctions& gl) {
    while (gl.glGetError() != GL_NO_ERROR) {}
}

void delete_names(const GlFunctions& gl, const std::vector<u32>& names) {
    if (!names.empty()) gl.glDeleteBuffers(static_cast<GLsizei>(names.size()), names.data());
}

// Gives 0 for no window, which is how the ledger learns that the thread has no current context.
u32 group_of(const GlRenderWindow* w) { return w ? w->share_group() : 0; }

}  // namespace

BufferObjectPtr GlBuffers::create(u32 target, u32 usage, u64 size, const void* data) {
    GlRenderWindow* w = GlBinding::current();
    u32 effective = 0;
    // `w` may still be null here and is used below without a test, so this check has to refuse
    // group 0.
    if (!ledger_.check_create(target, usage, size, group_of(w), "buffer_create", &effective)) return nullptr;
    // GLsizeiptr is signed, so a larger u64 would turn negative in the cast below. Tested before a
    // GL name exists, so there is nothing to undo.
    if (size > static_cast<u64>(std::numeric_limits<GLsizeiptr>::max())) {
        LogMgr::get().tracef_error("GL renderer: buffer_create: %llu bytes is more than OpenGL can address",
                                   static_cast<unsigned long long>(size));
        return nullptr;
    }
    const GlFunctions& gl = w->gl_;
    clear_errors(gl);
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    {
        CopyWriteBinding bind(gl, name);
        gl.glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), data, gl_usage(effective));
    }
    // Read after the inner scope has put the old binding back, since glBufferData reports failure,
    // such as running out of memory, only through the error flag.
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error(
            "GL renderer: buffer_create: a buffer object of %llu bytes failed (GL error 0x%x)",
            static_cast<unsigned long long>(size), e);
        gl.glDeleteBuffers(1, &name);
        return nullptr;
    }
    BufferObjectPtr buffer = ledger_.add(name, target, effective, size, w->share_group(), data);
    // A name the ledger did not take has no owner left to free it, so it is deleted at once.
    if (!buffer) gl.glDeleteBuffers(1, &name);
    return buffer;
}

bool GlBuffers::upload(BufferObject* buffer, u64 offset, u64 size, const void* data) {
    // Null data with a size of 0 passes: the ledger still checks the buffer and the range, then
    // the upload succeeds without touching OpenGL.
    if (!data && size) {
        LogMgr::get().tracef_error("GL renderer: buffer_upload: no data");
        return false;
    }
    GlRenderWindow* w = GlBinding::current();
    return ledger_.use(buffer, group_of(w), "buffer_upload", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_range(e, offset, size, "buffer_upload")) return false;
        if (size == 0) return true;
        const GlFunctions& gl = w->gl_;
        clear_errors(gl);
        {
            CopyWriteBinding bind(gl, buffer->get_name());
            gl.glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                               static_cast<GLsizeiptr>(size), data);
        }
        if (const GLenum error = gl.glGetError(); error != GL_NO_ERROR) {
            LogMgr::get().tracef_error("GL renderer: buffer_upload: buffer %u failed (GL error 0x%x)",
                                       buffer->get_name(), error);
            return false;
        }
        // Noted only once OpenGL has accepted the data, so a failed upload leaves the ledger's
        // record as it was.
        ledger_.note_written(e, offset, data, size);
        return true;
    });
}

void* GlBuffers::map(BufferObject* buffer, u64 offset, u64 length, u32 access) {
    GlRenderWindow* w = GlBinding::current();
    void* mapped = nullptr;
    // The result of `use` is dropped because `mapped` carries it: it stays null if the ledger
    // refuses the buffer, the range or the access.
    ledger_.use(buffer, group_of(w), "buffer_map", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_map(e, offset, length, access, "buffer_map")) return false;
        const GLbitfield bits = ((access & BUFFER_ACCESS_READ) ? GL_MAP_READ_BIT : 0) |
                                ((access & BUFFER_ACCESS_WRITE) ? GL_MAP_WRITE_BIT : 0);
        const GlFunctions& gl = w->gl_;
        clear_errors(gl);
        // A read-back sees what shaders stored into the buffer before it.
        if (access & BUFFER_ACCESS_READ) gl.glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
        {
            // The mapping belongs to the buffer object and not to the binding, so it outlives this
            // scope.
            CopyWriteBinding bind(gl, buffer->get_name());
            mapped = gl.glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                                         static_cast<GLsizeiptr>(length), bits);
        }
        if (!mapped) {
            LogMgr::get().tracef_error("GL renderer: buffer_map: buffer %u did not map (GL error 0x%x)",
                                       buffer->get_name(), gl.glGetError());
            return false;
        }
        ledger_.note_mapped(e, mapped, offset, length, access);
        return true;
    });
    return mapped;
}

bool GlBuffers::unmap(BufferObject* buffer) {
    GlRenderWindow* w = GlBinding::current();
    return ledger_.use(buffer, group_of(w), "buffer_unmap", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_unmap(e, "buffer_unmap")) return false;
        // The host copy takes what was written while the mapping still holds it.
        ledger_.note_unmapped(e);
        const GlFunctions& gl = w->gl_;
        GLboolean kept = GL_FALSE;
        {
            CopyWriteBinding bind(gl, buffer->get_name());
            kept = gl.glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        }
        // GL_FALSE means the stored contents became undefined while mapped. The mapping has ended
        // all the same, so the caller should fill the buffer again, not unmap it again.
        if (kept != GL_TRUE)
            LogMgr::get().tracef_error("GL renderer: buffer_unmap: buffer %u lost its contents while mapped",
                                       buffer->get_name());
        return kept == GL_TRUE;
    });
}

namespace {

// The OpenGL target of a buffer object target and the limit of its binding points; false for
// targets without binding points.
bool indexed_target(u32 target, GLenum* gl_target, GLenum* limit) {
    switch (target) {
        case BUFFER_OBJECT_TARGET_UNIFORM:
            *gl_target = GL_UNIFORM_BUFFER, *limit = GL_MAX_UNIFORM_BUFFER_BINDINGS;
            return true;
        case BUFFER_OBJECT_TARGET_STORAGE:
            *gl_target = GL_SHADER_STORAGE_BUFFER, *limit = GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS;
            return true;
        case BUFFER_OBJECT_TARGET_ATOMIC_COUNTER:
            *gl_target = GL_ATOMIC_COUNTER_BUFFER, *limit = GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS;
            return true;
        default:
            return false;
    }
}

// Whatever is not listed becomes the atomic counter target, so a new kind of buffer needs its own
// case here, and one in `indexed_target` if it has binding points.
GLenum general_target(u32 target) {
    switch (target) {
        case BUFFER_OBJECT_TARGET_VERTEX: return GL_ARRAY_BUFFER;
        case BUFFER_OBJECT_TARGET_INDEX: return GL_ELEMENT_ARRAY_BUFFER;
        case BUFFER_OBJECT_TARGET_UNIFORM: return GL_UNIFORM_BUFFER;
        case BUFFER_OBJECT_TARGET_STORAGE: return GL_SHADER_STORAGE_BUFFER;
        default: return GL_ATOMIC_COUNTER_BUFFER;
    }
}

}  // namespace

bool GlBuffers::bind_indexed(BufferObject* buffer, u32 index, u64 offset, u64 size, const char* operation) {
    GlRenderWindow* w = GlBinding::current();
    return ledger_.use(buffer, group_of(w), operation, [&](BufferObjectLedger::Entry& e) {
        GLenum target = 0, limit = 0;
        if (!indexed_target(buffer->get_target(), &target, &limit)) {
            LogMgr::get().tracef_error("GL renderer: %s: buffer %u has no binding points", operation,
                                       buffer->get_name());
            return false;
        }
        GLint points = 0;
        w->gl_.glGetIntegerv(limit, &points);
        // Points count from 0: with a limit of 36, index 35 is the last accepted.
        if (index >= static_cast<u32>(points)) {
            LogMgr::get().tracef_error("GL renderer: %s: binding point %u of %d", operation, index, points);
            return false;
        }
        if (size == 0) {
            // Binds the whole buffer, so there is no range or alignment to check.
            w->gl_.glBindBufferBase(target, index, buffer->get_name());
            return true;
        }
        if (!ledger_.check_range(e, offset, size, operation)) return false;
        clear_errors(w->gl_);
        w->gl_.glBindBufferRange(target, index, buffer->get_name(), static_cast<GLintptr>(offset),
                                 static_cast<GLsizeiptr>(size));
        if (const GLenum error = w->gl_.glGetError(); error != GL_NO_ERROR) {
            // An offset off the target's alignment.
            LogMgr::get().tracef_error("GL renderer: %s: buffer %u at offset %llu failed (GL error 0x%x)",
                                       operation, buffer->get_name(), static_cast<unsigned long long>(offset),
                                       error);
            return false;
        }
        return true;
    });
}

bool GlBuffers::bind_base(BufferObject* buffer, u32 index) {
    return bind_indexed(buffer, index, 0, 0, "buffer_bind_base");
}

bool GlBuffers::bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size) {
    // Refused here because `bind_indexed` takes a size of 0 to mean the whole buffer.
    if (size == 0) {
        LogMgr::get().tracef_error("GL renderer: buffer_bind_range: an empty range");
        return false;
    }
    return bind_indexed(buffer, index, offset, size, "buffer_bind_range");
}

bool GlBuffers::bind(BufferObject* buffer, bool bind) {
    GlRenderWindow* w = GlBinding::current();
    return ledger_.use(buffer, group_of(w), "buffer_bind", [&](BufferObjectLedger::Entry&) {
        // Unbinding also passes through the ledger, as the buffer's target selects which binding
        // is set to 0. For an index buffer, that binding is part of the vertex array object bound
        // at the time.
        w->gl_.glBindBuffer(general_target(buffer->get_target()), bind ? buffer->get_name() : 0);
        return true;
    });
}

void GlBuffers::free(BufferObject* buffer) {
    u32 name = 0, group = 0;
    // The ledger forgets the buffer first and hands back its name and group. If it refuses, no GL
    // name is deleted or queued.
    if (!ledger_.forget(buffer, &name, &group)) return;
    GlRenderWindow* w = GlBinding::current();
    // Any window of the group will do, not just the one the buffer was created on, because names
    // are shared across the group.
    if (w && w->share_group() == group)
        w->gl_.glDeleteBuffers(1, &name);
    else
        ledger_.queue_deletion(group, name);
}

void GlBuffers::collect(const GlRenderWindow& w) {
    delete_names(w.gl_, ledger_.take_queued(w.share_group()));
}

void GlBuffers::release(const GlRenderWindow* w) {
    if (w) delete_names(w->gl_, ledger_.take_group(w->share_group()));
}

void GlBuffers::shut_down() {
    const GlRenderWindow* w = GlBinding::current();
    for (const auto& [group, names] : ledger_.shut_down()) {
        // Names are only valid within their group: deleting another group's name here could
        // destroy an unrelated buffer that has the same number.
        if (w && w->share_group() == group)
            delete_names(w->gl_, names);
        else
            LogMgr::get().tracef_debug(
                "GL renderer: %zu buffer objects of context group %u go with its contexts", names.size(),
                group);
    }
}

}  // namespace tdc
