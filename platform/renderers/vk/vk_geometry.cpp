// Geometry on the Vulkan renderer: buffer objects (kept by vk_buffers.cpp), vertex layouts and the
// vertex input of pipelines built with a vertex binding; there is no fixed function, so that is
// refused with a trace. Draws and the line width are recorded into command lists
// (vk_command_lists.cpp).

#include <string>
#include <vector>

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Windows of one GPU share its device, which is what a context group is to the engine.
u32 VkRenderer::get_context_group() {
    const VkRenderWindow* w = VkBinding::current();
    // 0 stands for no group, so the GPU index is shifted by one: GPU 0 is group 1.
    return w && w->device_ ? w->device_->gpu_index() + 1 : 0;
}

// The device and group come from the window current on the calling thread; with none current the
// store receives a null device and group 0. Upload, map and unmap pass the group in the same way,
// so their outcome too depends on the current window.
BufferObjectPtr VkRenderer::buffer_create(u32 target, u32 usage, u64 size, const void* data) {
    const VkRenderWindow* w = VkBinding::current();
    return buffers_.create(w ? w->device_ : nullptr, get_context_group(), target, usage, size, data);
}

bool VkRenderer::buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) {
    return buffers_.upload(get_context_group(), buffer, offset, size, data);
}

void* VkRenderer::buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) {
    return buffers_.map(get_context_group(), buffer, offset, length, access);
}

bool VkRenderer::buffer_unmap(BufferObject* buffer) { return buffers_.unmap(get_context_group(), buffer); }

bool VkRenderer::buffer_bind_base(BufferObject* buffer, u32 index) {
    tracef_warning(
        "Vulkan renderer: buffer_bind_base (buffer %u, binding %u): uniform buffers reach programs "
        "through descriptor sets",
        buffer ? buffer->get_name() : 0, index);
    return false;
}

void VkRenderer::buffer_free(BufferObject* buffer) { buffers_.free(buffer); }

namespace {

// The Vulkan format of an attribute; false for one Vulkan's vertex input cannot take here.
bool vertex_format_of(const VertexAttribute& a, VkFormat* out) {
    // Each table is indexed by the component count less one: three normalized bytes take
    // kUnorm[2], VK_FORMAT_R8G8B8_UNORM.
    static constexpr VkFormat kFloat[] = {VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32G32_SFLOAT,
                                          VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT};
    static constexpr VkFormat kUnorm[] = {VK_FORMAT_R8_UNORM, VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8B8_UNORM,
                                          VK_FORMAT_R8G8B8A8_UNORM};
    // Scaled formats give the shader a byte's value as a float, 255 as 255.0, where the normalized
    // ones give 1.0.
    static constexpr VkFormat kScaled[] = {VK_FORMAT_R8_USCALED, VK_FORMAT_R8G8_USCALED,
                                           VK_FORMAT_R8G8B8_USCALED, VK_FORMAT_R8G8B8A8_USCALED};
    // Checked before the subtraction, which would turn a count of 0 into an index far outside the
    // tables.
    if (a.components < 1 || a.components > 4) return false;
    const u32 i = a.components - 1;
    if (a.type == VERTEX_COMPONENT_F32)
        *out = kFloat[i];
    else if (a.type == VERTEX_COMPONENT_U8)
        *out = a.normalized ? kUnorm[i] : kScaled[i];
    else
        return false;
    return true;
}

// Compares what a pipeline fixes at its build and leaves out buffers and offsets, which are given
// at the draw. Attributes are compared in order, since an attribute's index is also its binding
// number. Of the divisor only zero or not counts, because that selects the input rate.
bool same_shape(const VertexLayout& a, const VertexLayout& b) {
    if (a.attribute_count != b.attribute_count) return false;
    for (u32 i = 0; i < a.attribute_count; ++i) {
        const VertexAttribute& x = a.attributes[i];
        const VertexAttribute& y = b.attributes[i];
        if (x.location != y.location || x.components != y.components || x.type != y.type ||
            x.normalized != y.normalized || vertex_attribute_stride(x) != vertex_attribute_stride(y) ||
            (x.divisor != 0) != (y.divisor != 0))
            return false;
    }
    return true;
}

}  // namespace

bool VkRenderer::set_vertex_layout(const VertexLayout* layout) {
    return set_kept_vertex_layout(layout, nullptr);
}

