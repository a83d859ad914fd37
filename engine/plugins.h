#pragma once
// Extension plugins: the 25 kinds, registration of their files, loading and binding, the getters
// that load a kind on first use, and unloading.
//
// Kernel::plugin_lock is held around every load, unload and cache refresh, so a getter called on
// several threads at once loads its kind once. Getters read their cache slot atomically without
// the lock; the cache is rewritten before a plugin is deleted, never after.

#include <array>
#include <atomic>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "tdc/plugin.h"

namespace tdc {
class GpuMonitor;
}

namespace tdn {

// In record order: the kind's position in Kernel::plugins.
enum class PluginKind : u32 {
    OpenCL,
    PhysX3,
    PhysX4,
    PhysX5,
    FFmpeg,
    GpuMonitor,
    FMOD,
    DemoLib,
    AntTweakBar,
    LeapMotion,
    ArtifactScanner,
    FreeTypeGL,
    Spout,
    heman,
    LogitechLedSdk,
    OpenVR,
    AsusAuraSdk,
    ImageMagick,
    Bullet3,
    CUDA,
    FleX,
    FreeImage,
    Assimp,
    FBX,
    Box2D,
};

struct PluginKindInfo {
    PluginKind kind;
    const char* name;       // registration name, and the name a plugin must report to be bound
    u32 record;             // index in Kernel::plugins
    u32 slot;               // index in EngineState::plugin_cache
    tdc::PLUGIN_TYPE type;  // the type a plugin must report to be bound
    const char* getter;     // the family operation that loads the kind on first use; null for none
};

// Record index and cache slot differ for most kinds: always go through this table.
inline constexpr std::array<PluginKindInfo, kPluginKindCount> kPluginKinds = {{
    {PluginKind::OpenCL, "OpenCL", 0, 1, tdc::PLUGIN_TYPE_COMPUTE, "get_opencl_plugin"},
    {PluginKind::PhysX3, "PhysX3", 1, 2, tdc::PLUGIN_TYPE_PHYSICS, "get_physx3_plugin"},
    {PluginKind::PhysX4, "PhysX4", 2, 3, tdc::PLUGIN_TYPE_PHYSICS, "get_physx4_plugin"},
    {PluginKind::PhysX5, "PhysX5", 3, 4, tdc::PLUGIN_TYPE_PHYSICS, "get_physx5_plugin"},
    {PluginKind::FFmpeg, "FFmpeg", 4, 5, tdc::PLUGIN_TYPE_VIDEO, "get_ffmpeg_plugin"},
    {PluginKind::GpuMonitor, "GpuMonitor", 5, 0, tdc::PLUGIN_TYPE_GPU_MONITOR,
     "engine_state_ensure_gpu_monitor_plugin"},
    {PluginKind::FMOD, "FMOD", 6, 7, tdc::PLUGIN_TYPE_AUDIO, "get_fmod_plugin"},
    {PluginKind::DemoLib, "DemoLib", 7, 8, tdc::PLUGIN_TYPE_GENERAL, "get_demolib_plugin"},
    {PluginKind::AntTweakBar, "AntTweakBar", 8, 6, tdc::PLUGIN_TYPE_GENERAL, "tdn_twbar_init"},
    {PluginKind::LeapMotion, "LeapMotion", 9, 9, tdc::PLUGIN_TYPE_GENERAL, "get_leapmotion_plugin"},
    {PluginKind::ArtifactScanner, "ArtifactScanner", 10, 10, tdc::PLUGIN_TYPE_GENERAL, "tdn_as_create"},
    {PluginKind::FreeTypeGL, "FreeTypeGL", 11, 11, tdc::PLUGIN_TYPE_GENERAL, "get_freetypegl_plugin"},
    {PluginKind::Spout, "Spout", 12, 12, tdc::PLUGIN_TYPE_GENERAL, "get_spout_plugin"},
    {PluginKind::heman, "heman", 13, 13, tdc::PLUGIN_TYPE_GENERAL, nullptr},
    {PluginKind::LogitechLedSdk, "LogitechLedSdk", 14, 14, tdc::PLUGIN_TYPE_GENERAL,
     "get_logitech_led_sdk_plugin"},
    {PluginKind::OpenVR, "OpenVR", 15, 16, tdc::PLUGIN_TYPE_GENERAL, "get_openvr_plugin"},
    {PluginKind::AsusAuraSdk, "AsusAuraSdk", 16, 15, tdc::PLUGIN_TYPE_GENERAL, "get_asus_aura_sdk_plugin"},
    {PluginKind::ImageMagick, "ImageMagick", 17, 17, tdc::PLUGIN_TYPE_GENERAL, "get_imagemagick_plugin"},
    {PluginKind::Bullet3, "Bullet3", 18, 18, tdc::PLUGIN_TYPE_GENERAL, "get_bullet3_plugin"},
    {PluginKind::CUDA, "CUDA", 19, 19, tdc::PLUGIN_TYPE_COMPUTE, "get_cuda_plugin"},
    {PluginKind::FleX, "FleX", 20, 20, tdc::PLUGIN_TYPE_PHYSICS, "get_flex_plugin"},
    {PluginKind::FreeImage, "FreeImage", 21, 23, tdc::PLUGIN_TYPE_IMAGE_CODEC, "load_plugins_image_codec"},
    {PluginKind::Assimp, "Assimp", 22, 21, tdc::PLUGIN_TYPE_3D_LOADER, "load_plugins_3d_loader"},
    {PluginKind::FBX, "FBX", 23, 22, tdc::PLUGIN_TYPE_3D_LOADER, "load_plugins_3d_loader"},
    {PluginKind::Box2D, "Box2D", 24, 24, tdc::PLUGIN_TYPE_GENERAL, "get_box2d_plugin"},
}};

const PluginKindInfo& plugin_kind_info(PluginKind kind);
// The kind registered under exactly this name (case-sensitive), or null.
const PluginKindInfo* plugin_kind_by_name(const char* name);
PluginRecord& kernel_plugin_record(Kernel& kernel, PluginKind kind);
std::atomic<tdc::Plugin*>& engine_state_plugin_slot(EngineState& engine, PluginKind kind);

// Stores the file for the kind named exactly `kind`; an empty file name is stored too.
bool kernel_register_plugin_filename(Kernel* kernel, const char* kind, const char* file_name);
// (2, any minor) names Python 2.7, (3, 7) to (3, 13) those versions; anything else is refused.
bool kernel_set_python_plugin_filename(Kernel* kernel, const char* file_name, int major, int minor);

// Loads a plugin file, binds the plugin to the empty record of the kind with its type and name,
// initialises and starts it. A plugin whose start fails is unbound and unloaded: null.
tdc::Plugin* kernel_load_plugin(Kernel* kernel, const char* file_name);
// -1 for an unknown id and for a renderer that a window still uses; otherwise the core unload's
// result. Every window's copy of an unloaded scripting plugin is cleared.
int kernel_unload_plugin(Kernel* kernel, u32 plugin_id);
// Unloads the plugins of all 25 kinds (a GPU monitor that does not allow stopping stays), then the
// Lua, Wren and Python 2.7 plugins, and forgets the Python 3 plugins.
bool unload_extension_plugins(Kernel* kernel);

// Copies the 25 record pointers into the cache in cache order; all null without a kernel.
void engine_state_refresh_plugin_cache(EngineState* engine);
// kernel_load_plugin / kernel_unload_plugin followed by a refresh, as one step under the lock.
tdc::Plugin* engine_state_load_plugin(EngineState* engine, const char* file_name);
int engine_state_unload_plugin(EngineState* engine, u32 plugin_id);
bool engine_state_plugins_unload_all(EngineState* engine);

// The getter every kind's getter goes through: the cached interface, else the kind's registered
// file is loaded once and the cache refreshed. Null without a kernel, an unregistered kind, a failed
// load, or a loaded plugin that did not bind to the kind. `loaded_now` (when not null) says whether
// this call loaded the plugin: false for a call that found it loaded, a concurrent first call
// included.
tdc::Plugin* engine_state_get_plugin(EngineState* engine, PluginKind kind, bool* loaded_now = nullptr);
bool engine_state_ensure_gpu_monitor_plugin(EngineState* engine);
tdc::GpuMonitor* engine_state_get_gpu_monitor(EngineState* engine);
// Stops, terminates and unloads the cached GPU monitor and clears its record and slot.
void engine_state_kill_gpu_monitor_plugin(EngineState* engine);

// The loaded "ImageMagick" plugin, kept process-wide for the release of texture data it made.
tdc::Plugin* imagemagick_plugin();

// Family getters of the kinds (those of the tweak bar and the artifact scanner are their families'
// exported functions; the image codec and the model loaders load through the facade).
tdc::Plugin* get_opencl_plugin();
tdc::Plugin* get_physx3_plugin();
tdc::Plugin* get_physx4_plugin();
tdc::Plugin* get_physx5_plugin();
tdc::Plugin* get_ffmpeg_plugin();
tdc::Plugin* get_fmod_plugin();
tdc::Plugin* get_demolib_plugin();
tdc::Plugin* get_leapmotion_plugin();
tdc::Plugin* get_freetypegl_plugin();
tdc::Plugin* get_spout_plugin();
tdc::Plugin* get_logitech_led_sdk_plugin();
tdc::Plugin* get_openvr_plugin();
tdc::Plugin* get_asus_aura_sdk_plugin();
tdc::Plugin* get_imagemagick_plugin();
tdc::Plugin* get_bullet3_plugin();
tdc::Plugin* get_cuda_plugin();
tdc::Plugin* get_flex_plugin();
tdc::Plugin* get_box2d_plugin();

}  // namespace tdn
