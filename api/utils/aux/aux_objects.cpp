// The exported auxiliary shapes: creation on the window found first, then changes through the
// typed lookup of the window's copy.
#include "tdn/aux_objects.h"

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/node_factories.h"
#include "engine/window3d.h"
#include "tdc/aux_shapes.h"

namespace {

using tdn::CallSite;

// The window a creator needs before anything is made; null (traced) without one.
tdn::Window3d* creation_window(int window, const CallSite& site) {
    // The kernel is needed for the window lookup itself, so without one the lookup is not
    // attempted.
    tdn::Kernel* k = tdn::engine_kernel();
    return k ? tdn::scene_shape_window(k, static_cast<u32>(window), site) : nullptr;
}

// Segment counts are allocations: refused past the core's cap before anything is created.
bool segments_ok(unsigned long long segments, const CallSite& site) {
    // The cap itself is allowed; only a larger count is refused. The count is unsigned, so there
    // is no negative case to test.
    if (segments <= tdc::AuxShape::kMaxSegments) return true;
    return tdn::fail_at(site, "%llu segments: at most %llu are drawn", segments,
                        static_cast<unsigned long long>(tdc::AuxShape::kMaxSegments));
}

bool subdivisions_ok(int x, int z, const CallSite& site) {
    // One rule for both axes: 1 x 1 is the smallest grid accepted, and zero or a negative count on
    // either axis refuses the pair.
    const auto ok = [](int n) { return n >= 1 && n <= tdc::Object::kMaxGridCells; };
    if (ok(x) && ok(z)) return true;
    return tdn::fail_at(site, "grid subdivisions %d x %d: each must lie in 1..%d", x, z,
                        tdc::Object::kMaxGridCells);
}

// A box, sphere, circle or line made, set up and built, then registered in the window.
template <class Shape, class Setup>
bool create_aux(int window, int* id, Setup&& setup, const CallSite& site) {
    // The window is resolved first, so a wrong window id leaves no record behind that belongs to
    // no window.
    tdn::Window3d* w = creation_window(window, site);
    if (!w) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    // The setup lambdas capture the exported function's parameters by reference, so the factory
    // has to run them before it returns; keeping one for later would leave dangling references.
    tdn::RegistryRecord* record = tdn::create_aux_shape_record<Shape>(k, setup);
    if (!record) return tdn::fail_at(site, "no scene registry to create the shape in");
    // Registered under the id of the window that was found, not under the raw argument.
    tdn::scene_plain_register(k, w->id, record);
    // The id is optional and is written only once everything has succeeded. The record is still
    // read after registration, so registering must leave it alive.
    if (id) *id = static_cast<int>(record->id);
    return true;
}

// The shape of that id in the window's copy, of its own node type exactly.
template <class Shape>
Shape* shape_of(int window, int id, u32 type, const CallSite& site = CallSite::current()) {
    // The cast is unchecked and relies on the lookup having matched the type. Shape and type must
    // therefore name the same class at each call; a wrong pair would still compile. A null result
    // stays null through the cast.
    return static_cast<Shape*>(
        tdn::window3d_node(static_cast<u32>(window), static_cast<u32>(id), type, site));
}

tdc::Grid* grid_of(int window, int id, const CallSite& site = CallSite::current()) {
    return shape_of<tdc::Grid>(window, id, tdc::NODE_TYPE_GRID, site);
}
tdc::Line* line_of(int window, int id, const CallSite& site = CallSite::current()) {
    return shape_of<tdc::Line>(window, id, tdc::NODE_TYPE_AUX_LINE, site);
}

// A colour setter of a shape found (or not: false, the miss traced by the lookup).
template <class Shape>
bool set_colour(Shape* shape, void (Shape::*set)(float, float, float, float), float r, float g, float b,
                float a) {
    // The setter arrives as a member pointer, so one helper serves the grid's and the line's
    // colours, provided the setter takes four floats and returns nothing.
    if (shape) (shape->*set)(r, g, b, a);
    return shape != nullptr;
}

// The shape and the source object of a sizing call, both looked up before either is judged.
template <class Shape>
bool shape_and_source(int window, int id, int source_id, u32 type, Shape** shape, tdc::Object** source,
                      const CallSite& site) {
    // Each id is looked up in the same window, so a shape cannot be sized from an object in
    // another one.
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    // Both ids are looked up as plain objects, because the source may be any kind of object; the
    // exact kind of the shape is tested afterwards.
    tdc::Node* a = w->node(static_cast<u32>(id), tdc::NODE_TYPE_OBJECT, site);
    tdc::Node* b = w->node(static_cast<u32>(source_id), tdc::NODE_TYPE_OBJECT, site);
    if (!a || !b) return false;
    // This test makes the downcast below valid: the lookup only established that the node is an
    // object, not that it is a box or a sphere.
    if (a->get_type() != type) return tdn::fail_at(site, "object %d is not a shape of this kind", id);
    *shape = static_cast<Shape*>(a);
    *source = static_cast<tdc::Object*>(b);
    // The two outputs are set only on this path, so callers may use them only after a true result.
    return true;
}

}  // namespace

