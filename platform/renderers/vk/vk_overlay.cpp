// Overlay batches (the GUI's draw data) on the Vulkan renderer: alpha-blended 2D triangles over the
// window's ring image, drawn in a pass of their own on the frame command buffer with a pipeline made
// for the image's format, vertices and indices from the window's ring of host-visible slots, and
// one descriptor set per texture that the frame samples.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tdc/log.h"
#include "tdc/texture.h"
#include "vk_programs.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

constexpr const char* kOp = "overlay_draw";

// Display pixels (origin top left) to clip space by the push constant; Vulkan's y points down, as
// the display's does.
constexpr const char* kVertexStage = R"(#version 450
layout(push_constant) uniform Display {
    vec2 scale;
    vec2 offset;
} display;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 0) out vec2 frag_uv;
layout(location = 1) out vec4 frag_colour;
void main() {
    frag_uv = uv;
    frag_colour = colour;
    gl_Position = vec4(position * display.scale + display.offset, 0.0, 1.0);
}
)";

// Commands without a texture sample a white texel, which leaves the vertex colour.
constexpr const char* kFragmentStage = R"(#version 450
layout(set = 0, binding = 0) uniform sampler2D image;
layout(location = 0) in vec2 frag_uv;
layout(location = 1) in vec4 frag_colour;
layout(location = 0) out vec4 colour;
void main() {
    colour = frag_colour * texture(image, frag_uv);
}
)";

// Offsets of vertices and indices in a slot: enough for either's alignment.
constexpr VkDeviceSize kAlign = 16;
// Rounds up to the next multiple of kAlign: 20 gives (20 + 15) / 16 * 16 = 32, while 32 stays 32
// and 0 stays 0.
VkDeviceSize aligned(VkDeviceSize n) { return (n + kAlign - 1) / kAlign * kAlign; }

// The sets in a slot's first pool; each further pool doubles the last one, giving 16, 32, 64.
constexpr u32 kFirstPoolSets = 16;

// The two stages' SPIR-V, compiled and validated once for the process.
struct OverlaySpirv {
    std::vector<u32> vertex, fragment;
    std::string log;
    bool ok = false;
};
const OverlaySpirv& overlay_spirv() {
    // The static local is initialised once even when threads race for it. The && chain stops at
    // the first stage that fails, leaving its message in `log`, and that failure is kept for the
    // process just as a success is.
    static const OverlaySpirv spirv = [] {
        OverlaySpirv s;
        s.ok = vk_compile_glsl(GPU_SHADER_TYPE_VERTEX, kVertexStage, &s.vertex, &s.log) &&
               vk_validate_spirv(s.vertex, &s.log) &&
               vk_compile_glsl(GPU_SHADER_TYPE_PIXEL, kFragmentStage, &s.fragment, &s.log) &&
               vk_validate_spirv(s.fragment, &s.log);
        return s;
    }();
    return spirv;
}

// Vulkan counts the code in bytes, not words, hence the multiplication.
VkShaderModule make_module(const VkSharedDevice& d, const std::vector<u32>& spirv) {
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = spirv.size() * sizeof(u32);
    info.pCode = spirv.data();
    VkShaderModule module = VK_NULL_HANDLE;
    return d.fn().vkCreateShaderModule(d.handle(), &info, nullptr, &module) == VK_SUCCESS ? module
                                                                                          : VK_NULL_HANDLE;
}

