#include "engine/plugins.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/registry_records.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "tdc/audio_plugin.h"
#include "tdc/ffmpeg_plugin.h"
#include "tdc/gpu_monitor.h"
#include "tdc/imagemagick_plugin.h"
#include "tdc/kernel.h"
#include "tdc/physx_family.h"
#include "tdc/resource.h"
#include "tdn/kmod_script.h"
#include "tdn/plugin_kinds.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

constexpr bool kind_table_is_consistent() {
    bool record_seen[kPluginKindCount] = {};
    bool slot_seen[kPluginKindCount] = {};
    for (size_t i = 0; i < kPluginKinds.size(); ++i) {
        const PluginKindInfo& k = kPluginKinds[i];
        if (static_cast<size_t>(k.kind) != i || k.record != i) return false;
        if (k.slot >= kPluginKindCount || slot_seen[k.slot] || record_seen[k.record]) return false;
        slot_seen[k.slot] = record_seen[k.record] = true;
    }
    return true;
}
static_assert(kind_table_is_consistent(), "every kind has its own record and its own cache slot");

constexpr bool names_match_public_list() {
    for (size_t i = 0; i < kPluginKinds.size(); ++i)
        if (std::string_view(kPluginKinds[i].name) != kPluginKindNames[i]) return false;
    return true;
}
static_assert(names_match_public_list(), "hosts register files under the names of tdn/plugin_kinds.h");

// Names are compared over their first 31 characters.
constexpr size_t kPluginNameCompare = 31;

// The order in which all extension plugins are unloaded at shut-down.
constexpr auto kUnloadOrder = [] {
    using enum PluginKind;
    return std::array{OpenCL,      CUDA,           PhysX3,          PhysX4,     PhysX5,
                      FleX,        FFmpeg,         GpuMonitor,      FMOD,       DemoLib,
                      AntTweakBar, LeapMotion,     ArtifactScanner, FreeTypeGL, Spout,
                      heman,       LogitechLedSdk, AsusAuraSdk,     OpenVR,     ImageMagick,
                      Bullet3,     Box2D,          FreeImage,       Assimp,     FBX};
}();
static_assert(kUnloadOrder.size() == kPluginKindCount);

std::atomic<tdc::Plugin*> g_imagemagick{nullptr};
// Held by every texture release that calls into the image plugin, and by its unbinding: a plugin is
// unbound before it is deleted, so no release calls into a plugin (or file) that is gone.
std::mutex g_imagemagick_release_mutex;

// The texture-release hook while an image plugin is bound: its cleanup of the texture's data.
void release_through_imagemagick(const void* data) {
    std::lock_guard lock(g_imagemagick_release_mutex);
    auto* plugin = dynamic_cast<tdc::ImageMagickPlugin*>(g_imagemagick.load(std::memory_order_acquire));
    if (plugin) plugin->texture_cleanup(static_cast<tdc::TextureData*>(const_cast<void*>(data)));
}

void bind_imagemagick(tdc::Plugin* plugin) {
    std::lock_guard lock(g_imagemagick_release_mutex);
    g_imagemagick.store(plugin);
    set_texture_data_release(release_through_imagemagick);
}

void unbind_imagemagick(tdc::Plugin* plugin) {
    std::lock_guard lock(g_imagemagick_release_mutex);
    tdc::Plugin* expected = plugin;
    if (g_imagemagick.compare_exchange_strong(expected, nullptr)) set_texture_data_release(nullptr);
}

// Copies the records into the engine's cache when `kernel` is the engine's kernel. Called before a
// plugin is deleted, so that no getter finds a deleted plugin in the cache.
void publish_records(Kernel* kernel) {
    EngineState* engine = engine_state_get();
    if (engine->kernel.get() == kernel) engine_state_refresh_plugin_cache(engine);
}

