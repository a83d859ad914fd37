#pragma once
// The auxiliary shapes: a grid, a box, a sphere, a circle and a line that a demo places in its
// scene without building a mesh, and the keyframe spline. Each shape is a 3D object with a node
// type of its own (tdc/node.h) that draws as coloured lines (a wireframe guide, not a filled
// mesh) through the line stream the object's tripod and grid use. Shapes build their lines in
// object space at `build`; drawing takes them through the absolute transform.
//
// Counts are capped before anything is allocated: a setter given more changes nothing and
// answers false. Segment counts below 3 are kept as given and draw no lines.

#include <vector>

#include "tdc/node.h"

namespace tdc {

enum AUX_NODE_TYPE : u32 {
    NODE_TYPE_MINI_SPLINE = 32,
    NODE_TYPE_GRID = 43,
    NODE_TYPE_AUX_BOX = 44,
    NODE_TYPE_AUX_SPHERE = 45,
    NODE_TYPE_AUX_CIRCLE = 46,
    NODE_TYPE_AUX_LINE = 47,
};

// What every shape shares: its lines in object space (pairs of points), one colour for all of
// them unless the shape colours its own, and the drawing.
class AuxShape : public Object {
public:
    static constexpr u64 kMaxSegments = 4096;
    const std::vector<vec4>& get_lines() const { return lines_; }
    bool render_geometry_draw(Renderer* renderer) override;

protected:
    explicit AuxShape(u32 type) : Object(type, 0) {}
    // The colour of line vertex i; the shape's colour unless a shape says otherwise.
    virtual vec4 vertex_colour(u64 i) const { return colour_; }
    // The lines become the bounding volume's box.
    void set_lines(std::vector<vec4> lines);
    void set_colour(float r, float g, float b, float a) { colour_ = {r, g, b, a}; }

