// The PhysX 4 plugin file: the shared adaptor of the kinds with a solver type over the core, and
// what only PhysX 4 has: the seven revolute limits it shares with PhysX 3's form.

#include "adaptor.h"

namespace physx4_plugin {

class PhysX4File final : public physx_core::PhysXSolverAdaptor<tdc::physx::PhysX4Traits> {
public:
    ~PhysX4File() override { terminate(); }

    bool joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                           float a6, float a7) override {
        const float values[7] = {a1, a2, a3, a4, a5, a6, a7};
        return revolute_limits(joint, values, 7);
    }
};

}  // namespace physx4_plugin

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx4_plugin::PhysX4File; }
