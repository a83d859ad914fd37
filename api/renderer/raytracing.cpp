// Ray tracing: the engine chooses the window and renderer, turns ids into the renderer's objects,
// computes instance transforms, and forwards; the renderer does the work.

#include "tdn/raytracing.h"

#include "api/renderer/renderer_access.h"
#include "api/renderer/vk_device_info.h"
#include "engine/scene_registry.h"
#include "tdc/node.h"

namespace {

using tdn::CallSite;
using ull = unsigned long long;
using tdc::u32;
using tdc::u64;

// A property getter of the renderer: (GPU, name, out value).
template <class T>
using Getter = bool (tdc::RaytracingOps::*)(tdc::RendererGpu*, const char*, T*);

// A property through `r` (null: none) into the caller's value, written when the renderer answers;
// the callers have checked the name.
template <class T, class Caller>
bool property(tdc::Renderer* r, ull gpu, const char* name, Caller* value, Getter<T> getter) {
    if (!r) return false;
    // The getter fills a local of its own type T, because the caller's variable may be of another
    // type, as with u64 against unsigned long long; the assignment below converts it.
    T v = 0;
    // The getter is a member pointer of RaytracingOps called through a Renderer, which relies on
    // Renderer deriving from that class. When it answers false, the caller's value stays as it
    // was.
    if (!(r->*getter)(tdn::gpu_by_index(r, gpu), name, &v)) return false;
    // A null value pointer is allowed; the call then only tells whether the renderer answered for
    // that name.
    if (value) *value = v;
    return true;
}

// Callers name T themselves, which fixes the getter's type, while Caller is deduced from the
// output pointer. The site is handed on so that a failure is reported against the caller and not
// against this helper.
template <class T, class Caller>
bool window_property(int window, ull gpu, const char* name, Caller* value, Getter<T> getter,
                     const CallSite& site = CallSite::current()) {
    // Tested before the renderer is looked up, so a null name never reaches a getter.
    if (!name) return tdn::fail_at(site, "no property name (%s)", tdn::window3d_label(window).c_str());
    return property(tdn::renderer_or_fail(window, site), gpu, name, value, getter);
}

// Same path as window_property, except that the renderer comes from vk_windowless and so no window
// id is needed. The argument order differs too: the name comes first and the GPU index third.
template <class T, class Caller>
bool windowless_property(const char* name, Caller* value, ull gpu, Getter<T> getter,
                         const CallSite& site = CallSite::current()) {
    if (!name) return tdn::fail_at(site, "no property name");
    return property(tdn::vk_windowless(site), gpu, name, value, getter);
}

// The mesh of that id in the window's scene, or none; quiet, since the instance functions fall
// back to their other arguments.
tdc::Mesh* mesh_of(tdn::Window3d& w, int id) {
    // The signed id is reinterpreted as unsigned, so -1 is looked up as 4294967295.
    tdc::Node* n = tdn::scene_registry_get_core_node(w.registry.get(), static_cast<u32>(id));
    // The null test must come first, since the type query is a call on the node. A node of another
    // type gives null, just like an unknown id.
    return n && n->is_type_of(tdc::NODE_TYPE_MESH) ? dynamic_cast<tdc::Mesh*>(n) : nullptr;
}

// The mesh's data for the mesh operations: false (traced) for an id that names no mesh.
template <class Op>
bool with_mesh(int window, int mesh_id, Op op, const CallSite& site = CallSite::current()) {
    // Window first, mesh second, because the mesh is looked up in the registry of that window.
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window, site);
    if (!w) return false;
    tdc::Mesh* mesh = mesh_of(*w, mesh_id);
    if (!mesh) return tdn::fail_at(site, "no mesh %d in %s", mesh_id, tdn::window3d_label(*w).c_str());
    // The result of op is not looked at: true means only that it ran. Operations with an answer of
    // their own store it in a captured variable.
    op(*w->renderer, *mesh);
    return true;
}

// The given parts of an instance transform.
struct TransformArgs {
    // The sources have a fixed precedence: an object id that names a mesh wins, then the matrix,
    // then the separate parts. The pointers are borrowed and read during the call; position,
    // euler_angles and scale need three floats, quaternion four.
    int object_id;
    const float* matrix;
    const float* position;
    const float* euler_angles;
    const float* quaternion;
    const float* scale;
    int order;
};

