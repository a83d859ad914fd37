// The Julia 4D fractal of the demo library: its initialisation from memory, a file or a data
// library, the per-device textures, and the forwarders of its parameters and OpenCL queries.

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/hardware/demolib_access.h"
#include "os/dynlib.h"
#include "os/files.h"
#include "tdc/node.h"
#include "tdn/demolib.h"
#include "tdn/texture.h"
#include "tdn/window_services.h"

namespace {

namespace demolib = tdn::demolib;

// The largest kernel file read.
constexpr unsigned long long kMaxKernelFileBytes = 16ull << 20;

using DataSizeFn = u64 (*)(const char*);
using DataBufferFn = const void* (*)(const char*);

// Data libraries whose text went to the plugin: kept loaded for the process, since a plugin may
// keep the text it was given.
void keep_library(std::unique_ptr<os::DynLib> library) {
    // Function-local statics are shared by all calls, and the mutex guards the list when two
    // threads add libraries at once. Nothing is ever taken out of the list.
    static std::mutex lock;
    static std::vector<std::unique_ptr<os::DynLib>> kept;
    std::lock_guard hold(lock);
    // Only the owning pointers move when the vector grows; the DynLib objects stay where they are.
    kept.push_back(std::move(library));
}

}  // namespace

// The common end of the three initialisations: the file and data-library forms only obtain the
// text and then call this. It picks the platform's devices, gives them textures if the caller
// brought none, and starts the plugin's fractal.
bool tdn_demolib_julia4d_init_from_memory(int window, u64 platform, u64 width, u64 height, const char* kernel,
                                          u64 size, int flag, int texture_id, float weight) {
    // Checked before the plugin is loaded, so a call without text has no side effects.
    if (!kernel || size == 0) return TDN_FAIL("no kernel text");
    tdc::DemoLibPlugin* p = demolib::loading();
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    // An id of 0 or of a node that is no texture gives null here, which selects the per-device
    // textures further down.
    tdc::Node* texture = demolib::node_of_type(*w, texture_id, tdc::NODE_TYPE_TEXTURE);
    // OpenCL has to be started before the platform and device queries that follow.
    if (!p->julia4d_cl_init()) return TDN_FAIL("the demo library's OpenCL did not start");
    // Starting from zero means that a query which writes nothing leads to the refusal below,
    // whatever platform was asked for.
    u64 platforms = 0;
    p->julia4d_get_num_cl_platforms(&platforms);
    // Platforms are numbered from 0: with two of them, 0 and 1 pass and 2 is refused.
    if (platform >= platforms)
        return TDN_FAIL("no OpenCL platform %llu (%llu platforms)", static_cast<unsigned long long>(platform),
                        static_cast<unsigned long long>(platforms));
    u64 count = 0;
    p->julia4d_cl_device_indices_get_count(platform, &count);
    // A count above zero means device indices were already set up for this platform, for example
    // through the cl_device_indices exports, and that choice is kept. Otherwise a list as long as
    // the platform's device count is set up.
    if (count == 0) {
        p->julia4d_get_num_cl_devices(platform, &count);
        p->julia4d_cl_device_indices_init(platform, count);
    }
    // With a texture from the caller, no per-device textures are made and that one goes to
    // julia4d_init instead.
    if (!texture) {
        // Walks positions in the index list, not device numbers. If the list holds devices 2 and
        // 5, position 1 gives device 5, and the new texture is registered for device 5.
        for (u64 position = 0; position < count; ++position) {
            int id = 0;
            // A texture that cannot be made is passed over, and the loop goes on with the next
            // position.
            if (!tdn_texture_create_2d(window, &id, width, height, 3, false)) continue;
            // The texture export returns an id, while the plugin needs the node behind it.
            tdc::Node* made = demolib::node_of_type(*w, id, tdc::NODE_TYPE_TEXTURE);
            if (!made) continue;
            u64 device = 0;
            p->julia4d_cl_device_indices_get_value(platform, position, &device);
            p->julia4d_set_cl_device_texture(platform, device, made);
        }
    }
    // One fifth of the weight is counted here and the other four fifths are handed to
    // julia4d_init. A weight of 50 splits into 10 and 40.
    tdn_utils_progress_bar_inc(weight * 0.2f, "Julia4D - initializing...");
    // The callbacks must be in place before julia4d_init, which gets the remaining share of the
    // progress.
    p->set_progress_callbacks(tdn_utils_progress_bar_set_params, tdn_utils_progress_bar_inc, nullptr);
    return p->julia4d_init(w->renderer, w->render_window, platform, width, height, kernel, size, flag != 0,
                           texture, weight * 0.8f);
}

