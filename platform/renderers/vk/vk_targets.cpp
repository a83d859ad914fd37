/*
 * Keeps render targets in a map by id and builds, reshapes, looks up and drops them. Both create
 * and init go through make_images, which checks the shape against the device limits, makes the
 * images and clears them into their resting layouts; resize is init with the old shape at a new
 * size. Images that init replaces or destroy drops go to the retire list under the same image keys
 * that use records for a command buffer. The mutex guards the map alone, not the contents of a
 * target.
 */
#include "vk_targets.h"

#include <algorithm>
#include <bit>

#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

// The result points into the target's own images, so it goes stale once init, resize or destroy
// replaces or retires them. Multisampled targets give their multisampled colours here, not the
// resolved ones.
VkPassImages VkTargets::Target::pass() const {
    VkPassImages p;
    for (const VkImageResource& c : colours) p.colours.push_back(&c);
    p.depth = depth ? &depth : nullptr;
    p.colour_layout = kColourLayout;
    p.width = width;
    p.height = height;
    return p;
}

namespace {

// A limit the device does not list reads as 0, so make_images then refuses a shape instead of
// letting it through unchecked.
u64 limit_of(const VkSharedDevice& device, const char* name) {
    const VkLimitEntry* limit = device.gpu().limit(name);
    return limit ? limit->u[0] : 0;
}

}  // namespace

bool VkTargets::make_images(const std::shared_ptr<VkSharedDevice>& device, const Shape& s,
                            VkFormat depth_format, Target* out, const char* operation) {
    if (!device) {
        LogMgr::get().tracef_warning("Vulkan renderer: %s before the renderer has a device", operation);
        return false;
    }
    const u64 max_side = limit_of(*device, "maxFramebufferWidth");
    const u64 max_colours = std::min(limit_of(*device, "maxColorAttachments"), kMaxColours);
    // Colour and depth images share one sample count, so only counts in both masks qualify. With
    // colour 0xF and depth 0x5 the result is 0x5: 4 samples pass, 2 do not.
    const u64 sample_counts =
        limit_of(*device, "framebufferColorSampleCounts") & limit_of(*device, "framebufferDepthSampleCounts");
    // Zero, one and negative requests all become 1. Vulkan's sample count flags equal the counts
    // they stand for, so a valid count has a single bit and casts directly to the flag; 6 has two
    // bits and is refused.
    const u64 samples = s.samples > 1 ? static_cast<u64>(s.samples) : 1;
    const bool eight_bit = s.format == PF_R8G8B8A8 || s.format == PF_R8G8B8;
    // A target needs at least one colour or a depth image. The pixel format matters only when
    // there are colours, so a depth-only shape passes with any format.
    if (s.width == 0 || s.height == 0 || s.width > max_side || s.height > max_side ||
        s.colours > max_colours || (s.colours == 0 && !s.depth) || !std::has_single_bit(samples) ||
        (samples & sample_counts) == 0 || (s.colours != 0 && !eight_bit)) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: %s: no render target of %llux%llu, %llu colour buffers%s, pixel format %d, "
            "%lld "
            "samples (limits: side %llu, %llu colour buffers, sample counts 0x%llx; 8-bit formats only)",
            operation, static_cast<unsigned long long>(s.width), static_cast<unsigned long long>(s.height),
            static_cast<unsigned long long>(s.colours), s.depth ? " and a depth buffer" : "",
            static_cast<int>(s.format), static_cast<long long>(s.samples),
            static_cast<unsigned long long>(max_side), static_cast<unsigned long long>(max_colours),
            static_cast<unsigned long long>(sample_counts));
        return false;
    }
    const auto width = static_cast<u32>(s.width), height = static_cast<u32>(s.height);
    const auto count = static_cast<VkSampleCountFlagBits>(samples);
    // Only single-sampled colours are made for sampling; for multisampled targets the resolved
    // images below carry that usage.
    const VkImageUsageFlags colour_usage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
        VK_IMAGE_USAGE_TRANSFER_DST_BIT |
        (samples == 1 ? VkImageUsageFlags{VK_IMAGE_USAGE_SAMPLED_BIT} : VkImageUsageFlags{0});
    // A failure from here on leaves part of the images in the output target. Both callers pass a
    // target that is not yet in use and throw it away on false.
    out->colours.resize(s.colours);
    for (VkImageResource& c : out->colours)
        if (!c.create(device, width, height, kColourFormat, colour_usage, VK_IMAGE_ASPECT_COLOR_BIT,
                      operation, false, count))
            return false;
    if (samples > 1) {
        out->resolved.resize(s.colours);
        for (VkImageResource& c : out->resolved)
            if (!c.create(device, width, height, kColourFormat,
                          VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                              VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                          VK_IMAGE_ASPECT_COLOR_BIT, operation))
                return false;
    }
    if (s.depth &&
        !out->depth.create(device, width, height, depth_format,
                           VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                               VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                           VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, operation, false, count))
        return false;
    // Colours start black and depth at 1, as a fresh window does.
    return device->run_once(operation, [&](VkCommandBuffer commands) {
        const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkImageSubresourceRange colour_range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        // The resolved images are cleared too, which also takes them from UNDEFINED to the resting
        // layout. UNDEFINED as the old layout lets the driver discard the contents, which is fine
        // for images just made.
        for (auto* images : {&out->colours, &out->resolved})
            for (const VkImageResource& c : *images) {
                c.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
                device->fn().vkCmdClearColorImage(commands, c.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                                  &black, 1, &colour_range);
                c.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kColourLayout);
            }
        if (out->depth) {
            const VkClearDepthStencilValue far{1.0f, 0};
            const VkImageSubresourceRange depth_range{out->depth.aspect(), 0, 1, 0, 1};
            out->depth.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            device->fn().vkCmdClearDepthStencilImage(
                commands, out->depth.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &far, 1, &depth_range);
            out->depth.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                  VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
        }
    });
}

