// The auxiliary shapes and the keyframe spline.
#include "tdc/aux_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stream_draw.h"
#include "tdc/buffer_object.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// Two consecutive points make one line; the draw and the grid's colour lookup both rely on this
// pairing.
void add_line(std::vector<vec4>* out, const vec4& a, const vec4& b) {
    out->push_back(a);
    out->push_back(b);
}

// A circle of `segments` segments: point i at angle 2 pi i / segments, laid into the plane by
// `place` (cos, sin) -> point. Fewer than 3 segments make no lines.
template <class Place>
void add_circle(std::vector<vec4>* out, u64 segments, Place&& place) {
    if (segments < 3) return;
    const double step = 2.0 * std::numbers::pi / static_cast<double>(segments);
    vec4 previous = place(1.0f, 0.0f);
    for (u64 i = 1; i <= segments; ++i) {
        // The modulo brings the last point back to angle 0, so it equals the first point exactly
        // and the circle closes without a rounding gap.
        const double a = step * static_cast<double>(i % segments);
        const vec4 p = place(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
        add_line(out, previous, p);
        previous = p;
    }
}

}  // namespace

// Takes over the point list, two points per line, and refits the bounding box to it. An empty list
// leaves a box of zero size at the origin.
void AuxShape::set_lines(std::vector<vec4> lines) {
    lines_ = std::move(lines);
    vec4 lo(0.0f, 0.0f, 0.0f, 1.0f), hi(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const vec4& p = lines_[i];
        // The first point seeds both corners; otherwise the origin would be counted into the box
        // of a shape that lies away from it.
        if (i == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    }
    bounding_volume_set_aabb_min(lo);
    bounding_volume_set_aabb_max(hi);
    bounding_volume_update(true);
}

// Points are moved to world space here on the CPU, so the stream needs no object transform, and
// the vertices are rebuilt on each call. The colour is asked for per vertex, which lets the grid
// colour its lines separately.
bool AuxShape::render_geometry_draw(Renderer* renderer) {
    if (!renderer) return false;
    const mat4& world = get_absolute_transform();
    std::vector<StreamVertex> vertices;
    vertices.reserve(lines_.size());
    for (u64 i = 0; i < lines_.size(); ++i) {
        const vec4 p = transform_point(world, lines_[i]);
        const vec4 c = vertex_colour(i);
        vertices.push_back({{p.x, p.y, p.z, 1.0f}, {c.x, c.y, c.z, c.w}});
    }
    return draw_stream(renderer, PRIMITIVE_LINES, vertices);
}

bool Grid::init(Renderer* renderer, Node* parent) { return Object::init(renderer, parent) && build(nullptr); }

void Grid::set_size(float x, float z) {
    size_x_ = x;
    size_z_ = z;
    build(nullptr);
}

// Both counts are checked before either is stored, so a refusal leaves the grid as it was.
bool Grid::set_num_subdiv(i32 x, i32 z) {
    const auto ok = [](i32 n) { return n >= 1 && n <= kMaxGridCells; };
    if (!ok(x) || !ok(z)) return false;
    subdiv_x_ = x;
    subdiv_z_ = z;
    build(nullptr);
    return true;
}

void Grid::set_display_lines_options(bool subdivisions, bool main_lines) {
    show_subdiv_ = subdivisions;
    show_main_ = main_lines;
    build(nullptr);
}

// Keeps kinds_ parallel to the lines: a hidden line is skipped before either list grows, so entry
// n always describes points 2n and 2n + 1. The two axis lines ignore both display options.
bool Grid::build(Node*) {
    std::vector<vec4> lines;
    kinds_.clear();
    const float hx = size_x_ * 0.5f, hz = size_z_ * 0.5f;
    // Lines across z at each x step, then across x at each z step; the centre line of each is the
    // main axis, every tenth cell from the centre a main line.
    const auto along = [&](i32 cells, float half, bool across_x) {
        for (i32 i = 0; i <= cells; ++i) {
            const float v = -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(cells);
            // Doubling keeps this an integer for odd counts, and makes ten cells 20. With 40
            // cells, i = 10 gives -20, a main line, and i = 20 gives 0, the axis. With 5 cells the
            // values are -5, -3, -1, 1, 3, 5, so an odd count has neither axis nor main lines.
            const i32 from_centre = 2 * i - cells;  // twice the distance in cells
            const Kind kind = from_centre == 0        ? (across_x ? Kind::x_axis : Kind::z_axis)
                              : from_centre % 20 == 0 ? Kind::main
                                                      : Kind::cell;
            if (kind == Kind::cell && !show_subdiv_) continue;
            if (kind == Kind::main && !show_main_) continue;
            if (across_x)
                add_line(&lines, {-hx, 0.0f, v, 1.0f}, {hx, 0.0f, v, 1.0f});
            else
                add_line(&lines, {v, 0.0f, -hz, 1.0f}, {v, 0.0f, hz, 1.0f});
            kinds_.push_back(kind);
        }
    };
    along(subdiv_x_, hx, false);
    along(subdiv_z_, hz, true);
    set_lines(std::move(lines));
    return true;
}

vec4 Grid::vertex_colour(u64 i) const {
    const u64 line = i / 2;
    switch (line < kinds_.size() ? kinds_[line] : Kind::cell) {
        case Kind::main:
            return main_colour_;
        case Kind::x_axis:
            return x_axis_colour_;
        case Kind::z_axis:
            return z_axis_colour_;
        case Kind::cell:
            break;
    }
    return lines_colour_;
}

// Stores the size without calling build itself; update_size is the one that rebuilds the lines at
// once.
void Box::set_build_params(float width, float height, float depth, float r, float g, float b, float a) {
    size_ = {width, height, depth};
    set_colour(r, g, b, a);
}

void Box::update_size(float width, float height, float depth) {
    size_ = {width, height, depth};
    build(nullptr);
}

// Only the volume's extent is taken: the box stays centred on the shape's own origin.
void Box::update_size_from_bv(const BoundingVolume& volume) {
    const vec4 s = volume.get_box_size();
    update_size(s.x, s.y, s.z);
}

bool Box::build(Node*) {
    const float x = size_.x * 0.5f, y = size_.y * 0.5f, z = size_.z * 0.5f;
    // Bits 0, 1 and 2 of the corner number choose the positive side in x, y and z, so corner 5 is
    // (x, -y, z). Starting each edge at the corner whose bit is clear yields the 12 edges once
    // each.
    const auto corner = [&](int c) { return vec4(c & 1 ? x : -x, c & 2 ? y : -y, c & 4 ? z : -z, 1.0f); };
    std::vector<vec4> lines;
    // Each edge joins two corners that differ in one bit.
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit)) add_line(&lines, corner(c), corner(c | bit));
    set_lines(std::move(lines));
    return true;
}