    vec4 colour_{1.0f, 1.0f, 1.0f, 1.0f};

private:
    std::vector<vec4> lines_;
};

// A grid in the object's xz-plane: `set_size` across x and z, `set_num_subdiv` cells along each
// (1 .. kMaxGridCells), thin lines at every cell, main lines every ten cells and the two main axes
// through the centre (x along x, z along z), each kind in its own colour. The two display flags
// switch the cell lines and the main lines.
class Grid : public AuxShape {
public:
    Grid() : AuxShape(NODE_TYPE_GRID) {}
    bool init(Renderer* renderer, Node* parent) override;
    void set_size(float x, float z);
    // False, nothing changed, for a count below 1 or past kMaxGridCells.
    bool set_num_subdiv(i32 x, i32 z);
    void set_lines_color(float r, float g, float b, float a) { lines_colour_ = {r, g, b, a}; }
    void set_main_lines_color(float r, float g, float b, float a) { main_colour_ = {r, g, b, a}; }
    void set_main_x_axis_color(float r, float g, float b, float a) { x_axis_colour_ = {r, g, b, a}; }
    void set_main_z_axis_color(float r, float g, float b, float a) { z_axis_colour_ = {r, g, b, a}; }
    void set_display_lines_options(bool subdivisions, bool main_lines);
    bool build(Node* node) override;
    float get_size_x() const { return size_x_; }
    float get_size_z() const { return size_z_; }
    i32 get_subdiv_x() const { return subdiv_x_; }
    i32 get_subdiv_z() const { return subdiv_z_; }
    bool get_display_subdivisions() const { return show_subdiv_; }
    bool get_display_main_lines() const { return show_main_; }

protected:
    vec4 vertex_colour(u64 i) const override;

private:
    enum class Kind : u8 { cell, main, x_axis, z_axis };
    float size_x_ = 10.0f, size_z_ = 10.0f;
    i32 subdiv_x_ = 10, subdiv_z_ = 10;
    bool show_subdiv_ = true, show_main_ = true;
    vec4 lines_colour_{0.4f, 0.4f, 0.4f, 1.0f};
    vec4 main_colour_{0.7f, 0.7f, 0.7f, 1.0f};
    vec4 x_axis_colour_{1.0f, 0.0f, 0.0f, 1.0f};
    vec4 z_axis_colour_{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<Kind> kinds_;  // one per line
};

// A box centred on the object's origin: its twelve edges.
class Box : public AuxShape {
public:
    Box() : AuxShape(NODE_TYPE_AUX_BOX) {}
    void set_build_params(float width, float height, float depth, float r, float g, float b, float a);
    // The new size, the box built again.
    void update_size(float width, float height, float depth);
    // The size of the volume's box.
    void update_size_from_bv(const BoundingVolume& volume);
    bool build(Node* node) override;
    vec3 get_size() const { return size_; }

private:
    vec3 size_{1.0f, 1.0f, 1.0f};
};

// What the sphere and the circle share: a radius and a segment count.
class RoundShape : public AuxShape {
public:
    void update_radius(float radius);
    float get_radius() const { return radius_; }
    u64 get_segments() const { return segments_; }

protected:
    explicit RoundShape(u32 type) : AuxShape(type) {}
    // False, nothing changed, for segments past kMaxSegments.
    bool set_round_params(float radius, u64 segments, float r, float g, float b, float a);
    float radius_ = 1.0f;
    u64 segments_ = 32;
};

// A sphere centred on the object's origin: its three great circles (in the xy, xz and yz planes)
// of `segments` segments each.
class Sphere : public RoundShape {
public:
    Sphere() : RoundShape(NODE_TYPE_AUX_SPHERE) {}
    // False, nothing changed, for segments past kMaxSegments.
    bool set_params(float radius, u64 segments, float r, float g, float b, float a) {
        return set_round_params(radius, segments, r, g, b, a);
    }
    bool build(Node* node) override;
};

// A circle in one plane of the object: 0 xz, 1 xy, 2 yz (any other value xz).
class Circle : public RoundShape {
public:
    Circle() : RoundShape(NODE_TYPE_AUX_CIRCLE) {}
    bool set_params(i32 plane, float radius, u64 segments, float r, float g, float b, float a);
    bool build(Node* node) override;
    i32 get_plane() const { return plane_; }

private:
    i32 plane_ = 0;
};

// One segment between two points: the positions are read when it is built, the colours (one per
// end) when it is drawn.
class Line : public AuxShape {
public:
    Line() : AuxShape(NODE_TYPE_AUX_LINE) {}
    void set_start_position(float x, float y, float z) { start_ = {x, y, z, 1.0f}; }
    void set_end_position(float x, float y, float z) { end_ = {x, y, z, 1.0f}; }
    void set_start_color(float r, float g, float b, float a) { start_colour_ = {r, g, b, a}; }
    void set_end_color(float r, float g, float b, float a) { end_colour_ = {r, g, b, a}; }
    const vec4& get_start_position() const { return start_; }
    const vec4& get_end_position() const { return end_; }
    const vec4& get_start_color() const { return start_colour_; }
    const vec4& get_end_color() const { return end_colour_; }
    bool build(Node* node) override;
    // How many times the line was built (the position setters need a build to show).
    u64 get_build_count() const { return builds_; }

protected:
    vec4 vertex_colour(u64 i) const override { return i % 2 ? end_colour_ : start_colour_; }

private:
    vec4 start_{0.0f, 0.0f, 0.0f, 1.0f}, end_{0.0f, 0.0f, 0.0f, 1.0f};
    vec4 start_colour_{1.0f, 1.0f, 1.0f, 1.0f}, end_colour_{1.0f, 1.0f, 1.0f, 1.0f};
    u64 builds_ = 0;
};

// A keyframe of a spline: a parameter value and a point.
struct SplineKey {
    float t, x, y, z;
};
// The Catmull-Rom curve through `count` keys ordered by t at parameter t: the first key's point
// at or before it, the last's at or after it, 0, 0, 0 without keys. Keys of one t take the later.
vec3 catmull_rom_at(const SplineKey* keys, u64 count, float t);

// Keyframes of four floats (t, x, y, z) sampled along the Catmull-Rom curve through them ordered
// by t. A parameter that is NaN reads the first keyframe's point; keyframes of NaN t are kept
// (and can be set again) but have no place on the curve.
class MiniSpline : public Node {
public:
    MiniSpline() : Node(NODE_TYPE_MINI_SPLINE) {}
    // The new keyframe's index.
    u64 add_keyframe(float t, float x, float y, float z);
    // False for an index that names no keyframe.
    bool set_keyframe(u64 index, float t, float x, float y, float z);
    u64 get_num_keyframes() const { return keys_.size(); }
    void get_value(float t, float* xyz);

private:
    std::vector<SplineKey> keys_;
    std::vector<SplineKey> sorted_;
    bool dirty_ = false;
};

}  // namespace tdc
