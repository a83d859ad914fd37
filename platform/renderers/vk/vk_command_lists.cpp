// Command lists, render passes, frames in flight and the swapchain of the Vulkan renderer, and the
// draws recorded into them.

#include <algorithm>
#include <cstring>

#include "tdc/log.h"
#include "tdc/vertex_layout.h"
#include "vk_renderer.h"

namespace tdc {

// Waits for a pending submission first, since Vulkan forbids freeing a command buffer or fence
// still in use. command_list_create also drops half-made lists through here, which is why each
// handle is tested.
VkCommandListObject::~VkCommandListObject() {
    if (!device) return;
    wait();
    const VkDeviceFunctions& fn = device->fn();
    if (commands) fn.vkFreeCommandBuffers(device->handle(), pool, 1, &commands);
    if (fence) fn.vkDestroyFence(device->handle(), fence, nullptr);
}

// Does nothing unless a submission is pending: waiting without a time limit on a fence nobody will
// signal would hang. Resetting the fence here makes it ready for the next submission.
void VkCommandListObject::wait() {
    if (!submitted) return;
    const VkDeviceFunctions& fn = device->fn();
    fn.vkWaitForFences(device->handle(), 1, &fence, VK_TRUE, UINT64_MAX);
    fn.vkResetFences(device->handle(), 1, &fence);
    submitted = false;
}

// Tears down in order of dependence: the lists free their command buffers from the pool, so they
// go before it, and pool_device is let go last because it is needed to destroy the pool.
void VkExplicitState::release() {
    recordings.clear();
    lists.clear();
    {
        std::lock_guard lock(mutex);
        pipelines.clear();
    }
    scene_pipelines.clear();
    last_scene_key.clear();
    last_scene_pipeline = nullptr;
    if (pool) pool_device->fn().vkDestroyCommandPool(pool_device->handle(), pool, nullptr);
    pool = VK_NULL_HANDLE;
    pool_device.reset();
    // Id 0 stands for no list.
    current_list = next_frame_list = 0;
}

// Turns a caller's list into this renderer's own object. The id alone is not enough, since another
// renderer may have given out the same number, so the stored pointer must match too. Warnings
// carry the caller's operation name.
VkCommandListObject* VkRenderer::as_list(CommandList* list, const char* operation) {
    if (!list) {
        tracef_warning("Vulkan renderer: %s: no command list", operation);
        return nullptr;
    }
    auto it = explicit_.lists.find(list->id);
    if (it == explicit_.lists.end() || it->second.get() != list) {
        tracef_warning("Vulkan renderer: %s: not a command list of this renderer", operation);
        return nullptr;
    }
    return it->second.get();
}

// Must succeed before a bundle is reopened, reset or killed, because Vulkan invalidates a primary
// command buffer once a secondary it executes is changed or freed. If list 3 played bundle 7,
// reopening 7 waits for the device and marks 3 stale, and submit_list then refuses 3 until it is
// recorded again. Primary lists pass straight through.
bool VkRenderer::release_bundle_players(const VkCommandListObject& bundle, const char* operation) {
    if (bundle.type != kCommandListBundle) return true;
    const std::vector<VkCommandBuffer> players = retire_.users(vk_object_key(bundle.commands));
    if (players.empty()) return true;
    // All players are checked before anything is changed, so a refusal leaves every list as it
    // was.
    for (VkCommandBuffer cb : players) {
        if (explicit_.recordings.count(cb)) {
            tracef_warning(
                "Vulkan renderer: %s: bundle %u is played by a command list that is still recording",
                operation, bundle.id);
            return false;
        }
    }
    // Waits for the whole device rather than for single lists, since a player can also be a
    // window's frame command buffer, which has no entry in explicit_.lists.
    bundle.device->wait_idle();
    for (VkCommandBuffer cb : players) {
        for (auto& [id, l] : explicit_.lists) {
            if (l->commands != cb) continue;
            // The device is idle by now, so this returns at once; it is called to reset the fence
            // and clear the submitted flag.
            l->wait();
            l->stale = true;
        }
        retire_.finished(cb);
    }
    return true;
}

CommandList* VkRenderer::command_list_get_by_id(u32 id) {
    auto it = explicit_.lists.find(id);
    return it == explicit_.lists.end() ? nullptr : it->second.get();
}

RendererGpu* VkRenderer::gpu_get_for_command_buffer(i32 gpu_index) {
    // Tested before the cast, which would turn -1 into 4294967295.
    return gpu_index < 0 ? nullptr : get_gpu(static_cast<u32>(gpu_index));
}

// Makes a closed, empty list with its own command buffer and fence. All lists share one pool,
// created along with the first of them, and the renderer keeps ownership: the caller gets a plain
// pointer that is valid until command_list_kill or VkExplicitState::release.
CommandList* VkRenderer::command_list_create(RendererGpu*, i32 type) {
    if (type != kCommandListPrimary && type != kCommandListBundle) {
        tracef_error("Vulkan renderer: command_list_create: no command-list type %d", type);
        return nullptr;
    }
    std::shared_ptr<VkSharedDevice> d = device();
    if (!d) {
        tracef_error("Vulkan renderer: command_list_create: no device before the first render window");
        return nullptr;
    }
    const VkDeviceFunctions& fn = d->fn();
    if (!explicit_.pool) {
        VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // Without this flag single command buffers could not be reset, which command_list_open and
        // command_list_reset both do.
        info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        info.queueFamilyIndex = d->queue_family();
        if (fn.vkCreateCommandPool(d->handle(), &info, nullptr, &explicit_.pool) != VK_SUCCESS) {
            tracef_error("Vulkan renderer: command_list_create: no command pool");
            return nullptr;
        }
        explicit_.pool_device = d;
    }
    auto l = std::make_unique<VkCommandListObject>();
    l->device = d;
    l->pool = explicit_.pool;
    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = explicit_.pool;
    // Bundles are secondary buffers: they cannot be submitted themselves and are played inside a
    // primary.
    alloc.level =
        type == kCommandListBundle ? VK_COMMAND_BUFFER_LEVEL_SECONDARY : VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    // Created unsignalled, as a submission requires of its fence.
    VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    // If the fence fails after the command buffer was made, the list's destructor frees the
    // buffer.
    if (fn.vkAllocateCommandBuffers(d->handle(), &alloc, &l->commands) != VK_SUCCESS ||
        fn.vkCreateFence(d->handle(), &fence, nullptr, &l->fence) != VK_SUCCESS) {
        tracef_error("Vulkan renderer: command_list_create: no command buffer");
        return nullptr;
    }
    l->id = explicit_.next_list++;
    l->type = type;
    // The clock that stamps opening and closing also numbers the lists, so serials follow the
    // order of creation.
    l->serial = ++explicit_.clock;
    CommandList* out = l.get();
    explicit_.lists.emplace(out->id, std::move(l));
    return out;
}

// Ends the list's life; the pointer must not be used after a true result. A bundle still played by
// an open recording is refused and stays alive.
bool VkRenderer::command_list_kill(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_kill");
    if (!l || !release_bundle_players(*l, "command_list_kill")) return false;
    explicit_.recordings.erase(l->commands);
    // Both ids are cleared because a leftover nonzero current_list would keep draw() and
    // set_line_width off their scene paths although the list is gone.
    if (explicit_.current_list == l->id) explicit_.current_list = 0;
    if (explicit_.next_frame_list == l->id) explicit_.next_frame_list = 0;
    // The handle is copied out because the erase below destroys the list, and the retire list is
    // told after that destructor has waited for the GPU.
    const VkCommandBuffer commands = l->commands;
    explicit_.lists.erase(l->id);  // waits for its submission
    retire_.finished(commands, true);
    return true;
}

// Keeps the id without checking it; recording_target looks the list up at each use. Null returns
// recording to the window's frame.
void VkRenderer::command_list_set_current(RendererGpu*, CommandList* list) {
    explicit_.current_list = list ? list->id : 0;
}

// Starts a fresh recording and throws away the previous one. The order matters: bundle players are
// dealt with first, then the last submission is waited for, because a command buffer still pending
// on the GPU must not be reset.
bool VkRenderer::command_list_open(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_open");
    if (!l || !release_bundle_players(*l, "command_list_open")) return false;
    if (l->recording) {
        tracef_warning("Vulkan renderer: command_list_open: command list %u is open already", l->id);
        return false;
    }
    l->wait();
    const VkDeviceFunctions& fn = l->device->fn();
    fn.vkResetCommandBuffer(l->commands, 0);
    // The reset buffer refers to no resources any more, so what was retired on its account need
    // not wait for it.
    retire_.finished(l->commands);
    // Vulkan demands inheritance info for a secondary buffer. It stays empty because bundles are
    // played outside a render pass and inherit no attachments.
    VkCommandBufferInheritanceInfo inheritance{VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO};
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.pInheritanceInfo = l->type == kCommandListBundle ? &inheritance : nullptr;
    // A bundle may be played more than once, in one primary list or in several.
    if (l->type == kCommandListBundle) begin.flags = VK_COMMAND_BUFFER_USAGE_SIMULTANEOUS_USE_BIT;
    const VkResult r = fn.vkBeginCommandBuffer(l->commands, &begin);
    if (r != VK_SUCCESS) {
        tracef_error("Vulkan renderer: command_list_open: %s", vk_result_name(r));
        return false;
    }
    l->recording = true;
    l->stale = false;
    // command_list_execute_all_secondary_cmds compares this stamp with the bundles' closing
    // stamps.
    l->opened_at = ++explicit_.clock;
    // A new record replaces any older one, so no open pass or bound pipeline is carried over from
    // an earlier recording.
    explicit_.recordings[l->commands] = VkRecording{false, nullptr, l->type == kCommandListBundle};
    return true;
}

// Finishes the recording and stamps it, which is what makes a bundle playable. After a failure the
// list counts as closed but not recorded.
bool VkRenderer::command_list_close(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_close");
    if (!l) return false;
    if (!l->recording) {
        tracef_warning("Vulkan renderer: command_list_close: command list %u is not open", l->id);
        return false;
    }
    VkRecording& rec = explicit_.recordings[l->commands];
    // Vulkan does not allow a command buffer to end inside a pass it began. This has to run while
    // l->recording is still true, since the call goes through recording_target, which refuses a
    // closed list.
    if (rec.in_pass) command_list_render_pass_end(l);
    explicit_.recordings.erase(l->commands);
    l->recording = false;
    const VkResult r = l->device->fn().vkEndCommandBuffer(l->commands);
    if (r != VK_SUCCESS) {
        // Zero marks a bundle as having nothing to play.
        l->closed_at = 0;
        tracef_error("Vulkan renderer: command_list_close: %s", vk_result_name(r));
        return false;
    }
    l->closed_at = ++explicit_.clock;
    return true;
}

// Empties the list and leaves it closed, whether or not it was open. With closed_at at 0 a bundle
// is refused for playing until it has been opened and closed again.
bool VkRenderer::command_list_reset(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_reset");
    if (!l || !release_bundle_players(*l, "command_list_reset")) return false;
    l->wait();
    explicit_.recordings.erase(l->commands);
    l->recording = false;
    l->stale = false;
    l->closed_at = 0;
    const bool reset = l->device->fn().vkResetCommandBuffer(l->commands, 0) == VK_SUCCESS;
    retire_.finished(l->commands);
    return reset;
}

// The common end of the list submissions. It returns once the work is handed over; the GPU is
// waited for at the next open, reset, submission or kill of the list.
bool VkRenderer::submit_list(VkCommandListObject& l, const char* operation) {
    if (l.type == kCommandListBundle) {
        tracef_warning("Vulkan renderer: %s: command list %u is a bundle: it plays inside a primary list",
                       operation, l.id);
        return false;
    }
    if (l.recording) {
        tracef_warning("Vulkan renderer: %s: command list %u is still open", operation, l.id);
        return false;
    }
    // The recorded commands refer to a bundle whose buffer was reset or freed, so running them
    // would be invalid.
    if (l.stale) {
        tracef_warning(
            "Vulkan renderer: %s: a bundle that command list %u played has changed since: record "
            "the list again",
            operation, l.id);
        return false;
    }
    // A list has a single fence, and primaries are not begun for simultaneous use, so an earlier
    // run must finish before the list is submitted again.
    l.wait();
    const VkResult r = l.device->submit(l.commands, l.fence);
    if (r != VK_SUCCESS) {
        tracef_error("Vulkan renderer: %s: %s", operation, vk_result_name(r));
        return false;
    }
    l.submitted = true;
    return true;
}

bool VkRenderer::command_list_execute(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_execute");
    return l && submit_list(*l, "command_list_execute");
}

// Plays a closed bundle into the primary; a null primary means the current list or else the
// window's frame, as recording_target resolves it.
bool VkRenderer::command_list_execute_secondary_cmd(CommandList* primary, CommandList* secondary) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(primary, "command_list_execute_secondary_cmd", &rec);
    VkCommandListObject* s = as_list(secondary, "command_list_execute_secondary_cmd");
    if (!cb || !s) return false;
    // Closes the pass that scene draws opened, so that an in_pass still set below belongs to a
    // pass the caller began.
    end_scene_pass(cb, *rec);
    if (s->type != kCommandListBundle || s->recording || rec->in_pass || rec->bundle) {
        tracef_warning(
            "Vulkan renderer: command_list_execute_secondary_cmd: list %u must be a closed bundle "
            "played outside a render pass of a primary list",
            s->id);
        return false;
    }
    // True of a bundle that was not yet closed, was reset, or failed to close.
    if (s->closed_at == 0) {
        tracef_warning("Vulkan renderer: command_list_execute_secondary_cmd: bundle %u has not been recorded",
                       s->id);
        return false;
    }
    s->device->fn().vkCmdExecuteCommands(cb, 1, &s->commands);
    // Notes the primary as a user of the bundle, which is what release_bundle_players asks about
    // before the bundle changes.
    retire_.play(cb, s->commands);
    // Executing a secondary buffer leaves the primary's bound state undefined in Vulkan, so the
    // pipeline has to be bound again before the next draw.
    rec->pipeline = nullptr;
    rec->scene_dynamic.known = false;  // what the bundle set is the primary's now
    return true;
}

