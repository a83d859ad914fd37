// Render windows: binding to threads, creation, the ring of images and the frames in flight,
// following the window's size, and disposal.

#include <algorithm>
#include <map>

#include "tdc/log.h"
#include "tdc/thread.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// The registry of created windows, each with the serial it was given. Address and serial together
// identify a window, because a new one may be allocated where a deleted one was.
struct Live {
    std::mutex mutex;
    std::map<const VkRenderWindow*, u64> windows;
    // Starts at 1, so the 0 that a thread begins with matches no window.
    u64 next_serial = 1;
};

// Allocated once and never deleted, so windows released while static objects are torn down at exit
// can still lock it.
Live& live() {
    static auto* l = new Live;
    return *l;
}

// Each thread's own note of its current window. It may dangle after another thread disposes of
// that window, so read it through VkBinding::current, which checks it against the registry before
// anything follows the pointer.
thread_local VkRenderWindow* t_current = nullptr;
thread_local u64 t_current_serial = 0;

}  // namespace

// ---- Binding ----

VkRenderWindow* VkBinding::current() {
    if (!t_current) return nullptr;
    Live& l = live();
    std::lock_guard lock(l.mutex);
    auto it = l.windows.find(t_current);
    // The address alone is not enough: if window A with serial 3 is deleted and B gets the same
    // address with serial 4, this thread still remembers 3 and must not be given B.
    if (it == l.windows.end() || it->second != t_current_serial) {
        t_current = nullptr;
        return nullptr;
    }
    return t_current;
}

// Gives the window a fresh serial each time, so a window that is released and created again counts
// as a new one for threads that remember the old serial.
void VkBinding::add_live(VkRenderWindow* w) {
    Live& l = live();
    std::lock_guard lock(l.mutex);
    w->serial_ = l.next_serial++;
    l.windows[w] = w->serial_;
}

void VkBinding::remove_live(VkRenderWindow* w) {
    Live& l = live();
    std::lock_guard lock(l.mutex);
    l.windows.erase(w);
}

// Claims the window by swapping its holder from 0, which means no thread, to this thread's id.
// When the swap fails, holder receives the actual owner: the same thread may bind again, another
// one is refused.
bool VkBinding::bind(VkRenderWindow* w) {
    const u32 me = current_thread_id();
    u32 holder = 0;
    if (!w->bound_thread_.compare_exchange_strong(holder, me) && holder != me) {
        LogMgr::get().tracef_error("Vulkan renderer: render window %p is current on thread %u",
                                   static_cast<void*>(w), holder);
        return false;
    }
    // Looked up only after the claim succeeded, so a refused bind leaves the thread's previous
    // window current.
    VkRenderWindow* before = current();
    if (before && before != w) {
        u32 mine = me;
        // Clears the previous window's holder only if it is still this thread.
        before->bound_thread_.compare_exchange_strong(mine, 0);
    }
    t_current = w;
    t_current_serial = w->serial_;
    return true;
}

// The reverse swap, from this thread's id to 0. A window that nobody holds counts as success, so
// unbinding twice does no harm; only another thread's hold is refused.
bool VkBinding::unbind(VkRenderWindow* w) {
    const u32 me = current_thread_id();
    u32 holder = me;
    if (!w->bound_thread_.compare_exchange_strong(holder, 0) && holder != 0) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: render window %p is current on thread %u, not on this one",
            static_cast<void*>(w), holder);
        return false;
    }
    // The thread may have moved on to another window, which has to stay current.
    if (t_current == w) t_current = nullptr;
    return true;
}

bool VkBinding::held_elsewhere(const VkRenderWindow* w) {
    const u32 holder = w->bound_thread_.load();
    return holder != 0 && holder != current_thread_id();
}

// ---- The window's own objects ----

void VkRenderWindow::wait_frames() {
    if (!device_) return;
    const VkDeviceFunctions& fn = device_->fn();
    for (Frame& f : frames_) {
        // A fence that was never submitted is never signalled, and waiting on it without a timeout
        // would hang for good.
        if (!f.submitted) continue;
        fn.vkWaitForFences(device_->handle(), 1, &f.fence, VK_TRUE, UINT64_MAX);
        // A fence must be unsignalled when it is submitted again, and clearing the flag keeps a
        // second call from waiting on it.
        fn.vkResetFences(device_->handle(), 1, &f.fence);
        f.submitted = false;
    }
}

