// The CUDA plugin file: the driver library opened at start, the handful of driver calls it needs
// resolved by name, one record per device filled from them.
//
// The driver calls are declared here from the driver API's public reference: every call answers a
// CUresult (0 is success), a device is an int ordinal's handle, and attributes are the reference's
// CUdevice_attribute numbers.

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tdc/cuda.h"

namespace cuda_plugin {

using CuResult = int;
using CuDevice = int;
constexpr CuResult kSuccess = 0;

// CUdevice_attribute numbers of the driver API.
enum Attribute : int {
    // The X, Y and Z numbers of the block and grid limits must stay consecutive, since read_device
    // reaches them by adding 0, 1 or 2 to the X one.
    kMaxThreadsPerBlock = 1,
    kMaxBlockDimX = 2,
    kMaxBlockDimY = 3,
    kMaxBlockDimZ = 4,
    kMaxGridDimX = 5,
    kMaxGridDimY = 6,
    kMaxGridDimZ = 7,
    kSharedMemoryPerBlock = 8,
    kTotalConstantMemory = 9,
    kWarpSize = 10,
    kMaxPitch = 11,
    kRegistersPerBlock = 12,
    kClockRate = 13,
    kTextureAlignment = 14,
    kMultiprocessorCount = 16,
    kPciBusId = 33,
    kMemoryClockRate = 36,
    kGlobalMemoryBusWidth = 37,
    kL2CacheSize = 38,
    kMaxThreadsPerMultiprocessor = 39,
    kAsyncEngineCount = 40,
    kComputeCapabilityMajor = 75,
    kComputeCapabilityMinor = 76,
    kMaxSharedMemoryPerMultiprocessor = 81,
};

// Entry points looked up in the opened library. They are valid only while that library stays open,
// so start() keeps them in a local and copies what it needs into records.
struct Driver {
    CuResult (*init)(unsigned int flags) = nullptr;
    CuResult (*driver_get_version)(int* version) = nullptr;
    CuResult (*device_get_count)(int* count) = nullptr;
    CuResult (*device_get)(CuDevice* device, int ordinal) = nullptr;
    CuResult (*device_get_name)(char* name, int length, CuDevice device) = nullptr;
    CuResult (*device_get_pci_bus_id)(char* id, int length, CuDevice device) = nullptr;
    CuResult (*device_total_mem)(size_t* bytes, CuDevice device) = nullptr;
    CuResult (*device_get_attribute)(int* value, int attribute, CuDevice device) = nullptr;
};

constexpr const char* kDriverLibrary = "libcuda.so.1";

// The test seam's file name; empty: the driver's own.
std::mutex seam_mutex;
// Read and written under seam_mutex only.
std::string seam_library;

// Returns a copy made under the lock, so a later change of the seam cannot alter the name a
// running start() uses.
std::string driver_library() {
    std::lock_guard lock(seam_mutex);
    return seam_library.empty() ? kDriverLibrary : seam_library;
}

// Fn is deduced from the Driver member passed in, which gives the untyped symbol address its
// signature. A missing symbol leaves the member null and yields false.
template <class Fn>
bool resolve(void* library, const char* name, Fn* out) {
    *out = reinterpret_cast<Fn>(dlsym(library, name));
    return *out != nullptr;
}

// Cores per multiprocessor by SM version (major << 4 | minor), as NVIDIA's documentation lists them.
struct SmCores {
    // Major in the high four bits, minor in the low four: 8.6 is 0x86.
    int version;
    int cores;
};
constexpr SmCores kSmCores[] = {
    {0x30, 192}, {0x32, 192}, {0x35, 192}, {0x37, 192}, {0x50, 128}, {0x52, 128},
    {0x53, 128}, {0x60, 64},  {0x61, 128}, {0x62, 128}, {0x70, 64},  {0x72, 64},
    {0x75, 64},  {0x80, 64},  {0x86, 128}, {0x87, 128}, {0x89, 128}, {0x90, 128},
};

// Gives 0 for a version the table does not hold. The range check keeps each number within its four
// bits: without it 7.16 would combine to 0x70 and be taken for 7.0.
int cores_per_sm(int major, int minor) {
    if (major < 0 || major > 15 || minor < 0 || minor > 15) return 0;
    for (const SmCores& s : kSmCores)
        if (s.version == ((major << 4) | minor)) return s.cores;
    return 0;
}

// A driver text into a record field: the driver may fill the whole length without a terminator.
template <size_t N>
void read_text(char (&field)[N], CuResult (*fn)(char*, int, CuDevice), CuDevice device) {
    // One byte more than the driver is told about, zeroed, so the text has an end even when all N
    // bytes are filled.
    char area[N + 1] = {};
    // A failed call may have left partial text, so it counts as empty.
    if (fn(area, static_cast<int>(N), device) != kSuccess) area[0] = '\0';
    area[N - 1] = '\0';
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied over the zeroed field, so its last byte stays 0 and a longer
    // text is cut.
    std::memcpy(field, area, strnlen(area, N - 1));
}

// Holds a snapshot of the devices taken by start(). The getters answer from that snapshot without
// calling the driver, and close() empties it.
class CudaPlugin final : public tdc::CudaPlugin {
public:
    ~CudaPlugin() override { close(); }