// Plays the bundles closed since this list was opened. With the list opened at clock 10 and
// bundles closed at 8, 12 and 15, the last two are played. The first failure stops the run, and
// bundles already played stay in the recording.
bool VkRenderer::command_list_execute_all_secondary_cmds(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_execute_all_secondary_cmds");
    if (!l || !l->recording || l->type != kCommandListPrimary) {
        if (l)
            tracef_warning(
                "Vulkan renderer: command_list_execute_all_secondary_cmds: list %u is no open primary",
                l->id);
        return false;
    }
    std::vector<VkCommandListObject*> bundles;
    for (auto& [id, b] : explicit_.lists)
        if (b->type == kCommandListBundle && !b->recording && b->closed_at > l->opened_at)
            bundles.push_back(b.get());
    // Playing order is order of creation, not of closing: a bundle created first goes first even
    // if it was closed last.
    std::sort(bundles.begin(), bundles.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    for (VkCommandListObject* b : bundles)
        if (!command_list_execute_secondary_cmd(l, b)) return false;
    return true;
}

// Decides where a command goes: to the list given, else the current list, else the current
// window's frame. Lists must have been opened by the caller, whereas the frame's command buffer is
// begun here on demand. On success state points at the recording's entry, which lives until that
// recording is closed or reset.
VkCommandBuffer VkRenderer::recording_target(CommandList* list, const char* operation, VkRecording** state) {
    if (!list && explicit_.current_list) list = command_list_get_by_id(explicit_.current_list);
    if (list) {
        VkCommandListObject* l = as_list(list, operation);
        if (!l) return VK_NULL_HANDLE;
        if (!l->recording) {
            tracef_warning("Vulkan renderer: %s: command list %u is not open", operation, l->id);
            return VK_NULL_HANDLE;
        }
        *state = &explicit_.recordings[l->commands];
        return l->commands;
    }
    VkRenderWindow* w = current_window(operation);
    if (!w || !begin_recording(*w)) return VK_NULL_HANDLE;
    const VkCommandBuffer cb = w->frames_[w->frame_index_].commands;
    *state = &explicit_.recordings[cb];
    return cb;
}

// Shared by the three public versions. A nonzero target_id selects a render target; 0 selects a
// swapchain buffer of the current window together with its depth image. Null values mean the
// default clear colour and depth.
bool VkRenderer::render_pass_begin(CommandList* list, u32 target_id, const f32* values, bool clear,
                                   const char* operation) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(list, operation, &rec);
    if (!cb) return false;
    // A scene pass gives way to an explicit one, while a pass the caller opened earlier makes the
    // call fail just below.
    end_scene_pass(cb, *rec);
    if (rec->in_pass) {
        tracef_warning("Vulkan renderer: %s: a render pass is open already", operation);
        return false;
    }
    // The window is needed even when the pass draws into a render target.
    VkRenderWindow* w = current_window(operation);
    if (!w || !follow_window(*w)) return false;
    VkPassImages images;
    if (target_id) {
        RenderTarget* t = targets_.get(target_id);
        auto* target = static_cast<VkTargets::Target*>(t);
        // A target may exist before its images do, and without them there is nothing to attach.
        if (!t || !target->shaped) {
            tracef_warning("Vulkan renderer: %s: no render target %u%s", operation, target_id,
                           t ? " with images" : "");
            return false;
        }
        images = target->pass();
    } else {
        // Repeats the fallback of recording_target, so that the current list's own buffer index is
        // honoured when no list was passed. Commands in the window's frame use the window's
        // ring_index_ instead.
        if (!list && explicit_.current_list) list = command_list_get_by_id(explicit_.current_list);
        const u32 index = list ? list->swapchain_buffer_index : w->ring_index_;
        if (index >= VkRenderWindow::kRingSize) {
            tracef_warning("Vulkan renderer: %s: no swapchain buffer %u", operation, index);
            return false;
        }
        images.colours.push_back(&w->ring_[index]);
        images.depth = &w->depth_;
        images.width = w->ring_[index].width();
        images.height = w->ring_[index].height();
    }
    begin_rendering(cb, *rec, images, clear, values);
    return true;
}