// Makes one pipeline for a given colour format and sample count. It takes the modules and the
// layout from `o`, so vk_overlay_make_layout must have succeeded first.
VkPipeline make_pipeline(const VkOverlay& o, VkFormat format, VkSampleCountFlagBits samples) {
    const VkSharedDevice& d = *o.device;
    VkPipelineShaderStageCreateInfo stages[2] = {{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO},
                                                 {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO}};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = o.vertex;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = o.fragment;
    stages[1].pName = "main";
    const VkVertexInputBindingDescription binding{0, sizeof(OverlayVertex), VK_VERTEX_INPUT_RATE_VERTEX};
    // Locations 0, 1 and 2 match the inputs of the vertex stage. The UNORM format turns each
    // colour byte into 0 to 1, so 255 arrives as 1.0 and 51 as 0.2.
    const VkVertexInputAttributeDescription attributes[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<u32>(offsetof(OverlayVertex, x))},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<u32>(offsetof(OverlayVertex, u))},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, static_cast<u32>(offsetof(OverlayVertex, rgba8))}};
    VkPipelineVertexInputStateCreateInfo vertex{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertex.vertexBindingDescriptionCount = 1;
    vertex.pVertexBindingDescriptions = &binding;
    vertex.vertexAttributeDescriptionCount = 3;
    vertex.pVertexAttributeDescriptions = attributes;
    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are fixed here. The rectangles are dynamic and must be set on the command
    // buffer before each pass draws.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Triangles of either winding are drawn, so the front face setting has no effect on what
    // appears.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = samples;
    // Left zeroed, which turns depth test, depth write and stencil off; the overlay's pass has no
    // depth image.
    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    // Straight alpha: colour by source alpha, alpha accumulated towards opaque.
    VkPipelineColorBlendAttachmentState attachment{};
    // A source of colour 1.0 and alpha 0.25 over colour 0.2 and alpha 0.5 gives colour 1.0 * 0.25
    // + 0.2 * 0.75 = 0.4 and alpha 0.25 + 0.5 * 0.75 = 0.625.
    attachment.blendEnable = VK_TRUE;
    attachment.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    attachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    attachment.colorBlendOp = VK_BLEND_OP_ADD;
    attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    attachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    attachment.alphaBlendOp = VK_BLEND_OP_ADD;
    attachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = 1;
    blend.pAttachments = &attachment;
    const VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;
    // With dynamic rendering there is no render pass object, so the attachment format reaches the
    // pipeline through pNext and must equal that of the image drawn into.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &format;
    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertex;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = o.layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult r =
        d.fn().vkCreateGraphicsPipelines(d.handle(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    if (r != VK_SUCCESS) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: the overlay pipeline was not made (%s)", kOp,
                                   vk_result_name(r));
        return VK_NULL_HANDLE;
    }
    return pipeline;
}

// A descriptor set from the slot's pools; a fuller frame adds a pool of twice the sets.
VkDescriptorSet allocate_set(VkOverlay& o, VkOverlay::Slot& slot) {
    const VkSharedDevice& d = *o.device;
    // Only the last pool is drawn from. When the 17th set of a frame finds the pool of 16 full, a
    // pool of 32 is added, and later frames allocate from that one.
    if (slot.pools.empty() || slot.pools.back().used == slot.pools.back().capacity) {
        VkOverlay::Pool pool;
        pool.capacity = slot.pools.empty() ? kFirstPoolSets : slot.pools.back().capacity * 2;
        const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, pool.capacity};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        info.maxSets = pool.capacity;
        info.poolSizeCount = 1;
        info.pPoolSizes = &size;
        if (d.fn().vkCreateDescriptorPool(d.handle(), &info, nullptr, &pool.pool) != VK_SUCCESS) {
            LogMgr::get().tracef_error("Vulkan renderer: %s: no descriptor pool for the overlay's textures",
                                       kOp);
            return VK_NULL_HANDLE;
        }
        // Stored only once creation has succeeded, so the pools in the list all have a valid
        // handle to reset and destroy.
        slot.pools.push_back(pool);
    }
    VkOverlay::Pool& pool = slot.pools.back();
    VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    info.descriptorPool = pool.pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &o.set_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (d.fn().vkAllocateDescriptorSets(d.handle(), &info, &set) != VK_SUCCESS) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no descriptor set for an overlay texture", kOp);
        return VK_NULL_HANDLE;
    }
    // Counted after the allocation succeeded, since `used` decides when the pool is full.
    ++pool.used;
    return set;
}

