#pragma once
// Render targets of the Vulkan renderer, found by id: 0 to 8 RGBA8 colour images and a
// depth-stencil image as the creator asks, single-sampled or multisampled, on the renderer's
// device. Between commands the colours rest in the general layout, which drawing and sampling both
// accept, so that a descriptor set may sample one in a pass; depth rests as an attachment. A multisampled target keeps a
// single-sample image per colour that blits and reads resolve it into. Binding one makes it what
// a window's clears and scene draws draw into; a blit scales its first colour over the window's
// ring image. Images a command buffer recorded are let go through the retire list.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tdc/pixel_format.h"
#include "vk_retire.h"
#include "vk_window.h"

namespace tdc {

class VkTargets {
public:
    // The frames in flight whose command buffers a target may name, and the swapchain buffers
    // they may draw for.
    static constexpr u32 kCommandBuffers = 3;
    static constexpr u32 kUnset = ~0u;
    static constexpr u64 kMaxColours = 8;
    static constexpr VkFormat kColourFormat = VK_FORMAT_R8G8B8A8_UNORM;
    static constexpr VkImageLayout kColourLayout = VK_IMAGE_LAYOUT_GENERAL;

    // What a creator asks for: 8-bit formats only; samples 0 or 1 mean none.
    struct Shape {
        u64 width = 0;
        u64 height = 0;
        u64 colours = 1;
        PIXEL_FORMAT format = PF_R8G8B8A8;
        bool depth = true;
        i64 samples = 0;
    };
    struct Target : RenderTarget {
        std::shared_ptr<VkSharedDevice> device;
        bool shaped = false;  // false: allocated, not given a shape yet
        Shape shape;
        std::vector<VkImageResource> colours;
        std::vector<VkImageResource> resolved;  // multisampled targets only
        VkImageResource depth;
        VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
        // The swapchain buffer each frame's command buffer draws the target for; kUnset: none
        // chosen.
        u32 swapchain_buffer[kCommandBuffers] = {kUnset, kUnset, kUnset};

        VkPassImages pass() const;
        VkAttachmentShape attachments() const { return pass().shape(); }
    };

    explicit VkTargets(VkRetireList& retire) : retire_(retire) {}

    // Null with a trace naming the operation for a shape the device cannot make.
    RenderTarget* create(const std::shared_ptr<VkSharedDevice>& device, const Shape& shape,
                         VkFormat depth_format, const char* operation);
    RenderTarget* alloc();
    // New images of the shape (or of the target's shape at a new size for resize); the old ones
    // are retired. False with a trace, the target unchanged.
    bool init(const std::shared_ptr<VkSharedDevice>& device, RenderTarget* target, const Shape& shape,
              VkFormat depth_format, const char* operation);
    bool resize(RenderTarget* target, u32 width, u32 height, VkFormat depth_format);
    RenderTarget* get(u32 id);
    // The target among this part's (with images unless `shaped` is false), or null with a trace
    // naming the operation.
    Target* find(RenderTarget* target, const char* operation, bool shaped = true);
    // A target by its framebuffer member, traced as find.
    Target* find_framebuffer(u32 framebuffer, const char* operation);
    // The recording command buffer names every image of the target.
    void use(VkCommandBuffer commands, const Target& target) const;

    // Recorders, outside render passes; each leaves the images in their resting layouts.
    // The target's first colour (resolved first when multisampled) scaled over the ring image.
    void record_blit(VkCommandBuffer commands, const Target& target,
                     const VkImageResource& window_image) const;
    void record_clear_colour(VkCommandBuffer commands, const Target& target, u32 index,
                             const f32* rgba) const;
    void record_clear_depth(VkCommandBuffer commands, const Target& target, f32 depth) const;
    // Colour `source_index` of one target into `destination_index` of another, or every colour
    // both have when the indices are null; with `depth` the depth images too (same size and
    // samples). False with a trace, nothing recorded, for pairs that cannot be copied.
    bool record_resolve(VkCommandBuffer commands, const Target& source, const Target& destination,
                        const u64* source_index, const u64* destination_index, bool depth, bool linear,
                        const char* operation) const;
    // Colour `index` as RGBA8 rows, top to bottom, as far as submitted work has drawn it.
    bool read(RenderTarget* target, u32 index, PresentedImage* out);

    bool destroy(RenderTarget* target);
    void release();

private:
    // Makes the images of `shape` into `out`; false with a trace.
    static bool make_images(const std::shared_ptr<VkSharedDevice>& device, const Shape& shape,
                            VkFormat depth_format, Target* out, const char* operation);
    // Hands the target's images to the retire list.
    void retire_images(Target& target);
    // Colour `index` readable as a single-sample image in TRANSFER_SRC_OPTIMAL, and back again.
    const VkImageResource& source_begin(VkCommandBuffer commands, const Target& target, u32 index) const;
    void source_end(VkCommandBuffer commands, const Target& target, u32 index) const;

    VkRetireList& retire_;
    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<Target>> targets_;
};

}  // namespace tdc