// Opens dynamic rendering on the given images and notes the pass in rec. At least one colour or
// depth image is required, as the device is taken from it.
void VkRenderer::begin_rendering(VkCommandBuffer cb, VkRecording& rec, const VkPassImages& images, bool clear,
                                 const f32* values) {
    const VkImageResource* any = !images.colours.empty() ? images.colours[0] : images.depth;
    const VkDeviceFunctions& fn = any->device()->fn();
    // Earlier passes, clears and blits on these images come first.
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    // Covers all stages and all writes, so it need not know what came before. A memory barrier
    // changes no image layout: the images must already be in the layouts named below.
    barrier.srcStageMask = barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    fn.vkCmdPipelineBarrier2(cb, &dependency);
    VkRenderingAttachmentInfo colour_attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    colour_attachment.imageLayout = images.colour_layout;
    colour_attachment.loadOp = clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    colour_attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    colour_attachment.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    // Copied after the load and store operations are set, so depth is cleared or kept along with
    // colour. The clear defaults are opaque black, depth 1 and stencil 0.
    VkRenderingAttachmentInfo depth_attachment = colour_attachment;
    depth_attachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    depth_attachment.clearValue.depthStencil = {1.0f, 0};
    // Reads five floats: four for the colour and the fifth for depth, which is clamped because
    // Vulkan expects 0 to 1. A depth of 1.5 becomes 1.
    if (values) {
        std::memcpy(colour_attachment.clearValue.color.float32, values, sizeof(f32) * 4);
        depth_attachment.clearValue.depthStencil.depth = std::clamp(values[4], 0.0f, 1.0f);
    }
    // All colour buffers start from the same settings and so share one clear colour; they differ
    // in their views.
    std::vector<VkRenderingAttachmentInfo> colours(images.colours.size(), colour_attachment);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i].imageView = images.colours[i]->view();
        // Ties the image to this command buffer, so that letting go of it does not destroy it
        // while the recording may still use it.
        retire_.use(cb, vk_object_key(images.colours[i]->image()));
    }
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {images.width, images.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = static_cast<u32>(colours.size());
    rendering.pColorAttachments = colours.data();
    // Without a depth image pDepthAttachment stays null and the pass runs without depth.
    if (images.depth) {
        depth_attachment.imageView = images.depth->view();
        rendering.pDepthAttachment = &depth_attachment;
        retire_.use(cb, vk_object_key(images.depth->image()));
    }
    fn.vkCmdBeginRendering(cb, &rendering);
    // y points up, as in OpenGL.
    const VkViewport viewport{0.0f,
                              static_cast<f32>(images.height),
                              static_cast<f32>(images.width),
                              -static_cast<f32>(images.height),
                              0.0f,
                              1.0f};
    // For a height of 600 the viewport starts at y 600 and extends by -600: clip y +1 lands on row
    // 0, at the top, and -1 on row 600.
    fn.vkCmdSetViewport(cb, 0, 1, &viewport);
    fn.vkCmdSetScissor(cb, 0, 1, &rendering.renderArea);
    // The viewport and scissor just recorded replace what scene draws had set, so their cached
    // state no longer holds.
    rec.scene_dynamic.known = false;
    rec.in_pass = true;
    // draw() compares this with the shape of the bound pipeline.
    rec.pass_shape = images.shape();
}

