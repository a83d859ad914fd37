// Renderer information on OpenGL: the error state, the context's identity and extensions, the
// capability table of GL_MAX_* limits, raw integer state, query objects and timers.

#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// Null when no context is current, so callers test the result before they touch its function
// table; the operation name goes along to current_for.
GlRenderWindow* current(const char* operation) { return GlBinding::current_for(operation); }

// Ties the exact spelling a caller passes to the enum OpenGL understands.
struct Capability {
    const char* name;
    GLenum pname;
};
// Integer limits; GL_MAX_VIEWPORT_DIMS gives two values.
constexpr Capability kCapabilities[] = {
    {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE},
    {"GL_MAX_3D_TEXTURE_SIZE", GL_MAX_3D_TEXTURE_SIZE},
    {"GL_MAX_CUBE_MAP_TEXTURE_SIZE", GL_MAX_CUBE_MAP_TEXTURE_SIZE},
    {"GL_MAX_ARRAY_TEXTURE_LAYERS", GL_MAX_ARRAY_TEXTURE_LAYERS},
    {"GL_MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE},
    {"GL_MAX_SAMPLES", GL_MAX_SAMPLES},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS},
    {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS},
    {"GL_MAX_VIEWPORT_DIMS", GL_MAX_VIEWPORT_DIMS},
    {"GL_MAX_VIEWPORTS", GL_MAX_VIEWPORTS},
    {"GL_MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS},
    {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_IMAGE_UNITS", GL_MAX_IMAGE_UNITS},
    {"GL_MAX_UNIFORM_BUFFER_BINDINGS", GL_MAX_UNIFORM_BUFFER_BINDINGS},
    {"GL_MAX_UNIFORM_BLOCK_SIZE", GL_MAX_UNIFORM_BLOCK_SIZE},
    {"GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS", GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS},
    {"GL_MAX_VERTEX_UNIFORM_COMPONENTS", GL_MAX_VERTEX_UNIFORM_COMPONENTS},
    {"GL_MAX_FRAGMENT_UNIFORM_COMPONENTS", GL_MAX_FRAGMENT_UNIFORM_COMPONENTS},
    {"GL_MAX_VARYING_COMPONENTS", GL_MAX_VARYING_COMPONENTS},
    {"GL_MAX_GEOMETRY_OUTPUT_VERTICES", GL_MAX_GEOMETRY_OUTPUT_VERTICES},
    {"GL_MAX_PATCH_VERTICES", GL_MAX_PATCH_VERTICES},
    {"GL_MAX_TESS_GEN_LEVEL", GL_MAX_TESS_GEN_LEVEL},
    {"GL_MAX_SUBROUTINES", GL_MAX_SUBROUTINES},
    {"GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS", GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS},
    {"GL_MAX_CLIP_DISTANCES", GL_MAX_CLIP_DISTANCES},
    {"GL_MAX_ELEMENTS_VERTICES", GL_MAX_ELEMENTS_VERTICES},
    {"GL_MAX_ELEMENTS_INDICES", GL_MAX_ELEMENTS_INDICES},
};

// Compares whole names with case, so "GL_MAX_SAMPLES" is found while "gl_max_samples" gives null,
// as does a null name. The result points into the constant table and stays valid for the life of
// the program.
const Capability* capability(const char* name) {
    if (!name) return nullptr;
    for (const Capability& c : kCapabilities)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// Pnames whose value count has no bound; they would write past any scratch array.
bool unbounded(i32 pname) {
    return pname == GL_COMPRESSED_TEXTURE_FORMATS || pname == GL_PROGRAM_BINARY_FORMATS ||
           pname == GL_SHADER_BINARY_FORMATS;
}

// Reads a pname into a scratch array of 16 integers; false (nothing read) without a context or
// for a pname of unbounded count.
bool read_scratch(i32 pname, GLint (&scratch)[16], const char* operation) {
    if (!current(operation)) return false;
    if (unbounded(pname)) {
        LogMgr::get().tracef_debug("GL renderer: %s: pname 0x%X gives more values than it can take", operation,
                     static_cast<unsigned>(pname));
        return false;
    }
    // Sixteen slots are enough for a 4x4 matrix, while GL_VIEWPORT fills four. A pname the context
    // rejects writes nothing, so the zeros the callers put in the array remain and the result is
    // still true.
    gl_current_functions()->glGetIntegerv(static_cast<GLenum>(pname), scratch);
    return true;
}

// Null pointers are skipped but still count as a position: with {x, null, z, w}, z receives
// values[2]. The list must not be longer than the array behind `values`.
void copy_out(const GLint* values, std::initializer_list<i32*> out) {
    size_t i = 0;
    for (i32* p : out) {
        if (p) *p = values[i];
        ++i;
    }
}

struct QueryType {
    const char* name;
    GLenum target;
};
// These targets go unchanged to glBeginQuery and glEndQuery, so an entry added here must be a
// target both accept.
constexpr QueryType kQueryTypes[] = {
    {"GL_SAMPLES_PASSED", GL_SAMPLES_PASSED},
    {"GL_ANY_SAMPLES_PASSED", GL_ANY_SAMPLES_PASSED},
    {"GL_PRIMITIVES_GENERATED", GL_PRIMITIVES_GENERATED},
    {"GL_TIME_ELAPSED", GL_TIME_ELAPSED},
};

// A null or unknown type is logged and gives null; the query calls then return false without
// touching OpenGL.
const QueryType* query_type(const char* name, const char* operation) {
    for (const QueryType& q : kQueryTypes)
        if (name && std::strcmp(q.name, name) == 0) return &q;
    LogMgr::get().tracef_debug("GL renderer: %s: \"%s\" is no query type", operation, name ? name : "(null)");
    return nullptr;
}

}  // namespace

// Reading an error also clears it, so each call takes one recorded error away from later readers.
// Without a context the result is 0, the same value as GL_NO_ERROR. Both parameters are ignored.
i32 GlRenderer::get_opengl_error(i32, i32) {
    GlRenderWindow* w = current("get_opengl_error");
    return w ? static_cast<i32>(w->gl_.glGetError()) : 0;
}

// Returns literals, so the caller never frees them; a code outside the list gives null rather than
// a placeholder text.
const char* GlRenderer::get_opengl_error_code_str(i32 code) {
    switch (code) {
        case GL_NO_ERROR: return "GL_NO_ERROR";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default: return nullptr;
    }
}

// As the other identity texts: the current context's, else the probed device's.
const char* GlRenderer::get_renderer_vendor() {
    // An empty text is reported as null. Otherwise the pointer leads into the identity's own
    // string, so it holds only while that string exists unchanged.
    auto text = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    if (const GlRenderWindow* w = GlBinding::current()) return text(w->identity_.vendor);
    // The lock covers the probed device's fields; the current window's identity is returned before
    // it is taken.
    std::lock_guard lock(mutex_);
    return probed_ ? text(device_identity_.vendor) : nullptr;
}

// Valid indices run from 0 to extension_count_ - 1. The window need not be current beforehand,
// since its context is entered for the call, and null is returned when that fails.
const char* GlRenderer::get_opengl_extension(RenderWindow* window, u64 index) {
    GlRenderWindow* w = as_window(window, "get_opengl_extension");
    if (!w || index >= w->extension_count_) return nullptr;
    ScopedContext scope(w, true);
    if (!scope.ok()) return nullptr;
    return reinterpret_cast<const char*>(w->gl_.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index)));
}

