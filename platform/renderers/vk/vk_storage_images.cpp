// Storage images of the Vulkan renderer and the image copies: a storage image into a render
// target's colour or a texture, one render target's colour into another's, and a recorded layout
// change. Copies are recorded on the current command list (or the frame's command buffer), after
// what was recorded there before, such as the compute dispatch that wrote the storage image.

#include "vk_storage_images.h"

#include "tdc/log.h"
#include "tdc/texture.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// Keeps storage images by id and records scaled copies between them, textures and render-target
// colours. Each copy checks its arguments first, then takes a command buffer from
// transfer_commands, which ends an open scene pass, records a blit between layout transitions, and
// marks the images as used by that command buffer. The id table sits behind a mutex and hands out
// shared pointers, so killing an id does not destroy an image that a caller still holds. A killed
// or replaced image goes through retire_image instead of being dropped at once.
constexpr VkImageUsageFlags kStorageUsage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                            VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;

// Scales the whole source over the whole destination (nearest texels when the sizes agree), each
// image taken from and returned to the layout it rests in.
void record_blit(VkCommandBuffer cb, const VkImageResource& from, VkImageLayout from_rest, const VkImageResource& to,
                 VkImageLayout to_rest) {
    // The two images must differ, since one image cannot be in the source and the destination
    // layout at once.
    from.transition(cb, from_rest, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    to.transition(cb, to_rest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkImageBlit region{};
    region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // Offset 0 of both regions stays zero from the initialiser, so each region runs from the
    // corner to the full size. A 640 by 480 source fills a 320 by 240 destination at half scale.
    region.srcOffsets[1] = {static_cast<i32>(from.width()), static_cast<i32>(from.height()), 1};
    region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.dstOffsets[1] = {static_cast<i32>(to.width()), static_cast<i32>(to.height()), 1};
    const bool same = from.width() == to.width() && from.height() == to.height();
    // A blit converts between formats as well as sizes, which a plain image copy does not. That
    // lets a 32-bit float storage image go into an 8-bit texture.
    from.device()->fn().vkCmdBlitImage(cb, from.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to.image(),
                                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region,
                                       same ? VK_FILTER_NEAREST : VK_FILTER_LINEAR);
    to.transition(cb, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, to_rest);
    from.transition(cb, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, from_rest);
}

// For an unknown code the output is left as it was, so callers must test the result before using
// it.
bool layout_of(i32 code, VkImageLayout* out) {
    switch (code) {
        case IMAGE_LAYOUT_GENERAL:
            *out = VK_IMAGE_LAYOUT_GENERAL;
            return true;
        case IMAGE_LAYOUT_COLOR_ATTACHMENT:
            *out = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
            return true;
        case IMAGE_LAYOUT_SHADER_READ:
            *out = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            return true;
        case IMAGE_LAYOUT_TRANSFER_SOURCE:
            *out = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
            return true;
        case IMAGE_LAYOUT_TRANSFER_DESTINATION:
            *out = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            return true;
        default:
            return false;
    }
}

}  // namespace

VkFormat VkStorageImages::format_of(PIXEL_FORMAT format) {
    switch (format) {
        case PF_R8G8B8A8:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case PF_R32G32B32A32F:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case PF_R32G32B32F:
            return VK_FORMAT_R32G32B32_SFLOAT;
        default:
            return VK_FORMAT_UNDEFINED;
    }
}

i32 VkStorageImages::create(const std::shared_ptr<VkSharedDevice>& device, u32 width, u32 height,
                            PIXEL_FORMAT format) {
    const char* op = "vk_create_storage_image";
    if (!device) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no device before the first render window", op);
        return 0;
    }
    // If the limit is not listed, the maximum counts as 0 and each size is refused.
    const VkLimitEntry* limit = device->gpu().limit("maxImageDimension2D");
    const u64 max = limit ? limit->u[0] : 0;
    if (width == 0 || height == 0 || width > max || height > max) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no %ux%u storage image (limit %llu)", op, width, height,
                                   static_cast<unsigned long long>(max));
        return 0;
    }
    const VkFormat vk_format = format_of(format);
    // The properties stay zero for an undefined format, so a pixel format that format_of does not
    // know fails the feature test below without a check of its own.
    VkFormatProperties props{};
    if (vk_format != VK_FORMAT_UNDEFINED)
        device->instance().fn().vkGetPhysicalDeviceFormatProperties(device->gpu().handle, vk_format, &props);
    // Blit source is needed by record_blit, and the transfer features go with the transfer usage
    // the image is created with.
    const VkFormatFeatureFlags needed = VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_BLIT_SRC_BIT |
                                        VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
    if ((props.optimalTilingFeatures & needed) != needed) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: the device stores no images of pixel format %d", op,
                                   static_cast<i32>(format));
        return 0;
    }
    auto image = std::make_shared<VkImageResource>();
    // The image is made and cleared before it gets an id, so a failure leaves nothing in the
    // table, and the lock is not held during the device work. The clear also brings it into the
    // general layout that later copies name as its resting layout.
    if (!image->create(device, width, height, vk_format, kStorageUsage, VK_IMAGE_ASPECT_COLOR_BIT, op) ||
        !vk_clear_new_image(*image, VK_IMAGE_LAYOUT_GENERAL, {}, op))
        return 0;
    std::lock_guard lock(mutex_);
    // Ids only count up, so the id of a killed image is not handed out again to a new one. They
    // start at 1, which leaves 0 free to mean failure.
    const i32 id = next_id_++;
    images_[id] = std::move(image);
    return id;
}

