// The PhysX 3 plugin file: the shared adaptor over the core, and what only PhysX 3 has (the
// renderer context, the three-float simulation scales, the seven revolute limits and the visual
// debugger).

#include <atomic>
#include <cstdint>

#include "adaptor.h"

namespace physx3_plugin {

class PhysX3File final : public physx_core::PhysXAdaptor<tdc::physx::PhysX3Traits> {
public:
    ~PhysX3File() override { terminate(); }

    // Kept and not used: the core draws nothing itself.
    void set_renderer_context(std::uintptr_t context) override { context_.store(context); }
    bool set_simulation_scales(float length, float mass, float speed) override {
        const float values[3] = {length, mass, speed};
        return scales(values, 3);
    }
    bool joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                           float a6, float a7) override {
        const float values[7] = {a1, a2, a3, a4, a5, a6, a7};
        return revolute_limits(joint, values, 7);
    }
    // No visual debugger to feed: nothing is connected and no socket is opened.
    bool pvd_connect(const char*, int) override { return false; }
    bool pvd_disconnect() override { return false; }

private:
    std::atomic<std::uintptr_t> context_{0};
};

}  // namespace physx3_plugin

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx3_plugin::PhysX3File; }