// Null removes the window's layout. A layout that fails a check leaves the former one in force,
// since the window is written only after the checks. With a null kept, as set_vertex_layout passes
// it, the checks run in full at each call.
bool VkRenderer::set_kept_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept) {
    VkRenderWindow* w = current_window("set_vertex_layout");
    if (!w) return false;
    if (!layout) {
        w->has_vertex_layout_ = false;
        w->vertex_layout_ = VertexLayout{};
        return true;
    }
    // A kept layout whose buffers are as they were when it was checked needs no check again.
    const u32 group = get_context_group();
    if (!kept || !buffers_.ledger().still_checked(*kept, group)) {
        // The layout's own form is checked before its buffers, and the first reason found is the
        // one traced.
        const char* why = check_vertex_layout(*layout);
        if (!why) why = buffers_.ledger().check_layout_buffers(*layout, group, kept);
        if (why) {
            tracef_error("Vulkan renderer: set_vertex_layout: %s", why);
            return false;
        }
    }
    w->has_vertex_layout_ = true;
    w->vertex_layout_ = *layout;
    return true;
}

// Takes the given layout, or else the current window's, and turns it into Vulkan's descriptions.
// Entries are appended, so out should come with empty lists; after a failure it may hold the
// attributes converted so far.
bool VkRenderer::vertex_input(const char* operation, VertexInput* out, const VertexLayout* layout) {
    const VkRenderWindow* w = VkBinding::current();
    if (!layout && (!w || !w->has_vertex_layout_)) {
        tracef_error(
            "Vulkan renderer: %s: a vertex binding needs the vertex layout of a current render window",
            operation);
        return false;
    }
    out->shape = layout ? *layout : w->vertex_layout_;
    for (u32 i = 0; i < out->shape.attribute_count; ++i) {
        VertexAttribute& a = out->shape.attributes[i];
        // The shape outlives this call in the pipeline, so it keeps no buffer pointers that could
        // dangle; same_shape never reads them.
        a.buffer = nullptr;
        VkVertexInputAttributeDescription attribute{};
        if (!vertex_format_of(a, &attribute.format) || a.divisor > 1) {
            tracef_error(
                "Vulkan renderer: %s: attribute %u (location %u) has a form Vulkan does not read here%s",
                operation, i, a.location, a.divisor > 1 ? " (a divisor above 1)" : "");
            return false;
        }
        // Every attribute gets a binding of its own and its offset in the description stays 0;
        // bind_vertex_buffers supplies the real offset. A position at 0 and a colour at 12 in one
        // 16 byte vertex become bindings 0 and 1, both with stride 16, on the same buffer. One
        // pipeline thus serves layouts that differ only in offsets.
        attribute.location = a.location;
        attribute.binding = i;
        out->attributes.push_back(attribute);
        VkVertexInputBindingDescription binding{};
        binding.binding = i;
        binding.stride = vertex_attribute_stride(a);
        binding.inputRate = a.divisor ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX;
        out->bindings.push_back(binding);
    }
    out->shape.index_buffer = nullptr;
    return true;
}

// False as well when no window is current or it has no layout, so a true result means the window's
// layout can feed this pipeline.
bool VkRenderer::vertex_shape_matches(const VkPipelineObject& p) {
    const VkRenderWindow* w = VkBinding::current();
    return w && w->has_vertex_layout_ && same_shape(w->vertex_layout_, p.vertex_shape);
}

