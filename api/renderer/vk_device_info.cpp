// Vulkan device information: the window-less getters on the core library's window-less Vulkan
// renderer and the window-bound getters on a window's renderer. The renderer knows Vulkan; these
// check their own arguments, forward and shape the results.

#include "tdn/vk_device_info.h"

#include <cstring>
#include <limits>

#include "api/renderer/vk_device_info.h"
#include "engine/caller_text.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/aux_vk.h"
#include "tdc/renderer.h"

namespace {

using tdn::CallSite;
using ull = unsigned long long;

// The renderer's 64-bit values through the caller's unsigned long long, which is another type on
// some platforms. With `keep` the caller's value goes in, so that what the renderer leaves alone
// stays as it was.
struct Wide {
    // The caller's value is read only when the pointer is non-null and keep is set; otherwise the
    // copy starts at 0. If the caller holds 7 and the renderer succeeds without writing, done()
    // leaves 7 with keep and stores 0 without it.
    explicit Wide(ull* caller, bool keep = false) : caller_(caller), value_(caller && keep ? *caller : 0) {}
    // A null caller pointer becomes a null argument for the renderer, so it can still tell that
    // the value is not wanted.
    tdc::u64* arg() { return caller_ ? &value_ : nullptr; }
    // Meant to wrap the renderer call, as in n.done(r->f(n.arg())): the call is the argument, so
    // value_ is filled before this body reads it. On failure the caller's variable stays
    // untouched, and ok is passed on so that a getter can return the whole expression.
    bool done(bool ok) {
        if (ok && caller_) *caller_ = value_;
        return ok;
    }

private:
    // Borrowed, not owned. When it is null, value_ is neither lent to the renderer nor copied out.
    ull* caller_;
    tdc::u64 value_;
};

// Names go into the first 63 bytes of the caller's buffer; byte 63 is the caller's.
constexpr size_t kNameBytes = 63;

using tdn::gpu_by_index;
using tdn::vk_windowless;

// A renderer's name, copied into the caller's buffer.
bool copy_name(const char* text, char* name, ull index, const CallSite& site = CallSite::current()) {
    // A null from the renderer is a failure and leaves the buffer as it was. The index serves only
    // the message, so callers pass the number that best names the entry.
    if (!text) return tdn::fail_at(site, "no name at index %llu", index);
    tdn::copy_text_to_caller(name, kNameBytes, text, true);
    return true;
}

// The window-bound getters' renderer and GPU object; false when the id names no window.
struct WindowGpu {
    // Set whenever window_gpu answers true, so callers use it without a test of their own.
    tdc::Renderer* renderer = nullptr;
    // May be null even after window_gpu answered true, when the index has no GPU object.
    tdc::RendererGpu* gpu = nullptr;
};
bool window_gpu(int window, ull gpu, WindowGpu* out, const CallSite& site = CallSite::current()) {
    const tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdn::u32>(window), site);
    // The label needs a window, so the missing renderer is traced only when the window exists; the
    // next line then answers false for both cases.
    if (w && !w->renderer) tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
    if (!w || !w->renderer) return false;
    out->renderer = w->renderer;
    // A null GPU is not a failure here. The feature and limit getters test for it themselves,
    // while the property and extension getters hand it to the renderer.
    out->gpu = gpu_by_index(w->renderer, gpu);
    return true;
}

}  // namespace

namespace tdn {

// Makes the same call as tdn_vk_cleanup, but drops the answer.
void vk_device_info_teardown() { tdc::aux::vk_cleanup(); }

tdc::Renderer* vk_windowless(const CallSite& site) {
    // No pointer is kept in this file, so a getter called after tdn_vk_init or tdn_vk_cleanup
    // works with whatever the core library answers at that moment.
    tdc::Renderer* r = tdc::aux::vk_get_renderer();
    if (!r) tdn::fail_at(site, "no window-less Vulkan renderer (tdn_vk_init makes it)");
    return r;
}

tdc::RendererGpu* gpu_by_index(tdc::Renderer* r, unsigned long long gpu) {
    // A plain cast would turn 4294967296 into 0 and pick the first GPU; the test makes it null
    // instead. 4294967295 still fits and is passed to the renderer.
    return gpu <= std::numeric_limits<tdc::u32>::max() ? r->get_gpu(static_cast<tdc::u32>(gpu)) : nullptr;
}

}  // namespace tdn

