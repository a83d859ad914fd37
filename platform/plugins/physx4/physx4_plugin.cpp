// The PhysX 4 plugin file: the shared adaptor of the kinds with a solver type over the core, and
// what only PhysX 4 has: its own start and stop, which the loader's base start has made needless.

#include <atomic>

#include "adaptor.h"

namespace physx4_plugin {

class PhysX4File final : public physx_core::PhysXSolverAdaptor<tdc::physx::PhysX4Traits> {
public:
    ~PhysX4File() override { terminate(); }

    bool physx_start() override {
        started_.store(true);
        return true;
    }
    // The scenes stay: a stopped plugin is started again as it was.
    bool physx_stop() override {
        started_.store(false);
        return true;
    }

private:
    std::atomic<bool> started_{false};
};

}  // namespace physx4_plugin

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx4_plugin::PhysX4File; }
