// The engine's trackball and the projection of points to pixels.
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/camera.h"
#include "tdc/maths.h"
#include "tdn/aux_tools.h"

// Stores the radius and the size in the kernel's single trackball. There is no window parameter,
// so each call replaces the values for every user of it, and tdn_utils_trackball_get_orientation
// works on the same object.
bool tdn_utils_trackball_init(float radius, int width, int height) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return TDN_FAIL("the engine is not started");
    k->trackball.set(radius, width, height);
    return true;
}

bool tdn_utils_trackball_get_orientation(int x0, int y0, int x1, int y1, float* out) {
    if (!out) return TDN_FAIL("null output");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return TDN_FAIL("the engine is not started");
    // The quaternion is written straight into out, so the caller provides room for its four
    // floats.
    k->trackball.getRotationQuaternion(x0, y0, x1, y1, out);
    return true;
}

namespace {

// The camera (exactly a camera) and, when an object id is given, the object, both looked up in
// the current window's copy before either is judged; then the projection.
bool project(int camera_id, const int* object_id, const float* point, float* out,
             const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!point || !out) return tdn::fail_at(site, "null point or output");
    tdn::Window3d* w = tdn::window3d_or_fail(0, site);
    if (!w) return false;
    tdc::Node* c = w->node_of_type(static_cast<u32>(camera_id), tdc::NODE_TYPE_CAMERA, site);
    // No object id means no lookup at all, so o stays null without a trace.
    tdc::Node* o = object_id ? w->node(static_cast<u32>(*object_id), tdc::NODE_TYPE_OBJECT, site) : nullptr;
    // A null o has two meanings, no object wanted or a failed lookup, and object_id tells them
    // apart. Only the second stops the projection.
    if (!c || (object_id && !o)) return false;
    auto* camera = static_cast<tdc::Camera*>(c);
    const tdc::mat4 projection = camera->get_projection_matrix();
    const tdc::mat4 view = camera->get_view_matrix();
    // Without an object, a default-constructed matrix takes the place of the model transform.
    const tdc::mat4 model = o ? static_cast<tdc::Object*>(o)->get_absolute_transform() : tdc::mat4();
    const int* vp = camera->get_viewport();
    const tdc::Viewport viewport{vp[0], vp[1], vp[2], vp[3]};
    // The point is read as four floats, w included, even when the caller thinks of it as a 3D
    // position.
    const tdc::vec4 in(point[0], point[1], point[2], point[3]);
    tdc::vec4 result(0.0f, 0.0f, 0.0f, 1.0f);
    if (!tdc::Math::project_3d_to_2d_v2(projection, view, model, viewport, in, result))
        return tdn::fail_at(site,
                            "the point (%g, %g, %g, %g) does not project: on the camera's plane, or the "
                            "viewport has no area",
                            static_cast<double>(in.x), static_cast<double>(in.y), static_cast<double>(in.z),
                            static_cast<double>(in.w));
    // Only x and y are handed out, so two floats are enough for out. Each failure above returns
    // before this, leaving out as it was.
    out[0] = result.x;
    out[1] = result.y;
    return true;
}

}  // namespace

bool tdn_utils_project_3d_to_2d_v1(int camera_id, int object_id, float* point, float* out) {
    // The address of the parameter is never null, so the object is always looked up here: an id of
    // 0 that matches no object is a failure, not a request to project without one.
    return project(camera_id, &object_id, point, out);
}

bool tdn_utils_project_3d_to_2d_v2(int camera_id, float* point, float* out) {
    return project(camera_id, nullptr, point, out);
}
