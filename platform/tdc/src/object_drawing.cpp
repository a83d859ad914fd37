// The drawing side of tdc::Object: render states, built-in uniforms, the tripod and the grid,
// the bounding volume and the plane.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "stream_draw.h"
#include "tdc/buffer_object.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

using LineVertex = StreamVertex;

// Each line is two vertices of its own in the list, both in the same colour. The w of the given
// points is ignored and written as 1.
void add_line(std::vector<LineVertex>* out, const vec4& from, const vec4& to, const f32 (&rgba)[4]) {
    out->push_back({{from.x, from.y, from.z, 1.0f}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    out->push_back({{to.x, to.y, to.z, 1.0f}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

bool draw_lines(Renderer* renderer, const std::vector<LineVertex>& vertices) {
    return draw_stream(renderer, PRIMITIVE_LINES, vertices);
}

constexpr f32 kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr f32 kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr f32 kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr f32 kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

// Meant for affine matrices: the bottom row of m is not read, p counts as a point whatever its w,
// and the result has w = 1.
vec4 transform_point(const mat4& m, const vec4& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], 1.0f};
}

// The centre always follows the box, so this has to run after the corners change. The radius is
// replaced only on request, by half the box's diagonal: a size of (2, 4, 4) has length 6 and gives
// 3.
void BoundingVolume::update(bool radius_from_box) {
    center_ = {(min_.x + max_.x) * 0.5f, (min_.y + max_.y) * 0.5f, (min_.z + max_.z) * 0.5f, 1.0f};
    if (radius_from_box) radius_ = get_box_size().length() * 0.5f;
}

vec4 BoundingVolume::get_world_box_size(const mat4& world) const {
    vec4 lo, hi;
    // All eight corners are needed, since a rotation can make any of them the outermost: a unit
    // cube turned 45 degrees about z is 1.414 wide in x and y. The bits of the index choose the
    // side on each axis, so corner 5 takes the largest x, the smallest y and the largest z.
    for (int corner = 0; corner < 8; ++corner) {
        const vec4 p = transform_point(world, {corner & 1 ? max_.x : min_.x, corner & 2 ? max_.y : min_.y,
                                               corner & 4 ? max_.z : min_.z, 1.0f});
        // The first corner seeds both bounds, so no artificial start value can end up in the
        // result.
        if (corner == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    }
    return {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 0.0f};
}

vec4 BoundingVolume::get_world_center(const mat4& world) const { return transform_point(world, center_); }

// Takes the longest axis column as the factor, so that the sphere still encloses the object when
// the scale is uneven: radius 2 under a scale of (1, 3, 2) becomes 6.
float BoundingVolume::get_world_sphere_radius(const mat4& world) const {
    float scale = 0.0f;
    for (u32 c = 0; c < 3; ++c)
        scale = std::max(scale, vec3(world[4 * c], world[4 * c + 1], world[4 * c + 2]).length());
    return radius_ * scale;
}

bool Object::render_geometry(Renderer* renderer) {
    // The stages run in order and stop at the first that fails, so finish is not reached when draw
    // returns false.
    return render_geometry_prepare(renderer) && render_geometry_draw(renderer) &&
           render_geometry_finish(renderer);
}
// These stages draw nothing themselves and only report whether there is a renderer.
bool Object::render_geometry_prepare(Renderer* renderer) { return renderer != nullptr; }
bool Object::render_geometry_draw(Renderer* renderer) { return renderer != nullptr; }
bool Object::render_geometry_finish(Renderer* renderer) { return renderer != nullptr; }

void Object::_render(Renderer* renderer) {
    for (Material* m : materials_) m->bind(renderer);
    // The result is not looked at, so the materials are unbound even when the geometry was not
    // drawn. The tripod and grid follow the unbinding and so are drawn without the object's
    // materials.
    render_geometry(renderer);
    for (Material* m : materials_) m->unbind(renderer);
    if (display_tripod_) display_tripod(renderer, nullptr);
    if (display_grid_) display_grid(renderer, nullptr);
}

bool Object::bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* program, bool fixed_mvp) {
    if (!renderer) return false;
    // Having no program is not an error: there is nothing to send.
    if (!program) return true;
    // The renderer's current camera gives view and projection; without one both are the identity,
    // so that the model matrix is also the model-view and model-view-projection matrix.
    const CameraView none;
    const CameraView* camera = renderer->get_current_camera();
    if (!camera) camera = &none;
    // A copy, not the returned reference, so the matrices below do not depend on the object's
    // stored absolute transform staying unchanged.
    const mat4 model = get_absolute_transform();
    const mat4 model_view = camera->view * model;
    const mat4 view_projection = camera->projection * camera->view;
    const mat4 mvp = camera->projection * model_view;
    const f32 camera_position[4] = {camera->position.x, camera->position.y, camera->position.z, 1.0f};
    bool ok = true;
    for (const BuiltInUniform& u : kBuiltInUniforms) {
        // Two separate switches: the camera's uniforms go out only if send_camera_matrices_ is
        // set, and the others are left out when fixed_mvp is true.
        if (u.camera ? !send_camera_matrices_ : fixed_mvp) continue;
        const std::string_view name = u.name;
        // A four-float uniform gets the camera position and the rest are picked by name. A name
        // that matches no branch gets the identity, so a new entry in kBuiltInUniforms needs a
        // branch here.
        const f32* values = u.floats == 4                              ? camera_position
                            : name == "tdn_ModelMatrix"                ? model.data()
                            : name == "tdn_ModelViewMatrix"            ? model_view.data()
                            : name == "tdn_ModelViewProjectionMatrix"  ? mvp.data()
                            : name == "tdn_ViewMatrix"                 ? camera->view.data()
                            : name == "tdn_ProjectionMatrix"           ? camera->projection.data()
                            : name == "tdn_ViewProjectionMatrix"       ? view_projection.data()
                                                                       : none.view.data();
        // The call stands to the left of && ok, so one failed uniform does not keep the remaining
        // ones from being sent, yet it still makes the result false.
        ok = renderer->gpu_program_set_uniform(program, u.name,
                                               u.floats == 16 ? UNIFORM_TYPE_MAT4 : UNIFORM_TYPE_FLOAT,
                                               u.floats, 1, values) &&
             ok;
    }
    return ok;
}

// The axes come from the orientation alone, so tripod_size_ gives the line lengths in world units
// whatever the object's scale. x is red, y green and z blue.
bool Object::display_tripod(Renderer* renderer, Node*) {
    const vec4 origin = get_absolute_position();
    f32 axes[3][4];
    get_absolute_orientation_vectors_v2(axes[0], axes[1], axes[2]);
    const f32 size[3] = {tripod_size_.x, tripod_size_.y, tripod_size_.z};
    const f32(*colours[3])[4] = {&kRed, &kGreen, &kBlue};
    std::vector<LineVertex> lines;
    for (int i = 0; i < 3; ++i) {
        // With w = 0 the axis is a direction, and adding it leaves the w of the origin alone.
        const vec4 axis(axes[i][0], axes[i][1], axes[i][2], 0.0f);
        add_line(&lines, origin, origin + axis * size[i], *colours[i]);
    }
    return draw_lines(renderer, lines);
}

bool Object::set_grid_params(float width, float depth, i32 cells_x, i32 cells_z, bool lines_x, bool lines_z) {
    const auto size_ok = [](float v) { return std::isfinite(v) && v > 0.0f; };
    const auto cells_ok = [](i32 n) { return n >= 1 && n <= kMaxGridCells; };
    // Everything is checked before grid_ is written, so a refused call leaves the old grid whole.
    // The cell counts are later divisors and set the number of lines, hence at least 1 and a fixed
    // maximum.
    if (!size_ok(width) || !size_ok(depth) || !cells_ok(cells_x) || !cells_ok(cells_z)) return false;
    grid_ = {width, depth, cells_x, cells_z, lines_x, lines_z};
    return true;
}

bool Object::display_grid(Renderer* renderer, Node*) {
    const mat4& world = get_absolute_transform();
    const float hx = grid_.width * 0.5f, hz = grid_.depth * 0.5f;
    std::vector<LineVertex> lines;
    if (grid_.lines_x)
        for (i32 i = 0; i <= grid_.cells_z; ++i) {
            // Lines along x are spaced over the depth, so it is cells_z that counts them, and both
            // borders are included: a depth of 10 with 4 cells gives five lines at -5, -2.5, 0,
            // 2.5 and 5.
            const float z = -hz + grid_.depth * static_cast<float>(i) / static_cast<float>(grid_.cells_z);
            add_line(&lines, transform_point(world, {-hx, 0.0f, z, 1.0f}),
                     transform_point(world, {hx, 0.0f, z, 1.0f}), kGrey);
        }
    if (grid_.lines_z)
        for (i32 i = 0; i <= grid_.cells_x; ++i) {
            const float x = -hx + grid_.width * static_cast<float>(i) / static_cast<float>(grid_.cells_x);
            add_line(&lines, transform_point(world, {x, 0.0f, -hz, 1.0f}),
                     transform_point(world, {x, 0.0f, hz, 1.0f}), kGrey);
        }
    return renderer && draw_lines(renderer, lines);
}

// The volume is kept in the object's own space and taken to world space on each query, here and in
// the two functions below, so moving the object needs no update of it.
vec4 Object::get_absolute_bounding_box_size() {
    return bounding_volume_.get_world_box_size(get_absolute_transform());
}
vec4 Object::get_absolute_bounding_volume_center() {
    return bounding_volume_.get_world_center(get_absolute_transform());
}
float Object::get_absolute_bounding_sphere_radius() {
    return bounding_volume_.get_world_sphere_radius(get_absolute_transform());
}

// The plane passes through the object's position with its y axis as normal. An unrotated object at
// (0, 3, 0) gives 0, 1, 0 and -3. As the normal has unit length, a*x + b*y + c*z + d is the signed
// distance of a point. Each output may be null.
void Object::get_plane_equation(float* a, float* b, float* c, float* d) {
    f32 y[4];
    get_absolute_orientation_vectors_v2(nullptr, y, nullptr);
    const vec4 p = get_absolute_position();
    if (a) *a = y[0];
    if (b) *b = y[1];
    if (c) *c = y[2];
    if (d) *d = -(y[0] * p.x + y[1] * p.y + y[2] * p.z);
}

}  // namespace tdc
