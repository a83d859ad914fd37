// Scene draws on the Vulkan renderer: meshes and the other drawables reach the seam as OpenGL
// takes them (a bound GPU program, a vertex layout, a draw), so the renderer opens the frame's
// pass for them and draws with a pipeline of its own for what they were given.

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/vertex_layout.h"
#include "vk_renderer.h"

namespace tdc {

// Records draws of the bound GPU program, building a graphics pipeline for the current state or
// reusing one. scene_draw takes the program's current build and input mask, narrows the window's
// vertex layout to that mask, gets a matching pipeline from scene_pipeline and opens a pass if
// none is open. It then records only the pipeline and dynamic state that differ from the draw
// before, as remembered in the VkRecording. end_scene_pass closes such a pass and makes the next
// draw bind its pipeline again. The function here turns SPIR-V words into a mask with bit n set
// for input location n.
u32 vk_vertex_input_locations(const std::vector<u32>& spirv) {
    constexpr u32 kOpTypeMatrix = 24, kOpTypePointer = 32, kOpVariable = 59, kOpDecorate = 71;
    constexpr u32 kDecorationLocation = 30, kStorageInput = 1;
    std::map<u32, u32> locations, pointee, columns;
    std::vector<u32> inputs;
    // A SPIR-V module starts with a five-word header. After it, each instruction's first word
    // holds its length in the high half and its opcode in the low half: 0x00040047 is a four-word
    // OpDecorate (0x47 is 71).
    for (size_t i = 5; i < spirv.size();) {
        const u32 words = spirv[i] >> 16, op = spirv[i] & 0xFFFF;
        // A length of zero would never advance the scan, and one past the end would read outside
        // the vector. Either ends the scan with what was found so far.
        if (words == 0 || i + words > spirv.size()) break;
        const u32* w = &spirv[i];
        if (op == kOpDecorate && words >= 4 && w[2] == kDecorationLocation) locations[w[1]] = w[3];
        if (op == kOpTypePointer && words >= 4) pointee[w[1]] = w[3];
        if (op == kOpTypeMatrix && words >= 4) columns[w[1]] = w[3];
        if (op == kOpVariable && words >= 4 && w[3] == kStorageInput) {
            // The map is keyed by pointer types and by variables alike, which cannot clash because
            // ids are unique within a module. SPIR-V declares a type before the variable that uses
            // it, so the lookup works in one pass.
            inputs.push_back(w[2]);
            pointee[w[2]] = pointee.count(w[1]) ? pointee[w[1]] : 0;
        }
        i += words;
    }
    u32 read = 0;
    // Inputs with no Location decoration, such as the built-in vertex index, take no attribute and
    // are passed over.
    for (u32 id : inputs)
        if (auto it = locations.find(id); it != locations.end()) {
            // A matrix takes one location per column: a four-column matrix at location 3 sets bits
            // 3 to 6, which is 0x78.
            const u32 n = columns.count(pointee[id]) ? columns[pointee[id]] : 1u;
            for (u32 l = it->second; l < it->second + n && l < 32; ++l) read |= 1u << l;
        }
    return read;
}

namespace {

// The attributes of `layout` that the stage reads: Vulkan wants no attribute the stage leaves unread.
void read_attributes(const VertexLayout& layout, u32 inputs, VertexLayout* out) {
    // The same output is filled again for each draw, so the count restarts here. Entries past the
    // new count keep old values and must not be read.
    out->attribute_count = 0;
    out->index_buffer = layout.index_buffer;
    out->index_bits = layout.index_bits;
    out->index_ledger_slot = layout.index_ledger_slot;
    // Kept attributes are packed in their old order: with mask 0b101, locations 0 and 2 land at
    // indexes 0 and 1. The test against 32 keeps the shift within the mask's width.
    for (u32 i = 0; i < layout.attribute_count; ++i)
        if (layout.attributes[i].location < 32 && (inputs & (1u << layout.attributes[i].location)))
            out->attributes[out->attribute_count++] = layout.attributes[i];
}

// Exact float comparison is enough here, since a needless difference only costs setting the
// viewport again.
bool same_viewport(const VkViewport& a, const VkViewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.minDepth == b.minDepth && a.maxDepth == b.maxDepth;
}

bool same_rect(const VkRect2D& a, const VkRect2D& b) {
    return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.extent.width == b.extent.width &&
           a.extent.height == b.extent.height;
}

}  // namespace

// A pass that is open with scene_pass false belongs to other code and stays open.
void VkRenderer::end_scene_pass(VkCommandBuffer cb, VkRecording& rec) {
    if (!rec.in_pass || !rec.scene_pass) return;
    device()->fn().vkCmdEndRendering(cb);
    rec.in_pass = rec.scene_pass = false;
    rec.scene_pipeline = nullptr;
}

// Finds the recording through the command buffer of the window's current frame. It does nothing
// while the window is not recording or that buffer has no recording.
void VkRenderer::end_scene_pass(VkRenderWindow& w) {
    if (!w.recording_) return;
    const VkCommandBuffer cb = w.frames_[w.frame_index_].commands;
    if (auto it = explicit_.recordings.find(cb); it != explicit_.recordings.end())
        end_scene_pass(cb, it->second);
}

// Tries the key of the draw before, then the cache, and only then builds. Null means the build
// failed. The program data must not be null, because its id is the first word of the key.
VkPipelineObject* VkRenderer::scene_pipeline(GpuProgramData* data, u32 revision, u32 primitive,
                                             const VertexLayout* layout, const VkAttachmentShape& shape,
                                             const VkRenderWindow::SceneState& state, const char* operation) {
    // What the pipeline was made from; the layout's buffers and offsets are the draw's own.
    const std::shared_ptr<VkSharedDevice> d = device();
    // With the raster extras, the colour mask and patch size enter the key as constants, so
    // changing them does not ask for another pipeline.
    const bool dynamic = d && d->raster_extras();
    // kFixed has to equal the number of values listed in the key below, since the attributes are
    // written from that index on. Three attributes make a key of 17 + 18 = 35 words.
    constexpr size_t kFixed = 17, kPerAttribute = 6;
    // Culling that is off is stored as 0 whatever face is set. A missing layout is stored as one
    // more than the largest attribute count, which keeps it apart from a layout with no
    // attributes.
    std::array<u32, kFixed + kPerAttribute * kMaxVertexAttributes> key{
        data->get_id(),
        revision,
        static_cast<u32>(vk_topology_class(primitive)),
        dynamic ? 0xFFFFFFFFu : explicit_.colour_mask,
        dynamic ? 0u : static_cast<u32>(explicit_.patch_vertices),
        shape.colours,
        static_cast<u32>(shape.depth),
        static_cast<u32>(shape.samples),
        state.depth_test ? 1u : 0u,
        state.depth_write ? 1u : 0u,
        static_cast<u32>(state.depth_function),
        state.blending ? 1u : 0u,
        static_cast<u32>(state.blend_source),
        static_cast<u32>(state.blend_destination),
        state.cull ? static_cast<u32>(state.cull_face) : 0u,
        state.ccw ? 1u : 0u,
        layout ? layout->attribute_count : kMaxVertexAttributes + 1};
    size_t words = kFixed;
    if (layout)
        for (u32 i = 0; i < layout->attribute_count; ++i) {
            const VertexAttribute& a = layout->attributes[i];
            // These six values must stay in step with kPerAttribute, or the array would be too
            // small for a full layout.
            for (u32 v : {a.location, a.components, a.type, a.normalized ? 1u : 0u,
                          vertex_attribute_stride(a), a.divisor})
                key[words++] = v;
        }
    // Draws after the first mostly draw with the pipeline of the draw before.
    std::vector<u32>& last = explicit_.last_scene_key;
    // A null pipeline means the remembered key has nothing behind it, as after a failed build, so
    // its key alone must not count as a match.
    if (explicit_.last_scene_pipeline && last.size() == words &&
        std::equal(last.begin(), last.end(), key.begin()))
        return explicit_.last_scene_pipeline;
    auto& cache = explicit_.scene_pipelines;
    // The new key is stored with no pipeline until one is found or built. If the build fails, the
    // next draw tries again instead of getting the pipeline of an earlier key.
    last.assign(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(words));
    explicit_.last_scene_pipeline = nullptr;
    if (auto it = cache.find(last); it != cache.end())
        return explicit_.last_scene_pipeline = it->second.get();
    // Pipelines of the program's older builds are not drawn with again.
    for (auto it = cache.begin(); it != cache.end();) {
        // Words 0 and 1 are the program id and its revision. When program 7 goes from revision 2
        // to 3, the first miss at revision 3 drops each pipeline whose key starts with 7, 2.
        if (it->first[0] == key[0] && it->first[1] != revision) {
            // scene_draw compares pipeline addresses to skip a bind. A pointer left behind could
            // equal the address of a later pipeline, and the needed bind would be missed.
            for (auto& [cb, rec] : explicit_.recordings)
                if (rec.scene_pipeline == it->second.get()) rec.scene_pipeline = nullptr;
            retire_pipeline(*it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
    auto p = std::make_unique<VkPipelineObject>();
    p->record.program_data = data;
    p->record.primitive_type = static_cast<i32>(primitive);
    p->record.has_vertex_binding = layout ? 1 : 0;
    p->shape = shape;
    p->record.depth_test = state.depth_test ? 1 : 0;
    p->record.depth_read_only = state.depth_write ? 0 : 1;
    p->depth_compare = static_cast<VkCompareOp>(state.depth_function);  // the codes follow VkCompareOp
    p->record.blending = state.blending ? 1 : 0;
    p->record.blend_factor_source = state.blend_source;
    p->record.blend_factor_destination = state.blend_destination;
    p->record.cull_mode = state.cull ? state.cull_face : 0;
    p->record.ccw = state.ccw ? 1 : 0;
    std::snprintf(p->record.name, sizeof(p->record.name), "scene pipeline of program %u", data->get_id());
    if (!build_pipeline(*p, operation, layout)) return nullptr;
    p->record.program_data = nullptr;  // only the key's id and revision are kept
    // The pipeline lives on the heap, so its address stays the same while the cache changes. The
    // recordings and the shortcut above rely on that.
    return explicit_.last_scene_pipeline = cache.emplace(last, std::move(p)).first->second.get();
}

// Returns true when the draw was recorded or had nothing to show, and false when it was refused.
// The pipeline is settled before the pass is opened, so a failure there opens no pass.
bool VkRenderer::scene_draw(VkCommandBuffer cb, VkRecording& rec, const char* operation, bool indexed,
                            u32 primitive, u32 first, u32 count, u32 instances) {
    u32 revision = 0, inputs = 0;
    GpuProgramData* data = programs_.current_build(&revision, &inputs);
    if (revision == 0) {
        // Each frame draws again: say it once per program.
        if (explicit_.unprogrammed_told.insert(data ? data->get_id() : 0).second)
            tracef_warning(
                "Vulkan renderer: %s: no GPU program built for Vulkan is bound (program %u): scene "
                "draws are not drawn",
                operation, data ? data->get_id() : 0);
        return false;
    }
    if (vk_topology_class(primitive) < 0) {
        tracef_error(
            "Vulkan renderer: %s (primitive %u, %u from %u) refused: a primitive Vulkan does not offer",
            operation, primitive, count, first);
        return false;
    }
    VkRenderWindow* w = current_window(operation);
    if (!w) return false;
    // Vulkan also requires a viewport width above zero, so an empty one must not reach
    // vkCmdSetViewport.
    if (w->viewport_.extent.width == 0 || w->viewport_.extent.height == 0) return true;  // nothing shows
    VertexLayout& read = w->read_layout_;
    if (w->has_vertex_layout_) read_attributes(w->vertex_layout_, inputs, &read);
    // The pipeline and the vertex buffer binding both get this narrowed layout. Giving one of them
    // the full layout would make their bindings disagree.
    const VertexLayout* layout = w->has_vertex_layout_ ? &read : nullptr;
    const VkPassImages pass = draw_pass(*w);
    VkPipelineObject* p =
        scene_pipeline(data, revision, primitive, layout, pass.shape(), w->scene_state_, operation);
    if (!p) return false;
    if (p->compute) {
        tracef_error("Vulkan renderer: %s refused: the bound GPU program %u computes", operation,
                     data->get_id());
        return false;
    }
    const VkDeviceFunctions& fn = p->device->fn();
    // Later draws stay in the pass opened here. scene_pass marks it as one that end_scene_pass may
    // close.
    if (!rec.in_pass) {
        begin_rendering(cb, rec, pass, false, nullptr);
        rec.scene_pass = true;
        rec.scene_pipeline = nullptr;
    }
    std::string why;
    // A draw of zero vertices or instances skips the binding, but it has already opened the pass
    // by now.
    if (count != 0 && instances != 0 &&
        !bind_vertex_buffers(cb, *p, indexed, first, count, instances, &why, layout)) {
        tracef_error("Vulkan renderer: %s (primitive %u, %u from %u) refused: %s", operation, primitive,
                     count, first, why.c_str());
        return false;
    }
    if (count == 0 || instances == 0) return true;
    if (rec.scene_pipeline != p) {
        fn.vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p->pipeline);
        record_raster_state(cb, *p);
        retire_.use(cb, vk_object_key(p->pipeline));
        rec.scene_pipeline = p;
    }
    // The window's viewport (origin at the top-left corner) with y up, and its scissor box while on.
    const VkRect2D& v = w->viewport_;
    // The negative height turns y upwards. A window viewport of 800 by 600 at the origin becomes y
    // 600 and height -600, so clip-space y = 1 lands on row 0.
    const VkViewport viewport{static_cast<f32>(v.offset.x),
                              static_cast<f32>(v.offset.y) + static_cast<f32>(v.extent.height),
                              static_cast<f32>(v.extent.width),
                              -static_cast<f32>(v.extent.height),
                              0.0f,
                              1.0f};
    VkRect2D scissor{{0, 0}, {pass.width, pass.height}};
    if (w->scissor_on_) {
        // The box is cut to the pass in 64 bits so that offset plus extent cannot overflow. Offset
        // -10 with width 50 gives x0 = 0 and x1 = 40. Using x0 as the lower bound of x1 makes a
        // box outside the pass empty instead of negative.
        const i64 x0 = std::clamp<i64>(w->scissor_.offset.x, 0, pass.width);
        const i64 y0 = std::clamp<i64>(w->scissor_.offset.y, 0, pass.height);
        const i64 x1 = std::clamp<i64>(i64{w->scissor_.offset.x} + w->scissor_.extent.width, x0, pass.width);
        const i64 y1 =
            std::clamp<i64>(i64{w->scissor_.offset.y} + w->scissor_.extent.height, y0, pass.height);
        scissor = {{static_cast<i32>(x0), static_cast<i32>(y0)},
                   {static_cast<u32>(x1 - x0), static_cast<u32>(y1 - y0)}};
    }
    // Only what changed since the draw before: a scissor set again costs the rasteriser of some
    // drivers (lavapipe) a flush of everything drawn before it.
    VkRecording::SceneDynamic& last = rec.scene_dynamic;
    const VkPrimitiveTopology topology = vk_topology(primitive);
    if (!last.known || !same_viewport(last.viewport, viewport)) fn.vkCmdSetViewport(cb, 0, 1, &viewport);
    if (!last.known || !same_rect(last.scissor, scissor)) fn.vkCmdSetScissor(cb, 0, 1, &scissor);
    if (!last.known || last.line_width != w->scene_state_.line_width)
        fn.vkCmdSetLineWidth(cb, w->scene_state_.line_width);
    // The pipeline key holds only the topology class, so primitives of one class share a pipeline
    // and the exact topology is set here.
    if (!last.known || last.topology != topology) fn.vkCmdSetPrimitiveTopology(cb, topology);
    // Other code that sets one of these four states on the same command buffer has to clear the
    // known flag, or a later draw would wrongly skip its own value.
    last = {true, viewport, scissor, w->scene_state_.line_width, topology};
    // For an indexed draw, first counts indices and the vertex offset is zero; otherwise it counts
    // vertices.
    if (indexed)
        fn.vkCmdDrawIndexed(cb, count, instances, first, 0, 0);
    else
        fn.vkCmdDraw(cb, count, instances, first, 0);
    return true;
}

}  // namespace tdc
