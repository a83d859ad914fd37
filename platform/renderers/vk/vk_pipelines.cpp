// Pipeline states of the Vulkan renderer: graphics pipelines with dynamic rendering (or compute
// pipelines) from the record's fields and the program's SPIR-V, rebuilt at the next bind when the
// program, the colour mask, the patch vertex count or the shape of the vertex layout it takes changed.

#include <cstdio>
#include <optional>

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/render_codes.h"
#include "tdc/vertex_layout.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// An unknown code returns false and leaves `*out` alone; build_pipeline then fails and names the
// primitive type in its log line.
bool topology_of(u32 primitive, VkPrimitiveTopology* out) {
    switch (primitive) {
        case PRIMITIVE_POINTS:
            *out = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
            return true;
        case PRIMITIVE_LINES:
            *out = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
            return true;
        case PRIMITIVE_LINE_STRIP:
            *out = VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
            return true;
        case PRIMITIVE_TRIANGLES:
            *out = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
            return true;
        case PRIMITIVE_TRIANGLE_STRIP:
            *out = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
            return true;
        case PRIMITIVE_TRIANGLE_FAN:
            *out = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
            return true;
        case PRIMITIVE_PATCHES:
            *out = VK_PRIMITIVE_TOPOLOGY_PATCH_LIST;
            return true;
        default:
            return false;
    }
}

// The engine's blend-factor codes mean what the shared code table says; here they take the
// Vulkan factor of the OpenGL value that the table gives.
bool blend_factor_of(i32 code, VkBlendFactor* out) {
    // The cases below are OpenGL enum values, not engine codes: a code the table turns into 0x0302
    // (GL_SRC_ALPHA) comes out as VK_BLEND_FACTOR_SRC_ALPHA. A code missing from the table, or a
    // table value without a case here, gives false.
    const std::optional<u32> gl = render_codes::blend_factor(code);
    if (!gl) return false;
    switch (*gl) {
        case 0x0000:
            *out = VK_BLEND_FACTOR_ZERO;
            return true;
        case 0x0001:
            *out = VK_BLEND_FACTOR_ONE;
            return true;
        case 0x0300:
            *out = VK_BLEND_FACTOR_SRC_COLOR;
            return true;
        case 0x0301:
            *out = VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
            return true;
        case 0x0302:
            *out = VK_BLEND_FACTOR_SRC_ALPHA;
            return true;
        case 0x0303:
            *out = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
            return true;
        case 0x0304:
            *out = VK_BLEND_FACTOR_DST_ALPHA;
            return true;
        case 0x0305:
            *out = VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
            return true;
        case 0x0306:
            *out = VK_BLEND_FACTOR_DST_COLOR;
            return true;
        case 0x0307:
            *out = VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
            return true;
        case 0x0308:
            *out = VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
            return true;
        case 0x8001:
            *out = VK_BLEND_FACTOR_CONSTANT_COLOR;
            return true;
        case 0x8002:
            *out = VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
            return true;
        case 0x8003:
            *out = VK_BLEND_FACTOR_CONSTANT_ALPHA;
            return true;
        case 0x8004:
            *out = VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_ALPHA;
            return true;
        default:
            return false;
    }
}

// The code is an index into the table: 0 draws points, 1 lines, 2 filled polygons. The range check
// has to come before the lookup, so -1 or 3 returns false and never reads outside the array.
bool polygon_mode_of(i32 code, VkPolygonMode* out) {
    static constexpr VkPolygonMode kModes[] = {VK_POLYGON_MODE_POINT, VK_POLYGON_MODE_LINE,
                                               VK_POLYGON_MODE_FILL};
    if (code < 0 || code > 2) return false;
    *out = kModes[code];
    return true;
}

// Indexed like polygon_mode_of, with four entries: 0 culls nothing, 1 back faces, 2 front faces, 3
// both. Which side counts as front is decided apart from this, by the record's `ccw` field in
// build_pipeline.
bool cull_mode_of(i32 code, VkCullModeFlags* out) {
    static constexpr VkCullModeFlags kModes[] = {VK_CULL_MODE_NONE, VK_CULL_MODE_BACK_BIT,
                                                 VK_CULL_MODE_FRONT_BIT, VK_CULL_MODE_FRONT_AND_BACK};
    if (code < 0 || code > 3) return false;
    *out = kModes[code];
    return true;
}

