// Descriptor sets and push constants: scene ids become the core objects the renderer binds;
// sets, samplers and command lists are the renderer's, found through it by id.

#include "tdn/descriptor_sets.h"

#include <cstring>

#include "api/renderer/renderer_access.h"
#include "engine/scene_registry.h"
#include "tdc/camera.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace {

using tdc::u32;
using tdc::u64;

// Scene and renderer ids come in as int and go on as u32 with the same bits: 7 stays 7, while -1
// becomes 4294967295. Nothing is refused here; a bad id shows itself when the lookup finds
// nothing.
u32 id_of(int id) { return static_cast<u32>(id); }

// The data of a GPU buffer node of the window; null (traced) for anything else.
tdc::GpuBufferData* buffer_data(tdn::Window3d& w, int id) {
    // dynamic_cast gives null for a null pointer as well as for a node of another class, so the
    // single test below covers a failed lookup and a wrong class alike.
    auto* b = dynamic_cast<tdc::GpuBuffer*>(w.node(id_of(id), tdc::NODE_TYPE_GPU_BUFFER));
    return b ? b->get_data() : nullptr;
}

// For callers that cannot go on without a texture: they take null as failure and return false.
// Where a texture is optional, texture_data_or_none is used instead.
tdc::TextureData* texture_data(tdn::Window3d& w, int id) {
    auto* t = dynamic_cast<tdc::Texture*>(w.node(id_of(id), tdc::NODE_TYPE_TEXTURE));
    return t ? t->get_data_ptr() : nullptr;
}

// Serves the geometry push and, through add_mesh_buffer, the vertex and index buffer forms. Null
// means the id gave no mesh or the mesh gave no data, and the callers do not tell the two apart.
tdc::MeshData* mesh_data(tdn::Window3d& w, int id) {
    auto* m = dynamic_cast<tdc::Mesh*>(w.node(id_of(id), tdc::NODE_TYPE_MESH));
    return m ? m->get_mesh_data() : nullptr;
}

// A texture node's data, or none for an id that names no texture (the storage-image forms).
tdc::TextureData* texture_data_or_none(tdn::Window3d& w, int id) {
    // Asks the registry directly instead of going through w.node, because a missing texture is an
    // accepted answer here and must not be traced as an error.
    tdc::Node* n = tdn::scene_registry_get_core_node(w.registry.get(), id_of(id));
    // The condition groups as (n && is_type_of) ? cast : null, so a missing node is not
    // dereferenced.
    auto* t = n && n->is_type_of(tdc::NODE_TYPE_TEXTURE) ? dynamic_cast<tdc::Texture*>(n) : nullptr;
    return t ? t->get_data_ptr() : nullptr;
}

// Render targets belong to the renderer and are not scene nodes, so the id is looked up there and
// not in the registry. w.renderer must be set, which callers ensure by getting the window from
// window_with_renderer_or_fail.
tdc::GpuRenderTarget* render_target(tdn::Window3d& w, int id) {
    tdc::GpuRenderTarget* target = w.renderer->render_target_get_by_id(id_of(id));
    // The macro's value is dropped because this function returns a pointer; the null target
    // returned below is what tells the caller to stop.
    if (!target) TDN_FAIL("no render target %d on %s", id, tdn::window3d_label(w).c_str());
    return target;
}

// Ends the add functions: a caller that does not want the handle may pass null. The result is true
// whatever the handle's value, so it says that the renderer was called, and the renderer's own
// answer is the handle.
bool handed_out(u64 handle, unsigned long long* out_handle) {
    if (out_handle) *out_handle = handle;
    return true;
}

// A push of `size` bytes; the window was found by the caller.
bool push(tdn::Window3d& w, tdc::CommandList* list, int ds, const void* bytes, u64 size, u64 offset,
          int stages) {
    // The bytes often lie on the caller's stack, as with the scalar forms and the object matrix,
    // so they are only good until this call returns.
    w.renderer->push_constant(list, id_of(ds), bytes, size, offset, stages);
    return true;
}

// Shared body of the forms that name no command list. The values are checked before the window is
// looked up, so null values are reported even when the window id is bad too.
bool push_on(int window, int ds, const void* bytes, u64 size, u64 offset, int stages) {
    if (!bytes) return TDN_FAIL("no values for the push constant (descriptor set %d)", ds);
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    // The null stands in the command-list place. The && keeps *w from being evaluated when no
    // window was found.
    return w && push(*w, nullptr, ds, bytes, size, offset, stages);
}

