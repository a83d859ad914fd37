// The facade's window queries: the scene's window descriptions and a window's presented image.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Reads one field of the window record at the index under the registry's lock; `fallback` when
// there is no such record.
template <class T, class Get>
T window_record_value(u32 index, T fallback, Get get) {
    Kernel* k = engine_kernel();
    // The lock lives inside the registry, so kernel, scene and registry must all be found before
    // it can be taken.
    if (!k || !k->scene || !k->scene->registry) return fallback;
    SceneRegistry& registry = *k->scene->registry;
    // Held until the return, so the range check, the cast and the field read all see the same
    // list. It is released before the caller uses the value, which matters for the getters that
    // return pointers.
    tdc::ThreadLockGuard guard(registry.lock);
    const auto& windows = registry.list(RECORD_KIND_WINDOW);
    // Valid indices run from 0 to the size less one: with two windows, index 2 gives the fallback.
    if (index >= windows.size()) return fallback;
    const auto* record = record_cast<WindowRecord>(windows[index]);
    // An entry that does not cast to a window record is treated like a missing one. The getter
    // runs with the lock held, so it should stay a plain field read.
    return record ? get(*record) : fallback;
}

}  // namespace

// The count is a snapshot, as the lock is gone once it returns. A host looping up to it may find
// fewer windows later; each getter checks its index again and then gives its fallback.
u32 AppEngine::core3d_get_num_window3d() {
    Kernel* k = engine_kernel();
    if (!k || !k->scene || !k->scene->registry) return 0;
    SceneRegistry& registry = *k->scene->registry;
    tdc::ThreadLockGuard guard(registry.lock);
    return static_cast<u32>(registry.list(RECORD_KIND_WINDOW).size());
}

int AppEngine::core3d_get_window3d_width_by_index(u32 index) {
    // T is deduced as int from the 0. The width comes from the window's description, not from a
    // live window, and 0 may also mean that there is no such record.
    return window_record_value(index, 0, [](const WindowRecord& r) { return r.settings.width; });
}

int AppEngine::core3d_get_window3d_height_by_index(u32 index) {
    return window_record_value(index, 0, [](const WindowRecord& r) { return r.settings.height; });
}

const char* AppEngine::core3d_get_window3d_name_by_index(u32 index) {
    // The type is spelled out because nullptr alone would make T std::nullptr_t, which a string
    // pointer cannot convert to. The result points into the record's own string, so copy it if the
    // record may change or go away.
    return window_record_value<const char*>(index, nullptr,
                                            [](const WindowRecord& r) { return r.name.c_str(); });
}

bool AppEngine::core3d_get_window3d_separate_render_thread(u32 index) {
    return window_record_value(index, false,
                               [](const WindowRecord& r) { return r.settings.separate_render_thread; });
}

u32 AppEngine::core3d_get_window3d_id_by_index(u32 index) {
    // This is the record's own id field. core3d_get_window3d_id returns the id held by the live
    // window instead, so the two come from different places.
    return window_record_value<u32>(index, 0u, [](const WindowRecord& r) -> u32 { return r.id; });
}

int AppEngine::core3d_get_window3d_x_offset_by_index(u32 index) {
    // An offset of 0 is also a normal setting, so compare the index with core3d_get_num_window3d
    // to tell a missing record apart.
    return window_record_value<int>(index, 0,
                                    [](const WindowRecord& r) -> int { return r.settings.x_offset; });
}

int AppEngine::core3d_get_window3d_y_offset_by_index(u32 index) {
    return window_record_value<int>(index, 0,
                                    [](const WindowRecord& r) -> int { return r.settings.y_offset; });
}

int AppEngine::core3d_get_window3d_init_delay_by_index(u32 index) {
    return window_record_value<int>(index, 0,
                                    [](const WindowRecord& r) -> int { return r.settings.init_delay; });
}

bool AppEngine::core3d_get_window3d_build_gl_ext_list_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.build_opengl_extensions_list; });
}

bool AppEngine::core3d_get_window3d_display_waitscreen_by_index(u32 index) {
    // The waitscreen question is answered from the display_progress_bar setting.
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.display_progress_bar; });
}

bool AppEngine::core3d_get_window3d_resizable_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.resizable; });
}

bool AppEngine::core3d_get_window3d_menubar_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.menubar; });
}

const char* AppEngine::core3d_get_window3d_vulkan_instance_layers_by_index(u32 index) {
    // An unset list comes back as an empty string and null means no record, so a host should test
    // for both. The other three Vulkan list getters work the same way.
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.settings.vulkan_instance_layers.c_str();
    });
}

const char* AppEngine::core3d_get_window3d_vulkan_instance_extensions_by_index(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.settings.vulkan_instance_extensions.c_str();
    });
}

const char* AppEngine::core3d_get_window3d_vulkan_device_layers_by_index(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.settings.vulkan_device_layers.c_str();
    });
}

const char* AppEngine::core3d_get_window3d_vulkan_device_extensions_by_index(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.settings.vulkan_device_extensions.c_str();
    });
}

int AppEngine::core3d_get_window3d_style_by_index(u32 index) {
    return window_record_value<int>(index, 0, [](const WindowRecord& r) -> int { return r.settings.style; });
}