// Grids do not go through create_aux, since their factory takes no setup step. A new grid starts
// with the factory's settings and is then changed by id through the setters below.
bool tdn_utils_grid_create(int window, int* id) {
    const CallSite site = CallSite::current();
    tdn::Window3d* w = creation_window(window, site);
    if (!w) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::RegistryRecord* record = tdn::create_grid_record(k);
    if (!record) return TDN_FAIL("no scene registry to create the grid in");
    tdn::scene_plain_register(k, w->id, record);
    if (id) *id = static_cast<int>(record->id);
    return true;
}

bool tdn_utils_grid_set_geometry_params(int window, int id, float size_x, float size_z, int subdiv_x,
                                        int subdiv_z) {
    const CallSite site = CallSite::current();
    // Checked before the lookup and before the size is set, so refused counts leave the grid
    // wholly unchanged.
    if (!subdivisions_ok(subdiv_x, subdiv_z, site)) return false;
    tdc::Grid* g = grid_of(window, id, site);
    if (!g) return false;
    // The size goes in before the subdivisions, whose result decides the return value. If that
    // second step reports false, the new size has already been stored.
    g->set_size(size_x, size_z);
    return g->set_num_subdiv(subdiv_x, subdiv_z);
}

bool tdn_utils_grid_set_lines_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(grid_of(window, id), &tdc::Grid::set_lines_color, r, g, b, a);
}

bool tdn_utils_grid_set_main_lines_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(grid_of(window, id), &tdc::Grid::set_main_lines_color, r, g, b, a);
}

bool tdn_utils_grid_set_main_x_axis_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(grid_of(window, id), &tdc::Grid::set_main_x_axis_color, r, g, b, a);
}

bool tdn_utils_grid_set_main_z_axis_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(grid_of(window, id), &tdc::Grid::set_main_z_axis_color, r, g, b, a);
}

// Both switches are set together, so a caller changing one must also pass the value wanted for the
// other.
bool tdn_utils_grid_set_display_lines_options(int window, int id, bool subdivisions, bool main_lines) {
    tdc::Grid* grid = grid_of(window, id);
    if (grid) grid->set_display_lines_options(subdivisions, main_lines);
    return grid != nullptr;
}

bool tdn_utils_box_create(int window, int* id, float width, float height, float depth, float r, float g,
                          float b, float a) {
    return create_aux<tdc::Box>(
        window, id, [&](tdc::Box& box) { box.set_build_params(width, height, depth, r, g, b, a); },
        CallSite::current());
}

bool tdn_utils_box_update_size(int window, int id, float width, float height, float depth) {
    auto* box = shape_of<tdc::Box>(window, id, tdc::NODE_TYPE_AUX_BOX);
    if (box) box->update_size(width, height, depth);
    return box != nullptr;
}

