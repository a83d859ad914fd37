#pragma once
// 3D windows: the engine's side of one native window of the host, the kernel's list of at most 16
// windows, and the window-id rule that every operation taking a window id goes through.
//
// The window list, its counts, the main window and the server window change only under
// KernelAppData::window_list_lock, and every lookup scans the list under it too. A window belongs
// to the thread that created it; its frames may run on another thread (the host's render thread).

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "engine/event_queues.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "tdc/keyboard.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/thread.h"

struct create_window3d_params;
struct lua_State;

namespace tdc {
namespace aux {
class TripodVisualizerCamera;
class TripodVisualizerObject;
}  // namespace aux
}  // namespace tdc

namespace tdn {

class SceneRegistry;

inline constexpr u32 kWindowNameMax = 127;
inline constexpr u32 kMsaaTextMax = 63;
inline constexpr u32 kVulkanNameMax = 127;
inline constexpr u32 kScriptPluginSlots = 10;  // Lua, Wren, Python 2.7, Python 3.7 to 3.13

// Everything a window is created from. The flags and the two integers belong to the host and the
// renderer: the engine keeps only the first flag and hands the rest on.
struct Window3dCreateArgs {
    const char* renderer_file = nullptr;  // null or empty: the core OpenGL renderer
    tdc::Thread creating_thread;          // the calling thread unless set otherwise
    void* native_handle = nullptr;
    void* native_window = nullptr;
    u32 width = 0;
    u32 height = 0;
    const char* msaa = nullptr;  // null or empty: "Off"
    u8 window_flag = 0;          // the creation call's own description flag
    Window3d* shared = nullptr;  // the window whose context the new one shares
    i32 integers[2] = {0, 0};
    u8 flags[8] = {};
    u32 gpu_index = 0;
    const create_window3d_params* params = nullptr;
};

// Ids copied out of the node editor's selection, for callers that fetch them one at a time:
// exactly `count` of them (the array may be empty when count is 0; absent before the first read).
struct IdSnapshot {
    std::unique_ptr<i32[]> ids;
    u32 count = 0;
};

struct Window3d {
    Window3d();
    ~Window3d();
    Window3d(const Window3d&) = delete;
    Window3d& operator=(const Window3d&) = delete;

    u32 get_id() const { return id; }
    // Loads the renderer and makes the render window. A failure undoes the steps that ran, unloads
    // the renderer and leaves the window as constructed.
    bool create(const Window3dCreateArgs& args);
    // Releases the window's records, device, render window and renderer; always true.
    bool destroy();
    // Makes the window's context current on the calling thread, or releases it. Asking for a
    // context that is already current on the calling thread answers true at once.
    bool make_current(bool make);
    bool context_is_current() const { return context_thread_id.load(std::memory_order_acquire) != 0; }

    // The core node of that id in the registry copy when it is of `type` (or, for the families 5
    // and 6, one of their members); else null, and the miss is traced as the caller's failure.
    tdc::Node* node(u32 node_id, u32 type, const CallSite& site = CallSite::current());
    // The same with the node's own type compared exactly: a plane mesh is no node of type 6 here.
    tdc::Node* node_of_type(u32 node_id, u32 type, const CallSite& site = CallSite::current());
    // The same where id 0 names none (binding no texture, say): 0 answers null without a trace.
    tdc::Node* node_or_none(u32 node_id, u32 type, const CallSite& site = CallSite::current()) {
        return node_id ? node(node_id, type, site) : nullptr;
    }
    tdc::Node* get_gpu_program_node(u32 node_id) { return node(node_id, tdc::NODE_TYPE_GPU_PROGRAM); }
    tdc::Node* get_object_node(u32 node_id) { return node(node_id, tdc::NODE_TYPE_OBJECT); }
    tdc::Node* get_texture_node(u32 node_id) { return node(node_id, tdc::NODE_TYPE_TEXTURE); }