// The stages of the program's build, each a module made for the pipeline and freed after it.
struct StageModules {
    // Not owned. build_pipeline declares its shared pointer to the device before this struct, so
    // the device outlives the destructor below.
    const VkSharedDevice* device = nullptr;
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkShaderModule> modules;
    // Vulkan lets modules go once the pipeline is created, so this runs on every way out of
    // build_pipeline, success or failure. With no modules the loop never touches `device`, which
    // may then be null.
    ~StageModules() {
        for (VkShaderModule m : modules) device->fn().vkDestroyShaderModule(device->handle(), m, nullptr);
    }
    // On failure nothing is appended, so `stages` and `modules` stay in step and the destructor
    // frees exactly what was made.
    bool add(VkShaderStageFlagBits stage, const std::vector<u32>& spirv) {
        VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        // Vulkan wants bytes while the vector counts 32-bit words: 5 words give a codeSize of 20.
        info.codeSize = spirv.size() * sizeof(u32);
        info.pCode = spirv.data();
        VkShaderModule m = VK_NULL_HANDLE;
        if (device->fn().vkCreateShaderModule(device->handle(), &info, nullptr, &m) != VK_SUCCESS)
            return false;
        modules.push_back(m);
        VkPipelineShaderStageCreateInfo s{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
        s.stage = stage;
        s.module = m;
        // Each SPIR-V module must therefore have an entry point called main for its stage.
        s.pName = "main";
        stages.push_back(s);
        return true;
    }
};

// Indexed by the program's own stage number: build_pipeline uses one counter both to fetch the
// SPIR-V and to pick the flag here, so the order must follow the GPU_SHADER_TYPE values. Compute
// is not listed because it takes a separate path.
constexpr VkShaderStageFlagBits kGraphicsStages[] = {
    VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_FRAGMENT_BIT, VK_SHADER_STAGE_GEOMETRY_BIT,
    VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT};

}  // namespace

VkPipelineObject::~VkPipelineObject() { release(); }

// Destroys at once, so the GPU must be finished with the pipeline; retire_pipeline is the way for
// one that may still be in use. The handles are nulled, which makes a second call, or a call after
// retire_pipeline, do nothing.
void VkPipelineObject::release() {
    if (!device) return;
    const VkDeviceFunctions& fn = device->fn();
    if (pipeline) fn.vkDestroyPipeline(device->handle(), pipeline, nullptr);
    if (layout) fn.vkDestroyPipelineLayout(device->handle(), layout, nullptr);
    pipeline = VK_NULL_HANDLE;
    layout = VK_NULL_HANDLE;
}

// The listener captures `this`, so the object has to stay at one address until its destructor
// removes the listener.
VkExplicitState::VkExplicitState() {
    // A destroyed program leaves no pointer behind in a pipeline state.
    destroy_listener = gpu_program_data_add_destroy_listener([this](const GpuProgramData* data) {
        // The same mutex guards the reads of `program_data` in build_pipeline and
        // pipeline_state_bind, and the changes to the map when states are created or killed.
        std::lock_guard lock(mutex);
        // The walk does not stop at the first match, since several pipeline states may share one
        // program.
        for (auto& [id, p] : pipelines)
            if (p->record.program_data == data) p->record.program_data = nullptr;
    });
}

VkExplicitState::~VkExplicitState() {
    // Unregistered before anything is released, so that a program destroyed later cannot call into
    // a state that is gone.
    gpu_program_data_remove_destroy_listener(destroy_listener);
    release();
}

// Makes only the record; no Vulkan object exists until a build. The record lives inside a heap
// object owned by the map, so the returned pointer stays valid as other states come and go, until
// this one is killed.
PipelineStateRecord* VkRenderer::pipeline_state_create(RendererGpu*) {
    auto p = std::make_unique<VkPipelineObject>();
    std::lock_guard lock(explicit_.mutex);
    p->record.id = explicit_.next_pipeline++;
    std::snprintf(p->record.name, sizeof(p->record.name), "pipeline state %u", p->record.id);
    // Taken before the move below, which leaves `p` null.
    PipelineStateRecord* out = &p->record;
    explicit_.pipelines.emplace(out->id, std::move(p));
    return out;
}

