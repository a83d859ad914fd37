#pragma once
// The export bodies that the three PhysX kinds share, written once as templates over their traits
// (api/physics/physx_family.h). Each kind's file (api/physics/physx3.cpp and the kinds after it)
// defines its exports as one call of these. Every body takes the caller's site last, defaulted, so
// that a trace names the export that failed.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "api/physics/physx_family.h"
#include "api/physics/plugin_access.h"
#include "engine/caller_text.h"
#include "engine/kernel.h"
#include "tdn/physx_scene.h"

namespace tdn::physx {

// Names copied into a caller's buffer: at most 127 characters and a terminator.
inline constexpr size_t kNameBytes = 128;

// The default bounds of every builder but "mbp".
inline constexpr float kDefaultBoundsMin[3] = {-1000.0f, 0.0f, -1000.0f};
inline constexpr float kDefaultBoundsMax[3] = {1000.0f, 1000.0f, 1000.0f};

template <class T>
using Plugin = typename T::Interface;

// The kind's interface through its getter, loading it.
template <class T>
Plugin<T>* loaded(const CallSite& site = CallSite::current()) {
    return tdn::loading<Plugin<T>>(kind_of<T>, getter_of<T>, site);
}

// The kind's interface while it is loaded, never loading it.
template <class T>
Plugin<T>* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<Plugin<T>>(kind_of<T>, T::loader, site);
}

// The kind's interface from the kernel's plugin record: the same pointer as the cache, but null
// without a kernel state.
tdc::Plugin* record_plugin(PluginKind kind, const char* loader, const CallSite& site);
template <class T>
Plugin<T>* recorded(const CallSite& site = CallSite::current()) {
    return plugin_access::as_interface<Plugin<T>>(record_plugin(kind_of<T>, T::loader, site), kind_of<T>,
                                                  site);
}

// Hands the renderer context of window 0 to the PhysX 3 plugin; false without a window or renderer.
bool hand_renderer_context(tdc::PhysX3Plugin& plugin, const CallSite& site);

// Calls `op` on the plugin `p`: false without it, else the operation's answer, or true for an
// operation without one.
template <class T, class Op>
bool call_on(Plugin<T>* p, Op&& op) {
    if (!p) return false;
    if constexpr (std::is_void_v<decltype(op(*p))>) {
        op(*p);
        return true;
    } else {
        return static_cast<bool>(op(*p));
    }
}
// The same on the cached interface (false while the kind is absent) or through the getter.
template <class T, class Op>
bool on_cached(Op&& op, const CallSite& site) {
    return call_on<T>(cached<T>(site), op);
}
template <class T, class Op>
bool on_loaded(Op&& op, const CallSite& site) {
    return call_on<T>(loaded<T>(site), op);
}

// A value that a getter writes from the plugin `p`: false without it or with a null out-pointer
// (the plugin is then not called).
template <class T, class Out, class Op>
bool write_from(Plugin<T>* p, Out* out, Op&& op, const char* what, const CallSite& site) {
    if (!p) return false;
    if (!out) return fail_at(site, "no out-pointer for the %s", what);
    *out = static_cast<Out>(op(*p));
    return true;
}
// The information and GPU getters load; the getters of scene state read the cache only.
template <class T, class Out, class Op>
bool write_loaded(Out* out, Op&& op, const char* what, const CallSite& site) {
    return write_from<T>(loaded<T>(site), out, op, what, site);
}
template <class T, class Out, class Op>
bool write_cached(Out* out, Op&& op, const char* what, const CallSite& site) {
    return write_from<T>(cached<T>(site), out, op, what, site);
}

// ---- Lifecycle ----

template <class T>
bool load_plugin(const CallSite& site = CallSite::current()) {
    return loaded<T>(site) != nullptr;
}

template <class T>
bool start(const CallSite& site = CallSite::current()) {
    Plugin<T>* p = loaded<T>(site);
    if (!p) return false;
    if constexpr (T::start_form == StartForm::renderer_then_base) {
        return hand_renderer_context(*p, site) && p->start();
    } else {
        return p->physx_start();
    }
}

template <class T>
bool stop(const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    if constexpr (T::start_form == StartForm::renderer_then_base)
        return p->stop();
    else
        return p->physx_stop();
}

template <class T>
bool get_version(int* version, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = loaded<T>(site);
    if (!p) return false;
    if (!version) return fail_at(site, "no out-pointer for the three version numbers");
    p->get_version(version);
    return true;
}

template <class T>
bool get_physx_version(unsigned* version, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        version, [](auto& p) { return p.get_physx_version(); }, "version", site);
}

// ---- Information: what the plugin read about its CUDA GPU ----

template <class T>
bool read_physx_info(const CallSite& site = CallSite::current()) {
    return on_loaded<T>([](auto& p) { return p.read_physx_info(); }, site);
}