// Goes to the swapchain buffer and, when clearing, uses the default clear values.
bool VkRenderer::command_list_render_pass_begin(CommandList* list, bool clear) {
    return render_pass_begin(list, 0, nullptr, clear, "command_list_render_pass_begin");
}

// Here value is the render target's id, with 0 for the swapchain buffer.
bool VkRenderer::command_list_render_pass_begin_v2(CommandList* list, u32 value, bool clear) {
    return render_pass_begin(list, value, nullptr, clear, "command_list_render_pass_begin_v2");
}

// The array must hold at least five floats, since begin_rendering reads up to values[4] even when
// clear is false; value is the target id.
bool VkRenderer::command_list_render_pass_begin_v3(CommandList* list, const f32* values, u32 value,
                                                   bool clear) {
    if (!values) {
        tracef_warning("Vulkan renderer: command_list_render_pass_begin_v3: no clear values");
        return false;
    }
    return render_pass_begin(list, value, values, clear, "command_list_render_pass_begin_v3");
}

// Ends whichever pass is open, a scene pass included.
bool VkRenderer::command_list_render_pass_end(CommandList* list) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(list, "command_list_render_pass_end", &rec);
    if (!cb) return false;
    if (!rec->in_pass) {
        tracef_warning("Vulkan renderer: command_list_render_pass_end: no render pass is open");
        return false;
    }
    device()->fn().vkCmdEndRendering(cb);
    // The flags fall together, since a scene pass also counts as in_pass. rec->pipeline is kept,
    // because a bound pipeline outlasts the pass in Vulkan.
    rec->in_pass = rec->scene_pass = false;
    rec->scene_pipeline = nullptr;
    return true;
}

