// What the Vulkan renderer records on render-target images outside render passes: blits, clears,
// resolves and the read-back. Every image is back in its attachment layout afterwards.

#include <algorithm>
#include <utility>

#include "tdc/log.h"
#include "vk_images.h"
#include "vk_targets.h"

namespace tdc {

namespace {

// Records blits, clears and resolves of render targets and reads a colour back to memory.
// source_begin and source_end bracket the use of a colour as a transfer source, resolving it to a
// single-sampled image first where the target has one; the window blit, the scaled resolve and the
// read-back share this pair. The recording methods mark their targets as used by the caller's
// command buffer at the end, while read runs commands of its own. Transitions come in pairs, so
// code added between them must not return early.
constexpr VkImageLayout kWindowLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
constexpr VkImageLayout kDepthLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;

// The first corner of each region stays zero, so the whole source is stretched over the whole
// destination whatever their sizes.
VkImageBlit whole_blit(const VkImageResource& from, const VkImageResource& to, VkImageAspectFlags aspect) {
    VkImageBlit region{};
    region.srcSubresource = {aspect, 0, 0, 1};
    region.srcOffsets[1] = {static_cast<i32>(from.width()), static_cast<i32>(from.height()), 1};
    region.dstSubresource = {aspect, 0, 0, 1};
    region.dstOffsets[1] = {static_cast<i32>(to.width()), static_cast<i32>(to.height()), 1};
    return region;
}

// Copies or resolves the whole of `from` into `to` (same size), each in a transfer layout.
void record_same_size(const VkDeviceFunctions& fn, VkCommandBuffer commands, const VkImageResource& from,
                      const VkImageResource& to, bool resolve) {
    // The source's aspect is used for both images, so they must be of the same kind: colour with
    // colour, or depth with depth.
    const VkImageSubresourceLayers layers{from.aspect(), 0, 0, 1};
    if (resolve) {
        // Vulkan resolves only from a multisampled image into a single-sampled one.
        VkImageResolve region{};
        region.srcSubresource = region.dstSubresource = layers;
        region.extent = {from.width(), from.height(), 1};
        fn.vkCmdResolveImage(commands, from.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to.image(),
                             VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    } else {
        // A copy keeps the samples as they are, so both images need the same sample count.
        VkImageCopy region{};
        region.srcSubresource = region.dstSubresource = layers;
        region.extent = {from.width(), from.height(), 1};
        fn.vkCmdCopyImage(commands, from.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to.image(),
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    }
}

}  // namespace

// Returns the image to read from, already in the transfer source layout. Each call needs a
// source_end with the same index, or the images stay out of their attachment layout. The index is
// not checked here.
const VkImageResource& VkTargets::source_begin(VkCommandBuffer commands, const Target& t, u32 index) const {
    const VkImageResource& colour = t.colours[index];
    colour.transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    // With no resolved images the colour is read directly. Otherwise it is resolved first, because
    // a blit cannot read a multisampled image.
    if (t.resolved.empty()) return colour;
    const VkImageResource& single = t.resolved[index];
    single.transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    record_same_size(t.device->fn(), commands, colour, single, true);
    // Between the resolve that writes this image and the caller's read of it, the layout has to
    // change from destination to source.
    single.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    return single;
}

void VkTargets::source_end(VkCommandBuffer commands, const Target& t, u32 index) const {
    // The colour is restored even when the caller read the resolved image, since source_begin
    // moved both.
    t.colours[index].transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kColourLayout);
    if (!t.resolved.empty())
        t.resolved[index].transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kColourLayout);
}

void VkTargets::record_blit(VkCommandBuffer commands, const Target& target,
                            const VkImageResource& window_image) const {
    // Only colour buffer 0 is shown in the window, scaled linearly to its size.
    const VkImageResource& source = source_begin(commands, target, 0);
    window_image.transition(commands, kWindowLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkImageBlit region = whole_blit(source, window_image, VK_IMAGE_ASPECT_COLOR_BIT);
    target.device->fn().vkCmdBlitImage(commands, source.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                       window_image.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region,
                                       VK_FILTER_LINEAR);
    window_image.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kWindowLayout);
    source_end(commands, target, 0);
    use(commands, target);
}

void VkTargets::record_clear_colour(VkCommandBuffer commands, const Target& t, u32 index,
                                    const f32* rgba) const {
    // The index must already be valid, and rgba must point to four floats.
    const VkImageResource& c = t.colours[index];
    VkClearColorValue value{};
    std::copy(rgba, rgba + 4, value.float32);
    // Covers one mip level and one layer, starting from the first of each.
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    c.transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    t.device->fn().vkCmdClearColorImage(commands, c.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1,
                                        &range);
    c.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kColourLayout);
    use(commands, t);
}

void VkTargets::record_clear_depth(VkCommandBuffer commands, const Target& t, f32 depth) const {
    // Vulkan takes clear depths from 0 to 1 unless an extension lifts that, so 1.5 is cleared as
    // 1. The stencil value has no effect, because the range below names only the depth aspect.
    const VkClearDepthStencilValue value{std::clamp(depth, 0.0f, 1.0f), 0};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    t.depth.transition(commands, kDepthLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    t.device->fn().vkCmdClearDepthStencilImage(commands, t.depth.image(),
                                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1, &range);
    t.depth.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kDepthLayout);
    use(commands, t);
}

