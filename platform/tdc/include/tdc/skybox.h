#pragma once
// Skyboxes: a cube of six images drawn around the renderer's current camera (tdc::Camera::bind)
// with the camera's rotation only, behind everything else: its depth is at the far end of the
// depth range, so it neither hides what is drawn after it nor is cut by the far plane.
//
// Faces, in the order load_all_faces_from_files takes them (the cube-map order of the renderer
// seam): +x (right), -x (left), +y (top), -y (bottom), +z (back), -z (front, what a new camera
// looks at). Each is a square image, all of one size, upright as an image viewer shows it.

#include <string>
#include <vector>

#include "tdc/node.h"

namespace tdc {

class Skybox : public Object {
public:
    static constexpr int kFaces = 6;
    Skybox() : Object(NODE_TYPE_SKYBOX) {}

    // Decodes the six image files (tdc::Texture::load_from_file), which must be square and of one
    // size, and hands them to the renderer when one is given (otherwise at the first render). False,
    // with the reason in last_error, for a face that is missing, does not decode or does not fit;
    // the skybox then keeps the faces it had. The pixel format is kept (the faces are RGBA8).
    bool load_all_faces_from_files(Renderer* renderer, const char* const files[kFaces], i32 pixel_format);
    bool has_faces() const { return face_size_ > 0; }
    u32 get_face_size() const { return face_size_; }
    i32 get_pixel_format() const { return pixel_format_; }
    const std::string& last_error() const { return error_; }

    // The cube spans `width` along x and z and `height` along y (1 and 1 at first): as the cube
    // stands around the camera, only their ratio shows, stretching the sides' images upwards.
    // Values that are not positive and finite are refused (false, nothing changes).
    bool resize(float width, float height);
    float get_width() const { return width_; }
    float get_height() const { return height_; }

protected:
    // Draws the cube with the fixed-function path: no GPU program, white, the cube map, then the
    // renderer's state as it was (program, matrices of the current camera).
    void _render(Renderer* renderer) override;

private:
    bool upload(Renderer* renderer);

    std::vector<u8> faces_[kFaces];
    u32 face_size_ = 0;
    i32 pixel_format_ = 0;
    std::string error_;
    float width_ = 1.0f, height_ = 1.0f;
    Renderer* uploaded_to_ = nullptr;  // only compared: the renderer the faces went to last
};

}  // namespace tdc
