#pragma once
// Readings of OpenCL platform and device information that the plugin files on the ICD loader
// share: texts trimmed at their terminator, plain values (zero when the query fails), and the
// device type as a tdc::COMPUTE_DEVICE_TYPE code.

#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tdc/compute_layer.h"

namespace cl_info {

inline std::string platform_text(cl_platform_id p, cl_platform_info what) {
    size_t size = 0;
    if (clGetPlatformInfo(p, what, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
    std::string text(size, '\0');
    if (clGetPlatformInfo(p, what, size, text.data(), nullptr) != CL_SUCCESS) return {};
    text.resize(strnlen(text.c_str(), size));
    return text;
}

inline std::string device_text(cl_device_id d, cl_device_info what) {
    size_t size = 0;
    if (clGetDeviceInfo(d, what, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
    std::string text(size, '\0');
    if (clGetDeviceInfo(d, what, size, text.data(), nullptr) != CL_SUCCESS) return {};
    text.resize(strnlen(text.c_str(), size));
    return text;
}

template <class T>
T device_value(cl_device_id d, cl_device_info what) {
    T value{};
    if (clGetDeviceInfo(d, what, sizeof(value), &value, nullptr) != CL_SUCCESS) return T{};
    return value;
}

inline int type_code(cl_device_type type) {
    if (type & CL_DEVICE_TYPE_GPU) return tdc::COMPUTE_DEVICE_TYPE_GPU;
    if (type & CL_DEVICE_TYPE_CPU) return tdc::COMPUTE_DEVICE_TYPE_CPU;
    if (type & CL_DEVICE_TYPE_ACCELERATOR) return tdc::COMPUTE_DEVICE_TYPE_ACCELERATOR;
    return tdc::COMPUTE_DEVICE_TYPE_OTHER;
}

// At most 127 characters and a terminator into a caller's 128 bytes.
inline void copy_text(char* out, const std::string& text) {
    if (!out) return;
    const size_t n = std::min(text.size(), tdc::kComputeTextBytes - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The ICD loader and the ICDs it opened keep their platform lists for the process: they are never
// unloaded, whatever happens to the plugin file that used them.
inline void keep_icd_loader() {
    static void* const kept = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)kept;
}

}  // namespace cl_info
