#pragma once
// The kernel state behind the facade: everything that lives between init and cleanup.
//
// Each family's state has a type of its own, in the family's file, that owns what it holds (the
// window slots, the webcam slots, the lists of engine/owned_list.h) and says how it goes; cleanup
// calls the families' teardowns in order (see kernel.cpp).
//
// Lock map (each lock guards exactly what is listed):
//   KernelAppData::window_list_lock   the window list and its counts, the main window and the
//                                     server window (see engine/window3d.h)
//   KernelAppData::command_lock       the host's queued script commands
//   Kernel::script_lists_lock         the script threads (engine/script_thread_list.h), and each
//                                     whole operation on a listed vertex buffer: its lookup and
//                                     use, its creation and its kill (engine/geometry_lists.h)
//   Kernel::gpu_program_update_lock   the GPU-program shader update queue
//   Kernel::script_update_lock        the script update queue
//   Kernel::plugin_lock               the plugin records, the kernel's scripting-plugin pointers
//                                     (see engine/script_plugins.h), and every rewrite of the
//                                     engine object's plugin cache (see engine/plugins.h)
//   gui_lock (tdc/imgui.h)            the GUI contexts of every window, ImGui's current context
//                                     and its allocator: a leaf, held by each GUI operation around
//                                     its ImGui calls; no renderer is called and no other lock is
//                                     taken under it but the traces' own
//   These guard themselves, each with a lock of its own that is held for nothing but the list:
//   the webcam slots (engine/webcams.h), the current vertex-allocation record
//   (engine/vertex_alloc_record.h), the vertex buffers and mega geometries
//   (engine/geometry_lists.h), the script thread locks (engine/script_thread_list.h), the data
//   buffers (engine/data_buffers.h), the shared variables (engine/shared_variables.h), the network
//   messages and KernelAppData::core_messages (engine/guarded_queue.h), KernelAppData::signals,
//   ::dropped_files and every window's signals (engine/event_queues.h); the engine-wide signal
//   queue is the one queue of the host's, the scripts' and the utilities' signal calls.

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/event_queues.h"
#include "engine/geometry_lists.h"
#include "engine/grb_actor_sets.h"
#include "engine/guarded_queue.h"
#include "engine/kernel_lists.h"
#include "engine/message_lists.h"
#include "engine/script_thread_list.h"
#include "engine/shared_variables.h"
#include "engine/vertex_alloc_record.h"
#include "engine/webcams.h"
#include "engine/window_slots.h"
#include "tdc/devices.h"
#include "tdc/geometry.h"
#include "tdc/log.h"
#include "tdc/thread.h"
#include "tdc/types.h"

namespace os {
class JoystickDevice;
}
namespace tdc {
class Plugin;
}

namespace tdn {

class KmodScript;
class Scene3d;
struct Window3d;

using tdc::f32;
using tdc::i32;
using tdc::u32;
using tdc::u64;
using tdc::u8;

inline constexpr u32 kMaxJoysticks = 16;
inline constexpr u32 kPythonVersions = 8;  // 2.7, then 3.7 to 3.13

struct PluginRecord {
    tdc::Plugin* plugin = nullptr;
    std::string file_name;
};

struct KernelAppData {
    // Window list.
    WindowSlots windows;
    u32 window_capacity = kMaxWindows;
    u32 window_count = 0;
    u32 worker_window_count = 0;
    u32 window_compactions = 0;
    tdc::ThreadLock window_list_lock;

    std::string xml_root_tag = "tordane";
    std::string scene_path;
    std::string demo_dir;
    std::string app_name = "Tordane";
    std::string app_name_lower = "tordane";

    SignalQueue signals;
    // The message queue between the host and scripts, guarded by its own lock.
    GuardedQueue<Core3dMessage> core_messages;
    std::vector<std::unique_ptr<ScriptThread>> script_threads;  // under Kernel::script_lists_lock

    std::vector<HostScriptCommand> host_commands;
    tdc::ThreadLock command_lock;

    std::vector<std::unique_ptr<ScriptUpdateRecord>> script_updates;  // under Kernel::script_update_lock

    DroppedFiles dropped_files;

    KernelAppData();
    ~KernelAppData();
};

class Kernel {
public:
    Kernel();
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // Frees everything that lives between core3d start and stop; see kernel.cpp for the order.
    bool cleanup();

    std::array<PluginRecord, kPluginKindCount> plugins{};
    WebcamSlots webcams;

    SharedVariableList shared_variables;

    GuardedQueue<std::string> network_messages;

    MegaGeometryList mega_geometries;

