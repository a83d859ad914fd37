/*
 * Drives the renderer's fixed-function state: matrices, lights, materials, texturing, depth bias
 * and shadow-mapping passes. Most functions resolve a window id to its renderer through
 * on_renderer and make one call there; the _ptr forms start from a renderer pointer instead.
 * Lights and materials go through two helpers that copy the caller's four floats. The matrix
 * functions share load_matrices, which combines camera and object, and the light pass gathers its
 * camera and program itself. Camera and program ids that find nothing are no error: the call goes
 * on without them.
 */
#include "tdn/fixed_function.h"

#include "api/renderer/renderer_access.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "tdc/camera.h"
#include "tdc/math.h"
#include "tdc/node.h"

namespace {

using tdn::on_renderer;
using tdn::on_renderer_ptr;

// A node of the registry when its own type is `type`; none, not traced, otherwise.
tdc::Node* quiet_node(tdn::SceneRegistry* registry, int id, tdc::u32 type) {
    // Ids start at 1 here. Turning away zero and negatives before the cast keeps -1 from being
    // looked up as 4294967295.
    if (!registry || id <= 0) return nullptr;
    tdc::Node* n = tdn::scene_registry_get_core_node(registry, static_cast<tdc::u32>(id));
    // The type is compared with ==, so a node of a derived type does not pass. Callers rely on
    // this when they static_cast the result to Camera or GpuProgram.
    return n && n->get_type() == type ? n : nullptr;
}

// A light or material operation with a copy of the caller's four floats; null is the caller's
// failure.
using LightOperation = bool (tdc::Renderer::*)(tdc::u32, const tdc::f32*);
using MaterialOperation = bool (tdc::Renderer::*)(const tdc::f32*, tdc::i32);

// The member pointer selects which light property is set, so the four public functions differ in
// that argument alone. values must hold at least four floats.
bool set_light(int window, unsigned int light, const float* values, LightOperation operation,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!values)
        return tdn::fail_at(site, "no values for light %u (%s)", light, tdn::window3d_label(window).c_str());
    // Copied only after the null check. The array lives until on_renderer has returned, which
    // covers the renderer call inside the lambda.
    const tdc::f32 copy[4] = {values[0], values[1], values[2], values[3]};
    return on_renderer(
        window, [&](tdc::Renderer& r) { (r.*operation)(light, copy); }, site);
}

// Mirrors set_light, but a material operation takes the values first and the face second, where a
// light operation takes the light index first.
bool set_material(int window, const float* rgba, int face, MaterialOperation operation,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!rgba) return tdn::fail_at(site, "no colour (%s)", tdn::window3d_label(window).c_str());
    const tdc::f32 copy[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return on_renderer(
        window, [&](tdc::Renderer& r) { (r.*operation)(copy, face); }, site);
}

// Steps 2 to 5 of the matrix load: the camera's matrices as the flags ask, the object's absolute
// transform after the view; the modelview lives on this call's stack.
void load_matrices(tdc::Renderer& r, tdc::Camera* camera, bool projection, bool view, tdc::Object* object) {
    // A null pointer means that this matrix is not supplied, either because there is no camera or
    // because the flag is off.
    const tdc::f32* projection_ptr =
        camera && projection ? camera->get_projection_matrix_float_ptr() : nullptr;
    const tdc::f32* view_ptr = camera && view ? camera->get_view_matrix_float_ptr() : nullptr;
    tdc::mat4 modelview;
    if (object) {
        // view_ptr is only set when there is a camera, so camera can be dereferenced in the first
        // branch. The order of the product matters: the view stands on the left and the object's
        // transform on the right. Without a view the object's transform is used alone.
        modelview = view_ptr ? camera->get_view_matrix() * object->get_absolute_transform()
                             : object->get_absolute_transform();
        // From here view_ptr refers to the local matrix, so an object leads to a modelview being
        // loaded even when view is false. With neither a view nor an object it stays null.
        view_ptr = modelview.data();
    }
    r.load_fixed_function_matrices(projection_ptr, view_ptr, 0, 0);
}

}  // namespace

// The window argument appears only in failure messages; the renderer used is that of the window
// created by the calling thread. Calling this from another thread therefore reaches another window
// or fails.
bool tdn_renderer_update_fixed_mvp_matrices(int window, int camera, bool projection, bool view, int object) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return TDN_FAIL("no kernel (%s)", tdn::window3d_label(window).c_str());
    // The calling thread's window, whatever the id names.
    tdn::Window3d* w = tdn::kernel_find_window3d_created_by_calling_thread(kernel);
    if (!w) return TDN_FAIL("the calling thread created no window (window %d asked for)", window);
    if (!w->renderer) return TDN_FAIL("%s has no renderer", tdn::window3d_label(*w).c_str());
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(kernel);
    // The static_cast is valid because quiet_node returns only nodes whose type is exactly the
    // camera type.
    auto* c = static_cast<tdc::Camera*>(quiet_node(scene, camera, tdc::NODE_TYPE_CAMERA));
    tdc::Node* o = object > 0 && scene
                       ? tdn::scene_registry_get_core_node(scene, static_cast<tdc::u32>(object))
                       : nullptr;
    // is_type_of is used here instead of quiet_node's equality test, so the object is not held to
    // one exact type. Any other node counts as no object, and the camera's matrices are still
    // loaded.
    auto* obj = o && o->is_type_of(tdc::NODE_TYPE_OBJECT) ? static_cast<tdc::Object*>(o) : nullptr;
    load_matrices(*w->renderer, c, projection, view, obj);
    return true;
}

