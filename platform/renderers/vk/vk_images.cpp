/*
 * Creates, moves and frees the Vulkan images and host buffers that the renderer draws into,
 * samples and copies between. Each create() starts with reset(), then builds handle, memory and
 * binding in the order Vulkan needs, and on a failure traces it, resets again and returns false,
 * so an object is either complete or empty. The free functions and transition() only record
 * commands, apart from the clear, which goes through the device's run_once(). Layouts are not
 * stored in the image, so callers must know the current one and pass it in.
 */
#include "vk_images.h"

#include <algorithm>

#include "tdc/log.h"

namespace tdc {

// Frees what this object holds, then takes over the handles. The other's handles are nulled and
// its device pointer is moved out, so its destructor destroys nothing. The self check has to come
// first, because reset() would otherwise destroy the very handles about to be copied. The move
// constructor also runs through here, on members still at their null defaults.
VkImageResource& VkImageResource::operator=(VkImageResource&& other) noexcept {
    if (this == &other) return *this;
    reset();
    device_ = std::move(other.device_);
    image_ = other.image_;
    memory_ = other.memory_;
    view_ = other.view_;
    format_ = other.format_;
    aspect_ = other.aspect_;
    width_ = other.width_;
    height_ = other.height_;
    layers_ = other.layers_;
    samples_ = other.samples_;
    other.image_ = VK_NULL_HANDLE;
    other.memory_ = VK_NULL_HANDLE;
    other.view_ = VK_NULL_HANDLE;
    return *this;
}

bool VkImageResource::create(std::shared_ptr<VkSharedDevice> device, u32 width, u32 height, VkFormat format,
                             VkImageUsageFlags usage, VkImageAspectFlags aspect, const char* what, bool cube,
                             VkSampleCountFlagBits samples, u32 array_layers) {
    // A cube has six layers whatever array_layers says, and a count of 0 is taken as 1, since
    // Vulkan rejects an image without layers.
    const u32 layers = cube ? 6 : std::max(array_layers, 1u);
    reset();
    device_ = std::move(device);
    const VkDeviceFunctions& fn = device_->fn();
    const VkDevice d = device_->handle();
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {width, height, 1};
    info.mipLevels = 1;
    info.arrayLayers = layers;
    // Without this flag Vulkan does not allow a cube view of the image.
    if (cube) info.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    info.samples = samples;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkResult r = fn.vkCreateImage(d, &info, nullptr, &image_);
    if (r != VK_SUCCESS) {
        // Nulled so that the reset() below does not destroy a handle that was never made.
        image_ = VK_NULL_HANDLE;
        LogMgr::get().tracef_error("Vulkan renderer: %s: no %ux%u image (%s)", what, width, height,
                                   vk_result_name(r));
        reset();
        return false;
    }
    VkMemoryRequirements needs{};
    fn.vkGetImageMemoryRequirements(d, image_, &needs);
    const std::optional<u32> type =
        device_->memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = needs.size;
    allocate.memoryTypeIndex = type.value_or(0);
    // With no matching memory type the allocation is skipped and an error is put in its place, so
    // the index 0 from value_or is never used and both cases share one failure path.
    r = type ? fn.vkAllocateMemory(d, &allocate, nullptr, &memory_) : VK_ERROR_OUT_OF_DEVICE_MEMORY;
    // Memory must be bound before a view of the image can be created.
    if (r == VK_SUCCESS) r = fn.vkBindImageMemory(d, image_, memory_, 0);
    if (r != VK_SUCCESS) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no memory for a %ux%u image (%s)", what, width,
                                   height, vk_result_name(r));
        reset();
        return false;
    }
    VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = image_;
    // Six layers without `cube` give a 2D array view, one layer a plain 2D view. The shader's
    // sampler type has to match this choice.
    view.viewType = cube ? VK_IMAGE_VIEW_TYPE_CUBE : layers > 1 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.subresourceRange = {aspect, 0, 1, 0, layers};
    r = fn.vkCreateImageView(d, &view, nullptr, &view_);
    if (r != VK_SUCCESS) {
        view_ = VK_NULL_HANDLE;
        LogMgr::get().tracef_error("Vulkan renderer: %s: no image view (%s)", what, vk_result_name(r));
        reset();
        return false;
    }
    // The description is filled in only once every step has succeeded.
    format_ = format;
    aspect_ = aspect;
    width_ = width;
    height_ = height;
    layers_ = layers;
    samples_ = samples;
    return true;
}

// Destroys the view before its image and the image before its memory, and drops the device
// reference last because each destroy call needs it. A second call finds no device and null
// handles and does nothing. Format, aspect, layers and samples keep their old values, so they mean
// something only while the image exists.
void VkImageResource::reset() {
    if (device_) {
        const VkDeviceFunctions& fn = device_->fn();
        if (view_) fn.vkDestroyImageView(device_->handle(), view_, nullptr);
        if (image_) fn.vkDestroyImage(device_->handle(), image_, nullptr);
        if (memory_) fn.vkFreeMemory(device_->handle(), memory_, nullptr);
    }
    device_.reset();
    view_ = VK_NULL_HANDLE;
    image_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
    width_ = height_ = 0;
}

