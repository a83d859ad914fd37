#include "gl_api.h"

#include <atomic>
#include <cstdint>
#include <string>

#include "luagl.h"
#include "os/dynlib.h"
#include "os/gl_context.h"

namespace luagl {

namespace {

const char* const kEntryNames[] = {
#define LUAGL_ENTRY_NAME(name) #name,
    LUAGL_ENTRY_POINTS(LUAGL_ENTRY_NAME)
#undef LUAGL_ENTRY_NAME
};

#ifdef _WIN32
#define LUAGL_WINAPI __stdcall
#else
#define LUAGL_WINAPI
#endif

// The system's context library, opened on first use and never closed: driver libraries keep
// thread and exit handlers that make unloading them unsafe.
struct SystemGl {
    os::DynLib lib;
    std::string error;  // why there is no library
    void*(LUAGL_WINAPI* get_current_context)() = nullptr;
    void*(LUAGL_WINAPI* get_proc_address)(const char*) = nullptr;
#ifndef _WIN32
    // EGL answers the current context of the thread's bound API only; the engine's contexts are
    // desktop OpenGL, whatever API the calling thread has bound.
    unsigned(LUAGL_WINAPI* query_api)() = nullptr;
    unsigned(LUAGL_WINAPI* bind_api)(unsigned) = nullptr;
#endif

    template <typename F>
    bool take(const char* name, F* out) {
        *out = reinterpret_cast<F>(lib.symbol(name));
        if (!*out) error = std::string("the system's OpenGL library has no ") + name;
        return *out != nullptr;
    }
};

#ifdef _WIN32
constexpr const char* kSystemLibrary = "opengl32.dll";
#else
constexpr const char* kSystemLibrary = "libEGL.so.1";
constexpr unsigned kEglOpenGlApi = 0x30A2;  // EGL_OPENGL_API
#endif

SystemGl& system_gl() {
    static SystemGl* gl = [] {
        auto* s = new SystemGl;
        if (!s->lib.open(kSystemLibrary)) {
            s->error = std::string(kSystemLibrary) + " cannot be loaded: " + s->lib.last_error();
            return s;
        }
#ifdef _WIN32
        s->take("wglGetCurrentContext", &s->get_current_context) &&
            s->take("wglGetProcAddress", &s->get_proc_address);
#else
        s->take("eglGetCurrentContext", &s->get_current_context) &&
            s->take("eglGetProcAddress", &s->get_proc_address) && s->take("eglQueryAPI", &s->query_api) &&
            s->take("eglBindAPI", &s->bind_api);
#endif
        return s;
    }();
    return *gl;
}

// The renderer's context backends keep the thread's context as they bind and release it; the
// system is asked only on a thread where none has.
void* system_current_context() {
    void* context = nullptr;
    if (os::thread_gl_context(&context)) return context;
    SystemGl& s = system_gl();
    if (!s.error.empty()) return nullptr;
#ifdef _WIN32
    return s.get_current_context();
#else
    const unsigned api = s.query_api();
    if (api == kEglOpenGlApi) return s.get_current_context();
    s.bind_api(kEglOpenGlApi);
    context = s.get_current_context();
    s.bind_api(api);
    return context;
#endif
}

void* system_get_proc_address(const char* name) {
    SystemGl& s = system_gl();
    if (!s.error.empty()) return nullptr;
    void* p = s.get_proc_address(name);
#ifdef _WIN32
    // WGL answers only what came after OpenGL 1.1, and some drivers answer small numbers for "none".
    const auto bits = reinterpret_cast<std::uintptr_t>(p);
    if (bits <= 3 || bits == static_cast<std::uintptr_t>(-1)) p = s.lib.symbol(name);
#endif
    return p;
}

const LuaglLoader kSystemLoader{system_current_context, system_get_proc_address};

std::atomic<const LuaglLoader*> g_loader{&kSystemLoader};
std::atomic<std::uint64_t> g_loader_serial{1};

}  // namespace

// The entry points of the context last current on this thread. Looked up on first use and dropped
// when the thread's context or the loader changes: under WGL every context has addresses of its own.
struct EntryTable {
    std::uint64_t loader_serial = 0;
    void* context = nullptr;
    const LuaglLoader* loader = nullptr;
    void* entries[kEntryCount] = {};
    bool looked_up[kEntryCount] = {};
};

namespace {
thread_local EntryTable t_table;
}  // namespace

namespace {

// The thread's table, made afresh when its context or the loader changed; null without a context.
EntryTable* current_table() {
    const std::uint64_t serial = g_loader_serial.load();
    const LuaglLoader* loader = g_loader.load();
    void* context = loader->current_context ? loader->current_context() : nullptr;
    if (!context) return nullptr;
    EntryTable& t = t_table;
    if (t.context != context || t.loader != loader || t.loader_serial != serial) {
        t = EntryTable{};
        t.context = context;
        t.loader = loader;
        t.loader_serial = serial;
    }
    return &t;
}

void* look_up(EntryTable& t, Entry e) {
    if (!t.looked_up[e]) {
        t.entries[e] = t.loader->get_proc_address ? t.loader->get_proc_address(kEntryNames[e]) : nullptr;
        t.looked_up[e] = true;
    }
    return t.entries[e];
}

}  // namespace

Gl::Gl(lua_State* L) : L_(L), table_(current_table()) {
    if (!table_) {
        if (g_loader.load() == &kSystemLoader && !system_gl().error.empty())
            luaL_error(L, "no current OpenGL context (%s)", system_gl().error.c_str());
        luaL_error(L, "no current OpenGL context");
    }
}

void* Gl::context() const {
    return table_->context;
}

void* Gl::entry(Entry e) const {
    void* p = look_up(*table_, e);
    if (!p) luaL_error(L_, "the OpenGL driver has no %s", kEntryNames[e]);
    return p;
}

void* entry_if_current(void* context, Entry e) {
    EntryTable* t = current_table();
    return t && context && t->context == context ? look_up(*t, e) : nullptr;
}

void* current_context_if_any() {
    EntryTable* t = current_table();
    return t ? t->context : nullptr;
}

}  // namespace luagl

void luagl_set_loader(const LuaglLoader* loader) {
    luagl::g_loader.store(loader ? loader : &luagl::kSystemLoader);
    luagl::g_loader_serial.fetch_add(1);
}
