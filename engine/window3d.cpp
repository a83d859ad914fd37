/*
 * Brings the rendering side of a window up and down, finds typed nodes for it, and passes its
 * render context between threads. Creation loads and initialises a renderer, makes a render window
 * and a device context, and ends by attaching a registry copy; destroy gives these back, and
 * window3d_shutdown runs the terminate scripts ahead of it. The holder of the context is noted
 * twice, in the window's atomic context_thread_id and in a thread-local pointer, and make_current
 * takes its shortcut only when both agree. For a hand-over one thread sets a request and waits,
 * while the frame thread answers it between frames. Freeing a window releases no renderer
 * resources, so shutdown has to come first.
 */
#include "engine/window3d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "engine/poll_wait.h"
#include "engine/scene3d.h"
#include "engine/script_passes.h"
#include "tdc/artifact_scanner.h"
#include "tdc/imgui.h"
#include "tdc/kernel.h"
#include "tdc/mesh_shapes.h"
#include "tdc/node.h"
#include "tdc/nvg.h"
#include "tdc/plugin.h"
#include "tdc/resource.h"
#include "tdc/tripod.h"
#include "tdn/create_window3d_params.h"
#include "tdn/kmod_script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Hands every name of a blank-separated list to `add`: runs of blanks separate, empty names are
// skipped, a name keeps at most its first 127 characters.
template <class Add>
void for_each_list_name(const char* list, Add add) {
    if (!list) return;
    std::string_view rest(list);
    while (!rest.empty()) {
        // For the list "a  b" the passes yield "a", an empty name that is skipped, and "b".
        // Without a further blank `end` is npos and substr takes the whole rest.
        const size_t end = rest.find(' ');
        std::string_view name = rest.substr(0, end);
        if (!name.empty()) {
            // The buffer lives for one pass of the loop, so the pointer given to `add` is valid
            // only during that call.
            char buffer[kVulkanNameMax + 1];
            std::snprintf(buffer, sizeof(buffer), "%.*s", static_cast<int>(name.size()), name.data());
            add(buffer);
        }
        // The last name has no blank behind it. Going on would compute npos + 1, which wraps to 0,
        // remove nothing and repeat the same name forever.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

// Each name goes to the renderer by a call of its own, in list order; a null list adds nothing.
// Create calls this before the renderer's init.
void hand_vulkan_lists(tdc::Renderer* r, const create_window3d_params& p) {
    for_each_list_name(p.vk_instance_layers, [r](const char* n) { r->vk_add_instance_layer(n); });
    for_each_list_name(p.vk_instance_extensions, [r](const char* n) { r->vk_add_instance_extension(n); });
    for_each_list_name(p.vk_device_layers, [r](const char* n) { r->vk_add_device_layer(n, 0xFFFFFFFFu); });
    for_each_list_name(p.vk_device_extensions,
                       [r](const char* n) { r->vk_add_device_extension(n, 0xFFFFFFFFu); });
}

// Loads the renderer a window asks for; null (traced) when none can be had. A loaded plugin that is
// no renderer is unloaded again.
tdc::Renderer* load_renderer(const char* file_name) {
    tdc::Kernel& core = tdc::Kernel::get();
    // Null and the empty string both mean the core OpenGL renderer, which has its own load call
    // and skips the type test below.
    if (!file_name || !*file_name) {
        tdc::Renderer* r = core.load_core_opengl_renderer_plugin();
        if (!r) Utils::tracef_error("Window3d::create: the core OpenGL renderer could not be loaded.");
        return r;
    }
    tdc::Plugin* p = core.load_plugin(file_name, 1, true);
    if (!p) {
        Utils::tracef_error("Window3d::create: renderer plugin %s did not load: %s", file_name,
                            core.last_load_error().c_str());
        return nullptr;
    }
    // Both tests must pass: the plugin has to report the renderer type and the object has to be a
    // tdc::Renderer. A mismatch in either gives null and leads to the unload.
    auto* r = p->get_type() == tdc::PLUGIN_TYPE_RENDERER ? dynamic_cast<tdc::Renderer*>(p) : nullptr;
    if (!r) {
        // Traced before the unload, because the name and the type are read from the plugin object
        // itself.
        Utils::tracef_error("Window3d::create: plugin %s (%s, type %u) is not a renderer; unloaded.",
                            file_name, p->get_name(), p->get_type());
        core.unload_plugin(p);
    }
    return r;
}

// Gathers what the renderer needs to make the render window. Depth and colour bits come from the
// window and not from the arguments, so a caller who wants other values than 24 and 32 must set
// them on the window before create.
tdc::RenderWindowData describe(const Window3d& w, const Window3dCreateArgs& a) {
    tdc::RenderWindowData d;
    d.gpu_index = a.gpu_index;
    d.native_handle = a.native_handle;
    d.native_window = a.native_window;
    d.width = a.width;
    d.height = a.height;
    d.integers[0] = a.integers[0];
    d.integers[1] = a.integers[1];
    // The precision cuts the text to 63 characters; a null or empty setting becomes "Off".
    std::snprintf(d.msaa_text, sizeof(d.msaa_text), "%.*s", static_cast<int>(kMsaaTextMax),
                  a.msaa && *a.msaa ? a.msaa : "Off");
    // Flags 1 to 5 and 7 to 8 keep their places; the sixth place carries flag 3 again.
    for (int i = 0; i < 8; ++i) d.flags[i] = a.flags[i];
    // Has to follow the loop, which has just filled this place from a.flags[5]. With a.flags[2] =
    // 1 and a.flags[5] = 0 the renderer gets 1 here.
    d.flags[5] = a.flags[2];
    // Without creation parameters the flag is 1 and present_mode keeps the default of
    // RenderWindowData.
    d.description_flag = a.params ? a.params->description_flag : 1;
    if (a.params) d.present_mode = a.params->present_mode;
    d.window_flag = a.window_flag;
    d.depth_bits = w.depth_bits;
    d.color_bits = w.color_bits;
    return d;
}

// Shared by create's failure path and destroy, so that both dispose of a render window with the
// same two calls in the same order.
void dispose_render_window(tdc::Renderer* r, tdc::RenderWindow* rw) {
    r->render_window_dispose_final(rw);
    r->render_window_dispose(rw);
}

// The window whose context this thread made current last; compared, never followed, since a
// window may be freed on another thread. A thread has one current context: making another
// window's current displaces this one's.
thread_local const Window3d* t_current_window = nullptr;

}  // namespace

// A window with id 7 starts out named "window3d_7". The thread id stored here is that of the
// default-constructed owner_thread, and create replaces both. Relaxed order is enough while no
// other thread can know the object.
Window3d::Window3d() : id(tdc::GenId::next()) {
    std::snprintf(name, sizeof(name), "window3d_%u", id);
    render_thread_id.store(owner_thread.get_id(), std::memory_order_relaxed);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions. It does not call destroy, so the renderer and the render
// window must have been released before.
Window3d::~Window3d() = default;

bool Window3d::create(const Window3dCreateArgs& a) {
    // A renderer already set on the window is used as it is. Any later failure unloads it all the
    // same and clears the pointer.
    if (!renderer) {
        renderer = load_renderer(a.renderer_file);
        if (!renderer) return false;
    }
    tdc::Renderer* r = renderer;
    bool initialised = false;
    bool started = false;
    tdc::RenderWindow* rw = nullptr;

    // Undoes what ran, in the reverse order, and lets the renderer go.
    auto fail = [&](const char* step) {
        Utils::tracef_error("Window3d::create: %s: %s failed.", window3d_label(*this).c_str(), step);
        // The captures are references, so the state at the moment of failure decides. If start
        // fails, the render window is disposed of and the renderer terminated, but stop is skipped
        // because `started` is still false.
        if (rw) dispose_render_window(r, rw);
        if (started) r->stop();
        if (initialised) r->terminate();
        tdc::Kernel::get().unload_plugin(r);
        renderer = nullptr;
        return false;
    };

    // These settings reach the renderer ahead of init. Null options are passed as an empty string.
    if (a.params) {
        hand_vulkan_lists(r, *a.params);
        r->set_options(a.params->renderer_options ? a.params->renderer_options : "");
        r->set_max_frames_in_flight(a.params->max_frames_in_flight);
    }
    if (!r->init()) return fail("renderer initialisation");
    initialised = true;

    rw = r->render_window_obtain();
    if (!rw) return fail("obtaining the render window");
    first_context_flag = a.flags[0];

    tdc::RenderWindowData data = describe(*this, a);
    tdc::RendererGpu* device = r->get_gpu(a.gpu_index);
    // The requested device is tried first, then device 0, then the renderer's default. If index 3
    // yields nothing, the data say 0, also when the default device was the one taken.
    if (!device) {
        device = r->get_gpu(0);
        if (!device) device = r->get_default_gpu();
        data.gpu_index = 0;
    }

    // The render window of `shared` is passed along so that the contexts can share; without a
    // shared window it is null.
    if (!r->render_window_create(rw, data, a.shared ? a.shared->render_window : nullptr))
        return fail("render window creation");
    // The renderer is called directly, since Window3d::make_current refuses while render_window is
    // unset. The notes it would have made are written by hand further down.
    if (!r->make_current(rw, true)) return fail("making the context current");
    if (!r->start()) return fail("renderer start");
    started = true;
    if (!r->gpu_create_context(device, rw)) return fail("GPU context creation");
    r->gpu_post_context_init(device);

    // The creating thread may differ from the calling one. It becomes owner and render thread,
    // while context_thread_id takes the calling thread, where the context really is current.
    owner_thread = a.creating_thread;
    render_thread_id.store(a.creating_thread.get_id(), std::memory_order_release);
    context_thread_id.store(tdc::current_thread_id(), std::memory_order_release);
    t_current_window = this;
    native_handle = a.native_handle;
    native_window = a.native_window;
    // Set only once the last step that can fail is past, so a failed create never leaves these
    // members pointing at a disposed render window.
    render_window = rw;
    gpu = device;
    // Made after the last failure point, which is why `fail` has no registry to detach or release.
    registry = std::make_unique<SceneRegistry>(true);
    // Attached at once, so that records killed elsewhere wait for this copy to refresh.
    scene_registry_attach_copy(kernel_scene_registry(engine_kernel()), registry.get());
    timer.reset();
    return true;
}

// Works from the users of the renderer down to the renderer itself. Each step is guarded by its
// own pointer, so on a window that was never created, or is already destroyed, nothing is released
// twice.
bool Window3d::destroy() {
    if (tripod_camera) {
        tripod_camera->cleanup(renderer);
        tripod_camera.reset();
    }
    if (tripod_object) {
        tripod_object->cleanup(renderer);
        tripod_object.reset();
    }
    if (registry) {
        // The records are released with the window's context current on this thread. If it already
        // is, the call returns at once.
        make_current(true);
        scene_registry_release_all(registry.get(), renderer, id);
        registry.reset();
    }
    // A GUI left alive goes with its window, its atlas with the window's context current.
    if (renderer && tdc::imgui::has_context(render_window, renderer)) {
        make_current(true);
        tdc::imgui::destroy_context_of(render_window, renderer);
    }
    // So do vector graphics, with their texture.
    if (renderer && tdc::nvg::has_context(renderer)) {
        make_current(true);
        tdc::nvg::terminate(renderer);
    }
    if (renderer) {
        // Device resources go before the render window, because their release is given that render
        // window.
        if (gpu) {
            renderer->gpu_release_window_resources(gpu, render_window);
            renderer->gpu_release_resources(gpu);
        }
        if (render_window) dispose_render_window(renderer, render_window);
        renderer->stop();
        renderer->terminate();
        tdc::Kernel::get().unload_plugin(renderer);
    }
    // The unload above ends the renderer, so the pointers into it are cleared at once. The later
    // guards and a second destroy rely on these nulls.
    renderer = nullptr;
    gpu = nullptr;
    render_window = nullptr;
    context_thread_id.store(0, std::memory_order_release);
    // Only this thread's note can be cleared. Other threads may keep the old address, which does
    // no harm: it is never followed, and make_current also demands that context_thread_id match.
    if (t_current_window == this) t_current_window = nullptr;
    native_handle = nullptr;
    native_window = nullptr;
    script_plugins.fill(nullptr);
    return true;
}

bool Window3d::make_current(bool make) {
    const u32 me = tdc::current_thread_id();
    // Both tests are needed. If thread 5 makes window A current and then window B, A still carries
    // thread id 5, but the thread-local pointer names B, so A is truly made current again. The
    // thread id in turn catches a context that another thread has taken since.
    if (make && t_current_window == this && context_thread_id.load(std::memory_order_acquire) == me)
        return true;
    if (!render_window || !renderer) return false;
    if (!renderer->make_current(render_window, make)) return false;
    // Reached only after the renderer agreed, so a refused call leaves the notes as they were. A
    // release stores 0, meaning current nowhere.
    context_thread_id.store(make ? me : 0, std::memory_order_release);
    if (make)
        t_current_window = this;
    else if (t_current_window == this)
        t_current_window = nullptr;
    // A thread that takes the context during a hand-over borrows it; it does not become the
    // window's render thread.
    if (make && !context_drop_request.load(std::memory_order_acquire))
        render_thread_id.store(me, std::memory_order_release);
    return true;
}

// What a miss calls the node it looked for, so that the trace reads "window 1 has no mesh 42".
static const char* node_type_name(u32 type) {
    switch (type) {
        case tdc::NODE_TYPE_GPU_PROGRAM:
            return "GPU program";
        case tdc::NODE_TYPE_TEXTURE:
            return "texture";
        case tdc::NODE_TYPE_MATERIAL:
            return "material";
        case tdc::NODE_TYPE_OBJECT:
            return "3D object";
        case tdc::NODE_TYPE_MESH:
            return "mesh";
        case tdc::NODE_TYPE_MESH_PLANE:
            return "plane mesh";
        case tdc::NODE_TYPE_MESH_QUAD:
            return "quad mesh";
        // Both box types share one word in the trace.
        case tdc::NODE_TYPE_MESH_BOX:
        case tdc::NODE_TYPE_MESH_BOX8:
            return "box mesh";
        case tdc::NODE_TYPE_MESH_RIBBON:
            return "ribbon mesh";
        case tdc::NODE_TYPE_MODEL:
            return "model";
        case tdc::NODE_TYPE_CAMERA:
            return "camera";
        case tdc::NODE_TYPE_FONT:
            return "font";
        case tdc::NODE_TYPE_VERTEX_POOL:
            return "vertex pool";
        case tdc::NODE_TYPE_POLYLINE:
            return "polyline";
        case tdc::NODE_TYPE_SKYBOX:
            return "skybox";
        case tdc::NODE_TYPE_PARTICLE_SYSTEM:
            return "particle system";
        case tdc::NODE_TYPE_PARTICLE_EMITTER:
            return "particle emitter";
        case tdc::NODE_TYPE_PARTICLE_ACTION:
            return "particle action";
        case tdc::NODE_TYPE_LIGHT:
            return "light";
        case tdc::NODE_TYPE_GPU_BUFFER:
            return "GPU buffer";
        // A type without a case still gets a usable trace, worded "has no node 42".
        default:
            return "node";
    }
}

// Only a miss formats its trace; a found node costs the map lookup and the type test.
static tdc::Node* typed_node(Window3d& w, u32 node_id, u32 type, bool exact, const CallSite& site) {
    // A missing id and a node of the wrong type both answer null, each with its own trace, so
    // callers need to test only the result.
    tdc::Node* n = scene_registry_get_core_node(w.registry.get(), node_id);
    if (!n) {
        fail_at(site, "%s has no %s %u", window3d_label(w).c_str(), node_type_name(type), node_id);
        return nullptr;
    }
    // `exact` compares the node's own type number; otherwise is_type_of decides, which lets
    // members of a family pass for the family.
    if (exact ? n->get_type() != type : !n->is_type_of(type)) {
        fail_at(site, "node %u of %s is of type %u, not %u", node_id, window3d_label(w).c_str(),
                n->get_type(), type);
        return nullptr;
    }
    return n;
}

// The call site is handed through, so the trace points to the code that asked for the node and not
// to this wrapper.
tdc::Node* Window3d::node(u32 node_id, u32 type, const CallSite& site) {
    return typed_node(*this, node_id, type, false, site);
}

tdc::Node* Window3d::node_of_type(u32 node_id, u32 type, const CallSite& site) {
    return typed_node(*this, node_id, type, true, site);
}

bool window3d_resize(Window3d* window, u32 width, u32 height) {
    if (!window || !window->render_window || !window->renderer) return false;
    // The new size is recorded for every renderer type. Under Vulkan that is all that happens
    // here; other renderers also resize their framebuffers and then sync the device.
    window->render_window->update_size(width, height);
    if (window->renderer->get_api_type() != tdc::RENDERER_API_VULKAN) {
        window->renderer->resize_framebuffers(window->gpu, window->render_window);
        window->renderer->gpu_sync(window->gpu);
    }
    return true;
}

bool window3d_registry_register_core_node(Window3d* window, tdc::Node* node) {
    return window && node && scene_registry_enter_core_node(window->registry.get(), node);
}

// The slots have a fixed order: 0 Lua, 1 Wren, 2 Python 2.7, 3 to 9 Python 3.7 to 3.13. Whoever
// fills script_plugins has to keep to it.
KmodScript* window3d_get_lua_plugin(Window3d* window) { return window ? window->script_plugins[0] : nullptr; }
KmodScript* window3d_get_wren_plugin(Window3d* window) {
    return window ? window->script_plugins[1] : nullptr;
}
KmodScript* window3d_get_python27_plugin(Window3d* window) {
    return window ? window->script_plugins[2] : nullptr;
}

KmodScript* window3d_get_python_plugin(Window3d* window, int major, int minor) {
    if (!window) return nullptr;
    if (major == 2) return window->script_plugins[2];
    // Minor 8 gives slot 3 + 8 - 7 = 4 and minor 13 gives slot 9, the last of the ten. The range
    // test keeps the index inside the array, so a newer minor version needs a larger
    // kScriptPluginSlots as well.
    if (major == 3 && minor >= 7 && minor <= 13)
        return window->script_plugins[static_cast<size_t>(3 + minor - 7)];
    return nullptr;
}

// A null window and an empty queue both answer 0, so a caller cannot tell them apart.
u32 window3d_pop_signal(Window3d* window) { return window ? window->signals.take() : 0; }

bool window3d_reset_all_scripts(Window3d* window) {
    if (!window || !window->registry) return false;
    SceneRegistry* copy = window->registry.get();
    u64 index = 0;
    // The index advances in the loop condition, so a record skipped by `continue` cannot hold up
    // the walk; the first null ends it. The records stay listed, and only the plugins' state for
    // them is reset.
    while (RegistryRecord* listed = scene_registry_get_script_by_index(copy, index++)) {
        auto* record = record_cast<ScriptRecord>(listed);
        if (!record) continue;
        // Only these languages hold a state of their own in their plugin.
        KmodScript* plugin = nullptr;
        switch (record->get_language()) {
            case SCRIPT_LANGUAGE_LUA:
                plugin = window3d_get_lua_plugin(window);
                break;
            case SCRIPT_LANGUAGE_PYTHON_2:
                plugin = window3d_get_python27_plugin(window);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_8:
                plugin = window3d_get_python_plugin(window, 3, 8);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_9:
                plugin = window3d_get_python_plugin(window, 3, 9);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_10:
                plugin = window3d_get_python_plugin(window, 3, 10);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_11:
                plugin = window3d_get_python_plugin(window, 3, 11);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_12:
                plugin = window3d_get_python_plugin(window, 3, 12);
                break;
            case SCRIPT_LANGUAGE_PYTHON_3_13:
                plugin = window3d_get_python_plugin(window, 3, 13);
                break;
            default:
                break;
        }
        // An empty slot means there is no plugin to tell, and the script is passed over without
        // failing the call. The slots must therefore still be filled when this runs.
        if (plugin) plugin->reset_script(record->get_script());
    }
    return true;
}

bool window3d_shutdown(Kernel* kernel, Window3d* window) {
    if (!window) return false;
    // The order below matters: terminate scripts run while renderer and plugins are still in
    // place, the reset reads the plugin slots, and only then are the slots cleared.
    if (window->renderer) window->renderer->gpu_sync(window->gpu);
    run_terminate_scripts(kernel, window);
    window3d_reset_all_scripts(window);
    window->script_plugins.fill(nullptr);
    // Told before destroy, which sets render_window to null and would leave no address to name.
    tdc::TextureMgr::get().screenshot_window_gone(window->render_window);
    if (kernel) {
        // The plugin lock is held from reading the record until the cleanup returns. A null plugin
        // or one of another class makes the cast null and is skipped.
        tdc::ThreadLockGuard guard(kernel->plugin_lock);
        tdc::Plugin* p = kernel_plugin_record(*kernel, PluginKind::ArtifactScanner).plugin;
        if (auto* scanner = dynamic_cast<tdc::ArtifactScannerPlugin*>(p)) scanner->cleanup(window->renderer);
    }
    // Last, because the screenshot and scanner calls above still use the render window and the
    // renderer that this releases.
    return window->destroy();
}

// Takes ownership, so the window is deleted on return; null is accepted. Clearing the slots
// deletes no plugin, as they are borrowed pointers.
void window3d_free(std::unique_ptr<Window3d> window) {
    if (window) window->script_plugins.fill(nullptr);
}

namespace {

// Whether the hand-over was acknowledged; false in `listed` once the window is no longer in the
// kernel's list. Read under the list lock, which a kill holds while it unlists the window and
// releases before it frees it.
bool acknowledged(Kernel* kernel, Window3d* window, bool* listed) {
    // Without a kernel list there is nothing to look the window up in. `listed` keeps the caller's
    // value, so only the acknowledgement can end the wait.
    if (!kernel || !kernel->app_data)
        return window->context_drop_acknowledged.load(std::memory_order_acquire);
    KernelAppData& app = *kernel->app_data;
    tdc::ThreadLockGuard guard(app.window_list_lock);
    *listed = std::find(app.windows.begin(), app.windows.end(), window) != app.windows.end();
    // The window is touched only when it was found, and still under the lock. For an unlisted
    // window the && stops before reading memory that may already be freed.
    return *listed && window->context_drop_acknowledged.load(std::memory_order_acquire);
}

}  // namespace

bool window3d_request_context_drop(Kernel* kernel, Window3d* window, bool drop, u32 warn_every_ms) {
    if (!window) return false;
    if (drop) {
        // Nobody but the thread that holds the context could answer, and only OpenGL frames answer.
        if (window->render_thread_id.load(std::memory_order_acquire) == tdc::current_thread_id()) {
            Utils::tracef_warning(
                "core3d_drop_window3d_render_contex: %s renders on the calling thread, which cannot wait "
                "for itself.",
                window3d_label(*window).c_str());
            return false;
        }
        if (!window->renderer || window->renderer->get_api_type() != tdc::RENDERER_API_OPENGL) {
            Utils::tracef_warning(
                "core3d_drop_window3d_render_contex: %s does not render with OpenGL; nothing would answer.",
                window3d_label(*window).c_str());
            return false;
        }
    }
    // Cleared before the request is published; otherwise an acknowledgement left from an earlier
    // hand-over would end the new wait at once.
    window->context_drop_acknowledged.store(false, std::memory_order_release);
    if (!drop) {
        // With the request withdrawn, the next thread that really makes the context current is
        // recorded as the render thread again.
        window->context_drop_request.store(false, std::memory_order_release);
        return true;
    }
    window->context_drop_request.store(true, std::memory_order_release);
    // Named now: the window may be killed while this thread waits.
    const std::string label = window3d_label(*window);
    bool listed = true;
    // acknowledged must be called first, since it is what updates `listed` for the second test.
    // The wait ends on either outcome, and the code after it tells them apart.
    poll_until(
        20, warn_every_ms, [&] { return acknowledged(kernel, window, &listed) || !listed; },
        [&](u32 waited_ms) {
            Utils::tracef_warning(
                "core3d_drop_window3d_render_contex: %s has not released its render context after %u ms; "
                "still waiting.",
                label.c_str(), waited_ms);
        });
    // From here on the window may be gone, so the message uses the label copied earlier and
    // nothing reads `window`.
    if (!listed) {
        Utils::tracef_warning(
            "core3d_drop_window3d_render_contex: %s was killed while its render context was asked for.",
            label.c_str());
        return false;
    }
    // The request stays set after success. The frame thread goes on answering it until a call with
    // `drop` false, which gives the requester time to use the context.
    return true;
}

bool window3d_answer_context_drop(Window3d* window) {
    if (!window || !window->context_drop_request.load(std::memory_order_acquire)) return false;
    // Only a context current on this thread is ours to let go; without a render window, or once
    // the requester holds the context, there is nothing to release.
    const bool ours = window->render_window &&
                      window->context_thread_id.load(std::memory_order_acquire) == tdc::current_thread_id();
    // Nothing to release counts as released. Say thread 5 renders and thread 9 asks: on the first
    // answer 5 lets the context go and acknowledges. Once 9 has made it current, the holder is 9,
    // so later answers on 5 acknowledge without touching it.
    const bool released = !ours || window->make_current(false);
    // If the renderer refuses the release, no acknowledgement is given; the request is still set,
    // so the next call tries again.
    if (released) window->context_drop_acknowledged.store(true, std::memory_order_release);
    // The request normally outlives this call, so the pause keeps a frame loop that calls again
    // and again from spinning.
    tdc::ThreadSleep(10);
    return true;
}

}  // namespace tdn
