// Renderer information, capabilities, raw state, queries and GPU timers: each function checks its
// own pointers first, then finds the window's renderer, then forwards to one operation.

#include "tdn/renderer_info.h"

#include "api/renderer/renderer_access.h"
#include "engine/caller_text.h"

namespace {

using tdn::CallSite;
using ull = unsigned long long;
namespace t = tdc;

// Texts without a size: within the caller's first 127 bytes, byte 127 the caller's.
constexpr size_t kTextBytes = 127;

// The site is passed on rather than taken afresh, so a miss is reported against the site this
// wrapper received.
t::Renderer* renderer_of(int window, const CallSite& site = CallSite::current()) {
    return tdn::renderer_or_fail(window, site);
}

// A refused null pointer, traced as the caller's failure.
bool no_place(const char* what, int window, const CallSite& site = CallSite::current()) {
    return tdn::fail_at(site, "no place for the %s (%s)", what, tdn::window3d_label(window).c_str());
}

// A renderer's text into the caller's buffer; a null text is a failure.
bool copy_text(const char* text, char* buffer, const char* what, const CallSite& site = CallSite::current()) {
    // The test comes before the copy, so on failure the caller's buffer keeps what it held.
    if (!text) return tdn::fail_at(site, "the renderer has no %s", what);
    tdn::copy_text_to_caller(buffer, kTextBytes, text, true);
    return true;
}

// A text getter of the renderer: null buffer, then window, then the copy.
template <class Op>
bool text_getter(int window, char* buffer, const char* what, Op op,
                 const CallSite& site = CallSite::current()) {
    if (!buffer) return no_place(what, window, site);
    t::Renderer* r = renderer_of(window, site);
    // The order of evaluation matters: op runs only once a renderer is found, and its text is
    // copied at once. A missing renderer gives false without touching the buffer.
    return r && copy_text(op(*r), buffer, what, site);
}

// A value getter: null out-pointer, then window, then the value written.
template <class T, class Op>
bool value_getter(int window, T* out, const char* what, Op op, const CallSite& site = CallSite::current()) {
    // The pointer is tested before the window, so a call wrong in both respects reports the
    // pointer. T comes from the out-pointer, and the cast brings the renderer's own type to it.
    if (!out) return no_place(what, window, site);
    t::Renderer* r = renderer_of(window, site);
    // The out value is written only after this point. On failure the caller's variable is
    // unchanged, so it must not be read unless the result is true.
    if (!r) return false;
    *out = static_cast<T>(op(*r));
    return true;
}

// The same for the operations that need the window's render window.
template <class T, class Op>
bool render_window_getter(int window, T* out, const char* what, Op op,
                          const CallSite& site = CallSite::current()) {
    if (!out) return no_place(what, window, site);
    // This lookup guarantees both the renderer and the render window, which is why op can receive
    // the first by reference without another test.
    tdn::Window3d* w = tdn::window_with_render_window(window, site);
    if (!w) return false;
    *out = static_cast<T>(op(*w->renderer, w->render_window));
    return true;
}

// NVIDIA availability and usage: 0 or less means the driver gave nothing.
int nv_figure(int kb) { return kb > 0 ? kb : -1; }

// A capability's first value, 0 when the renderer does not know it.
bool first_capability(int window, const char* name, int* value, const CallSite& site = CallSite::current()) {
    return value_getter(
        window, value, "value",
        [name](t::Renderer& r) {
            // The zero matters because the result of get_capability_4i is ignored: if the renderer
            // writes nothing, 0 goes to the caller and the getter still returns true. Only a null
            // pointer or a missing renderer makes it false.
            t::i32 v = 0;
            r.get_capability_4i(name, &v, nullptr, nullptr, nullptr);
            return v;
        },
        site);
}

}  // namespace

// ---- Error state and identity ----

bool tdn_renderer_get_opengl_error(int window, int* error) {
    return value_getter(window, error, "error", [](t::Renderer& r) { return r.get_opengl_error(0, 0); });
}

bool tdn_renderer_get_opengl_error_code_str(int window, int code, char* buffer, ull size) {
    // The size is the caller's here, so 0 is refused along with a null buffer: there would be no
    // byte to write to. The message gives the code and size instead of the window.
    if (!buffer || size == 0) return TDN_FAIL("no buffer for the text of error %d (size %llu)", code, size);
    t::Renderer* r = renderer_of(window);
    if (!r) return false;
    const char* text = r->get_opengl_error_code_str(code);
    if (!text) return TDN_FAIL("the renderer has no text for error %d", code);
    // The copy is bounded by the caller's size and not by kTextBytes, unlike the text getters that
    // take no size.
    tdn::copy_text_to_caller(buffer, static_cast<size_t>(size), text, true);
    return true;
}