// ---- Window-less lifetime ----

bool tdn_vk_init(const char* text) { return tdc::aux::vk_init(text); }
bool tdn_vk_cleanup() { return tdc::aux::vk_cleanup(); }

// ---- Instance and GPU list ----

ull tdn_vk_instance_get_num_layers(int, ull* count) {
    // The count goes out through the pointer and the return value only tells success, so a count
    // of 0 still answers 1. The unnamed int is ignored, here and in the other window-less getters.
    if (!count) return TDN_FAIL("no place for the count");
    tdc::Renderer* r = vk_windowless();
    // Without a renderer the caller's count is left as it was.
    if (!r) return 0;
    *count = r->instance_get_num_layers(0);
    return 1;
}

bool tdn_vk_instance_get_layer_name(int, ull index, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    tdc::Renderer* r = vk_windowless();
    // The && keeps the renderer from being used when it is null. The index is used twice, to ask
    // for the name and to identify it in the failure message.
    return r && copy_name(r->instance_get_layer_name(0, index), name, index);
}

ull tdn_vk_instance_get_num_extensions(int, ull* count) {
    if (!count) return TDN_FAIL("no place for the count");
    tdc::Renderer* r = vk_windowless();
    if (!r) return 0;
    *count = r->instance_get_num_extensions(0);
    return 1;
}

bool tdn_vk_instance_get_extension_name(int, ull index, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    tdc::Renderer* r = vk_windowless();
    return r && copy_name(r->instance_get_extension_name(0, index), name, index);
}

bool tdn_vk_get_num_gpus(int, ull* count) {
    if (!count) return TDN_FAIL("no place for the count");
    tdc::Renderer* r = vk_windowless();
    if (!r) return false;
    *count = r->get_num_gpus(0);
    // True means that the renderer was there to ask; a machine with no GPU also gets true, with a
    // count of 0.
    return true;
}

bool tdn_vk_gpu_get_name(int, ull gpu, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    tdc::Renderer* r = vk_windowless();
    // The GPU number reaches the renderer as a full 64-bit value here, without gpu_by_index, and
    // it is also the number that a failure message shows.
    return r && copy_name(r->gpu_get_name(0, gpu), name, gpu);
}

bool tdn_vk_gpu_get_device_id(int, ull gpu, ull* vendor_id, ull* device_id) {
    tdc::Renderer* r = vk_windowless();
    if (!r) return false;
    // Either pointer may be null, and an id is asked for only when it has a place to go. The
    // answer is true once there is a renderer, whatever GPU number was given.
    if (vendor_id) *vendor_id = r->gpu_get_vendor_id(0, gpu);
    if (device_id) *device_id = r->gpu_get_device_id(0, gpu);
    return true;
}

bool tdn_vk_gpu_get_num_extensions(int, ull gpu, ull* count) {
    if (!count) return TDN_FAIL("no place for the count");
    tdc::Renderer* r = vk_windowless();
    if (!r) return false;
    *count = r->gpu_get_num_extensions(0, gpu);
    return true;
}

bool tdn_vk_gpu_get_extension_name(int, ull gpu, ull index, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    tdc::Renderer* r = vk_windowless();
    // On failure the message shows the extension's index, not the GPU's.
    return r && copy_name(r->gpu_get_extension_name(0, gpu, index), name, index);
}

bool tdn_vk_gpu_get_num_layers(int, ull gpu, ull* count) {
    if (!count) return TDN_FAIL("no place for the count");
    tdc::Renderer* r = vk_windowless();
    if (!r) return false;
    *count = r->gpu_get_num_layers(0, gpu);
    return true;
}

bool tdn_vk_gpu_get_layer_name(int, ull gpu, ull index, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    tdc::Renderer* r = vk_windowless();
    return r && copy_name(r->gpu_get_layer_name(0, gpu, index), name, index);
}

