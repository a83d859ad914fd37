// Reading a GPU's identity and tables.

#include "vk_device_info.h"

#include <cstring>
#include <type_traits>

namespace tdc {

namespace {

// Queries one physical device through the instance's functions and flattens the answers into a
// VkGpuInfo: identity, extension and layer names, heaps, graphics queue family, and tables of
// features, limits and vendor properties. The X-macro lists are the backbone: each name in them is
// used both as a structure member to read and, stringized, as the name a lookup compares against.
// vk_read_gpu_info expands the lists in a fixed order, so a table position means the same entry on
// each device, and the index lookups return such positions. It reads the extension names first,
// because later steps test them. The lookups only search the filled vectors and make no Vulkan
// call.
#define TDC_VK_FEATURES_10(X)                  \
    X(robustBufferAccess)                      \
    X(fullDrawIndexUint32)                     \
    X(imageCubeArray)                          \
    X(independentBlend)                        \
    X(geometryShader)                          \
    X(tessellationShader)                      \
    X(sampleRateShading)                       \
    X(dualSrcBlend)                            \
    X(logicOp)                                 \
    X(multiDrawIndirect)                       \
    X(drawIndirectFirstInstance)               \
    X(depthClamp)                              \
    X(depthBiasClamp)                          \
    X(fillModeNonSolid)                        \
    X(depthBounds)                             \
    X(wideLines)                               \
    X(largePoints)                             \
    X(alphaToOne)                              \
    X(multiViewport)                           \
    X(samplerAnisotropy)                       \
    X(textureCompressionETC2)                  \
    X(textureCompressionASTC_LDR)              \
    X(textureCompressionBC)                    \
    X(occlusionQueryPrecise)                   \
    X(pipelineStatisticsQuery)                 \
    X(vertexPipelineStoresAndAtomics)          \
    X(fragmentStoresAndAtomics)                \
    X(shaderTessellationAndGeometryPointSize)  \
    X(shaderImageGatherExtended)               \
    X(shaderStorageImageExtendedFormats)       \
    X(shaderStorageImageMultisample)           \
    X(shaderStorageImageReadWithoutFormat)     \
    X(shaderStorageImageWriteWithoutFormat)    \
    X(shaderUniformBufferArrayDynamicIndexing) \
    X(shaderSampledImageArrayDynamicIndexing)  \
    X(shaderStorageBufferArrayDynamicIndexing) \
    X(shaderStorageImageArrayDynamicIndexing)  \
    X(shaderClipDistance)                      \
    X(shaderCullDistance)                      \
    X(shaderFloat64)                           \
    X(shaderInt64)                             \
    X(shaderInt16)                             \
    X(shaderResourceResidency)                 \
    X(shaderResourceMinLod)                    \
    X(sparseBinding)                           \
    X(sparseResidencyBuffer)                   \
    X(sparseResidencyImage2D)                  \
    X(sparseResidencyImage3D)                  \
    X(sparseResidency2Samples)                 \
    X(sparseResidency4Samples)                 \
    X(sparseResidency8Samples)                 \
    X(sparseResidency16Samples)                \
    X(sparseResidencyAliased)                  \
    X(variableMultisampleRate)                 \
    X(inheritedQueries)

// Members of VkPhysicalDeviceVulkan11Features. These rows follow the 55 names of the 1.0 list in
// the features table, so storageBuffer16BitAccess has index 55 and shaderDrawParameters index 66.
// Inserting or moving a name shifts the index of everything behind it, the 1.2 and 1.3 rows
// included.
#define TDC_VK_FEATURES_11(X)             \
    X(storageBuffer16BitAccess)           \
    X(uniformAndStorageBuffer16BitAccess) \
    X(storagePushConstant16)              \
    X(storageInputOutput16)               \
    X(multiview)                          \
    X(multiviewGeometryShader)            \
    X(multiviewTessellationShader)        \
    X(variablePointersStorageBuffer)      \
    X(variablePointers)                   \
    X(protectedMemory)                    \
    X(samplerYcbcrConversion)             \
    X(shaderDrawParameters)

// Members of VkPhysicalDeviceVulkan12Features, 47 names that take indices 67
// (samplerMirrorClampToEdge) to 113 (subgroupBroadcastDynamicId) in the features table.
#define TDC_VK_FEATURES_12(X)                             \
    X(samplerMirrorClampToEdge)                           \
    X(drawIndirectCount)                                  \
    X(storageBuffer8BitAccess)                            \
    X(uniformAndStorageBuffer8BitAccess)                  \
    X(storagePushConstant8)                               \
    X(shaderBufferInt64Atomics)                           \
    X(shaderSharedInt64Atomics)                           \
    X(shaderFloat16)                                      \
    X(shaderInt8)                                         \
    X(descriptorIndexing)                                 \
    X(shaderInputAttachmentArrayDynamicIndexing)          \
    X(shaderUniformTexelBufferArrayDynamicIndexing)       \
    X(shaderStorageTexelBufferArrayDynamicIndexing)       \
    X(shaderUniformBufferArrayNonUniformIndexing)         \
    X(shaderSampledImageArrayNonUniformIndexing)          \
    X(shaderStorageBufferArrayNonUniformIndexing)         \
    X(shaderStorageImageArrayNonUniformIndexing)          \
    X(shaderInputAttachmentArrayNonUniformIndexing)       \
    X(shaderUniformTexelBufferArrayNonUniformIndexing)    \
    X(shaderStorageTexelBufferArrayNonUniformIndexing)    \
    X(descriptorBindingUniformBufferUpdateAfterBind)      \
    X(descriptorBindingSampledImageUpdateAfterBind)       \
    X(descriptorBindingStorageImageUpdateAfterBind)       \
    X(descriptorBindingStorageBufferUpdateAfterBind)      \
    X(descriptorBindingUniformTexelBufferUpdateAfterBind) \
    X(descriptorBindingStorageTexelBufferUpdateAfterBind) \
    X(descriptorBindingUpdateUnusedWhilePending)          \
    X(descriptorBindingPartiallyBound)                    \
    X(descriptorBindingVariableDescriptorCount)           \
    X(runtimeDescriptorArray)                             \
    X(samplerFilterMinmax)                                \
    X(scalarBlockLayout)                                  \
    X(imagelessFramebuffer)                               \
    X(uniformBufferStandardLayout)                        \
    X(shaderSubgroupExtendedTypes)                        \
    X(separateDepthStencilLayouts)                        \
    X(hostQueryReset)                                     \
    X(timelineSemaphore)                                  \
    X(bufferDeviceAddress)                                \
    X(bufferDeviceAddressCaptureReplay)                   \
    X(bufferDeviceAddressMultiDevice)                     \
    X(vulkanMemoryModel)                                  \
    X(vulkanMemoryModelDeviceScope)                       \
    X(vulkanMemoryModelAvailabilityVisibilityChains)      \
    X(shaderOutputViewportIndex)                          \
    X(shaderOutputLayer)                                  \
    X(subgroupBroadcastDynamicId)

// Members of VkPhysicalDeviceVulkan13Features, the last block of the features table: indices 114
// to 128. A name appended here leaves the existing indices as they are; one appended to an earlier
// list does not.
#define TDC_VK_FEATURES_13(X)                             \
    X(robustImageAccess)                                  \
    X(inlineUniformBlock)                                 \
    X(descriptorBindingInlineUniformBlockUpdateAfterBind) \
    X(pipelineCreationCacheControl)                       \
    X(privateData)                                        \
    X(shaderDemoteToHelperInvocation)                     \
    X(shaderTerminateInvocation)                          \
    X(subgroupSizeControl)                                \
    X(computeFullSubgroups)                               \
    X(synchronization2)                                   \
    X(textureCompressionASTC_HDR)                         \
    X(shaderZeroInitializeWorkgroupMemory)                \
    X(dynamicRendering)                                   \
    X(shaderIntegerDotProduct)                            \
    X(maintenance4)

// Members of VkPhysicalDeviceLimits, in the order of the limits table and so of the indices
// limit_index returns: maxImageDimension1D is 0, maxImageDimension2D is 1. The members have mixed
// types (32-bit and 64-bit integers, signed offsets, floats, small arrays), and limit_entry sorts
// that out at compile time, so a row here needs only the name. A misspelt name fails to compile,
// since it is also used as a member access.
#define TDC_VK_LIMITS(X)                               \
    X(maxImageDimension1D)                             \
    X(maxImageDimension2D)                             \
    X(maxImageDimension3D)                             \
    X(maxImageDimensionCube)                           \
    X(maxImageArrayLayers)                             \
    X(maxTexelBufferElements)                          \
    X(maxUniformBufferRange)                           \
    X(maxStorageBufferRange)                           \
    X(maxPushConstantsSize)                            \
    X(maxMemoryAllocationCount)                        \
    X(maxSamplerAllocationCount)                       \
    X(bufferImageGranularity)                          \
    X(sparseAddressSpaceSize)                          \
    X(maxBoundDescriptorSets)                          \
    X(maxPerStageDescriptorSamplers)                   \
    X(maxPerStageDescriptorUniformBuffers)             \
    X(maxPerStageDescriptorStorageBuffers)             \
    X(maxPerStageDescriptorSampledImages)              \
    X(maxPerStageDescriptorStorageImages)              \
    X(maxPerStageDescriptorInputAttachments)           \
    X(maxPerStageResources)                            \
    X(maxDescriptorSetSamplers)                        \
    X(maxDescriptorSetUniformBuffers)                  \
    X(maxDescriptorSetUniformBuffersDynamic)           \
    X(maxDescriptorSetStorageBuffers)                  \
    X(maxDescriptorSetStorageBuffersDynamic)           \
    X(maxDescriptorSetSampledImages)                   \
    X(maxDescriptorSetStorageImages)                   \
    X(maxDescriptorSetInputAttachments)                \
    X(maxVertexInputAttributes)                        \
    X(maxVertexInputBindings)                          \
    X(maxVertexInputAttributeOffset)                   \
    X(maxVertexInputBindingStride)                     \
    X(maxVertexOutputComponents)                       \
    X(maxTessellationGenerationLevel)                  \
    X(maxTessellationPatchSize)                        \
    X(maxTessellationControlPerVertexInputComponents)  \
    X(maxTessellationControlPerVertexOutputComponents) \
    X(maxTessellationControlPerPatchOutputComponents)  \
    X(maxTessellationControlTotalOutputComponents)     \
    X(maxTessellationEvaluationInputComponents)        \
    X(maxTessellationEvaluationOutputComponents)       \
    X(maxGeometryShaderInvocations)                    \
    X(maxGeometryInputComponents)                      \
    X(maxGeometryOutputComponents)                     \
    X(maxGeometryOutputVertices)                       \
    X(maxGeometryTotalOutputComponents)                \
    X(maxFragmentInputComponents)                      \
    X(maxFragmentOutputAttachments)                    \
    X(maxFragmentDualSrcAttachments)                   \
    X(maxFragmentCombinedOutputResources)              \
    X(maxComputeSharedMemorySize)                      \
    X(maxComputeWorkGroupCount)                        \
    X(maxComputeWorkGroupInvocations)                  \
    X(maxComputeWorkGroupSize)                         \
    X(subPixelPrecisionBits)                           \
    X(subTexelPrecisionBits)                           \
    X(mipmapPrecisionBits)                             \
    X(maxDrawIndexedIndexValue)                        \
    X(maxDrawIndirectCount)                            \
    X(maxSamplerLodBias)                               \
    X(maxSamplerAnisotropy)                            \
    X(maxViewports)                                    \
    X(maxViewportDimensions)                           \
    X(viewportBoundsRange)                             \
    X(viewportSubPixelBits)                            \
    X(minMemoryMapAlignment)                           \
    X(minTexelBufferOffsetAlignment)                   \
    X(minUniformBufferOffsetAlignment)                 \
    X(minStorageBufferOffsetAlignment)                 \
    X(minTexelOffset)                                  \
    X(maxTexelOffset)                                  \
    X(minTexelGatherOffset)                            \
    X(maxTexelGatherOffset)                            \
    X(minInterpolationOffset)                          \
    X(maxInterpolationOffset)                          \
    X(subPixelInterpolationOffsetBits)                 \
    X(maxFramebufferWidth)                             \
    X(maxFramebufferHeight)                            \
    X(maxFramebufferLayers)                            \
    X(framebufferColorSampleCounts)                    \
    X(framebufferDepthSampleCounts)                    \
    X(framebufferStencilSampleCounts)                  \
    X(framebufferNoAttachmentsSampleCounts)            \
    X(maxColorAttachments)                             \
    X(sampledImageColorSampleCounts)                   \
    X(sampledImageIntegerSampleCounts)                 \
    X(sampledImageDepthSampleCounts)                   \
    X(sampledImageStencilSampleCounts)                 \
    X(storageImageSampleCounts)                        \
    X(maxSampleMaskWords)                              \
    X(timestampComputeAndGraphics)                     \
    X(timestampPeriod)                                 \
    X(maxClipDistances)                                \
    X(maxCullDistances)                                \
    X(maxCombinedClipAndCullDistances)                 \
    X(discreteQueuePriorities)                         \
    X(pointSizeRange)                                  \
    X(lineWidthRange)                                  \
    X(pointSizeGranularity)                            \
    X(lineWidthGranularity)                            \
    X(strictLines)                                     \
    X(standardSampleLocations)                         \
    X(optimalBufferCopyOffsetAlignment)                \
    X(optimalBufferCopyRowPitchAlignment)              \
    X(nonCoherentAtomSize)

// Members of VkPhysicalDeviceShaderCorePropertiesAMD. They fill a table of their own, apart from
// the limits, which has rows only for a device offering that extension.
#define TDC_VK_AMD_SHADER_CORE(X) \
    X(shaderEngineCount)          \
    X(shaderArraysPerEngineCount) \
    X(computeUnitsPerShaderArray) \
    X(simdPerComputeUnit)         \
    X(wavefrontsPerSimd)          \
    X(wavefrontSize)              \
    X(sgprsPerSimd)               \
    X(minSgprAllocation)          \
    X(maxSgprAllocation)          \
    X(sgprAllocationGranularity)  \
    X(vgprsPerSimd)               \
    X(minVgprAllocation)          \
    X(maxVgprAllocation)          \
    X(vgprAllocationGranularity)

// Members of VkPhysicalDeviceMeshShaderPropertiesNV. maxTaskWorkGroupSize and maxMeshWorkGroupSize
// are arrays of three u32, the others single values; property_entry handles both.
#define TDC_VK_NV_MESH_SHADER(X)      \
    X(maxDrawMeshTasksCount)          \
    X(maxTaskWorkGroupInvocations)    \
    X(maxTaskWorkGroupSize)           \
    X(maxTaskTotalMemorySize)         \
    X(maxTaskOutputCount)             \
    X(maxMeshWorkGroupInvocations)    \
    X(maxMeshWorkGroupSize)           \
    X(maxMeshTotalMemorySize)         \
    X(maxMeshOutputVertices)          \
    X(maxMeshOutputPrimitives)        \
    X(maxMeshMultiviewViewCount)      \
    X(meshOutputPerVertexGranularity) \
    X(meshOutputPerPrimitiveGranularity)

// A limit's type code follows from its member's type.
template <class T>
VkLimitEntry limit_entry(const char* name, const T& value) {
    // T is deduced from a reference, so an array member arrives as an array with its length
    // instead of decaying to a pointer, and the const of the source is not part of T. The codes
    // chosen below are positions in the text table of vk_limit_type_text, so the two must change
    // together.
    VkLimitEntry e;
    e.name = name;
    // Arrays come first because the scalar tests below would be false for them and send them to
    // the last branch, where the size check stops the build.
    if constexpr (std::is_array_v<T>) {
        using Element = std::remove_extent_t<T>;
        constexpr size_t n = std::extent_v<T>;
        e.components = static_cast<u32>(n);
        if constexpr (std::is_floating_point_v<Element>) {
            // Fails the build, not the run, when a listed limit has a float array of another
            // length. The pairs in the list, such as pointSizeRange and viewportBoundsRange, get
            // code 6, which reads "2f32".
            static_assert(n == 2, "only pairs of floats have a type code");
            e.code = 6;
            for (size_t i = 0; i < n; ++i) e.f[i] = value[i];
        } else {
            // Only u32 arrays of two or three elements pass. maxComputeWorkGroupCount has three,
            // so it gets code 4 ("3u32") and components 3; maxViewportDimensions has two, so it
            // gets code 5 ("2u32") and components 2.
            static_assert(std::is_same_v<Element, u32> && (n == 2 || n == 3), "no type code for this array");
            e.code = n == 3 ? 4 : 5;
            for (size_t i = 0; i < n; ++i) e.u[i] = value[i];
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        // This test has to stand before the signed one: std::is_signed_v is also true for float,
        // so timestampPeriod would otherwise be filed as a signed integer with code 1 instead of
        // code 3.
        e.code = 3;
        e.f[0] = value;
    } else if constexpr (std::is_signed_v<T>) {
        // The signed limits are 32-bit offsets that may be negative, such as minTexelOffset, so
        // they go to the signed field and not to the unsigned ones.
        static_assert(sizeof(T) == 4);
        e.code = 1;
        e.s = value;
    } else if constexpr (sizeof(T) == 8) {
        // Reached by 64-bit unsigned limits: VkDeviceSize members such as bufferImageGranularity,
        // and minMemoryMapAlignment, a size_t, where that type has 8 bytes. In a build with a
        // 4-byte size_t the latter falls to the next branch and gets code 0.
        e.code = 2;
        e.u[0] = value;
    } else {
        // What is left is 32-bit unsigned. That takes in VkBool32 limits such as strictLines and
        // the sample count masks, which the table therefore shows as plain numbers with code 0.
        // The assertion stops a member of any other size from being recorded as one.
        static_assert(sizeof(T) == 4);
        e.code = 0;
        e.u[0] = value;
    }
    return e;
}

template <class T>
VkPropertyEntry property_entry(const char* name, const T& value) {
    // Starts as a single value with all three slots zero, so a scalar leaves the last two at zero.
    // Unlike a limit, a property carries no type code, only its number of components.
    VkPropertyEntry e{name, 1, {0, 0, 0}};
    if constexpr (std::is_array_v<T>) {
        e.components = static_cast<u32>(std::extent_v<T>);
        // There is no length check of its own here: the loop relies on the listed arrays having no
        // more than the three elements the initialiser above provides for.
        for (size_t i = 0; i < std::extent_v<T>; ++i) e.values[i] = value[i];
    } else {
        e.values[0] = value;
    }
    return e;
}

}  // namespace

bool VkGpuInfo::has_extension(std::string_view extension) const {
    // Compares whole names, case included, against what the device offers; it does not tell
    // whether a device was created with the extension. An empty list gives false, so during
    // reading it answers properly only after the extension names are stored.
    for (const std::string& e : extensions)
        if (e == extension) return true;
    return false;
}

std::optional<u64> VkGpuInfo::feature_index(std::string_view feature) const {
    // A linear search for the exact member name. The index runs over all versions together:
    // "robustBufferAccess" gives 0 and "multiview" gives 59, being the fifth name after the 55 of
    // the 1.0 list. A found feature may still have the value false, so the caller has to look at
    // the entry too.
    for (size_t i = 0; i < features.size(); ++i)
        if (feature == features[i].name) return i;
    return std::nullopt;
}

std::optional<u64> VkGpuInfo::limit_index(std::string_view limit) const {
    // Positions in the limits table are counted separately from those of the features, so an index
    // from one must not be used in the other. Index 0 is a valid result; test the optional itself,
    // not the number in it.
    for (size_t i = 0; i < limits.size(); ++i)
        if (limit == limits[i].name) return i;
    return std::nullopt;
}

const VkLimitEntry* VkGpuInfo::limit(std::string_view name) const {
    // The pointer refers to an element of the limits vector, so it holds only as long as this
    // VkGpuInfo lives and its table is not changed. An unknown name gives null, which callers have
    // to check.
    const std::optional<u64> i = limit_index(name);
    return i ? &limits[*i] : nullptr;
}

const char* vk_limit_type_text(u32 code) {
    // Each text is the number of components followed by their type, at the position of the code
    // that limit_entry assigns: code 4 gives "3u32". A code of 7 or more gives null instead of
    // reading past the array; a new code needs both a text here and a higher bound.
    static const char* const texts[] = {"1u32", "1s32", "1u64", "1f32", "3u32", "2u32", "2f32"};
    return code < 7 ? texts[code] : nullptr;
}

VkGpuInfo vk_read_gpu_info(const VkInstanceFunctions& fn, VkPhysicalDevice device) {
    VkGpuInfo g;
    g.handle = device;

    // The initialiser sets sType and zeroes the rest, so a driver that does not know the chained
    // structure and skips it leaves zeros here, not garbage.
    VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
    VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    properties.pNext = &driver;
    fn.vkGetPhysicalDeviceProperties2(device, &properties);
    // A reference, not a copy: the version checks and the limits table further down still read
    // through it, so the properties structure must not be queried again or reused in between.
    const VkPhysicalDeviceProperties& p = properties.properties;
    g.name = p.deviceName;
    g.vendor_id = p.vendorID;
    g.device_id = p.deviceID;
    g.api_version = p.apiVersion;
    g.driver_version = p.driverVersion;
    g.device_type = static_cast<u32>(p.deviceType);

    // The usual Vulkan pair of calls: the first yields the number, the second fills the array and
    // writes back how many it stored, which is why the loop runs to count. The names have to be in
    // place before the driver properties check and the two vendor tables, which all ask
    // has_extension.
    u32 count = 0;
    fn.vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    fn.vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (u32 i = 0; i < count; ++i) g.extensions.emplace_back(extensions[i].extensionName);
    count = 0;
    fn.vkEnumerateDeviceLayerProperties(device, &count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    fn.vkEnumerateDeviceLayerProperties(device, &count, layers.data());
    for (u32 i = 0; i < count; ++i) g.layers.emplace_back(layers[i].layerName);

    // Driver properties are core from Vulkan 1.2; before, only the extension fills them.
    g.has_driver_properties =
        p.apiVersion >= VK_API_VERSION_1_2 || g.has_extension(VK_KHR_DRIVER_PROPERTIES_EXTENSION_NAME);
    // Without this support the fields keep their initial state, so readers should look at
    // has_driver_properties before using them.
    if (g.has_driver_properties) {
        g.driver_id = static_cast<u32>(driver.driverID);
        g.driver_name = driver.driverName;
        g.driver_info = driver.driverInfo;
        const VkConformanceVersion& c = driver.conformanceVersion;
        g.conformance_version = c.major * 1000000u + c.minor * 10000u + c.subminor * 100u + c.patch;
    }

    VkPhysicalDeviceMemoryProperties memory{};
    fn.vkGetPhysicalDeviceMemoryProperties(device, &memory);
    // One size in bytes per heap, in Vulkan's order, so a position here equals the heap index that
    // the memory types refer to.
    for (u32 i = 0; i < memory.memoryHeapCount; ++i) g.heap_sizes.push_back(memory.memoryHeaps[i].size);

    count = 0;
    fn.vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    fn.vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
    // Takes the lowest-numbered family with the graphics bit: with a transfer family at 0 and
    // graphics families at 1 and 2, the result is 1. If none has the bit, the field stays as it
    // was.
    for (u32 i = 0; i < count && !g.graphics_family; ++i)
        if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) g.graphics_family = i;

    // The newer structures are chained only where the device knows them.
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    // The structures inside the result serve directly as the query's output, so nothing has to be
    // copied out of them afterwards. Their sType must be set before the call, as the driver
    // recognises chained structures by it.
    g.features11.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES;
    g.features12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
    g.features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
    void** next = &features.pNext;
    // The threshold is 1.2 for the 1.1 structure as well, because Vulkan 1.2 introduced both. On a
    // 1.1 device neither is chained, and their rows show the initial values of the members.
    if (p.apiVersion >= VK_API_VERSION_1_2) {
        *next = &g.features11;
        g.features11.pNext = &g.features12;
        next = &g.features12.pNext;
    }
    // A version of 1.3 also passed the check above, so next points at the end of the 1.2 structure
    // here and the chain runs 1.0, 1.1, 1.2, 1.3.
    if (p.apiVersion >= VK_API_VERSION_1_3) *next = &g.features13;
    fn.vkGetPhysicalDeviceFeatures2(device, &features);
    g.features10 = features.features;
    // The links point into this very object. Once it is copied or moved they would lead into the
    // old one, so they are cleared; whoever chains these structures again, for instance to create
    // a device, has to link them anew.
    g.features11.pNext = g.features12.pNext = g.features13.pNext = nullptr;

    // The 1 and minor name the core version whose structure holds the feature, not the version of
    // the device: multiview is stored as 1, 1 even on a 1.3 device.
    const auto add = [&](const char* name, u32 minor, VkBool32 value) {
        g.features.push_back({name, 1, minor, value});
    };
// The four expansions run whatever the device's version is, so the table has 129 rows for each GPU
// and feature_index gives the same number for all of them. Their order sets the indices and must
// stay 1.0, 1.1, 1.2, 1.3.
#define TDC_ADD10(name) add(#name, 0, g.features10.name);
#define TDC_ADD11(name) add(#name, 1, g.features11.name);
#define TDC_ADD12(name) add(#name, 2, g.features12.name);
#define TDC_ADD13(name) add(#name, 3, g.features13.name);
    TDC_VK_FEATURES_10(TDC_ADD10)
    TDC_VK_FEATURES_11(TDC_ADD11)
    TDC_VK_FEATURES_12(TDC_ADD12)
    TDC_VK_FEATURES_13(TDC_ADD13)
#undef TDC_ADD10
#undef TDC_ADD11
#undef TDC_ADD12
#undef TDC_ADD13

#define TDC_ADD_LIMIT(name) g.limits.push_back(limit_entry(#name, p.limits.name));
    TDC_VK_LIMITS(TDC_ADD_LIMIT)
#undef TDC_ADD_LIMIT

    if (g.has_extension(VK_AMD_SHADER_CORE_PROPERTIES_EXTENSION_NAME)) {
        // This takes a second query because the extension list, which decides whether the
        // structure may be chained, was not yet known at the first one. Only the chained part is
        // used; the core properties that come back with it are dropped.
        VkPhysicalDeviceShaderCorePropertiesAMD amd{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SHADER_CORE_PROPERTIES_AMD};
        VkPhysicalDeviceProperties2 query{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        query.pNext = &amd;
        fn.vkGetPhysicalDeviceProperties2(device, &query);
#define TDC_ADD_AMD(name) g.amd_shader_core.push_back(property_entry(#name, amd.name));
        TDC_VK_AMD_SHADER_CORE(TDC_ADD_AMD)
#undef TDC_ADD_AMD
    }
    if (g.has_extension(VK_NV_MESH_SHADER_EXTENSION_NAME)) {
        // Same scheme as the AMD table. The two checks are independent, and a device without the
        // extension leaves its table without rows, so an empty table means not offered.
        VkPhysicalDeviceMeshShaderPropertiesNV nv{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MESH_SHADER_PROPERTIES_NV};
        VkPhysicalDeviceProperties2 query{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        query.pNext = &nv;
        fn.vkGetPhysicalDeviceProperties2(device, &query);
#define TDC_ADD_NV(name) g.nv_mesh_shader.push_back(property_entry(#name, nv.name));
        TDC_VK_NV_MESH_SHADER(TDC_ADD_NV)
#undef TDC_ADD_NV
    }
    return g;
}

}  // namespace tdc