// The target enters the map only once its images exist, so a failed creation leaves no trace
// there. Its framebuffer number equals its id, and find_framebuffer depends on that.
RenderTarget* VkTargets::create(const std::shared_ptr<VkSharedDevice>& device, const Shape& shape,
                                VkFormat depth_format, const char* operation) {
    auto t = std::make_unique<Target>();
    if (!make_images(device, shape, depth_format, t.get(), operation)) return nullptr;
    t->device = device;
    t->shaped = true;
    t->shape = shape;
    t->samples =
        shape.samples > 1 ? static_cast<VkSampleCountFlagBits>(shape.samples) : VK_SAMPLE_COUNT_1_BIT;
    t->id = GenId::next();
    t->framebuffer = t->id;
    t->width = static_cast<u32>(shape.width);
    t->height = static_cast<u32>(shape.height);
    // The lock covers just the insertion; the GPU work in make_images runs without it.
    std::lock_guard lock(mutex_);
    // The plain pointer is taken first because the move below empties the owner.
    Target* out = t.get();
    targets_[out->id] = std::move(t);
    return out;
}

// Registers a target without images. It can be found by id, but find refuses it by default until
// init gives it a shape.
RenderTarget* VkTargets::alloc() {
    auto t = std::make_unique<Target>();
    t->id = GenId::next();
    t->framebuffer = t->id;
    std::lock_guard lock(mutex_);
    Target* out = t.get();
    targets_[out->id] = std::move(t);
    return out;
}

