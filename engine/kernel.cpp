#include "engine/kernel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>

#include "api/gpu/gpu_program_live_coding.h"
#include "engine/scene_registry.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "os/joystick.h"
#include "os/thread.h"
#include "scripting/script_interrupt.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/resource.h"
#include "tdn/kmod_script.h"
#include "tdn/utils.h"

namespace tdn {

void shared_variable_destroy(SharedVariable* variable) { delete variable; }

KernelAppData::KernelAppData() = default;
KernelAppData::~KernelAppData() = default;

Kernel::Kernel() : app_data(std::make_unique<KernelAppData>()) {
    key_enabled.fill(1);
    alloc_params.reset();
}

Kernel::~Kernel() {
    // Whatever cleanup did not free (a kernel destroyed without a stop) goes here.
    if (started) cleanup();
    kernel_join_script_threads(this);
    shared_variables_clear(this);
    kernel_kill_all_thread_locks(this);
    for (auto& d : data_buffers)
        if (d) std::free(d->data);
    for (auto*& w : webcams) {
        if (w) w->stop();
        delete w;
        w = nullptr;
    }
    for (auto* m : mega_geometries) delete m;
    for (auto* vb : vertex_buffers) delete vb;
}

DataBufferRecord* kernel_buffer_create(Kernel* kernel) {
    if (!kernel) return nullptr;
    auto record = std::make_unique<DataBufferRecord>();
    DataBufferRecord* out = record.get();
    tdc::ThreadLockGuard guard(kernel->data_buffer_lock);
    kernel->data_buffers.push_back(std::move(record));
    return out;
}

u32 webcam_create(Kernel* kernel) {
    if (!kernel) return 0;
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    for (auto& slot : kernel->webcams) {
        if (!slot) {
            slot = new tdc::WebcamWin32;
            return slot->getid();
        }
    }
    return 0;
}

bool webcam_kill(Kernel* kernel, u32 id) {
    if (!kernel || id == 0) return false;
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    for (auto& slot : kernel->webcams) {
        if (slot && slot->getid() == id) {
            slot->stop();
            delete slot;
            slot = nullptr;
            return true;
        }
    }
    return false;
}

bool shared_variables_clear(Kernel* kernel) {
    if (!kernel) return false;
    tdc::ThreadLockGuard guard(kernel->shared_variable_lock);
    for (auto& v : kernel->shared_variables) shared_variable_destroy(v.release());
    kernel->shared_variables.clear();
    return true;
}

template <class T>
static T* find_by_core_id(Kernel* kernel, std::vector<T*>& list, u32 id) {
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    for (T* e : list)
        if (e && e->getid() == id) return e;
    return nullptr;
}

tdc::MegaGeometry* kernel_get_mega_geometry(Kernel* kernel, u32 id) {
    return kernel ? find_by_core_id(kernel, kernel->mega_geometries, id) : nullptr;
}

tdc::VertexBuffer* kernel_get_vertex_buffer(Kernel* kernel, u32 id) {
    return kernel ? find_by_core_id(kernel, kernel->vertex_buffers, id) : nullptr;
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
static void register_manager_resources(tdc::ResourceMgr& mgr, u32 type, SceneRegistry* copy, SceneRegistry* scene) {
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

void kernel_kill_all_thread_locks(Kernel* kernel) {
    if (!kernel) return;
    std::vector<tdc::ThreadLock*> locks;
    {
        tdc::ThreadLockGuard guard(kernel->script_lists_lock);
        locks.swap(kernel->script_thread_locks);
    }
    // Their script threads have ended; a lock one of them left held is destroyed as it is, since
    // only its owner could release it.
    for (tdc::ThreadLock* l : locks) {
        if (l->is_held())
            tdc::LogMgr::get().tracef_warning("tdn::Kernel cleanup: a script thread lock was still held by thread %u",
                                              l->owner());
        delete l;
    }
}

bool kernel_app_data_free_list(Kernel* kernel) {
    if (!kernel) return false;
    kernel->app_data->dropped_files.clear();
    return true;
}

ScriptThread::ScriptThread() : thread(std::make_unique<os::Thread>()) {}
ScriptThread::~ScriptThread() = default;

bool kernel_post_signal(Kernel* kernel, u32 signal) { return kernel && kernel->app_data->signals.post(signal); }

u32 kernel_pop_signal(Kernel* kernel) {
    return kernel ? kernel->app_data->signals.take() : 0;
}

bool kernel_start_script_thread(Kernel* kernel, std::function<void()> body, u64 affinity_mask) {
    if (!kernel || !body) return false;
    auto record = std::make_unique<ScriptThread>();
    ScriptThread* self = record.get();
    // The body waits until the thread is pinned: no part of a script may run on another processor.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    const bool started = self->thread->start([self, gate, body = std::move(body)] {
        gate->wait(false, std::memory_order_acquire);
        try {
            body();
        } catch (const std::exception& e) {
            Utils::tracef_error("script thread: %s", e.what());
        } catch (...) {
            Utils::tracef_error("script thread: the script ended with an unknown failure.");
        }
        self->done.store(true, std::memory_order_release);
    });
    if (!started) {
        Utils::tracef_error("script thread: the system refused to start a thread.");
        return false;
    }
    if (affinity_mask && !self->thread->set_affinity(affinity_mask))
        Utils::tracef_warning("script thread: processor mask 0x%llx was refused; the script runs unpinned.",
                              static_cast<unsigned long long>(affinity_mask));
    {
        tdc::ThreadLockGuard guard(kernel->script_lists_lock);
        kernel->app_data->script_threads.push_back(std::move(record));
    }
    gate->store(true, std::memory_order_release);
    gate->notify_one();
    return true;
}

// Waits, without a time limit, for every script thread, including those that script threads
// started while we waited. Freeing what a running script uses is worse than waiting for it.
void kernel_join_script_threads(Kernel* kernel, u32 warn_every_ms) {
    if (!kernel) return;
    kernel->script_stop_requested.store(true, std::memory_order_release);
    for (;;) {
        std::vector<std::unique_ptr<ScriptThread>> threads;
        {
            tdc::ThreadLockGuard guard(kernel->script_lists_lock);
            threads.swap(kernel->app_data->script_threads);
        }
        if (threads.empty()) break;
        for (auto& t : threads) {
            u32 waited_ms = 0;
            u32 since_warning_ms = 0;
            while (!t->done.load(std::memory_order_acquire)) {
                tdc::ThreadSleep(10);
                waited_ms += 10;
                since_warning_ms += 10;
                if (warn_every_ms && since_warning_ms >= warn_every_ms) {
                    since_warning_ms = 0;
                    Utils::tracef_warning(
                        "tdn::Kernel: script thread %u is still running after %u ms; waiting for it to end "
                        "(the stop request is set).",
                        t->thread->id(), waited_ms);
                }
            }
            t->thread->join();
            tdc::journal("kernel.script_thread_joined");
        }
    }
    kernel->script_stop_requested.store(false, std::memory_order_release);
}

bool kernel_script_stop_requested(const Kernel* kernel) {
    return kernel && kernel->script_stop_requested.load(std::memory_order_acquire);
}

bool Kernel::cleanup() {
    if (!started) return true;
    KernelAppData& app = *app_data;
    Window3d* window = kernel_find_window3d_of_calling_thread(this);
    tdc::Renderer* renderer = window ? window->renderer : nullptr;

    // Scripts on their own threads use everything below: they end first. A stop request made
    // before the stop was for the frames; one made meanwhile ends threads that would not.
    script_interrupt_clear();
    kernel_join_script_threads(this);
    script_interrupt_clear();  // the TERMINATE scripts run anew

    {
        tdc::ThreadLockGuard guard(app.command_lock);
        app.host_commands.clear();
    }
    {
        tdc::ThreadLockGuard guard(script_update_lock);
        app.script_updates.clear();
    }
    gpu_program_clear_update_queue(this);

    {
        tdc::ThreadLockGuard guard(script_lists_lock);
        for (tdc::MegaGeometry* m : mega_geometries) {
            m->killall_slabs();
            if (window) m->cleanup(renderer);
            delete m;
        }
        mega_geometries.clear();
        // Vertex buffers need a renderer to free their GPU side; without a window they stay listed.
        if (window) {
            for (tdc::VertexBuffer* vb : vertex_buffers) {
                vb->free(renderer);
                delete vb;
            }
            vertex_buffers.clear();
        }
    }

    // The joystick is bound to a native window that goes with the windows.
    if (joystick_device) {
        joystick_device->unacquire();
        joystick_device.reset();
    }

    // Windows go before the scene holder: their copies still point at the registry's records.
    for (Window3d*& slot : app.windows) {
        Window3d* w;
        {
            tdc::ThreadLockGuard guard(app.window_list_lock);
            w = slot;
            if (!w) continue;
            slot = nullptr;
            --app.window_count;
        }
        window3d_shutdown(this, w);
        window3d_free(w);
    }
    {
        tdc::ThreadLockGuard guard(app.window_list_lock);
        app.worker_window_count = 0;
        main_window = nullptr;
        server_window = nullptr;
    }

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

    {
        tdc::ThreadLockGuard guard(network_lock);
        network_messages.clear();
    }

    {
        tdc::ThreadLockGuard guard(script_lists_lock);
        for (auto& slot : webcams) {
            if (!slot) continue;
            slot->stop();
            delete slot;
            slot = nullptr;
        }
    }

    for (auto& set : physics_actor_sets) std::free(set.buffer);
    physics_actor_sets.clear();

    {
        tdc::ThreadLockGuard guard(data_buffer_lock);
        for (auto& d : data_buffers) std::free(d->data);  // both kinds come from malloc
        data_buffers.clear();
    }

    delete[] node_editor_selected_nodes;
    node_editor_selected_nodes = nullptr;
    node_editor_selected_node_count = 0;
    delete[] node_editor_selected_links;
    node_editor_selected_links = nullptr;
    node_editor_selected_link_count = 0;

    started = false;
    tdc::journal("kernel.cleaned_up");
    return true;
}

}  // namespace tdn
