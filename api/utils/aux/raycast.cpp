// The exported rays: through a pixel of a camera's view, and against an object. Rays, ray casters
// and intersections are made afresh for each call.
#include "tdc/raycast.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/camera.h"
#include "tdn/aux_tools.h"

int tdn_utils_raycast_get_ray(int window, int x, int y, int camera_id, float* origin, float* direction,
                              int mode) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return 0;
    // The lookup asks for a camera node, which is what makes the cast valid; another kind of node
    // or an unknown id ends the call with 0.
    auto* camera =
        static_cast<tdc::Camera*>(w->node_of_type(static_cast<u32>(camera_id), tdc::NODE_TYPE_CAMERA));
    if (!camera) return 0;
    // Mode 1 takes the orthographic path; any other value takes the general one.
    tdc::RayCaster caster;
    tdc::Ray ray;
    const bool made =
        mode == 1 ? caster.get_ray_ortho_cam(camera, x, y, ray) : caster.get_ray(camera, x, y, ray);
    if (!made) {
        TDN_FAIL(
            "no ray through pixel (%d, %d) of camera %d: its viewport has no area or its view no inverse", x,
            y, camera_id);
        return 0;
    }
    // Either output may be null when the caller does not need it. Both are written only after the
    // ray was made, so a failed call leaves them untouched.
    if (origin) {
        origin[0] = ray.origin.x;
        origin[1] = ray.origin.y;
        origin[2] = ray.origin.z;
    }
    if (direction) {
        direction[0] = ray.direction.x;
        direction[1] = ray.direction.y;
        direction[2] = ray.direction.z;
    }
    return 1;
}

int tdn_utils_raycast_object(int window, float* origin, float* direction, int object_id,
                             unsigned long long* index, float* distance, float* point, bool triangles) {
    if (!origin || !direction) {
        TDN_FAIL("null ray origin or direction");
        return 0;
    }
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return 0;
    auto* object = static_cast<tdc::Object*>(w->node(static_cast<u32>(object_id), tdc::NODE_TYPE_OBJECT));
    if (!object) return 0;
    tdc::RayCaster caster;
    tdc::Ray ray;
    // The origin is a point (w = 1) and the direction a vector (w = 0), so a 4 x 4 transform would
    // translate the first but not the second.
    ray.origin = {origin[0], origin[1], origin[2], 1.0f};
    ray.direction = {direction[0], direction[1], direction[2], 0.0f};
    tdc::RayObjectIntersection hit;
    // A miss returns 0 like the failures above, with no message from this function, and leaves the
    // outputs unwritten. The script entry turns any 0 into a single -1.
    if (!caster.cast_ray_object_v2(ray, object, hit, triangles)) return 0;
    // Each result is optional, so a plain hit test can pass null for all three.
    if (distance) *distance = hit.distance;
    if (index) *index = hit.index;
    if (point) {
        point[0] = hit.point.x;
        point[1] = hit.point.y;
        point[2] = hit.point.z;
    }
    return 1;
}
