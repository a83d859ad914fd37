// The GPU-data submission. Until its report and post are built, it answers what needs no server:
// no submit file name, no GPU monitor, and otherwise that there is no submission.

#include "api/hardware/gpudb.h"

#include "api/utils/data/gpudb_settings.h"
#include "engine/failure_trace.h"
#include "tdn/utils.h"

namespace tdn {

bool gpudb_submit(tdc::GpuMonitor* gpu_monitor, tdc::Plugin* /*opencl*/) {
    GpuDbSettings& settings = gpudb_settings();
    if (!settings.submit_file_name[0]) {
        Utils::tracef_error("Invalid submit filename on Vantorel server.");
        return false;
    }
    if (!gpu_monitor) return TDN_FAIL("no GPU-monitor plugin is loaded");
    return TDN_FAIL("GPU data cannot be submitted: this build has no GPU-data submission");
}

}  // namespace tdn