// The video plugin plays its sound through the audio plugin: it lets go of the audio plugin before
// that is unloaded, so that no decoder calls into a file that is gone. Under the plugin lock.
void detach_audio_from_video(Kernel& kernel, tdc::Plugin* plugin) {
    if (!plugin || kernel_plugin_record(kernel, PluginKind::FMOD).plugin != plugin) return;
    if (auto* video =
            dynamic_cast<tdc::FfmpegPlugin*>(kernel_plugin_record(kernel, PluginKind::FFmpeg).plugin))
        video->set_audio_plugin(nullptr);
}

// Clears every record that holds the plugin, and the ImageMagick pointer when it is that plugin.
void unbind_plugin(Kernel& kernel, tdc::Plugin* plugin) {
    for (PluginRecord& r : kernel.plugins)
        if (r.plugin == plugin) r.plugin = nullptr;
    unbind_imagemagick(plugin);
}

// The record the plugin binds to: the empty record of the kind with its type and name.
PluginRecord* bind_plugin(Kernel& kernel, tdc::Plugin* plugin) {
    const char* name = plugin->get_name();
    for (const PluginKindInfo& k : kPluginKinds) {
        if (k.type != plugin->get_type() || std::strncmp(name, k.name, kPluginNameCompare) != 0) continue;
        PluginRecord& r = kernel.plugins[k.record];
        if (r.plugin) return nullptr;  // the first loaded wins
        r.plugin = plugin;
        if (k.kind == PluginKind::ImageMagick) bind_imagemagick(plugin);
        return &r;
    }
    return nullptr;
}

const Window3d* window_using_renderer(Kernel& kernel, const tdc::Plugin* plugin) {
    if (!kernel.app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel.app_data->window_list_lock);
    for (const Window3d* w : kernel.app_data->windows)
        if (w && w->renderer && static_cast<const tdc::Plugin*>(w->renderer) == plugin) return w;
    return nullptr;
}

}  // namespace

const PluginKindInfo& plugin_kind_info(PluginKind kind) { return kPluginKinds[static_cast<size_t>(kind)]; }