// Walks the extensions one by one and compares whole names, so a name that is just the beginning
// of a longer extension name does not match.
bool GlRenderer::check_opengl_extension(RenderWindow* window, const char* name) {
    GlRenderWindow* w = as_window(window, "check_opengl_extension");
    if (!w || !name) return false;
    ScopedContext scope(w, true);
    if (!scope.ok()) return false;
    for (u64 i = 0; i < w->extension_count_; ++i) {
        const auto* ext = reinterpret_cast<const char*>(w->gl_.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // glGetStringi returns null on an error, which strcmp could not take.
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

u64 GlRenderer::get_num_capabilities() { return std::size(kCapabilities); }

// Together with get_num_capabilities this lets a caller list the table: indices below the count
// give a name, others give null.
const char* GlRenderer::get_capability_name(u64 index) {
    return index < std::size(kCapabilities) ? kCapabilities[index].name : nullptr;
}

// True when the limit's first value is not zero. A limit the context does not know stays 0 in the
// scratch array and so counts as missing.
bool GlRenderer::check_capability(const char* name) {
    i32 value = 0;
    return get_capability_4i(name, &value, nullptr, nullptr, nullptr) && value != 0;
}

// Values the limit does not have come out as 0: GL_MAX_VIEWPORT_DIMS fills x and y, while z and w
// become 0. On false no output is written.
bool GlRenderer::get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) {
    const Capability* c = capability(name);
    GLint scratch[16] = {};
    if (!c || !read_scratch(static_cast<i32>(c->pname), scratch, "get_capability_4i")) return false;
    copy_out(scratch, {x, y, z, w});
    return true;
}

// Keeps the first value alone, so GL_VIEWPORT gives just its x. Without a context, or for an
// unbounded pname, *value keeps what the caller put there.
void GlRenderer::gl_get_integerv_1i(i32 pname, i32* value) {
    GLint scratch[16] = {};
    if (read_scratch(pname, scratch, "gl_get_integerv_1i")) copy_out(scratch, {value});
}

void GlRenderer::gl_get_integerv_4i(i32 pname, i32* x, i32* y, i32* z, i32* w) {
    GLint scratch[16] = {};
    if (read_scratch(pname, scratch, "gl_get_integerv_4i")) copy_out(scratch, {x, y, z, w});
}

// Reads one slot of indexed state, such as the buffer bound at a uniform binding point. An index
// OpenGL refuses, including a negative one turned into a huge unsigned number, leaves the scratch
// at zero and stores 0.
void GlRenderer::gl_get_integeri_1i(i32 pname, i32 index, i32* value) {
    GlRenderWindow* w = current("gl_get_integeri_1i");
    if (!w || unbounded(pname)) return;
    GLint scratch[16] = {};
    w->gl_.glGetIntegeri_v(static_cast<GLenum>(pname), static_cast<GLuint>(index), scratch);
    copy_out(scratch, {value});
}

// Queries and timers are the current context's query objects, named as OpenGL names them.
u32 GlRenderer::query_create() {
    GlRenderWindow* w = current("query_create");
    GLuint id = 0;
    // This only reserves a name; the query object comes into being at the first glBeginQuery. An
    // id of 0 means no query, and the other calls test for it.
    if (w) w->gl_.glGenQueries(1, &id);
    return id;
}

void GlRenderer::query_kill(u32 id) {
    GlRenderWindow* w = current("query_kill");
    if (w && id) w->gl_.glDeleteQueries(1, &id);
}

// The first step of a query: start, stop with the same type, poll query_is_available, then
// query_get. True means the command was issued, not that OpenGL accepted it.
bool GlRenderer::query_start(u32 id, const char* type) {
    const QueryType* q = query_type(type, "query_start");
    GlRenderWindow* w = current("query_start");
    if (!q || !w || !id) return false;
    w->gl_.glBeginQuery(q->target, id);
    return true;
}

bool GlRenderer::query_stop(u32 id, const char* type) {
    const QueryType* q = query_type(type, "query_stop");
    GlRenderWindow* w = current("query_stop");
    if (!q || !w || !id) return false;
    // OpenGL ends whichever query is active on the target and takes no id, so `type` must be the
    // one given to query_start.
    w->gl_.glEndQuery(q->target);
    return true;
}

bool GlRenderer::query_is_available(u32 id) {
    GlRenderWindow* w = current("query_is_available");
    GLint available = 0;
    // Asks without waiting. If the call fails, `available` stays 0 and the result reads as not
    // ready.
    if (w && id) w->gl_.glGetQueryObjectiv(id, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

i32 GlRenderer::query_get(u32 id) {
    GlRenderWindow* w = current("query_get");
    GLint value = 0;
    // Asking for the result makes the caller wait until the GPU has finished the query; polling
    // query_is_available first avoids the stall.
    if (w && id) w->gl_.glGetQueryObjectiv(id, GL_QUERY_RESULT, &value);
    return value;
}

u32 GlRenderer::gpu_timer_start() {
    GlRenderWindow* w = current("gpu_timer_start");
    GLuint id = 0;
    if (!w) return 0;
    w->gl_.glGenQueries(1, &id);
    // OpenGL allows one active query per target, so timers cannot nest, nor overlap a query
    // started as "GL_TIME_ELAPSED".
    if (id) w->gl_.glBeginQuery(GL_TIME_ELAPSED, id);
    return id;
}

// Ends the measurement but keeps the query object, so the id can still be read. A timer id is an
// ordinary query name, which query_kill deletes.
void GlRenderer::gpu_timer_stop(u32 id) {
    GlRenderWindow* w = current("gpu_timer_stop");
    if (w && id) w->gl_.glEndQuery(GL_TIME_ELAPSED);
}

// Nanoseconds from OpenGL, microseconds to the caller.
u32 GlRenderer::gpu_timer_read(u32 id) {
    GlRenderWindow* w = current("gpu_timer_read");
    GLuint64 ns = 0;
    if (w && id) w->gl_.glGetQueryObjectui64v(id, GL_QUERY_RESULT, &ns);
    // The division drops the remainder: 2,500,900 ns gives 2500. A u32 of microseconds spans about
    // 4294 seconds. An id of 0 or no context gives 0.
    return static_cast<u32>(ns / 1000);
}

}  // namespace tdc