// The barrier covers the single mip level and every layer. Passing VK_IMAGE_LAYOUT_UNDEFINED as
// `from` lets the driver discard the contents, which suits only an image about to be overwritten.
void VkImageResource::transition(VkCommandBuffer commands, VkImageLayout from, VkImageLayout to) const {
    VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    // Only writes need to be made available; earlier reads are ordered by the stage masks alone.
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image_;
    barrier.subresourceRange = {aspect_, 0, 1, 0, layers_};
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.imageMemoryBarrierCount = 1;
    dependency.pImageMemoryBarriers = &barrier;
    device_->fn().vkCmdPipelineBarrier2(commands, &dependency);
}

// Each step runs only while `r` is still VK_SUCCESS, so the first failure falls through to the
// single error exit, where reset() frees whatever was made before it.
bool VkHostBuffer::create(std::shared_ptr<VkSharedDevice> device, VkDeviceSize size, VkBufferUsageFlags usage,
                          const char* what) {
    reset();
    device_ = std::move(device);
    const VkDeviceFunctions& fn = device_->fn();
    const VkDevice d = device_->handle();
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkResult r = fn.vkCreateBuffer(d, &info, nullptr, &buffer_);
    if (r != VK_SUCCESS) buffer_ = VK_NULL_HANDLE;
    if (r == VK_SUCCESS) {
        VkMemoryRequirements needs{};
        fn.vkGetBufferMemoryRequirements(d, buffer_, &needs);
        // Coherent memory lets the host write through `mapped_` without flushing, and read without
        // invalidating.
        const std::optional<u32> type = device_->memory_type(
            needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocate.allocationSize = needs.size;
        allocate.memoryTypeIndex = type.value_or(0);
        r = type ? fn.vkAllocateMemory(d, &allocate, nullptr, &memory_) : VK_ERROR_OUT_OF_DEVICE_MEMORY;
        if (r != VK_SUCCESS) memory_ = VK_NULL_HANDLE;
    }
    if (r == VK_SUCCESS) r = fn.vkBindBufferMemory(d, buffer_, memory_, 0);
    if (r == VK_SUCCESS) r = fn.vkMapMemory(d, memory_, 0, VK_WHOLE_SIZE, 0, &mapped_);
    if (r != VK_SUCCESS) {
        mapped_ = nullptr;
        LogMgr::get().tracef_error("Vulkan renderer: %s: no host buffer of %llu bytes (%s)", what,
                                   static_cast<unsigned long long>(size), vk_result_name(r));
        reset();
        return false;
    }
    size_ = size;
    return true;
}

// Unmaps before the memory is freed, and releases the device reference only after the handles that
// depend on it.
void VkHostBuffer::reset() {
    if (device_) {
        const VkDeviceFunctions& fn = device_->fn();
        if (mapped_) fn.vkUnmapMemory(device_->handle(), memory_);
        if (buffer_) fn.vkDestroyBuffer(device_->handle(), buffer_, nullptr);
        if (memory_) fn.vkFreeMemory(device_->handle(), memory_, nullptr);
    }
    device_.reset();
    mapped_ = nullptr;
    buffer_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
    size_ = 0;
}

// The sample count comes from the first colour image, else from the depth image, else it is 1; the
// attachments are taken to agree on it.
VkAttachmentShape VkPassImages::shape() const {
    VkAttachmentShape s;
    s.colours = static_cast<u32>(colours.size());
    s.depth = depth ? depth->format() : VK_FORMAT_UNDEFINED;
    s.samples = !colours.empty() ? colours[0]->samples() : depth ? depth->samples() : VK_SAMPLE_COUNT_1_BIT;
    return s;
}

// Waiting for a fence does not by itself make device writes visible to the host, even in coherent
// memory, so this belongs after the last write in the command buffer.
void vk_host_read_barrier(const VkDeviceFunctions& fn, VkCommandBuffer commands) {
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    fn.vkCmdPipelineBarrier2(commands, &dependency);
}

// The image needs VK_IMAGE_USAGE_TRANSFER_DST_BIT and a colour aspect. Its old contents are given
// up by the first transition, then all layers are cleared.
bool vk_clear_new_image(const VkImageResource& image, VkImageLayout layout, const VkClearColorValue& colour,
                        const char* what) {
    const std::shared_ptr<VkSharedDevice>& device = image.device();
    return device->run_once(what, [&](VkCommandBuffer commands) {
        image.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, image.layers()};
        device->fn().vkCmdClearColorImage(commands, image.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1,
                                          &range);
        image.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, layout);
    });
}

void vk_copy_image_to_buffer(const VkDeviceFunctions& fn, VkCommandBuffer commands,
                             const VkImageResource& image, const VkHostBuffer& buffer) {
    // A zeroed region means buffer offset 0 and a row length equal to the image's width, so rows
    // have no padding. Only layer 0 is copied. With four-byte texels a 640x480 image needs 640 *
    // 480 * 4 = 1228800 bytes in the buffer.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {image.width(), image.height(), 1};
    fn.vkCmdCopyImageToBuffer(commands, image.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer.buffer(),
                              1, &region);
}

}  // namespace tdc