// The slot's set sampling the image, written at its first use in the frame.
VkDescriptorSet image_set(VkOverlay& o, VkOverlay::Slot& slot,
                          const std::shared_ptr<VkImageResource>& image) {
    // Sets are remembered by image view, so textures that share an image, and later batches of the
    // same frame, reuse one set.
    if (const auto it = slot.sets.find(image->view()); it != slot.sets.end()) return it->second;
    const VkDescriptorSet set = allocate_set(o, slot);
    if (!set) return VK_NULL_HANDLE;
    // The layout written here must be the one the image is in when the draw runs.
    const VkDescriptorImageInfo info{o.sampler->sampler, image->view(),
                                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.dstBinding = 0;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &info;
    o.device->fn().vkUpdateDescriptorSets(o.device->handle(), 1, &write, 0, nullptr);
    slot.sets.emplace(image->view(), set);
    // The slot holds a reference to the image until its next frame begins, so neither the image
    // nor the view used as key can go away while the set still names them.
    slot.images.push_back(image);
    return set;
}

// The frame's slot ready to take `bytes` more: a new frame starts it empty (its fence waited for
// when the frame began), a batch that does not fit grows it, the buffer it replaces retired.
bool slot_room(VkOverlay& o, VkOverlay::Slot& slot, u64 recording, VkDeviceSize bytes, VkRetireList& retire) {
    const VkSharedDevice& d = *o.device;
    // A changed recording number marks the first batch of a new frame. Later batches of the same
    // frame skip this and append after what is already there.
    if (slot.recording != recording) {
        slot.recording = recording;
        slot.used = 0;
        for (VkOverlay::Pool& p : slot.pools) {
            // Resetting a pool frees all its sets at once, so the map of sets has to be emptied
            // with it or it would hand out freed handles.
            d.fn().vkResetDescriptorPool(d.handle(), p.pool, 0);
            p.used = 0;
        }
        slot.sets.clear();
        slot.images.clear();
    }
    const auto make = [&](VkDeviceSize size) {
        auto buffer = std::make_shared<VkHostBuffer>();
        return buffer->create(o.device, size,
                              VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                              "overlay ring")
                   ? buffer
                   : nullptr;
    };
    // The buffer is made at first use, so a slot that never draws costs no memory.
    if (!slot.buffer && !(slot.buffer = make(VkOverlay::kFirstSlotBytes))) return false;
    if (slot.used + bytes <= slot.buffer->size()) return true;
    // Doubles at least once and then until the batch fits: a 64 KiB buffer asked for 200 KiB goes
    // to 128 and then 256 KiB. The cap still leaves room because overlay_draw refuses a batch
    // larger than kMaxSlotBytes.
    VkDeviceSize size = slot.buffer->size() * 2;
    while (size < bytes) size *= 2;
    std::shared_ptr<VkHostBuffer> grown = make(std::min(size, VkOverlay::kMaxSlotBytes));
    if (!grown) return false;
    ++slot.growths;
    // Earlier draws of this frame may still read the buffer it replaces.
    const u64 key = vk_object_key(slot.buffer->buffer());
    // The key is read on the line before because this move empties slot.buffer. The closure owns
    // the old buffer and frees it when the retire list lets go of it.
    retire.retire(key, [held = std::move(slot.buffer)] {});
    slot.buffer = std::move(grown);
    // The new buffer starts empty. Earlier batches stay in the old one, where their recorded draws
    // point, so nothing is copied over.
    slot.used = 0;
    return true;
}

}  // namespace

