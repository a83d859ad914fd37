#pragma once
// The host's facade of the engine. It holds no state of its own: every method works on the
// process-wide engine object.

#include "tdn/export.h"
#include "tdn/types.h"
#include "tdn/utils.h"

struct create_window3d_params;

namespace tdc {
class GpuMonitor;
class Renderer;
class RenderWindow;
class RendererGpu;
struct joystick_data;
}  // namespace tdc

namespace tdn {

// The header of an enciphered demo file: the magic "TDNZ", then four bytes of its own. The engine
// recognises such files by the magic only.
struct TDN_API tdn_ciphered_demofile_header {
    u8 magic[4] = {};
    u8 info[4] = {};

    tdn_ciphered_demofile_header() = default;
    tdn_ciphered_demofile_header(const tdn_ciphered_demofile_header& other) = default;
    tdn_ciphered_demofile_header& operator=(const tdn_ciphered_demofile_header& other);
    tdn_ciphered_demofile_header& operator=(tdn_ciphered_demofile_header&& other) noexcept;
};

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
    // False without a kernel.
    bool core3d_set_render_black_screen_state(bool state);
    bool get_state_quit_demo_at_first_error();
    bool get_load_plugin_use_seach_path_state();
    int app_is_key_enabled(int key);

    // The new-scene request that scripts leave for the host.
    // Copies out each value whose destination is not null: the file name at most 1023 characters
    // (buffer of 1024), the text at most 63 (buffer of 64), the flag as 0 or 1.
    bool load_new_scene_get_data(char* file_name, u32* first, u32* second, int* flag, char* text);
    u32 load_new_scene_get_filename_len();
    bool load_new_scene_reset_data();

    // Version, build date and the version a scene requires (-1: not required).
    void setVersion(i32 major, i32 minor, i32 patch, i32 build);
    i32 getVersionMajor();
    i32 getVersionMinor();
    i32 getVersionPatch();
    i32 getVersionBuild();
    // Keeps at most 127 characters; null is ignored.
    void setBuildDate(const char* text);
    const char* getBuildDate();
    i32 getRequiredVersionMajor();
    i32 getRequiredVersionMinor();
    i32 getRequiredVersionPatch();
    i32 getRequiredVersionBuild();
    bool isRequiredVersionSupported();
    // The version a scene file requires, read from its root (whole file, or a text): false without
    // a kernel, for a null or empty path, a file that does not open or a scene that gives none.
    bool readXmlSceneVersionRequired(const char* path);
    bool readXmlSceneVersionRequiredFromMemory(const char* text);
    // Hands the data to the GUI's new-version window, clears the new-version flag and keeps each
    // non-null text as the new title, message or download address.
    void display_new_version_window(bool show, const char* title, const char* message, const char* address);

    // Directories, names and platform. Texts are copied; a null text is ignored. The returned
    // texts stay valid until the next call of the matching setter.
    void set_command_line(const char* text);
    const char* get_command_line();
    bool set_app_directory(const char* dir);
    const char* get_app_directory();
    bool set_scripting_libs_directory(const char* dir);
    const char* get_scripting_libs_directory();
    bool set_demo_dir(const char* dir);
    void set_hw_platform(const char* text);
    const char* get_hw_platform();
    void set_lua_scripts_share_state(bool state);

    // Renderer and error settings.
    void core3d_set_renderer_options(const char* text);
    bool set_check_opengl_errors_state(u32 window, bool state);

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
    // Bare plugin file names are also looked for in these directories while the search-path
    // state is on.
    void add_dir_to_plugin_search_path(const char* dir);
    // The base operations on every plugin the core library has loaded.
    void initialize_all_plugins();
    void terminate_all_plugins();
    void start_all_plugins();
    void stop_all_plugins();
    bool load_core_image_plugins();
    tdc::GpuMonitor* gpumon_get_plugin();
    void gpumon_kill_plugin();
    bool core3d_set_python_plugin_filename(const char* file_name, int major, int minor);
    bool core3d_set_python_27_plugin_filename(const char* file_name);