    std::unique_ptr<SceneRegistry> registry;  // the window's copy, made by create
    u32 layer = 0;
    u8 worker = 0;
    char name[kWindowNameMax + 1] = {};
    tdc::Renderer* renderer = nullptr;
    tdc::RendererGpu* gpu = nullptr;
    tdc::RenderWindow* render_window = nullptr;
    // The thread on which the window's context is current, 0 when it is current nowhere. Frame
    // threads and a thread that took the context over both write it.
    std::atomic<u32> context_thread_id{0};
    tdc::Thread owner_thread;
    void* native_handle = nullptr;
    void* native_window = nullptr;  // host window data; its first word is the native window
    // The context hand-over: the requester publishes the request with release order, the frame
    // thread acknowledges with release order once it has let the context go.
    std::atomic<bool> context_drop_request{false};
    std::atomic<bool> context_drop_acknowledged{false};
    // The thread that renders the window and so answers hand-over requests: the creating thread,
    // then whichever thread makes the context current while no hand-over is asked for.
    std::atomic<u32> render_thread_id{0};
    // Set by the one kill that claimed the window; read and written under the window-list lock.
    bool kill_claimed = false;
    f32 background_color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    i32 color_bits = 32;
    i32 depth_bits = 24;
    f32 alpha = 1.0f;
    f32 layered_marker = 0.0f;
    u8 first_context_flag = 0;
    tdc::Timer timer;
    std::unique_ptr<tdc::aux::TripodVisualizerCamera> tripod_camera;
    std::unique_ptr<tdc::aux::TripodVisualizerObject> tripod_object;

    // Input state: written by the host's event calls, read by frames and scripts on any thread.
    std::atomic<u8> left_button_down{0};
    std::atomic<u8> right_button_down{0};
    std::atomic<i32> mouse_x{0};  // client coordinates as the host reports them
    std::atomic<i32> mouse_y{0};
    std::atomic<i32> mouse_dx{0};
    std::atomic<i32> mouse_dy{0};
    // The last wheel value of the host not yet taken by a frame (see window3d_take_wheel_delta).
    std::atomic<i32> wheel_delta{0};
    std::atomic<u32> mouse_flags{0};
    std::atomic<u32> mouse_cursor_mode{1};
    std::atomic<u8> mouse_control{1};
    std::atomic<u8> focus_state{0};
    tdc::Keyboard keyboard;

    // Pass flags, read and cleared by the frame road.
    u8 init_pending = 1;
    u8 size_pending = 0;
    u8 preframe_on = 1;
    u8 frame_on = 1;
    u8 frame2_on = 1;
    u8 timer_allowed = 1;
    // Set when the window's GUI frame ended and its draw data wait to be drawn; cleared by a GUI
    // render that succeeded and by the window's frame end, on the window's frame thread.
    u8 imgui_render_pending = 0;
    // The node editor's selection buffers of the window's GUI, used on its frame thread only.
    IdSnapshot imnodes_selected_nodes;
    IdSnapshot imnodes_selected_links;

    // Timing, kept by frame begin.
    f32 elapsed_time = 0.0f;
    f32 frame_time = 0.0f;
    u64 frame_count = 0;
    u32 frames_in_period = 0;
    f32 time_in_period = 0.0f;
    u32 frame_rate = 0;
    u32 average_frame_rate = 0;

    f32 progress_bar_percent = 0.0f;
    char progress_bar_caption[256] = {};

