#pragma once
// The process's Vulkan instance and its devices, shared by every Vulkan renderer object (the
// window-less one included) and counted: the instance lives while a renderer or a device holds it,
// a device while a renderer or a render window does. One device per GPU, with one queue whose
// submissions go under one lock.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"
#include "vk_device_info.h"
#include "vk_functions.h"

namespace tdc {

class VkSharedDevice;

// Layers and extensions a renderer asks for; each is enabled when it is offered, else traced and
// skipped.
struct VkRequests {
    std::vector<std::string> instance_layers;
    std::vector<std::string> instance_extensions;
    std::vector<std::string> device_layers;
    std::vector<std::string> device_extensions;
};

class VkSharedInstance : public std::enable_shared_from_this<VkSharedInstance> {
public:
    // The process's instance: made by the first call with the requests it can meet; later calls
    // share it and trace the requests it was not made with. Null with a trace naming the failed
    // step (no loader, no instance).
    static std::shared_ptr<VkSharedInstance> acquire(const VkRequests& requests);
    ~VkSharedInstance();
    VkSharedInstance(const VkSharedInstance&) = delete;
    VkSharedInstance& operator=(const VkSharedInstance&) = delete;

    VkInstance handle() const { return instance_; }
    const VkInstanceFunctions& fn() const { return fn_; }
    const std::vector<VkGpuInfo>& gpus() const { return gpus_; }
    const std::vector<std::string>& offered_layers() const { return offered_layers_; }
    const std::vector<std::string>& offered_extensions() const { return offered_extensions_; }
    bool layer_enabled(std::string_view layer) const;

    // The device of a GPU, made on first use; null with a trace when it cannot be made.
    std::shared_ptr<VkSharedDevice> acquire_device(u32 gpu, const VkRequests& requests);

private:
    VkSharedInstance() = default;
    bool create(const VkRequests& requests);
    void trace_unmet(const VkRequests& requests) const;

    VkInstance instance_ = VK_NULL_HANDLE;
    VkInstanceFunctions fn_;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    std::vector<std::string> offered_layers_;
    std::vector<std::string> offered_extensions_;
    std::vector<std::string> enabled_layers_;
    std::vector<std::string> enabled_extensions_;
    std::vector<VkGpuInfo> gpus_;
    std::mutex devices_mutex_;
    std::map<u32, std::weak_ptr<VkSharedDevice>> devices_;
};

class VkSharedDevice {
public:
    ~VkSharedDevice();
    VkSharedDevice(const VkSharedDevice&) = delete;
    VkSharedDevice& operator=(const VkSharedDevice&) = delete;

    VkDevice handle() const { return device_; }
    const VkDeviceFunctions& fn() const { return fn_; }
    const VkSharedInstance& instance() const { return *instance_; }
    const VkGpuInfo& gpu() const { return instance_->gpus()[gpu_index_]; }
    u32 gpu_index() const { return gpu_index_; }
    VkQueue queue() const { return queue_; }
    u32 queue_family() const { return family_; }
    bool extension_enabled(std::string_view extension) const;
    // Whether the device was made with line stipple (rectangular lines, strict) and with the colour
    // write mask, the line stipple's state and the patch control points as dynamic state: the GPU
    // offers VK_EXT_line_rasterization and VK_EXT_extended_dynamic_state2 and 3 with those features.
    bool raster_extras() const { return raster_extras_; }

    VkResult submit(VkCommandBuffer commands, VkFence fence);
    // vkQueueWaitIdle, under the queue lock.
    void wait_idle();
    // The first memory type with all of `properties` among `type_bits`.
    std::optional<u32> memory_type(u32 type_bits, VkMemoryPropertyFlags properties) const;
    // Records one command buffer, runs it and waits; false with a trace naming `what`.
    bool run_once(const char* what, const std::function<void(VkCommandBuffer)>& record);

private:
    friend class VkSharedInstance;
    VkSharedDevice() = default;
    bool create(std::shared_ptr<VkSharedInstance> instance, u32 gpu, const VkRequests& requests);

    std::shared_ptr<VkSharedInstance> instance_;
    u32 gpu_index_ = 0;
    VkDevice device_ = VK_NULL_HANDLE;
    VkDeviceFunctions fn_;
    VkQueue queue_ = VK_NULL_HANDLE;
    u32 family_ = 0;
    std::vector<std::string> enabled_extensions_;
    bool raster_extras_ = false;
    std::mutex queue_mutex_;
    std::mutex once_mutex_;
    VkCommandPool once_pool_ = VK_NULL_HANDLE;
    VkFence once_fence_ = VK_NULL_HANDLE;
};

// The number of warnings and errors the validation layer has reported in this process (each also
// traced at error level as "Vulkan validation: ..."), whatever instance they came from.
u64 vk_validation_message_count();

inline constexpr const char* kVkValidationLayer = "VK_LAYER_KHRONOS_validation";

}  // namespace tdc