    // Scripts. Scripting plugins: the plugin ids returned are 0 on failure; every unload leaves no
    // window holding the plugin. Python versions are (2, any minor) and (3, 7) to (3, 13).
    u32 load_lua_core_plugin();
    int unload_lua_core_plugin();
    u32 load_python_27_plugin(const char* file_name);
    bool core3d_python_27_init(const char* file_name);
    u32 load_python_plugin(const char* file_name, int major, int minor);
    bool core3d_python_init(const char* file_name, int major, int minor);
    int unload_python_27_plugin();
    int unload_python_plugin(int major, int minor);
    // False when that plugin is not loaded.
    bool core3d_python_27_cleanup();
    bool core3d_python_cleanup(int major, int minor);
    // The Python 3 plugins that window compiles loaded for the whole process, 3.7 to 3.13.
    void python_plugins_unload();
    // A null or empty text changes nothing (true).
    bool python27_set_home_dir(const char* dir);
    bool python_set_home_dir(const char* dir, int major, int minor);
    bool python_set_path(const char* path, int major, int minor);
    // The most memory, in bytes, that each Lua state made from now on may hold (1 GiB until set):
    // an allocation past it fails as the script error "not enough memory". Reaches the Lua plugins
    // loaded now and those made later; states already made keep theirs. 0 changes nothing.
    void set_lua_memory_limit(u64 bytes);
    u64 get_lua_memory_limit();
    // The window's master Lua state, made once with the window's Lua plugin.
    bool lua_scripts_init_master_state(u32 window_id);
    // Queues a copy of the text; a window's next frame runs it with its plugin of the language.
    // Any host thread may call it. False without a kernel or for a null text.
    bool core3d_execute_script_command(const char* text, SCRIPT_LANGUAGE language);
    // Compiles the text without running it, with the first window that is not a worker window
    // (Lua, or the Python 3 plugins from 3.13 down); false for other languages.
    bool core3d_check_script_command(const char* text, SCRIPT_LANGUAGE language);
    // Queues a call of the Lua global function `name` in the current window's master state; the
    // window's next frame makes it (a host thread never runs in a state the render thread uses).
    // True once queued; false without a kernel, a current window, its Lua plugin or a name.
    bool lua_call_func(const char* name, bool check_only);
    // Stops running scripts: a Lua script or Wren fiber that runs now, or starts before the engine
    // begins its next frame or its stop, fails with the error "script interrupted" (traced like any
    // script error); the frame or the stop then goes on. Any thread may call it, also a signal
    // handler: it only sets a flag.
    void request_script_interrupt();

    // Traces and log messages.
    // Trace levels: 1 errors only, 2 with warnings, 3 with normal traces, 4 with debug traces.
    // `append` keeps what an existing file holds.
    bool init_traces(const char* file_name, u32 level, bool append);
    bool open_tracefile(const char* file_name, bool append);
    bool close_tracefile();
    // 0: the text alone; 1: time of day and level before it.
    bool traces_set_header_type(u32 type);
    void write_traces_to_file(bool on);
    void send_traces_to_terminal(bool on);
    // Empties the captured trace texts.
    bool cleanup_traces();
    // The log manager's traces; the formatting forms cut the text at 4095 characters.
    void trace(const char* text);
    void simple_tracef(const char* format, ...) TDN_PRINTF(2, 3);
    void tracef(const char* format, ...) TDN_PRINTF(2, 3);
    void tracef_warning(const char* format, ...) TDN_PRINTF(2, 3);
    void tracef_error(const char* format, ...) TDN_PRINTF(2, 3);
    void tracef_debug(const char* format, ...) TDN_PRINTF(2, 3);
    void trace_install_callback(TraceCallback callback, void* user_data);

    // The scripting-trace log and the in-memory scripting-trace text.
    bool init_scripting_traces(const char* file_name, bool append);
    bool free_scripting_traces();
    void scripting_trace(const char* text);
    void scripting_tracef(const char* format, ...) TDN_PRINTF(2, 3);
    bool add_scripting_trace(const char* text, bool line_end);
    void clear_scripting_traces();
    // A copy that stays valid until this thread's next get_scripting_traces.
    const char* get_scripting_traces();
    const char* get_copyright_info();