bool VkTargets::init(const std::shared_ptr<VkSharedDevice>& device, RenderTarget* target, const Shape& shape,
                     VkFormat depth_format, const char* operation) {
    Target* t = find(target, operation, false);
    if (!t) return false;
    // The new images are built in a temporary, so a refused shape or failed allocation leaves the
    // target with its old images and shape. The id and framebuffer number never change here, so
    // handles held by callers stay good.
    Target made;
    if (!make_images(device, shape, depth_format, &made, operation)) return false;
    // This must come before the moves below, which overwrite the members that still hold the old
    // images.
    retire_images(*t);
    t->device = device;
    t->shaped = true;
    t->shape = shape;
    t->samples =
        shape.samples > 1 ? static_cast<VkSampleCountFlagBits>(shape.samples) : VK_SAMPLE_COUNT_1_BIT;
    t->colours = std::move(made.colours);
    t->resolved = std::move(made.resolved);
    t->depth = std::move(made.depth);
    t->width = static_cast<u32>(shape.width);
    t->height = static_cast<u32>(shape.height);
    return true;
}

bool VkTargets::resize(RenderTarget* target, u32 width, u32 height, VkFormat depth_format) {
    Target* t = find(target, "render_target_resize");
    if (!t) return false;
    // A copy, so the target's own shape stays as it was if init fails.
    Shape s = t->shape;
    s.width = width;
    s.height = height;
    // The depth keeps its format: pipelines built for the target stay right.
    return init(t->device, t, s, t->depth ? t->depth.format() : depth_format, "render_target_resize");
}

// The map keeps ownership: the pointer is good until destroy or release removes the target.
RenderTarget* VkTargets::get(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.get();
}

// Matches by address over the whole map and reads nothing through the given pointer, so a null or
// foreign pointer ends in a trace and not in a bad read.
VkTargets::Target* VkTargets::find(RenderTarget* target, const char* operation, bool shaped) {
    Target* found = nullptr;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, t] : targets_)
            if (t.get() == target) found = t.get();
    }
    if (!found) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: %s", operation,
                                   target ? "not a render target of this renderer" : "no render target");
        return nullptr;
    }
    if (shaped && !found->shaped) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: render target %u has no images yet", operation,
                                   found->id);
        return nullptr;
    }
    return found;
}

// Two lookups in a row: get by number, then find for the check that it has images. Each takes and
// frees the mutex itself; holding it across both would deadlock, as it is not recursive.
VkTargets::Target* VkTargets::find_framebuffer(u32 framebuffer, const char* operation) {
    RenderTarget* t = get(framebuffer);
    if (!t) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no render target has framebuffer %u", operation,
                                   framebuffer);
        return nullptr;
    }
    return find(t, operation);
}

void VkTargets::use(VkCommandBuffer commands, const Target& target) const {
    for (auto* images : {&target.colours, &target.resolved})
        for (const VkImageResource& c : *images) retire_.use(commands, vk_object_key(c.image()));
    if (target.depth) retire_.use(commands, vk_object_key(target.depth.image()));
}

// Leaves the target with no images. A target with two multisampled colours and a depth image hands
// over five, each retired under its own key.
void VkTargets::retire_images(Target& target) {
    std::vector<VkImageResource> images;
    for (auto* list : {&target.colours, &target.resolved})
        for (VkImageResource& c : *list) images.push_back(std::move(c));
    if (target.depth) images.push_back(std::move(target.depth));
    target.colours.clear();
    target.resolved.clear();
    for (VkImageResource& image : images) {
        // The callback shares ownership of the image, keeping it alive until the retire list is
        // done with it. The key is read from the holder because the list entry has been moved
        // from.
        auto held = std::make_shared<VkImageResource>(std::move(image));
        retire_.retire(vk_object_key(held->image()), [held] { held->reset(); });
    }
}

bool VkTargets::destroy(RenderTarget* target) {
    Target* t = find(target, "render_target_destroy", false);
    if (!t) return false;
    // Retiring comes before the erase, which frees the target and leaves the caller's pointer
    // dangling.
    retire_images(*t);
    std::lock_guard lock(mutex_);
    targets_.erase(t->id);
    return true;
}

// Unlike destroy, this bypasses the retire list, so GPU work that names the images has to be
// finished first.
void VkTargets::release() {
    std::lock_guard lock(mutex_);
    targets_.clear();
}

}  // namespace tdc