// Returns the stored pipeline for this format and sample count, or makes and stores it. A failure
// is not stored, so the next call tries again.
VkPipeline vk_overlay_pipeline(VkOverlay& o, VkFormat format, VkSampleCountFlagBits samples) {
    for (const VkOverlay::Pipeline& p : o.pipelines)
        if (p.format == format && p.samples == samples) return p.pipeline;
    const VkPipeline pipeline = make_pipeline(o, format, samples);
    if (pipeline) o.pipelines.push_back({format, samples, pipeline});
    return pipeline;
}

// Needs o.device to be set. On failure it fills `why` and leaves what it has made so far in `o`,
// which the caller must release.
bool vk_overlay_make_layout(VkOverlay& o, std::string* why) {
    const OverlaySpirv& spirv = overlay_spirv();
    if (!spirv.ok) {
        *why = spirv.log;
        return false;
    }
    const VkDeviceFunctions& fn = o.device->fn();
    const VkDevice d = o.device->handle();
    o.vertex = make_module(*o.device, spirv.vertex);
    o.fragment = make_module(*o.device, spirv.fragment);
    if (!o.vertex || !o.fragment) {
        *why = "no shader modules";
        return false;
    }
    VkDescriptorSetLayoutBinding binding{};
    // Binding 0, a combined image and sampler, is what the fragment stage declares and what
    // image_set writes.
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    VkDescriptorSetLayoutCreateInfo set_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    set_info.bindingCount = 1;
    set_info.pBindings = &binding;
    if (fn.vkCreateDescriptorSetLayout(d, &set_info, nullptr, &o.set_layout) != VK_SUCCESS) {
        o.set_layout = VK_NULL_HANDLE;
        *why = "no descriptor set layout";
        return false;
    }
    // The range has to cover the vertex stage's Display block, two vec2 in the same order as
    // VkOverlayDisplay.
    const VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(VkOverlayDisplay)};
    VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layout_info.setLayoutCount = 1;
    layout_info.pSetLayouts = &o.set_layout;
    layout_info.pushConstantRangeCount = 1;
    layout_info.pPushConstantRanges = &push;
    if (fn.vkCreatePipelineLayout(d, &layout_info, nullptr, &o.layout) != VK_SUCCESS) {
        o.layout = VK_NULL_HANDLE;
        *why = "no pipeline layout";
        return false;
    }
    return true;
}

// Display pixels to clip space over the image: x' = (x - left) * scale * 2 / width - 1.
VkOverlayDisplay vk_overlay_display(const OverlayDrawData& data, u32 width, u32 height) {
    // With a width of 1600, a framebuffer scale of 2 and a left edge of 100, scale is 2 * 2 / 1600
    // = 0.0025 and offset is -100 * 0.0025 - 1 = -1.25. So x = 100 maps to -1 and x = 900, which
    // is 800 * 2 = 1600 pixels further, maps to 1. Both sizes must be above zero.
    VkOverlayDisplay push{};
    push.scale[0] = 2.0f * data.framebuffer_scale[0] / static_cast<f32>(width);
    push.scale[1] = 2.0f * data.framebuffer_scale[1] / static_cast<f32>(height);
    push.offset[0] = -data.display_pos[0] * push.scale[0] - 1.0f;
    push.offset[1] = -data.display_pos[1] * push.scale[1] - 1.0f;
    return push;
}

VkOverlay::~VkOverlay() { release(); }

// Destroying a pool frees its sets too, and clearing the slots drops their buffers and image
// references. The GPU must have finished with all of them.
void VkOverlay::release_slots() {
    if (device)
        for (Slot& s : slots)
            for (Pool& p : s.pools) device->fn().vkDestroyDescriptorPool(device->handle(), p.pool, nullptr);
    slots.clear();
}