bool tdn_vk_gpu_get_api_version(int, ull gpu, unsigned int* major, unsigned int* minor, unsigned int* patch) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_api_version(0, gpu, 0, major, minor, patch);
}

bool tdn_vk_gpu_get_nvidia_driver_version(int, ull gpu, unsigned int* a, unsigned int* b, unsigned int* c,
                                          unsigned int* d) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_nvidia_driver_version(0, gpu, a, b, c, d);
}

ull tdn_vk_gpu_get_num_memory_heaps(int, ull gpu) {
    tdc::Renderer* r = vk_windowless();
    // The count is the return value itself, so 0 can mean no heaps or no renderer; only the trace
    // from vk_windowless tells them apart.
    return r ? r->gpu_get_num_memory_heaps(0, gpu) : 0;
}

unsigned int tdn_vk_gpu_get_heap_size(int, ull gpu, ull heap) {
    tdc::Renderer* r = vk_windowless();
    return r ? r->gpu_get_heap_size(0, gpu, heap) : 0;
}

// ---- A GPU object's properties and tables ----

bool tdn_vk_gpu_properties_get_device_type(int, ull gpu, unsigned int* type) {
    tdc::Renderer* r = vk_windowless();
    // gpu_by_index calls through r, so the test of r has to come first. A null GPU object is
    // passed on, and the renderer's answer is returned.
    return r && r->gpu_properties_get_device_type(gpu_by_index(r, gpu), type);
}

bool tdn_vk_shader_core_properties_amd_get_value(int, ull gpu, const char* name, unsigned int* value) {
    if (!name) return TDN_FAIL("no property name");
    tdc::Renderer* r = vk_windowless();
    return r && r->vk_shader_core_properties_amd_get_value(gpu_by_index(r, gpu), name, value);
}

bool tdn_vk_driver_properties_khr_get_value(int, ull gpu, const char* name, int* value, char* text) {
    if (!name) return TDN_FAIL("no property name");
    tdc::Renderer* r = vk_windowless();
    // Both value and text go to the renderer as given. The text does not pass through copy_name,
    // so the 63-byte limit is not applied here.
    return r && r->vk_driver_properties_khr_get_value(gpu_by_index(r, gpu), name, value, text);
}

bool tdn_vk_gpu_get_num_physical_device_features(int, ull gpu, ull* count) {
    tdc::Renderer* r = vk_windowless();
    Wide n(count);
    // Without a renderer the && skips done(), so the caller's count is not written. A null count
    // is not refused here: Wide turns it into a null argument.
    return r && n.done(r->gpu_get_num_physical_device_features(gpu_by_index(r, gpu), n.arg()));
}

bool tdn_vk_gpu_get_physical_device_feature_vulkan_version(int, ull gpu, ull index, unsigned int* major,
                                                           unsigned int* minor) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_physical_device_feature_vulkan_version(gpu_by_index(r, gpu), index, major, minor);
}

bool tdn_vk_gpu_get_physical_device_feature_value(int, ull gpu, ull index, unsigned int* value) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_physical_device_feature_value(gpu_by_index(r, gpu), index, value);
}

bool tdn_vk_gpu_get_physical_device_feature_name(int, ull gpu, ull index, char* name) {
    tdc::Renderer* r = vk_windowless();
    // The renderer gets the caller's buffer directly, unlike the extension and layer names, which
    // copy_name copies and limits.
    return r && r->gpu_get_physical_device_feature_name(gpu_by_index(r, gpu), index, name);
}

bool tdn_vk_gpu_get_physical_device_feature_index(int, ull gpu, const char* name, ull* index) {
    if (!name) return TDN_FAIL("no feature name");
    tdc::Renderer* r = vk_windowless();
    Wide i(index);
    // A name that the renderer does not find gives false and leaves the caller's index unchanged,
    // so a caller must test the result before using the index.
    return r && i.done(r->gpu_get_physical_device_feature_index(gpu_by_index(r, gpu), name, i.arg()));
}