    // The message lists of shader and script errors and the log-messages file.
    bool log_messages_init(const char* file_name, bool append);
    bool log_messages_free();
    bool log_messages_open_file();
    bool log_messages_close_file();
    void log_messages_write_to_file();
    void log_messages_clear_all();
    u32 log_messages_gpu_program_get_num();
    u32 log_messages_script_lua_get_num();
    u32 log_messages_script_python_get_num();
    // Valid until the list is cleared; null for an index that is not below the count.
    const char* log_messages_gpu_program_get(u32 index);
    const char* log_messages_script_lua_get(u32 index);
    const char* log_messages_script_python_get(u32 index);
    // The Wren list (never written to the log-messages file), for hosts that report it.
    u32 log_messages_script_wren_get_num();
    const char* log_messages_script_wren_get(u32 index);

    // 3D windows. Ids are window ids: 0 names the only window, or else the calling thread's window.
    // Every creation form answers the new window's id, 0 on failure. A shared window id below 0
    // means none. The flags and the two integers go to the renderer; the first flag is also kept
    // in the window.
    u32 core3d_create_window3d(void* native_handle, void* native_window, bool worker, int shared_window_id,
                               int width, int height, int color_bits, int depth_bits, const char* msaa,
                               int integer1, int integer2, bool flag1, bool flag2, bool flag3);
    // The fourth flag and the parameter record are not used.
    u32 core3d_create_window3d_v2(const char* renderer_plugin_file, void* native_handle, void* native_window,
                                  bool worker, int shared_window_id, int width, int height, int color_bits,
                                  int depth_bits, const char* msaa, int integer1, int integer2, bool flag1,
                                  bool flag2, bool flag3, bool flag4, u32 gpu_index,
                                  const create_window3d_params* params);
    u32 core3d_create_window3d_v3(const char* renderer_plugin_file, void* native_handle, void* native_window,
                                  bool worker, int shared_window_id, int width, int height, int color_bits,
                                  int depth_bits, const char* msaa, int integer1, int integer2, bool flag1,
                                  bool flag2, bool flag3, bool flag4, bool flag5, u32 gpu_index,
                                  const create_window3d_params* params);
    u32 core3d_create_window3d_v4(const char* renderer_plugin_file, void* native_handle, void* native_window,
                                  bool worker, int shared_window_id, int width, int height, int color_bits,
                                  int depth_bits, const char* msaa, int integer1, int integer2, bool flag1,
                                  bool flag2, bool flag3, bool flag4, bool flag5, bool flag6, bool flag7,
                                  bool flag8, u32 gpu_index, const create_window3d_params* params);
    // The flag after the msaa text goes to the render-window description.
    u32 core3d_create_window3d_v5(const char* renderer_plugin_file, void* native_handle, void* native_window,
                                  bool worker, int shared_window_id, int width, int height, int color_bits,
                                  int depth_bits, const char* msaa, bool window_flag, int integer1,
                                  int integer2, bool flag1, bool flag2, bool flag3, bool flag4, bool flag5,
                                  bool flag6, bool flag7, bool flag8, u32 gpu_index,
                                  const create_window3d_params* params);
    // A window owned by the calling thread that shares the source window's context.
    u32 core3d_create_worker_window3d(int source_window_id);
    // Creates nothing: 0.
    u32 core3d_create_window3d_osx(void* handle);
    bool core3d_kill_window3d(int window_id);
    // The first window created with this native window (the second handle); 0 when none.
    u32 core3d_get_window3d_from_handle(void* native_handle, void* native_window);
    bool core3d_apply_window3d_ctx(int window_id, bool make);
    bool core3d_display_window3d_framebuffer(int window_id);
    // With drop, waits until the window's frame thread has released its OpenGL context; the caller
    // may then make it current on itself and must release it before calling again without drop,
    // which hands it back. Refused (false) on the window's own render thread and on windows that
    // do not render with OpenGL.
    bool core3d_drop_window3d_render_contex(int window_id, bool drop);
    // Binds the window to the scene's window record at that index.
    bool core3d_connect_window3d_with_scene3d(int window_id, int window_record_index);
    // The window's last presented image, 8-bit RGBA rows from the top: its size goes to width and
    // height (either may be null), and when `rgba` is not null the pixels are copied into it, which
    // must hold `size` bytes, at least width * height * 4. False without such a window, without a
    // presented image, or when the buffer is too small (then nothing is copied).
    bool core3d_get_window3d_presented_image(int window_id, u8* rgba, u64 size, u32* width, u32* height);
    // -1 clears the server window.
    // The window's renderer, render window and GPU device; null without such a window.
    tdc::Renderer* core3d_get_renderer(int window_id);
    tdc::RenderWindow* core3d_get_render_window(int window_id);
    tdc::RendererGpu* core3d_get_renderer_gpu(int window_id);
    // Kept in the window for the host's window code; the engine applies neither.
    bool core3d_win32_set_window_style_and_menu(int window_id, u32 style, bool menu);
    bool core3d_win32_set_window_size_no_dpi_scaling(int window_id, u32 width, u32 height);
    // Texture sharing: the render target that the window's scripts offered
    // (tdn_gpu_render_target_use_with_syphon). 0 or false without a window or an offered target.
    u32 core3d_syphon_get_gl_texture_name(int window_id);
    i32 core3d_syphon_get_gl_texture_width(int window_id);
    i32 core3d_syphon_get_gl_texture_height(int window_id);
    // Copies the offered target's colour into the window's framebuffer; the renderer's answer.
    bool core3d_syphon_blit_render_target_color_buffer(int window_id);
    bool core3d_set_server_window3d(int window_id);
    bool core3d_cleanup_server_scene_graph();