// Frees whatever exists, so it also cleans up after a creation that stopped halfway, and can be
// called again without effect.
void VkOverlay::release() {
    release_slots();
    if (device) {
        const VkDeviceFunctions& fn = device->fn();
        const VkDevice d = device->handle();
        for (const Pipeline& p : pipelines) fn.vkDestroyPipeline(d, p.pipeline, nullptr);
        if (layout) fn.vkDestroyPipelineLayout(d, layout, nullptr);
        if (set_layout) fn.vkDestroyDescriptorSetLayout(d, set_layout, nullptr);
        if (vertex) fn.vkDestroyShaderModule(d, vertex, nullptr);
        if (fragment) fn.vkDestroyShaderModule(d, fragment, nullptr);
    }
    pipelines.clear();
    layout = VK_NULL_HANDLE;
    set_layout = VK_NULL_HANDLE;
    vertex = fragment = VK_NULL_HANDLE;
    sampler.reset();
    white.reset();
    // The device goes last, since every destroy call above is made through it.
    device.reset();
    failed = false;
}

// Makes the window's overlay objects at the first draw that needs them. A failure is remembered in
// `failed`, so it is traced once and not retried at every frame.
bool VkRenderer::overlay_objects(VkRenderWindow& w) {
    VkOverlay& o = w.overlay_;
    if (o.made()) return true;
    if (o.failed) return false;
    const auto fail = [&](const std::string& why) {
        tracef_error("Vulkan renderer: %s: the overlay objects were not made: %s", kOp, why.c_str());
        o.release();
        // Set after release(), which clears the flag along with everything else.
        o.failed = true;
        return false;
    };
    o.device = w.device_;
    std::string why;
    if (!vk_overlay_make_layout(o, &why)) return fail(why);
    // Linear, and clamped to the edge, so that a texel at an edge is not blended with the far one.
    o.sampler = make_sampler(2, 2, 0.0f, kOp);
    if (!o.sampler) return fail("no sampler");
    o.white = std::make_shared<VkImageResource>();
    // Transfer destination usage is needed for the clear that fills the texel, sampled usage for
    // the draws.
    if (!o.white->create(o.device, 1, 1, VK_FORMAT_R8G8B8A8_UNORM,
                         VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                         VK_IMAGE_ASPECT_COLOR_BIT, "overlay white texel") ||
        !vk_clear_new_image(*o.white, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {{1.0f, 1.0f, 1.0f, 1.0f}},
                            "overlay white texel"))
        return fail("no white texel");
    return true;
}

RenderWindow* VkRenderer::get_current_render_window() { return VkBinding::current(); }

