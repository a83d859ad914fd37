// The exported polyline family.
#include "tdn/polyline.h"

#include <cmath>

#include "api/scene/points_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/polyline.h"
#include "tdc/vertex_layout.h"

namespace {

using tdn::CallSite;

// Window 0 is implied, so the accessors below work on the current window's copy; a miss has been
// traced by the time null comes back.
tdc::Polyline* polyline(int id, const CallSite& site = CallSite::current()) {
    return tdn::points_lookup::find_polyline(id, site);
}

// The record and its polyline, initialised by `init` before any window can reach it; the
// callers check what `init` takes first, so that its failure is one of memory.
template <class Init>
bool create(tdn::Kernel* k, u32 window, int* id, Init&& init, const CallSite& site = CallSite::current()) {
    tdn::RegistryRecord* record = tdn::create_polyline_record(k);
    if (!record) return tdn::fail_at(site, "there is no scene to make the polyline in");
    // The record is not registered yet, so a failed init is undone by discarding it, with no
    // window to tidy up.
    if (!init(*static_cast<tdc::Polyline*>(record->core_node()))) {
        tdn::scene_discard_record(k, record);
        return tdn::fail_at(site, "no memory for the polyline's vertices");
    }
    // The id is copied out first, so that the record is not read again after it has been handed to
    // registration.
    const u32 made = record->id;
    tdn::scene_plain_register(k, window, record);
    if (id) *id = static_cast<int>(made);
    return true;
}

// Reads four floats, so an array passed as a position or colour must hold four, w or alpha
// included.
tdc::vec4 vec(const float* v) { return {v[0], v[1], v[2], v[3]}; }

using tdn::points_lookup::put4;

// A count the polyline cannot hold.
bool too_many(u64 count, const CallSite& site) {
    // The sense is inverted: true means refused, with the failure already traced, so callers just
    // return false. A count of 0 passes.
    constexpr u64 kMost = tdc::Polyline::kMaxVertices;
    if (count <= kMost) return false;
    tdn::fail_at(site, "a polyline of %llu vertices: it holds at most %llu",
                 static_cast<unsigned long long>(count), static_cast<unsigned long long>(kMost));
    return true;
}

}  // namespace

bool tdn_polyline_create(int window, int* id) {
    tdn::Kernel* k = tdn::engine_kernel();
    return k && create(k, static_cast<u32>(window), id, [](tdc::Polyline&) { return true; });
}

bool tdn_polyline_create_v2(int window, int* id, u64 count, int mode) {
    const CallSite site = CallSite::current();
    if (too_many(count, site)) return false;
    // A mode counts as known when its primitive has a name. Testing that here leaves memory as the
    // reason create() gives for a failed initialize().
    if (!tdc::primitive_name(tdc::line_render_mode_primitive(mode)))
        return tdn::fail_at(site, "there is no line mode %d", mode);
    tdn::Kernel* k = tdn::engine_kernel();
    return k && create(
                    k, static_cast<u32>(window), id,
                    [&](tdc::Polyline& p) { return p.initialize(count, mode); }, site);
}

bool tdn_polyline_wideline_create(int window, int* id, u64 count, float width) {
    const CallSite site = CallSite::current();
    if (too_many(count, site)) return false;
    // Written as a negated comparison because NaN compares false: width > 0 fails for NaN, 0 and
    // -1 alike. Positive infinity passes that test and is caught by isfinite().
    if (!(width > 0.0f) || !std::isfinite(width))
        return tdn::fail_at(site, "a line width of %g: it must be finite and above 0",
                            static_cast<double>(width));
    tdn::Kernel* k = tdn::engine_kernel();
    // wideline_initialize() needs the window's renderer, so the window is resolved before the
    // record is made, and w->id then registers the polyline in that same window.
    tdn::Window3d* w = k ? tdn::scene_shape_window(k, static_cast<u32>(window)) : nullptr;
    return w && create(
                    k, w->id, id,
                    [&](tdc::Polyline& p) { return p.wideline_initialize(w->renderer, count, width); }, site);
}

bool tdn_polyline_set_vertex_position(int id, u64 index, float x, float y, float z, float w) {
    tdc::Polyline* p = polyline(id);
    return p && p->set_vertex_position(index, {x, y, z, w});
}

bool tdn_polyline_set_vertex_color(int id, u64 index, float r, float g, float b, float a) {
    tdc::Polyline* p = polyline(id);
    return p && p->set_vertex_color(index, {r, g, b, a});
}

bool tdn_polyline_set_vertex_position_color(int id, u64 index, const float* position, const float* color) {
    // Both arrays are tested before either write, so a null colour leaves the position untouched.
    // The position is written first, and the colour only if that succeeded.
    tdc::Polyline* p = polyline(id);
    return p && position && color && p->set_vertex_position(index, vec(position)) &&
           p->set_vertex_color(index, vec(color));
}

bool tdn_polyline_get_vertex_position(int id, u64 index, float* out) {
    tdc::Polyline* p = polyline(id);
    // The core getters return a vector and no status, so the range is checked here: with 4
    // vertices, 0 to 3 are readable.
    if (!p || !out || index >= p->get_num_vertices()) return false;
    put4(p->get_vertex_position(index), out);
    return true;
}

bool tdn_polyline_get_vertex_color(int id, u64 index, float* out) {
    tdc::Polyline* p = polyline(id);
    if (!p || !out || index >= p->get_num_vertices()) return false;
    put4(p->get_vertex_color(index), out);
    return true;
}

bool tdn_polyline_set_vertices_position(int id, const float* data, u64 first, u64 count) {
    tdc::Polyline* p = polyline(id);
    return p && p->set_vertices_position(data, first, count);
}

bool tdn_polyline_set_vertices_color(int id, const float* data, u64 first, u64 count) {
    tdc::Polyline* p = polyline(id);
    return p && p->set_vertices_color(data, first, count);
}

bool tdn_polyline_set_vertices_color_v2(int id, float r, float g, float b, float a) {
    tdc::Polyline* p = polyline(id);
    if (!p) return false;
    p->set_vertices_color(r, g, b, a, nullptr);
    return true;
}

bool tdn_polyline_set_vertex_offsets(int id, int start, int end) {
    tdc::Polyline* p = polyline(id);
    if (!p) return false;
    p->set_vertex_start_offset(start);
    p->set_vertex_end_offset(end);
    return true;
}

bool tdn_polyline_set_vertex_draw_range(int id, int first, int count) {
    tdc::Polyline* p = polyline(id);
    if (!p) return false;
    p->get_polyline_data()->set_vertex_draw_range(first, count);
    return true;
}

bool tdn_polyline_wideline_reset_points(int id) {
    tdc::Polyline* p = polyline(id);
    if (!p) return false;
    p->wideline_reset_points();
    return true;
}

bool tdn_polyline_wideline_add_point(int id, const float* position, const float* color, int* result) {
    tdc::Polyline* p = polyline(id);
    if (!p || !position) return false;
    // A null colour means opaque white. The index goes to result when the caller asks for it; the
    // return value tells only that there was a polyline and a position.
    const int index = p->wideline_add_point(vec(position), color ? vec(color) : tdc::vec4(1, 1, 1, 1));
    if (result) *result = index;
    return true;
}

bool tdn_polyline_wideline_set_line_width(int id, float width) {
    tdc::Polyline* p = polyline(id);
    // The answer is the core's, so false means either no such polyline or a width it did not
    // accept.
    return p && p->wideline_set_line_width(nullptr, width);
}