// The void pointers are cast without a type check, so they must really be a Camera and an Object.
// Null is accepted for either and means that it takes no part, as in the id form.
bool tdn_renderer_update_fixed_mvp_matrices_ptr(void* renderer, void* camera, bool projection, bool view,
                                                void* object) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) {
        load_matrices(r, static_cast<tdc::Camera*>(camera), projection, view,
                      static_cast<tdc::Object*>(object));
    });
}

bool tdn_renderer_light_set_ambient(int window, unsigned int light, float* rgba) {
    return set_light(window, light, rgba, &tdc::Renderer::light_set_ambient);
}
bool tdn_renderer_light_set_diffuse(int window, unsigned int light, float* rgba) {
    return set_light(window, light, rgba, &tdc::Renderer::light_set_diffuse);
}
bool tdn_renderer_light_set_specular(int window, unsigned int light, float* rgba) {
    return set_light(window, light, rgba, &tdc::Renderer::light_set_specular);
}
// Takes four components like the colours, and they are passed on unchanged, w included.
bool tdn_renderer_light_set_position(int window, unsigned int light, float* xyzw) {
    return set_light(window, light, xyzw, &tdc::Renderer::light_set_position);
}
bool tdn_renderer_material_set_ambient(int window, float* rgba, int face) {
    return set_material(window, rgba, face, &tdc::Renderer::material_set_ambient);
}
bool tdn_renderer_material_set_diffuse(int window, float* rgba, int face) {
    return set_material(window, rgba, face, &tdc::Renderer::material_set_diffuse);
}
bool tdn_renderer_material_set_specular(int window, float* rgba, int face) {
    return set_material(window, rgba, face, &tdc::Renderer::material_set_specular);
}
// A single number with no face argument, so it skips set_material and its copy.
bool tdn_renderer_material_set_shininess(int window, float shininess) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.material_set_shininess(shininess); });
}

bool tdn_renderer_light_model_double_side(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_two_sided_light_model(enabled); });
}

bool tdn_renderer_set_texture2d_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_texture2d_state(enabled); });
}
bool tdn_renderer_set_texture2d_state_ptr(void* renderer, bool enabled) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_texture2d_state(enabled); });
}

bool tdn_renderer_set_depth_bias_factors(int window, float first_factor, float second_factor) {
    return on_renderer(window,
                       [&](tdc::Renderer& r) { r.set_depth_bias_factors(first_factor, second_factor); });
}
bool tdn_renderer_set_depth_bias_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_bias_state(enabled); });
}

// Only a missing window or renderer makes this fail; a camera or program that is not found is
// replaced by a default.
bool tdn_renderer_shadow_mapping_prepare_light_pass(int window, int render_target, unsigned int value,
                                                    int camera, int program) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    tdc::Renderer& r = *w->renderer;
    tdc::RenderTarget* target = r.get_render_target(static_cast<tdc::u32>(render_target));
    tdn::SceneRegistry* registry = w->registry.get();
    // Identity without a camera. The matrices live on this call's stack: the renderer copies what
    // it keeps.
    tdc::mat4 projection;
    tdc::mat4 view;
    // Both matrices come from the same camera or both keep their initial value, so the renderer
    // does not get a mix.
    if (auto* c = static_cast<tdc::Camera*>(quiet_node(registry, camera, tdc::NODE_TYPE_CAMERA))) {
        projection = c->get_projection_matrix();
        view = c->get_view_matrix();
    }
    // Stays null when the id names no GPU program, and is passed on in that state.
    tdc::GpuProgramData* data = nullptr;
    if (tdc::Node* p = quiet_node(registry, program, tdc::NODE_TYPE_GPU_PROGRAM))
        data = static_cast<tdc::GpuProgram*>(p)->get_data();
    r.shadow_mapping_prepare_light_pass(target, value, projection.data(), view.data(), data);
    return true;
}

// Without a window or renderer nothing is called, and that is no success.
bool tdn_renderer_shadow_mapping_finish_light_pass(int window, int render_target, unsigned int value) {
    // The target is looked up inside the lambda because the renderer is only at hand there.
    return on_renderer(window, [&](tdc::Renderer& r) {
        r.shadow_mapping_finish_light_pass(r.get_render_target(static_cast<tdc::u32>(render_target)), value);
    });
}

bool tdn_renderer_shadow_mapping_enable_zpass_states(int window) {
    return on_renderer(window, [](tdc::Renderer& r) { r.shadow_mapping_enable_zpass_states(); });
}
bool tdn_renderer_shadow_mapping_disable_zpass_states(int window) {
    return on_renderer(window, [](tdc::Renderer& r) { r.shadow_mapping_disable_zpass_states(); });
}
bool tdn_renderer_shadow_mapping_enable_zpass_states_v2(int window, int value) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.shadow_mapping_enable_zpass_states_v2(value); });
}
bool tdn_renderer_shadow_mapping_disable_zpass_states_v2(int window, int value) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.shadow_mapping_disable_zpass_states_v2(value); });
}
