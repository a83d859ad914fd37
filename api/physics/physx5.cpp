// The exported PhysX 5 lifecycle, information, settings, scenes and stepping: each function is the
// shared body (api/physics/physx_common.h) for PhysX 5's traits.

#include "tdn/physx5.h"

#include "api/physics/physx_common.h"

namespace {

using K = tdn::physx::PhysX5Traits;
namespace px = tdn::physx;

}  // namespace

bool tdn_physx5_load_plugin() { return px::load_plugin<K>(); }
bool tdn_physx5_start() { return px::start<K>(); }
bool tdn_physx5_stop() { return px::stop<K>(); }
bool tdn_physx5_get_version(int* version) { return px::get_version<K>(version); }
bool tdn_physx5_get_physx_version(unsigned int* version) { return px::get_physx_version<K>(version); }

bool tdn_physx5_read_physx_info() { return px::read_physx_info<K>(); }
bool tdn_physx5_physx_info_get_cuda_gpu_name(char* name) { return px::info_gpu_name<K>(name); }
bool tdn_physx5_physx_info_get_cuda_gpu_num_multiprocessors(int* count) {
    return px::info_gpu_num_multiprocessors<K>(count);
}
bool tdn_physx5_physx_info_get_cuda_gpu_clock_frequency_khz(int* frequency) {
    return px::info_gpu_clock_frequency_khz<K>(frequency);
}
bool tdn_physx5_physx_info_get_cuda_gpu_total_memory_size_kb(int* size) {
    return px::info_gpu_total_memory_size_kb<K>(size);
}
bool tdn_physx5_physx_info_get_cuda_gpu_is_dedicated(int* dedicated) {
    return px::info_gpu_is_dedicated<K>(dedicated);
}
bool tdn_physx5_physx_info_get_cuda_gpu_support_arch(const char* arch, int* supported) {
    return px::info_gpu_support_arch<K>(arch, supported);
}

bool tdn_physx5_is_gpu_supported() { return px::is_gpu_supported<K>(); }
bool tdn_physx5_gpu_get_name(char* name) { return px::gpu_get_name<K>(name); }
bool tdn_physx5_gpu_get_num_multiprocessors(unsigned long long* count) {
    return px::gpu_get_num_multiprocessors<K>(count);
}
bool tdn_physx5_gpu_get_clock_frequency_khz(unsigned long long* frequency) {
    return px::gpu_get_clock_frequency_khz<K>(frequency);
}
bool tdn_physx5_gpu_get_total_memory_size_mb(unsigned long long* size) {
    return px::gpu_get_total_memory_size_mb<K>(size);
}
bool tdn_physx5_gpu_is_dedicated() { return px::gpu_is_dedicated<K>(); }
bool tdn_physx5_gpu_is_arch_sm_supported(const char* arch) { return px::gpu_is_arch_sm_supported<K>(arch); }

bool tdn_physx5_set_simulation_scales(float length, float speed) {
    return px::set_simulation_scales<K>(tdn::CallSite::current(), length, speed);
}
bool tdn_physx5_set_gpu_mem_size_factor(int factor) { return px::set_gpu_mem_size_factor<K>(factor); }
bool tdn_physx5_set_solver_iteration_counts(int position, int velocity) {
    return px::set_solver_iteration_counts<K>(position, velocity);
}
bool tdn_physx5_set_max_depenetration_velocity(float velocity) {
    return px::set_max_depenetration_velocity<K>(velocity);
}
bool tdn_physx5_set_contact_rest_offset(float contact, float rest) {
    return px::set_contact_rest_offset<K>(contact, rest);
}

bool tdn_physx5_create_scene_set_solver_type(int type) { return px::set_solver_type<K>(type); }
bool tdn_physx5_create_scene(int* scene, const physx5_scene_config* record) {
    return px::create_scene<K>(scene, record);
}
bool tdn_physx5_set_scene_gravity(int scene, float x, float y, float z) {
    return px::set_scene_gravity<K>(scene, x, y, z);
}
bool tdn_physx5_run_simulation(int scene, float elapsed, float fixed_step) {
    return px::run_simulation<K>(scene, elapsed, fixed_step);
}
bool tdn_physx5_run_simulation_step(int scene, float dt) { return px::run_simulation_step<K>(scene, dt); }
bool tdn_physx5_fetch_results(int scene) { return px::fetch_results<K>(scene); }
bool tdn_physx5_fetch_results_particle_system(int scene) {
    return px::fetch_results_particle_system<K>(scene);
}
bool tdn_physx5_check_results(int scene) { return px::check_results<K>(scene); }
