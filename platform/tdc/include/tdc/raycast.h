#pragma once
// Rays through a pixel of a camera's view and their intersection with a 3D object. Pixels are
// given as the host reports the mouse: x right and y down from the top-left corner of the
// camera's viewport (tdc::Math::project_3d_to_2d_v2 answers the same pixels, so that the ray
// through the pixel of a projected point passes through that point).

#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

class Camera;
class Object;

// An origin and a unit direction (x, y, z of each are read; w is 1 and 0).
struct Ray {
    vec4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    vec4 direction{0.0f, 0.0f, -1.0f, 0.0f};
};

// The nearest hit of a cast: the point in world space, its distance along the unit direction
// and the index of the triangle hit (0 for a hit of the bounding box).
struct RayObjectIntersection {
    vec4 point{0.0f, 0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
    u64 index = 0;
};

class RayCaster {
public:
    // The ray from the camera's near plane through the pixel, perspective or orthographic. False
    // for a null camera, a viewport without area or a projection without inverse.
    bool get_ray(Camera* camera, i32 x, i32 y, Ray& ray);
    bool get_ray_ortho_cam(Camera* camera, i32 x, i32 y, Ray& ray);
    // The ray against the object in world space: with `triangles` against the triangles of its
    // mesh when it has faces (the nearest hit ahead of the origin), otherwise against its world
    // bounding box. A direction of zero length or that is not finite hits nothing.
    bool cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& hit, bool triangles);
};

}  // namespace tdc