// Makes earlier writes visible to all later commands. An open scene pass is ended for it, but a
// pass begun by the caller is not, and the call is refused.
bool VkRenderer::command_list_pipeline_barrier(CommandList* list) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(list, "command_list_pipeline_barrier", &rec);
    if (!cb) return false;
    end_scene_pass(cb, *rec);
    if (rec->in_pass) {
        tracef_warning("Vulkan renderer: command_list_pipeline_barrier: not inside a render pass");
        return false;
    }
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    device()->fn().vkCmdPipelineBarrier2(cb, &dependency);
    return true;
}

// A list's own frame: opened with the frame, closed and submitted at its end.
bool VkRenderer::command_list_frame_begin(CommandList* list) { return command_list_open(list); }

// Each step depends on the one before: a list that was not open, or failed to close, is not
// submitted.
bool VkRenderer::command_list_frame_end(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_frame_end");
    return l && command_list_close(l) && submit_list(*l, "command_list_frame_end");
}

// There is no result to return, so a list that could not be opened shows up in the log and through
// later commands refusing it.
void VkRenderer::command_list_bundle_begin(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_bundle_begin");
    if (l && l->type != kCommandListBundle)
        tracef_warning("Vulkan renderer: command_list_bundle_begin: list %u is no bundle", l->id);
    else if (l)
        command_list_open(l);
}

void VkRenderer::command_list_bundle_end(CommandList* list) {
    VkCommandListObject* l = as_list(list, "command_list_bundle_end");
    if (l && l->type == kCommandListBundle) command_list_close(l);
}

// Read when a pass begins, so it has to be set before that; a pass already open keeps its image. A
// refused index leaves the earlier one in place.
void VkRenderer::command_list_set_swapchain_buffer_index(CommandList* list, u32 index) {
    VkCommandListObject* l = as_list(list, "command_list_set_swapchain_buffer_index");
    if (!l) return;
    if (index >= VkRenderWindow::kRingSize) {
        tracef_warning("Vulkan renderer: command_list_set_swapchain_buffer_index: no buffer %u", index);
        return;
    }
    l->swapchain_buffer_index = index;
}

