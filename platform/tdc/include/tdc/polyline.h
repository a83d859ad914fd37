#pragma once
// Polylines: vertices with a position and a colour drawn as connected lines, and wide lines, the
// same object fed point by point and drawn at a line width of their own.

#include <vector>

#include "tdc/math.h"
#include "tdc/node.h"
#include "tdc/types.h"

namespace tdc {

// How a polyline's vertices connect.
enum LINE_RENDER_MODE : i32 {
    LINE_RENDER_MODE_STRIP = 0,     // each vertex to the next
    LINE_RENDER_MODE_SEGMENTS = 1,  // vertices 0-1, 2-3, ...
    LINE_RENDER_MODE_LOOP = 2,      // a strip, closed from the last vertex to the first
};
// The primitive that draws a mode (a loop draws as a strip with its first vertex again); a code
// primitive_name does not know for an unknown mode.
u32 line_render_mode_primitive(i32 mode);

// What is drawn of a polyline's vertices: `first` and `count` (0 for all from first), inside the
// vertices that the start and end offsets leave.
class PolylineData {
public:
    void set_vertex_draw_range(i32 first, i32 count) {
        first_ = first;
        count_ = count;
    }
    i32 draw_first() const { return first_; }
    i32 draw_count() const { return count_; }

private:
    i32 first_ = 0;
    i32 count_ = 0;
};

class Polyline : public Object {
public:
    // Counts past this are refused before anything is allocated.
    static constexpr u64 kMaxVertices = u64{1} << 22;

    Polyline() : Object(NODE_TYPE_POLYLINE) {}

    // `count` vertices at the origin, white, connected by the mode; false (nothing changed) for a
    // count past the cap or an unknown mode.
    bool initialize(u64 count, i32 mode);
    // Room for `count` points of a wide line of that width (positive); false as initialize.
    bool wideline_initialize(Renderer* renderer, u64 count, f32 width);
    bool is_wideline() const { return wide_; }

    u64 get_num_vertices() const { return positions_.size(); }
    i32 get_line_render_mode() const { return mode_; }
    // False for an index past the last vertex.
    bool set_vertex_position(u64 index, const vec4& p);
    bool set_vertex_color(u64 index, const vec4& c);
    // Zeros for an index past the last vertex.
    vec4 get_vertex_position(u64 index) const;
    vec4 get_vertex_color(u64 index) const;
    // `count` vectors of four floats into vertices from `first` on; false, changing nothing, when
    // they do not fit.
    bool set_vertices_position(const f32* data, u64 first, u64 count);
    bool set_vertices_color(const f32* data, u64 first, u64 count);
    // One colour for every vertex; `node` is reserved (null).
    void set_vertices_color(f32 r, f32 g, f32 b, f32 a, Node* node);

    // Vertices left out of the drawing at the start and at the end.
    void set_vertex_start_offset(i32 offset) { start_offset_ = offset; }
    void set_vertex_end_offset(i32 offset) { end_offset_ = offset; }
    PolylineData* get_polyline_data() { return &data_; }
    // The vertices a draw reads, [first, first + count) of the storage.
    void get_drawn_range(u64* first, u64* count) const;

    // Wide lines: the points added since the last reset are the line's vertices.
    void wideline_reset_points();
    // The new point's index; -1 when the line is full.
    i32 wideline_add_point(const vec4& position, const vec4& color);
    // A positive width, else false.
    bool wideline_set_line_width(Renderer* renderer, f32 width);
    f32 get_line_width() const { return width_; }

    bool render_geometry_draw(Renderer* renderer) override;

private:
    bool resize(u64 count);

    std::vector<vec4> positions_;
    std::vector<vec4> colors_;
    PolylineData data_;
    i32 mode_ = LINE_RENDER_MODE_STRIP;
    i32 start_offset_ = 0;
    i32 end_offset_ = 0;
    bool wide_ = false;
    u64 capacity_ = 0;  // of a wide line's points
    f32 width_ = 1.0f;
};

}  // namespace tdc