// Works in stages: check and measure the batch, open the frame's recording, collect the visible
// draws with their sets, copy the geometry, then record one pass and restore the caller's
// bindings. Everything that can fail comes before the pass begins, so a false return never leaves
// a pass open. A null window means the current one. True is also returned when there was nothing
// to draw.
bool VkRenderer::overlay_draw(RendererGpu*, RenderWindow* window, const OverlayDrawData& data) {
    VkRenderWindow* w = window ? as_window(window, kOp) : current_window(kOp);
    if (!w || !overlay_batch_valid(data)) return false;
    // A window current on another thread is refused, since both threads would record into the same
    // command buffer.
    if (VkBinding::held_elsewhere(w)) {
        tracef_error("Vulkan renderer: %s: the render window is current on thread %u", kOp,
                     w->bound_thread_.load());
        return false;
    }

    // The display in framebuffer pixels at the image's top left; nothing to draw is no pass.
    const f32 scale_x = data.framebuffer_scale[0], scale_y = data.framebuffer_scale[1];
    const f32 fb_width = std::min(data.display_size[0] * scale_x, 65536.0f);
    const f32 fb_height = std::min(data.display_size[1] * scale_y, 65536.0f);
    // Tested after rounding, so a display 0.4 pixels wide counts as empty.
    if (std::lround(fb_width) <= 0 || std::lround(fb_height) <= 0) return true;
    VkDeviceSize bytes = 0;
    for (u32 li = 0; li < data.list_count; ++li) {
        const OverlayList& list = data.lists[li];
        // The skip and the rounding here must stay the same as in the copy loop below, or the copy
        // could run past the room that slot_room reserved.
        if (list.command_count == 0 || list.index_count == 0) continue;
        bytes += aligned(VkDeviceSize{list.vertex_count} * sizeof(OverlayVertex)) +
                 aligned(VkDeviceSize{list.index_count} * sizeof(u16));
    }
    if (bytes == 0) return true;
    if (bytes > VkOverlay::kMaxSlotBytes) {
        tracef_error(
            "Vulkan renderer: %s: a batch of %llu bytes is past the overlay ring's %llu; nothing is drawn",
            kOp, static_cast<unsigned long long>(bytes),
            static_cast<unsigned long long>(VkOverlay::kMaxSlotBytes));
        return false;
    }

    // The early returns above come first, so an empty or oversized batch does not start a
    // recording.
    if (!begin_recording(*w) || !overlay_objects(*w)) return false;
    VkOverlay& o = w->overlay_;
    const VkCommandBuffer cb = w->frames_[w->frame_index_].commands;
    VkRecording& rec = explicit_.recordings[cb];
    // A scene pass may be open, because it is ended below before the overlay's own pass starts.
    // Any other open pass is refused, as the overlay cannot begin rendering inside it.
    if (rec.in_pass && !rec.scene_pass) {
        tracef_error(
            "Vulkan renderer: %s: a render pass is open on the frame's command buffer; nothing is drawn",
            kOp);
        return false;
    }
    const VkImageResource& target = w->ring_image();
    const VkPipeline pipeline = vk_overlay_pipeline(o, target.format(), target.samples());
    if (!pipeline) return false;
    // The frames in flight were waited for when their count changed.
    if (o.slots.size() != w->frames_.size()) {
        // One slot per frame in flight: each is rewritten only when its frame comes round again,
        // after that frame's fence.
        o.release_slots();
        o.slots.resize(w->frames_.size());
    }
    VkOverlay::Slot& slot = o.slots[w->frame_index_];
    if (!slot_room(o, slot, w->recordings_, bytes, retire_)) return false;

    // Each command's image (uploaded first where its texture has none) and its set, before the pass.
    struct Draw {
        u32 list = 0;
        VkRect2D scissor{};
        VkDescriptorSet set = VK_NULL_HANDLE;
        // Points into the caller's data, which is read again when the draws are recorded and so
        // must last until this call returns.
        const OverlayCommand* command = nullptr;
    };
    std::vector<Draw> draws;
    std::map<const TextureData*, VkDescriptorSet> sets;
    // Finds the set for a texture, with null standing for the white texel. Failures are kept in
    // the map as well, so a bad texture is traced once per batch, however many commands use it.
    const auto set_of = [&](TextureData* texture) -> VkDescriptorSet {
        if (const auto it = sets.find(texture); it != sets.end()) return it->second;
        std::shared_ptr<VkImageResource> image = o.white;
        if (texture) {
            Texture* t = texture->get_texture();
            image = t ? textures_.image(t) : nullptr;
            // The upload gives the texture its image, so the lookup is made a second time.
            if (!image && t && upload_to_gpu_memory(nullptr, texture, 0)) image = textures_.image(t);
            // The shader's sampler2D takes a single layer and a single sample; an array, cube or
            // multisampled image cannot be bound to it.
            if (image && (image->layers() != 1 || image->samples() != VK_SAMPLE_COUNT_1_BIT)) {
                tracef_error("Vulkan renderer: %s: texture %u is not a 2D image; its draws are skipped", kOp,
                             t->getid());
                image = nullptr;
            }
        }
        const VkDescriptorSet set = image ? image_set(o, slot, image) : VK_NULL_HANDLE;
        // Ties the image to this command buffer in the retire list, as is done for the vertex
        // buffer and the pipeline further down.
        if (image) retire_.use(cb, vk_object_key(image->image()));
        sets[texture] = set;
        return set;
    };
    const f32 l = data.display_pos[0], t = data.display_pos[1];
    // Scissors may not go below zero, and limiting them to the target as well keeps them within
    // the rendered area.
    const f32 width_limit = std::min(fb_width, static_cast<f32>(target.width()));
    const f32 height_limit = std::min(fb_height, static_cast<f32>(target.height()));
    for (u32 li = 0; li < data.list_count; ++li) {
        const OverlayList& list = data.lists[li];
        if (list.index_count == 0) continue;
        for (u32 ci = 0; ci < list.command_count; ++ci) {
            const OverlayCommand& cmd = list.commands[ci];
            // The clip rectangle in framebuffer pixels, cut to the display and the image.
            const f32 x0 = std::clamp((cmd.clip[0] - l) * scale_x, 0.0f, width_limit);
            const f32 y0 = std::clamp((cmd.clip[1] - t) * scale_y, 0.0f, height_limit);
            const f32 x1 = std::clamp((cmd.clip[2] - l) * scale_x, 0.0f, width_limit);
            const f32 y1 = std::clamp((cmd.clip[3] - t) * scale_y, 0.0f, height_limit);
            // Both edges are rounded, then subtracted, so rectangles that share an edge neither
            // overlap nor leave a gap. At scale 2 and origin 0, a clip of 10, 20, 110, 70 gives
            // corners 20, 40 and 220, 140, a scissor of 200x100 at 20, 40.
            const auto sx = static_cast<i32>(std::lround(x0)), sy = static_cast<i32>(std::lround(y0));
            const auto ex = static_cast<i32>(std::lround(x1)), ey = static_cast<i32>(std::lround(y1));
            // A rectangle that is clipped away or inverted ends here, before its texture is looked
            // up or uploaded.
            if (cmd.index_count == 0 || ex <= sx || ey <= sy) continue;
            const VkDescriptorSet set = set_of(cmd.texture);
            if (!set) continue;  // traced where it failed
            draws.push_back(
                {li, {{sx, sy}, {static_cast<u32>(ex - sx), static_cast<u32>(ey - sy)}}, set, &cmd});
        }
    }
    // Nothing has been copied yet, so the slot's room is still free for the next batch.
    if (draws.empty()) return true;

    // Each list's vertices and indices into the slot.
    u8* base = static_cast<u8*>(slot.buffer->mapped());
    // Byte offsets of each list in the slot's buffer; a skipped list keeps 0, and no draw refers
    // to it.
    std::vector<VkDeviceSize> vertex_at(data.list_count, 0), index_at(data.list_count, 0);
    for (u32 li = 0; li < data.list_count; ++li) {
        const OverlayList& list = data.lists[li];
        if (list.command_count == 0 || list.index_count == 0) continue;
        const VkDeviceSize vertex_bytes = VkDeviceSize{list.vertex_count} * sizeof(OverlayVertex);
        const VkDeviceSize index_bytes = VkDeviceSize{list.index_count} * sizeof(u16);
        vertex_at[li] = slot.used;
        // Guarded because memcpy must not be given a null pointer, even for zero bytes.
        if (vertex_bytes) std::memcpy(base + slot.used, list.vertices, vertex_bytes);
        slot.used += aligned(vertex_bytes);
        index_at[li] = slot.used;
        std::memcpy(base + slot.used, list.indices, index_bytes);
        slot.used += aligned(index_bytes);
    }
    const VkBuffer buffer = slot.buffer->buffer();
    // Marks the buffer as used by this command buffer; a later batch of the frame may replace it
    // while these draws are still pending.
    retire_.use(cb, vk_object_key(buffer));
    retire_.use(cb, vk_object_key(pipeline));

    // A pass of its own on the window's image: loaded, no depth.
    end_scene_pass(cb, rec);
    VkPassImages pass;
    pass.colours.push_back(&target);
    pass.width = target.width();
    pass.height = target.height();
    begin_rendering(cb, rec, pass, false, nullptr);
    const VkDeviceFunctions& fn = o.device->fn();
    fn.vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    // Spans the whole image, the same size vk_overlay_display divides by; the two must agree for
    // positions to land on the right pixels.
    const VkViewport viewport{0.0f, 0.0f, static_cast<f32>(target.width()), static_cast<f32>(target.height()),
                              0.0f, 1.0f};
    fn.vkCmdSetViewport(cb, 0, 1, &viewport);
    const VkOverlayDisplay push = vk_overlay_display(data, target.width(), target.height());
    fn.vkCmdPushConstants(cb, o.layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(push), &push);
    // Starts at an index no list has, so the first draw binds its buffers.
    u32 bound_list = data.list_count;
    VkDescriptorSet bound_set = VK_NULL_HANDLE;
    for (const Draw& d : draws) {
        if (d.list != bound_list) {
            bound_list = d.list;
            // Binding at the list's own offset lets its 16-bit indices count from its first
            // vertex, so no list has to be renumbered for its place in the buffer.
            fn.vkCmdBindVertexBuffers(cb, 0, 1, &buffer, &vertex_at[d.list]);
            fn.vkCmdBindIndexBuffer(cb, buffer, index_at[d.list], VK_INDEX_TYPE_UINT16);
        }
        if (d.set != bound_set) {
            bound_set = d.set;
            fn.vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, o.layout, 0, 1, &d.set, 0,
                                       nullptr);
        }
        fn.vkCmdSetScissor(cb, 0, 1, &d.scissor);
        // The index offset counts indices from the start of the list, and the vertex offset is
        // added to each index read. With a vertex offset of 4, an index of 2 fetches vertex 6 of
        // the list.
        fn.vkCmdDrawIndexed(cb, d.command->index_count, 1, d.command->index_offset,
                            static_cast<i32>(d.command->vertex_offset), 0);
    }
    fn.vkCmdEndRendering(cb);
    // Kept in step with the command buffer, as the check at the start of a later batch reads it.
    rec.in_pass = false;
    rec.scene_dynamic.known = false;  // the overlay set its own viewport and scissors

    // What the script bound on the command buffer is bound again for its later draws.
    if (VkPipelineObject* p = rec.pipeline; p && p->pipeline && !p->compute) {
        // Only a graphics pipeline is put back: the overlay bound nothing at the compute bind
        // point, so a compute pipeline there was not disturbed. A line width of zero or less is
        // recorded as 1.0.
        fn.vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p->pipeline);
        fn.vkCmdSetLineWidth(cb, p->record.line_width > 0 ? p->record.line_width : 1.0f);
        record_raster_state(cb, *p);
    }
    if (rec.set)
        fn.vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, rec.set_layout, 0, 1, &rec.set, 0,
                                   nullptr);
    // The overlay's push constants overwrote the bytes from offset 0, so the recorded ranges are
    // pushed again with their own layout and stages.
    for (const auto& [key, push_bytes] : rec.pushes) {
        const auto& [push_layout, stages, offset, size] = key;
        fn.vkCmdPushConstants(cb, push_layout, stages, offset, size, push_bytes.data());
    }
    return true;
}

// Adds up the window's slots. A slot that has not drawn yet has no buffer, so it counts as a slot
// but adds no bytes. A window without overlay slots gives a result left at its defaults and still
// returns true.
bool VkRenderer::overlay_ring(RenderWindow* window, OverlayRing* out) {
    VkRenderWindow* w = as_window(window, "overlay_ring");
    if (!w || !out) return false;
    *out = {};
    for (const VkOverlay::Slot& s : w->overlay_.slots) {
        ++out->slots;
        out->bytes += s.buffer ? s.buffer->size() : 0;
        out->growths += s.growths;
    }
    return true;
}

}  // namespace tdc
