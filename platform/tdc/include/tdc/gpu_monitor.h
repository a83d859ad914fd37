#pragma once
// The interface of the GPU-monitor plugin. Its monitoring operations follow the base operations of
// every plugin; those the engine calls are added with the families that call them.

#include "tdc/plugin.h"

namespace tdc {

class GpuMonitor : public Plugin {
public:
    explicit GpuMonitor(const char* name) : Plugin(PLUGIN_TYPE_GPU_MONITOR, name) {}
    ~GpuMonitor() override;
};

}  // namespace tdc
