#pragma once
// OpenCL information: the platforms and devices that the OpenCL plugin (kind "OpenCL",
// tdc/compute_layer.h) lists. Platforms and devices are zero-based indices.
//
// Every function loads the plugin on first use (a failed load is tried again on the next call) and
// answers false only when there is no plugin; otherwise true, whatever the plugin answered. Text
// buffers hold 128 bytes: at most 127 characters and a terminator are written. An index out of
// range leaves every output as it was. The counts and the type are written only through a non-null
// pointer; the other outputs are handed to the plugin, which skips a null one.

#include "tdn/export.h"

TDN_API bool tdn_compute_layer_get_num_platforms(unsigned int* count);
// Vendor, name and version of the platform.
TDN_API bool tdn_compute_layer_get_platform_info(unsigned int platform, char* vendor, char* name,
                                                 char* version);
TDN_API bool tdn_compute_layer_get_num_devices(unsigned int platform, unsigned int* count);
// Vendor, name, device version and driver version of the device.
TDN_API bool tdn_compute_layer_get_device_info(unsigned int platform, unsigned int device, char* vendor,
                                               char* name, char* version, char* driver_version);
// 1 GPU, 2 CPU, 3 accelerator, 0 any other device.
TDN_API bool tdn_compute_layer_get_device_type(unsigned int platform, unsigned int device, int* type);
// Compute units, the clock in MHz and the largest work-group size.
TDN_API bool tdn_compute_layer_get_device_compute_units_info(unsigned int platform, unsigned int device,
                                                             unsigned int* compute_units,
                                                             unsigned int* clock_mhz,
                                                             unsigned int* work_group_size);