// Also cleans up after a creation that failed halfway, hence the null checks. A second call
// returns at once because device_ is empty by then; the destructor relies on that after a
// disposal.
void VkRenderWindow::release() {
    if (!device_) return;
    // Taken off the registry first, so that current() on any thread stops answering this window
    // before its objects go.
    VkBinding::remove_live(this);
    // Fences and command buffers must not be destroyed while the GPU still uses them.
    wait_frames();
    const VkDeviceFunctions& fn = device_->fn();
    const VkDevice d = device_->handle();
    // An open frame was never submitted: freeing the pool frees its command buffer.
    for (Frame& f : frames_)
        if (f.fence) fn.vkDestroyFence(d, f.fence, nullptr);
    frames_.clear();
    if (present_fence_) fn.vkDestroyFence(d, present_fence_, nullptr);
    if (pool_) fn.vkDestroyCommandPool(d, pool_, nullptr);
    present_fence_ = VK_NULL_HANDLE;
    present_commands_ = VK_NULL_HANDLE;
    pool_ = VK_NULL_HANDLE;
    for (VkImageResource& image : ring_) image.reset();
    depth_.reset();
    readback_.reset();
    overlay_.release();
    recording_ = false;
    native_ = {};
    bound_thread_.store(0);
    // Last, since the calls above go through the device, and an empty device_ is what marks the
    // window as not created.
    device_.reset();
}

// ---- The renderer's side ----

VkRenderWindow* VkRenderer::as_window(RenderWindow* window, const char* operation, bool created) {
    auto* w = dynamic_cast<VkRenderWindow*>(window);
    if (!w) {
        tracef_error("Vulkan renderer: %s: %s", operation,
                     window ? "not a Vulkan render window" : "no render window");
        return nullptr;
    }
    if (created && !w->is_created()) {
        tracef_error("Vulkan renderer: %s: the render window was not created", operation);
        return nullptr;
    }
    return w;
}

VkRenderWindow* VkRenderer::current_window(const char* operation) {
    VkRenderWindow* w = VkBinding::current();
    if (!w) tracef_warning("Vulkan renderer: %s without a current render window on this thread", operation);
    return w;
}

// Picks the first combined depth-stencil format, in order of preference, that the GPU can use as
// an attachment with optimal tiling. Without a device, or when none qualifies, it answers the
// 32-bit float format.
VkFormat VkRenderer::depth_format() const {
    std::shared_ptr<VkSharedDevice> d = device();
    if (!d) return VK_FORMAT_D32_SFLOAT_S8_UINT;
    for (VkFormat format :
         {VK_FORMAT_D24_UNORM_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_D16_UNORM_S8_UINT}) {
        VkFormatProperties properties{};
        d->instance().fn().vkGetPhysicalDeviceFormatProperties(d->gpu().handle, format, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) return format;
    }
    return VK_FORMAT_D32_SFLOAT_S8_UINT;
}

RenderWindow* VkRenderer::render_window_obtain() { return new VkRenderWindow; }