bool tdn_demolib_julia4d_init_from_file(int window, u64 platform, u64 width, u64 height,
                                        const char* file_name, int absolute, int flag, int texture_id,
                                        float weight) {
    if (!file_name) return TDN_FAIL("no kernel file name");
    // The flag arrives as an int here, and any value other than zero counts as absolute.
    const std::string path = demolib::demo_path(file_name, absolute != 0);
    u64 size = 0;
    size_t got = 0;
    os::FileReadFailure failure;
    // Asks for zero bytes into no buffer, so this call only fetches the file's size and the limit
    // can be applied before the text is read.
    if (!os::read_file_head(path, nullptr, 0, &size, &got, &failure))
        return TDN_FAIL("cannot read the kernel file %s: %s", path.c_str(), failure.reason.c_str());
    // The limit is 16 << 20, or 16777216 bytes; a file of exactly that size is still accepted.
    if (size > kMaxKernelFileBytes)
        return TDN_FAIL("the kernel file %s has %llu bytes, more than %llu", path.c_str(),
                        static_cast<unsigned long long>(size), kMaxKernelFileBytes);
    std::string text;
    if (!os::read_file(path, &text, &failure))
        return TDN_FAIL("cannot read the kernel file %s: %s", path.c_str(), failure.reason.c_str());
    // Caught here so that the failure names the file; the memory form would only say that there is
    // no kernel text.
    if (text.empty()) return TDN_FAIL("the kernel file %s is empty", path.c_str());
    // The size goes along with the pointer and does not count the terminator that c_str() adds.
    return tdn_demolib_julia4d_init_from_memory(window, platform, width, height, text.c_str(), text.size(),
                                                flag, texture_id, weight);
}

// Takes the kernel text from a library that exports two C functions, one for the size and one for
// the address of a named block of data.
bool tdn_demolib_julia4d_init_from_dynlib(int window, u64 platform, u64 width, u64 height,
                                          const char* library, bool absolute, const char* data_name, int flag,
                                          int texture_id, float weight) {
    if (!library || !data_name) return TDN_FAIL("a data library and a data name are needed");
    const std::string path = demolib::demo_path(library, absolute);
    // Owned by this function until keep_library takes it; an early return before that point
    // destroys the object.
    auto lib = std::make_unique<os::DynLib>();
    if (!lib->open_file(path))
        return TDN_FAIL("cannot load the data library %s: %s", path.c_str(), lib->last_error().c_str());
    const auto size_of = reinterpret_cast<DataSizeFn>(lib->symbol("data_get_buffer_size"));
    const auto buffer_of = reinterpret_cast<DataBufferFn>(lib->symbol("data_get_buffer"));
    // Both functions are needed, since the address alone does not tell how many bytes to read.
    if (!size_of || !buffer_of)
        return TDN_FAIL("the data library %s lacks data_get_buffer_size or data_get_buffer", path.c_str());
    const u64 size = size_of(data_name);
    const void* data = buffer_of(data_name);
    // Done before the data is used, because the pointer leads into the library's own memory. The
    // library is kept even when the check below finds no data under the name.
    keep_library(std::move(lib));
    if (size == 0 || !data)
        return TDN_FAIL("the data library %s holds no data \"%s\"", path.c_str(), data_name);
    return tdn_demolib_julia4d_init_from_memory(
        window, platform, width, height, static_cast<const char*>(data), size, flag, texture_id, weight);
}

// Uses only a plugin that is already loaded, as there is nothing to clean up without one.
bool tdn_demolib_julia4d_cleanup(int window) {
    tdc::DemoLibPlugin* p = demolib::loaded();
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    p->julia4d_cleanup(w->renderer);
    return true;
}

bool tdn_demolib_julia4d_compute(int window, float value, int texture_id) {
    tdc::DemoLibPlugin* p = demolib::loaded();
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    // The result is the plugin's own answer, unlike the cleanup, which reports success once the
    // call is made. A texture id that matches no texture is passed on as null.
    return p->julia4d_compute(w->renderer, value,
                              demolib::node_of_type(*w, texture_id, tdc::NODE_TYPE_TEXTURE));
}

// The queries and parameters reach the loaded plugin as given.
#define TDN_DEMOLIB_QUERY(call)                \
    tdc::DemoLibPlugin* p = demolib::loaded(); \
    return p && p->call;