bool tdn_vk_gpu_get_num_physical_device_limits(int, ull gpu, ull* count) {
    tdc::Renderer* r = vk_windowless();
    Wide n(count);
    return r && n.done(r->gpu_get_num_physical_device_limits(gpu_by_index(r, gpu), n.arg()));
}

// Only an answered code of the table is success: a failed operation, or a code it does not know,
// writes nothing and answers false.
bool tdn_vk_gpu_get_physical_device_limit_type(int, ull gpu, ull index, char* type) {
    if (!type) return TDN_FAIL("no place for the type");
    tdc::Renderer* r = vk_windowless();
    if (!r) return false;
    // The position in this table is the renderer's type code, so the order must not change: code 0
    // gives "1u32" and code 4 gives "3u32".
    static const char* const texts[] = {"1u32", "1s32", "1u64", "1f32", "3u32", "2u32", "2f32"};
    tdc::u32 code = 0;
    // The result is tested before the code is used; otherwise the starting 0 of a failed call
    // would be reported as "1u32".
    if (!r->gpu_get_physical_device_limit_type(gpu_by_index(r, gpu), index, &code))
        return TDN_FAIL("no type for limit %llu of GPU %llu", index, gpu);
    // Seven texts accept codes 0 to 6. Code 7 is stopped here, before it could read past the
    // table.
    if (code >= sizeof(texts) / sizeof(texts[0]))
        return TDN_FAIL("limit %llu of GPU %llu has type code %u, which has no text", index, gpu, code);
    // Each text is four characters and a terminator, so five bytes are copied and the caller's
    // buffer needs at least five. A longer text added to the table would be cut and lose its
    // terminator.
    std::memcpy(type, texts[code], 5);
    return true;
}

bool tdn_vk_gpu_get_physical_device_limit_name(int, ull gpu, ull index, char* name) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_physical_device_limit_name(gpu_by_index(r, gpu), index, name);
}

bool tdn_vk_gpu_get_physical_device_limit_index(int, ull gpu, const char* name, ull* index) {
    if (!name) return TDN_FAIL("no limit name");
    tdc::Renderer* r = vk_windowless();
    Wide i(index);
    return r && i.done(r->gpu_get_physical_device_limit_index(gpu_by_index(r, gpu), name, i.arg()));
}

bool tdn_vk_gpu_get_physical_device_limit_3u32(int, ull gpu, ull index, unsigned int* x, unsigned int* y,
                                               unsigned int* z) {
    tdc::Renderer* r = vk_windowless();
    // The 32-bit getters pass the caller's pointers straight on; only the 64-bit one has to go
    // through Wide.
    return r && r->gpu_get_physical_device_limit_3u32(gpu_by_index(r, gpu), index, x, y, z);
}

bool tdn_vk_gpu_get_physical_device_limit_3s32(int, ull gpu, ull index, int* x, int* y, int* z) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_physical_device_limit_3s32(gpu_by_index(r, gpu), index, x, y, z);
}

bool tdn_vk_gpu_get_physical_device_limit_3f32(int, ull gpu, ull index, float* x, float* y, float* z) {
    tdc::Renderer* r = vk_windowless();
    return r && r->gpu_get_physical_device_limit_3f32(gpu_by_index(r, gpu), index, x, y, z);
}

bool tdn_vk_gpu_get_physical_device_limit_3u64(int, ull gpu, ull index, ull* x, ull* y, ull* z) {
    tdc::Renderer* r = vk_windowless();
    // The caller's values go in first, so they must be initialised. If they are 1, 2, 3 and the
    // renderer writes only x as 9, the caller ends with 9, 2, 3; without keep it would be 9, 0, 0.
    Wide wx(x, true), wy(y, true), wz(z, true);
    if (!r ||
        !r->gpu_get_physical_device_limit_3u64(gpu_by_index(r, gpu), index, wx.arg(), wy.arg(), wz.arg()))
        return false;
    // done(true) always answers true, so the chain does not stop early and all three values are
    // copied back.
    return wx.done(true) && wy.done(true) && wz.done(true);
}