// The instance transform of `a` into `m`; false (traced) when it must be composed and position or
// scale is missing.
bool instance_transform(tdn::Window3d& w, const TransformArgs& a, tdc::mat4* m,
                        const CallSite& site = CallSite::current()) {
    *m = tdc::mat4();
    // Takes the mesh's transform as it is at this moment, even when a matrix or parts were passed
    // as well.
    if (tdc::Mesh* mesh = mesh_of(w, a.object_id)) {
        *m = mesh->get_absolute_transform();
        return true;
    }
    // A given matrix is used whole; position, rotation, scale and order are then not read.
    if (a.matrix) {
        *m = tdc::mat4(a.matrix);
        return true;
    }
    // Rotation may be left out, position and scale may not. With both missing, the message names
    // the position.
    if (!a.position || !a.scale)
        return tdn::fail_at(site, "no %s for the instance transform (%s)", a.position ? "scale" : "position",
                            tdn::window3d_label(w).c_str());
    tdc::mat4 t, r, s;
    t.init_translate(a.position[0], a.position[1], a.position[2]);
    // With both rotations given, the two calls work on the same matrix one after the other, the
    // quaternion last.
    if (a.euler_angles) r.init_euler_angles(a.euler_angles[0], a.euler_angles[1], a.euler_angles[2]);
    if (a.quaternion)
        r.from_quat(tdc::quat(a.quaternion[0], a.quaternion[1], a.quaternion[2], a.quaternion[3]));
    s.init_scale(a.scale[0], a.scale[1], a.scale[2]);
    // Matrix products do not commute, so the order matters. Rotation aside, with scale 2 and
    // position (1, 0, 0), one of the orders 0 and 3 leaves the offset at 1 and the other doubles
    // it to 2. A value outside 0 to 3 keeps the default matrix stored at the top, and the call
    // still succeeds.
    switch (a.order) {
        case 0:
            *m = (t * r) * s;
            break;
        case 1:
            *m = (r * t) * s;
            break;
        case 2:
            *m = (t * s) * r;
            break;
        case 3:
            *m = (r * s) * t;
            break;
        default:
            break;
    }
    return true;
}

// The window with its renderer and the instance transform; null when either is missing.
tdn::Window3d* transform_window(int window, const TransformArgs& a, tdc::mat4* m,
                                const CallSite& site = CallSite::current()) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window, site);
    // A null result does not mean that m is untouched, since instance_transform resets it before
    // its checks.
    return w && instance_transform(*w, a, m, site) ? w : nullptr;
}

// Pipeline states and command lists are looked up in the renderer that will receive them, from
// inside the operation, so objects of different windows' renderers are not mixed.
tdc::PipelineStateRecord* pipeline_of(tdc::Renderer& r, int id) {
    return r.pipeline_state_get_by_id(static_cast<u32>(id));
}
tdc::CommandList* list_of(tdc::Renderer& r, int id) { return r.command_list_get_by_id(static_cast<u32>(id)); }

// The renderer's answer of `op(renderer)`; false without a window.
template <class Op>
bool answered(int window, Op op, const CallSite& site = CallSite::current()) {
    // The operation runs before this returns, which is why the lambdas below may capture their
    // arguments by reference.
    tdc::Renderer* r = tdn::renderer_or_fail(window, site);
    return r && op(*r);
}

}  // namespace

// ---- Properties ----

