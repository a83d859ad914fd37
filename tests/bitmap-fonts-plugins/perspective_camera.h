#pragma once
// A camera at the origin looking down -z with a 90-degree vertical field: a point (x, y, z) in front
// of it lands at x / (-z * aspect), y / -z in normalised coordinates.

#include "tdc/renderer.h"

namespace bitmap_fonts_test {

inline tdc::CameraView perspective_camera(float aspect) {
    tdc::CameraView camera;
    const float near = 1.0f, far = 100.0f;
    float p[16] = {};
    p[0] = 1.0f / aspect;
    p[5] = 1.0f;
    p[10] = (far + near) / (near - far);
    p[11] = -1.0f;
    p[14] = 2.0f * far * near / (near - far);
    camera.projection = tdc::mat4(p);
    return camera;
}

}  // namespace bitmap_fonts_test
