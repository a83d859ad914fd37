// Descriptor sets and push constants: scene ids become the core objects the renderer binds;
// sets, samplers and command lists are the renderer's, found through it by id.

#include "tdn/descriptor_sets.h"

#include <cstring>

#include "api/renderer/renderer_access.h"
#include "tdc/camera.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace {

using tdc::u32;
using tdc::u64;

u32 id_of(int id) { return static_cast<u32>(id); }

// The data of a GPU buffer node of the window; null (traced) for anything else.
tdc::GpuBufferData* buffer_data(tdn::Window3d& w, int id) {
    auto* b = dynamic_cast<tdc::GpuBuffer*>(w.node(id_of(id), tdc::NODE_TYPE_GPU_BUFFER));
    return b ? b->get_data() : nullptr;
}

tdc::TextureData* texture_data(tdn::Window3d& w, int id) {
    auto* t = dynamic_cast<tdc::Texture*>(w.node(id_of(id), tdc::NODE_TYPE_TEXTURE));
    return t ? t->get_data_ptr() : nullptr;
}

bool handed_out(u64 handle, unsigned long long* out_handle) {
    if (out_handle) *out_handle = handle;
    return true;
}

// A push of `size` bytes; the window was found by the caller.
bool push(tdn::Window3d& w, tdc::CommandList* list, int ds, const void* bytes, u64 size, u64 offset, int stages) {
    w.renderer->push_constant(list, id_of(ds), bytes, size, offset, stages);
    return true;
}

bool push_on(int window, int ds, const void* bytes, u64 size, u64 offset, int stages) {
    if (!bytes) return TDN_FAIL("no values for the push constant (descriptor set %d)", ds);
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && push(*w, nullptr, ds, bytes, size, offset, stages);
}

bool push_on_list(int window, int list_id, int ds, const void* bytes, u64 size, u64 offset, int stages) {
    if (!bytes) return TDN_FAIL("no values for the push constant (descriptor set %d)", ds);
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && push(*w, w->renderer->command_list_get_by_id(id_of(list_id)), ds, bytes, size, offset, stages);
}

// One of a camera's own matrices; the camera forms take a camera node (its type exactly) only.
template <class Matrix>
bool push_camera_matrix(int window, int ds, int camera_id, u64 offset, int stages, Matrix matrix) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    auto* c = w ? dynamic_cast<tdc::Camera*>(w->node_of_type(id_of(camera_id), tdc::NODE_TYPE_CAMERA)) : nullptr;
    if (!c) return false;
    const tdc::mat4& m = (c->*matrix)();
    return push(*w, nullptr, ds, m.data(), sizeof(m), offset, stages);
}

}  // namespace

bool tdn_renderer_descriptorset_create(int window, int* out_id) {
    if (!out_id) return TDN_FAIL("no place for the descriptor-set id");
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    const u32 id = w->renderer->descriptorset_create(w->gpu);
    if (id == 0) return TDN_FAIL("the renderer of window %u made no descriptor set", w->id);
    *out_id = static_cast<int>(id);
    return true;
}

bool tdn_renderer_descriptorset_kill(int window, int ds) {
    if (ds == 0) return TDN_FAIL("no descriptor set 0");
    return tdn::on_renderer(window, [&](tdc::Renderer& r) { r.descriptorset_kill(id_of(ds)); });
}

bool tdn_renderer_descriptorset_add_resource_gpu_buffer(int window, int ds, int gpu_buffer_id,
                                                        unsigned long long binding, int stages,
                                                        unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::GpuBufferData* data = w ? buffer_data(*w, gpu_buffer_id) : nullptr;
    if (!data) return false;
    return handed_out(w->renderer->descriptorset_add_resource_gpu_buffer(id_of(ds), data, binding, stages),
                      out_handle);
}

bool tdn_renderer_descriptorset_update_resource_gpu_buffer(int window, int ds, unsigned long long handle,
                                                           int gpu_buffer_id, unsigned long long binding,
                                                           int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::GpuBufferData* data = w ? buffer_data(*w, gpu_buffer_id) : nullptr;
    return data && w->renderer->descriptorset_update_resource_gpu_buffer(id_of(ds), handle, data, binding, stages);
}

bool tdn_renderer_descriptorset_add_resource_texture(int window, int ds, int texture_id, int sampler_id,
                                                     unsigned long long binding, int stages,
                                                     unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::TextureData* data = w ? texture_data(*w, texture_id) : nullptr;
    if (!data) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return handed_out(w->renderer->descriptorset_add_resource_texture(id_of(ds), data, sampler, binding, stages),
                      out_handle);
}

bool tdn_renderer_descriptorset_update_resource_texture(int window, int ds, unsigned long long handle,
                                                        int texture_id, int sampler_id,
                                                        unsigned long long binding, int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::TextureData* data = w ? texture_data(*w, texture_id) : nullptr;
    if (!data) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return w->renderer->descriptorset_update_resource_texture(id_of(ds), handle, data, sampler, binding, stages);
}

bool tdn_renderer_descriptorset_build(int window, int ds) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->descriptorset_build(id_of(ds));
}

bool tdn_renderer_descriptorset_update(int window, int ds) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->descriptorset_update(id_of(ds));
}

bool tdn_renderer_descriptorset_bind(int window, int ds) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->descriptorset_bind(id_of(ds));
}

bool tdn_renderer_descriptorset_add_push_constant_range(int window, int ds, unsigned long long offset,
                                                        unsigned long long size, int stages) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->descriptorset_add_push_constant_range(id_of(ds), offset, size, stages);
}

bool tdn_renderer_descriptorset_push_constant_1f(int window, int ds, float value, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, &value, sizeof(value), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_1i(int window, int ds, int value, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, &value, sizeof(value), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_4f(int window, int ds, float* values, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, values, 4 * sizeof(float), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_4i(int window, int ds, int* values, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, values, 4 * sizeof(int), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_4x4f(int window, int ds, float* values, unsigned long long offset,
                                                   int stages) {
    return push_on(window, ds, values, 16 * sizeof(float), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_object_matrix(int window, int ds, int object_id,
                                                            unsigned long long offset, int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    auto* object = w ? dynamic_cast<tdc::Object*>(w->node(id_of(object_id), tdc::NODE_TYPE_OBJECT)) : nullptr;
    if (!object) return false;
    const tdc::mat4 transform = object->get_transform();
    return push(*w, nullptr, ds, transform.data(), sizeof(transform), offset, stages);
}

bool tdn_renderer_descriptorset_push_constant_camera_view_matrix(int window, int ds, int camera_id,
                                                                 unsigned long long offset, int stages) {
    return push_camera_matrix(window, ds, camera_id, offset, stages, &tdc::Camera::get_view_matrix);
}

bool tdn_renderer_descriptorset_push_constant_camera_projection_matrix(int window, int ds, int camera_id,
                                                                       unsigned long long offset, int stages) {
    return push_camera_matrix(window, ds, camera_id, offset, stages, &tdc::Camera::get_projection_matrix);
}

bool tdn_renderer_push_constant_4f(int window, int command_list_id, int ds, float* values,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, values, 4 * sizeof(float), offset, stages);
}

bool tdn_renderer_push_constant_1f(int window, int command_list_id, int ds, float value,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, &value, sizeof(value), offset, stages);
}

bool tdn_renderer_push_constant_1i(int window, int command_list_id, int ds, int value,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, &value, sizeof(value), offset, stages);
}