// Makes count command buffers, each with its fence, replacing those the window had. The pool and
// the present objects are made on the first call only and survive a change of count.
bool VkRenderer::build_frames(VkRenderWindow& w, u32 count) {
    // The old buffers are freed below, so their work has to end first, and retire_ has to hear of
    // them while their handles are still valid.
    w.wait_frames();
    frames_finished(w);
    const VkDeviceFunctions& fn = w.device_->fn();
    const VkDevice d = w.device_->handle();
    if (!w.pool_) {
        VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // Lets each command buffer be reset and recorded again on its own, without resetting the
        // whole pool.
        pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        pool.queueFamilyIndex = w.device_->queue_family();
        VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocate.commandBufferCount = 1;
        if (fn.vkCreateCommandPool(d, &pool, nullptr, &w.pool_) != VK_SUCCESS) {
            w.pool_ = VK_NULL_HANDLE;
            tracef_error("Vulkan renderer: no command pool for a render window");
            return false;
        }
        allocate.commandPool = w.pool_;
        if (fn.vkAllocateCommandBuffers(d, &allocate, &w.present_commands_) != VK_SUCCESS ||
            fn.vkCreateFence(d, &fence, nullptr, &w.present_fence_) != VK_SUCCESS) {
            tracef_error("Vulkan renderer: no present commands for a render window");
            return false;
        }
    }
    for (VkRenderWindow::Frame& f : w.frames_) {
        fn.vkFreeCommandBuffers(d, w.pool_, 1, &f.commands);
        fn.vkDestroyFence(d, f.fence, nullptr);
    }
    // Every handle starts as null, so if an allocation below fails, release finds either a real
    // fence or null in each frame.
    w.frames_.assign(count, {});
    w.frame_index_ = 0;
    for (VkRenderWindow::Frame& f : w.frames_) {
        VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        allocate.commandPool = w.pool_;
        allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocate.commandBufferCount = 1;
        // Created unsignalled, which matches submitted being false.
        VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        if (fn.vkAllocateCommandBuffers(d, &allocate, &f.commands) != VK_SUCCESS ||
            fn.vkCreateFence(d, &fence, nullptr, &f.fence) != VK_SUCCESS) {
            tracef_error("Vulkan renderer: no frame command buffer for a render window");
            return false;
        }
    }
    return true;
}