    // Scene files. Every method answers false (or null) without a kernel state, and the loaders
    // also without a scene holder.
    // A null or empty path loads the default demo with the width and height, and so does an empty
    // file; otherwise the demo directory and the scene path follow the path.
    bool core3d_load_xml_scene_graph(const char* path, int width, int height);
    // `size` 0: up to the terminating zero. The demo directory and the scene path stay.
    bool core3d_load_xml_scene_graph_from_memory(const char* text, u64 size, int width, int height);
    // The same setting as set_state_quit_demo_at_first_error.
    void core3d_abort_compile_at_first_error(bool state);
    // The demo's own zip file; null clears it, and the getter answers null while it is empty.
    void core3d_set_main_scene_zip_filename(const char* name);
    const char* core3d_get_main_scene_zip_filename();
    // The demo's own zip in memory, named "::zip::" by scene files; kept without a copy, so the
    // host keeps the buffer alive while the demo runs.
    void core3d_set_main_scene_zip_buffer(unsigned char* buffer, u64 size);
    unsigned char* core3d_get_main_scene_zip_buffer(u64* size);
    // At least 13 bytes beginning with "TDNB".
    bool core3d_is_binary_scene_file(const char* path);
    bool core3d_is_binary_scene_buffer(const unsigned char* buffer, u64 size);
    // The built-in error demo (a window of 850 by 300 saying that loading failed).
    bool core3d_load_error_xml_scene_graph();
    // XML probes: a product file has a first element named exactly "tordane" or "zephiro"; a
    // valid text parses and holds an element. Sizes are byte counts of the text.
    bool core3d_is_xml_scene_graph(const char* path);
    bool core3d_is_xml_scene_graph_from_memory(const char* text, u64 size);
    bool core3d_is_tordane_xml(const char* path);
    bool core3d_is_tordane_xml_from_memory(const char* text, u64 size);
    bool core3d_is_xml_valid(const char* path);
    bool core3d_is_xml_valid_from_memory(const char* text, u64 size);
    // xml: a valid product text; otherwise a binary scene (at least 13 bytes beginning "TDNB").
    bool core3d_is_scene_file_from_memory(const unsigned char* buffer, u64 size, bool xml);
    // The same tests on an entry of a zip file or of a zip archive in memory.
    bool core3d_is_zip_scene_file(const char* zip_path, const char* entry, bool xml);
    bool core3d_is_zip_scene_file_from_memory(const unsigned char* zip, u64 zip_size, const char* entry,
                                              bool xml);
    // More than 8 bytes, beginning with "TDNZ".
    bool core3d_is_ciphered_scene_file(const char* path);

