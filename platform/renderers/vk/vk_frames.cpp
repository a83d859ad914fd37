// Frames, present, and the drawing state the engine sets through the renderer: clears, the
// viewport, render targets as what clears draw into.

#include <algorithm>
#include <cstring>

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Does nothing when a recording is already open, so frame_begin and clear_current can both call it
// and a clear outside a frame opens the recording itself. Otherwise it takes the slot at
// frame_index_, makes sure the GPU is done with it and begins its command buffer. On failure
// recording_ stays false, and the next call tries the same slot again.
bool VkRenderer::begin_recording(VkRenderWindow& w) {
    if (w.recording_) return true;
    if (!follow_window(w)) return false;
    const VkDeviceFunctions& fn = w.device_->fn();
    const VkDevice d = w.device_->handle();
    VkRenderWindow::Frame& f = w.frames_[w.frame_index_];
    // The wait has no timeout, so it is made only for a slot whose last submission succeeded; a
    // fence that nothing was submitted with might never signal. The reset leaves the fence
    // unsignalled, as the next queue submission requires.
    if (f.submitted) {
        fn.vkWaitForFences(d, 1, &f.fence, VK_TRUE, UINT64_MAX);
        fn.vkResetFences(d, 1, &f.fence);
        f.submitted = false;
    }
    // This has to follow the fence wait: Vulkan forbids resetting a command buffer that is still
    // pending. The same wait is why the buffer can be reported to retire_ as finished, for every
    // object noted against it by retire_.use.
    fn.vkResetCommandBuffer(f.commands, 0);
    retire_.finished(f.commands);
    explicit_.recordings.erase(f.commands);  // a new recording: no pass open, no pipeline bound
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult r = fn.vkBeginCommandBuffer(f.commands, &begin);
    if (r != VK_SUCCESS) {
        tracef_error("Vulkan renderer: the frame's command buffer did not begin (%s)", vk_result_name(r));
        return false;
    }
    w.recording_ = true;
    ++w.recordings_;
    return true;
}

// Submits without waiting for the GPU; that wait falls to begin_recording when the slot comes
// round again. With no recording open it succeeds and submits nothing, which lets present call it
// after frame_end has already run.
bool VkRenderer::end_recording(VkRenderWindow& w) {
    if (!w.recording_) return true;
    w.recording_ = false;
    VkRenderWindow::Frame& f = w.frames_[w.frame_index_];
    // A render pass that a script left open ends with the frame.
    if (auto it = explicit_.recordings.find(f.commands); it != explicit_.recordings.end()) {
        if (it->second.in_pass) w.device_->fn().vkCmdEndRendering(f.commands);
        explicit_.recordings.erase(it);
    }
    VkResult r = w.device_->fn().vkEndCommandBuffer(f.commands);
    if (r == VK_SUCCESS) r = w.device_->submit(f.commands, f.fence);
    // The index moves on even when ending or submitting failed, so the next frame takes another
    // slot. With two slots, 1 becomes (1 + 1) % 2 = 0. The reference f was taken before and still
    // names the slot just ended, whose submitted flag is set below only on success.
    w.frame_index_ = (w.frame_index_ + 1) % static_cast<u32>(w.frames_.size());
    if (r != VK_SUCCESS) {
        tracef_error("Vulkan renderer: the frame was not submitted (%s)", vk_result_name(r));
        return false;
    }
    f.submitted = true;
    return true;
}

// The window is bound to the calling thread before recording, since the drawing calls find their
// window through that binding. The result of begin_recording is dropped: after a failure
// recording_ is still false, so a later clear tries again.
void VkRenderer::frame_begin(RendererGpu*, RenderWindow* window) {
    VkRenderWindow* w = as_window(window, "frame_begin");
    if (!w || !VkBinding::bind(w)) return;
    begin_recording(*w);
}

bool VkRenderer::frame_end(RendererGpu*, RenderWindow* window) {
    VkRenderWindow* w = as_window(window, "frame_end");
    if (!w) return false;
    // A window current on another thread is that thread's to end and present.
    if (VkBinding::held_elsewhere(w)) return true;
    return end_recording(*w);
}