    bool start() override {
        // A repeated start drops the earlier library handle and records first, so devices are not
        // listed twice.
        close();
        const std::string file = driver_library();
        // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps
        // the driver's symbols out of the lookup for other libraries.
        library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library_) return true;  // no driver: 0 devices
        Driver d;
        // Stops at the first missing name. The _v2 memory call is the one that reports bytes as
        // size_t, matching the Driver signature.
        const bool resolved = resolve(library_, "cuInit", &d.init) &&
                              resolve(library_, "cuDriverGetVersion", &d.driver_get_version) &&
                              resolve(library_, "cuDeviceGetCount", &d.device_get_count) &&
                              resolve(library_, "cuDeviceGet", &d.device_get) &&
                              resolve(library_, "cuDeviceGetName", &d.device_get_name) &&
                              resolve(library_, "cuDeviceGetPCIBusId", &d.device_get_pci_bus_id) &&
                              resolve(library_, "cuDeviceTotalMem_v2", &d.device_total_mem) &&
                              resolve(library_, "cuDeviceGetAttribute", &d.device_get_attribute);
        // cuInit has to succeed before the other driver calls are used. Either failure still lets
        // the plugin start, with 0 devices; only a missing call is worth a warning.
        if (!resolved || d.init(0) != kSuccess) {
            if (!resolved) tracef_warning("CUDA plugin: %s lacks a driver call; no devices", file.c_str());
            close();
            return true;
        }
        int version = 0;
        // On failure the version stays at the 0 that close() set.
        if (d.driver_get_version(&version) == kSuccess) driver_version_ = version;
        int count = 0;
        if (d.device_get_count(&count) != kSuccess || count < 0) count = 0;
        // A driver's count far past any machine's is not allocated for.
        count = std::min(count, 64);
        for (int i = 0; i < count; ++i) {
            CuDevice device = 0;
            // Stops instead of skipping, so that a record's index in devices_ stays equal to its
            // driver ordinal. If ordinal 2 of 4 fails, devices 0 and 1 remain.
            if (d.device_get(&device, i) != kSuccess) break;
            devices_.push_back(read_device(d, device));
        }
        return true;
    }
    bool stop() override {
        close();
        return true;
    }