// Returns null for an id that was never given out or whose state has been killed.
PipelineStateRecord* VkRenderer::pipeline_state_get_by_id(u32 id) {
    std::lock_guard lock(explicit_.mutex);
    auto it = explicit_.pipelines.find(id);
    return it == explicit_.pipelines.end() ? nullptr : &it->second->record;
}

namespace {

// Finds the object that owns a record. The id alone is not enough: another renderer could have a
// record numbered 3 too, so the address must match as well. The id is read through `state`, so a
// non-null pointer must still point to a live record.
VkPipelineObject* object_of(VkExplicitState& e, PipelineStateRecord* state, const char* operation) {
    if (!state) {
        LogMgr::get().tracef_warning("Vulkan renderer: %s: no pipeline state", operation);
        return nullptr;
    }
    auto it = e.pipelines.find(state->id);
    if (it == e.pipelines.end() || &it->second->record != state) {
        LogMgr::get().tracef_warning("Vulkan renderer: %s: not a pipeline state of this renderer", operation);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace

bool VkRenderer::pipeline_state_kill(PipelineStateRecord* state) {
    VkPipelineObject* p = object_of(explicit_, state, "pipeline_state_kill");
    if (!p) return false;
    // Recordings keep a plain pointer to the bound object, which would dangle after the erase
    // below.
    for (auto& [cb, rec] : explicit_.recordings)
        if (rec.pipeline == p) rec.pipeline = nullptr;
    // Must come before the erase: that runs the object's destructor, which would destroy the
    // handles at once if they were still set. Retiring moves them to `retire_` and nulls them
    // here.
    retire_pipeline(*p);
    std::lock_guard lock(explicit_.mutex);
    // The record is part of the erased object, so the caller's `state` pointer is invalid from
    // here on.
    explicit_.pipelines.erase(state->id);
    return true;
}

// Hands the pipeline and its layout to `retire_` under the key that pipeline_state_bind registers
// with each command buffer. The callback holds its own reference to the device, so the device
// lives until the handles are destroyed, even if `p` goes first.
void VkRenderer::retire_pipeline(VkPipelineObject& p) {
    // No device means the state was never built, so there is nothing to hand over.
    if (!p.device) return;
    if (p.pipeline || p.layout)
        retire_.retire(vk_object_key(p.pipeline),
                       [device = p.device, pipeline = p.pipeline, layout = p.layout] {
                           const VkDeviceFunctions& fn = device->fn();
                           if (pipeline) fn.vkDestroyPipeline(device->handle(), pipeline, nullptr);
                           if (layout) fn.vkDestroyPipelineLayout(device->handle(), layout, nullptr);
                       });
    // Ownership has passed to the callback; a handle left here would be destroyed a second time by
    // release().
    p.pipeline = VK_NULL_HANDLE;
    p.layout = VK_NULL_HANDLE;
}

// Creates a new layout and pipeline in locals and writes them to `p` only once both exist. A
// failed build therefore leaves the earlier pipeline, and the values bind compares against, as
// they were. The attachment shape is an input: callers set `p.shape` first.
bool VkRenderer::build_pipeline(VkPipelineObject& p, const char* operation, const VertexLayout* vertices) {
    PipelineStateRecord& r = p.record;
    GpuProgramData* data = nullptr;
    {
        std::lock_guard lock(explicit_.mutex);
        data = r.program_data;
    }
    if (!data) {
        tracef_error("Vulkan renderer: %s: pipeline state %u has no GPU program (destroyed)", operation,
                     r.id);
        return false;
    }
    std::shared_ptr<VkSharedDevice> d = device();
    if (!d) {
        tracef_error("Vulkan renderer: %s: no device before the first render window", operation);
        return false;
    }
    const u32 id = data->get_id();
    // Revision 0 means the program has no build. Any other value is stored in `p` at the end, so
    // that a rebuilt program is noticed at the next bind.
    const u32 revision = programs_.revision(id);
    if (revision == 0) {
        tracef_error("Vulkan renderer: %s: the GPU program of pipeline state %u has no build", operation,
                     r.id);
        return false;
    }
    // Stays empty when the record has no vertex binding, which gives a pipeline with no bindings
    // or attributes, for shaders that fetch no vertex input.
    VertexInput input;
    if (r.has_vertex_binding && !vertex_input(operation, &input, vertices)) return false;
    const VkDeviceFunctions& fn = d->fn();
    StageModules modules;
    modules.device = d.get();
    // Compute code decides the kind of pipeline: if there is any, the graphics stages and the
    // fixed-function fields of the record are not looked at.
    const std::vector<u32> compute = programs_.spirv(id, GPU_SHADER_TYPE_COMPUTE);
    VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> ranges;
    // Zero means no descriptor set, and the layout is then made with no sets and no push
    // constants. `set_layout` and `ranges` are declared outside this block because `layout_info`
    // points at them until the layout is created.
    if (r.build_value_1 != 0) {
        if (!descriptor_set_layout(static_cast<u32>(r.build_value_1), &set_layout, &ranges, operation))
            return false;
        layout_info.setLayoutCount = 1;
        layout_info.pSetLayouts = &set_layout;
        layout_info.pushConstantRangeCount = static_cast<u32>(ranges.size());
        layout_info.pPushConstantRanges = ranges.data();
    }
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (fn.vkCreatePipelineLayout(d->handle(), &layout_info, nullptr, &layout) != VK_SUCCESS) {
        tracef_error("Vulkan renderer: %s: no pipeline layout", operation);
        return false;
    }
    // Also carries shader module failures, so that both branches share one clean-up below. The
    // module's own error code is not kept; the log shows VK_ERROR_INITIALIZATION_FAILED for it.
    VkResult result = VK_SUCCESS;
    VkPrimitiveTopology topology{};
    if (!compute.empty()) {
        if (!modules.add(VK_SHADER_STAGE_COMPUTE_BIT, compute)) result = VK_ERROR_INITIALIZATION_FAILED;
        VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
        if (result == VK_SUCCESS) {
            info.stage = modules.stages[0];
            info.layout = layout;
            result = fn.vkCreateComputePipelines(d->handle(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
        }
    } else {
        VkBlendFactor source{}, destination{};
        VkPolygonMode polygon{};
        VkCullModeFlags cull{};
        // The chain stops at the first code that does not translate and names it; the ones before
        // it have already filled their outputs. A fill mode of 3, say, gives "fill mode". Blend
        // factors must be valid even when blending is off.
        const char* bad = !topology_of(static_cast<u32>(r.primitive_type), &topology) ? "primitive type"
                          : !blend_factor_of(r.blend_factor_source, &source)          ? "source blend factor"
                          : !blend_factor_of(r.blend_factor_destination, &destination)
                              ? "destination blend factor"
                          : !polygon_mode_of(r.fill_mode, &polygon) ? "fill mode"
                          : !cull_mode_of(r.cull_mode, &cull)       ? "cull mode"
                                                                    : nullptr;
        if (bad) {
            // The layout already exists at this point, so this early return has to free it.
            fn.vkDestroyPipelineLayout(d->handle(), layout, nullptr);
            tracef_error("Vulkan renderer: %s: pipeline state %u has no %s of that code", operation, r.id,
                         bad);
            return false;
        }
        // Points drawn with no geometry or tessellation take their size from the vertex stage,
        // which must write one.
        const bool vertex_sizes_points = topology == VK_PRIMITIVE_TOPOLOGY_POINT_LIST &&
                                         programs_.spirv(id, GPU_SHADER_TYPE_GEOMETRY).empty() &&
                                         programs_.spirv(id, GPU_SHADER_TYPE_TESS_EVALUATION).empty();
        // Stages without code are skipped. After a failed module the loop goes on, but `result`
        // keeps the error and no pipeline is created.
        for (u32 stage = 0; stage < std::size(kGraphicsStages); ++stage) {
            std::vector<u32> spirv = programs_.spirv(id, stage);
            if (stage == GPU_SHADER_TYPE_VERTEX && vertex_sizes_points)
                spirv = vk_spirv_with_point_size(spirv);
            if (!spirv.empty() && !modules.add(kGraphicsStages[stage], spirv))
                result = VK_ERROR_INITIALIZATION_FAILED;
        }
        VkPipelineVertexInputStateCreateInfo vertex{
            VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
        vertex.vertexBindingDescriptionCount = static_cast<u32>(input.bindings.size());
        vertex.pVertexBindingDescriptions = input.bindings.data();
        vertex.vertexAttributeDescriptionCount = static_cast<u32>(input.attributes.size());
        vertex.pVertexAttributeDescriptions = input.attributes.data();
        VkPipelineInputAssemblyStateCreateInfo assembly{
            VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
        assembly.topology = topology;
        VkPipelineTessellationStateCreateInfo tess{VK_STRUCTURE_TYPE_PIPELINE_TESSELLATION_STATE_CREATE_INFO};
        // Vulkan requires at least one control point, so a patch size of 0 becomes 1.
        tess.patchControlPoints = static_cast<u32>(std::max(explicit_.patch_vertices, 1));
        VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
        // Only the counts are fixed here; the viewport and scissor themselves are dynamic and must
        // be set before a draw.
        viewport.viewportCount = 1;
        viewport.scissorCount = 1;
        VkPipelineRasterizationStateCreateInfo raster{
            VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
        raster.polygonMode = polygon;
        raster.cullMode = cull;
        raster.frontFace = r.ccw ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
        // The clamp alone does not switch the bias on: constant 0, slope 0 and clamp 0.5 leave it
        // disabled.
        raster.depthBiasEnable =
            r.depth_bias != 0.0f || r.depth_bias_slope_scaled != 0.0f ? VK_TRUE : VK_FALSE;
        raster.depthBiasConstantFactor = r.depth_bias;
        raster.depthBiasClamp = r.depth_bias_clamp;
        raster.depthBiasSlopeFactor = r.depth_bias_slope_scaled;
        raster.lineWidth = 1.0f;
        VkPipelineMultisampleStateCreateInfo multisample{
            VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
        // Must equal the sample count of the images drawn to, which is why the shape is part of
        // bind's rebuild test.
        multisample.rasterizationSamples = p.shape.samples;
        multisample.sampleShadingEnable = r.sample_shading ? VK_TRUE : VK_FALSE;
        multisample.minSampleShading = r.min_sample_shading;
        VkPipelineDepthStencilStateCreateInfo depth{
            VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
        depth.depthTestEnable = r.depth_test ? VK_TRUE : VK_FALSE;
        // A read-only state still tests but does not write. Without the test there are no writes
        // either, which is also Vulkan's own rule.
        depth.depthWriteEnable = r.depth_test && !r.depth_read_only ? VK_TRUE : VK_FALSE;
        depth.depthCompareOp = p.depth_compare;
        VkPipelineColorBlendAttachmentState attachment{};
        attachment.blendEnable = r.blending ? VK_TRUE : VK_FALSE;
        attachment.srcColorBlendFactor = attachment.srcAlphaBlendFactor = source;
        attachment.dstColorBlendFactor = attachment.dstAlphaBlendFactor = destination;
        attachment.colorBlendOp = attachment.alphaBlendOp = VK_BLEND_OP_ADD;
        // Holds for the life of the pipeline unless the mask is dynamic (see `raster_extras`
        // below); otherwise a changed mask means a rebuild at the next bind.
        attachment.colorWriteMask = explicit_.colour_mask;
        // Every colour buffer blends and masks alike.
        const std::vector<VkPipelineColorBlendAttachmentState> attachments(p.shape.colours, attachment);
        VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
        blend.attachmentCount = p.shape.colours;
        blend.pAttachments = attachments.data();
        // Dynamic states have no value from the pipeline, so each must be set in the command
        // buffer before a draw. The topology given above still matters, as it fixes the class
        // (points, lines, triangles or patches) that a draw may choose from, unless the device
        // lifts that limit.
        std::vector<VkDynamicState> dynamic_states = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                                      VK_DYNAMIC_STATE_LINE_WIDTH,
                                                      VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY};
        // Rectangular lines that can be stippled; the stipple, colour mask and patch size set at draws.
        VkPipelineRasterizationLineStateCreateInfoEXT line{
            VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_LINE_STATE_CREATE_INFO_EXT};
        // pipeline_state_bind asks the same question to decide whether a changed mask or patch
        // size makes the pipeline stale, so the two must agree on what is dynamic.
        if (d->raster_extras()) {
            dynamic_states.insert(
                dynamic_states.end(),
                {VK_DYNAMIC_STATE_LINE_STIPPLE_EXT, VK_DYNAMIC_STATE_LINE_STIPPLE_ENABLE_EXT,
                 VK_DYNAMIC_STATE_COLOR_WRITE_MASK_EXT, VK_DYNAMIC_STATE_PATCH_CONTROL_POINTS_EXT});
            line.lineRasterizationMode = VK_LINE_RASTERIZATION_MODE_DEFAULT_EXT;
            // Factor 1 with all 16 pattern bits set is a solid line.
            line.lineStippleFactor = 1;
            line.lineStipplePattern = 0xFFFF;
            raster.pNext = &line;
        }
        VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
        dynamic.dynamicStateCount = static_cast<u32>(dynamic_states.size());
        dynamic.pDynamicStates = dynamic_states.data();
        // With dynamic rendering there is no render pass to give the formats, so they are listed
        // here, one per colour buffer, and chained through `pNext` below.
        const std::vector<VkFormat> colour_formats(p.shape.colours, VkTargets::kColourFormat);
        VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
        rendering.colorAttachmentCount = p.shape.colours;
        rendering.pColorAttachmentFormats = colour_formats.data();
        rendering.depthAttachmentFormat = p.shape.depth;
        VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
        info.pNext = &rendering;
        info.stageCount = static_cast<u32>(modules.stages.size());
        info.pStages = modules.stages.data();
        info.pVertexInputState = &vertex;
        info.pInputAssemblyState = &assembly;
        // Vulkan reads the tessellation state only when there are tessellation stages, which go
        // with patch lists.
        info.pTessellationState = topology == VK_PRIMITIVE_TOPOLOGY_PATCH_LIST ? &tess : nullptr;
        info.pViewportState = &viewport;
        info.pRasterizationState = &raster;
        info.pMultisampleState = &multisample;
        info.pDepthStencilState = &depth;
        info.pColorBlendState = &blend;
        info.pDynamicState = &dynamic;
        info.layout = layout;
        if (result == VK_SUCCESS)
            result = fn.vkCreateGraphicsPipelines(d->handle(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    }
    if (result != VK_SUCCESS) {
        fn.vkDestroyPipelineLayout(d->handle(), layout, nullptr);
        tracef_error("Vulkan renderer: %s: pipeline state %u was not built (%s)", operation, r.id,
                     vk_result_name(result));
        return false;
    }
    // The old pipeline goes only now that its successor exists, and through `retire_`, as recorded
    // commands may still use it. This has to come before the assignments below, which overwrite
    // its handles.
    retire_pipeline(p);
    p.device = d;
    p.pipeline = pipeline;
    p.layout = layout;
    p.compute = !compute.empty();
    p.primitive = static_cast<u32>(r.primitive_type);
    // From here to `vertex_shape` the values that went into this build are kept for
    // pipeline_state_bind to compare with the current ones.
    p.program_id = id;
    p.revision = revision;
    p.colour_mask = explicit_.colour_mask;
    p.patch_vertices = explicit_.patch_vertices;
    // Compute pipelines take no vertex input, so for them bind skips the layout comparison.
    p.vertex_binding = r.has_vertex_binding != 0 && compute.empty();
    p.vertex_shape = input.shape;
    r.built = 1;
    r.built_revision = revision;
    return true;
}

namespace {

// Zero passes, because build_pipeline reads it as "no descriptor set"; only negative values are
// refused.
bool check_build_values(i32 value, const char* operation) {
    if (value < 0) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no descriptor set %d", operation, value);
        return false;
    }
    return true;
}

}  // namespace

// Zero or a negative id means one colour buffer, the renderer's depth format and one sample. A
// positive id takes the shape of that render target. When it returns false `*out` is untouched,
// and pipeline_state_bind relies on this.
bool VkRenderer::pipeline_shape(i32 id, VkAttachmentShape* out) {
    if (id <= 0) {
        *out = VkAttachmentShape{1, depth_format(), VK_SAMPLE_COUNT_1_BIT};
        return true;
    }
    auto* t = static_cast<VkTargets::Target*>(targets_.get(static_cast<u32>(id)));
    if (!t || !t->shaped) return false;
    *out = t->attachments();
    return true;
}

bool VkRenderer::pipeline_state_build(PipelineStateRecord* state, i32 value) {
    VkPipelineObject* p = object_of(explicit_, state, "pipeline_state_build");
    if (!p || !check_build_values(value, "pipeline_state_build")) return false;
    p->record.build_value_1 = value;
    // Zero makes later binds ask for the default shape too, replacing a target left by an earlier
    // pipeline_state_build_v3.
    p->record.build_value_2 = 0;
    // The result needs no check, as id 0 cannot fail.
    pipeline_shape(0, &p->shape);
    return build_pipeline(*p, "pipeline_state_build");
}

bool VkRenderer::pipeline_state_build_v3(PipelineStateRecord* state, i32 value_1, i32 value_2) {
    VkPipelineObject* p = object_of(explicit_, state, "pipeline_state_build_v3");
    if (!p || !check_build_values(value_1, "pipeline_state_build_v3")) return false;
    // Resolved into a local first, so an unknown target leaves the state's shape and build values
    // unchanged.
    VkAttachmentShape shape;
    if (!pipeline_shape(value_2, &shape)) {
        tracef_error("Vulkan renderer: pipeline_state_build_v3: no render target %d with images", value_2);
        return false;
    }
    p->shape = shape;
    p->record.build_value_1 = value_1;
    p->record.build_value_2 = value_2;
    return build_pipeline(*p, "pipeline_state_build_v3");
}

// Rebuilds the pipeline if something it was made from has changed, then records the bind and the
// dynamic states that go with it into the current command buffer. The recording remembers the
// object for later use.
bool VkRenderer::pipeline_state_bind(PipelineStateRecord* state) {
    VkPipelineObject* p = object_of(explicit_, state, "pipeline_state_bind");
    if (!p) return false;
    GpuProgramData* data = nullptr;
    {
        std::lock_guard lock(explicit_.mutex);
        data = p->record.program_data;
    }
    if (!data) {
        tracef_error("Vulkan renderer: pipeline_state_bind: pipeline state %u has no GPU program (destroyed)",
                     p->record.id);
        return false;
    }
    // False before the first build, when there is no device yet; the missing pipeline makes the
    // state stale in that case anyway.
    const bool dynamic = p->device && p->device->raster_extras();
    // A target resized keeps its shape; one made again with other buffers rebuilds the pipeline,
    // one killed leaves it as it was.
    VkAttachmentShape shape = p->shape;
    pipeline_shape(p->record.build_value_2, &shape);
    // Any one difference is enough. For example, a colour mask going from 0xF to 0x7 rebuilds on a
    // device without the raster extras, while with them the mask is set as a dynamic state and the
    // pipeline is kept.
    const bool stale = !(shape == p->shape) || !p->pipeline || p->program_id != data->get_id() ||
                       p->revision != programs_.revision(data->get_id()) ||
                       (!dynamic && (p->colour_mask != explicit_.colour_mask ||
                                     p->patch_vertices != explicit_.patch_vertices)) ||
                       (p->vertex_binding && !vertex_shape_matches(*p));
    if (stale) {
        // build_pipeline reads the shape from `p`, so the new one goes in first. If the build
        // fails the old one is put back; otherwise the next bind would see equal shapes and use a
        // pipeline made for other attachments.
        const VkAttachmentShape before = p->shape;
        p->shape = shape;
        if (!build_pipeline(*p, "pipeline_state_bind")) {
            p->shape = before;
            return false;
        }
    }
    VkRecording* rec = nullptr;
    // Comes after the rebuild, so if there is nothing to record into the bind fails but the
    // rebuilt pipeline is kept.
    const VkCommandBuffer cb = recording_target(nullptr, "pipeline_state_bind", &rec);
    if (!cb) return false;
    const VkDeviceFunctions& fn = p->device->fn();
    fn.vkCmdBindPipeline(cb, p->compute ? VK_PIPELINE_BIND_POINT_COMPUTE : VK_PIPELINE_BIND_POINT_GRAPHICS,
                         p->pipeline);
    // Uses the key that retire_pipeline passes on, which links this command buffer to the handles
    // should they be retired later.
    retire_.use(cb, vk_object_key(p->pipeline));
    if (!p->compute) {
        // The width is dynamic, so it must be set even when the record gives none: 0 or a negative
        // value becomes 1.0. Compute pipelines have no such state.
        fn.vkCmdSetLineWidth(cb, p->record.line_width > 0 ? p->record.line_width : 1.0f);
        record_raster_state(cb, *p);
    }
    // A plain pointer, which pipeline_state_kill clears before it frees the object.
    rec->pipeline = p;
    // The bind has just recorded dynamic state of its own, so what the recording remembered no
    // longer counts as known.
    rec->scene_dynamic.known = false;
    return true;
}

}  // namespace tdc