// Queues one list to be submitted right after the window's next frame. Null, or a list as_list
// refuses, clears the queue, and a second call replaces the first.
void VkRenderer::set_next_frame_command_buffer(CommandList* list) {
    VkCommandListObject* l = list ? as_list(list, "set_next_frame_command_buffer") : nullptr;
    explicit_.next_frame_list = l ? l->id : 0;
}

bool VkRenderer::vk_command_buffer_begin(CommandList* list) { return command_list_open(list); }
bool VkRenderer::vk_command_buffer_end(CommandList* list) { return command_list_close(list); }
bool VkRenderer::vk_command_buffer_submit(CommandList* list) {
    VkCommandListObject* l = as_list(list, "vk_command_buffer_submit");
    return l && submit_list(*l, "vk_command_buffer_submit");
}

u32 VkRenderer::swapchain_get_buffer_count(RendererGpu*) { return VkRenderWindow::kRingSize; }

u32 VkRenderer::swapchain_get_current_buffer_index(RendererGpu*) {
    VkRenderWindow* w = current_window("swapchain_get_current_buffer_index");
    return w ? w->ring_index_ : 0;
}

i32 VkRenderer::swapchain_get_reset_counter(RendererGpu*) {
    VkRenderWindow* w = current_window("swapchain_get_reset_counter");
    return w ? w->reset_counter_ : 0;
}

// Reading the flag clears it: after one change the first call returns true and the next false, so
// a single caller should poll it.
bool VkRenderer::swapchain_has_changed(RendererGpu*) {
    VkRenderWindow* w = current_window("swapchain_has_changed");
    if (!w || !w->changed_) return false;
    w->changed_ = false;
    return true;
}

u32 VkRenderer::vk_frame_get_max_concurrent_frames() { return max_frames_in_flight(); }

i32 VkRenderer::vk_frame_get_active_command_buffer_index(RendererGpu*) {
    VkRenderWindow* w = current_window("vk_frame_get_active_command_buffer_index");
    return w ? static_cast<i32>(w->frame_index_) : 0;
}

void VkRenderer::vk_frame_set_active_command_buffer_index(RendererGpu*, i32 index) {
    VkRenderWindow* w = current_window("vk_frame_set_active_command_buffer_index");
    if (!w) return;
    // An open frame is found through frame_index_ by the other methods; moving the index in
    // mid-recording would point them at a different command buffer.
    if (w->recording_ || index < 0 || static_cast<size_t>(index) >= w->frames_.size()) {
        tracef_warning("Vulkan renderer: vk_frame_set_active_command_buffer_index: %d refused (%zu frames%s)",
                       index, w->frames_.size(), w->recording_ ? ", one open" : "");
        return;
    }
    w->frame_index_ = static_cast<u32>(index);
}

// Begins the frame's command buffer and, on request, a pass that keeps the existing contents,
// since clear is false. The second parameter has no effect.
bool VkRenderer::vk_frame_command_buffer_begin(RendererGpu*, bool, bool render_pass) {
    VkRenderWindow* w = current_window("vk_frame_command_buffer_begin");
    // Beginning the frame's command buffer waits for its fence.
    if (!w || !begin_recording(*w)) return false;
    return !render_pass || render_pass_begin(nullptr, 0, nullptr, false, "vk_frame_command_buffer_begin");
}

// With submit false this at most ends the pass; the frame stays open and can take more commands.
bool VkRenderer::vk_frame_command_buffer_end(RendererGpu*, bool submit, bool render_pass) {
    VkRenderWindow* w = current_window("vk_frame_command_buffer_end");
    if (!w || !w->recording_) return false;
    const VkCommandBuffer cb = w->frames_[w->frame_index_].commands;
    VkRecording& rec = explicit_.recordings[cb];
    // Ended directly on the frame's command buffer: command_list_render_pass_end with no list
    // would pick the current list if one is set.
    if (render_pass && rec.in_pass) {
        w->device_->fn().vkCmdEndRendering(cb);
        rec.in_pass = rec.scene_pass = false;
        rec.scene_pipeline = nullptr;
    }
    if (!submit) return true;
    // rec refers into this map and must not be touched from here on.
    explicit_.recordings.erase(cb);
    if (!end_recording(*w)) return false;
    // The next frame's list follows the frame command buffer.
    if (explicit_.next_frame_list) {
        CommandList* next = command_list_get_by_id(explicit_.next_frame_list);
        // Cleared before submission, so the list runs after one frame and not after each. If it is
        // refused, the result is false although the frame itself was ended successfully.
        explicit_.next_frame_list = 0;
        if (next) return submit_list(*static_cast<VkCommandListObject*>(next), "vk_frame_command_buffer_end");
    }
    return true;
}

bool VkRenderer::wait_for_gpu_completion(RendererGpu* gpu) {
    gpu_sync(gpu);
    return true;
}

// ---- Draws and rasterization extras ----