    int sm_version_to_num_cores(int major, int minor) override { return cores_per_sm(major, minor); }
    int get_num_devices() override { return static_cast<int>(devices_.size()); }
    // Null for an index outside the snapshot. The pointer leads into devices_, so it ends with the
    // next start(), stop() or destruction.
    tdc::CudaDeviceRecord* get_device(int device) override {
        return device >= 0 && static_cast<size_t>(device) < devices_.size() ? &devices_[device] : nullptr;
    }
    int get_driver_version() override { return driver_version_; }

private:
    // Fills one record by value; a query that fails leaves 0 or an empty text in its field and
    // does not drop the device.
    static tdc::CudaDeviceRecord read_device(const Driver& d, CuDevice device) {
        tdc::CudaDeviceRecord r{};
        read_text(r.name, d.device_get_name, device);
        read_text(r.pci_bus_id, d.device_get_pci_bus_id, device);
        size_t bytes = 0;
        if (d.device_total_mem(&bytes, device) == kSuccess) {
            // Bytes to MiB: 8589934592 >> 20 is 8192. A value past 32 bits is held at the maximum
            // instead of wrapping.
            const unsigned long long mib = bytes >> 20;
            r.total_memory = mib > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<tdc::u32>(mib);
        }
        // A failed query reads as 0, and the values derived from it below then become 0 too.
        auto attribute = [&](int which) {
            int v = 0;
            return d.device_get_attribute(&v, which, device) == kSuccess ? v : 0;
        };
        // The thread limits per dimension are the same driver values as the block dimensions, so
        // they are copied and not queried again.
        for (int i = 0; i < 3; ++i) {
            r.max_block_dim[i] = attribute(kMaxBlockDimX + i);
            r.max_threads_dim[i] = r.max_block_dim[i];
            r.max_grid_size[i] = attribute(kMaxGridDimX + i);
        }
        r.warp_size = attribute(kWarpSize);
        r.simd_width = r.warp_size;
        r.mem_pitch = attribute(kMaxPitch);
        r.registers_per_block = attribute(kRegistersPerBlock);
        r.texture_align = attribute(kTextureAlignment);
        r.core_clock_rate = attribute(kClockRate);
        r.mem_clock_rate = attribute(kMemoryClockRate);
        r.mem_bus_width = attribute(kGlobalMemoryBusWidth);
        // kHz x bits, double data rate: bytes per second / 1e9.
        const double bandwidth = 2.0 * r.mem_clock_rate * 1000.0 * (r.mem_bus_width / 8.0) / 1e9;
        // A 7001000 kHz clock on a 256-bit bus gives 448.064, stored as 448. The bounds keep the
        // conversion within int, and a missing clock or width gives 0.
        r.mem_bandwidth_gbs = bandwidth > 0 && bandwidth < 2e9 ? static_cast<int>(bandwidth) : 0;
        r.pci_bus_id_number = attribute(kPciBusId);
        r.l2_cache_size = attribute(kL2CacheSize);
        r.async_count = attribute(kAsyncEngineCount);
        r.total_constant_memory = attribute(kTotalConstantMemory);
        r.shared_mem_per_block = attribute(kSharedMemoryPerBlock);
        r.max_shared_mem_per_sm = attribute(kMaxSharedMemoryPerMultiprocessor);
        r.max_threads_per_block = attribute(kMaxThreadsPerBlock);
        r.max_threads_per_sm = attribute(kMaxThreadsPerMultiprocessor);
        r.multiprocessor_count = attribute(kMultiprocessorCount);
        r.compute_capability[0] = attribute(kComputeCapabilityMajor);
        r.compute_capability[1] = attribute(kComputeCapabilityMinor);
        // Needs the compute capability read just above; a version absent from the table makes both
        // core counts 0.
        r.cuda_cores_per_sm = cores_per_sm(r.compute_capability[0], r.compute_capability[1]);
        // Multiplied in 64 bits so the product cannot overflow before the range test: 128 cores
        // times 84 multiprocessors is 10752.
        const long long cores = static_cast<long long>(r.cuda_cores_per_sm) * r.multiprocessor_count;
        r.cuda_cores = cores > 0 && cores < 0x7FFFFFFF ? static_cast<int>(cores) : 0;
        return r;
    }

    // Shared by start(), stop() and the destructor. Clearing the handle after dlclose lets it run
    // again without closing the library twice.
    void close() {
        devices_.clear();
        driver_version_ = 0;
        if (library_) dlclose(library_);
        library_ = nullptr;
    }

    // Null while no driver is open.
    void* library_ = nullptr;
    int driver_version_ = 0;
    // Indexed by driver ordinal and filled only in start().
    std::vector<tdc::CudaDeviceRecord> devices_;
};

}  // namespace cuda_plugin

// The new object has opened nothing yet; the driver is loaded in start().
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new cuda_plugin::CudaPlugin; }

// Takes effect at the next start(), since a library already open is not reopened. A null name
// returns to the driver's own library.
TDC_PLUGIN_EXPORT void tdc_cuda_set_driver_library(const char* file_name) {
    std::lock_guard lock(cuda_plugin::seam_mutex);
    cuda_plugin::seam_library = file_name ? file_name : "";
}