// Too many segments are refused before anything is stored. Fewer than 3 are accepted, but the
// shape then has no lines.
bool RoundShape::set_round_params(float radius, u64 segments, float r, float g, float b, float a) {
    if (segments > kMaxSegments) return false;
    radius_ = radius;
    segments_ = segments;
    set_colour(r, g, b, a);
    return true;
}

void RoundShape::update_radius(float radius) {
    radius_ = radius;
    build(nullptr);
}

// Three circles about the origin, in the xy, xz and yz planes; 16 segments give 48 lines, or 96
// vertices.
bool Sphere::build(Node*) {
    std::vector<vec4> lines;
    const float r = radius_;
    add_circle(&lines, segments_, [r](float c, float s) { return vec4(r * c, r * s, 0.0f, 1.0f); });
    add_circle(&lines, segments_, [r](float c, float s) { return vec4(r * c, 0.0f, r * s, 1.0f); });
    add_circle(&lines, segments_, [r](float c, float s) { return vec4(0.0f, r * c, r * s, 1.0f); });
    set_lines(std::move(lines));
    return true;
}

bool Circle::set_params(i32 plane, float radius, u64 segments, float r, float g, float b, float a) {
    if (!set_round_params(radius, segments, r, g, b, a)) return false;
    plane_ = plane;
    return true;
}

