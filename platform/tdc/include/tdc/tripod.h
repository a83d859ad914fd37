#pragma once
// An object's own frame (tdc::Tripod), and the tripod visualizers of the core library's auxiliary
// objects: small axis drawings that a window may own. Whoever owns a visualizer releases its GPU
// side with the renderer before deleting it.

#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

class Renderer;

// The order in which scale (S), rotation (R) and translation (T) apply to a point of an object;
// the comments give the matrix that results.
enum TRANSFORM_ORDER : i32 {
    TRANSFORM_ORDER_SCALE_ROTATE_TRANSLATE = 0,  // T * R * S, the default
    TRANSFORM_ORDER_SCALE_TRANSLATE_ROTATE = 1,  // R * T * S
    TRANSFORM_ORDER_ROTATE_SCALE_TRANSLATE = 2,  // T * S * R
    TRANSFORM_ORDER_ROTATE_TRANSLATE_SCALE = 3,  // S * T * R
    TRANSFORM_ORDER_TRANSLATE_SCALE_ROTATE = 4,  // R * S * T
    TRANSFORM_ORDER_TRANSLATE_ROTATE_SCALE = 5,  // S * R * T
};

// Position, orientation and scale, and the local transform made of them in the transform order.
// Setting the transform itself keeps the matrix as given and reads the parts back from it as
// translation, rotation and column lengths; a later change of a part builds the matrix again.
class Tripod {
public:
    const vec4& get_position() const { return position_; }
    void set_position(const vec4& position);
    const quat& get_orientation() const { return orientation_; }
    // Kept normalised.
    void set_orientation(const quat& orientation);
    // Both at once, the transform made once (what a physics step writes into each body's object).
    void set_position_orientation(const vec4& position, const quat& orientation);
    const vec3& get_scale() const { return scale_; }
    void set_scale(const vec3& scale);
    i32 get_transform_order() const { return order_; }
    // False for a value outside TRANSFORM_ORDER, which changes nothing.
    bool set_transform_order(i32 order);

    const mat4& get_transform() const { return transform_; }
    void set_transform(const mat4& transform);
    // The matrix kept as given with the position and orientation it was made from, so that nothing
    // is read back from it (the scale stays).
    void set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation);
    mat4* get_transform_mat4_ptr() { return &transform_; }

private:
    void compose();

    vec4 position_{0.0f, 0.0f, 0.0f, 1.0f};
    quat orientation_;
    vec3 scale_{1.0f, 1.0f, 1.0f};
    i32 order_ = TRANSFORM_ORDER_SCALE_ROTATE_TRANSLATE;
    mat4 transform_;
};

}  // namespace tdc

namespace tdc {
class Camera;
class Object;
}  // namespace tdc

namespace tdc::aux {

// Three axis lines, x red, y green and z blue, of length `scale`.
class TripodVisualizer {
public:
    void set_scale(float scale) { scale_ = scale; }
    float get_scale() const { return scale_; }
    bool is_initialised() const { return initialised_; }

protected:
    float scale_ = 1.0f;
    bool initialised_ = false;
};

// The camera's axes as its view turns them, drawn in a rectangle of the window: x, y, width and
// height in window pixels from the top-left corner (the camera's viewport gives the window's
// height); a width or height of 0 draws nothing. The camera's viewport and matrices are put back
// afterwards.
class TripodVisualizerCamera : public TripodVisualizer {
public:
    virtual ~TripodVisualizerCamera() = default;
    virtual bool init(Renderer* renderer);
    virtual void cleanup(Renderer* renderer);
    virtual void render(Renderer* renderer, Camera* camera, i32 x, i32 y, i32 width, i32 height);
};

// The object's three axes at its absolute position, scaled.
class TripodVisualizerObject : public TripodVisualizer {
public:
    virtual ~TripodVisualizerObject() = default;
    virtual bool init(Renderer* renderer);
    virtual void cleanup(Renderer* renderer);
    virtual void render(Renderer* renderer, Object* object);
};

}  // namespace tdc::aux