bool tdn_renderer_get_api_version(int window, char* buffer) {
    return text_getter(window, buffer, "API version", [](t::Renderer& r) { return r.get_api_version(); });
}

bool tdn_renderer_get_renderer_model(int window, char* buffer) {
    // Written out instead of using text_getter, because that would turn a null text into a
    // failure. A caller who needs to notice a missing model should clear the buffer before the
    // call.
    if (!buffer) return no_place("renderer model", window);
    t::Renderer* r = renderer_of(window);
    if (!r) return false;
    // A renderer without a model text leaves the buffer as it was, and that is no failure.
    if (const char* text = r->get_renderer_model()) copy_text(text, buffer, "renderer model");
    return true;
}

bool tdn_renderer_get_renderer_vendor(int window, char* buffer) {
    return text_getter(window, buffer, "vendor", [](t::Renderer& r) { return r.get_renderer_vendor(); });
}

bool tdn_renderer_get_shading_language_version(int window, char* buffer) {
    return text_getter(window, buffer, "shading language version",
                       [](t::Renderer& r) { return r.get_shading_language_version(); });
}

bool tdn_renderer_get_api_version_major(int window, int* major) {
    return value_getter(window, major, "major version",
                        [](t::Renderer& r) { return r.get_api_version_major(); });
}

bool tdn_renderer_get_api_version_minor(int window, int* minor) {
    return value_getter(window, minor, "minor version",
                        [](t::Renderer& r) { return r.get_api_version_minor(); });
}

bool tdn_renderer_is_opengl_es(int window) {
    t::Renderer* r = renderer_of(window);
    // False covers two cases: the renderer is not OpenGL ES, or no renderer was found. Only the
    // second leaves a failure trace.
    return r && r->is_opengl_es();
}

// ---- OpenGL extensions ----

bool tdn_renderer_get_num_opengl_extensions(int window, ull* count) {
    // The renderer needs the render window for this count, so a window that has a renderer but no
    // render window fails before the renderer is asked.
    return render_window_getter(window, count, "extension count", [](t::Renderer& r, t::RenderWindow* rw) {
        return r.get_num_opengl_extensions(rw);
    });
}

bool tdn_renderer_get_opengl_extension(int window, ull index, char* buffer) {
    if (!buffer) return no_place("extension name", window);
    tdn::Window3d* w = tdn::window_with_render_window(window);
    // The renderer is used without a test because window_with_render_window has already made sure
    // of it. The index is not compared with the count here; an index for which the renderer gives
    // a null text ends as a failure in copy_text.
    return w && copy_text(w->renderer->get_opengl_extension(w->render_window, index), buffer, "extension");
}

bool tdn_renderer_check_opengl_extension(int window, const char* name, int* supported) {
    if (!name) return no_place("extension name", window);
    // The answer and the outcome are separate: an extension that is not supported gives true with
    // 0 written, while false means that the question was never put to the renderer.
    return render_window_getter(window, supported, "answer", [name](t::Renderer& r, t::RenderWindow* rw) {
        return r.check_opengl_extension(rw, name) ? 1 : 0;
    });
}

// ---- GLX ----

ull tdn_renderer_glx_get_server_num_extensions(int window) {
    t::Renderer* r = renderer_of(window);
    // The count is the return value, so 0 stands both for no extensions and for no renderer; the
    // failure trace tells them apart.
    return r ? r->glx_get_server_num_extensions(0) : 0;
}

bool tdn_renderer_glx_get_server_extension(int window, ull index, char* buffer) {
    // The index is captured by value and passed on unchecked. A null text for it is reported as a
    // missing GLX server extension.
    return text_getter(window, buffer, "GLX server extension",
                       [index](t::Renderer& r) { return r.glx_get_server_extension(0, index); });
}

ull tdn_renderer_glx_get_client_num_extensions(int window) {
    t::Renderer* r = renderer_of(window);
    return r ? r->glx_get_client_num_extensions(0) : 0;
}

bool tdn_renderer_glx_get_client_extension(int window, ull index, char* buffer) {
    return text_getter(window, buffer, "GLX client extension",
                       [index](t::Renderer& r) { return r.glx_get_client_extension(0, index); });
}

int tdn_renderer_glx_get_renderer_info_int(int window, int attribute) {
    t::Renderer* r = renderer_of(window);
    // Starts at 0 because it is returned in every case: without a renderer, or if the renderer
    // writes nothing, the caller gets 0.
    t::i32 value = 0;
    if (r) r->glx_get_renderer_info_int(attribute, &value);
    return value;
}

