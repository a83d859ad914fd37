#pragma once
// The GPU-data submission: the report of the GPU-database settings (api/utils/data/gpudb_settings.h),
// posted to the GPU-database service over the engine's HTTP exchange.

namespace tdc {
class GpuMonitor;
class Plugin;
}  // namespace tdc

namespace tdn {

// False for an empty submit file name (traced as an error) and without a GPU monitor; otherwise the
// server's answer goes into the settings' result message.
bool gpudb_submit(tdc::GpuMonitor* gpu_monitor, tdc::Plugin* opencl);

}  // namespace tdn
