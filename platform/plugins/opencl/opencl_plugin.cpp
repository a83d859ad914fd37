// The OpenCL plugin file: the platforms and devices that the installed ICDs offer, enumerated once
// at start.

#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cl_info.h"
#include "tdc/compute_layer.h"

namespace opencl_plugin {

using cl_info::copy_text;
using cl_info::device_text;
using cl_info::device_value;
using cl_info::platform_text;
using cl_info::type_code;

// Copies what OpenCL reports about its platforms and devices into plain structures, then answers
// queries from that copy. start() fills platforms_ through read_device, and the getters look
// entries up by index with platform_at and device_at, without calling OpenCL again. An index out
// of range leaves the caller's outputs untouched, or gives 0 or null where a value is returned.
// Before start() and after terminate() the list is empty, so every index is out of range.
struct Device {
    std::string vendor, name, version, driver_version;
    int type = tdc::COMPUTE_DEVICE_TYPE_OTHER;
    // In all the numeric fields 0 also stands for a query that failed.
    tdc::u32 compute_units = 0, clock_mhz = 0, work_group_size = 0;
    std::vector<std::string> extensions;
    tdc::u64 global_mem = 0, local_mem = 0, samplers = 0;
    // Largest width and height; image3d adds the depth.
    tdc::u64 image2d[2] = {0, 0};
    tdc::u64 image3d[3] = {0, 0, 0};
};

// Kept even when it has no devices, so that platform indices follow the order in which the loader
// listed them.
struct Platform {
    std::string vendor, name, version;
    std::vector<Device> devices;
};

// Saturates and doesn't wrap: 0x100000000 becomes 0xFFFFFFFF, where a plain cast would give 0.
tdc::u32 held_to_u32(tdc::u64 v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<tdc::u32>(v); }

// Each property is queried on its own, so one that fails leaves an empty text or 0 and doesn't
// lose the rest of the device.
Device read_device(cl_device_id id) {
    Device d;
    d.vendor = device_text(id, CL_DEVICE_VENDOR);
    d.name = device_text(id, CL_DEVICE_NAME);
    d.version = device_text(id, CL_DEVICE_VERSION);
    d.driver_version = device_text(id, CL_DRIVER_VERSION);
    // A failed query gives 0, which has no type bit set and so ends as COMPUTE_DEVICE_TYPE_OTHER.
    d.type = type_code(device_value<cl_device_type>(id, CL_DEVICE_TYPE));
    // The template argument must be the type OpenCL defines for the property: its size is passed
    // as the buffer size, and a buffer too small makes the query fail and read as 0.
    d.compute_units = device_value<cl_uint>(id, CL_DEVICE_MAX_COMPUTE_UNITS);
    d.clock_mhz = device_value<cl_uint>(id, CL_DEVICE_MAX_CLOCK_FREQUENCY);
    d.work_group_size = held_to_u32(device_value<size_t>(id, CL_DEVICE_MAX_WORK_GROUP_SIZE));
    d.global_mem = device_value<cl_ulong>(id, CL_DEVICE_GLOBAL_MEM_SIZE);
    d.local_mem = device_value<cl_ulong>(id, CL_DEVICE_LOCAL_MEM_SIZE);
    d.samplers = device_value<cl_uint>(id, CL_DEVICE_MAX_SAMPLERS);
    d.image2d[0] = device_value<size_t>(id, CL_DEVICE_IMAGE2D_MAX_WIDTH);
    d.image2d[1] = device_value<size_t>(id, CL_DEVICE_IMAGE2D_MAX_HEIGHT);
    d.image3d[0] = device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_WIDTH);
    d.image3d[1] = device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_HEIGHT);
    d.image3d[2] = device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_DEPTH);
    // One text with the names separated by spaces. For "cl_a  cl_b" the first pass takes 0 to 4,
    // the second skips both spaces and takes 6 to 10; repeated spaces give no empty names.
    const std::string all = device_text(id, CL_DEVICE_EXTENSIONS);
    size_t at = 0;
    while (at < all.size()) {
        const size_t start = all.find_first_not_of(' ', at);
        // Only spaces are left, as after a trailing separator.
        if (start == std::string::npos) break;
        // The last name has no space after it; find then answers npos, which min turns into the
        // end of the text.
        const size_t end = std::min(all.find(' ', start), all.size());
        d.extensions.push_back(all.substr(start, end - start));
        at = end;
    }
    return d;
}

