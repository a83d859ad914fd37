/*
 * Names each Vulkan function once in macro lists and expands those lists into structs of function
 * pointers, so that a name added to a list becomes a member of its table. The tables follow the
 * order in which Vulkan hands functions out: the global one leads to an instance, the instance's
 * to a device, and the device's records and submits work. Members start null and have to be filled
 * before use. VK_NO_PROTOTYPES must be defined before vulkan.h is included, or the header would
 * declare linkable functions of the same names.
 */
#pragma once
// The Vulkan entry points the renderer uses, in three tables: the loader's own, the instance's and
// the device's. Nothing links the system's Vulkan loader: it is opened at run time, so a machine
// without Vulkan still loads the engine.

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES 1
#endif
#include <vulkan/vulkan.h>

// Reached before any instance exists.
#define TDC_VK_GLOBAL_FUNCTIONS(X)        \
    X(vkCreateInstance)                   \
    X(vkEnumerateInstanceLayerProperties) \
    X(vkEnumerateInstanceExtensionProperties)

// These need a live instance. vkGetDeviceProcAddr belongs here because it takes a device but is
// itself obtained through the instance; it is the way to the device's table.
#define TDC_VK_INSTANCE_FUNCTIONS(X)            \
    X(vkDestroyInstance)                        \
    X(vkEnumeratePhysicalDevices)               \
    X(vkGetPhysicalDeviceProperties2)           \
    X(vkGetPhysicalDeviceFeatures2)             \
    X(vkGetPhysicalDeviceMemoryProperties)      \
    X(vkGetPhysicalDeviceQueueFamilyProperties) \
    X(vkGetPhysicalDeviceFormatProperties)      \
    X(vkEnumerateDeviceExtensionProperties)     \
    X(vkEnumerateDeviceLayerProperties)         \
    X(vkCreateDevice)                           \
    X(vkGetDeviceProcAddr)

// Present only with the debug-utils extension.
#define TDC_VK_DEBUG_FUNCTIONS(X)     \
    X(vkCreateDebugUtilsMessengerEXT) \
    X(vkDestroyDebugUtilsMessengerEXT)

