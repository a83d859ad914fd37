/*
 * Gives Vulkan tests fixed inputs and independent ways to check results. Pixel helpers read the
 * RGBA bytes of a presented image, and the shader texts cover two stages that compile and one that
 * does not. The watch compares the validation message counter with its value at construction,
 * while the direct instance does its queries in its constructor and leaves the answers in public
 * fields, to be read once ok() has returned true.
 */
#pragma once
// What the Vulkan tests share: pixels of presented images, stage texts for glslang, the watch on the
// validation layer, and an instance of the test's own that asks the device directly.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "tdc/renderer.h"
#include "vk_device.h"
#include "vk_loader.h"

namespace vk_test {

using Rgba = std::array<tdc::u8, 4>;
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

// No bounds check, so x must be below width and row below height. With width 4, x 1 and row 2 the
// index is (2 * 4 + 1) * 4 = 36.
inline Rgba pixel(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 row) {
    const size_t i = (static_cast<size_t>(row) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

inline bool all(const tdc::PresentedImage& img, Rgba colour) {
    // An empty image would otherwise pass the loop without one comparison. The size test also
    // keeps the four-byte steps in range: a 2 by 2 image must hold exactly 16 bytes.
    if (img.rgba.empty() || img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) return false;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        if (Rgba{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]} != colour) return false;
    return true;
}

// Every vertex lands on the same point, so triangles drawn with it have no area and cover no
// pixels.
inline constexpr const char* kVertex =
    "#version 450\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
inline constexpr const char* kPixel =
    "#version 450\nlayout(location = 0) out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
// The undeclared identifier makes compilation fail, while the rest matches the working pixel
// stage.
inline constexpr const char* kBrokenPixel =
    "#version 450\nlayout(location = 0) out vec4 colour;\nvoid main() { colour = not_a_colour; }\n";

// Fails the test when the validation layer reported anything since construction.
class ValidationWatch {
public:
    ValidationWatch() : before_(tdc::vk_validation_message_count()) {}
    // Must be called explicitly, since nothing is checked on destruction. EXPECT_EQ records a
    // failure but lets the test continue.
    void check() const {
        EXPECT_EQ(tdc::vk_validation_message_count(), before_)
            << "the validation layer reported errors or warnings";
    }

private:
    tdc::u64 before_;
};

// An instance of the test's own, without layers, asked through the loader's table.
class DirectVulkan {
public:
    DirectVulkan() {
        global_ = tdc::vk_open_loader();
        if (!global_) return;
        VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
        // The 1.3 feature struct and the unsuffixed "2" queries below rely on this version.
        app.apiVersion = VK_API_VERSION_1_3;
        VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
        info.pApplicationInfo = &app;
        if (global_->vkCreateInstance(&info, nullptr, &instance_) != VK_SUCCESS) return;
        auto get = [&](const char* name) { return global_->vkGetInstanceProcAddr(instance_, name); };
        destroy_ = reinterpret_cast<PFN_vkDestroyInstance>(get("vkDestroyInstance"));
        auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(get("vkEnumeratePhysicalDevices"));
        auto properties =
            reinterpret_cast<PFN_vkGetPhysicalDeviceProperties2>(get("vkGetPhysicalDeviceProperties2"));
        auto features =
            reinterpret_cast<PFN_vkGetPhysicalDeviceFeatures2>(get("vkGetPhysicalDeviceFeatures2"));
        auto memory = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
            get("vkGetPhysicalDeviceMemoryProperties"));
        // Goes in as the array capacity and comes back as the number of handles written, so gpus
        // never exceeds 1.
        tdc::u32 count = 1;
        VkPhysicalDevice device = VK_NULL_HANDLE;
        enumerate(instance_, &count, &device);
        gpus = count;
        props.pNext = &driver;
        properties(device, &props);
        // The chain runs feats, f11, f12, f13 and must be linked before the query, which fills
        // every struct in it. The links are addresses of this object's own members.
        f11.pNext = &f12;
        f12.pNext = &f13;
        feats.pNext = &f11;
        features(device, &feats);
        memory(device, &heaps);
        global_->vkEnumerateInstanceLayerProperties(&count, nullptr);
        // The first call only reports the count; storage must exist before the second call writes
        // into it.
        layers.resize(count);
        global_->vkEnumerateInstanceLayerProperties(&count, layers.data());
        global_->vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
        extensions.resize(count);
        global_->vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    }
    ~DirectVulkan() {
        // destroy_ is loaded only after instance creation succeeds, so the early returns skip this
        // call.
        if (instance_) destroy_(instance_, nullptr);
    }
    bool ok() const { return instance_ != VK_NULL_HANDLE; }

    tdc::u32 gpus = 0;
    VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
    VkPhysicalDeviceProperties2 props{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    VkPhysicalDeviceVulkan11Features f11{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES};
    VkPhysicalDeviceVulkan12Features f12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    VkPhysicalDeviceFeatures2 feats{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    VkPhysicalDeviceMemoryProperties heaps{};
    std::vector<VkLayerProperties> layers;
    std::vector<VkExtensionProperties> extensions;

private:
    const tdc::VkGlobalFunctions* global_ = nullptr;
    VkInstance instance_ = VK_NULL_HANDLE;
    PFN_vkDestroyInstance destroy_ = nullptr;
};

}  // namespace vk_test