// Makes all its checks before it records anything, so a false return leaves the command buffer
// untouched and the reason in why. The layout is the given one, else the window's, else an empty
// one; kNone is static because layout is a reference to it.
bool VkRenderer::bind_vertex_buffers(VkCommandBuffer cb, const VkPipelineObject& p, bool indexed, u32 first,
                                     u32 count, u32 instances, std::string* why, const VertexLayout* given) {
    const VkRenderWindow* w = VkBinding::current();
    static const VertexLayout kNone{};
    const VertexLayout& layout = given ? *given : w && w->has_vertex_layout_ ? w->vertex_layout_ : kNone;
    if (p.vertex_binding && !same_shape(layout, p.vertex_shape)) {
        *why = "with a vertex layout of another shape than the bound pipeline's";
        return false;
    }
    // A draw without indices whose pipeline has no vertex binding reads no buffer, so there is
    // nothing to check against its range.
    if ((p.vertex_binding || indexed) &&
        !buffers_.ledger().check_draw(layout, get_context_group(), indexed, first, count, instances, why))
        return false;
    const VkDeviceFunctions& fn = p.device->fn();
    if (p.vertex_binding && layout.attribute_count) {
        VkBuffer handles[kMaxVertexAttributes];
        VkDeviceSize offsets[kMaxVertexAttributes];
        for (u32 i = 0; i < layout.attribute_count; ++i) {
            // Attributes interleaved in one buffer are looked up once.
            const BufferObject* buffer = layout.attributes[i].buffer;
            // Only the neighbour before is compared: buffers A, A, B, A are looked up three times,
            // for the first A, for B and for the last A.
            const bool same = i > 0 && buffer == layout.attributes[i - 1].buffer;
            handles[i] = same ? handles[i - 1] : buffers_.handle(buffer);
            offsets[i] = layout.attributes[i].offset;
            if (!same) retire_.use(cb, vk_object_key(handles[i]));
        }
        // The array position is the binding number, matching the one binding per attribute that
        // vertex_input describes.
        fn.vkCmdBindVertexBuffers(cb, 0, layout.attribute_count, handles, offsets);
    }
    if (indexed) {
        // The buffer is bound from its start, so the first index has to be passed in the draw call
        // itself. Any index width other than 16 is read as 32 bits.
        const VkBuffer index = buffers_.handle(layout.index_buffer);
        fn.vkCmdBindIndexBuffer(cb, index, 0,
                                layout.index_bits == 16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
        retire_.use(cb, vk_object_key(index));
    }
    return true;
}

bool VkRenderer::set_color(f32, f32, f32, f32) {
    tracef_debug("Vulkan renderer: no fixed-function colour on Vulkan");
    return false;
}

bool VkRenderer::set_lighting(bool) {
    tracef_debug("Vulkan renderer: no fixed-function lighting on Vulkan");
    return false;
}

// A point's size is what the program's vertex stage writes to gl_PointSize, 1 where it writes none
// (vk_point_size.cpp): only that default can be asked for.
bool VkRenderer::set_point_size(f32 size) {
    // Written as a negated comparison so that NaN is refused too; "size <= 0" would let it
    // through.
    if (!(size > 0.0f)) {
        tracef_error("Vulkan renderer: set_point_size: %g is not a positive size", size);
        return false;
    }
    if (size == 1.0f) return true;
    tracef_debug("Vulkan renderer: set_point_size %g: point sizes on Vulkan come from the GPU program", size);
    return false;
}

namespace {

// Returns false so that each light and material operation can trace and refuse in one statement.
// None of them reads its arguments, so null arrays do no harm there.
bool no_fixed_function(const char* operation) {
    LogMgr::get().tracef_debug("Vulkan renderer: %s: no fixed-function lights or material on Vulkan",
                               operation);
    return false;
}

}  // namespace

bool VkRenderer::light_set_ambient(u32, const f32*) { return no_fixed_function("light_set_ambient"); }
bool VkRenderer::light_set_diffuse(u32, const f32*) { return no_fixed_function("light_set_diffuse"); }
bool VkRenderer::light_set_specular(u32, const f32*) { return no_fixed_function("light_set_specular"); }
bool VkRenderer::light_set_position(u32, const f32*) { return no_fixed_function("light_set_position"); }
bool VkRenderer::light_set_state(u32, bool) { return no_fixed_function("light_set_state"); }
bool VkRenderer::material_set_ambient(const f32*, i32) { return no_fixed_function("material_set_ambient"); }
bool VkRenderer::material_set_diffuse(const f32*, i32) { return no_fixed_function("material_set_diffuse"); }
bool VkRenderer::material_set_specular(const f32*, i32) { return no_fixed_function("material_set_specular"); }
bool VkRenderer::material_set_shininess(f32) { return no_fixed_function("material_set_shininess"); }

bool VkRenderer::texture_bind(u32 unit, Texture*) {
    LogMgr::get().tracef_debug(
        "Vulkan renderer: texture_bind (unit %u): textures reach draws through descriptor sets", unit);
    return false;
}

// Vulkan rasterises every point as a sprite with point coordinates: there is nothing to switch.
bool VkRenderer::set_point_sprite(bool) { return true; }

}  // namespace tdc
