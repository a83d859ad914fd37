// The process's instance and devices: creation with the requested layers and extensions, the
// validation messenger, the queue and one-off commands.

#include "vk_device.h"

#include <algorithm>
#include <atomic>

#include "tdc/log.h"
#include "vk_loader.h"

namespace tdc {

namespace {

// Makes the Vulkan instance and one logical device per GPU, shared by whoever asks for them, and
// runs commands on the device's single queue. Callers first acquire the instance, then a device
// from it by GPU index; both are remembered only through weak pointers, so the holders decide how
// long they live, and a device keeps its instance alive. Requested layers and extensions are
// filtered by what is offered, and whoever gets an existing object only has its unmet requests
// traced. Queue access goes through submit and wait_idle under one lock, and run_once builds on
// submit.
std::atomic<u64> g_validation_messages{0};

// The Vulkan loader or a layer calls this, possibly from several threads, hence the atomic
// counter. Returning VK_FALSE lets the Vulkan call that caused the message go on; VK_TRUE would
// abort it.
VKAPI_ATTR VkBool32 VKAPI_CALL on_validation_message(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                     VkDebugUtilsMessageTypeFlagsEXT,
                                                     const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                     void*) {
    g_validation_messages.fetch_add(1, std::memory_order_relaxed);
    LogMgr::get().tracef_error("Vulkan validation: %s",
                               data && data->pMessage ? data->pMessage : "(no text)");
    return VK_FALSE;
}

// Filled in one place because it serves twice: chained to the instance's create info and for the
// lasting messenger. Info and verbose messages are left out, so the message count covers warnings
// and errors only.
VkDebugUtilsMessengerCreateInfoEXT messenger_info() {
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType =
        VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = on_validation_message;
    return info;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void add_unique(std::vector<std::string>& names, const std::string& name) {
    if (!contains(names, name)) names.push_back(name);
}

// The names that are offered, in request order; the others are traced as skipped.
std::vector<std::string> offered_of(const std::vector<std::string>& requested,
                                    const std::vector<std::string>& offered, const char* kind) {
    // Duplicates collapse as well: a request of A, B, A where only A is offered gives a single A
    // and one warning for B.
    std::vector<std::string> out;
    for (const std::string& name : requested) {
        if (contains(offered, name))
            add_unique(out, name);
        else
            LogMgr::get().tracef_warning("Vulkan renderer: %s %s is not offered here: skipped", kind,
                                         name.c_str());
    }
    return out;
}

// The result points into the strings of `names`, so that vector must outlive it and stay unchanged
// while it is in use.
std::vector<const char*> pointers(const std::vector<std::string>& names) {
    std::vector<const char*> out;
    for (const std::string& n : names) out.push_back(n.c_str());
    return out;
}

// Allocated and never freed, so it stays usable while other static objects are destroyed at exit.
std::mutex& instance_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

}  // namespace

u64 vk_validation_message_count() { return g_validation_messages.load(std::memory_order_relaxed); }

// ---- Instance ----

std::shared_ptr<VkSharedInstance> VkSharedInstance::acquire(const VkRequests& requests) {
    // Weak, so this pointer doesn't keep the instance alive: once the last holder lets go, the
    // next call makes a fresh one with its own requests.
    static auto* current = new std::weak_ptr<VkSharedInstance>;
    std::lock_guard lock(instance_mutex());
    if (std::shared_ptr<VkSharedInstance> shared = current->lock()) {
        shared->trace_unmet(requests);
        return shared;
    }
    std::shared_ptr<VkSharedInstance> made(new VkSharedInstance);
    // The lock is held throughout creation, so two threads can't each make an instance. On failure
    // `current` is left as it was, and the destructor of `made` cleans up whatever create got
    // done, so a later call can try again.
    if (!made->create(requests)) return nullptr;
    *current = made;
    return made;
}

// Layers and extensions are fixed when an instance is created, so a late request can only be
// reported, not met.
void VkSharedInstance::trace_unmet(const VkRequests& requests) const {
    for (const std::string& name : requests.instance_layers)
        if (!contains(enabled_layers_, name))
            LogMgr::get().tracef_warning(
                "Vulkan renderer: instance layer %s was not enabled when the process's instance was made: "
                "skipped",
                name.c_str());
    for (const std::string& name : requests.instance_extensions)
        if (!contains(enabled_extensions_, name))
            LogMgr::get().tracef_warning(
                "Vulkan renderer: instance extension %s was not enabled when the process's instance was "
                "made: "
                "skipped",
                name.c_str());
}

bool VkSharedInstance::create(const VkRequests& requests) {
    const VkGlobalFunctions* global = vk_open_loader();
    if (!global) return false;

    // The usual two-call pattern: the first call gives the number, the second fills the array and
    // writes back how many it filled. The loops go by that second count, not by the vector's size.
    u32 count = 0;
    global->vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    global->vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (u32 i = 0; i < count; ++i) offered_layers_.emplace_back(layers[i].layerName);
    count = 0;
    global->vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    global->vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    for (u32 i = 0; i < count; ++i) offered_extensions_.emplace_back(extensions[i].extensionName);

    // vkCreateInstance fails as a whole over one unknown layer or extension name, so names that
    // aren't offered are dropped beforehand.
    enabled_layers_ = offered_of(requests.instance_layers, offered_layers_, "instance layer");
    // Extensions that the enabled layers bring are offered too.
    std::vector<std::string> with_layers = offered_extensions_;
    for (const std::string& layer : enabled_layers_) {
        count = 0;
        global->vkEnumerateInstanceExtensionProperties(layer.c_str(), &count, nullptr);
        std::vector<VkExtensionProperties> more(count);
        global->vkEnumerateInstanceExtensionProperties(layer.c_str(), &count, more.data());
        for (u32 i = 0; i < count; ++i) add_unique(with_layers, more[i].extensionName);
    }
    enabled_extensions_ = offered_of(requests.instance_extensions, with_layers, "instance extension");
    const bool validation = contains(enabled_layers_, kVkValidationLayer);
    // The validation layer brings in debug utils even when nobody requested it, since the
    // messenger needs that extension. It is looked up in `with_layers` because the layer itself
    // may be what offers it.
    if (validation && contains(with_layers, VK_EXT_DEBUG_UTILS_EXTENSION_NAME))
        add_unique(enabled_extensions_, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    const bool debug_utils = contains(enabled_extensions_, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "tordane";
    app.pEngineName = "tordane";
    app.apiVersion = VK_API_VERSION_1_3;
    // These arrays point into enabled_layers_ and enabled_extensions_, which must not change until
    // vkCreateInstance has returned.
    const std::vector<const char*> layer_names = pointers(enabled_layers_);
    const std::vector<const char*> extension_names = pointers(enabled_extensions_);
    // Chained as well, so that creating and destroying the instance are watched too.
    VkDebugUtilsMessengerCreateInfoEXT watch = messenger_info();
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pNext = validation && debug_utils ? &watch : nullptr;
    info.pApplicationInfo = &app;
    info.enabledLayerCount = static_cast<u32>(layer_names.size());
    info.ppEnabledLayerNames = layer_names.data();
    info.enabledExtensionCount = static_cast<u32>(extension_names.size());
    info.ppEnabledExtensionNames = extension_names.data();
    const VkResult made = global->vkCreateInstance(&info, nullptr, &instance_);
    if (made != VK_SUCCESS) {
        // A null handle makes the destructor return at once instead of destroying an instance that
        // was never made.
        instance_ = VK_NULL_HANDLE;
        LogMgr::get().tracef_error("Vulkan renderer: vkCreateInstance failed (%s)", vk_result_name(made));
        return false;
    }
#define TDC_VK_LOAD(name) \
    fn_.name = reinterpret_cast<PFN_##name>(global->vkGetInstanceProcAddr(instance_, #name));
    TDC_VK_INSTANCE_FUNCTIONS(TDC_VK_LOAD)
    if (debug_utils) {
        // Not covered by the check below: the messenger is optional, and its creation function is
        // tested before use.
        TDC_VK_DEBUG_FUNCTIONS(TDC_VK_LOAD)
    }
#undef TDC_VK_LOAD
#define TDC_VK_CHECK(name)                                                         \
    if (!fn_.name) {                                                               \
        LogMgr::get().tracef_error("Vulkan renderer: the instance has no " #name); \
        return false;                                                              \
    }
    TDC_VK_INSTANCE_FUNCTIONS(TDC_VK_CHECK)
#undef TDC_VK_CHECK
    if (validation && fn_.vkCreateDebugUtilsMessengerEXT) {
        const VkDebugUtilsMessengerCreateInfoEXT watch_info = messenger_info();
        if (fn_.vkCreateDebugUtilsMessengerEXT(instance_, &watch_info, nullptr, &messenger_) != VK_SUCCESS) {
            // Losing the messenger isn't fatal: creation goes on, and the null handle tells the
            // destructor there is nothing to destroy.
            messenger_ = VK_NULL_HANDLE;
            LogMgr::get().tracef_warning("Vulkan renderer: no validation messenger");
        }
    }

    count = 0;
    fn_.vkEnumeratePhysicalDevices(instance_, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    fn_.vkEnumeratePhysicalDevices(instance_, &count, devices.data());
    devices.resize(count);
    // The order of enumeration becomes the GPU index that acquire_device takes and looks up in
    // gpus_.
    for (VkPhysicalDevice d : devices) gpus_.push_back(vk_read_gpu_info(fn_, d));
    LogMgr::get().tracef_debug("Vulkan renderer: instance with %zu layers, %zu extensions, %zu GPUs",
                               enabled_layers_.size(), enabled_extensions_.size(), gpus_.size());
    return true;
}

VkSharedInstance::~VkSharedInstance() {
    if (!instance_) return;
    // The messenger is a child of the instance and has to go first. Devices hold a shared pointer
    // to the instance, so none of them is left when this runs.
    if (messenger_) fn_.vkDestroyDebugUtilsMessengerEXT(instance_, messenger_, nullptr);
    fn_.vkDestroyInstance(instance_, nullptr);
}

bool VkSharedInstance::layer_enabled(std::string_view layer) const {
    return contains(enabled_layers_, layer);
}

std::shared_ptr<VkSharedDevice> VkSharedInstance::acquire_device(u32 gpu, const VkRequests& requests) {
    // With two GPUs, indices 0 and 1 pass and 2 is refused.
    if (gpu >= gpus_.size()) {
        LogMgr::get().tracef_error("Vulkan renderer: no GPU %u (the instance has %zu)", gpu, gpus_.size());
        return nullptr;
    }
    // Held until the device is made, so that concurrent calls for the same GPU end up sharing one
    // device.
    std::lock_guard lock(devices_mutex_);
    std::weak_ptr<VkSharedDevice>& slot = devices_[gpu];
    if (std::shared_ptr<VkSharedDevice> shared = slot.lock()) {
        for (const std::string& name : requests.device_extensions)
            if (!shared->extension_enabled(name))
                LogMgr::get().tracef_warning(
                    "Vulkan renderer: device extension %s was not enabled when GPU %u's device was made: "
                    "skipped",
                    name.c_str(), gpu);
        return shared;
    }
    std::shared_ptr<VkSharedDevice> made(new VkSharedDevice);
    if (!made->create(shared_from_this(), gpu, requests)) return nullptr;
    // Stored only after create succeeded; a failed attempt leaves the slot empty for the next
    // call.
    slot = made;
    return made;
}

// ---- Device ----

bool VkSharedDevice::create(std::shared_ptr<VkSharedInstance> instance, u32 gpu, const VkRequests& requests) {
    instance_ = std::move(instance);
    gpu_index_ = gpu;
    const VkGpuInfo& g = instance_->gpus()[gpu];
    if (!g.graphics_family) {
        LogMgr::get().tracef_error("Vulkan renderer: GPU %u (%s) has no graphics queue", gpu, g.name.c_str());
        return false;
    }
    // All three conditions are required: a GPU that reports 1.3 is still refused if either feature
    // is off.
    if (g.api_version < VK_API_VERSION_1_3 || !g.features13.dynamicRendering ||
        !g.features13.synchronization2) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: GPU %u (%s) lacks Vulkan 1.3 with dynamic rendering and synchronization2", gpu,
            g.name.c_str());
        return false;
    }
    family_ = *g.graphics_family;
    enabled_extensions_ = offered_of(requests.device_extensions, g.extensions, "device extension");
    const std::vector<std::string> layers = offered_of(requests.device_layers, g.layers, "device layer");

    // Every feature the GPU offers is enabled, so a feature's state on the device is its support.
    VkPhysicalDeviceVulkan11Features f11 = g.features11;
    // Copies, because the pNext links are rewritten here while the instance's GPU info stays
    // untouched. The finished chain runs features, f11, f12, f13 and, with the raster extras, on
    // to lines, eds2 and eds3.
    VkPhysicalDeviceVulkan12Features f12 = g.features12;
    VkPhysicalDeviceVulkan13Features f13 = g.features13;
    f11.pNext = &f12;
    f12.pNext = &f13;
    f13.pNext = nullptr;
    // The rasterization extras, with all they offer, when all three extensions are there.
    VkPhysicalDeviceLineRasterizationFeaturesEXT lines{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_FEATURES_EXT};
    VkPhysicalDeviceExtendedDynamicState2FeaturesEXT eds2{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_2_FEATURES_EXT};
    VkPhysicalDeviceExtendedDynamicState3FeaturesEXT eds3{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_3_FEATURES_EXT};
    constexpr const char* kExtras[] = {VK_EXT_LINE_RASTERIZATION_EXTENSION_NAME,
                                       VK_EXT_EXTENDED_DYNAMIC_STATE_2_EXTENSION_NAME,
                                       VK_EXT_EXTENDED_DYNAMIC_STATE_3_EXTENSION_NAME};
    raster_extras_ = std::all_of(std::begin(kExtras), std::end(kExtras),
                                 [&](const char* name) { return contains(g.extensions, name); });
    // The three structures may be queried only if the GPU knows their extensions. This call fills
    // them through the chain; the core features it also returns in `query` aren't used.
    if (raster_extras_) {
        lines.pNext = &eds2;
        eds2.pNext = &eds3;
        VkPhysicalDeviceFeatures2 query{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        query.pNext = &lines;
        instance_->fn().vkGetPhysicalDeviceFeatures2(g.handle, &query);
        VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        instance_->fn().vkGetPhysicalDeviceProperties2(g.handle, &properties);
        // Having the extensions is not enough: one missing feature, or a GPU without strictLines,
        // turns the extras off as a whole, and then they are not added to the enabled extensions.
        raster_extras_ = lines.stippledRectangularLines && properties.properties.limits.strictLines &&
                         eds2.extendedDynamicState2PatchControlPoints && eds3.extendedDynamicState3ColorWriteMask &&
                         eds3.extendedDynamicState3LineStippleEnable;
    }
    if (raster_extras_) {
        for (const char* name : kExtras) add_unique(enabled_extensions_, name);
        // The structures just filled by the query now serve as the request, which enables each
        // feature they report.
        f13.pNext = &lines;
    }
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    features.pNext = &f11;
    features.features = g.features10;

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue.queueFamilyIndex = family_;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    const std::vector<const char*> extension_names = pointers(enabled_extensions_);
    const std::vector<const char*> layer_names = pointers(layers);
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    // The core features travel in the VkPhysicalDeviceFeatures2 at the head of the chain, so
    // pEnabledFeatures has to stay null.
    info.pNext = &features;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledLayerCount = static_cast<u32>(layer_names.size());
    info.ppEnabledLayerNames = layer_names.data();
    info.enabledExtensionCount = static_cast<u32>(extension_names.size());
    info.ppEnabledExtensionNames = extension_names.data();
    const VkInstanceFunctions& ifn = instance_->fn();
    const VkResult made = ifn.vkCreateDevice(g.handle, &info, nullptr, &device_);
    if (made != VK_SUCCESS) {
        device_ = VK_NULL_HANDLE;
        LogMgr::get().tracef_error("Vulkan renderer: vkCreateDevice on GPU %u failed (%s)", gpu,
                                   vk_result_name(made));
        return false;
    }
#define TDC_VK_LOAD(name) fn_.name = reinterpret_cast<PFN_##name>(ifn.vkGetDeviceProcAddr(device_, #name));
    TDC_VK_DEVICE_FUNCTIONS(TDC_VK_LOAD)
    TDC_VK_RASTER_EXTRA_FUNCTIONS(TDC_VK_LOAD)
#undef TDC_VK_LOAD
#define TDC_VK_CHECK(name)                                                       \
    if (!fn_.name) {                                                             \
        LogMgr::get().tracef_error("Vulkan renderer: the device has no " #name); \
        return false;                                                            \
    }
    TDC_VK_DEVICE_FUNCTIONS(TDC_VK_CHECK)
    if (raster_extras_) {
        // Checked only with the extras on. Without them these pointers may be null and must not be
        // called.
        TDC_VK_RASTER_EXTRA_FUNCTIONS(TDC_VK_CHECK)
    }
#undef TDC_VK_CHECK
    fn_.vkGetDeviceQueue(device_, family_, 0, &queue_);

    VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Transient suits run_once, which allocates a command buffer for each call and frees it right
    // after.
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT | VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool.queueFamilyIndex = family_;
    VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if (fn_.vkCreateCommandPool(device_, &pool, nullptr, &once_pool_) != VK_SUCCESS ||
        fn_.vkCreateFence(device_, &fence, nullptr, &once_fence_) != VK_SUCCESS) {
        LogMgr::get().tracef_error("Vulkan renderer: no command pool on GPU %u", gpu);
        // The device already exists here; the destructor destroys it along with whichever of the
        // pool and fence was made.
        return false;
    }
    LogMgr::get().tracef_debug("Vulkan renderer: device on GPU %u (%s)", gpu, g.name.c_str());
    return true;
}

VkSharedDevice::~VkSharedDevice() {
    if (!device_) return;
    // Objects still used by the GPU may not be destroyed, so wait first. The fence and pool are
    // tested because create can stop before making them, and they go before the device that owns
    // them.
    fn_.vkDeviceWaitIdle(device_);
    if (once_fence_) fn_.vkDestroyFence(device_, once_fence_, nullptr);
    if (once_pool_) fn_.vkDestroyCommandPool(device_, once_pool_, nullptr);
    fn_.vkDestroyDevice(device_, nullptr);
}

bool VkSharedDevice::extension_enabled(std::string_view extension) const {
    return contains(enabled_extensions_, extension);
}

VkResult VkSharedDevice::submit(VkCommandBuffer commands, VkFence fence) {
    VkSubmitInfo info{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    info.commandBufferCount = 1;
    info.pCommandBuffers = &commands;
    // Vulkan wants access to a queue synchronized by the caller, and everyone on this device
    // shares one queue. The lock covers the submission only, not the GPU's work.
    std::lock_guard lock(queue_mutex_);
    return fn_.vkQueueSubmit(queue_, 1, &info, fence);
}

void VkSharedDevice::wait_idle() {
    // Waiting counts as queue access too, so submissions from other threads block here until the
    // queue has drained.
    std::lock_guard lock(queue_mutex_);
    fn_.vkQueueWaitIdle(queue_);
}

std::optional<u32> VkSharedDevice::memory_type(u32 type_bits, VkMemoryPropertyFlags properties) const {
    VkPhysicalDeviceMemoryProperties memory{};
    instance_->fn().vkGetPhysicalDeviceMemoryProperties(gpu().handle, &memory);
    // Bit i of `type_bits` stands for memory type i. With bits 1 and 3 set, type 1 wins if it has
    // all the wanted properties, otherwise type 3 is tried. Extra properties don't rule a type
    // out, and Vulkan has at most 32 types, so the shift stays in range.
    for (u32 i = 0; i < memory.memoryTypeCount; ++i)
        if ((type_bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & properties) == properties)
            return i;
    return std::nullopt;
}

bool VkSharedDevice::run_once(const char* what, const std::function<void(VkCommandBuffer)>& record) {
    // Held until the GPU is done, since all callers share one pool and one fence. `record` runs
    // under this lock and must not call run_once itself.
    std::lock_guard lock(once_mutex_);
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = once_pool_;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkResult r = fn_.vkAllocateCommandBuffers(device_, &allocate, &commands);
    if (r == VK_SUCCESS) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        r = fn_.vkBeginCommandBuffer(commands, &begin);
        if (r == VK_SUCCESS) {
            record(commands);
            r = fn_.vkEndCommandBuffer(commands);
        }
        // Each step runs only if the one before succeeded, so `r` keeps the first failure for the
        // trace. submit releases the queue lock before the wait, leaving other threads free to
        // submit meanwhile.
        if (r == VK_SUCCESS) r = submit(commands, once_fence_);
        if (r == VK_SUCCESS) r = fn_.vkWaitForFences(device_, 1, &once_fence_, VK_TRUE, UINT64_MAX);
        // The fence has to be unsignalled again before the next call submits with it.
        fn_.vkResetFences(device_, 1, &once_fence_);
        fn_.vkFreeCommandBuffers(device_, once_pool_, 1, &commands);
    }
    if (r != VK_SUCCESS) {
        LogMgr::get().tracef_error("Vulkan renderer: %s failed (%s)", what, vk_result_name(r));
        return false;
    }
    return true;
}

}  // namespace tdc
