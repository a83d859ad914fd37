#include "tdc/skybox.h"

#include <cmath>
#include <cstdio>

#include "tdc/buffer_object.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// The unit cube's 36 corners, two triangles a face, wound counter-clockwise as seen from inside.
// Each corner is also its own cube-map direction.
constexpr f32 kCube[36][3] = {
    {1, -1, -1},  {1, -1, 1},   {1, 1, 1},   {1, -1, -1},  {1, 1, 1},   {1, 1, -1},    // +x
    {-1, -1, 1},  {-1, -1, -1}, {-1, 1, -1}, {-1, -1, 1},  {-1, 1, -1}, {-1, 1, 1},    // -x
    {-1, 1, -1},  {1, 1, -1},   {1, 1, 1},   {-1, 1, -1},  {1, 1, 1},   {-1, 1, 1},    // +y
    {-1, -1, 1},  {1, -1, 1},   {1, -1, -1}, {-1, -1, 1},  {1, -1, -1}, {-1, -1, -1},  // -y
    {1, -1, 1},   {-1, -1, 1},  {-1, 1, 1},  {1, -1, 1},   {-1, 1, 1},  {1, 1, 1},     // +z
    {-1, -1, -1}, {1, -1, -1},  {1, 1, -1},  {-1, -1, -1}, {1, 1, -1},  {-1, 1, -1},   // -z
};

// Just short of the far end of the depth range: the cube passes a depth test against a cleared
// buffer and stays behind everything else.
constexpr f32 kFarDepth = 0.99999f;

}  // namespace

bool Skybox::load_all_faces_from_files(Renderer* renderer, const char* const files[kFaces],
                                       i32 pixel_format) {
    error_.clear();
    std::vector<u8> decoded[kFaces];
    u32 size = 0;
    for (int i = 0; i < kFaces; ++i) {
        const char* file = files ? files[i] : nullptr;
        Texture face;
        if (!face.load_from_file(file)) {
            error_ = "face " + std::to_string(i) + " (" + (file ? file : "none") + "): " + face.last_error();
        } else if (face.get_width() != face.get_height() || (i > 0 && face.get_width() != size)) {
            error_ = "face " + std::to_string(i) + " (" + file + ") is " + std::to_string(face.get_width()) +
                     "x" + std::to_string(face.get_height()) + ": the faces must be square and of one size";
        }
        if (!error_.empty()) {
            LogMgr::get().tracef_error("Skybox %u: %s", getid(), error_.c_str());
            return false;
        }
        size = face.get_width();
        decoded[i].assign(face.get_pixels(), face.get_pixels() + face.get_data_size());
    }
    for (int i = 0; i < kFaces; ++i) faces_[i] = std::move(decoded[i]);
    face_size_ = size;
    pixel_format_ = pixel_format;
    uploaded_to_ = nullptr;
    if (renderer) upload(renderer);
    return true;
}

bool Skybox::upload(Renderer* renderer) {
    const u8* faces[kFaces];
    for (int i = 0; i < kFaces; ++i) faces[i] = faces_[i].data();
    const bool ok = renderer->texture_cubemap_upload(getid(), face_size_, faces);
    uploaded_to_ = ok ? renderer : nullptr;
    return ok;
}

bool Skybox::resize(float width, float height) {
    const auto ok = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!ok(width) || !ok(height)) return false;
    width_ = width;
    height_ = height;
    return true;
}

void Skybox::_render(Renderer* renderer) {
    if (!renderer || !has_faces()) return;
    // A renderer that lost the faces (another context group, released resources) gets them again.
    if (uploaded_to_ != renderer && !upload(renderer)) return;
    if (!renderer->texture_cubemap_bind(getid()) &&
        !(upload(renderer) && renderer->texture_cubemap_bind(getid())))
        return;

    const CameraView none;
    const CameraView* camera = renderer->get_current_camera();
    if (!camera) camera = &none;
    // The camera's rotation alone, then the cube's size.
    mat4 view = camera->view;
    view.set_translate(0.0f, 0.0f, 0.0f);
    mat4 scale;
    scale.init_scale(width_ * 0.5f, height_ * 0.5f, width_ * 0.5f);
    const mat4 model_view = view * scale;
    // Depth as a fixed share of w: every corner lands at the far end, whatever its distance.
    mat4 projection = camera->projection;
    for (int c = 0; c < 4; ++c) projection[4 * c + 2] = projection[4 * c + 3] * kFarDepth;

    GpuProgramData* program = renderer->get_current_gpu_program_data();
    if (program) renderer->set_current_gpu_program(nullptr);
    renderer->load_fixed_function_matrices(projection.data(), model_view.data(), 0, 0);
    renderer->set_color(1.0f, 1.0f, 1.0f, 1.0f);

    BufferObjectPtr buffer = renderer->buffer_create(BUFFER_OBJECT_TARGET_VERTEX,
                                                     BUFFER_OBJECT_USAGE_STATIC_DRAW, sizeof(kCube), kCube);
    if (buffer) {
        VertexLayout layout;
        layout.add(
            {VERTEX_ATTRIB_POSITION, 3, VERTEX_COMPONENT_F32, false, buffer.get(), 0, sizeof(kCube[0]), 0});
        layout.add(
            {VERTEX_ATTRIB_TEXCOORD0, 3, VERTEX_COMPONENT_F32, false, buffer.get(), 0, sizeof(kCube[0]), 0});
        if (renderer->set_vertex_layout(&layout)) renderer->draw_arrays(PRIMITIVE_TRIANGLES, 0, 36, 1);
        renderer->set_vertex_layout(nullptr);
    }

    renderer->texture_cubemap_bind(0);
    renderer->load_fixed_function_matrices(camera->projection.data(), camera->view.data(), 0, 0);
    if (program) renderer->set_current_gpu_program(program);
}

}  // namespace tdc
