/*
 * Answers OpenGL queries for whatever context the calling thread has current, without linking the
 * plugin to a GL library. A query starts at current(), which gets the shared function table from
 * entry_points() and checks for a context, and then calls through that table. The table is filled
 * once for the process, under a mutex, and a failed lookup is tried again on the next query. The
 * context check is made on every call, because the context belongs to the thread and can change
 * between calls.
 */
#include "gpu_gl.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace gpu_monitor::gl {

namespace {

// decltype only borrows the type of the header's declaration and makes no reference to the symbol,
// so nothing here has to be resolved when the plugin loads.
struct Functions {
    decltype(&::glGetString) GetString = nullptr;
    PFNGLGETSTRINGIPROC GetStringi = nullptr;
    decltype(&::glGetIntegerv) GetIntegerv = nullptr;
    PFNGLGETINTEGERI_VPROC GetIntegeri_v = nullptr;
    PFNGLGETINTERNALFORMATIVPROC GetInternalformativ = nullptr;
    decltype(&::glGetError) GetError = nullptr;
    PFNEGLGETCURRENTCONTEXTPROC GetCurrentContext = nullptr;
};

// The entry points, once the program has loaded EGL; looked up in what it has loaded, never loaded
// here, and looked up again until it has.
const Functions* entry_points() {
    static std::mutex mutex;
    static Functions functions;
    static bool ready = false;
    std::lock_guard lock(mutex);
    // Once ready is set the table no longer changes, so callers may use the returned pointer after
    // the mutex is released.
    if (ready) return &functions;
    // RTLD_NOLOAD gives a handle only when the library is already in the process. It still counts
    // as a reference, which the failure path below gives back.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!egl) return nullptr;
    auto get_proc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
    functions.GetCurrentContext =
        reinterpret_cast<PFNEGLGETCURRENTCONTEXTPROC>(dlsym(egl, "eglGetCurrentContext"));
    // Without these two nothing else can be looked up or checked. ready stays false, so the next
    // query starts afresh.
    if (!get_proc || !functions.GetCurrentContext) {
        dlclose(egl);
        return nullptr;
    }
    Functions& f = functions;
    // Any of these may come back null. current() insists on GetString and GetIntegerv; the others
    // must be tested where they are used.
    f.GetString = reinterpret_cast<decltype(&::glGetString)>(get_proc("glGetString"));
    f.GetStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(get_proc("glGetStringi"));
    f.GetIntegerv = reinterpret_cast<decltype(&::glGetIntegerv)>(get_proc("glGetIntegerv"));
    f.GetIntegeri_v = reinterpret_cast<PFNGLGETINTEGERI_VPROC>(get_proc("glGetIntegeri_v"));
    f.GetInternalformativ = reinterpret_cast<PFNGLGETINTERNALFORMATIVPROC>(get_proc("glGetInternalformativ"));
    f.GetError = reinterpret_cast<decltype(&::glGetError)>(get_proc("glGetError"));
    ready = true;  // the library stays open, as the program keeps it
    return &functions;
}

// The entry points when a context is current on this thread; null otherwise.
const Functions* current() {
    const Functions* f = entry_points();
    // The tests run from left to right, so the context is asked for only when the table exists.
    // Calling GL without a current context has undefined results, which is why each query goes
    // through here.
    if (!f || !f->GetString || !f->GetIntegerv || f->GetCurrentContext() == EGL_NO_CONTEXT) return nullptr;
    return f;
}

// The text belongs to the GL implementation and must not be freed or changed by the caller.
const char* text(GLenum name) {
    const Functions* f = current();
    return f ? reinterpret_cast<const char*>(f->GetString(name)) : nullptr;
}

// How a capability is fetched: one integer, two integers from one call, three integers by index,
// or a limit that depends on a texture format.
enum class Kind { single, pair, indexed3, internal_format };

// The name is what callers pass as text, value is the enum handed to GL, and kind selects the call
// and the number of results.
struct Capability {
    const char* name;
    GLenum value;
    Kind kind;
};

// To add a capability, add a row; one whose query fits none of the kinds also needs a new Kind and
// a case in capability().
const Capability kCapabilities[] = {
    {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE, Kind::single},
    {"GL_MAX_3D_TEXTURE_SIZE", GL_MAX_3D_TEXTURE_SIZE, Kind::single},
    {"GL_MAX_CUBE_MAP_TEXTURE_SIZE", GL_MAX_CUBE_MAP_TEXTURE_SIZE, Kind::single},
    {"GL_MAX_ARRAY_TEXTURE_LAYERS", GL_MAX_ARRAY_TEXTURE_LAYERS, Kind::single},
    {"GL_MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE, Kind::single},
    {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS, Kind::single},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, Kind::single},
    {"GL_MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS, Kind::single},
    {"GL_MAX_UNIFORM_BLOCK_SIZE", GL_MAX_UNIFORM_BLOCK_SIZE, Kind::single},
    {"GL_MAX_SHADER_STORAGE_BLOCK_SIZE", GL_MAX_SHADER_STORAGE_BLOCK_SIZE, Kind::single},
    {"GL_MAX_SAMPLES", GL_MAX_SAMPLES, Kind::single},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS, Kind::single},
    {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS, Kind::single},
    {"GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS", GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS, Kind::single},
    {"GL_MAX_VIEWPORT_DIMS", GL_MAX_VIEWPORT_DIMS, Kind::pair},
    {"GL_MAX_COMPUTE_WORK_GROUP_COUNT", GL_MAX_COMPUTE_WORK_GROUP_COUNT, Kind::indexed3},
    {"GL_MAX_COMPUTE_WORK_GROUP_SIZE", GL_MAX_COMPUTE_WORK_GROUP_SIZE, Kind::indexed3},
    {"GL_MAX_WIDTH", GL_MAX_WIDTH, Kind::internal_format},
    {"GL_MAX_HEIGHT", GL_MAX_HEIGHT, Kind::internal_format},
    {"GL_MAX_DEPTH", GL_MAX_DEPTH, Kind::internal_format},
    {"GL_MAX_LAYERS", GL_MAX_LAYERS, Kind::internal_format},
};

}  // namespace

