// Geometry on the Vulkan renderer: buffer objects and vertex layouts are not offered yet (they come
// with descriptor sets), and there is no fixed function; array draws and the line width are recorded
// into command lists (vk_command_lists.cpp). Each is refused
// with a trace; nothing is made, so nothing is ever freed here.

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Windows of one GPU share its device, which is what a context group is to the engine.
u32 VkRenderer::get_context_group() {
    const VkRenderWindow* w = VkBinding::current();
    return w && w->device_ ? w->device_->gpu_index() + 1 : 0;
}

BufferObjectPtr VkRenderer::buffer_create(u32 target, u32 usage, u64 size, const void*) {
    tracef_warning("Vulkan renderer: buffer_create (target %u, usage %u, %llu bytes): no buffer objects yet",
                   target, usage, static_cast<unsigned long long>(size));
    return nullptr;
}

bool VkRenderer::buffer_upload(BufferObject*, u64, u64, const void*) {
    tracef_warning("Vulkan renderer: buffer_upload: no buffer objects yet");
    return false;
}

void* VkRenderer::buffer_map(BufferObject*, u64, u64, u32) {
    tracef_warning("Vulkan renderer: buffer_map: no buffer objects yet");
    return nullptr;
}

bool VkRenderer::buffer_unmap(BufferObject*) {
    tracef_warning("Vulkan renderer: buffer_unmap: no buffer objects yet");
    return false;
}

void VkRenderer::buffer_free(BufferObject*) {}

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

}  // namespace tdc
