#pragma once
// The bounding volume a 3D object keeps: an axis-aligned box (corners with w = 1) and a sphere
// around the box's centre, both in object space. World-space values follow from the object's
// absolute transform.

#include "tdc/math.h"

namespace tdc {

class BoundingVolume {
public:
    void set_aabb_min(const vec4& v) { min_ = v; }
    void set_aabb_max(const vec4& v) { max_ = v; }
    const vec4& get_aabb_min() const { return min_; }
    const vec4& get_aabb_max() const { return max_; }
    void set_sphere_radius(float r) { radius_ = r; }
    float get_sphere_radius() const { return radius_; }
    // The centre is the box's middle once update has run.
    const vec4& get_center() const { return center_; }
    vec4 get_box_size() const { return {max_.x - min_.x, max_.y - min_.y, max_.z - min_.z, 0.0f}; }

    // The centre from the box; with `radius_from_box` the sphere also becomes the one through the
    // box's corners.
    void update(bool radius_from_box);

    // The box of the eight transformed corners, the transformed centre, and the radius by the
    // transform's largest axis scale.
    vec4 get_world_box_size(const mat4& world) const;
    vec4 get_world_center(const mat4& world) const;
    float get_world_sphere_radius(const mat4& world) const;

private:
    vec4 min_{0.0f, 0.0f, 0.0f, 1.0f};
    vec4 max_{0.0f, 0.0f, 0.0f, 1.0f};
    vec4 center_{0.0f, 0.0f, 0.0f, 1.0f};
    float radius_ = 0.0f;
};

// The point p (w taken as 1) through m.
vec4 transform_point(const mat4& m, const vec4& p);

}  // namespace tdc