float AppEngine::core3d_get_window3d_progress_bar_percent_by_index(u32 index) {
    // Read from the live window rather than from the settings, so it can change between calls. A
    // record can exist without a window, and the percentage is then 0.
    return window_record_value<float>(index, 0.0f, [](const WindowRecord& r) -> float {
        return r.window ? r.window->progress_bar_percent : 0.0f;
    });
}

const char* AppEngine::core3d_get_window3d_progress_bar_caption_by_index(u32 index) {
    // Null means either no record or a record without a window. The text belongs to the window and
    // not to the record, so it should be copied promptly.
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.window ? static_cast<const char*>(r.window->progress_bar_caption) : nullptr;
    });
}

bool AppEngine::core3d_get_window3d_fullscreen_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.fullscreen; });
}

bool AppEngine::core3d_get_window3d_use_desktop_resolution_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.use_desktop_resolution; });
}

bool AppEngine::core3d_get_window3d_update_title_bar_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.update_title_bar; });
}

const char* AppEngine::core3d_get_window3d_title_by_index(u32 index) {
    // The title is a separate setting from the record's name, and core3d_get_window3d_id searches
    // by name, not by title.
    return window_record_value<const char*>(
        index, nullptr, [](const WindowRecord& r) -> const char* { return r.settings.title.c_str(); });
}

const char* AppEngine::core3d_get_window3d_shared_win3d_name_by_index(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        return r.settings.shared_window.c_str();
    });
}

const char* AppEngine::core3d_get_window3d_msaa_by_index(u32 index) {
    // The setting is kept as text, so a host that wants a number must parse it.
    return window_record_value<const char*>(
        index, nullptr, [](const WindowRecord& r) -> const char* { return r.settings.msaa.c_str(); });
}

int AppEngine::core3d_get_window3d_gl_version_major_by_index(u32 index) {
    // Together with the minor getter's 1, a missing record reads as OpenGL 2.1 rather than as
    // version 0.0.
    return window_record_value<int>(index, 2,
                                    [](const WindowRecord& r) -> int { return r.settings.gl_version_major; });
}

int AppEngine::core3d_get_window3d_gl_version_minor_by_index(u32 index) {
    return window_record_value<int>(index, 1,
                                    [](const WindowRecord& r) -> int { return r.settings.gl_version_minor; });
}

bool AppEngine::core3d_get_window3d_gl_core_profile_by_index(u32 index) {
    // For this and the other context flags, false stands both for a flag that is off and for a
    // missing record.
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_core_profile; });
}

bool AppEngine::core3d_get_window3d_gl_debug_profile_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_debug_profile; });
}

bool AppEngine::core3d_get_window3d_gl_forward_compatible_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_forward_compatible; });
}

bool AppEngine::core3d_get_window3d_gl_context_no_error_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_context_no_error; });
}

bool AppEngine::core3d_get_window3d_gl_context_robustness_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_context_robustness; });
}

bool AppEngine::core3d_get_window3d_gl_context_release_none_by_index(u32 index) {
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.gl_context_release_none; });
}

bool AppEngine::core3d_get_window3d_double_buffer_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.double_buffer; });
}

bool AppEngine::core3d_get_window3d_sw_renderer_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.sw_renderer; });
}

bool AppEngine::core3d_get_window3d_vsync_by_index(u32 index) {
    return window_record_value<bool>(index, false,
                                     [](const WindowRecord& r) -> bool { return r.settings.vsync; });
}

u64 AppEngine::core3d_get_window3d_gpu_index_by_index(u32 index) {
    // The explicit type keeps all 64 bits; a plain 0 would make T an int and narrow the index.
    return window_record_value<u64>(index, u64{0},
                                    [](const WindowRecord& r) -> u64 { return r.settings.gpu_index; });
}

float AppEngine::core3d_get_window3d_alpha_by_index(u32 index) {
    // The fallback is 1 rather than 0, so a host that applies the value without checking the index
    // does not end up with a zero alpha.
    return window_record_value<float>(index, 1.0f,
                                      [](const WindowRecord& r) -> float { return r.settings.alpha; });
}

float AppEngine::core3d_get_window3d_dpi_scale_by_index(u32 index) {
    // The fallback of -1 is no usable scale, so a host can test for a negative value before
    // applying it.
    return window_record_value<float>(index, -1.0f,
                                      [](const WindowRecord& r) -> float { return r.settings.dpi_scale; });
}

int AppEngine::core3d_get_window3d_rpi_alpha_flag_by_index(u32 index) {
    return window_record_value<int>(index, 1,
                                    [](const WindowRecord& r) -> int { return r.settings.rpi_alpha_flag; });
}

int AppEngine::core3d_get_window3d_render_timer_interval(u32 index) {
    // A missing record gives -1, which keeps it apart from an interval of 0.
    return window_record_value<int>(
        index, -1, [](const WindowRecord& r) -> int { return r.settings.render_timer_interval; });
}