    // New-scene request.
    std::string new_scene_file;
    u32 new_scene_a = 0xFFFFFFFFu;
    u32 new_scene_b = 0xFFFFFFFFu;
    bool new_scene_flag = false;
    std::string new_scene_text = "Off";

    // Main scene zip.
    std::string main_zip_file;
    void* main_zip_data = nullptr;
    u64 main_zip_size = 0;

    // The PhysX families' render sets, in creation order.
    GrbActorSetList physics_actor_sets;

    // Log-messages log (null until log_messages_init), its file name, and the four message lists
    // (GPU programs, Lua, Wren, other languages).
    tdc::LogPtr log_messages_log;
    std::string log_messages_file_name;
    MessageList messages_gpu_programs, messages_lua, messages_wren, messages_other;

    tdc::Trackball trackball;

    // The host's joystick events and the joystick poll write the records, frames read them: every
    // engine access to a record's fields is atomic (std::atomic_ref), see engine/input.cpp.
    std::array<tdc::joystick_data, kMaxJoysticks> joysticks{};
    std::atomic<u32> joystick_count{0};
    // The joystick opened by tdn_input_dxi_joystick_init, null when none is; used only by the
    // thread that opens, polls and lets it go (the scripts' thread).
    std::unique_ptr<os::JoystickDevice> joystick_device;

    f32 uptime = 0.0f;

    VertexBufferList vertex_buffers;

    DataBufferList data_buffers;

    ScriptThreadLockList script_thread_locks;

    NodeEditorSelection node_editor_selection;

    // The solver types of the next PhysX 4 and PhysX 5 scenes: any script thread may set one while
    // another creates a scene.
    std::atomic<u32> physx4_solver_type{0};
    std::atomic<u32> physx5_solver_type{1};

    // The wheel delta of the frame being rendered, read by the input API on any thread.
    std::atomic<i32> frame_wheel_delta{0};

    std::unique_ptr<KernelAppData> app_data;

    Window3d* server_window = nullptr;

    KmodScript* lua_plugin = nullptr;
    // The Lua core plugins that window compiles made for windows (the kernel's own too when it came
    // from one); they go at cleanup, once no record can point into their states.
    std::vector<KmodScript*> window_lua_plugins;
    KmodScript* wren_plugin = nullptr;
    KmodScript* python27_plugin = nullptr;
    std::array<KmodScript*, 7> python3_plugins{};  // 3.7 to 3.13

    std::array<std::string, kPythonVersions> python_plugin_files;
    std::array<std::string, kPythonVersions> python_homes;
    std::array<std::string, kPythonVersions> python_paths;

    bool quit_at_first_error = true;
    Window3d* main_window = nullptr;
    std::unique_ptr<Scene3d> scene;

    i32 required_version[4] = {-1, -1, -1, -1};

    bool started = false;
    // Reset here and at the first core3d start; the setters change it, every mesh creator copies it.
    VertexAllocRecord current_vertex_alloc_params;

    std::array<u32, 256> key_enabled{};
    // Whether the host checks dropped files for scene files; the engine never reads it.
    bool check_scene_file = true;
    std::atomic<bool> black_screen{false};  // set by the host, read by frame ends

    // The shader-update queue, in order (api/gpu/gpu_program_live_coding.h), and its length for a
    // quick look without the lock.
    std::vector<std::unique_ptr<ShaderUpdateRecord>> shader_updates;
    std::atomic<u32> shader_update_count{0};
    tdc::ThreadLock gpu_program_update_lock;
    tdc::ThreadLock script_update_lock;

    bool load_plugin_use_search_path = true;
    std::string renderer_options;
    bool check_opengl_errors = false;
    bool lua_share_state = false;
    bool new_version = false;  // set by the version check
    tdc::ThreadLock plugin_lock;

    char library_prefix[32] = "td_";

    // Guards the script-thread list (see the lock map above).
    tdc::ThreadLock script_lists_lock;

    // Set while cleanup waits for the script threads: scripts that loop poll it to end.
    std::atomic<bool> script_stop_requested{false};
};

void kernel_set_new_scene_data(Kernel* kernel, const char* name, u32 a, u32 b, int flag, const char* text);
void kernel_set_app_name(Kernel* kernel, const char* name);
bool scene_register_manager_textures(Kernel* kernel);
bool kernel_app_data_free_list(Kernel* kernel);
// The engine-wide signal queue: 0 is no signal and is refused (false); the pop answers 0 when the
// queue is empty or there is no kernel.
bool kernel_post_signal(Kernel* kernel, u32 signal);
u32 kernel_pop_signal(Kernel* kernel);

}  // namespace tdn
