// The tripod visualizers, the ray caster and the trackball.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "stream_draw.h"
#include "tdc/buffer_object.h"
#include "tdc/camera.h"
#include "tdc/devices.h"
#include "tdc/failure_report.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/raycast.h"
#include "tdc/renderer.h"
#include "tdc/tripod.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

constexpr f32 kAxisColours[3][4] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

// Three lines from `origin` along the axes (four floats each, w ignored), x red, y green, z blue.
std::vector<StreamVertex> axis_lines(const vec4& origin, const f32 (&axes)[3][4], float scale) {
    std::vector<StreamVertex> v;
    // Each axis gives two vertices in a row, start and end, as PRIMITIVE_LINES pairs them: origin
    // (1, 0, 0), axis (0, 1, 0) and scale 2 put the end at (1, 2, 0).
    for (int i = 0; i < 3; ++i) {
        const f32* c = kAxisColours[i];
        v.push_back({{origin.x, origin.y, origin.z, 1.0f}, {c[0], c[1], c[2], c[3]}});
        v.push_back({{origin.x + axes[i][0] * scale, origin.y + axes[i][1] * scale,
                      origin.z + axes[i][2] * scale, 1.0f},
                     {c[0], c[1], c[2], c[3]}});
    }
    return v;
}

// The point p (x, y, z, w) through m, divided by its w; false when w is 0 or the result not finite.
bool unproject(const mat4& m, float x, float y, float z, vec4* out) {
    const float* e = m.data();
    const float px = e[0] * x + e[4] * y + e[8] * z + e[12];
    const float py = e[1] * x + e[5] * y + e[9] * z + e[13];
    const float pz = e[2] * x + e[6] * y + e[10] * z + e[14];
    const float pw = e[3] * x + e[7] * y + e[11] * z + e[15];
    if (pw == 0.0f) return false;
    *out = {px / pw, py / pw, pz / pw, 1.0f};
    return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->z);
}

// The near and far points of the pixel's line of sight.
bool pixel_line(Camera* camera, i32 x, i32 y, vec4* near_point, vec4* far_point) {
    if (!camera) return false;
    // x and y count from the viewport's own top-left corner, so its position plays no part. A
    // viewport without area would divide by 0 below.
    const i32* vp = camera->get_viewport();
    if (vp[2] <= 0 || vp[3] <= 0) return false;
    const mat4 clip = camera->get_projection_matrix() * camera->get_view_matrix();
    const mat4 inverse = clip.inverse();
    // An identity result is taken to mean that the matrix has no inverse, unless the matrix is
    // itself the identity.
    if (inverse == mat4() && !(clip == mat4())) return false;
    // In an 800 x 600 viewport, pixel (400, 150) gives nx = 0 and ny = 1 - 300 / 600 = 0.5; y is
    // flipped because pixels count downwards.
    const float nx = 2.0f * static_cast<float>(x) / static_cast<float>(vp[2]) - 1.0f;
    const float ny = 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(vp[3]);
    return unproject(inverse, nx, ny, -1.0f, near_point) && unproject(inverse, nx, ny, 1.0f, far_point);
}

// Leaves ray as it was when the points coincide or their distance is not finite; the negated
// comparison turns away NaN too.
bool make_ray(const vec4& origin, const vec4& through, Ray& ray) {
    vec4 d = through - origin;
    d.w = 0.0f;
    const float len = d.length();
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    ray.origin = {origin.x, origin.y, origin.z, 1.0f};
    ray.direction = d * (1.0f / len);
    ray.direction.w = 0.0f;
    return true;
}