template <class T>
bool info_gpu_name(char* name, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = loaded<T>(site);
    if (!p) return false;
    if (!name) return fail_at(site, "no out-pointer for the name");
    const char* text = p->physx_info_get_cuda_gpu_name();
    if (!text) return fail_at(site, "the plugin reports no CUDA GPU name");
    copy_text_to_caller(name, kNameBytes, text);
    return true;
}

template <class T>
bool info_gpu_num_multiprocessors(int* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.physx_info_get_cuda_gpu_num_multiprocessors(); }, "count", site);
}

template <class T>
bool info_gpu_clock_frequency_khz(int* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.physx_info_get_cuda_gpu_clock_frequency_khz(); }, "frequency", site);
}

template <class T>
bool info_gpu_total_memory_size_kb(int* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.physx_info_get_cuda_gpu_total_memory_size_kb(); }, "size", site);
}

template <class T>
bool info_gpu_is_dedicated(int* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.physx_info_get_cuda_gpu_is_dedicated() ? 1 : 0; }, "flag", site);
}

template <class T>
bool info_gpu_support_arch(const char* arch, int* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [arch](auto& p) { return p.physx_info_get_cuda_gpu_support_arch(arch) ? 1 : 0; }, "flag", site);
}

// ---- GPU queries ----

template <class T>
bool is_gpu_supported(const CallSite& site = CallSite::current()) {
    return on_loaded<T>([](auto& p) { return p.is_gpu_supported(); }, site);
}

// "CPU" when the plugin reports no GPU.
template <class T>
bool gpu_get_name(char* name, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = loaded<T>(site);
    if (!p) return false;
    if (!name) return fail_at(site, "no out-pointer for the name");
    const char* text = p->gpu_get_name();
    copy_text_to_caller(name, kNameBytes, text ? text : "CPU");
    return true;
}

template <class T>
bool gpu_get_num_multiprocessors(unsigned long long* out, const CallSite& site = CallSite::current()) {
    if constexpr (T::multiprocessors_from_record) {
        // Loads through the getter, then asks the kernel's record.
        if (!loaded<T>(site)) return false;
        return write_from<T>(
            recorded<T>(site), out, [](auto& p) { return p.gpu_get_num_multiprocessors(); }, "count", site);
    } else {
        return write_loaded<T>(
            out, [](auto& p) { return p.gpu_get_num_multiprocessors(); }, "count", site);
    }
}

template <class T>
bool gpu_get_clock_frequency_khz(unsigned long long* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.gpu_get_clock_frequency_khz(); }, "frequency", site);
}

// The plugin's figure in KB, shifted down to whole MB.
template <class T>
bool gpu_get_total_memory_size_mb(unsigned long long* out, const CallSite& site = CallSite::current()) {
    return write_loaded<T>(
        out, [](auto& p) { return p.gpu_get_total_memory_size_kb() >> 10; }, "size", site);
}

template <class T>
bool gpu_is_dedicated(const CallSite& site = CallSite::current()) {
    return on_loaded<T>([](auto& p) { return p.gpu_is_dedicated(); }, site);
}

template <class T>
bool gpu_is_arch_sm_supported(const char* arch, const CallSite& site = CallSite::current()) {
    return on_loaded<T>([arch](auto& p) { return p.gpu_is_arch_sm_supported(arch); }, site);
}

// ---- Global settings (load) ----

// Three floats for PhysX 3, two for PhysX 4 and 5; the site first, since the floats vary.
template <class T, class... Scale>
bool set_simulation_scales(const CallSite& site, Scale... scales) {
    static_assert((std::is_same_v<Scale, float> && ...));
    return on_loaded<T>([=](auto& p) { return p.set_simulation_scales(scales...); }, site);
}

template <class T>
bool set_gpu_mem_size_factor(int factor, const CallSite& site = CallSite::current()) {
    return on_loaded<T>([=](auto& p) { p.set_gpu_mem_size_factor(factor); }, site);
}

template <class T>
bool set_solver_iteration_counts(int position, int velocity, const CallSite& site = CallSite::current()) {
    return on_loaded<T>([=](auto& p) { p.set_solver_iteration_counts(position, velocity); }, site);
}

template <class T>
bool set_max_depenetration_velocity(float velocity, const CallSite& site = CallSite::current()) {
    return on_loaded<T>([=](auto& p) { p.set_max_depenetration_velocity(velocity); }, site);
}

template <class T>
bool set_contact_rest_offset(float contact, float rest, const CallSite& site = CallSite::current()) {
    return on_loaded<T>([=](auto& p) { p.set_contact_rest_offset(contact, rest); }, site);
}

// ---- Scenes ----

// The record's description: every field from the scene value on 4 bytes further, option 1 fixed to
// 1, the reserved byte 0, the bounds with w 1, and the record's gravity with w 1.
tdc::PhysXSceneDesc desc_from_record(const physx3_scene_config& record);
// A script builder's description: gravity (0, -10, 0, 1), option 1 set, the reserved byte 0, every
// flag 1 when not 0; the default bounds when `bounds_min` and `bounds_max` are null.
tdc::PhysXSceneDesc builder_desc(float value, int option0, int option2, int option3, int gpu, u32 broadphase,
                                 const float* bounds_min = nullptr, const float* bounds_max = nullptr);

