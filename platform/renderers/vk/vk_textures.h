#pragma once
// Textures of the Vulkan renderer: one sampled RGBA8 image per texture id on the renderer's
// device (a second upload replaces the first), in the shader-read layout between commands.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "vk_images.h"

namespace tdc {

class Texture;

class VkTextures {
public:
    // Rows go in as decoded: the image's first row is the texture's row 0.
    bool upload(const std::shared_ptr<VkSharedDevice>& device, Texture* texture);
    // A cube map by id (six layers in the seam's face order), beside the 2D textures.
    bool upload_cubemap(const std::shared_ptr<VkSharedDevice>& device, u32 id, u32 size,
                        const u8* const faces[6]);
    bool has_cubemap(u32 id) const;
    // The texture's image read back as RGBA8 rows; false when it has none.
    bool read_back(const Texture* texture, std::vector<u8>* rgba, u32* width, u32* height);
    // The texture's image, held by whoever samples it; null when it has none.
    std::shared_ptr<VkImageResource> image(const Texture* texture) const;
    // Puts the image under the texture's id; the one it replaces, for its owner to retire.
    std::shared_ptr<VkImageResource> replace(u32 id, std::shared_ptr<VkImageResource> image);
    // Frees every image (the GPU must be done with them).
    void release();

private:
    mutable std::mutex mutex_;
    std::map<u32, std::shared_ptr<VkImageResource>> images_;    // by texture id
    std::map<u32, std::shared_ptr<VkImageResource>> cubemaps_;  // by cube-map id
};

}  // namespace tdc