// Möller-Trumbore: the ray parameter of the hit, or a negative value for none.
float ray_triangle(const vec3& o, const vec3& d, const vec3& a, const vec3& b, const vec3& c) {
    const vec3 e1 = b - a, e2 = c - a;
    const vec3 p = d.cross(e2);
    const float det = e1.dot(p);
    // det is near 0 for a ray parallel to the triangle's plane or a triangle without area. Its
    // sign is not tested, so both sides of a triangle can be hit.
    if (std::abs(det) < 1e-12f) return -1.0f;
    const float inv = 1.0f / det;
    const vec3 s = o - a;
    // u and v weigh the corners b and c; the point lies inside while neither is negative and their
    // sum is at most 1.
    const float u = s.dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const vec3 q = s.cross(e1);
    const float v = d.dot(q) * inv;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    return e2.dot(q) * inv;
}

vec3 xyz(const vec4& v) { return {v.x, v.y, v.z}; }

}  // namespace

namespace aux {

bool TripodVisualizerCamera::init(Renderer* renderer) {
    initialised_ = true;
    return renderer != nullptr;
}
void TripodVisualizerCamera::cleanup(Renderer*) { initialised_ = false; }

void TripodVisualizerCamera::render(Renderer* renderer, Camera* camera, i32 x, i32 y, i32 width, i32 height) {
    if (!renderer || !camera || width <= 0 || height <= 0) return;
    const i32* vp = camera->get_viewport();
    const i32 saved[4] = {vp[0], vp[1], vp[2], vp[3]};
    // The rectangle from the top-left corner; the renderer counts from the bottom-left. Sums past
    // the 32-bit range are clamped to it.
    const auto clamped = [](i64 v) {
        return static_cast<i32>(
            std::clamp<i64>(v, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()));
    };
    // With a viewport of (0, 0, 800, 600), y = 10 and height = 100 give a bottom edge of 0 + 600 -
    // 10 - 100 = 490.
    renderer->set_viewport(renderer->get_current_renderer_gpu(), clamped(i64{saved[0]} + x),
                           clamped(i64{saved[1]} + saved[3] - y - height), width, height);
    // The world axes as the view turns them, in a box of +-1.2 around the rectangle's centre.
    const mat4& view = camera->get_view_matrix();
    f32 axes[3][4];
    // Column i of the view matrix is world axis i in eye space. The translation column is left
    // out, so the tripod turns with the camera but stays centred.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r) axes[i][r] = r < 3 ? view[static_cast<u32>(4 * i + r)] : 0.0f;
    mat4 projection;
    projection[0] = 1.0f / 1.2f;
    projection[5] = 1.0f / 1.2f;
    projection[10] = -1.0f / 10.0f;
    const mat4 identity;
    renderer->load_fixed_function_matrices(projection.data(), identity.data(), 0, 0);
    draw_stream(renderer, PRIMITIVE_LINES, axis_lines({0.0f, 0.0f, 0.0f, 1.0f}, axes, scale_));
    renderer->set_viewport(renderer->get_current_renderer_gpu(), saved[0], saved[1], saved[2], saved[3]);
    // The tripod's matrices must not stay loaded for later fixed-function drawing. Those of the
    // renderer's current camera replace them, or the passed camera's when there is none.
    const CameraView* current = renderer->get_current_camera();
    const mat4& p = current ? current->projection : camera->get_projection_matrix();
    const mat4& v = current ? current->view : camera->get_view_matrix();
    renderer->load_fixed_function_matrices(p.data(), v.data(), 0, 0);
}

bool TripodVisualizerObject::init(Renderer* renderer) {
    initialised_ = true;
    return renderer != nullptr;
}
void TripodVisualizerObject::cleanup(Renderer*) { initialised_ = false; }

// The line ends are world positions, so the draw relies on the matrices already loaded; unlike the
// camera tripod, this one sets neither viewport nor matrices.
void TripodVisualizerObject::render(Renderer* renderer, Object* object) {
    if (!renderer || !object) return;
    f32 axes[3][4];
    object->get_absolute_orientation_vectors_v2(axes[0], axes[1], axes[2]);
    draw_stream(renderer, PRIMITIVE_LINES, axis_lines(object->get_absolute_position(), axes, scale_));
}

}  // namespace aux