    // GPU programs.
    // Compiles a stage text with the window's renderer (0: the only window, else the calling
    // thread's), making its context current for the call when it is not; the driver's message
    // goes to `error` (at most `error_size` bytes, terminated). False without such a window.
    bool core3d_is_gpu_program_shader_valid(int window, GPU_SHADER_TYPE stage, const char* text, char* error,
                                            u64 error_size);
    // Queues a new stage text (`length` bytes) for the program, unchecked, to be applied by the next
    // frame of a window of the program's layer; a name that is not empty renames the program then.
    bool core3d_update_gpu_program_shader(int program_id, const char* name, GPU_SHADER_TYPE stage,
                                          const char* text, u64 length);
    // For hosts that run a frame step by step: the live-coding poll at the window's time, then
    // the queued shader and script updates for that window. False without such a window.
    bool core3d_render_frame_live_coding_update(int window);

    // Binary scene files. Each key masks the image (a byte-wise exclusive or from byte 4 on); a null
    // key or one whose length has no low 32 bits set is not used. False without a scene holder.
    // Export replaces the file only once the whole image is written.
    bool core3d_export_binary_scene_file(const char* path, const u8* key1, u64 key1_length, const u8* key2,
                                         u64 key2_length);
    // Import registers the records only when the whole image is good.
    bool core3d_import_binary_scene_file(const char* path, const u8* key1, u64 key1_length, const u8* key2,
                                         u64 key2_length);
    // The caller's buffer is left as it is.
    bool core3d_import_binary_scene_buffer(const u8* buffer, u64 size, const u8* key1, u64 key1_length,
                                           const u8* key2, u64 key2_length);

    // Input events, forwarded by the host from its event thread while frames may run on another.
    // The mouse events answer false only without an engine; when no window matches they answer true
    // and change nothing. Mouse button 1 is the left button, 2 the right; other codes change no
    // button but still store the position and the flags.
    bool core3d_event_mouse_down(int window_id, u32 button, int x, int y, u32 flags);
    bool core3d_event_mouse_up(int window_id, u32 button, int x, int y, u32 flags);
    bool core3d_event_mouse_move(int window_id, int x, int y, u32 flags);
    bool core3d_event_mouse_move_with_delta(int window_id, int x, int y, u32 flags, int dx, int dy);
    // The delta is seen by the scripts of the window's next frame, and by that frame only.
    bool core3d_event_mouse_wheel(int window_id, int x, int y, int delta, u32 flags);
    bool core3d_window3d_get_mouse_cursor_mode(int window_id, u32* mode);
    bool core3d_window3d_enable_mouse_control(int window_id, int on);
    bool core3d_window3d_set_focus_state(int window_id, bool focused);
    // Joysticks 0 to 15 and buttons 0 to 31; other values are refused (false). The window
    // argument of the events is not used.
    bool core3d_joystick_set_initialized_state(u32 joystick, u32 state);
    bool core3d_set_num_joysticks(u32 count);
    u32 core3d_get_num_joysticks();
    // The record of joystick 0 or 1; record 0 for any other index; null without an engine. The
    // engine writes it from other threads: read it as a snapshot.
    tdc::joystick_data* core3d_get_joystick_data(u32 joystick);
    bool core3d_event_joystick_button_state(int window_id, u32 joystick, u32 button, u32 state);
    bool core3d_event_joystick_move(int window_id, u32 joystick, f32 x, f32 y);
    bool core3d_event_joystick_zmove(int window_id, u32 joystick, f32 z);
    // The keyboard of the window that id 0 names; keys by Windows virtual-key code.
    bool keyboard_clear_key_buffer_current_wind3d();
    bool keyboard_set_virtual_key_state_current_wind3d(u32 vk, u32 state);
    // The engine-wide signal queue (the scripts' signal calls use the same queue). 0 is no
    // signal: posting it answers false, and an empty queue gives it.
    bool core3d_post_signal(u32 value);
    u32 core3d_get_signal();
    // A window's signal queue: the first value without / with removing it; 0 when empty or
    // without such a window.
    u32 core3d_peek_signal_win3d(int window_id);
    u32 core3d_get_signal_win3d(int window_id);
    // Dropped files: names are copied (wide names at most 1023 characters); the notification
    // makes the next frame run the DRAG_N_DROP scripts.
    bool core3d_drop_files_add(const char* name);
    bool core3d_drop_files_add_w(const wchar_t* name);
    bool core3d_drop_files_notify();
    // The host resized the window: the render window follows, and the next frame runs the SIZE
    // scripts. False only without an engine.
    bool core3d_update_window_size(int window_id, u32 width, u32 height);

