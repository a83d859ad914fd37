#include "engine/kernel.h"

#include <algorithm>
#include <cctype>

#include "api/gpu/gpu_program_live_coding.h"
#include "api/renderer/vk_device_info.h"
#include "api/utils/system/cpu_usage.h"
#include "api/utils/system/os_services_state.h"
#include "engine/input.h"
#include "engine/scene_registry.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "os/joystick.h"
#include "os/thread.h"
#include "scripting/script_compile.h"
#include "scripting/script_interrupt.h"
#include "tdc/imgui.h"
#include "tdc/imgui_plots.h"
#include "tdc/journal.h"
#include "tdc/resource.h"

namespace tdn {

KernelAppData::KernelAppData() = default;
KernelAppData::~KernelAppData() = default;

Kernel::Kernel() : app_data(std::make_unique<KernelAppData>()) {
    key_enabled.fill(1);
    current_vertex_alloc_params.change([](tdc::MeshDataVertexAttribsAllocParams& p) {
        tdc::GeometryCoreAllocParams::reset(&p);
        p.separate_vertex_arrays = 0;
        p.force_face_u32 = 1;
    });
}

Kernel::~Kernel() {
    // Whatever cleanup did not free (a kernel destroyed without a stop) goes with the fields, once
    // no script thread can use them.
    if (started) cleanup();
    kernel_join_script_threads(this);
    cpu_usage_teardown();
    kernel_kill_all_thread_locks(this);
}

void kernel_set_new_scene_data(Kernel* kernel, const char* name, u32 a, u32 b, int flag, const char* text) {
    if (!kernel) return;
    kernel->new_scene_file = (name && *name) ? name : "";
    kernel->new_scene_a = a;
    kernel->new_scene_b = b;
    kernel->new_scene_flag = flag != 0;
    kernel->new_scene_text = (text && *text) ? text : "";
}

void kernel_set_app_name(Kernel* kernel, const char* name) {
    if (!kernel || !name) return;
    KernelAppData& app = *kernel->app_data;
    app.app_name = name;
    std::string lower(name, std::min<size_t>(std::char_traits<char>::length(name), 127));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    app.app_name_lower = lower;
}

// Enters the core manager's resources of one node type into the maps of a window's copy and of the
// scene registry, skipping those the window already maps to a node of that type.
static void register_manager_resources(tdc::ResourceMgr& mgr, u32 type, SceneRegistry* copy,
                                       SceneRegistry* scene) {
    for (u32 i = 0; i < mgr.get_num_resources(); ++i) {
        tdc::Node* res = mgr.get_resource_by_index(i);
        if (!res) continue;
        tdc::Node* known = scene_registry_get_core_node(copy, res->getid());
        if (known && known->get_type() == type) continue;
        scene_registry_enter_core_node(copy, res);
        if (scene) scene_registry_enter_core_node(scene, res);
    }
}

bool scene_register_manager_textures(Kernel* kernel) {
    Window3d* w = kernel_find_window3d_of_calling_thread(kernel);
    if (!w || !w->registry) return true;
    SceneRegistry* scene = kernel->scene ? kernel->scene->registry.get() : nullptr;
    register_manager_resources(tdc::TextureMgr::get(), tdc::NODE_TYPE_TEXTURE, w->registry.get(), scene);
    register_manager_resources(tdc::MaterialMgr::get(), tdc::NODE_TYPE_MATERIAL, w->registry.get(), scene);
    return true;
}

bool kernel_app_data_free_list(Kernel* kernel) {
    if (!kernel) return false;
    kernel->app_data->dropped_files.clear();
    return true;
}

bool kernel_post_signal(Kernel* kernel, u32 signal) {
    return kernel && kernel->app_data->signals.post(signal);
}

u32 kernel_pop_signal(Kernel* kernel) { return kernel ? kernel->app_data->signals.take() : 0; }

// Each family's teardown in turn; where one has to go before another, the step says why.
bool Kernel::cleanup() {
    if (!started) return true;
    KernelAppData& app = *app_data;
    Window3d* window = kernel_find_window3d_of_calling_thread(this);

    // Scripts on their own threads use everything below: they end first. A stop request made
    // before the stop was for the frames; one made meanwhile ends threads that would not.
    script_interrupt_clear();
    kernel_join_script_threads(this);
    script_interrupt_clear();  // the TERMINATE scripts run anew
    script_clear_queues(this);
    gpu_program_clear_update_queue(this);
    kernel_release_geometry(this, window);
    // The joystick is bound to a native window that goes with the windows.
    kernel_release_joystick(this);

    // Windows go before the scene holder: their copies still point at the registry's records.
    kernel_free_all_windows(this);
    // GUI contexts made on renderers of no window go too.
    tdc::imgui::destroy_all();
    tdc::imgui::free_all_plots();
    // A window-less Vulkan renderer the host never released: no Vulkan object outlives the engine.
    vk_device_info_teardown();
    scene.reset();
    tdc::journal("kernel.scene_holder_destroyed");

    tdc::MaterialMgr::get().release_all(nullptr);
    tdc::GpuProgramMgr::get().release_all(nullptr);
    tdc::TextureMgr::get().release_all_textures(nullptr);

    unload_lua_core_plugin(this);
    unload_window_lua_plugins(this);
    // The Wren plugin goes with the kernel too: nothing else would own it once the kernel is gone.
    unload_wren_core_plugin(this);
    unload_python27_plugin(this);
    unload_python_plugin_version(this, 3, 10);

    kernel_kill_all_thread_locks(this);
    shared_variables_clear(this);
    app.signals.clear();
    app.core_messages.clear();
    network_messages.clear();
    webcams.stop_all();
    physics_actor_sets.destroy_all();
    data_buffers.destroy_all();
    node_editor_selection = {};
    // Shared-memory objects would outlive every process; the registry's file is let go.
    os_services_teardown();

    started = false;
    tdc::journal("kernel.cleaned_up");
    return true;
}

}  // namespace tdn