// Sizes the box from another object's bounding volume at this moment. No link is kept, so the call
// must be repeated after the source changes.
bool tdn_utils_box_update_size_from_bv(int window, int id, int source_id) {
    tdc::Box* box = nullptr;
    tdc::Object* source = nullptr;
    if (!shape_and_source(window, id, source_id, tdc::NODE_TYPE_AUX_BOX, &box, &source, CallSite::current()))
        return false;
    // Copied by value, so the volume stays fixed while the box is rebuilt, even when the source is
    // the box itself.
    const tdc::BoundingVolume volume = *source->get_bounding_volume();
    box->update_size_from_bv(volume);
    return true;
}

bool tdn_utils_sphere_create(int window, int* id, float radius, unsigned long long segments, float r, float g,
                             float b, float a) {
    const CallSite site = CallSite::current();
    // Refused before the window is looked up, so an excessive count costs no allocation.
    if (!segments_ok(segments, site)) return false;
    return create_aux<tdc::Sphere>(
        window, id, [&](tdc::Sphere& s) { s.set_params(radius, segments, r, g, b, a); }, site);
}

bool tdn_utils_sphere_update_radius(int window, int id, float radius) {
    auto* sphere = shape_of<tdc::Sphere>(window, id, tdc::NODE_TYPE_AUX_SPHERE);
    if (sphere) sphere->update_radius(radius);
    return sphere != nullptr;
}

bool tdn_utils_sphere_update_radius_from_bv(int window, int id, int source_id) {
    tdc::Sphere* sphere = nullptr;
    tdc::Object* source = nullptr;
    if (!shape_and_source(window, id, source_id, tdc::NODE_TYPE_AUX_SPHERE, &sphere, &source,
                          CallSite::current()))
        return false;
    // Only the radius is taken over; the sphere is not moved to the source's centre here. The
    // radius is read before the update starts, so naming the sphere as its own source is harmless.
    sphere->update_radius(source->get_absolute_bounding_sphere_radius());
    return true;
}

bool tdn_utils_circle_create(int window, int* id, int plane, float radius, unsigned long long segments,
                             float r, float g, float b, float a) {
    const CallSite site = CallSite::current();
    // The same early refusal as for the sphere; the plane number goes to set_params as given.
    if (!segments_ok(segments, site)) return false;
    return create_aux<tdc::Circle>(
        window, id, [&](tdc::Circle& c) { c.set_params(plane, radius, segments, r, g, b, a); }, site);
}

bool tdn_utils_circle_update_radius(int window, int id, float radius) {
    auto* circle = shape_of<tdc::Circle>(window, id, tdc::NODE_TYPE_AUX_CIRCLE);
    if (circle) circle->update_radius(radius);
    return circle != nullptr;
}

// The call takes no shape parameters, so the line needs a starting state: opaque white, 10 units
// long on the x axis and centred on the origin. Ends and colours are then changed by id.
bool tdn_utils_line_create(int window, int* id) {
    return create_aux<tdc::Line>(
        window, id,
        [](tdc::Line& line) {
            line.set_start_position(-5.0f, 0.0f, 0.0f);
            line.set_start_color(1.0f, 1.0f, 1.0f, 1.0f);
            line.set_end_position(5.0f, 0.0f, 0.0f);
            line.set_end_color(1.0f, 1.0f, 1.0f, 1.0f);
        },
        CallSite::current());
}

bool tdn_utils_line_set_start_position(int window, int id, float x, float y, float z) {
    tdc::Line* line = line_of(window, id);
    if (!line) return false;
    line->set_start_position(x, y, z);
    // The position is stored first and the line built again so that its geometry follows. The
    // result is that of the build, so false can also mean the line exists but was not rebuilt.
    // Moving both ends builds twice.
    return line->build(nullptr);
}

bool tdn_utils_line_set_end_position(int window, int id, float x, float y, float z) {
    tdc::Line* line = line_of(window, id);
    if (!line) return false;
    line->set_end_position(x, y, z);
    return line->build(nullptr);
}

// Unlike the position setters, the colour setters make no build call, and true means only that the
// line was found.
bool tdn_utils_line_set_start_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(line_of(window, id), &tdc::Line::set_start_color, r, g, b, a);
}

bool tdn_utils_line_set_end_color(int window, int id, float r, float g, float b, float a) {
    return set_colour(line_of(window, id), &tdc::Line::set_end_color, r, g, b, a);
}