    // Window descriptions of the loaded scene, by index in the order the scene declared them. Out
    // of range (or without a kernel): 0, 0, null, false.
    u32 core3d_get_num_window3d();
    int core3d_get_window3d_width_by_index(u32 index);
    int core3d_get_window3d_height_by_index(u32 index);
    const char* core3d_get_window3d_name_by_index(u32 index);
    bool core3d_get_window3d_separate_render_thread(u32 index);
    // Out of range the getters below answer the scene's defaults where the scene has one (OpenGL
    // 2.1, alpha 1.0, 32/24 bits, "OpenGL", ...), else 0, false or null. Texts belong to the loaded
    // scene: copy them at once, they die when the scene is killed or the engine stops.
    u32 core3d_get_window3d_id_by_index(u32 index);
    int core3d_get_window3d_x_offset_by_index(u32 index);
    int core3d_get_window3d_y_offset_by_index(u32 index);
    int core3d_get_window3d_init_delay_by_index(u32 index);
    bool core3d_get_window3d_build_gl_ext_list_by_index(u32 index);
    bool core3d_get_window3d_display_waitscreen_by_index(u32 index);
    bool core3d_get_window3d_resizable_by_index(u32 index);
    bool core3d_get_window3d_menubar_by_index(u32 index);
    const char* core3d_get_window3d_vulkan_instance_layers_by_index(u32 index);
    const char* core3d_get_window3d_vulkan_instance_extensions_by_index(u32 index);
    const char* core3d_get_window3d_vulkan_device_layers_by_index(u32 index);
    const char* core3d_get_window3d_vulkan_device_extensions_by_index(u32 index);
    int core3d_get_window3d_style_by_index(u32 index);
    float core3d_get_window3d_progress_bar_percent_by_index(u32 index);
    const char* core3d_get_window3d_progress_bar_caption_by_index(u32 index);
    bool core3d_get_window3d_fullscreen_by_index(u32 index);
    bool core3d_get_window3d_use_desktop_resolution_by_index(u32 index);
    bool core3d_get_window3d_update_title_bar_by_index(u32 index);
    const char* core3d_get_window3d_title_by_index(u32 index);
    const char* core3d_get_window3d_shared_win3d_name_by_index(u32 index);
    const char* core3d_get_window3d_msaa_by_index(u32 index);
    int core3d_get_window3d_gl_version_major_by_index(u32 index);
    int core3d_get_window3d_gl_version_minor_by_index(u32 index);
    bool core3d_get_window3d_gl_core_profile_by_index(u32 index);
    bool core3d_get_window3d_gl_debug_profile_by_index(u32 index);
    bool core3d_get_window3d_gl_forward_compatible_by_index(u32 index);
    bool core3d_get_window3d_gl_context_no_error_by_index(u32 index);
    bool core3d_get_window3d_gl_context_robustness_by_index(u32 index);
    bool core3d_get_window3d_gl_context_release_none_by_index(u32 index);
    bool core3d_get_window3d_double_buffer_by_index(u32 index);
    bool core3d_get_window3d_sw_renderer_by_index(u32 index);
    bool core3d_get_window3d_vsync_by_index(u32 index);
    u64 core3d_get_window3d_gpu_index_by_index(u32 index);
    float core3d_get_window3d_alpha_by_index(u32 index);
    float core3d_get_window3d_dpi_scale_by_index(u32 index);
    int core3d_get_window3d_rpi_alpha_flag_by_index(u32 index);
    int core3d_get_window3d_render_timer_interval(u32 index);
    int core3d_get_window3d_color_bits(u32 index);
    int core3d_get_window3d_depth_bits(u32 index);
    bool core3d_get_window3d_syphon_enabled_state(u32 index);
    const char* core3d_get_window3d_renderer_type(u32 index);
    int core3d_get_window3d_vk_present_mode(u32 index);
    u32 core3d_get_window3d_vk_get_max_concurrent_frames(u32 index);
    const char* core3d_get_window3d_renderer_options(u32 index);
    // The id of the window connected to the first window record whose name equals `name` over at
    // most 127 characters; 0 for a null or empty name, no such record or no connected window.
    u32 core3d_get_window3d_id(const char* name);
    // The scene's enabled FRAME scripts; 0 without a kernel or scene.
    u32 core3d_get_num_active_frame_scripts();