void VkRenderer::record_raster_state(VkCommandBuffer cb, const VkPipelineObject& p) {
    const VkSharedDevice& d = *p.device;
    // These dynamic-state commands come from optional extensions, so without them nothing may be
    // recorded.
    if (!d.raster_extras()) return;
    const VkDeviceFunctions& fn = d.fn();
    // Every colour buffer the pipeline writes takes the mask.
    const std::vector<VkColorComponentFlags> masks(std::max(p.shape.colours, 1u), explicit_.colour_mask);
    // The count must be above zero, so a pipeline with 0 colour buffers still passes one mask;
    // with 3 it passes three.
    fn.vkCmdSetColorWriteMaskEXT(cb, 0, static_cast<u32>(masks.size()), masks.data());
    fn.vkCmdSetPatchControlPointsEXT(cb, static_cast<u32>(explicit_.patch_vertices));
    fn.vkCmdSetLineStippleEXT(cb, explicit_.stipple_factor, explicit_.stipple_pattern);
    fn.vkCmdSetLineStippleEnableEXT(cb, explicit_.stipple_pattern != 0xFFFF ? VK_TRUE : VK_FALSE);
}

// Applies a changed setting to the recording in progress, so that it reaches draws under a
// pipeline that is already bound. It finds the command buffer itself instead of calling
// recording_target, which would log warnings and could begin a frame just for a setting. With
// nothing open the values simply stay in explicit_.
void VkRenderer::raster_state_changed() {
    VkCommandBuffer cb = VK_NULL_HANDLE;
    // A current list that is not open ends the search: the window's frame is not tried in its
    // place.
    if (explicit_.current_list) {
        auto it = explicit_.lists.find(explicit_.current_list);
        if (it != explicit_.lists.end() && it->second->recording) cb = it->second->commands;
    } else if (const VkRenderWindow* w = VkBinding::current(); w && w->recording_) {
        cb = w->frames_[w->frame_index_].commands;
    }
    const auto it = explicit_.recordings.find(cb);
    if (!cb || it == explicit_.recordings.end()) return;
    const VkRecording& rec = it->second;
    // An explicitly bound graphics pipeline comes before the scene's. A compute pipeline has no
    // raster state, so the scene's is looked at instead.
    if (rec.pipeline && !rec.pipeline->compute)
        record_raster_state(cb, *rec.pipeline);
    else if (rec.scene_pipeline)
        record_raster_state(cb, *rec.scene_pipeline);
}

bool VkRenderer::tessellation_set_num_patch_vertices(i32 count) {
    // 32 control points is the patch size that Vulkan guarantees wherever tessellation is offered.
    if (count < 1 || count > 32) {
        tracef_warning("Vulkan renderer: tessellation_set_num_patch_vertices: %d is out of 1..32", count);
        return false;
    }
    explicit_.patch_vertices = count;
    raster_state_changed();
    return true;
}

// An out-of-range factor is adjusted rather than refused: 0 becomes 1 and 300 becomes 256. Without
// device support nothing is stored and the result is false.
bool VkRenderer::set_line_stipple(i32 factor, u16 pattern) {
    const std::shared_ptr<VkSharedDevice> d = device();
    if (!d || !d->raster_extras()) {
        tracef_debug("Vulkan renderer: line stipple is not offered");
        return false;
    }
    // As in OpenGL: a solid pattern turns stippling off; the factor is kept within 1..256.
    explicit_.stipple_factor = static_cast<u32>(std::clamp(factor, 1, 256));
    explicit_.stipple_pattern = pattern;
    raster_state_changed();
    return true;
}

bool VkRenderer::set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) {
    // Any nonzero byte opens its channel: 255, 1, 1, 0 lets red, green and blue through and holds
    // alpha back.
    explicit_.colour_mask = (red ? VK_COLOR_COMPONENT_R_BIT : 0) | (green ? VK_COLOR_COMPONENT_G_BIT : 0) |
                            (blue ? VK_COLOR_COMPONENT_B_BIT : 0) | (alpha ? VK_COLOR_COMPONENT_A_BIT : 0);
    raster_state_changed();
    return true;
}

bool VkRenderer::draw_mesh_tasks(CommandList*, u32, u32) {
    tracef_debug("Vulkan renderer: mesh tasks are not offered");
    return false;
}

// The outputs are left unwritten, so callers must give them values of their own beforehand.
void VkRenderer::conservative_rasterization_get_properties_nv(i32*, i32*, i32*) {
    tracef_debug("Vulkan renderer: conservative rasterization is not offered");
}

void VkRenderer::conservative_rasterization_set_sub_pixel_precision_bias_nv(i32, i32) {
    tracef_debug("Vulkan renderer: conservative rasterization is not offered");
}

void VkRenderer::shader_thread_group_get_properties_nv(i32*, i32*, i32*) {
    tracef_debug("Vulkan renderer: shader thread groups are not offered");
}

bool VkRenderer::gl1_draw_rgb_triangle_v1() {
    tracef_debug("Vulkan renderer: there is no OpenGL 1 path on Vulkan");
    return false;
}

// A pipeline with dynamic topology accepts primitives of the class it was built for. Lines and
// line strips are both 1, so one pipeline draws either, whereas triangles give 2 and are refused
// for it. The numbers serve just for comparison; -1 means the primitive is unknown.
int vk_topology_class(u32 primitive) {
    switch (primitive) {
        case PRIMITIVE_POINTS:
            return 0;
        case PRIMITIVE_LINES:
        case PRIMITIVE_LINE_STRIP:
            return 1;
        case PRIMITIVE_TRIANGLES:
        case PRIMITIVE_TRIANGLE_STRIP:
        case PRIMITIVE_TRIANGLE_FAN:
            return 2;
        case PRIMITIVE_PATCHES:
            return 3;
        default:
            return -1;
    }
}

