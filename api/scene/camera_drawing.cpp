// The exported camera family: binding for drawing, the fixed-function matrices, the frustum and
// the flight path.
#include <algorithm>
#include <cmath>

#include "api/scene/camera_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/aux_shapes.h"
#include "tdc/camera.h"
#include "tdc/renderer.h"
#include "tdn/camera.h"

namespace {

using tdn::camera_at;
using tdn::current_camera;

// The window by the window-id rule, with its renderer; null (traced) without either.
tdn::Window3d* drawing_window(int window, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    // The call site is passed on, so a failed window lookup is traced against the function that
    // asked and not against this helper.
    tdn::Window3d* w = k ? tdn::scene_argument_window(k, static_cast<u32>(window), site) : nullptr;
    // The comma operator drops the result of fail_at and yields nullptr, because this function has
    // to return a pointer.
    if (w && !w->renderer)
        return tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str()), nullptr;
    return w;
}

// The camera in that window's copy, of the camera type exactly.
tdc::Camera* window_camera(tdn::Window3d* w, int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    // The lookup uses w->id, the id of the window already resolved, so the camera and the renderer
    // come from the same window. A null w gives null, which lets callers test the camera alone: a
    // camera in hand proves that w and its renderer exist.
    return w && k ? tdn::window3d_get_node_of_type_by_id<tdc::Camera>(k, w->id, static_cast<u32>(id),
                                                                      tdc::NODE_TYPE_CAMERA, site)
                  : nullptr;
}

// A null pointer tells the renderer call that a matrix was not asked for. An object fills the view
// slot with its own product whatever the view flag says: with both flags false and an object
// given, p is null and v is the model-view matrix.
void load_matrices(tdc::Renderer* r, tdc::Camera* c, bool projection, bool view, tdc::Object* object) {
    const float* p = projection ? c->get_projection_matrix_float_ptr() : nullptr;
    const float* v = view ? c->get_view_matrix_float_ptr() : nullptr;
    // Declared outside the if because v points into it until the load call at the end; a local
    // inside the block would be gone by then.
    tdc::mat4 model_view;
    if (object) {
        model_view = c->get_view_matrix() * object->get_absolute_transform();
        v = model_view.data();
    }
    r->load_fixed_function_matrices(p, v, 0, 0);
}

// The return value says whether the test ran, while its outcome goes to *inside as 1 or 0. The
// test is a plain function pointer, so the lambdas passed in cannot capture and receive the object
// as an argument.
bool check(tdc::Camera* c, int* inside, bool (*test)(tdc::Camera&, tdc::Object*), tdc::Object* object) {
    if (!c) return false;
    *inside = test(*c, object) ? 1 : 0;
    return true;
}

// The keys of the flight path: time and position.
constexpr tdc::SplineKey kSplineKeys[5] = {
    {0.0f, 0.0f, 20.0f, 10.0f},  {0.25f, -30.0f, 20.0f, 0.0f}, {0.5f, 0.0f, 10.0f, -30.0f},
    {0.75f, 30.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 20.0f, 30.0f},
};

// NaN needs its own test because std::clamp hands it back unchanged, both comparisons being false.
// As examples, 1.7 is clamped to 1.0 and lands on the last key, (0, 20, 30), and 0.25 lands on the
// second, (-30, 20, 0).
tdc::vec4 spline_point(float t) {
    // Times outside the keys are clamped (NaN reads 0).
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const tdc::vec3 p = tdc::catmull_rom_at(kSplineKeys, 5, t);
    return {p.x, p.y, p.z, 1.0f};
}

}  // namespace

bool tdn_camera_bind(int window, int id) {
    tdn::Window3d* w = drawing_window(window);
    tdc::Camera* c = window_camera(w, id);
    // One test covers a missing window, renderer and camera, since window_camera passes a null
    // window through as a null camera.
    if (!c) return false;
    // The four true values are the viewport, projection, view and current flags that
    // tdn_camera_bind_v2 leaves to its caller. Fixed function is on when the window's
    // first_context_flag is 0.
    return c->bind(w->renderer, true, true, true, true, w->first_context_flag == 0);
}

bool tdn_camera_bind_v2(int window, int id, bool viewport, bool projection, bool view, bool current,
                        bool fixed_function) {
    tdn::Window3d* w = drawing_window(window);
    tdc::Camera* c = window_camera(w, id);
    if (!c) return false;
    return c->bind(w->renderer, viewport, projection, view, current, fixed_function);
}

// No window is involved here, so the fixed-function choice comes from the camera's own state and
// not from a window's context flag. camera_at is a bare cast: the pointer must be the address of a
// tdc::Node that really is a camera.
bool tdn_camera_bind_ptr(void* renderer, void* camera) {
    tdc::Camera* c = camera_at(camera);
    if (!c || !renderer) return false;
    return c->bind(static_cast<tdc::Renderer*>(renderer), true, true, true, true,
                   c->get_use_fixed_mvp_matrices_state());
}

