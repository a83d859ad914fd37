/*
 * Stores a line's positions and colors in two parallel arrays and streams them to the renderer as
 * a strip, a closed loop or separate segments. initialize makes a fixed number of vertices to be
 * set by index, while wideline_initialize starts empty and takes points one by one up to a
 * capacity. Drawing picks a range from the offsets and the draw limits, then reads both arrays
 * with the same index, so they must stay equal in length.
 */
#include "tdc/polyline.h"

#include <algorithm>
#include <new>

#include "stream_draw.h"
#include "tdc/failure_report.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

// A loop is also a strip: render_geometry_draw closes it by repeating the first vertex. An unknown
// mode gives ~0u, which initialize passes to primitive_name to have the mode refused.
u32 line_render_mode_primitive(i32 mode) {
    switch (mode) {
        case LINE_RENDER_MODE_STRIP:
        case LINE_RENDER_MODE_LOOP:
            return PRIMITIVE_LINE_STRIP;
        case LINE_RENDER_MODE_SEGMENTS:
            return PRIMITIVE_LINES;
        default:
            return ~0u;
    }
}

bool Polyline::resize(u64 count) {
    if (count > kMaxVertices) return false;
    try {
        // Both arrays are built before either is swapped in, so running out of memory leaves the
        // old vertices as they were. On success the old contents are gone: each vertex is at the
        // origin, in opaque white.
        std::vector<vec4> positions(count, vec4(0.0f, 0.0f, 0.0f, 1.0f));
        std::vector<vec4> colors(count, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        positions_.swap(positions);
        colors_.swap(colors);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Polyline::initialize(u64 count, i32 mode) {
    if (!primitive_name(line_render_mode_primitive(mode)) || !resize(count)) return false;
    mode_ = mode;
    wide_ = false;
    return true;
}

bool Polyline::wideline_initialize(Renderer*, u64 count, f32 width) {
    // Written as a negation so that a NaN width is refused too.
    if (!(width > 0.0f) || count > kMaxVertices) return false;
    // The points take their room as they come.
    positions_.clear();
    colors_.clear();
    capacity_ = count;
    mode_ = LINE_RENDER_MODE_STRIP;
    wide_ = true;
    width_ = width;
    return true;
}

bool Polyline::set_vertex_position(u64 index, const vec4& p) {
    if (index >= positions_.size()) return false;
    positions_[index] = p;
    return true;
}

bool Polyline::set_vertex_color(u64 index, const vec4& c) {
    if (index >= colors_.size()) return false;
    colors_[index] = c;
    return true;
}

vec4 Polyline::get_vertex_position(u64 index) const {
    return index < positions_.size() ? positions_[index] : vec4();
}

vec4 Polyline::get_vertex_color(u64 index) const { return index < colors_.size() ? colors_[index] : vec4(); }

namespace {

bool copy_vectors(std::vector<vec4>* into, const f32* data, u64 first, u64 count) {
    // Subtracting avoids the wrap of first + count: with first 2 and count 2^64 - 1 the sum would
    // be 1 and pass.
    if (!data || first > into->size() || count > into->size() - first) return false;
    for (u64 i = 0; i < count; ++i)
        (*into)[first + i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
    return true;
}

}  // namespace

bool Polyline::set_vertices_position(const f32* data, u64 first, u64 count) {
    return copy_vectors(&positions_, data, first, count);
}

bool Polyline::set_vertices_color(const f32* data, u64 first, u64 count) {
    return copy_vectors(&colors_, data, first, count);
}

void Polyline::set_vertices_color(f32 r, f32 g, f32 b, f32 a, Node*) {
    std::fill(colors_.begin(), colors_.end(), vec4(r, g, b, a));
}

// The larger of start_offset_ and the draw's first vertex wins; they do not add up. With 10
// vertices, offsets 2 and 3, first 4 and count 2: lo is 4, hi is 7, then min(7, 4 + 2) = 6, so
// vertices 4 and 5 are drawn. A draw count of 0 sets no limit, and offsets that cross give an
// empty range.
void Polyline::get_drawn_range(u64* first, u64* count) const {
    const i64 n = static_cast<i64>(positions_.size());
    const i64 lo = std::clamp<i64>(std::max<i64>(start_offset_, data_.draw_first()), 0, n);
    i64 hi = std::clamp<i64>(n - std::max<i64>(end_offset_, 0), lo, n);
    if (data_.draw_count() > 0) hi = std::min<i64>(hi, lo + data_.draw_count());
    *first = static_cast<u64>(lo);
    *count = static_cast<u64>(hi - lo);
}

void Polyline::wideline_reset_points() {
    positions_.clear();
    colors_.clear();
}

// Returns the new point's index, or -1 if the line is not wide, is full or memory runs out.
i32 Polyline::wideline_add_point(const vec4& position, const vec4& color) {
    if (!wide_ || positions_.size() >= capacity_) return -1;
    try {
        positions_.push_back(position);
        colors_.push_back(color);
    } catch (const std::bad_alloc&) {
        // If the position went in but the color did not, this drops the position again so that the
        // arrays match.
        positions_.resize(colors_.size());
        return -1;
    }
    return static_cast<i32>(positions_.size() - 1);
}

bool Polyline::wideline_set_line_width(Renderer*, f32 width) {
    if (!(width > 0.0f)) return false;
    width_ = width;
    return true;
}

bool Polyline::render_geometry_draw(Renderer* renderer) {
    if (!renderer) return false;
    u64 first = 0, count = 0;
    get_drawn_range(&first, &count);
    std::vector<StreamVertex> vertices;
    const auto add = [&](u64 i) {
        const vec4& p = positions_[i];
        const vec4& c = colors_[i];
        vertices.push_back({{p.x, p.y, p.z, p.w}, {c.x, c.y, c.z, c.w}});
    };
    for (u64 i = first; i < first + count; ++i) add(i);
    // The loop closes over the drawn range, not the whole line: 4 vertices become 5, for 4
    // segments. With 2 points the closing segment would only retrace the first.
    if (mode_ == LINE_RENDER_MODE_LOOP && count > 2) add(first);
    if (!wide_) return draw_stream(renderer, line_render_mode_primitive(mode_), vertices);
    // A renderer that cannot set the width still draws the line, as wide as it draws lines.
    const bool sized = renderer->set_line_width(width_);
    if (!sized)
        TDC_FAIL(
            "wide line %u: the renderer cannot set a line width of %g; the line is drawn as wide as it "
            "draws lines",
            getid(), width_);
    const bool ok = draw_stream(renderer, PRIMITIVE_LINE_STRIP, vertices);
    // The width goes back to 1 even after a failed draw, because the reset is evaluated before ok.
    // A width the renderer refused needs no reset and does not by itself make the result false.
    return (!sized || renderer->set_line_width(1.0f)) && ok;
}

}  // namespace tdc
