#pragma once
// One adaptor for the three PhysX interfaces: every operation the kinds share, answered by the core
// under its lock. A kind's plugin file derives its class from PhysXAdaptor<its traits> and adds
// only the operations its kind alone has (tdc/physx_family.h). The interfaces give the signatures;
// the operations reached here by name have the same ones in all three.

#include "core.h"
#include "tdc/physx_family.h"

namespace physx_core {

// The adaptor's own version, written by get_version.
inline constexpr int kAdaptorVersion[3] = {1, 0, 0};

template <class Traits>
class PhysXAdaptor : public Traits::Interface {
public:
    using Desc = typename Traits::Desc;
    using Lock = Core::Lock;

    PhysXAdaptor() : core_(*this) {}

    void terminate() override {
        Lock lock(core_.mutex());
        core_.clear();
    }

    // Information: no CUDA GPU.
    bool read_physx_info() override { return true; }
    const char* physx_info_get_cuda_gpu_name() override { return nullptr; }
    int physx_info_get_cuda_gpu_num_multiprocessors() override { return 0; }
    int physx_info_get_cuda_gpu_clock_frequency_khz() override { return 0; }
    int physx_info_get_cuda_gpu_total_memory_size_kb() override { return 0; }
    bool physx_info_get_cuda_gpu_is_dedicated() override { return false; }
    bool physx_info_get_cuda_gpu_support_arch(const char*) override { return false; }
    bool is_gpu_supported() override { return false; }
    const char* gpu_get_name() override { return nullptr; }
    unsigned long long gpu_get_num_multiprocessors() override { return 0; }
    unsigned long long gpu_get_clock_frequency_khz() override { return 0; }
    unsigned long long gpu_get_total_memory_size_kb() override { return 0; }
    bool gpu_is_dedicated() override { return false; }
    bool gpu_is_arch_sm_supported(const char*) override { return false; }

    void get_version(int* version) override {
        if (!version) return;
        for (int i = 0; i < 3; ++i) version[i] = kAdaptorVersion[i];
    }
    unsigned int get_physx_version() override { return Traits::number; }

    // Global settings.
    void set_gpu_mem_size_factor(int factor) override {
        Lock lock(core_.mutex());
        core_.set_gpu_mem_size_factor(factor);
    }
    void set_solver_iteration_counts(int position, int velocity) override {
        Lock lock(core_.mutex());
        core_.set_solver_iteration_counts(position, velocity);
    }
    void set_max_depenetration_velocity(float velocity) override {
        Lock lock(core_.mutex());
        core_.set_max_depenetration_velocity(velocity);
    }
    void set_contact_rest_offset(float contact, float rest) override {
        Lock lock(core_.mutex());
        core_.set_contact_rest_offset(contact, rest);
    }

    // Scenes and stepping.
    int create_scene(const Desc* desc) override {
        Lock lock(core_.mutex());
        if constexpr (Traits::has_solver_type)
            return desc ? core_.create_scene(&desc->desc, desc->solver_type, "create_scene")
                        : core_.create_scene(nullptr, 0, "create_scene");
        else
            return core_.create_scene(desc, kSolverSequential, "create_scene");
    }
    bool set_scene_gravity(int scene, float x, float y, float z) override {
        Lock lock(core_.mutex());
        return core_.set_scene_gravity(scene, x, y, z);
    }
    bool run_simulation(int scene, float elapsed, float fixed_step) override {
        Lock lock(core_.mutex());
        return core_.run_simulation(scene, elapsed, fixed_step);
    }
    bool run_simulation_step(int scene, float dt) override {
        Lock lock(core_.mutex());
        return core_.run_simulation_step(scene, dt);
    }
    bool fetch_results(int scene) override {
        Lock lock(core_.mutex());
        return core_.scene_results(scene, "fetch_results");
    }
    bool check_results(int scene) override {
        Lock lock(core_.mutex());
        return core_.scene_results(scene, "check_results");
    }

protected:
    // The kinds' set_simulation_scales take three floats or two.
    bool scales(const float* values, int count) {
        Lock lock(core_.mutex());
        return core_.set_simulation_scales(values, count);
    }

    Core core_;
};

}  // namespace physx_core