// Same as push_on, except that the caller names the command list by id.
bool push_on_list(int window, int list_id, int ds, const void* bytes, u64 size, u64 offset, int stages) {
    if (!bytes) return TDN_FAIL("no values for the push constant (descriptor set %d)", ds);
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    // The list is looked up through the window's own renderer, so w must be known to be non-null
    // first; the && gives that order.
    return w &&
           push(*w, w->renderer->command_list_get_by_id(id_of(list_id)), ds, bytes, size, offset, stages);
}

// One of a camera's own matrices; the camera forms take a camera node (its type exactly) only.
template <class Matrix>
bool push_camera_matrix(int window, int ds, int camera_id, u64 offset, int stages, Matrix matrix) {
    // Matrix is a pointer to a Camera getter, which lets the view and projection forms share the
    // lookup and the push.
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    // node_of_type is used here where the other lookups use w->node, to keep to the exact camera
    // type. Without a window the lookup is skipped and c is null, so one test handles both cases.
    auto* c =
        w ? dynamic_cast<tdc::Camera*>(w->node_of_type(id_of(camera_id), tdc::NODE_TYPE_CAMERA)) : nullptr;
    if (!c) return false;
    // The parentheses around c->*matrix are needed because a call binds tighter than ->*. The
    // const reference works for either kind of getter: a returned reference is not copied, and a
    // returned temporary lives on until the function ends, past the push.
    const tdc::mat4& m = (c->*matrix)();
    // sizeof applied to a reference gives the size of the mat4 itself, not of a pointer. The byte
    // count fits data() as long as a mat4 holds nothing but its elements.
    return push(*w, nullptr, ds, m.data(), sizeof(m), offset, stages);
}

}  // namespace

// On success the new id is written to out_id; on each failure path out_id is left as it was.
bool tdn_renderer_descriptorset_create(int window, int* out_id) {
    // Checked before anything is created, since a set whose id cannot be returned could not be
    // named again, not even to kill it.
    if (!out_id) return TDN_FAIL("no place for the descriptor-set id");
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    const u32 id = w->renderer->descriptorset_create(w->gpu);
    // Id 0 means that no set was made, which is why the kill function below refuses 0.
    if (id == 0)
        return TDN_FAIL("the renderer of %s made no descriptor set", tdn::window3d_label(*w).c_str());
    *out_id = static_cast<int>(id);
    return true;
}

bool tdn_renderer_descriptorset_kill(int window, int ds) {
    // 0 is the value that create treats as failure, so it cannot name a set, and it is refused
    // before the window is looked up.
    if (ds == 0) return TDN_FAIL("no descriptor set 0");
    // The lambda returns nothing, so the result is on_renderer's and does not tell whether the
    // renderer knew the set.
    return tdn::on_renderer(window, [&](tdc::Renderer& r) { r.descriptorset_kill(id_of(ds)); });
}

// Turns the node id into buffer data and adds it to the set at the given binding. The handle
// written to out_handle identifies the resource; the update function takes such a handle.
bool tdn_renderer_descriptorset_add_resource_gpu_buffer(int window, int ds, int gpu_buffer_id,
                                                        unsigned long long binding, int stages,
                                                        unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    // Without a window data is null as well, so once data has passed the test, w can be
    // dereferenced without a test of its own.
    tdc::GpuBufferData* data = w ? buffer_data(*w, gpu_buffer_id) : nullptr;
    if (!data) return false;
    return handed_out(w->renderer->descriptorset_add_resource_gpu_buffer(id_of(ds), data, binding, stages),
                      out_handle);
}

// Unlike the add form, which returns true once the renderer has been called, this returns the
// renderer's own answer.
bool tdn_renderer_descriptorset_update_resource_gpu_buffer(int window, int ds, unsigned long long handle,
                                                           int gpu_buffer_id, unsigned long long binding,
                                                           int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::GpuBufferData* data = w ? buffer_data(*w, gpu_buffer_id) : nullptr;
    return data &&
           w->renderer->descriptorset_update_resource_gpu_buffer(id_of(ds), handle, data, binding, stages);
}

// The texture must be found or nothing is added and out_handle stays untouched.
bool tdn_renderer_descriptorset_add_resource_texture(int window, int ds, int texture_id, int sampler_id,
                                                     unsigned long long binding, int stages,
                                                     unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::TextureData* data = w ? texture_data(*w, texture_id) : nullptr;
    if (!data) return false;
    // Samplers are the renderer's objects, not scene nodes. The pointer goes on just as the lookup
    // returned it; only the texture decides whether the call goes ahead.
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return handed_out(
        w->renderer->descriptorset_add_resource_texture(id_of(ds), data, sampler, binding, stages),
        out_handle);
}