// Ends the frame, then copies the ring image to host memory with a command buffer and fence of its
// own, and waits for that copy before returning. The wait is what frees present_commands_ and
// readback_ for the next call. A failure leaves the previously presented image, ring_index_ and
// changed_ as they were.
bool VkRenderer::present(RendererGpu*, RenderWindow* window) {
    VkRenderWindow* w = as_window(window, "present");
    if (!w) return false;
    if (VkBinding::held_elsewhere(w)) return true;
    if (!end_recording(*w)) return false;
    const VkDeviceFunctions& fn = w->device_->fn();
    const VkDevice d = w->device_->handle();
    const VkImageResource& image = w->ring_image();
    fn.vkResetCommandBuffer(w->present_commands_, 0);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VkResult r = fn.vkBeginCommandBuffer(w->present_commands_, &begin);
    if (r == VK_SUCCESS) {
        // The copy needs the image in the transfer source layout. The second transition puts it
        // back into the colour attachment layout, which later passes that load its contents rely
        // on when the ring returns to it.
        image.transition(w->present_commands_, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                         VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        vk_copy_image_to_buffer(fn, w->present_commands_, image, w->readback_);
        image.transition(w->present_commands_, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        // Waiting for the fence does not by itself make the copy's writes visible to the CPU; this
        // barrier does, and it has to be recorded after the copy.
        vk_host_read_barrier(fn, w->present_commands_);
        r = fn.vkEndCommandBuffer(w->present_commands_);
    }
    if (r == VK_SUCCESS) r = w->device_->submit(w->present_commands_, w->present_fence_);
    if (r == VK_SUCCESS) {
        r = fn.vkWaitForFences(d, 1, &w->present_fence_, VK_TRUE, UINT64_MAX);
        fn.vkResetFences(d, 1, &w->present_fence_);
    }
    if (r != VK_SUCCESS) {
        tracef_error("Vulkan renderer: present: the read-back failed (%s)", vk_result_name(r));
        return false;
    }
    {
        std::lock_guard lock(w->presented_mutex_);
        // Four bytes a pixel with no padding between rows: 1280 x 720 gives 3686400 bytes. The
        // cast comes first so that the whole product is computed in size_t.
        const size_t bytes = static_cast<size_t>(image.width()) * image.height() * 4;
        const auto* rgba = static_cast<const u8*>(w->readback_.mapped());
        w->presented_.width = image.width();
        w->presented_.height = image.height();
        w->presented_.rgba.assign(rgba, rgba + bytes);
        w->has_presented_ = true;
    }
    w->ring_index_ = (w->ring_index_ + 1) % VkRenderWindow::kRingSize;
    w->changed_ = false;
    return true;
}

// Copies the image out under the mutex that present holds while replacing it, so a reader on
// another thread gets a whole image, never half of two. The window need not be current. Before the
// first successful present it returns false and leaves the output alone.
bool VkRenderer::read_presented_image(RenderWindow* window, PresentedImage* out) {
    auto* w = dynamic_cast<VkRenderWindow*>(window);
    if (!w || !out) {
        tracef_error("Vulkan renderer: read_presented_image: %s",
                     out ? "not a Vulkan render window" : "no output");
        return false;
    }
    std::lock_guard lock(w->presented_mutex_);
    if (!w->has_presented_) return false;
    *out = w->presented_;
    return true;
}

bool VkRenderer::swapchain_state(RenderWindow* window, Swapchain* out) {
    VkRenderWindow* w = as_window(window, "swapchain_state");
    if (!w || !out) return false;
    *out = {VkRenderWindow::kRingSize, w->ring_index_, w->reset_counter_, w->changed_};
    return true;
}

// The command buffer is given only while the window records. Between frames the slot at
// frame_index_ may still be running on the GPU from its last submission, so null is reported
// instead.
bool VkRenderer::frames_state(RenderWindow* window, Frames* out) {
    VkRenderWindow* w = as_window(window, "frames_state");
    if (!w || !out) return false;
    *out = {static_cast<u32>(w->frames_.size()), w->frame_index_,
            w->recording_ ? w->frames_[w->frame_index_].commands : VK_NULL_HANDLE};
    return true;
}

// ---- Drawing state ----

VkPassImages VkRenderer::draw_pass(VkRenderWindow& w) {
    // The window keeps the target's id, not a pointer, so a target destroyed while bound shows up
    // here as a failed lookup. A target that exists but is not shaped takes the same way out: the
    // window's own images are used and the viewport covers the framebuffer again.
    if (w.target_id_) {
        if (RenderTarget* t = targets_.get(w.target_id_)) {
            auto* target = static_cast<VkTargets::Target*>(t);
            if (target->shaped) return target->pass();
        }
        // A destroyed target unbinds itself, as binding none would.
        w.target_id_ = 0;
        w.viewport_ = {{0, 0}, {w.fb_width_, w.fb_height_}};
    }
    VkPassImages pass;
    pass.colours.push_back(&w.ring_image());
    pass.depth = w.depth_ ? &w.depth_ : nullptr;
    pass.width = w.ring_image().width();
    pass.height = w.ring_image().height();
    return pass;
}

// A null pointer leaves that kind of buffer alone. The clear opens a short rendering pass of its
// own, so a scene pass has to be ended first, as Vulkan passes do not nest. Having nothing to
// clear, through an empty rectangle or a missing buffer, counts as success.
bool VkRenderer::clear_current(const f32* rgba, const f32* depth, const i32* stencil, const char* operation) {
    VkRenderWindow* w = current_window(operation);
    if (!w || !begin_recording(*w)) return false;
    end_scene_pass(*w);
    const VkPassImages pass = draw_pass(*w);
    // The area is the viewport cut to the images and then to the scissor. With a viewport at x
    // -20, 100 wide, on a 64 pixel image, x0 is 0 and x1 is min(80, 64) = 64. The sums are made in
    // 64 bits because offset plus extent can exceed an i32.
    i64 x0 = std::max<i64>(w->viewport_.offset.x, 0);
    i64 y0 = std::max<i64>(w->viewport_.offset.y, 0);
    i64 x1 = std::min<i64>(i64{w->viewport_.offset.x} + w->viewport_.extent.width, pass.width);
    i64 y1 = std::min<i64>(i64{w->viewport_.offset.y} + w->viewport_.extent.height, pass.height);
    if (w->scissor_on_) {
        x0 = std::max<i64>(x0, w->scissor_.offset.x);
        y0 = std::max<i64>(y0, w->scissor_.offset.y);
        x1 = std::min<i64>(x1, i64{w->scissor_.offset.x} + w->scissor_.extent.width);
        y1 = std::min<i64>(y1, i64{w->scissor_.offset.y} + w->scissor_.extent.height);
    }
    if (x1 <= x0 || y1 <= y0) return true;
    // Depth and stencil are cleared only when their image has exactly the size of the pass;
    // otherwise that part of the request is passed over and a colour clear still goes ahead.
    const bool depth_stencil = (depth || stencil) && pass.depth && pass.depth->width() == pass.width &&
                               pass.depth->height() == pass.height;
    const bool colour = rgba && !pass.colours.empty();
    if (!colour && !depth_stencil) return true;
    const VkDeviceFunctions& fn = w->device_->fn();
    const VkCommandBuffer commands = w->frames_[w->frame_index_].commands;
    std::vector<VkRenderingAttachmentInfo> colours;
    for (const VkImageResource* image : pass.colours) {
        VkRenderingAttachmentInfo c{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        c.imageView = image->view();
        c.imageLayout = pass.colour_layout;
        // Loading and storing keep the pixels outside the clear rectangle; a clearing load
        // operation would wipe the whole render area.
        c.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        c.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        colours.push_back(c);
        retire_.use(commands, vk_object_key(image->image()));
    }
    VkRenderingAttachmentInfo depth_attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    if (pass.depth) {
        depth_attachment.imageView = pass.depth->view();
        depth_attachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        depth_attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        depth_attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        retire_.use(commands, vk_object_key(pass.depth->image()));
    }
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {pass.width, pass.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = static_cast<u32>(colours.size());
    rendering.pColorAttachments = colours.data();
    // One description serves both aspects, since the image is in the combined depth-stencil
    // layout. Both are attached even when one is cleared; the aspect mask further down decides
    // which of them changes.
    if (depth_stencil) {
        rendering.pDepthAttachment = &depth_attachment;
        rendering.pStencilAttachment = &depth_attachment;
    }
    fn.vkCmdBeginRendering(commands, &rendering);
    // Every colour buffer takes the colour, as OpenGL clears every draw buffer.
    std::vector<VkClearAttachment> clears;
    if (colour)
        for (u32 i = 0; i < colours.size(); ++i) {
            VkClearAttachment c{};
            c.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
            c.colorAttachment = i;
            std::memcpy(c.clearValue.color.float32, rgba, sizeof(f32) * 4);
            clears.push_back(c);
        }
    if (depth_stencil) {
        VkClearAttachment c{};
        if (depth) {
            c.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
            // Vulkan accepts clear depths from 0 to 1 unless an extension lifts the limit, so 1.5
            // becomes 1.
            c.clearValue.depthStencil.depth = std::clamp(*depth, 0.0f, 1.0f);
        }
        if (stencil) {
            c.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
            // A negative value wraps: -1 becomes 0xFFFFFFFF, of which Vulkan uses as many low bits
            // as the stencil buffer has.
            c.clearValue.depthStencil.stencil = static_cast<u32>(*stencil);
        }
        clears.push_back(c);
    }
    VkClearRect rect{};
    rect.rect = {{static_cast<i32>(x0), static_cast<i32>(y0)},
                 {static_cast<u32>(x1 - x0), static_cast<u32>(y1 - y0)}};
    rect.layerCount = 1;
    fn.vkCmdClearAttachments(commands, static_cast<u32>(clears.size()), clears.data(), 1, &rect);
    fn.vkCmdEndRendering(commands);
    return true;
}

// The null check has to be made here: clear_current reads a null colour as "no colour wanted" and
// would report success without a trace.
void VkRenderer::clear_color_buffer(const f32* rgba) {
    if (!rgba) {
        tracef_warning("Vulkan renderer: clear_color_buffer without a colour");
        return;
    }
    clear_current(rgba, nullptr, nullptr, "clear_color_buffer");
}

void VkRenderer::clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) {
    const f32 rgba[4] = {r, g, b, a};
    clear_current(rgba, nullptr, nullptr, "clear_color_buffer_4f");
}

// Only stores the rectangle; nothing is recorded. Negative offsets are kept, and clear_current
// clips them when it works out its area.
void VkRenderer::set_viewport(RendererGpu*, i32 x, i32 y, i32 width, i32 height) {
    VkRenderWindow* w = current_window("set_viewport");
    if (!w) return;
    // Negative sizes read as 0.
    w->viewport_ = {{x, y}, {static_cast<u32>(std::max(width, 0)), static_cast<u32>(std::max(height, 0))}};
}

// An open scene pass draws into the old images, so it ends before the binding changes. Binding
// also resets the viewport to the full size of the target, or of the framebuffer for null, so a
// caller's own viewport has to be set afterwards. An unknown target leaves the former binding in
// place.
bool VkRenderer::render_target_bind(RenderTarget* target) {
    VkRenderWindow* w = current_window("render_target_bind");
    if (!w) return false;
    end_scene_pass(*w);
    if (!target) {
        w->target_id_ = 0;
        w->viewport_ = {{0, 0}, {w->fb_width_, w->fb_height_}};
        return true;
    }
    VkTargets::Target* t = targets_.find(target, "render_target_bind");
    if (!t) return false;
    w->target_id_ = t->id;
    w->viewport_ = {{0, 0}, {t->width, t->height}};
    return true;
}

// Only adds commands to the command buffer: the ring image holds the target's pixels once that
// buffer has run on the GPU. The image is noted against the buffer for that reason.
bool VkRenderer::render_target_blit(RenderTarget* target) {
    VkTargets::Target* t = targets_.find(target, "render_target_blit");
    if (!t) return false;
    if (t->colours.empty()) {
        tracef_error("Vulkan renderer: render_target_blit: render target %u has no colour buffer", t->id);
        return false;
    }
    const VkCommandBuffer cb = transfer_commands("render_target_blit");
    if (!cb) return false;
    VkRenderWindow* w = current_window("render_target_blit");
    targets_.record_blit(cb, *t, w->ring_image());
    retire_.use(cb, vk_object_key(w->ring_image().image()));
    return true;
}

}  // namespace tdc
