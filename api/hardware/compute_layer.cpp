// OpenCL information through the OpenCL plugin, loaded on first use.

#include "tdn/compute_layer.h"

#include "api/physics/plugin_access.h"
#include "tdc/compute_layer.h"

namespace {

// Each export goes through this loading form, so there is no create call that has to come first.
tdc::ComputeLayerPlugin* opencl(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<tdc::ComputeLayerPlugin>(tdn::PluginKind::OpenCL, site);
}

}  // namespace

bool tdn_compute_layer_get_num_platforms(unsigned int* count) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    // The plugin writes into a local, so `count` may be null. If it writes nothing, the caller
    // gets 0 and the answer is still true.
    tdc::u32 n = 0;
    p->get_num_platforms(&n);
    if (count) *count = n;
    return true;
}

bool tdn_compute_layer_get_platform_info(unsigned int platform, char* vendor, char* name, char* version) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    // No buffer sizes are passed, so the caller must provide room for whatever the plugin writes.
    // True means only that the plugin was loaded.
    p->get_platform_info(platform, vendor, name, version);
    return true;
}

bool tdn_compute_layer_get_num_devices(unsigned int platform, unsigned int* count) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    // Unlike the platform count, the caller's pointer goes straight to the plugin.
    p->get_num_devices(platform, count);
    return true;
}

bool tdn_compute_layer_get_device_info(unsigned int platform, unsigned int device, char* vendor, char* name,
                                       char* version, char* driver_version) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    p->get_device_info(platform, device, vendor, name, version, driver_version);
    return true;
}

bool tdn_compute_layer_get_device_type(unsigned int platform, unsigned int device, int* type) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    // Starts at 0, so a type the plugin leaves unset is reported as 0 and not as an undefined
    // value.
    int t = 0;
    p->get_device_type(platform, device, &t);
    if (type) *type = t;
    return true;
}

bool tdn_compute_layer_get_device_compute_units_info(unsigned int platform, unsigned int device,
                                                     unsigned int* compute_units, unsigned int* clock_mhz,
                                                     unsigned int* work_group_size) {
    tdc::ComputeLayerPlugin* p = opencl();
    if (!p) return false;
    // The three pointers are forwarded unchanged, and the plugin's outcome does not affect the
    // answer.
    p->get_device_compute_units_info(platform, device, compute_units, clock_mhz, work_group_size);
    return true;
}