// Ownership passes to the caller, who has to keep the image until the commands using it have
// finished. Once the entry is gone, lookups of the id return null.
std::shared_ptr<VkImageResource> VkStorageImages::kill(i32 id) {
    std::lock_guard lock(mutex_);
    auto it = images_.find(id);
    if (it == images_.end()) {
        LogMgr::get().tracef_error("Vulkan renderer: vk_kill_storage_image: no storage image %d", id);
        return nullptr;
    }
    std::shared_ptr<VkImageResource> out = std::move(it->second);
    images_.erase(it);
    return out;
}

// The shared pointer is copied under the lock, so the image outlives a kill that happens right
// after this returns.
std::shared_ptr<VkImageResource> VkStorageImages::image(i32 id) const {
    std::lock_guard lock(mutex_);
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second;
}

void VkStorageImages::release() {
    std::lock_guard lock(mutex_);
    // This drops only the table's own references; an image held elsewhere lives on until its
    // holder lets go.
    images_.clear();
}

// ---- The renderer's operations ----

VkCommandBuffer VkRenderer::transfer_commands(const char* operation) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, operation, &rec);
    if (!cb) return VK_NULL_HANDLE;
    // Vulkan allows no blit inside a render pass. A pass that is not a scene pass was opened by
    // other code and must not be closed here, so the operation is refused. A scene pass can be
    // ended, because the next scene draw opens a new one.
    if (rec->in_pass && !rec->scene_pass) {
        tracef_error("Vulkan renderer: %s: refused inside a render pass", operation);
        return VK_NULL_HANDLE;
    }
    end_scene_pass(cb, *rec);
    return cb;
}

void VkRenderer::retire_image(std::shared_ptr<VkImageResource> image) {
    if (!image) return;
    // The key is read in its own statement because the next one moves the pointer away.
    const u64 key = vk_object_key(image->image());
    // The callback does nothing when called. Its capture holds the image, which is let go when the
    // callback itself is destroyed.
    retire_.retire(key, [held = std::move(image)] {});
}

i32 VkRenderer::vk_create_storage_image(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format) {
    return storage_.create(device(), width, height, format);
}

void VkRenderer::vk_kill_storage_image(RendererGpu*, i32 id) {
    // The id is taken away first, so no new lookup can find the image while the descriptor entries
    // are cleaned up.
    std::shared_ptr<VkImageResource> image = storage_.kill(id);
    if (!image) return;
    {
        // The storage table's lock is already released here, so this function never holds both
        // locks.
        std::lock_guard lock(sets_.mutex);
        for (auto& [ds, s] : sets_.sets)
            for (VkDescriptorEntry& e : s->entries)
                if (e.type == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE && e.storage_image == id) {
                    // Id 0 is never given to an image, so the entry can no longer match one. The
                    // dropped flag records that it once named an image.
                    e.storage_image = 0;
                    e.dropped = true;
                }
    }
    retire_image(std::move(image));
}

// The single-sampled colour buffer `index` of the target, or null with a trace naming the
// operation (multisampled colours are resolved, not copied into or out of).
static VkImageResource* copyable_colour(VkTargets::Target& t, u64 index, const char* operation) {
    if (index >= t.colours.size()) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: render target %u has no colour buffer %llu", operation, t.id,
                     static_cast<unsigned long long>(index));
        return nullptr;
    }
    if (t.samples != VK_SAMPLE_COUNT_1_BIT) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: render target %u is multisampled", operation, t.id);
        return nullptr;
    }
    // The pointer leads into the target's own list of colours, so it is valid only while that list
    // is unchanged.
    return &t.colours[index];
}

