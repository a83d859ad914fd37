#pragma once
// What the renderer knows of each GPU (Vulkan physical device), read once when the instance is
// made: identity, versions, layers, extensions, memory heaps, the feature and limit tables and the
// vendor properties. The renderer's device-information operations answer from here.
//
// Tables (the renderer header says how each operation reads them):
// - features: every boolean of VkPhysicalDeviceFeatures (Vulkan 1.0) and of the Vulkan 1.1, 1.2
//   and 1.3 feature structures, in the headers' order, each named as in the headers and tagged
//   with its structure's version;
// - limits: every member of VkPhysicalDeviceLimits by its name, with its type code (0 "1u32",
//   1 "1s32", 2 "1u64", 3 "1f32", 4 "3u32", 5 "2u32", 6 "2f32"); booleans and sample-count flags
//   are "1u32", sizes "1u64".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"
#include "vk_functions.h"

namespace tdc {

struct VkFeatureEntry {
    const char* name;
    u32 major;
    u32 minor;
    u32 value;
};

struct VkLimitEntry {
    const char* name;
    u32 code = 0;
    u32 components = 1;
    std::array<u64, 3> u{};  // unsigned components (codes 0, 2, 4, 5)
    i32 s = 0;               // code 1
    std::array<f32, 3> f{};  // codes 3, 6
};

// A named vendor property of up to three components.
struct VkPropertyEntry {
    const char* name;
    u32 components;
    std::array<u32, 3> values;
};

struct VkGpuInfo {
    VkPhysicalDevice handle = VK_NULL_HANDLE;
    std::string name;
    u32 vendor_id = 0;
    u32 device_id = 0;
    u32 api_version = 0;
    u32 driver_version = 0;
    u32 device_type = 0;
    std::vector<std::string> layers;
    std::vector<std::string> extensions;
    std::vector<u64> heap_sizes;
    std::vector<VkFeatureEntry> features;
    std::vector<VkLimitEntry> limits;
    // VK_KHR_driver_properties (core in Vulkan 1.2).
    bool has_driver_properties = false;
    u32 driver_id = 0;
    std::string driver_name;
    std::string driver_info;
    u32 conformance_version = 0;  // major·1000000 + minor·10000 + subminor·100 + patch
    // Empty when the device lacks VK_AMD_shader_core_properties or VK_NV_mesh_shader.
    std::vector<VkPropertyEntry> amd_shader_core;
    std::vector<VkPropertyEntry> nv_mesh_shader;
    // What the device is created with: every feature the GPU offers.
    VkPhysicalDeviceFeatures features10{};
    VkPhysicalDeviceVulkan11Features features11{};
    VkPhysicalDeviceVulkan12Features features12{};
    VkPhysicalDeviceVulkan13Features features13{};
    // The graphics queue family, when the GPU has one.
    std::optional<u32> graphics_family;

    bool has_extension(std::string_view extension) const;
    std::optional<u64> feature_index(std::string_view feature) const;
    std::optional<u64> limit_index(std::string_view limit) const;
    const VkLimitEntry* limit(std::string_view limit) const;
};

// Reads one GPU through the instance's table.
VkGpuInfo vk_read_gpu_info(const VkInstanceFunctions& fn, VkPhysicalDevice device);

// The type text of a limit code ("1u32" .. "2f32"); null for any other code.
const char* vk_limit_type_text(u32 code);

}  // namespace tdc