bool TDN_C_Camera_Load_GL2_Matrix(int window, int id, bool projection, bool view, int object) {
    tdn::Window3d* w = drawing_window(window);
    tdc::Camera* c = window_camera(w, id);
    // Past this test the kernel is known to exist too, as window_camera finds no camera without
    // one; the node lookup below relies on that.
    if (!c) return false;
    // An id that names no 3D object of this window is no failure: the view is loaded as it is.
    tdc::Node* node =
        tdn::window3d_get_core_node_by_id(tdn::engine_kernel(), w->id, static_cast<u32>(object));
    // The type is tested before the downcast. A node of another kind leaves o null, and
    // load_matrices then uses the plain view.
    tdc::Object* o =
        node && node->is_type_of(tdc::NODE_TYPE_OBJECT) ? static_cast<tdc::Object*>(node) : nullptr;
    load_matrices(w->renderer, c, projection, view, o);
    return true;
}

bool TDN_C_Camera_Load_GL2_Matrix_ptr(void* renderer, void* camera, bool projection, bool view,
                                      void* object) {
    tdc::Camera* c = camera_at(camera);
    if (!c || !renderer) return false;
    // The object goes from void* through tdc::Node*, so callers must pass a node address; null
    // means that the view is loaded without an object transform.
    load_matrices(static_cast<tdc::Renderer*>(renderer), c, projection, view,
                  object ? static_cast<tdc::Object*>(static_cast<tdc::Node*>(object)) : nullptr);
    return true;
}

bool tdn_camera_frustum_update(int id) {
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    c->frustum_update(nullptr, nullptr);
    return true;
}

bool tdn_camera_frustum_check_point(int id, float x, float y, float z, int* inside) {
    // The answer pointer is tested before the lookup, so later code can write through it without
    // another test.
    if (!inside) return TDN_FAIL("no place for the answer of camera %d", id);
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    *inside = c->frustum_check_point({x, y, z, 1.0f}) ? 1 : 0;
    return true;
}

// The radius comes before the centre here, while the camera's own method takes the centre first.
bool tdn_camera_frustum_check_sphere(int id, float radius, float x, float y, float z, int* inside) {
    if (!inside) return TDN_FAIL("no place for the answer of camera %d", id);
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    *inside = c->frustum_check_sphere({x, y, z, 1.0f}, radius) ? 1 : 0;
    return true;
}

bool tdn_camera_frustum_check_object_sphere(int id, int object, int* inside) {
    if (!inside) return TDN_FAIL("no place for the answer of camera %d", id);
    tdc::Camera* c = current_camera(id);
    tdn::Kernel* k = tdn::engine_kernel();
    // The object is looked up only once a camera is found, which also proves that k is not null.
    // Window 0 matches current_camera, so both nodes come from the same window.
    tdc::Object* o = c ? tdn::window3d_get_object_node_by_id(k, 0, static_cast<u32>(object)) : nullptr;
    return o && check(
                    c, inside,
                    [](tdc::Camera& cam, tdc::Object* obj) {
                        return cam.frustum_check_sphere(obj->get_absolute_bounding_volume_center(),
                                                        obj->get_absolute_bounding_sphere_radius());
                    },
                    o);
}

bool tdn_camera_frustum_check_object_aa_box(int id, int object, int* inside) {
    if (!inside) return TDN_FAIL("no place for the answer of camera %d", id);
    tdc::Camera* c = current_camera(id);
    tdn::Kernel* k = tdn::engine_kernel();
    tdc::Object* o = c ? tdn::window3d_get_object_node_by_id(k, 0, static_cast<u32>(object)) : nullptr;
    return o && check(
                    c, inside,
                    [](tdc::Camera& cam, tdc::Object* obj) {
                        // The box is rebuilt from its centre and full size. A centre of (10, 0, 0)
                        // and a size of (4, 2, 2) give a half of (2, 1, 1) and corners (8, -1, -1)
                        // and (12, 1, 1).
                        const tdc::vec4 centre = obj->get_absolute_bounding_volume_center();
                        const tdc::vec4 half = obj->get_absolute_bounding_box_size() * 0.5f;
                        return cam.frustum_check_aa_box(centre - half, centre + half);
                    },
                    o);
}

bool tdn_camera_spline(int id, float t) {
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    const tdc::vec4 p = spline_point(t);
    // Only the position is set from the path; for t = 0.5 it is (0, 10, -30).
    c->set_position(p.x, p.y, p.z, 1.0f);
    return true;
}