bool tdn_renderer_vk_raytracing_get_property_value_nv(int window_id, ull gpu_index, char const* name,
                                                      unsigned int* value) {
    return window_property<u32>(window_id, gpu_index, name, value,
                                &tdc::RaytracingOps::vk_raytracing_get_property_value_nv);
}
bool tdn_renderer_vk_raytracing_pipeline_get_property_value_u32(int window_id, ull gpu_index,
                                                                char const* name, unsigned int* value) {
    return window_property<u32>(window_id, gpu_index, name, value,
                                &tdc::RaytracingOps::vk_raytracing_pipeline_get_property_value_u32);
}
bool tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u32(int window_id, ull gpu_index,
                                                                              char const* name,
                                                                              unsigned int* value) {
    return window_property<u32>(
        window_id, gpu_index, name, value,
        &tdc::RaytracingOps::vk_raytracing_acceleration_structure_get_property_value_u32);
}
bool tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u64(int window_id, ull gpu_index,
                                                                              char const* name, ull* value) {
    // The 64-bit variant names u64 for the getter while the caller's pointer is unsigned long
    // long; the two need not be the same type.
    return window_property<u64>(
        window_id, gpu_index, name, value,
        &tdc::RaytracingOps::vk_raytracing_acceleration_structure_get_property_value_u64);
}
// The window parameter is unnamed and has no effect in the windowless variants; it only keeps
// their signatures in line with the window ones.
bool tdn_vk_raytracing_get_property_value_nv(int, ull gpu_index, char const* name, unsigned int* value) {
    return windowless_property<u32>(name, value, gpu_index,
                                    &tdc::RaytracingOps::vk_raytracing_get_property_value_nv);
}
bool tdn_vk_raytracing_pipeline_get_property_value_u32(int, ull gpu_index, char const* name,
                                                       unsigned int* value) {
    return windowless_property<u32>(name, value, gpu_index,
                                    &tdc::RaytracingOps::vk_raytracing_pipeline_get_property_value_u32);
}
bool tdn_vk_raytracing_acceleration_structure_get_property_value_u32(int, ull gpu_index, char const* name,
                                                                     unsigned int* value) {
    return windowless_property<u32>(
        name, value, gpu_index,
        &tdc::RaytracingOps::vk_raytracing_acceleration_structure_get_property_value_u32);
}
bool tdn_vk_raytracing_acceleration_structure_get_property_value_u64(int, ull gpu_index, char const* name,
                                                                     ull* value) {
    return windowless_property<u64>(
        name, value, gpu_index,
        &tdc::RaytracingOps::vk_raytracing_acceleration_structure_get_property_value_u64);
}

// ---- The object and its acceleration structures ----

ull tdn_renderer_vk_raytracing_new(int window_id, ull gpu_index) {
    // Without a renderer the answer is 0. Otherwise the renderer's value is returned unchanged and
    // is the handle that the functions below pass back to it.
    tdc::Renderer* r = tdn::renderer_or_fail(window_id);
    return r ? r->vk_raytracing_new(tdn::gpu_by_index(r, gpu_index)) : 0;
}

bool tdn_renderer_vk_raytracing_build_mesh_blas(int window_id, ull handle, int mesh_id) {
    bool ok = false;
    // Two results are joined: with_mesh tells whether the operation ran, ok what the renderer
    // answered. The operand order matters, because ok is set during the left call; read first, it
    // would still be false.
    return with_mesh(window_id, mesh_id,
                     [&](tdc::Renderer& r, tdc::Mesh& m) {
                         ok = r.vk_raytracing_build_mesh_blas(handle, m.get_mesh_data());
                     }) &&
           ok;
}

bool tdn_renderer_vk_raytracing_build_mesh_tlas(int window_id, ull handle, int mesh_id) {
    bool ok = false;
    // Beyond what the BLAS variant passes, the renderer gets the mesh's absolute transform as it
    // is at the time of this call.
    return with_mesh(window_id, mesh_id,
                     [&](tdc::Renderer& r, tdc::Mesh& m) {
                         ok = r.vk_raytracing_build_mesh_tlas(handle, m.get_mesh_data(),
                                                              m.get_absolute_transform());
                     }) &&
           ok;
}

ull tdn_renderer_vk_raytracing_blas_add_geometry(int window_id, ull handle, int mesh_id) {
    // Stays 0 when the window or the mesh is missing, so the bool of with_mesh can be dropped;
    // with_mesh has already reported a missing mesh.
    u64 value = 0;
    with_mesh(window_id, mesh_id, [&](tdc::Renderer& r, tdc::Mesh& m) {
        value = r.vk_raytracing_blas_add_geometry(handle, m.get_mesh_data());
    });
    return value;
}

// Takes no mesh, unlike the build_mesh_blas function; meshes are given to the handle through
// blas_add_geometry.
bool tdn_renderer_vk_raytracing_build_blas(int window_id, ull handle) {
    return answered(window_id, [&](tdc::Renderer& r) { return r.vk_raytracing_build_blas(handle); });
}

// ---- Instances and the top level ----

bool tdn_renderer_raytracing_tlas_add_instance_data(int window_id, ull handle, int object_id, float* matrix,
                                                    float* position, float* euler_angles, float* quaternion,
                                                    float* scale, int order, unsigned int value_1,
                                                    unsigned int value_2, unsigned int value_3,
                                                    unsigned int* instance_index) {
    tdc::mat4 m;
    // The braces fill TransformArgs in the order of its declaration. Five of the fields are float
    // pointers, so two of them swapped here would still compile and give a wrong transform.
    tdn::Window3d* w = transform_window(
        window_id, {object_id, matrix, position, euler_angles, quaternion, scale, order}, &m);
    if (!w) return false;
    const u32 index = w->renderer->raytracing_tlas_add_instance_data(handle, m, value_1, value_2, value_3);
    // The index is what the update function below takes to address this instance; a caller that
    // passes null here has no way to learn it from this call.
    if (instance_index) *instance_index = index;
    return true;
}

