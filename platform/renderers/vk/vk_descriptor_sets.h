#pragma once
// What the Vulkan renderer keeps for descriptor sets: the resources added to each set, its push
// constant ranges, and once built its layout, pool and set. A set's resources are kept by address;
// the destroy notice drops a resource from every set that holds it, and such a set is neither
// updated nor bound until the resource is replaced. Each write makes a fresh pool and set, so that
// command buffers still holding the old set are never invalidated: the old pool is retired.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tdc/explicit_api.h"
#include "tdc/types.h"
#include "vk_device.h"

namespace tdc {

class GpuBufferData;
class GpuRenderTarget;
class MeshData;
class TextureData;
class VkImageResource;
struct VkSamplerObject;

struct VkDescriptorEntry {
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    u32 binding = 0;
    VkShaderStageFlags stages = 0;
    GpuBufferData* buffer = nullptr;
    TextureData* texture = nullptr;                  // combined image samplers
    std::shared_ptr<VkSamplerObject> sampler;        // null: the default sampler
    i32 storage_image = 0;                           // a free-standing storage image's id
    GpuRenderTarget* target = nullptr;               // a render target's colour `target_index`
    u32 target_index = 0;
    u32 count = 1;                                   // descriptors at the binding
    // Texture arrays: an element each (null: the default texture), with its sampler object, and
    // which elements lost their texture to its destruction.
    bool array = false;
    std::vector<TextureData*> elements;
    std::vector<std::shared_ptr<VkSamplerObject>> element_samplers;
    std::vector<u8> lost;
    // Mesh arrays as storage buffers: one element per mesh, its vertices (1) or indices (2).
    std::vector<MeshData*> meshes;
    u8 mesh_part = 0;
    bool dropped = false;  // its resource was destroyed
};

struct VkDescriptorSetObject {
    u32 id = 0;
    std::vector<VkDescriptorEntry> entries;
    std::vector<VkPushConstantRange> ranges;
    std::shared_ptr<VkSharedDevice> device;  // from the build on
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    bool replaced = false;  // a resource was replaced since the last write
    std::vector<MeshData*> cores;  // geometry cores pushed, for the arrays added after
    // What the written set samples, kept until the pool that holds it goes.
    std::vector<std::shared_ptr<VkImageResource>> images;
    std::vector<std::shared_ptr<VkSamplerObject>> samplers;
    // The buffers and render-target images the written set names: each command buffer that binds
    // the set uses them, so that one let go waits for it (vk_retire.h).
    std::vector<u64> buffer_keys;
};

// A texture sampler: its VkSampler on the device it was made on.
struct VkSamplerObject : TextureSampler {
    std::shared_ptr<VkSharedDevice> device;
    VkSampler sampler = VK_NULL_HANDLE;
    ~VkSamplerObject() override;
};

struct VkDescriptorSets {
    VkDescriptorSets();
    ~VkDescriptorSets();
    VkDescriptorSets(const VkDescriptorSets&) = delete;
    VkDescriptorSets& operator=(const VkDescriptorSets&) = delete;
    // Destroys every set's objects now; the GPU must be done with them.
    void release();

    std::mutex mutex;  // the sets, against the destroy notice
    std::map<u32, std::unique_ptr<VkDescriptorSetObject>> sets;
    u32 next_id = 1;
    std::map<u32, std::shared_ptr<VkSamplerObject>> samplers;
    std::shared_ptr<VkSamplerObject> default_sampler;  // linear, repeat
    std::shared_ptr<VkImageResource> default_image;    // 1 x 1 opaque black, for unfilled array elements
    u32 next_sampler = 1;
    int destroy_listener = 0;
};

// Checks the binding and stages of an entry and puts them in it; false with a trace naming `op`.
bool vk_descriptor_place(u64 binding, i32 stages, const char* op, VkDescriptorEntry* e);

// The Vulkan stages of a mask with bit n for shader type n; 0 for an empty mask or another bit.
VkShaderStageFlags vk_stage_flags(i32 stages);

}  // namespace tdc