// For plugin calls whose result is not used: success means only that a plugin was there to receive
// the values. The query macro above returns the plugin's answer instead. Both declare a local p
// and return, so each has to be the whole body of its function.
#define TDN_DEMOLIB_SET(call)                  \
    tdc::DemoLibPlugin* p = demolib::loaded(); \
    if (!p) return false;                      \
    p->call;                                   \
    return true;

// The unnamed first argument, here and in the other queries, is ignored: the call goes to the one
// loaded plugin, whatever value is given.
bool tdn_demolib_julia4d_get_num_cl_platforms(int, u64* count) {
    TDN_DEMOLIB_QUERY(julia4d_get_num_cl_platforms(count))
}
// No buffer length is passed on, so the caller's buffer must have room for whatever the plugin
// writes.
bool tdn_demolib_julia4d_get_cl_platform_name(int, u64 platform, char* name) {
    TDN_DEMOLIB_QUERY(julia4d_get_cl_platform_name(platform, name))
}
bool tdn_demolib_julia4d_get_num_cl_devices(int, u64 platform, u64* count) {
    TDN_DEMOLIB_QUERY(julia4d_get_num_cl_devices(platform, count))
}
bool tdn_demolib_julia4d_cl_get_num_devices_by_type(int, u64 platform, int type, u64* count) {
    TDN_DEMOLIB_QUERY(julia4d_cl_get_num_devices_by_type(platform, type, count))
}
bool tdn_demolib_julia4d_cl_get_device_type(int, u64 platform, u64 device, int* type) {
    TDN_DEMOLIB_QUERY(julia4d_cl_get_device_type(platform, device, type))
}
bool tdn_demolib_julia4d_get_cl_device_name(int, u64 platform, u64 device, char* name) {
    TDN_DEMOLIB_QUERY(julia4d_get_cl_device_name(platform, device, name))
}
bool tdn_demolib_julia4d_get_cl_device_config(int, u64 platform, u64 device, u64* a, u64* b) {
    TDN_DEMOLIB_QUERY(julia4d_get_cl_device_config(platform, device, a, b))
}
bool tdn_demolib_julia4d_get_cl_device_texture_id(int, u64 platform, u64 device, int* texture_id) {
    TDN_DEMOLIB_QUERY(julia4d_get_cl_device_texture_id(platform, device, texture_id))
}
bool tdn_demolib_julia4d_cl_device_indices_init(int, u64 platform, u64 count) {
    TDN_DEMOLIB_QUERY(julia4d_cl_device_indices_init(platform, count))
}
// Fills one position of the list that the initialisation later walks, which is how a caller can
// choose devices beforehand.
bool tdn_demolib_julia4d_cl_device_indices_set_value(int, u64 platform, u64 position, u64 device) {
    TDN_DEMOLIB_QUERY(julia4d_cl_device_indices_set_value(platform, position, device))
}
bool tdn_demolib_julia4d_cl_device_indices_get_value(int, u64 platform, u64 position, u64* device) {
    TDN_DEMOLIB_QUERY(julia4d_cl_device_indices_get_value(platform, position, device))
}

bool tdn_demolib_julia4d_set_current_cl_platform(u64 platform) {
    TDN_DEMOLIB_SET(julia4d_set_current_cl_platform(platform))
}
bool tdn_demolib_julia4d_update_render_params(int a, int b, int c, int d, float e, int f) {
    TDN_DEMOLIB_SET(julia4d_update_render_params(a, b, c, d, e, f))
}
// The plugin takes the second value as a bool, so every value other than zero means the same.
bool tdn_demolib_julia4d_update_global_params(int a, int b) {
    TDN_DEMOLIB_SET(julia4d_update_global_params(a, b != 0))
}
// The array is handed over without a length; its size is a matter between the caller and the
// plugin.
bool tdn_demolib_julia4d_update_device_params(u64 device, float* values, float value) {
    TDN_DEMOLIB_SET(julia4d_update_device_params(device, values, value))
}
bool tdn_demolib_julia4d_update_light_params(float* light) {
    TDN_DEMOLIB_SET(julia4d_update_light_params(light))
}
bool tdn_demolib_julia4d_update_camera_params(float* position, float* target) {
    TDN_DEMOLIB_SET(julia4d_update_camera_params(position, target))
}
bool tdn_demolib_julia4d_update_mu_params(float* mu) { TDN_DEMOLIB_SET(julia4d_update_mu_params(mu)) }
#undef TDN_DEMOLIB_QUERY
#undef TDN_DEMOLIB_SET
