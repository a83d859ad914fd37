/*
 * Moves RGBA8 pixels between CPU memory and Vulkan images, and keeps those images by id. An upload
 * checks its input against the device's limits, fills a host-visible staging buffer, records one
 * copy into a new image, and stores that image only once the copy has succeeded. One mutex guards
 * both maps; the GPU work of uploads and read-backs runs outside it. Images are shared pointers,
 * so one taken out of a map lives until its last holder drops it.
 */
#include "vk_textures.h"

#include <cstring>

#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

bool VkTextures::upload(const std::shared_ptr<VkSharedDevice>& device, Texture* texture) {
    if (!texture || !texture->get_pixels()) {
        LogMgr::get().tracef_error("Vulkan renderer: texture_upload: %s",
                                   texture ? "the texture has no pixels" : "no texture");
        return false;
    }
    if (!device) {
        LogMgr::get().tracef_warning("Vulkan renderer: texture_upload before the renderer has a device");
        return false;
    }
    const u32 width = texture->get_width();
    const u32 height = texture->get_height();
    const VkLimitEntry* limit = device->gpu().limit("maxImageDimension2D");
    // A device that doesn't report the limit gives 0, and the check below then refuses every size.
    const u64 max = limit ? limit->u[0] : 0;
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    // More data than needed is accepted and the rest ignored; less would make the memcpy read past
    // the end of the pixels.
    if (!width || !height || width > max || height > max || texture->get_data_size() < bytes) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: texture_upload: texture %u of %ux%u cannot be an image (limit %llu)",
            texture->getid(), width, height, static_cast<unsigned long long>(max));
        return false;
    }
    auto image = std::make_shared<VkImageResource>();
    VkHostBuffer staging;
    // The transfer-source usage is there for read_back, which copies out of this same image.
    if (!image->create(
            device, width, height, VK_FORMAT_R8G8B8A8_UNORM,
            VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
            VK_IMAGE_ASPECT_COLOR_BIT, "texture_upload") ||
        !staging.create(device, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "texture_upload"))
        return false;
    std::memcpy(staging.mapped(), texture->get_pixels(), bytes);
    const bool copied = device->run_once("texture_upload", [&](VkCommandBuffer commands) {
        // The old layout UNDEFINED lets the driver discard the contents, which is fine because the
        // copy overwrites every pixel.
        image->transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        // The row length and image height left at 0 tell Vulkan that the rows are tightly packed,
        // as the memcpy laid them out.
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {width, height, 1};
        device->fn().vkCmdCopyBufferToImage(commands, staging.buffer(), image->image(),
                                            VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        image->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    // The map has not been touched yet, so a failed copy leaves the texture's earlier image in
    // use.
    if (!copied) return false;
    // Declared outside the locked block so that the old image is let go at the return, after the
    // wait and without the mutex held.
    std::shared_ptr<VkImageResource> replaced;
    {
        std::lock_guard lock(mutex_);
        // A first upload makes an empty entry here, so replaced stays null and the wait is
        // skipped.
        replaced = std::move(images_[texture->getid()]);
        images_[texture->getid()] = std::move(image);
    }
    // The image it replaces may still be read by submitted work.
    if (replaced) device->wait_idle();
    return true;
}

bool VkTextures::upload_cubemap(const std::shared_ptr<VkSharedDevice>& device, u32 id, u32 size,
                                const u8* const faces[6]) {
    // One missing face refuses the whole cube map. If faces[2] is null, faces becomes null and the
    // loop ends before i = 3 is looked up.
    for (int i = 0; faces && i < 6; ++i)
        if (!faces[i]) faces = nullptr;
    if (!faces || size == 0) {
        LogMgr::get().tracef_error("Vulkan renderer: texture_cubemap_upload: cube map %u has no faces", id);
        return false;
    }
    if (!device) {
        LogMgr::get().tracef_warning("Vulkan renderer: texture_cubemap_upload before the renderer has a device");
        return false;
    }
    // Cube maps have a limit of their own, separate from the one for 2D images.
    const VkLimitEntry* limit = device->gpu().limit("maxImageDimensionCube");
    const u64 max = limit ? limit->u[0] : 0;
    if (size > max) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: texture_cubemap_upload: cube map %u of %ux%u cannot be an image (limit %llu)", id,
            size, size, static_cast<unsigned long long>(max));
        return false;
    }
    const size_t face_bytes = static_cast<size_t>(size) * size * 4;
    auto image = std::make_shared<VkImageResource>();
    VkHostBuffer staging;
    // No transfer-source usage, since read_back looks only in images_.
    if (!image->create(device, size, size, VK_FORMAT_R8G8B8A8_UNORM,
                       VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, VK_IMAGE_ASPECT_COLOR_BIT,
                       "texture_cubemap_upload", true) ||
        !staging.create(device, face_bytes * 6, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "texture_cubemap_upload"))
        return false;
    // The faces lie back to back: at size 256 a face is 262144 bytes, so face 2 starts at 524288.
    for (int i = 0; i < 6; ++i)
        std::memcpy(static_cast<u8*>(staging.mapped()) + face_bytes * static_cast<size_t>(i), faces[i], face_bytes);
    const bool copied = device->run_once("texture_cubemap_upload", [&](VkCommandBuffer commands) {
        image->transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkBufferImageCopy region{};
        // With six layers in one region, the copy takes them one after another from the buffer, so
        // face i becomes layer i.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 6};
        region.imageExtent = {size, size, 1};
        device->fn().vkCmdCopyBufferToImage(commands, staging.buffer(), image->image(),
                                            VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        image->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!copied) return false;
    std::shared_ptr<VkImageResource> replaced;
    {
        std::lock_guard lock(mutex_);
        replaced = std::move(cubemaps_[id]);
        cubemaps_[id] = std::move(image);
    }
    if (replaced) device->wait_idle();
    return true;
}

bool VkTextures::has_cubemap(u32 id) const {
    std::lock_guard lock(mutex_);
    return cubemaps_.count(id) != 0;
}

bool VkTextures::read_back(const Texture* texture, std::vector<u8>* rgba, u32* width, u32* height) {
    if (!texture || !rgba) return false;
    // Holding a reference keeps the image alive through the copy even if another thread replaces
    // it meanwhile.
    std::shared_ptr<VkImageResource> image;
    {
        std::lock_guard lock(mutex_);
        auto it = images_.find(texture->getid());
        if (it == images_.end()) return false;
        image = it->second;
    }
    if (image->format() != VK_FORMAT_R8G8B8A8_UNORM) return false;  // float images: gpu_mem_to_cpu_mem_pf34
    const std::shared_ptr<VkSharedDevice>& device = image->device();
    VkHostBuffer staging;
    // Four bytes a pixel holds because the format check has let only RGBA8 through.
    const size_t bytes = static_cast<size_t>(image->width()) * image->height() * 4;
    if (!staging.create(device, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, "texture read-back")) return false;
    const bool copied = device->run_once("texture read-back", [&](VkCommandBuffer commands) {
        // The old layout is assumed, not tracked: an RGBA8 image put in through replace has to be
        // in the shader-read layout too.
        image->transition(commands, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        vk_copy_image_to_buffer(device->fn(), commands, *image, staging);
        image->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        // Makes the copy's writes visible to the CPU, which reads the mapped memory below.
        vk_host_read_barrier(device->fn(), commands);
    });
    if (!copied) return false;
    const auto* bytes_in = static_cast<const u8*>(staging.mapped());
    rgba->assign(bytes_in, bytes_in + bytes);
    if (width) *width = image->width();
    if (height) *height = image->height();
    return true;
}

// Unlike the uploads this doesn't wait for the GPU, so the caller must keep the returned image
// until submitted work is done with it. Null comes back when the id had none.
std::shared_ptr<VkImageResource> VkTextures::replace(u32 id, std::shared_ptr<VkImageResource> image) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<VkImageResource> old = std::move(images_[id]);
    images_[id] = std::move(image);
    return old;
}

void VkTextures::release() {
    std::lock_guard lock(mutex_);
    images_.clear();
    cubemaps_.clear();
}

// Uses find, so asking for an unknown texture adds no empty entry.
std::shared_ptr<VkImageResource> VkTextures::image(const Texture* texture) const {
    std::lock_guard lock(mutex_);
    auto it = images_.find(texture->getid());
    return it == images_.end() ? nullptr : it->second;
}

}  // namespace tdc