const PluginKindInfo* plugin_kind_by_name(const char* name) {
    if (!name) return nullptr;
    for (const PluginKindInfo& k : kPluginKinds)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

PluginRecord& kernel_plugin_record(Kernel& kernel, PluginKind kind) {
    return kernel.plugins[plugin_kind_info(kind).record];
}

std::atomic<tdc::Plugin*>& engine_state_plugin_slot(EngineState& engine, PluginKind kind) {
    return engine.plugin_cache[plugin_kind_info(kind).slot];
}

tdc::Plugin* imagemagick_plugin() { return g_imagemagick.load(std::memory_order_acquire); }

bool kernel_register_plugin_filename(Kernel* kernel, const char* kind, const char* file_name) {
    if (!kernel) return false;
    if (!kind || !file_name) {
        Utils::tracef_warning("register_plugin_filename: a plugin kind and a file name are needed.");
        return false;
    }
    const PluginKindInfo* info = plugin_kind_by_name(kind);
    if (!info) {
        Utils::tracef_warning(
            "register_plugin_filename: unknown plugin kind \"%s\" (file %s not registered).", kind,
            file_name);
        return false;
    }
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    kernel->plugins[info->record].file_name = file_name;
    return true;
}

bool kernel_set_python_plugin_filename(Kernel* kernel, const char* file_name, int major, int minor) {
    if (!kernel) return false;
    if (!file_name || !*file_name) {
        Utils::tracef_warning("Python %d.%d plugin file name: none given.", major, minor);
        return false;
    }
    size_t index;
    if (major == 2) {
        index = 0;
    } else if (major == 3 && minor >= 7 && minor <= 13) {
        index = static_cast<size_t>(minor - 7) + 1;
    } else {
        Utils::tracef_warning("Python %d.%d plugin file name: no such Python version.", major, minor);
        return false;
    }
    kernel->python_plugin_files[index] = file_name;
    return true;
}

tdc::Plugin* kernel_load_plugin(Kernel* kernel, const char* file_name) {
    if (!kernel) return nullptr;
    if (!file_name) {
        Utils::tracef_warning("kernel_load_plugin: no plugin file name.");
        return nullptr;
    }
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    tdc::Kernel& core = tdc::Kernel::get();
    tdc::Plugin* plugin = core.load_plugin(file_name, 1, kernel->load_plugin_use_search_path);
    if (!plugin) {
        Utils::tracef_warning("Plugin file %s not loaded: %s", file_name, core.last_load_error().c_str());
        return nullptr;
    }

    tdc::TextureMgr& textures = tdc::TextureMgr::get();
    tdc::Plugin* previous_codec = textures.image_codec_plugin();
    const bool codec = plugin->get_type() == tdc::PLUGIN_TYPE_IMAGE_CODEC;
    if (codec) textures.register_image_codec_plugin(plugin);
    bind_plugin(*kernel, plugin);

    plugin->initialize();
    if (plugin->start()) return plugin;

    // A plugin that cannot start is of no use to its family: undo the load so that the record,
    // the codec registration and the cache are as before, and a later getter call may retry.
    Utils::tracef_warning("Plugin %s (file %s) failed to start and was unloaded.", plugin->get_name(),
                          file_name);
    unbind_plugin(*kernel, plugin);
    if (codec) {
        textures.unregister_image_codec_plugin(plugin);
        if (previous_codec) textures.register_image_codec_plugin(previous_codec);
    }
    plugin->terminate();
    core.unload_plugin(plugin);
    return nullptr;
}

int kernel_unload_plugin(Kernel* kernel, u32 plugin_id) {
    if (!kernel) return 0;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    tdc::Plugin* plugin = tdc::PluginMgr::get().get_plugin(plugin_id);
    if (!plugin) {
        Utils::tracef_warning("unload_plugin: no plugin with id %u.", plugin_id);
        return -1;
    }
    if (const Window3d* w = window_using_renderer(*kernel, plugin)) {
        Utils::tracef_warning("unload_plugin: plugin %u (%s) is the renderer of %s and stays loaded.",
                              plugin_id, plugin->get_name(), window3d_label(*w).c_str());
        return -1;
    }

    detach_audio_from_video(*kernel, plugin);
    plugin->stop();
    plugin->terminate();

    if (plugin->get_type() == tdc::PLUGIN_TYPE_IMAGE_CODEC) {
        PluginRecord& r = kernel_plugin_record(*kernel, PluginKind::FreeImage);
        if (r.plugin == plugin) r.plugin = nullptr;
        tdc::TextureMgr::get().unregister_image_codec_plugin(plugin);
    }

    // A scripting plugin may be held by the kernel, by windows and process-wide: all forget it.
    if (auto* script = dynamic_cast<KmodScript*>(plugin)) {
        kernel_forget_script_plugin(kernel, script);
        return tdc::PluginMgr::get().unload_plugin(plugin);
    }

    unbind_plugin(*kernel, plugin);
    publish_records(kernel);
    return tdc::Kernel::get().unload_plugin(plugin);
}

bool unload_extension_plugins(Kernel* kernel) {
    if (!kernel) return false;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    for (PluginKind kind : kUnloadOrder) {
        PluginRecord& r = kernel_plugin_record(*kernel, kind);
        tdc::Plugin* plugin = r.plugin;
        if (!plugin) continue;
        if (kind == PluginKind::GpuMonitor && !plugin->stop_is_enabled()) continue;
        detach_audio_from_video(*kernel, plugin);
        plugin->stop();
        plugin->terminate();
        unbind_plugin(*kernel, plugin);
        // The texture manager must not keep a codec that is about to be deleted.
        if (kind == PluginKind::FreeImage) tdc::TextureMgr::get().unregister_image_codec_plugin(plugin);
        publish_records(kernel);
        tdc::Kernel::get().unload_plugin(plugin);
    }
    unload_lua_core_plugin(kernel);
    unload_wren_core_plugin(kernel);
    unload_python27_plugin(kernel);
    kernel->python3_plugins.fill(nullptr);  // their loader unloads them
    return true;
}

void engine_state_refresh_plugin_cache(EngineState* engine) {
    if (!engine) return;
    Kernel* kernel = engine->kernel.get();
    if (!kernel) {
        for (auto& slot : engine->plugin_cache) slot.store(nullptr, std::memory_order_release);
        return;
    }
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    for (const PluginKindInfo& k : kPluginKinds)
        engine->plugin_cache[k.slot].store(kernel->plugins[k.record].plugin, std::memory_order_release);
}

tdc::Plugin* engine_state_load_plugin(EngineState* engine, const char* file_name) {
    Kernel* kernel = engine ? engine->kernel.get() : nullptr;
    if (!kernel) return nullptr;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    tdc::Plugin* plugin = kernel_load_plugin(kernel, file_name);
    engine_state_refresh_plugin_cache(engine);
    return plugin;
}

int engine_state_unload_plugin(EngineState* engine, u32 plugin_id) {
    Kernel* kernel = engine ? engine->kernel.get() : nullptr;
    if (!kernel) return 0;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    const int result = kernel_unload_plugin(kernel, plugin_id);
    engine_state_refresh_plugin_cache(engine);
    return result;
}

bool engine_state_plugins_unload_all(EngineState* engine) {
    Kernel* kernel = engine ? engine->kernel.get() : nullptr;
    if (!kernel) return false;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    unload_lua_core_plugin(kernel);
    unload_wren_core_plugin(kernel);
    unload_python27_plugin(kernel);
    detach_audio_from_video(*kernel, kernel_plugin_record(*kernel, PluginKind::FMOD).plugin);
    tdc::Kernel::get().stop_all_plugins();
    unload_extension_plugins(kernel);
    engine_state_refresh_plugin_cache(engine);
    return true;
}

tdc::Plugin* engine_state_get_plugin(EngineState* engine, PluginKind kind, bool* loaded_now) {
    if (loaded_now) *loaded_now = false;
    if (!engine) return nullptr;
    std::atomic<tdc::Plugin*>& slot = engine_state_plugin_slot(*engine, kind);
    if (tdc::Plugin* p = slot.load(std::memory_order_acquire)) return p;
    Kernel* kernel = engine->kernel.get();
    if (!kernel) return nullptr;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    if (tdc::Plugin* p = slot.load(std::memory_order_acquire)) return p;  // loaded while we waited
    // A copy: the plugin's start may register files itself.
    const std::string file = kernel_plugin_record(*kernel, kind).file_name;
    if (file.empty()) return nullptr;
    if (!kernel_load_plugin(kernel, file.c_str())) return nullptr;
    engine_state_refresh_plugin_cache(engine);
    tdc::Plugin* p = slot.load(std::memory_order_acquire);
    if (loaded_now) *loaded_now = p != nullptr;
    if (!p) {
        const PluginKindInfo& info = plugin_kind_info(kind);
        Utils::tracef_debug("%s: plugin file %s holds no free \"%s\" plugin.",
                            info.getter ? info.getter : info.name, file.c_str(), info.name);
    }
    return p;
}

bool engine_state_ensure_gpu_monitor_plugin(EngineState* engine) {
    return engine_state_get_plugin(engine, PluginKind::GpuMonitor) != nullptr;
}

tdc::GpuMonitor* engine_state_get_gpu_monitor(EngineState* engine) {
    tdc::Plugin* plugin = engine_state_get_plugin(engine, PluginKind::GpuMonitor);
    if (!plugin) return nullptr;
    auto* monitor = dynamic_cast<tdc::GpuMonitor*>(plugin);
    if (!monitor)
        Utils::tracef_warning("Plugin %s reports the GPU-monitor type without the GPU-monitor interface.",
                              plugin->get_name());
    return monitor;
}

void engine_state_kill_gpu_monitor_plugin(EngineState* engine) {
    Kernel* kernel = engine ? engine->kernel.get() : nullptr;
    if (!kernel) return;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    tdc::Plugin* plugin = engine_state_plugin_slot(*engine, PluginKind::GpuMonitor).load();
    if (!plugin) return;
    plugin->stop();
    plugin->terminate();
    // The record goes with the slot, or the next refresh would bring the deleted plugin back.
    unbind_plugin(*kernel, plugin);
    engine_state_refresh_plugin_cache(engine);
    tdc::Kernel::get().unload_plugin(plugin);
}

#define TDN_PLUGIN_GETTER(getter, kind) \
    tdc::Plugin* getter() { return engine_state_get_plugin(engine_state_get(), PluginKind::kind); }
TDN_PLUGIN_GETTER(get_opencl_plugin, OpenCL)
TDN_PLUGIN_GETTER(get_physx3_plugin, PhysX3)

namespace {

// The PhysX 4 and 5 getters' step after a load: the plugin's directory is traced (Linux has no
// process-wide library search directory to set; plugin files find their libraries through their
// RUNPATH), then the plugin reads its information, whatever it answers.
template <class Traits>
tdc::Plugin* physx_getter(PluginKind kind) {
    bool loaded_now = false;
    tdc::Plugin* p = engine_state_get_plugin(engine_state_get(), kind, &loaded_now);
    if (!p || !loaded_now) return p;
    const char* directory = p->get_plugin_directory();
    Utils::tracef_debug("%s: plugin directory %s.", plugin_kind_info(kind).getter,
                        directory ? directory : "(none)");
    if (auto* family = dynamic_cast<typename Traits::Interface*>(p)) family->read_physx_info();
    return p;
}

}  // namespace

tdc::Plugin* get_physx4_plugin() { return physx_getter<tdc::physx::PhysX4Traits>(PluginKind::PhysX4); }
tdc::Plugin* get_physx5_plugin() { return physx_getter<tdc::physx::PhysX5Traits>(PluginKind::PhysX5); }
TDN_PLUGIN_GETTER(get_fmod_plugin, FMOD)
TDN_PLUGIN_GETTER(get_demolib_plugin, DemoLib)
TDN_PLUGIN_GETTER(get_leapmotion_plugin, LeapMotion)
TDN_PLUGIN_GETTER(get_freetypegl_plugin, FreeTypeGL)
TDN_PLUGIN_GETTER(get_spout_plugin, Spout)
TDN_PLUGIN_GETTER(get_logitech_led_sdk_plugin, LogitechLedSdk)
TDN_PLUGIN_GETTER(get_openvr_plugin, OpenVR)
TDN_PLUGIN_GETTER(get_asus_aura_sdk_plugin, AsusAuraSdk)
TDN_PLUGIN_GETTER(get_imagemagick_plugin, ImageMagick)
TDN_PLUGIN_GETTER(get_bullet3_plugin, Bullet3)
TDN_PLUGIN_GETTER(get_cuda_plugin, CUDA)
TDN_PLUGIN_GETTER(get_flex_plugin, FleX)
TDN_PLUGIN_GETTER(get_box2d_plugin, Box2D)
#undef TDN_PLUGIN_GETTER

// The video plugin is started once more when this getter loads it (its result is not read): a
// plugin loaded here receives start twice in a row, and nothing more on later calls.
tdc::Plugin* get_ffmpeg_plugin() {
    EngineState* engine = engine_state_get();
    if (!engine) return nullptr;
    std::atomic<tdc::Plugin*>& slot = engine_state_plugin_slot(*engine, PluginKind::FFmpeg);
    if (tdc::Plugin* p = slot.load(std::memory_order_acquire)) return p;
    Kernel* kernel = engine->kernel.get();
    if (!kernel) return nullptr;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    if (tdc::Plugin* p = slot.load(std::memory_order_acquire)) return p;
    tdc::Plugin* p = engine_state_get_plugin(engine, PluginKind::FFmpeg);
    if (p) p->start();
    return p;
}

}  // namespace tdn