bool tdn_renderer_glx_get_renderer_info_str(int window, int attribute, char* buffer) {
    if (!buffer) return no_place("GLX renderer text", window);
    t::Renderer* r = renderer_of(window);
    if (!r) return false;
    r->glx_get_renderer_info_str(attribute, buffer);
    return true;
}

// ---- GPU memory ----

bool tdn_renderer_get_gpu_memory_dedicated_vidmem_kb_nv(int window, int* kb) {
    // This figure skips nv_figure, so a 0 from the renderer reaches the caller as 0. The three
    // NVIDIA getters after it turn a 0 into -1.
    return value_getter(window, kb, "figure",
                        [](t::Renderer& r) { return r.get_gpu_memory_dedicated_vidmem_kb_nv(); });
}

bool tdn_renderer_get_gpu_memory_total_available_kb_nv(int window, int* kb) {
    // An absent figure is not a failure: if the renderer gives 0, the caller gets true and -1,
    // while 2048 arrives as 2048. Callers have to test the value as well as the result.
    return value_getter(window, kb, "figure",
                        [](t::Renderer& r) { return nv_figure(r.get_gpu_memory_total_available_kb_nv()); });
}

bool tdn_renderer_get_gpu_memory_current_available_kb_nv(int window, int* kb) {
    return value_getter(window, kb, "figure",
                        [](t::Renderer& r) { return nv_figure(r.get_gpu_memory_current_available_kb_nv()); });
}

bool tdn_renderer_get_gpu_memory_usage_kb_nv(int window, int* kb) {
    return value_getter(window, kb, "figure",
                        [](t::Renderer& r) { return nv_figure(r.get_gpu_memory_usage_kb_nv()); });
}

bool tdn_renderer_get_gpu_free_texture_memory_kb_amd(int window, int* kb) {
    // The render window is only a precondition: the lambda ignores it, but using this getter makes
    // a window without one fail before the renderer is asked. The other AMD figures that use
    // render_window_getter work the same way.
    return render_window_getter(window, kb, "figure", [](t::Renderer& r, t::RenderWindow*) {
        return r.get_gpu_free_texture_memory_kb_amd();
    });
}

bool tdn_renderer_get_gpu_free_vbo_memory_kb_amd(int window, int* kb) {
    return render_window_getter(window, kb, "figure", [](t::Renderer& r, t::RenderWindow*) {
        return r.get_gpu_free_vbo_memory_kb_amd();
    });
}

bool tdn_renderer_get_gpu_free_renderbuffer_memory_kb_amd(int window, int* kb) {
    return render_window_getter(window, kb, "figure", [](t::Renderer& r, t::RenderWindow*) {
        return r.get_gpu_free_renderbuffer_memory_kb_amd();
    });
}

bool tdn_renderer_get_gpu_memory_usage_kb_amd(int window, int* kb) {
    return render_window_getter(window, kb, "figure", [](t::Renderer& r, t::RenderWindow*) {
        return r.get_gpu_memory_usage_kb_amd();
    });
}

bool tdn_renderer_get_num_gpus_amd(int window, ull* count) {
    // Needs only a renderer, not a render window, unlike the AMD free-memory and usage figures.
    return value_getter(window, count, "GPU count", [](t::Renderer& r) { return r.get_num_gpus_amd(); });
}

bool tdn_renderer_get_gpu_memory_total_available_kb_amd(int window, ull gpu, ull* kb) {
    // The GPU number goes to the renderer as given, without a comparison with the count, and the
    // figure is written as a 64-bit value.
    return value_getter(window, kb, "figure",
                        [gpu](t::Renderer& r) { return r.get_gpu_memory_total_available_kb_amd(gpu); });
}

// ---- Capabilities and raw integer state ----

bool tdn_renderer_get_num_capabilities(int window, ull* count) {
    return value_getter(window, count, "capability count",
                        [](t::Renderer& r) { return r.get_num_capabilities(); });
}

bool tdn_renderer_get_capability_name(int window, ull index, char* buffer) {
    // The index is not compared with the capability count here; a null text from the renderer
    // becomes a traced failure, and the buffer stays as it was.
    return text_getter(window, buffer, "capability name",
                       [index](t::Renderer& r) { return r.get_capability_name(index); });
}

bool tdn_renderer_check_capability(int window, const char* name) {
    if (!name) return no_place("capability name", window);
    t::Renderer* r = renderer_of(window);
    // False means either that the renderer does not report the capability or that there is no
    // renderer to ask; the second is traced.
    return r && r->check_capability(name);
}