// The names are looked up as written, so the version matters: vkCmdBeginRendering,
// vkCmdEndRendering, vkCmdPipelineBarrier2, vkCmdWriteTimestamp2 and vkCmdSetPrimitiveTopology
// carry no suffix only since Vulkan 1.3, and vkResetQueryPool since 1.2.
#define TDC_VK_DEVICE_FUNCTIONS(X)   \
    X(vkDestroyDevice)               \
    X(vkGetDeviceQueue)              \
    X(vkQueueSubmit)                 \
    X(vkQueueWaitIdle)               \
    X(vkDeviceWaitIdle)              \
    X(vkCreateCommandPool)           \
    X(vkDestroyCommandPool)          \
    X(vkAllocateCommandBuffers)      \
    X(vkFreeCommandBuffers)          \
    X(vkBeginCommandBuffer)          \
    X(vkEndCommandBuffer)            \
    X(vkResetCommandBuffer)          \
    X(vkCreateFence)                 \
    X(vkDestroyFence)                \
    X(vkWaitForFences)               \
    X(vkResetFences)                 \
    X(vkCreateImage)                 \
    X(vkDestroyImage)                \
    X(vkGetImageMemoryRequirements)  \
    X(vkBindImageMemory)             \
    X(vkCreateImageView)             \
    X(vkDestroyImageView)            \
    X(vkCreateBuffer)                \
    X(vkDestroyBuffer)               \
    X(vkGetBufferMemoryRequirements) \
    X(vkBindBufferMemory)            \
    X(vkAllocateMemory)              \
    X(vkFreeMemory)                  \
    X(vkMapMemory)                   \
    X(vkUnmapMemory)                 \
    X(vkCreateShaderModule)          \
    X(vkDestroyShaderModule)         \
    X(vkCmdPipelineBarrier2)         \
    X(vkCmdClearColorImage)          \
    X(vkCmdClearDepthStencilImage)   \
    X(vkCmdClearAttachments)         \
    X(vkCmdBeginRendering)           \
    X(vkCmdEndRendering)             \
    X(vkCmdCopyImageToBuffer)        \
    X(vkCmdCopyBufferToImage)        \
    X(vkCmdBlitImage)                \
    X(vkCmdCopyImage)                \
    X(vkCmdResolveImage)             \
    X(vkCmdCopyBuffer)               \
    X(vkCmdDispatch)                 \
    X(vkCreatePipelineLayout)        \
    X(vkDestroyPipelineLayout)       \
    X(vkCreateGraphicsPipelines)     \
    X(vkCreateComputePipelines)      \
    X(vkDestroyPipeline)             \
    X(vkCmdBindPipeline)             \
    X(vkCmdSetViewport)              \
    X(vkCmdSetScissor)               \
    X(vkCmdSetLineWidth)             \
    X(vkCmdSetPrimitiveTopology)     \
    X(vkCmdDraw)                     \
    X(vkCmdDrawIndexed)              \
    X(vkCmdBindVertexBuffers)        \
    X(vkCmdBindIndexBuffer)          \
    X(vkCmdExecuteCommands)          \
    X(vkCreateDescriptorSetLayout)   \
    X(vkDestroyDescriptorSetLayout)  \
    X(vkCreateDescriptorPool)        \
    X(vkDestroyDescriptorPool)       \
    X(vkResetDescriptorPool)         \
    X(vkAllocateDescriptorSets)      \
    X(vkUpdateDescriptorSets)        \
    X(vkCmdBindDescriptorSets)       \
    X(vkCmdPushConstants)            \
    X(vkCreateSampler)               \
    X(vkDestroySampler)              \
    X(vkCreateQueryPool)             \
    X(vkDestroyQueryPool)            \
    X(vkResetQueryPool)              \
    X(vkGetQueryPoolResults)         \
    X(vkCmdBeginQuery)               \
    X(vkCmdEndQuery)                 \
    X(vkCmdWriteTimestamp2)

// Present on a device made with the rasterization extras (VkSharedDevice::raster_extras).
#define TDC_VK_RASTER_EXTRA_FUNCTIONS(X) \
    X(vkCmdSetLineStippleEXT)            \
    X(vkCmdSetLineStippleEnableEXT)      \
    X(vkCmdSetColorWriteMaskEXT)         \
    X(vkCmdSetPatchControlPointsEXT)

namespace tdc {

// X(vkCmdDraw) becomes "PFN_vkCmdDraw vkCmdDraw = nullptr;". The semicolon is part of the macro
// because the lists put no separator between their entries, and a name without a PFN_ type in the
// Vulkan headers does not compile.
#define TDC_VK_MEMBER(name) PFN_##name name = nullptr;

// vkGetInstanceProcAddr stands outside the list because it is the root: Vulkan gives the listed
// functions through it, called with a null instance.
struct VkGlobalFunctions {
    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
    TDC_VK_GLOBAL_FUNCTIONS(TDC_VK_MEMBER)
};

// The debug pointers can be null in an otherwise filled table, so test them before a call.
struct VkInstanceFunctions {
    TDC_VK_INSTANCE_FUNCTIONS(TDC_VK_MEMBER)
    TDC_VK_DEBUG_FUNCTIONS(TDC_VK_MEMBER)
};

// Pointers obtained for one device are valid for that device and its queues and command buffers
// only, so tables must not be mixed between devices. The rasterization extras can be null and need
// a test before use.
struct VkDeviceFunctions {
    TDC_VK_DEVICE_FUNCTIONS(TDC_VK_MEMBER)
    TDC_VK_RASTER_EXTRA_FUNCTIONS(TDC_VK_MEMBER)
};

#undef TDC_VK_MEMBER

// The name of a result code, for traces ("VK_ERROR_OUT_OF_HOST_MEMORY").
const char* vk_result_name(VkResult result);

}  // namespace tdc
