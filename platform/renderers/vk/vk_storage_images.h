#pragma once
// Free-standing storage images of the Vulkan renderer, by id from 1: 2D images that compute
// programs write, resting in the general layout between commands and cleared to zero when made.
// Whoever records a command that names one (a copy, a descriptor set) holds its image until that
// command buffer has finished; a kill only takes the id away.

#include <map>
#include <memory>
#include <mutex>

#include "tdc/pixel_format.h"
#include "vk_images.h"

namespace tdc {

class VkStorageImages {
public:
    // The Vulkan format of a pixel format that storage images take; VK_FORMAT_UNDEFINED for others.
    static VkFormat format_of(PIXEL_FORMAT format);
    // 0 with a trace for a size past the device's limits or a format it cannot store.
    i32 create(const std::shared_ptr<VkSharedDevice>& device, u32 width, u32 height, PIXEL_FORMAT format);
    // The image it took away; null with a trace for an unknown id.
    std::shared_ptr<VkImageResource> kill(i32 id);
    // Null, quietly, for an unknown id.
    std::shared_ptr<VkImageResource> image(i32 id) const;
    void release();

private:
    mutable std::mutex mutex_;
    std::map<i32, std::shared_ptr<VkImageResource>> images_;
    i32 next_id_ = 1;
};

}  // namespace tdc