// Sizes of 0 keep one pixel, since a minimised window still needs its images.
bool VkRenderer::build_swapchain(VkRenderWindow& w, u32 width, u32 height) {
    width = std::max<u32>(width, 1);
    height = std::max<u32>(height, 1);
    const VkLimitEntry* limit = w.device_->gpu().limit("maxFramebufferWidth");
    // A limit that isn't reported counts as 0 and refuses every window, since each side is at
    // least 1 here.
    const u64 max = limit ? limit->u[0] : 0;
    if (width > max || height > max) {
        tracef_error("Vulkan renderer: a %ux%u render window exceeds the device's limit of %llu", width,
                     height, static_cast<unsigned long long>(max));
        return false;
    }
    // The images are about to be created anew, so no submitted frame may still be using the old
    // ones.
    w.wait_frames();
    frames_finished(w);
    const VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                    VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    for (VkImageResource& image : w.ring_)
        if (!image.create(w.device_, width, height, VK_FORMAT_R8G8B8A8_UNORM, usage,
                          VK_IMAGE_ASPECT_COLOR_BIT, "render window"))
            return false;
    // The read-back buffer holds one whole image at 4 bytes a pixel: 1920 x 1080 takes 8294400
    // bytes.
    if (!w.depth_.create(w.device_, width, height, depth_format(),
                         VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                         VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, "render window depth") ||
        !w.readback_.create(w.device_, static_cast<VkDeviceSize>(width) * height * 4,
                            VK_BUFFER_USAGE_TRANSFER_DST_BIT, "render window read-back"))
        return false;
    const VkDeviceFunctions& fn = w.device_->fn();
    // Gives the new images defined contents, opaque black and the farthest depth with stencil 0,
    // and leaves them in their attachment layouts, so that the first frame needs no special case.
    const bool cleared = w.device_->run_once("render window images", [&](VkCommandBuffer commands) {
        const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkImageSubresourceRange colour{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        for (const VkImageResource& image : w.ring_) {
            image.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            fn.vkCmdClearColorImage(commands, image.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1,
                                    &colour);
            image.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        }
        const VkClearDepthStencilValue far{1.0f, 0};
        const VkImageSubresourceRange depth{VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, 0, 1, 0,
                                            1};
        w.depth_.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        fn.vkCmdClearDepthStencilImage(commands, w.depth_.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &far,
                                       1, &depth);
        w.depth_.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                            VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    });
    if (!cleared) return false;
    // Everything that depends on the size starts over: the first ring image, and a viewport and
    // scissor box that cover the whole window.
    w.ring_index_ = 0;
    w.fb_width_ = width;
    w.fb_height_ = height;
    w.viewport_ = {{0, 0}, {width, height}};
    w.scissor_ = w.viewport_;
    return true;
}

// Brings the frame count and the image size in line with what is asked for now, rebuilding only
// what differs.
bool VkRenderer::follow_window(VkRenderWindow& w) {
    // An open recording may already refer to the current images and command buffer, so changes
    // wait until it has ended.
    if (w.recording_) return true;
    const u32 frames = max_frames_in_flight();
    if (w.frames_.size() != frames && !build_frames(w, frames)) return false;
    // The same minimum of 1 as in build_swapchain. Without it a minimised window of 0 x 0 would
    // differ from its 1 x 1 images and be rebuilt at every call.
    const u32 width = std::max<u32>(w.data.width, 1);
    const u32 height = std::max<u32>(w.data.height, 1);
    if (width == w.fb_width_ && height == w.fb_height_) return true;
    if (!build_swapchain(w, width, height)) return false;
    // Counts rebuilds after creation only; the first build_swapchain, called by
    // render_window_create, doesn't pass through here.
    ++w.reset_counter_;
    w.changed_ = true;
    return true;
}

bool VkRenderer::render_window_create(RenderWindow* window, const RenderWindowData& data,
                                      RenderWindow* shared) {
    VkRenderWindow* w = as_window(window, "render_window_create", false);
    if (!w) return false;
    if (w->is_created()) {
        tracef_error("Vulkan renderer: render_window_create: the render window exists already");
        return false;
    }
    // Every window of a GPU shares its device, so there is nothing more to share.
    if (shared) tracef_debug("Vulkan renderer: render_window_create: windows share their GPU's device");
    // From here on the window counts as created, so each failure below has to go through release
    // to undo that.
    w->device_ = device_for(data.gpu_index);
    if (!w->device_) return false;
    w->data = data;
    // Registered before the building starts, so that a failed build and a normal disposal share
    // the same way out through release.
    VkBinding::add_live(w);
    if (!build_frames(*w, max_frames_in_flight()) || !build_swapchain(*w, data.width, data.height)) {
        w->release();
        return false;
    }
    // Filled in last, so only a window that was built completely exposes its handles.
    w->native_ = {w->device_->handle(), w->device_->gpu().handle, w->device_->instance().handle(),
                  w->device_->queue()};
    return true;
}

// Frees the window's Vulkan objects but not the window itself, which could be created again. A
// window that was never created is passed over without a trace.
void VkRenderer::render_window_dispose_final(RenderWindow* window) {
    auto* w = dynamic_cast<VkRenderWindow*>(window);
    if (!w || !w->is_created()) return;
    // This is only reported and the disposal goes ahead; the other thread's next current() finds
    // the window gone from the registry and answers null.
    if (VkBinding::held_elsewhere(w))
        tracef_error("Vulkan renderer: render window %p is disposed of while thread %u has it current",
                     static_cast<void*>(w), w->bound_thread_.load());
    w->wait_frames();
    frames_finished(*w);
    w->release();
}

// Tells retire_ that each frame's command buffer is done with. The callers here run wait_frames
// first, and the buffers must not have been freed yet, since they are named by handle.
void VkRenderer::frames_finished(const VkRenderWindow& w) {
    for (const VkRenderWindow::Frame& f : w.frames_) retire_.finished(f.commands, true);
}

// Disposes of the window and deletes it, so the pointer is dead afterwards. An object of another
// type is left alone, not deleted.
void VkRenderer::render_window_dispose(RenderWindow* window) {
    if (!window) return;
    if (!dynamic_cast<VkRenderWindow*>(window)) {
        tracef_error("Vulkan renderer: render_window_dispose: not a Vulkan render window");
        return;
    }
    render_window_dispose_final(window);
    delete window;
}

bool VkRenderer::make_current(RenderWindow* window, bool on) {
    VkRenderWindow* w = as_window(window, on ? "make_current" : "make_current (release)");
    if (!w) return false;
    return on ? VkBinding::bind(w) : VkBinding::unbind(w);
}

void VkRenderer::resize_framebuffers(RendererGpu*, RenderWindow* window) {
    VkRenderWindow* w = as_window(window, "resize_framebuffers");
    if (w) follow_window(*w);
}

// Answers a pointer into the window itself: the caller must not free it, and its handles become
// null once the window is released.
void* VkRenderer::get_native_context(RenderWindow* window) {
    VkRenderWindow* w = as_window(window, "get_native_context");
    return w ? &w->native_ : nullptr;
}

}  // namespace tdc