bool tdn_vk_gpu_is_extension_supported(int, ull gpu, const char* name) {
    if (!name) return TDN_FAIL("no extension name");
    tdc::Renderer* r = vk_windowless();
    return r && r->vk_gpu_is_extension_supported(gpu_by_index(r, gpu), name);
}

// ---- Window-bound ----

unsigned int tdn_renderer_vk_get_feature_state(int window, ull gpu, const char* name) {
    if (!name) return TDN_FAIL("no feature name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    // The trace tells a missing window or renderer from a 0 that the renderer itself answers; the
    // return value alone cannot.
    if (!window_gpu(window, gpu, &w)) return 0;
    // window_gpu answers true even without a GPU object, so the null is caught here, before the
    // renderer is asked.
    if (!w.gpu) return TDN_FAIL("%s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu);
    return w.renderer->vk_get_feature_state(w.gpu, name);
}

unsigned int tdn_renderer_vk_gpu_get_limit_ui32(int window, ull gpu, const char* name) {
    if (!name) return TDN_FAIL("no limit name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    if (!window_gpu(window, gpu, &w)) return 0;
    if (!w.gpu) return TDN_FAIL("%s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu);
    return w.renderer->vk_gpu_get_limit_ui32(w.gpu, name);
}

float tdn_renderer_vk_gpu_get_limit_f32(int window, ull gpu, const char* name) {
    if (!name) {
        // The macro is used only for its trace; the float result is returned on its own line.
        TDN_FAIL("no limit name (%s)", tdn::window3d_label(window).c_str());
        return 0.0f;
    }
    WindowGpu w;
    if (!window_gpu(window, gpu, &w)) return 0.0f;
    if (!w.gpu) {
        TDN_FAIL("%s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu);
        return 0.0f;
    }
    return w.renderer->vk_gpu_get_limit_f32(w.gpu, name);
}

bool tdn_renderer_vk_gpu_get_limit_4ui32(int window, ull gpu, const char* name, unsigned int* values) {
    if (!name) return TDN_FAIL("no limit name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    if (!window_gpu(window, gpu, &w)) return false;
    if (!w.gpu) return TDN_FAIL("%s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu);
    // The values pointer is passed on untested, so a null one is the renderer's to answer for.
    return w.renderer->vk_gpu_get_limit_4ui32(w.gpu, name, values);
}

bool tdn_renderer_vk_gpu_get_limit_4f32(int window, ull gpu, const char* name, float* values) {
    if (!name) return TDN_FAIL("no limit name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    if (!window_gpu(window, gpu, &w)) return false;
    if (!w.gpu) return TDN_FAIL("%s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu);
    return w.renderer->vk_gpu_get_limit_4f32(w.gpu, name, values);
}

bool tdn_renderer_vk_mesh_shader_get_property_value_nv(int window, ull gpu, const char* name, unsigned int* x,
                                                       unsigned int* y, unsigned int* z) {
    if (!name) return TDN_FAIL("no property name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    // The && makes sure that w.renderer is set before it is used. A null GPU is not traced here
    // but goes on to the renderer.
    return window_gpu(window, gpu, &w) &&
           w.renderer->vk_mesh_shader_get_property_value_nv(w.gpu, name, x, y, z);
}

bool tdn_renderer_vk_shader_core_properties_amd_get_value(int window, ull gpu, const char* name,
                                                          unsigned int* value) {
    if (!name) return TDN_FAIL("no property name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    // This is the same renderer method as in the window-less getter; only the renderer it is
    // called on differs.
    return window_gpu(window, gpu, &w) &&
           w.renderer->vk_shader_core_properties_amd_get_value(w.gpu, name, value);
}

bool tdn_renderer_vk_gpu_is_extension_supported(int window, ull gpu, const char* name) {
    if (!name) return TDN_FAIL("no extension name (%s)", tdn::window3d_label(window).c_str());
    WindowGpu w;
    return window_gpu(window, gpu, &w) && w.renderer->vk_gpu_is_extension_supported(w.gpu, name);
}