// Everything is checked before the first command is recorded, so a false result leaves the command
// buffer unchanged.
bool VkTargets::record_resolve(VkCommandBuffer commands, const Target& s, const Target& d,
                               const u64* source_index, const u64* destination_index, bool depth, bool linear,
                               const char* op) const {
    auto& log = LogMgr::get();
    // One image cannot be source and destination at once, as each role needs its own layout.
    if (&s == &d) {
        log.tracef_error("Vulkan renderer: %s: render target %u cannot be resolved into itself", op, s.id);
        return false;
    }
    std::vector<std::pair<u32, u32>> pairs;
    // Both indexes are needed to pick a single pair; if only one is given, it is ignored.
    if (source_index && destination_index) {
        if (*source_index >= s.colours.size() || *destination_index >= d.colours.size()) {
            log.tracef_error("Vulkan renderer: %s: no colour buffer %llu of render target %u or %llu of %u",
                             op, static_cast<unsigned long long>(*source_index), s.id,
                             static_cast<unsigned long long>(*destination_index), d.id);
            return false;
        }
        pairs.emplace_back(static_cast<u32>(*source_index), static_cast<u32>(*destination_index));
    } else {
        // Colours are paired by position up to the shorter list: four colours into two gives 0 to
        // 0 and 1 to 1, and the other two are left out.
        for (u32 i = 0; i < std::min(s.colours.size(), d.colours.size()); ++i) pairs.emplace_back(i, i);
    }
    const bool same_size = s.width == d.width && s.height == d.height;
    // Depth is copied as it is, neither scaled nor resolved, so size and sample count must match
    // exactly.
    if (depth && (!s.depth || !d.depth || !same_size || s.samples != d.samples)) {
        log.tracef_error(
            "Vulkan renderer: %s: render targets %u and %u do not both have a depth buffer of one size "
            "and sample count",
            op, s.id, d.id);
        return false;
    }
    // A multisampled destination takes only a copy of the same shape.
    if (d.samples != VK_SAMPLE_COUNT_1_BIT && !pairs.empty() && (s.samples != d.samples || !same_size)) {
        log.tracef_error(
            "Vulkan renderer: %s: render target %u (%u samples) cannot be resolved into %u (%u samples)", op,
            s.id, static_cast<u32>(s.samples), d.id, static_cast<u32>(d.samples));
        return false;
    }
    const VkDeviceFunctions& fn = s.device->fn();
    for (auto [from, to] : pairs) {
        const VkImageResource& into = d.colours[to];
        into.transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        // Equal size and sample count allow a plain copy, which also covers two multisampled
        // targets.
        if (same_size && s.samples == d.samples) {
            s.colours[from].transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            record_same_size(fn, commands, s.colours[from], into, false);
            s.colours[from].transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kColourLayout);
        } else if (same_size) {
            // The check above lets a multisampled destination through only with equal sample
            // counts. Here the counts differ, so the destination is single-sampled and the source
            // is not, as a resolve requires.
            s.colours[from].transition(commands, kColourLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            record_same_size(fn, commands, s.colours[from], into, true);
            s.colours[from].transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kColourLayout);
        } else {
            // A resolve cannot scale, so a four-sample 1920 by 1080 source going into 960 by 540
            // is first resolved at full size and then blitted down. The linear flag matters only
            // in this branch.
            const VkImageResource& source = source_begin(commands, s, from);
            const VkImageBlit region = whole_blit(source, into, VK_IMAGE_ASPECT_COLOR_BIT);
            fn.vkCmdBlitImage(commands, source.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, into.image(),
                              VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region,
                              linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST);
            source_end(commands, s, from);
        }
        into.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kColourLayout);
    }
    if (depth) {
        // The earlier check has made sure that both depth images exist and have the same shape.
        s.depth.transition(commands, kDepthLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        d.depth.transition(commands, kDepthLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        record_same_size(fn, commands, s.depth, d.depth, false);
        d.depth.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kDepthLayout);
        s.depth.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kDepthLayout);
    }
    // Both targets are marked, since the commands read one and write the other.
    use(commands, s);
    use(commands, d);
    return true;
}

bool VkTargets::read(RenderTarget* target, u32 index, PresentedImage* out) {
    Target* t = find(target, "render_target_read");
    if (!t || !out) return false;
    if (index >= t->colours.size()) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: render_target_read: render target %u has no colour buffer %u", t->id, index);
        return false;
    }
    VkHostBuffer staging;
    // The product is taken in size_t so that large targets do not overflow 32 bits. At four bytes
    // a pixel, 1920 by 1080 needs 8,294,400 bytes.
    const size_t bytes = static_cast<size_t>(t->width) * t->height * 4;
    if (!staging.create(t->device, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, "render_target_read"))
        return false;
    // The lambda captures by reference, and the staging memory is read right after the call, so
    // the commands must have finished by the time run_once returns.
    const bool copied = t->device->run_once("render_target_read", [&](VkCommandBuffer commands) {
        const VkImageResource& source = source_begin(commands, *t, index);
        vk_copy_image_to_buffer(t->device->fn(), commands, source, staging);
        source_end(commands, *t, index);
        // Makes the copied bytes visible to the CPU, which reads the mapped memory below.
        vk_host_read_barrier(t->device->fn(), commands);
    });
    if (!copied) return false;
    const auto* in = static_cast<const u8*>(staging.mapped());
    // The output is written only from here on, so a failed read leaves it untouched.
    out->width = t->width;
    out->height = t->height;
    // The bytes are taken as tightly packed rows, with no padding between them.
    out->rgba.assign(in, in + bytes);
    return true;
}

}  // namespace tdc
