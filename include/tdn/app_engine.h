#pragma once
// The host's facade of the engine. It holds no state of its own: every method works on the
// process-wide engine object.

#include "tdn/export.h"
#include "tdn/types.h"

namespace tdc {
class GpuMonitor;
}

namespace tdn {

class TDN_API AppEngine {
public:
    // Lifecycle.
    bool init();
    bool cleanup();
    bool core3d_start();
    bool core3d_stop();

    // Naming, read by the kernel at core3d start.
    bool set_scripting_module_lib_prefix(const char* prefix);
    const char* get_scripting_module_lib_prefix();
    void set_xml_root_node_name(const char* name);
    const char* get_xml_root_node_name();
    void set_app_name(const char* name);
    const char* get_app_name();
    void set_platform_name(const char* name);
    const char* get_platform_name();
    bool set_forced_buffer_object_usage(u32 first, u32 second);

    // Kernel settings.
    void set_state_quit_demo_at_first_error(bool state);
    void set_load_plugin_use_seach_path_state(bool state);
    void core3d_set_render_black_screen_state(bool state);
    bool get_state_quit_demo_at_first_error();
    bool get_load_plugin_use_seach_path_state();
    int app_is_key_enabled(int key);

    // The new-scene request that scripts leave for the host.
    // Copies out each value whose destination is not null: the file name at most 1023 characters
    // (buffer of 1024), the text at most 63 (buffer of 64), the flag as 0 or 1.
    bool load_new_scene_get_data(char* file_name, u32* first, u32* second, int* flag, char* text);
    u32 load_new_scene_get_filename_len();
    bool load_new_scene_reset_data();

    // Plugins. Every method that changes the plugin records refreshes the engine's plugin cache.
    bool register_plugin_filename(const char* kind, const char* file_name);
    // The loaded plugin's id, 0 on failure.
    u32 load_plugin(const char* file_name);
    // -1 for an unknown id or a renderer still in use, else the core unload's result.
    int unload_plugin(u32 plugin_id);
    bool plugins_unload_all();
    bool unload_all_plugins();
    bool load_plugins_image_codec();
    bool unload_plugins_image_codec();
    bool load_plugins_3d_loader();
    bool unload_plugins_3d_loader();
    tdc::GpuMonitor* gpumon_get_plugin();
    void gpumon_kill_plugin();
    bool core3d_set_python_plugin_filename(const char* file_name, int major, int minor);
    bool core3d_set_python_27_plugin_filename(const char* file_name);
};

}  // namespace tdn