bool tdn_renderer_raytracing_tlas_update_instance_transform(int window_id, ull handle,
                                                            unsigned int instance_index, int object_id,
                                                            float* matrix, float* position,
                                                            float* euler_angles, float* quaternion,
                                                            float* scale, int order) {
    tdc::mat4 m;
    // The transform follows the same precedence as when the instance was added. Passing the id of
    // a mesh that has moved therefore reads its new absolute transform.
    tdn::Window3d* w = transform_window(
        window_id, {object_id, matrix, position, euler_angles, quaternion, scale, order}, &m);
    if (!w) return false;
    // No answer is taken from the renderer here, so true says that the transform was made and
    // handed over.
    w->renderer->raytracing_tlas_update_instance_transform(handle, instance_index, m);
    return true;
}

bool tdn_renderer_vk_raytracing_build_tlas(int window_id, ull handle, bool update) {
    return answered(window_id, [&](tdc::Renderer& r) { return r.vk_raytracing_build_tlas(handle, update); });
}

bool tdn_renderer_vk_raytracing_update_tlas_instances(int window_id, ull handle) {
    return answered(window_id,
                    [&](tdc::Renderer& r) { return r.vk_raytracing_update_tlas_instances(handle); });
}

// ---- Pipeline, shader binding table and trace ----

bool tdn_renderer_vk_raytracing_set_ray_recursion_depth(int window_id, ull handle, unsigned int depth) {
    // Vulkan fixes the recursion depth when a ray tracing pipeline is created, so the depth has to
    // be set before the pipeline build. It is passed on without a clamp, though devices have a
    // limit that may be as low as 1.
    return answered(window_id,
                    [&](tdc::Renderer& r) { return r.vk_raytracing_set_ray_recursion_depth(handle, depth); });
}

bool tdn_renderer_vk_raytracing_pipeline_build(int window_id, ull handle, int pipeline_state_id, int value_1,
                                               int value_2) {
    return answered(window_id, [&](tdc::Renderer& r) {
        // The pipeline state id is one given out by tdn_renderer_pipeline_state_create; the record
        // is resolved first, while the handle goes through as it is.
        return r.vk_raytracing_pipeline_build(handle, pipeline_of(r, pipeline_state_id), value_1, value_2);
    });
}

// Takes no ray tracing handle: the command list and the pipeline state are all that the renderer
// is given.
bool tdn_renderer_vk_raytracing_pipeline_bind(int window_id, int command_list_id, int pipeline_state_id) {
    return answered(window_id, [&](tdc::Renderer& r) {
        return r.vk_raytracing_pipeline_bind(list_of(r, command_list_id), pipeline_of(r, pipeline_state_id));
    });
}

bool tdn_renderer_vk_raytracing_descriptor_set_bind(int window_id, int command_list_id,
                                                    int descriptor_set_id) {
    return answered(window_id, [&](tdc::Renderer& r) {
        // The descriptor set travels as its plain id, whereas the command list is resolved to its
        // object first.
        return r.vk_raytracing_descriptor_set_bind(list_of(r, command_list_id), descriptor_set_id);
    });
}

// In Vulkan the table's entries are shader group handles read from a finished pipeline, so the
// pipeline build has to come before this.
bool tdn_renderer_vk_raytracing_shader_binding_table_build(int window_id, ull handle, int pipeline_state_id) {
    return answered(window_id, [&](tdc::Renderer& r) {
        return r.vk_raytracing_shader_binding_table_build(handle, pipeline_of(r, pipeline_state_id));
    });
}

// A trace uses what is bound on the command list, so pipeline and descriptor set are bound on that
// same list beforehand.
bool tdn_renderer_vk_raytracing_raytrace(int window_id, int command_list_id, ull handle, unsigned int width,
                                         unsigned int height, int render_target_id, ull color_index) {
    return answered(window_id, [&](tdc::Renderer& r) {
        // Command list and render target are resolved from their ids in this renderer; handle,
        // size and color_index pass through unchanged.
        return r.vk_raytracing_raytrace(list_of(r, command_list_id), handle, width, height,
                                        r.render_target_get_by_id(static_cast<u32>(render_target_id)),
                                        color_index);
    });
}