    // Frames. Ids follow the window rule above; every method answers false without a kernel or
    // such a window.
    // Makes the window's scene live: builds its GPU programs, loads and uploads its textures and
    // compiles its scripts. False when one of them failed.
    bool core3d_compile_scene_window(int window);
    // One whole frame of `dt` seconds, presented, with the renderer's frame begin and end and the
    // VR plugin's frame calls. False when a step failed (with quit-at-first-error on, the frame
    // then stops at that step) or the frame could not be ended or presented.
    bool core3d_render_frame(int window, float dt);
    // The same with each of the three parts asked for or not.
    bool core3d_render_frame_v3(int window, float dt, bool present, bool frame_begin_end, bool vr);
    // A black window with a white bar, presented, while a demo loads.
    bool core3d_render_wait_screen(int window);
    bool core3d_render_frame_v2(int window, float dt, bool present);

    // The frame's steps, for a host that interleaves its own work. Call them in the frame's order:
    // begin, INIT, live-coding update, SIZE, immediate-mode scripts, TIMER, PREFRAME, FRAME, FRAME2,
    // end. A flagged step (SIZE, TIMER) answers true without running when its flag is not set.
    // The window's copy of the scene's records takes the scene again when it changed since. False
    // when the window has no copy.
    bool core3d_update_window3d_scene_data(int window);
    // Gives the scene holder its core scene when it has none yet; false without a window or a
    // scene holder.
    bool core3d_init_scene3d(int window);
    // Kills the scene with the window's renderer: every window's records are released and the core
    // scene is freed. False without a scene holder; true, with nothing done, when no window is found.
    bool core3d_cleanup_scene3d(int window);
    bool core3d_render_frame_begin(int window, float dt, bool make_current);
    bool core3d_render_frame_begin_v2(int window, float dt, bool make_current, bool frame_begin, bool vr);
    // Runs INIT whether it was pending or not, and clears INIT pending.
    bool core3d_render_frame_run_scripts_init(int window, float dt);
    // Runs INIT only while it is pending; false when it already ran.
    bool core3d_run_scripts_init(int window);
    bool core3d_render_frame_run_scripts_size(int window, float dt);
    // Runs the host's queued script commands.
    bool core3d_render_frame_run_im_scripts(int window);
    bool core3d_render_frame_can_run_scripts_timer(int window);
    bool core3d_render_frame_run_scripts_timer(int window);
    // A failed PREFRAME run answers false only while quit-at-first-error is on.
    bool core3d_render_preframe(int window, float dt);
    void core3d_enable_preframe_scripts(int window, bool on);
    bool core3d_render_frame_run_scripts_frame(int window, float dt);
    bool core3d_render_frame_run_scripts_frame2(int window, float dt);
    bool core3d_render_frame_end(int window, float dt);
    bool core3d_render_frame_end_v3(int window, float dt, bool frame_end, bool present, bool vr);
};

}  // namespace tdn
