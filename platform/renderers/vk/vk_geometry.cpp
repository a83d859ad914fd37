// Geometry on the Vulkan renderer: buffer objects (kept by vk_buffers.cpp); vertex layouts and
// indexed draws are not offered yet, and there is no fixed function, so those are refused with a
// trace. Array draws and the line width are recorded into command lists (vk_command_lists.cpp).

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Windows of one GPU share its device, which is what a context group is to the engine.
u32 VkRenderer::get_context_group() {
    const VkRenderWindow* w = VkBinding::current();
    return w && w->device_ ? w->device_->gpu_index() + 1 : 0;
}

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
    tracef_warning("Vulkan renderer: buffer_bind_base (buffer %u, binding %u): uniform buffers reach programs "
                   "through descriptor sets",
                   buffer ? buffer->get_name() : 0, index);
    return false;
}

void VkRenderer::buffer_free(BufferObject* buffer) { buffers_.free(buffer); }

bool VkRenderer::set_vertex_layout(const VertexLayout* layout) {
    if (!layout) return true;
    tracef_warning("Vulkan renderer: set_vertex_layout: no vertex layouts yet");
    return false;
}

bool VkRenderer::draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) {
    tracef_warning("Vulkan renderer: draw_indexed (primitive %u, %u from %u, %u instances): no draws yet",
                   primitive, count, first, instances);
    return false;
}

bool VkRenderer::set_color(f32, f32, f32, f32) {
    tracef_debug("Vulkan renderer: no fixed-function colour on Vulkan");
    return false;
}

bool VkRenderer::set_lighting(bool) {
    tracef_debug("Vulkan renderer: no fixed-function lighting on Vulkan");
    return false;
}

bool VkRenderer::set_point_size(f32) {
    tracef_debug("Vulkan renderer: no fixed-function point size on Vulkan");
    return false;
}

namespace {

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