class OpenClPlugin final : public tdc::ComputeLayerPlugin {
public:
    // Answers true on every path: a machine without OpenCL is a valid state with 0 platforms, not
    // a failed start.
    bool start() override {
        // Before the first OpenCL call, so that the loader is already pinned when it opens its
        // ICDs.
        cl_info::keep_icd_loader();
        // A repeated start then replaces the list and doesn't append to it.
        platforms_.clear();
        cl_uint count = 0;
        // No ICD, or an ICD loader without platforms, answers an error: 0 platforms.
        if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) return true;
        std::vector<cl_platform_id> ids(count);
        if (clGetPlatformIDs(count, ids.data(), nullptr) != CL_SUCCESS) return true;
        for (cl_platform_id id : ids) {
            Platform p{platform_text(id, CL_PLATFORM_VENDOR),
                       platform_text(id, CL_PLATFORM_NAME),
                       platform_text(id, CL_PLATFORM_VERSION),
                       {}};
            cl_uint n = 0;
            // A platform without devices answers an error here; it is still added below, with an
            // empty list.
            if (clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, 0, nullptr, &n) == CL_SUCCESS && n > 0) {
                std::vector<cl_device_id> devices(n);
                if (clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, n, devices.data(), nullptr) == CL_SUCCESS)
                    for (cl_device_id d : devices) p.devices.push_back(read_device(d));
            }
            platforms_.push_back(std::move(p));
        }
        return true;
    }
    // Also frees the texts that get_device_extension has handed out.
    void terminate() override { platforms_.clear(); }

    void get_num_platforms(tdc::u32* count) override {
        if (count) *count = static_cast<tdc::u32>(platforms_.size());
    }
    // Each non-null buffer must have room for 128 bytes; longer texts are cut. A null one is
    // skipped by copy_text, so a caller may ask for just some of the texts.
    void get_platform_info(tdc::u32 platform, char* vendor, char* name, char* version) override {
        const Platform* p = platform_at(platform);
        if (!p) return;
        copy_text(vendor, p->vendor);
        copy_text(name, p->name);
        copy_text(version, p->version);
    }
    // For an unknown platform *count is not written, so the caller should set it beforehand.
    void get_num_devices(tdc::u32 platform, tdc::u32* count) override {
        const Platform* p = platform_at(platform);
        if (p && count) *count = static_cast<tdc::u32>(p->devices.size());
    }
    void get_device_info(tdc::u32 platform, tdc::u32 device, char* vendor, char* name, char* version,
                         char* driver_version) override {
        const Device* d = device_at(platform, device);
        if (!d) return;
        copy_text(vendor, d->vendor);
        copy_text(name, d->name);
        copy_text(version, d->version);
        copy_text(driver_version, d->driver_version);
    }
    void get_device_type(tdc::u32 platform, tdc::u32 device, int* type) override {
        const Device* d = device_at(platform, device);
        if (d && type) *type = d->type;
    }
    void get_device_compute_units_info(tdc::u32 platform, tdc::u32 device, tdc::u32* compute_units,
                                       tdc::u32* clock_mhz, tdc::u32* work_group_size) override {
        const Device* d = device_at(platform, device);
        if (!d) return;
        if (compute_units) *compute_units = d->compute_units;
        if (clock_mhz) *clock_mhz = d->clock_mhz;
        if (work_group_size) *work_group_size = d->work_group_size;
    }
    tdc::u64 get_device_num_extensions(tdc::u32 platform, tdc::u32 device) override {
        const Device* d = device_at(platform, device);
        return d ? d->extensions.size() : 0;
    }
    // The pointer leads into platforms_ and is not the caller's to free; it holds until the next
    // start() or terminate(). An index at or past the number of extensions gives null.
    const char* get_device_extension(tdc::u32 platform, tdc::u32 device, tdc::u64 index) override {
        const Device* d = device_at(platform, device);
        return d && index < d->extensions.size() ? d->extensions[index].c_str() : nullptr;
    }
    tdc::u64 get_device_global_mem_size(tdc::u32 platform, tdc::u32 device) override {
        const Device* d = device_at(platform, device);
        return d ? d->global_mem : 0;
    }
    tdc::u64 get_device_local_mem_size(tdc::u32 platform, tdc::u32 device) override {
        const Device* d = device_at(platform, device);
        return d ? d->local_mem : 0;
    }
    void get_device_image2d_max_size(tdc::u32 platform, tdc::u32 device, tdc::u64* width,
                                     tdc::u64* height) override {
        const Device* d = device_at(platform, device);
        if (!d) return;
        if (width) *width = d->image2d[0];
        if (height) *height = d->image2d[1];
    }
    void get_device_image3d_max_size(tdc::u32 platform, tdc::u32 device, tdc::u64* width, tdc::u64* height,
                                     tdc::u64* depth) override {
        const Device* d = device_at(platform, device);
        if (!d) return;
        if (width) *width = d->image3d[0];
        if (height) *height = d->image3d[1];
        if (depth) *depth = d->image3d[2];
    }
    tdc::u64 get_device_max_samplers(tdc::u32 platform, tdc::u32 device) override {
        const Device* d = device_at(platform, device);
        return d ? d->samplers : 0;
    }

private:
    const Platform* platform_at(tdc::u32 platform) const {
        return platform < platforms_.size() ? &platforms_[platform] : nullptr;
    }
    // Goes through platform_at, so both indices are checked before either list is read.
    const Device* device_at(tdc::u32 platform, tdc::u32 device) const {
        const Platform* p = platform_at(platform);
        return p && device < p->devices.size() ? &p->devices[device] : nullptr;
    }

    // Written at start only, read by every caller afterwards.
    std::vector<Platform> platforms_;
};

}  // namespace opencl_plugin

// The object is made with new and not recorded here, so the caller gets the only pointer to it. No
// OpenCL call is made until start().
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new opencl_plugin::OpenClPlugin; }