bool tdn_renderer_get_capability_4i(int window, const char* name, int* x, int* y, int* z, int* w) {
    if (!name) return no_place("capability name", window);
    t::Renderer* r = renderer_of(window);
    // The four pointers are handed on as given, and first_capability likewise passes null for the
    // last three. The renderer's own answer is the result, so an unknown name can be told apart
    // here, which the single-value getters below do not allow.
    return r && r->get_capability_4i(name, x, y, z, w);
}

bool tdn_renderer_get_max_subroutines(int window, int* value) {
    // A null value pointer is refused inside first_capability, through value_getter, so no test is
    // needed here.
    return first_capability(window, "GL_MAX_SUBROUTINES", value);
}

bool tdn_renderer_get_max_vertex_attribs(int window, int* value) {
    return first_capability(window, "GL_MAX_VERTEX_ATTRIBS", value);
}

bool tdn_renderer_gl_get_integerv_1i(int window, int pname, int* value) {
    if (!value) return no_place("value", window);
    t::Renderer* r = renderer_of(window);
    // The renderer writes straight into the caller's variable, so no value passes through a local
    // as it does in value_getter.
    if (r) r->gl_get_integerv_1i(pname, value);
    // The result tells only whether a renderer was found. It does not show whether pname was
    // accepted.
    return r != nullptr;
}

bool tdn_renderer_gl_get_integerv_4i(int window, int pname, int* x, int* y, int* z, int* w) {
    t::Renderer* r = renderer_of(window);
    // All four pointers go to the renderer as given, and as above true means only that it was
    // called.
    if (r) r->gl_get_integerv_4i(pname, x, y, z, w);
    return r != nullptr;
}

bool tdn_renderer_gl_get_integeri_1i(int window, int pname, int index, int* value) {
    if (!value) return no_place("value", window);
    t::Renderer* r = renderer_of(window);
    if (r) r->gl_get_integeri_1i(pname, index, value);
    return r != nullptr;
}

// ---- Queries and GPU timers ----

bool tdn_renderer_query_create(int window, unsigned int* id) {
    // The id written here is the handle for the start, stop, availability, get and kill calls, so
    // the caller must keep it until the query is killed.
    return value_getter(window, id, "query id", [](t::Renderer& r) { return r.query_create(); });
}

bool tdn_renderer_query_kill(int window, unsigned int id) {
    // True once the renderer has been called; nothing is reported about whether the id named a
    // live query.
    return tdn::on_renderer(window, [id](t::Renderer& r) { r.query_kill(id); });
}

bool tdn_renderer_query_start(int window, unsigned int id, const char* type) {
    if (!type) return no_place("query type", window);
    t::Renderer* r = renderer_of(window);
    // Here the renderer's own answer is returned, so false can also mean that it refused the id or
    // the type.
    return r && r->query_start(id, type);
}

bool tdn_renderer_query_stop(int window, unsigned int id, const char* type) {
    if (!type) return no_place("query type", window);
    t::Renderer* r = renderer_of(window);
    return r && r->query_stop(id, type);
}

bool tdn_renderer_query_is_available(int window, unsigned int id, bool* available) {
    // Two booleans are involved: the return value says whether the renderer was asked, and
    // *available holds its answer. A query that is not ready gives true with false written.
    return value_getter(window, available, "answer",
                        [id](t::Renderer& r) { return r.query_is_available(id); });
}

bool tdn_renderer_query_get(int window, unsigned int id, int* value) {
    // No availability test is made here; a caller who wants one uses
    // tdn_renderer_query_is_available first.
    return value_getter(window, value, "value", [id](t::Renderer& r) { return r.query_get(id); });
}

bool tdn_renderer_gpu_timer_start(int window, unsigned int* id) {
    // Starting a timer also yields its id, which the stop and read calls take. A null pointer is
    // refused before the renderer is called, so no timer is started without a place for its id.
    return value_getter(window, id, "timer id", [](t::Renderer& r) { return r.gpu_timer_start(); });
}

bool tdn_renderer_gpu_timer_stop(int window, unsigned int id) {
    return tdn::on_renderer(window, [id](t::Renderer& r) { r.gpu_timer_stop(id); });
}

bool tdn_renderer_gpu_timer_read(int window, unsigned int id, unsigned int* value) {
    t::Renderer* r = renderer_of(window);
    if (!r) return false;
    // The read happens before the pointer is tested, so a null value still makes the renderer read
    // the timer and the call returns true. This is why value_getter, which refuses null, is not
    // used.
    const t::u32 v = r->gpu_timer_read(id);
    if (value) *value = v;
    return true;
}