int AppEngine::core3d_get_window3d_color_bits(u32 index) {
    // A missing record reads as 32 colour bits, and as 24 depth bits in the getter below, so the
    // host gets a usable pair instead of zeros.
    return window_record_value<int>(index, 32,
                                    [](const WindowRecord& r) -> int { return r.settings.color_bits; });
}

int AppEngine::core3d_get_window3d_depth_bits(u32 index) {
    return window_record_value<int>(index, 24,
                                    [](const WindowRecord& r) -> int { return r.settings.depth_bits; });
}

bool AppEngine::core3d_get_window3d_syphon_enabled_state(u32 index) {
    // This is what the description asks for. Whether a target is on offer right now is decided by
    // the live window's target id, which the texture-sharing methods read.
    return window_record_value<bool>(
        index, false, [](const WindowRecord& r) -> bool { return r.settings.osx_syphon_enabled; });
}

const char* AppEngine::core3d_get_window3d_renderer_type(u32 index) {
    // A bad index gives the literal "OpenGL", which stays valid for the whole run. A record whose
    // type is empty returns an empty string, not this fallback.
    return window_record_value<const char*>(index, "OpenGL", [](const WindowRecord& r) -> const char* {
        return r.settings.renderer_type.c_str();
    });
}

int AppEngine::core3d_get_window3d_vk_present_mode(u32 index) {
    return window_record_value<int>(index, 0,
                                    [](const WindowRecord& r) -> int { return r.settings.vk_present_mode; });
}

u32 AppEngine::core3d_get_window3d_vk_get_max_concurrent_frames(u32 index) {
    return window_record_value<u32>(index, 0u, [](const WindowRecord& r) -> u32 {
        // The cast does not clamp, so a negative setting would come out as a very large count.
        return static_cast<u32>(r.settings.vk_max_concurrent_frames);
    });
}

const char* AppEngine::core3d_get_window3d_renderer_options(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) -> const char* {
        // An empty setting is turned into null here, unlike in the Vulkan list getters, so one
        // null test covers both no options and no record.
        return r.settings.renderer_options.empty() ? nullptr : r.settings.renderer_options.c_str();
    });
}

u32 AppEngine::core3d_get_num_active_frame_scripts() {
    Kernel* k = engine_kernel();
    if (!k || !k->scene || !k->scene->registry) return 0;
    SceneRegistry& registry = *k->scene->registry;
    tdc::ThreadLockGuard guard(registry.lock);
    u32 count = 0;
    for (RegistryRecord* entry : registry.list(RECORD_KIND_SCRIPT)) {
        // The list may hold null entries, and an entry may have no script; both are passed over.
        const Script* script = entry ? entry->script() : nullptr;
        // Of three scripts, two in frame mode with one of them inactive and a third in another
        // mode, the count is 1. The run mode is read only once the script pointer is known to be
        // set.
        if (entry && entry->active && script && script->get_run_mode() == SCRIPT_RUN_MODE_FRAME) ++count;
    }
    return count;
}

u32 AppEngine::core3d_get_window3d_id(const char* name) {
    Kernel* k = engine_kernel();
    // An empty name is refused up front, so it cannot match a record that has no name.
    if (!name || !*name || !k || !k->scene || !k->scene->registry) return 0;
    SceneRegistry& registry = *k->scene->registry;
    tdc::ThreadLockGuard guard(registry.lock);
    for (RegistryRecord* entry : registry.list(RECORD_KIND_WINDOW)) {
        const auto* record = record_cast<WindowRecord>(entry);
        // At most kWindowNameMax characters are compared, so two longer names that agree up to
        // that length count as equal. The null test comes first because the name is read through
        // the record.
        if (!record || std::strncmp(record->name.c_str(), name, kWindowNameMax) != 0) continue;
        // The first match settles the answer: if that record has no window yet the result is 0,
        // and later records of the same name are not tried.
        return record->window ? record->window->id : 0;
    }
    return 0;
}

bool AppEngine::core3d_get_window3d_presented_image(int window_id, u8* rgba, u64 size, u32* width,
                                                    u32* height) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, static_cast<u32>(window_id)) : nullptr;
    // Both the renderer and the render window are needed for the read below. On this failure, and
    // when the read fails, width and height are left untouched.
    if (!w || !w->renderer || !w->render_window) return false;
    tdc::PresentedImage image;
    // The image is read into a local object on every call, even one that only asks for the size. A
    // window resized between two calls can therefore need a larger buffer the second time.
    if (!w->renderer->read_presented_image(w->render_window, &image)) return false;
    // The size is written before the buffer is examined, so a caller whose buffer was too small
    // still learns the dimensions. Either pointer may be null.
    if (width) *width = image.width;
    if (height) *height = image.height;
    // A null buffer makes this a size query: call once for width and height, allocate, then call
    // again for the pixels.
    if (!rgba) return true;
    // Nothing is copied into a buffer that is too small. At four bytes a pixel, a 640 by 480 image
    // needs 1228800 bytes, and a larger buffer is filled only that far.
    if (size < image.rgba.size()) return false;
    // An empty container may return a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (!image.rgba.empty()) std::memcpy(rgba, image.rgba.data(), image.rgba.size());
    return true;
}

}  // namespace tdn