// Looks up texture and sampler anew on each call, so an update can change either one or both for
// the resource behind the handle.
bool tdn_renderer_descriptorset_update_resource_texture(int window, int ds, unsigned long long handle,
                                                        int texture_id, int sampler_id,
                                                        unsigned long long binding, int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::TextureData* data = w ? texture_data(*w, texture_id) : nullptr;
    if (!data) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return w->renderer->descriptorset_update_resource_texture(id_of(ds), handle, data, sampler, binding,
                                                              stages);
}

// Build, update and bind concern the set alone and need no scene node, so they fetch just the
// renderer. False means either that there was no renderer or that the renderer itself said no.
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

// Offset and size reach the renderer unchanged. The push functions below count their sizes in
// bytes, for example 16 for four floats and 64 for a 4x4 matrix.
bool tdn_renderer_descriptorset_add_push_constant_range(int window, int ds, unsigned long long offset,
                                                        unsigned long long size, int stages) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->descriptorset_add_push_constant_range(id_of(ds), offset, size, stages);
}

// The address of the parameter is passed, so the null check in push_on cannot fail here, and the
// value is gone once this function returns.
bool tdn_renderer_descriptorset_push_constant_1f(int window, int ds, float value, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, &value, sizeof(value), offset, stages);
}

// The int's bytes are pushed as they are, with no conversion to float, so the shader side has to
// read an integer.
bool tdn_renderer_descriptorset_push_constant_1i(int window, int ds, int value, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, &value, sizeof(value), offset, stages);
}

// values must point to at least four floats, since 4 * 4 = 16 bytes are read from it. With offset
// 16 the push covers bytes 16 to 31. Null is refused in push_on.
bool tdn_renderer_descriptorset_push_constant_4f(int window, int ds, float* values, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, values, 4 * sizeof(float), offset, stages);
}

// Reads four ints, 16 bytes, from values; an array shorter than that would be read past its end.
bool tdn_renderer_descriptorset_push_constant_4i(int window, int ds, int* values, unsigned long long offset,
                                                 int stages) {
    return push_on(window, ds, values, 4 * sizeof(int), offset, stages);
}

// Reads sixteen floats, 64 bytes, in the order the caller stored them; the matrix is not
// transposed on the way.
bool tdn_renderer_descriptorset_push_constant_4x4f(int window, int ds, float* values,
                                                   unsigned long long offset, int stages) {
    return push_on(window, ds, values, 16 * sizeof(float), offset, stages);
}

// Pushes the value of get_transform, whereas the fixed-function matrix load uses
// get_absolute_transform. The two are separate getters, so one must not be swapped for the other
// without checking the shaders.
bool tdn_renderer_descriptorset_push_constant_object_matrix(int window, int ds, int object_id,
                                                            unsigned long long offset, int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    auto* object = w ? dynamic_cast<tdc::Object*>(w->node(id_of(object_id), tdc::NODE_TYPE_OBJECT)) : nullptr;
    if (!object) return false;
    // Kept in a local so that data() points at storage that outlives the push.
    const tdc::mat4 transform = object->get_transform();
    return push(*w, nullptr, ds, transform.data(), sizeof(transform), offset, stages);
}

// Only the getter is chosen here; finding the camera, and failing when there is none, is done in
// push_camera_matrix.
bool tdn_renderer_descriptorset_push_constant_camera_view_matrix(int window, int ds, int camera_id,
                                                                 unsigned long long offset, int stages) {
    return push_camera_matrix(window, ds, camera_id, offset, stages, &tdc::Camera::get_view_matrix);
}

// The twin of the view form. A shader that wants both matrices needs two calls with offsets that
// do not overlap, for instance 0 and 64 when a matrix takes 64 bytes.
bool tdn_renderer_descriptorset_push_constant_camera_projection_matrix(int window, int ds, int camera_id,
                                                                       unsigned long long offset,
                                                                       int stages) {
    return push_camera_matrix(window, ds, camera_id, offset, stages, &tdc::Camera::get_projection_matrix);
}

// The command-list counterpart of the 4f form above: the same 16 bytes are read from values, but
// the push names a list.
bool tdn_renderer_push_constant_4f(int window, int command_list_id, int ds, float* values,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, values, 4 * sizeof(float), offset, stages);
}