VkPrimitiveTopology vk_topology(u32 primitive) {
    switch (primitive) {
        case PRIMITIVE_POINTS:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case PRIMITIVE_LINES:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case PRIMITIVE_LINE_STRIP:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case PRIMITIVE_TRIANGLE_STRIP:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLE_FAN:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
        case PRIMITIVE_PATCHES:
            return VK_PRIMITIVE_TOPOLOGY_PATCH_LIST;
        // Triangles and unknown values both end here; draw() has already refused the unknown ones
        // for explicitly bound pipelines.
        default:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Records the topology with each draw, since it is dynamic state. For indexed draws first counts
// indices, otherwise vertices; the vertex offset and first instance stay 0.
void vk_record_draw(const VkDeviceFunctions& fn, VkCommandBuffer cb, bool indexed, u32 primitive, u32 first,
                    u32 count, u32 instances) {
    fn.vkCmdSetPrimitiveTopology(cb, vk_topology(primitive));
    if (indexed)
        fn.vkCmdDrawIndexed(cb, count, instances, first, 0, 0);
    else
        fn.vkCmdDraw(cb, count, instances, first, 0);
}

// Has two paths. With no pipeline bound, no current list and no explicit pass open, the draw goes
// to scene_draw; otherwise it needs a pass and a matching graphics pipeline that the caller has
// set up.
bool VkRenderer::draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count,
                      u32 instances) {
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, operation, &rec);
    if (!cb) return false;
    // Drawables of the scene draw with the bound GPU program in the frame's own pass.
    if (!rec->pipeline && !explicit_.current_list && (!rec->in_pass || rec->scene_pass))
        return scene_draw(cb, *rec, operation, indexed, primitive, first, count, instances);
    // The first failing test names the refusal. Their order is needed: the pipeline is tested for
    // null before the later conditions read it.
    const char* refusal = !rec->in_pass                      ? "a draw outside a render pass"
                          : !rec->pipeline                   ? "a draw without a bound pipeline"
                          : rec->pipeline->compute           ? "a draw with a compute pipeline bound"
                          : vk_topology_class(primitive) < 0 ? "a draw of a primitive Vulkan does not offer"
                          : vk_topology_class(primitive) != vk_topology_class(rec->pipeline->primitive)
                              ? "a draw of a primitive the bound pipeline cannot take"
                          : !(rec->pipeline->shape == rec->pass_shape)
                              ? "a draw with a pipeline built for other colour buffers, depth or samples"
                              : nullptr;
    std::string why = refusal ? refusal : "";
    // An empty draw needs no buffers but has passed the checks above, so a wrong pipeline is
    // reported even at count 0. Otherwise it returns true below with nothing recorded.
    if (why.empty() && count != 0 && instances != 0)
        bind_vertex_buffers(cb, *rec->pipeline, indexed, first, count, instances, &why);
    if (!why.empty()) {
        tracef_error("Vulkan renderer: %s (primitive %u, %u from %u) refused: %s", operation, primitive,
                     count, first, why.c_str());
        return false;
    }
    if (count == 0 || instances == 0) return true;
    vk_record_draw(rec->pipeline->device->fn(), cb, indexed, primitive, first, count, instances);
    // The draw set its own topology, so the state remembered for scene draws is out of date.
    rec->scene_dynamic.known = false;
    return true;
}

bool VkRenderer::draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) {
    return draw("draw_arrays", false, primitive, first, count, instances);
}

bool VkRenderer::draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) {
    return draw("draw_indexed", true, primitive, first, count, instances);
}

bool VkRenderer::set_line_width(f32 width) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(width > 0.0f)) {
        tracef_warning("Vulkan renderer: set_line_width: %g is not a positive width", width);
        return false;
    }
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, "set_line_width", &rec);
    if (!cb) return false;
    // Without a pipeline or current list the width is stored on the window instead of being
    // recorded.
    if (!rec->pipeline && !explicit_.current_list) {
        // The width of the window's scene draws, set at each of them.
        const std::shared_ptr<VkSharedDevice> d = device();
        // Vulkan allows widths other than 1 just where the wideLines feature exists; 1 is accepted
        // without it.
        if (width != 1.0f && !(d && d->gpu().features10.wideLines)) {
            tracef_debug("Vulkan renderer: set_line_width %g: the device draws no wide lines", width);
            return false;
        }
        VkRenderWindow* w = current_window("set_line_width");
        if (!w) return false;
        w->scene_state_.line_width = width;
        return true;
    }
    if (!rec->pipeline || rec->pipeline->compute) {
        tracef_warning("Vulkan renderer: set_line_width without a bound graphics pipeline");
        return false;
    }
    // For an explicit pipeline the width is recorded at once and holds for the draws that follow
    // in this command buffer.
    rec->pipeline->device->fn().vkCmdSetLineWidth(cb, width);
    rec->scene_dynamic.known = false;
    return true;
}

}  // namespace tdc