// The kernel's solver type of the kind (PhysX 4 and 5).
template <class T>
std::atomic<u32>& solver_type_of(Kernel& k) {
    if constexpr (kind_of<T> == PluginKind::PhysX4)
        return k.physx4_solver_type;
    else
        return k.physx5_solver_type;
}

// The kind's stored solver type; the kind's default without a kernel state.
template <class T>
u32 stored_solver_type() {
    Kernel* k = engine_kernel();
    return k ? solver_type_of<T>(*k).load(std::memory_order_relaxed) : T::default_solver_type;
}

// Stores the solver type of the kind's next scenes: 0 or 1 read as unsigned; needs no plugin. False
// without a kernel state or for another value, the stored type kept.
template <class T>
bool set_solver_type(int type, const CallSite& site = CallSite::current()) {
    const u32 value = static_cast<u32>(type);
    if (value > 1) return fail_at(site, "solver type %u is neither 0 nor 1", value);
    Kernel* k = engine_kernel();
    if (!k) return fail_at(site, "no kernel state");
    solver_type_of<T>(*k).store(value, std::memory_order_relaxed);
    return true;
}

// The description in the kind's form.
template <class T>
typename T::Desc kind_desc(const tdc::PhysXSceneDesc& desc) {
    if constexpr (T::has_solver_type)
        return typename T::Desc{desc, stored_solver_type<T>()};
    else
        return desc;
}

// A new scene from a description: its id, 0 or below for none (0 also while the kind is absent).
template <class T>
int create_scene_from_desc(const tdc::PhysXSceneDesc& desc, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return 0;
    const typename T::Desc full = kind_desc<T>(desc);
    return p->create_scene(&full);
}

// The exported creator from the host's record (cached only): the id written when the out-pointer is
// not null, 0 and below included; true only for a scene made.
template <class T>
bool create_scene(int* scene, const physx3_scene_config* record, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    if (!record) return fail_at(site, "no scene record");
    const typename T::Desc full = kind_desc<T>(desc_from_record(*record));
    return id_written(p->create_scene(&full), scene, "scene", site);
}

// ---- Simulation (cached only) ----

template <class T>
bool set_scene_gravity(int scene, float x, float y, float z, const CallSite& site = CallSite::current()) {
    return on_cached<T>([=](auto& p) { return p.set_scene_gravity(scene, x, y, z); }, site);
}

template <class T>
bool run_simulation(int scene, float elapsed, float fixed_step, const CallSite& site = CallSite::current()) {
    return on_cached<T>([=](auto& p) { return p.run_simulation(scene, elapsed, fixed_step); }, site);
}

template <class T>
bool run_simulation_step(int scene, float dt, const CallSite& site = CallSite::current()) {
    return on_cached<T>([=](auto& p) { return p.run_simulation_step(scene, dt); }, site);
}

template <class T>
bool fetch_results(int scene, const CallSite& site = CallSite::current()) {
    return on_cached<T>([=](auto& p) { return p.fetch_results(scene); }, site);
}

// PhysX 5: the results of the scene's particle systems.
template <class T>
bool fetch_results_particle_system(int scene, const CallSite& site = CallSite::current()) {
    static_assert(T::has_fetch_particles);
    return on_cached<T>([=](auto& p) { return p.fetch_results_particle_system(scene); }, site);
}

template <class T>
bool check_results(int scene, const CallSite& site = CallSite::current()) {
    return on_cached<T>([=](auto& p) { return p.check_results(scene); }, site);
}

// The scene id is not passed on: the plugin acts on every scene it holds.
template <class T>
bool scene_sync_3d_objects(const CallSite& site = CallSite::current()) {
    return on_cached<T>([](auto& p) { p.scene_sync_3d_objects(); }, site);
}

template <class T>
bool scene_reset_all_contacts(const CallSite& site = CallSite::current()) {
    return on_cached<T>([](auto& p) { p.scene_reset_all_contacts(); }, site);
}

// PhysX 4 and 5: the bound objects of one scene.
template <class T>
bool scene_sync_3d_objects_v2(int scene, const CallSite& site = CallSite::current()) {
    static_assert(T::has_sync_v2);
    return on_cached<T>([=](auto& p) { p.scene_sync_3d_objects_v2(scene); }, site);
}

// PhysX 4 and 5: a null out-pointer is refused before the plugin is called.
template <class T>
bool scene_get_num_active_actors(int scene, unsigned* count, const CallSite& site = CallSite::current()) {
    static_assert(T::has_active_actors);
    return write_cached<T>(
        count, [=](auto& p) { return p.scene_get_num_active_actors(scene); }, "count", site);
}

}  // namespace tdn::physx
