#pragma once
// What a Vulkan render window draws overlay batches with (vk_overlay.cpp): made at its first
// overlay draw, freed with the window once its frames are done. Vertices and indices go through a
// host-visible ring of one slot per frame in flight; a slot is written only while its frame
// records, after that frame's fence has signalled, and grows (doubling, up to kMaxSlotBytes) when a
// batch does not fit.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tdc/renderer.h"
#include "vk_images.h"

namespace tdc {

struct VkSamplerObject;

struct VkOverlay {
    static constexpr VkDeviceSize kFirstSlotBytes = VkDeviceSize{256} << 10;
    static constexpr VkDeviceSize kMaxSlotBytes = VkDeviceSize{64} << 20;

    struct Pipeline {
        VkFormat format = VK_FORMAT_UNDEFINED;
        VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
        VkPipeline pipeline = VK_NULL_HANDLE;
    };
    struct Pool {
        VkDescriptorPool pool = VK_NULL_HANDLE;
        u32 capacity = 0;
        u32 used = 0;
    };
    // What one frame in flight draws from.
    struct Slot {
        std::shared_ptr<VkHostBuffer> buffer;
        VkDeviceSize used = 0;
        u64 recording = 0;  // the window's recording it was last written in
        u64 growths = 0;    // times a batch found it too small
        std::vector<Pool> pools;
        std::map<VkImageView, VkDescriptorSet> sets;           // the set of each image sampled in the frame
        std::vector<std::shared_ptr<VkImageResource>> images;  // what those sets sample
    };

    VkOverlay() = default;
    ~VkOverlay();
    VkOverlay(const VkOverlay&) = delete;
    VkOverlay& operator=(const VkOverlay&) = delete;

    bool made() const { return layout != VK_NULL_HANDLE; }
    // Frees everything; the GPU must be done with it.
    void release();
    // The slots' buffers and pools (frames in flight changed; the GPU must be done with them).
    void release_slots();

    std::shared_ptr<VkSharedDevice> device;
    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE;
    std::vector<Pipeline> pipelines;  // one per colour format and sample count
    std::shared_ptr<VkSamplerObject> sampler;
    std::shared_ptr<VkImageResource> white;  // what commands without a texture sample
    std::vector<Slot> slots;
    bool failed = false;  // the objects did not make: said once
};

// The overlay's shader modules, descriptor set layout (one combined image sampler for the fragment
// stage) and pipeline layout (the display push constant) on `o.device`; false with the reason.
bool vk_overlay_make_layout(VkOverlay& o, std::string* why);
// The pipeline for images of that format and sample count, made at its first use; null, traced,
// when it does not make.
VkPipeline vk_overlay_pipeline(VkOverlay& o, VkFormat format, VkSampleCountFlagBits samples);
// The push constant that maps the batch's display pixels to clip space over an image of that size.
struct VkOverlayDisplay {
    f32 scale[2];
    f32 offset[2];
};
VkOverlayDisplay vk_overlay_display(const OverlayDrawData& data, u32 width, u32 height);

}  // namespace tdc