// Null is passed on here, while renderer() and version() turn it into an empty text; callers can
// therefore tell a missing context by the vendor.
const char* vendor() { return text(GL_VENDOR); }

const char* renderer() {
    const char* t = text(GL_RENDERER);
    return t ? t : "";
}

const char* version() {
    const char* t = text(GL_VERSION);
    return t ? t : "";
}

std::uint64_t extension_count() {
    const Functions* f = current();
    if (!f || !f->GetStringi) return 0;
    // Starts at 0 because a failed GL query leaves its output alone, and the count then reads as
    // none.
    GLint n = 0;
    f->GetIntegerv(GL_NUM_EXTENSIONS, &n);
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

const char* extension(std::uint64_t index) {
    const Functions* f = current();
    // extension_count() asks the current context again, so the limit is that of the context in use
    // now. An index that passes is below a positive GLint, so the cast to GLuint loses nothing.
    if (!f || !f->GetStringi || index >= extension_count()) return nullptr;
    return reinterpret_cast<const char*>(f->GetStringi(GL_EXTENSIONS, static_cast<GLuint>(index)));
}

// Looks the name up in the table, runs the query that its kind calls for into a local array, and
// copies to the caller only when GL reports no error.
void capability(const char* name, int* a, int* b, int* c, int* d) {
    const Functions* f = current();
    if (!f || !name) return;
    for (const Capability& cap : kCapabilities) {
        if (std::strcmp(cap.name, name) != 0) continue;
        GLint values[4] = {};
        // The number of outputs that the query fills; the remaining ones are not written.
        int count = 1;
        // Errors left from before are not this query's.
        for (int i = 0; f->GetError && i < 16 && f->GetError() != GL_NO_ERROR; ++i) {}
        // The default target of these queries is the local array, which has room for four values,
        // more than any kind here fills.
        switch (cap.kind) {
            case Kind::single:
                f->GetIntegerv(cap.value, values);
                break;
            case Kind::pair:
                // GL writes two integers for this one call: width to a and height to b, with c and
                // d left alone.
                f->GetIntegerv(cap.value, values);
                count = 2;
                break;
            case Kind::indexed3:
                // The function may be missing from the context's library; returning here keeps the
                // outputs untouched, as for an unknown name.
                if (!f->GetIntegeri_v) return;
                // One call for each of x, y and z, which end up in a, b and c.
                for (GLuint i = 0; i < 3; ++i) f->GetIntegeri_v(cap.value, i, &values[i]);
                count = 3;
                break;
            case Kind::internal_format:
                if (!f->GetInternalformativ) return;
                // These limits are asked for a 2D texture in RGBA8, and the 1 limits the answer to
                // a single integer.
                f->GetInternalformativ(GL_TEXTURE_2D, GL_RGBA8, cap.value, 1, values);
                break;
        }
        // A query the context does not know leaves the outputs as they were.
        if (f->GetError && f->GetError() != GL_NO_ERROR) return;
        int* outs[4] = {a, b, c, d};
        // A caller may pass null for a value it does not want.
        for (int i = 0; i < count; ++i)
            if (outs[i]) *outs[i] = values[i];
        return;
    }
}

}  // namespace gpu_monitor::gl