bool Circle::build(Node*) {
    std::vector<vec4> lines;
    const float r = radius_;
    const i32 plane = plane_;
    // Plane 1 is xy and 2 is yz; every other value falls through to xz.
    add_circle(&lines, segments_, [r, plane](float c, float s) {
        if (plane == 1) return vec4(r * c, r * s, 0.0f, 1.0f);
        if (plane == 2) return vec4(0.0f, r * c, r * s, 1.0f);
        return vec4(r * c, 0.0f, r * s, 1.0f);
    });
    set_lines(std::move(lines));
    return true;
}

bool Line::build(Node*) {
    ++builds_;
    set_lines({start_, end_});
    return true;
}

// Samples a Catmull-Rom curve through the keys, which must be in ascending t without NaN, as
// get_value prepares them. Outside the keys' range the nearest end key is returned.
vec3 catmull_rom_at(const SplineKey* keys, u64 count, float t) {
    if (!keys || count == 0) return {};
    const SplineKey& first = keys[0];
    const SplineKey& last = keys[count - 1];
    // NaN has to be caught here because it fails every comparison below. With a single key, this
    // test or the next one returns, so the code after them can rely on at least two keys.
    if (std::isnan(t) || t <= first.t) return {first.x, first.y, first.z};
    if (t >= last.t) return {last.x, last.y, last.z};
    u64 k = 1;
    while (k < count - 1 && t > keys[k].t) ++k;
    const float span = keys[k].t - keys[k - 1].t;
    // u runs from 0 at key k - 1 to 1 at key k. A span that is not positive gives 1, which selects
    // key k instead of dividing by zero.
    const float u = span > 0.0f ? (t - keys[k - 1].t) / span : 1.0f;
    // The coefficients of u^3, u^2, u and 1 for each of the four control points, times 0.5.
    static constexpr signed char kBasis[4][4] = {{-1, 2, -1, 0}, {3, -5, 0, 2}, {-3, 4, 1, 0}, {1, -1, 0, 0}};
    vec3 p;
    for (int i = 0; i < 4; ++i) {
        // The control points are keys k - 2 to k + 1. At either end the missing neighbour is
        // replaced by the end key: for k = 1 the first index, -1, becomes 0.
        const i64 at = std::clamp<i64>(static_cast<i64>(k) - 2 + i, 0, static_cast<i64>(count) - 1);
        const SplineKey& key = keys[at];
        const signed char* b = kBasis[i];
        // At u = 0.5 the four weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
        const float weight = 0.5f * (((b[0] * u + b[1]) * u + b[2]) * u + b[3]);
        p = p + vec3(key.x, key.y, key.z) * weight;
    }
    return p;
}

// The returned index follows the order of adding and stays valid for set_keyframe, because sorting
// is done on a separate copy.
u64 MiniSpline::add_keyframe(float t, float x, float y, float z) {
    keys_.push_back({t, x, y, z});
    dirty_ = true;
    return keys_.size() - 1;
}

bool MiniSpline::set_keyframe(u64 index, float t, float x, float y, float z) {
    if (index >= keys_.size()) return false;
    keys_[index] = {t, x, y, z};
    dirty_ = true;
    return true;
}

// Sorting waits for the first sample after a change, so a run of key edits costs one sort and
// later samples reuse the sorted copy.
void MiniSpline::get_value(float t, float* xyz) {
    if (!xyz) return;
    if (dirty_) {
        // A keyframe of NaN t has no place on the curve: it is kept but not sampled.
        sorted_.clear();
        for (const SplineKey& k : keys_)
            if (!std::isnan(k.t)) sorted_.push_back(k);
        // Keys of one t keep their order of adding.
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const SplineKey& a, const SplineKey& b) { return a.t < b.t; });
        dirty_ = false;
    }
    const vec3 p = catmull_rom_at(sorted_.data(), sorted_.size(), t);
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
}

}  // namespace tdc