bool RayCaster::get_ray(Camera* camera, i32 x, i32 y, Ray& ray) {
    vec4 near_point, far_point;
    if (!pixel_line(camera, x, y, &near_point, &far_point)) return false;
    // From the eye: every ray of a perspective view starts at the camera.
    const vec4 eye = camera->get_absolute_position();
    if (!make_ray(near_point, far_point, ray)) return false;
    ray.origin = eye;
    return true;
}

// Parallel lines of sight do not meet at an eye, so the ray keeps the pixel's near point as its
// origin and hit distances count from there.
bool RayCaster::get_ray_ortho_cam(Camera* camera, i32 x, i32 y, Ray& ray) {
    vec4 near_point, far_point;
    return pixel_line(camera, x, y, &near_point, &far_point) && make_ray(near_point, far_point, ray);
}

// Triangles are tested only on request and for a mesh with faces; anything else falls back to the
// bounding box. A mesh whose triangles are all missed is a miss, without a second try on the box.
// hit is written only on success.
bool RayCaster::cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& hit,
                                   bool triangles) {
    if (!object) return false;
    const vec3 o = xyz(ray.origin);
    vec3 d = xyz(ray.direction);
    const float len = d.length();
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(o.x + o.y + o.z)) return false;
    d = d * (1.0f / len);
    const mat4& world = object->get_absolute_transform();
    Mesh* mesh = triangles && object->is_type_of(NODE_TYPE_MESH) ? static_cast<Mesh*>(object) : nullptr;
    MeshData* data = mesh ? mesh->get_mesh_data() : nullptr;
    if (data && data->num_faces() > 0) {
        // The ray into object space: no vertex is moved, and the parameter of a hit is the same
        // in both spaces, so that it stays the distance along the unit world direction.
        const mat4 inverse = world.inverse();
        const vec4 lo = transform_point(inverse, {o.x, o.y, o.z, 1.0f});
        const float* e = inverse.data();
        // A direction takes no translation. ld is not made unit length again: under a world scale
        // of 2 its length is 0.5, so a face at world distance 10, 5 units away in object space, is
        // met at 5 / 0.5 = 10.
        const vec3 ld(e[0] * d.x + e[4] * d.y + e[8] * d.z, e[1] * d.x + e[5] * d.y + e[9] * d.z,
                      e[2] * d.x + e[6] * d.y + e[10] * d.z);
        const vec3 lo3 = xyz(lo);
        float best = -1.0f;
        u64 best_index = 0;
        const u64 faces = data->num_faces(), vertices = data->num_vertices();
        u64 stride = 0;
        u32 components = 0;
        const f32* positions = data->positions(&stride, &components);
        if (!positions) return false;
        // A position of fewer than three components reads 0 for the ones it lacks.
        const auto at = [&](u32 v) {
            const f32* q = positions + v * stride;
            return vec3(q[0], components > 1 ? q[1] : 0.0f, components > 2 ? q[2] : 0.0f);
        };
        for (u64 f = 0; f < faces; ++f) {
            const u32 i0 = data->face_vertex(f, 0), i1 = data->face_vertex(f, 1),
                      i2 = data->face_vertex(f, 2);
            // at() does no bounds check, so a face that names a vertex past the end is skipped.
            if (i0 >= vertices || i1 >= vertices || i2 >= vertices) continue;
            const float t = ray_triangle(lo3, ld, at(i0), at(i1), at(i2));
            // The strict comparison keeps the first of several faces at the same distance; a NaN
            // parameter fails the test against 0.
            if (t >= 0.0f && (best < 0.0f || t < best)) {
                best = t;
                best_index = f;
            }
        }
        if (best < 0.0f) return false;
        const vec3 p = o + d * best;
        hit.point = {p.x, p.y, p.z, 1.0f};
        hit.distance = best;
        hit.index = best_index;
        return true;
    }
    // The world bounding box: the slabs of its three axes.
    const BoundingVolume* bv = object->get_bounding_volume();
    vec4 lo, hi;
    // The bits of corner pick maximum or minimum: 5 takes maximum x, minimum y and maximum z. All
    // eight are needed, since a rotation can make any of them the extreme one.
    for (int corner = 0; corner < 8; ++corner) {
        const vec4& mn = bv->get_aabb_min();
        const vec4& mx = bv->get_aabb_max();
        const vec4 p = transform_point(
            world, {corner & 1 ? mx.x : mn.x, corner & 2 ? mx.y : mn.y, corner & 4 ? mx.z : mn.z, 1.0f});
        if (corner == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    }
    float t0 = -INFINITY, t1 = INFINITY;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // Parallel to the slab, the divisions below would give infinities or NaN. The origin must
        // then lie between the two planes, and the slab sets no limit on t.
        if (ds[i] == 0.0f) {
            if (os[i] < los[i] || os[i] > his[i]) return false;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (!(t0 <= t1) || t1 < 0.0f) return false;
    // A box from -1 to 1 met along x from x = -5 gives t0 = 4 and t1 = 6, so 4 is reported. From x
    // = 0 inside it t0 is -1, and the exit at 1 is reported instead.
    const float t = t0 >= 0.0f ? t0 : t1;
    const vec3 p = o + d * t;
    hit.point = {p.x, p.y, p.z, 1.0f};
    hit.distance = t;
    hit.index = 0;
    return true;
}

void Trackball::set(f32 radius, i32 width, i32 height) {
    std::lock_guard<std::mutex> hold(lock_);
    if (std::isfinite(radius) && radius > 0.0f)
        radius_ = radius;
    else
        TDC_FAIL("trackball radius %g is not a finite value above 0: %g kept", static_cast<double>(radius),
                 static_cast<double>(radius_));
    // At least 1 each, so that half the smaller side, the divisor in getRotationQuaternion, is
    // never 0.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void Trackball::getRotationQuaternion(i32 x0, i32 y0, i32 x1, i32 y1, f32* q) {
    if (!q) return;
    std::lock_guard<std::mutex> hold(lock_);
    // In an 800 x 600 window half is 300, so pixel (700, 300) becomes (1, 0); with radius 1 it
    // falls on the sheet at z = 0.5. Both surfaces have z = r / sqrt 2 where they meet, so a drag
    // across the border does not jump.
    const float half = static_cast<float>(std::min(width_, height_)) * 0.5f;
    const float r = radius_;
    // A pixel onto the sphere (inside r / sqrt 2) or the hyperbolic sheet beyond it.
    const auto onto = [&](i32 x, i32 y) {
        const float px = (static_cast<float>(x) - static_cast<float>(width_) * 0.5f) / half;
        const float py = (static_cast<float>(height_) * 0.5f - static_cast<float>(y)) / half;
        const float d = std::sqrt(px * px + py * py);
        const float z = d < r * 0.70710678f ? std::sqrt(r * r - d * d) : r * r * 0.5f / d;
        return vec3(px, py, z);
    };
    // The identity, as (x, y, z, w), goes in first, so each early return below leaves a valid
    // rotation.
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    if (x0 == x1 && y0 == y1) return;
    const vec3 a = onto(x0, y0), b = onto(x1, y1);
    vec3 axis = a.cross(b);
    const float axis_len = axis.length();
    if (!(axis_len > 0.0f) || !std::isfinite(axis_len)) return;
    axis = axis * (1.0f / axis_len);
    // A chord c of a circle of radius r spans the angle 2 asin(c / 2r), and the quaternion needs
    // half of it: radius 1 and chord 1 give 30 degrees for a turn of 60. Points on the sheet can
    // lie more than 2r apart, hence the clamp.
    const float t = std::clamp((b - a).length() / (2.0f * r), -1.0f, 1.0f);
    const float half_angle = std::asin(t);
    const float s = std::sin(half_angle);
    q[0] = axis.x * s;
    q[1] = axis.y * s;
    q[2] = axis.z * s;
    q[3] = std::cos(half_angle);
}

}  // namespace tdc
