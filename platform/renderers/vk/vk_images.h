#pragma once
// Images and host-visible buffers of a device, each owning its memory and freeing it with itself.
// Their owners free them only after the GPU has finished with them.

#include <memory>
#include <vector>

#include "vk_device.h"

namespace tdc {

class VkImageResource {
public:
    VkImageResource() = default;
    ~VkImageResource() { reset(); }
    VkImageResource(VkImageResource&& other) noexcept { *this = std::move(other); }
    VkImageResource& operator=(VkImageResource&& other) noexcept;
    VkImageResource(const VkImageResource&) = delete;
    VkImageResource& operator=(const VkImageResource&) = delete;

    // A 2D image of optimal tiling in device memory, with a view of `aspect`; false with a trace
    // naming `what`. With `cube`, six square layers viewed as a cube map; else `array_layers`
    // layers viewed as an array when more than one. `samples` above 1 make a multisampled image.
    bool create(std::shared_ptr<VkSharedDevice> device, u32 width, u32 height, VkFormat format,
                VkImageUsageFlags usage, VkImageAspectFlags aspect, const char* what, bool cube = false,
                VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT, u32 array_layers = 1);
    void reset();

    VkImage image() const { return image_; }
    VkImageView view() const { return view_; }
    VkFormat format() const { return format_; }
    VkImageAspectFlags aspect() const { return aspect_; }
    u32 width() const { return width_; }
    u32 height() const { return height_; }
    u32 layers() const { return layers_; }
    VkSampleCountFlagBits samples() const { return samples_; }
    explicit operator bool() const { return image_ != VK_NULL_HANDLE; }
    const std::shared_ptr<VkSharedDevice>& device() const { return device_; }

    // Records a layout change; the access scope is every command on either side.
    void transition(VkCommandBuffer commands, VkImageLayout from, VkImageLayout to) const;

private:
    std::shared_ptr<VkSharedDevice> device_;
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    VkFormat format_ = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspect_ = 0;
    u32 width_ = 0;
    u32 height_ = 0;
    u32 layers_ = 1;
    VkSampleCountFlagBits samples_ = VK_SAMPLE_COUNT_1_BIT;
};

// A buffer in host-visible, coherent memory, mapped for its whole life.
class VkHostBuffer {
public:
    VkHostBuffer() = default;
    ~VkHostBuffer() { reset(); }
    VkHostBuffer(const VkHostBuffer&) = delete;
    VkHostBuffer& operator=(const VkHostBuffer&) = delete;

    bool create(std::shared_ptr<VkSharedDevice> device, VkDeviceSize size, VkBufferUsageFlags usage,
                const char* what);
    void reset();

    VkBuffer buffer() const { return buffer_; }
    void* mapped() const { return mapped_; }
    VkDeviceSize size() const { return size_; }
    const std::shared_ptr<VkSharedDevice>& device() const { return device_; }

private:
    std::shared_ptr<VkSharedDevice> device_;
    VkBuffer buffer_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    void* mapped_ = nullptr;
    VkDeviceSize size_ = 0;
};

// What a render pass draws into, which a graphics pipeline drawing there is built for.
struct VkAttachmentShape {
    u32 colours = 1;
    VkFormat depth = VK_FORMAT_UNDEFINED;  // none
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    bool operator==(const VkAttachmentShape&) const = default;
};

// The images of a render pass: its colours in attachment order, and its depth (null: none).
struct VkPassImages {
    std::vector<const VkImageResource*> colours;
    const VkImageResource* depth = nullptr;
    VkImageLayout colour_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;  // where the colours rest
    u32 width = 0;
    u32 height = 0;
    VkAttachmentShape shape() const;
};
// Clears a new image to `colour` and leaves it in `layout`, before any recorded command uses it;
// false with a trace naming `what`.
bool vk_clear_new_image(const VkImageResource& image, VkImageLayout layout, const VkClearColorValue& colour,
                        const char* what);

// Makes what the commands before wrote readable by the host once their fence has signalled.
void vk_host_read_barrier(const VkDeviceFunctions& fn, VkCommandBuffer commands);

// Copies the whole colour image (in TRANSFER_SRC_OPTIMAL) into the buffer as tight RGBA8 rows.
void vk_copy_image_to_buffer(const VkDeviceFunctions& fn, VkCommandBuffer commands,
                             const VkImageResource& image, const VkHostBuffer& buffer);

}  // namespace tdc