// The float is pushed from this call's own parameter, so there is no pointer for the caller to
// keep alive.
bool tdn_renderer_push_constant_1f(int window, int command_list_id, int ds, float value,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, &value, sizeof(value), offset, stages);
}

// As with the other 1i form, the integer's bits go through unconverted.
bool tdn_renderer_push_constant_1i(int window, int command_list_id, int ds, int value,
                                   unsigned long long offset, int stages) {
    return push_on_list(window, command_list_id, ds, &value, sizeof(value), offset, stages);
}

// Needs no texture: count is passed on with the binding, and single elements are filled later
// through the texture-array update, which takes a handle and an element.
bool tdn_renderer_descriptorset_add_resource_empty_texture_array(int window, int ds, unsigned int count,
                                                                 unsigned long long binding, int stages,
                                                                 unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && handed_out(w->renderer->descriptorset_add_resource_empty_texture_array(id_of(ds), count,
                                                                                       binding, stages),
                           out_handle);
}

// Sets one element of the array that the handle names. Binding and stages are not asked for again,
// since they were given when the array was added.
bool tdn_renderer_descriptorset_update_resource_texture_array(int window, int ds, unsigned long long handle,
                                                              unsigned long long element, int texture_id,
                                                              int sampler_id) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::TextureData* data = w ? texture_data(*w, texture_id) : nullptr;
    if (!data) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return w->renderer->descriptorset_update_resource_texture_array(id_of(ds), handle, element, data,
                                                                    sampler);
}

// Adds a colour attachment of a render target, picked by color_index, together with a sampler. A
// missing target is traced and fails the call, unlike in the storage-image forms below.
bool tdn_renderer_descriptorset_add_resource_rt_color(int window, int ds, int render_target_id,
                                                      unsigned long long color_index, int sampler_id,
                                                      unsigned long long binding, int stages,
                                                      unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::GpuRenderTarget* target = w ? render_target(*w, render_target_id) : nullptr;
    if (!target) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return handed_out(w->renderer->descriptorset_add_resource_rt_color(id_of(ds), target, color_index,
                                                                       sampler, binding, stages),
                      out_handle);
}

// The target is looked up again by id, so the caller can point the same handle at another render
// target or another color_index.
bool tdn_renderer_descriptorset_update_resource_rt_color(int window, int ds, unsigned long long handle,
                                                         int render_target_id, unsigned long long color_index,
                                                         int sampler_id, unsigned long long binding,
                                                         int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::GpuRenderTarget* target = w ? render_target(*w, render_target_id) : nullptr;
    if (!target) return false;
    tdc::TextureSampler* sampler = w->renderer->texture_sampler_get_by_id(id_of(sampler_id));
    return w->renderer->descriptorset_update_resource_rt_color(id_of(ds), handle, target, color_index,
                                                               sampler, binding, stages);
}

// Three sources can be named: a storage image, a texture and a render target. The caller need not
// fill them all: an id that finds no texture becomes a null pointer without a trace, and this
// function makes no choice among the three.
bool tdn_renderer_descriptorset_add_resource_storage_image(int window, int ds, int storage_image_id,
                                                           int texture_id, int render_target_id,
                                                           unsigned long long color_index,
                                                           unsigned long long binding, int stages,
                                                           unsigned long long* out_handle) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    // The render target is fetched straight from the renderer, not through render_target(),
    // because that helper would trace a failure for a target the caller did not mean to name.
    return handed_out(
        w->renderer->descriptorset_add_resource_storage_image(
            id_of(ds), storage_image_id, texture_data_or_none(*w, texture_id),
            w->renderer->render_target_get_by_id(id_of(render_target_id)), color_index, binding, stages),
        out_handle);
}

// Resolves the three sources in the same lenient way as the add form, then returns the renderer's
// own verdict.
bool tdn_renderer_descriptorset_update_resource_storage_image(int window, int ds, unsigned long long handle,
                                                              int storage_image_id, int texture_id,
                                                              int render_target_id,
                                                              unsigned long long color_index,
                                                              unsigned long long binding, int stages) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w &&
           w->renderer->descriptorset_update_resource_storage_image(
               id_of(ds), handle, storage_image_id, texture_data_or_none(*w, texture_id),
               w->renderer->render_target_get_by_id(id_of(render_target_id)), color_index, binding, stages);
}