bool VkRenderer::vk_gpu_render_target_copy_from_storage_image(RenderTarget* target, u64 index, i32 id) {
    const char* op = "vk_gpu_render_target_copy_from_storage_image";
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return false;
    const std::shared_ptr<VkImageResource> image = storage_.image(id);
    if (!image) {
        tracef_error("Vulkan renderer: %s: no storage image %d", op, id);
        return false;
    }
    VkImageResource* colour = copyable_colour(*t, index, op);
    if (!colour) return false;
    // Asked for after the checks, because it may end the open scene pass; a refused copy leaves
    // that pass running.
    const VkCommandBuffer cb = transfer_commands(op);
    if (!cb) return false;
    record_blit(cb, *image, VK_IMAGE_LAYOUT_GENERAL, *colour, VkTargets::kColourLayout);
    // Ties the image to this command buffer, so that retiring it later takes these commands into
    // account.
    retire_.use(cb, vk_object_key(image->image()));
    targets_.use(cb, *t);
    return true;
}

bool VkRenderer::vk_texture_copy_from_storage_image(RendererGpu*, TextureData* data, i32 id) {
    const char* op = "vk_texture_copy_from_storage_image";
    Texture* texture = data ? data->get_texture() : nullptr;
    const std::shared_ptr<VkImageResource> image = storage_.image(id);
    if (!texture || !image) {
        // The texture is reported first when both are missing.
        tracef_error("Vulkan renderer: %s: no %s", op, texture ? "storage image of that id" : "texture");
        return false;
    }
    // The texture takes the storage image's size; an image of another size is replaced.
    std::shared_ptr<VkImageResource> dest = textures_.image(texture);
    // The existing image is reused only if size, layer count and format all fit. The texture is
    // 8-bit RGBA whatever the storage image holds, so float values outside 0 to 1 are clamped by
    // the blit.
    const bool fresh = !dest || dest->width() != image->width() || dest->height() != image->height() ||
                       dest->layers() != 1 || dest->format() != VK_FORMAT_R8G8B8A8_UNORM;
    if (fresh) {
        dest = std::make_shared<VkImageResource>();
        if (!dest->create(image->device(), image->width(), image->height(), VK_FORMAT_R8G8B8A8_UNORM,
                          VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                              VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                          VK_IMAGE_ASPECT_COLOR_BIT, op) ||
            !vk_clear_new_image(*dest, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {}, op))
            return false;
    }
    const VkCommandBuffer cb = transfer_commands(op);
    // On this failure a new image is simply dropped, and the texture keeps the one it had.
    if (!cb) return false;
    record_blit(cb, *image, VK_IMAGE_LAYOUT_GENERAL, *dest, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    retire_.use(cb, vk_object_key(image->image()));
    // This has to come before the replacement below, which moves the pointer out of dest.
    retire_.use(cb, vk_object_key(dest->image()));
    // The texture switches only after the copy is recorded. Its old image is retired, since
    // commands recorded earlier may still read it.
    if (fresh) retire_image(textures_.replace(texture->getid(), std::move(dest)));
    return true;
}

bool VkRenderer::render_target_copy_color(RenderTarget* from, RenderTarget* to, u64 index) {
    const char* op = "render_target_copy_color";
    VkTargets::Target* a = targets_.find(from, op);
    // The second target is looked up only if the first was found, so the single null test covers
    // both.
    VkTargets::Target* b = a ? targets_.find(to, op) : nullptr;
    if (!b) return false;
    if (a == b) {
        tracef_error("Vulkan renderer: %s: a render target is not copied onto itself", op);
        return false;
    }
    // One index serves both targets, but their sizes may differ, in which case the blit scales.
    VkImageResource* source = copyable_colour(*a, index, op);
    VkImageResource* dest = source ? copyable_colour(*b, index, op) : nullptr;
    if (!dest) return false;
    const VkCommandBuffer cb = transfer_commands(op);
    if (!cb) return false;
    record_blit(cb, *source, VkTargets::kColourLayout, *dest, VkTargets::kColourLayout);
    targets_.use(cb, *a);
    targets_.use(cb, *b);
    return true;
}

bool VkRenderer::render_target_update_color_layout(RenderTarget* target, u64 index, i32 layout) {
    const char* op = "render_target_update_color_layout";
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return false;
    VkImageLayout wanted{};
    if (index >= t->colours.size() || !layout_of(layout, &wanted)) {
        tracef_error("Vulkan renderer: %s: no colour buffer %llu or layout %d (1 to 5)", op,
                     static_cast<unsigned long long>(index), layout);
        return false;
    }
    // This ends an open scene pass even when the wanted layout is the resting one and no
    // transition follows.
    const VkCommandBuffer cb = transfer_commands(op);
    if (!cb) return false;
    // The colour rests in one layout between commands, where each later use expects it.
    if (wanted != VkTargets::kColourLayout) {
        // Going to the wanted layout and straight back leaves the resting layout unchanged and
        // adds only the two transitions to the command buffer.
        t->colours[index].transition(cb, VkTargets::kColourLayout, wanted);
        t->colours[index].transition(cb, wanted, VkTargets::kColourLayout);
        targets_.use(cb, *t);
    }
    return true;
}

}  // namespace tdc