    // Copies of the kernel's scripting plugins; the window does not own them.
    std::array<KmodScript*, kScriptPluginSlots> script_plugins{};
    lua_State* lua_master_state = nullptr;  // owned by the Lua plugin
    // The render target offered for texture sharing, by id (0: none); looked up in the window's
    // renderer at each use, so a killed target is never touched.
    std::atomic<u32> syphon_render_target_id{0};
    u32 win32_style = 0;
    u8 menu = 0;
    u32 no_dpi_scale_width = 0;
    u32 no_dpi_scale_height = 0;
    u32 id;
    SignalQueue signals;
};

// Window operations.
bool window3d_resize(Window3d* window, u32 width, u32 height);
bool window3d_registry_register_core_node(Window3d* window, tdc::Node* node);
KmodScript* window3d_get_lua_plugin(Window3d* window);
KmodScript* window3d_get_wren_plugin(Window3d* window);
KmodScript* window3d_get_python27_plugin(Window3d* window);
// (3, 7..13) the Python 3.minor plugin, (2, any) Python 2.7, anything else null.
KmodScript* window3d_get_python_plugin(Window3d* window, int major, int minor);
// The first signal, removed; 0 when there is none.
u32 window3d_pop_signal(Window3d* window);
bool window3d_reset_all_scripts(Window3d* window);
// Device sync, TERMINATE scripts, script reset, the artifact scanner's notice, then destroy.
bool window3d_shutdown(Kernel* kernel, Window3d* window);
void window3d_free(std::unique_ptr<Window3d> window);

// The window-id rule. 0 names the main window while exactly one window is listed (none after the
// main window was killed, until another is created), otherwise the listed window that the calling
// thread created; any other id the first listed window with that id.
Window3d* kernel_find_window3d_of_calling_thread(Kernel* kernel);
// The listed window that the calling thread created, also while it is the only one; else null.
Window3d* kernel_find_window3d_created_by_calling_thread(Kernel* kernel);
Window3d* kernel_get_window3d(Kernel* kernel, u32 id);
// The same rule on the engine's kernel.
Window3d* window3d_get_by_id(u32 id);
// How messages name a window: its id and its name, as in: window 7 ("main") (the id alone while
// the name is empty). The id form names the window the id names by the rule, the id alone when it
// names none.
std::string window3d_label(const Window3d& window);
std::string window3d_label(u32 id);
// The rule for a call that needs the window: a miss is traced as the caller's failure.
Window3d* kernel_window3d_or_fail(Kernel* kernel, u32 id, const CallSite& site = CallSite::current());
Window3d* window3d_or_fail(u32 id, const CallSite& site = CallSite::current());
// The typed node lookup of every family: the window by the rule, then Window3d::node. A miss is
// traced once, as the caller's failure.
tdc::Node* kernel_window3d_node(Kernel* kernel, u32 window_id, u32 node_id, u32 type,
                                const CallSite& site = CallSite::current());
tdc::Node* window3d_node(u32 window_id, u32 node_id, u32 type, const CallSite& site = CallSite::current());
tdc::Renderer* window3d_get_renderer_by_id(u32 id);
// The renderer at that address when a listed window has it; null otherwise (checked before a
// script's pointer is used as a renderer).
tdc::Renderer* kernel_listed_renderer(Kernel* kernel, const void* address);
// The render window of a listed window at that address; null for any other address.
tdc::RenderWindow* kernel_listed_render_window(Kernel* kernel, const void* address);
tdc::RenderWindow* window3d_get_render_window_by_id(u32 id);

// The window list. A window it lists is its own: a kill or the kernel's cleanup frees it.
bool kernel_add_window3d(Kernel* kernel, Window3d* window);
void kernel_compact_window3d_list(Kernel* kernel);  // the caller holds the list lock
// Constructs and creates a window and lists it; the first listed window becomes the main window
// when there is none. Null when creation fails or the list is full (the window is destroyed).
Window3d* kernel_create_window3d(Kernel* kernel, const Window3dCreateArgs& args, u8 worker, i32 color_bits,
                                 i32 depth_bits);
// A 4 x 4 window on the core OpenGL renderer that shares the source's context, owned by the given
// thread, with the kernel's scripting plugins. It never becomes the main window.
Window3d* kernel_create_worker_window3d(Kernel* kernel, Window3d* source, const tdc::Thread& creating_thread);
bool kernel_kill_window3d(Kernel* kernel, u32 id);
// The kernel's cleanup: unlists, shuts down and frees every window, slot by slot; then there is no
// main window and no server window.
void kernel_free_all_windows(Kernel* kernel);
bool kernel_shutdown_window3d(Kernel* kernel, u32 id);
// kernel_create_window3d, then the naming record's forced buffer-object usage codes go to the new
// window's renderer.
Window3d* engine_state_create_window3d(EngineState* engine, const Window3dCreateArgs& args, u8 worker,
                                       i32 color_bits, i32 depth_bits);

// The context hand-over. The requesting side: with drop, asks the window's frame thread to let the
// context go and waits, without a time limit, for its acknowledgement, tracing a warning every
// `warn_every_ms`; without drop, withdraws the request. A request from the window's render thread
// or on a window that does not render with OpenGL is refused. With a kernel, the wait also ends
// (false) when the window leaves the kernel's list.
bool window3d_request_context_drop(Kernel* kernel, Window3d* window, bool drop, u32 warn_every_ms);
// The answering side, for frame begin and the wait screen: when a request is set, releases the
// context and, once that worked, acknowledges; then sleeps 10 ms. True when a request was set.
bool window3d_answer_context_drop(Window3d* window);

}  // namespace tdn