// raytracing is handed on as a plain number with no scene lookup, so the renderer is enough and
// the window itself is not needed.
bool tdn_renderer_descriptorset_add_raytracing_storage_image(int window, int ds,
                                                             unsigned long long raytracing,
                                                             unsigned long long binding, int stages,
                                                             unsigned long long* out_handle) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r &&
           handed_out(r->descriptorset_add_raytracing_storage_image(id_of(ds), raytracing, binding, stages),
                      out_handle);
}

// Returns what the renderer answers, whereas the add form reports success as soon as the handle
// has been passed back.
bool tdn_renderer_descriptorset_update_raytracing_storage_image(int window, int ds, unsigned long long handle,
                                                                unsigned long long raytracing,
                                                                unsigned long long binding, int stages) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r &&
           r->descriptorset_update_raytracing_storage_image(id_of(ds), handle, raytracing, binding, stages);
}

// Follows the same path as the ray tracing storage image: the number goes through untouched and
// the new handle comes back in out_handle.
bool tdn_renderer_descriptorset_add_raytracing_tlas(int window, int ds, unsigned long long raytracing,
                                                    unsigned long long binding, int stages,
                                                    unsigned long long* out_handle) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && handed_out(r->descriptorset_add_raytracing_tlas(id_of(ds), raytracing, binding, stages),
                           out_handle);
}

// The mesh must be found, or the renderer is not called. After that the result is true regardless,
// as the renderer's call gives nothing back to the caller.
bool tdn_renderer_descriptorset_push_geometry_core(int window, int ds, int mesh_id) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::MeshData* data = w ? mesh_data(*w, mesh_id) : nullptr;
    if (!data) return false;
    w->renderer->descriptorset_push_geometry_core(id_of(ds), data);
    return true;
}

// Takes no mesh id, unlike the vertex-buffer form below; which geometry is covered is left to the
// renderer.
bool tdn_renderer_descriptorset_add_all_geometry_cores_vertices(int window, int ds,
                                                                unsigned long long binding, int stages,
                                                                unsigned long long* out_handle) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && handed_out(r->descriptorset_add_all_geometry_cores_vertices(id_of(ds), binding, stages),
                           out_handle);
}

// The index counterpart of the function above. Each of the two returns a handle of its own, so a
// caller that uses both has to keep both.
bool tdn_renderer_descriptorset_add_all_geometry_cores_indices(int window, int ds, unsigned long long binding,
                                                               int stages, unsigned long long* out_handle) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && handed_out(r->descriptorset_add_all_geometry_cores_indices(id_of(ds), binding, stages),
                           out_handle);
}

namespace {

// Add is called as add(renderer, mesh data) and returns the new handle. It runs only after the
// mesh has been found, so the lambdas need no null checks.
template <class Add>
unsigned long long add_mesh_buffer(int window, int ds, int mesh_id, unsigned long long* out_handle, Add add) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    tdc::MeshData* data = w ? mesh_data(*w, mesh_id) : nullptr;
    if (!data) return 0;
    // The helper's constant true is dropped, since this family reports 1 or 0 as an unsigned long
    // long in place of a bool.
    handed_out(add(*w->renderer, data), out_handle);
    return 1;
}

}  // namespace

// The return value is a success flag, 1 or 0, and not the handle, although both have the same
// type; the handle arrives through out_handle.
unsigned long long tdn_renderer_descriptorset_add_resource_vertex_buffer(int window, int ds, int mesh_id,
                                                                         unsigned long long binding,
                                                                         int stages,
                                                                         unsigned long long* out_handle) {
    // Capturing by reference is fine because add_mesh_buffer calls the lambda before it returns
    // and does not store it.
    return add_mesh_buffer(window, ds, mesh_id, out_handle, [&](tdc::Renderer& r, tdc::MeshData* data) {
        return r.descriptorset_add_resource_vertex_buffer(id_of(ds), data, binding, stages);
    });
}

// Differs from the vertex form only in the renderer call inside the lambda; the 1 or 0 result has
// the same meaning.
unsigned long long tdn_renderer_descriptorset_add_resource_index_buffer(int window, int ds, int mesh_id,
                                                                        unsigned long long binding,
                                                                        int stages,
                                                                        unsigned long long* out_handle) {
    return add_mesh_buffer(window, ds, mesh_id, out_handle, [&](tdc::Renderer& r, tdc::MeshData* data) {
        return r.descriptorset_add_resource_index_buffer(id_of(ds), data, binding, stages);
    });
}
