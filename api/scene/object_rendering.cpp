// The exported object family: drawing with a window's renderer, render states, the tripod and
// the grid, bounding volumes and the plane.
#include <string_view>

#include "api/scene/object_lookup.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/object.h"

namespace {

using tdn::object_lookup::find_object;
using tdn::object_lookup::object_at;

// The object of the named window's copy with that window's renderer; both null when either is
// missing.
struct Drawing {
    // Both pointers are borrowed and nothing here frees them: a Drawing lives for the one call
    // that made it.
    tdc::Renderer* renderer = nullptr;
    tdc::Object* object = nullptr;
    explicit operator bool() const { return renderer && object; }
};

// The default argument is evaluated where drawing() is called, so a failed node lookup is traced
// against the exported function and not against this helper.
Drawing drawing(int window, int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The window is looked up once for both: a draw call runs for every object of every frame.
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_get_window3d(k, static_cast<u32>(window)) : nullptr;
    if (!w || !w->renderer) return {};
    // The lookup asks for NODE_TYPE_OBJECT and the downcast relies on that: the cast itself checks
    // nothing.
    auto* object = static_cast<tdc::Object*>(w->node(static_cast<u32>(id), tdc::NODE_TYPE_OBJECT, site));
    return object ? Drawing{w->renderer, object} : Drawing{};
}

// The pointer form does no lookup and no tracing. Null is the one bad value it can notice, so the
// caller must pass a live renderer and a live node pointer.
Drawing drawing_at(void* renderer, void* object) {
    if (!renderer || !object) return {};
    // The object goes through object_at() because a void pointer must be cast back to the type it
    // was made from, here a node, before it is narrowed to an object.
    return {static_cast<tdc::Renderer*>(renderer), object_at(object)};
}

// The object is also the second argument of its own render(). Nothing is taken from that call, so
// true means that the drawing was complete and the call was made.
bool render(const Drawing& d) {
    if (!d) return false;
    d.object->render(d.renderer, d.object);
    return true;
}

// One core step with the drawing's renderer.
bool step(const Drawing& d, bool (tdc::Object::*op)(tdc::Renderer*)) {
    // The short circuit keeps the member pointer from being called on a null object; otherwise the
    // answer is the core's own.
    return d && (d.object->*op)(d.renderer);
}

// The size is set first because display_tripod() takes none. It goes through the same core setter
// as set_tripod_size() below, so drawing with a size also replaces one set earlier.
bool display_tripod(const Drawing& d, float x, float y, float z) {
    if (!d) return false;
    d.object->set_tripod_size(x, y, z, nullptr);
    return d.object->display_tripod(d.renderer, nullptr);
}

bool display_grid(const Drawing& d) { return d && d.object->display_grid(d.renderer, nullptr); }

// A render-state switch of the object itself.
bool switch_state(tdc::Object* o, void (tdc::Object::*set)(bool, tdc::Node*), bool state) {
    // The id entries and the pointer entries both arrive with null for a miss, so this one test
    // serves them all.
    if (!o) return false;
    (o->*set)(state, o);
    return true;
}

// A visual aid's switch, handed no node.
bool switch_aid(tdc::Object* o, void (tdc::Object::*set)(bool, tdc::Node*), bool state) {
    if (!o) return false;
    (o->*set)(state, nullptr);
    return true;
}

bool set_tripod_size(tdc::Object* o, float x, float y, float z) {
    if (!o) return false;
    o->set_tripod_size(x, y, z, nullptr);
    return true;
}

// Unlike the setters around it, this one reports the core's verdict, so false can mean a missing
// object or refused parameters.
bool set_grid_params(tdc::Object* o, float fa, float fb, int ia, int ib, bool ba, bool bb) {
    return o && o->set_grid_params(fa, fb, ia, ib, ba, bb);
}

// Writes exactly three floats and drops w. out must not be null, which the callers check.
void write3(const tdc::vec4& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

bool tdn_object_render(int window, int id) { return render(drawing(window, id)); }
bool tdn_object_render_geometry(int window, int id) {
    return step(drawing(window, id), &tdc::Object::render_geometry);
}
// Prepare, draw and finish keep nothing between them here: each repeats the lookup, so a caller
// must name the same window and id in all three to work on one object.
bool tdn_object_render_geometry_prepare(int window, int id) {
    return step(drawing(window, id), &tdc::Object::render_geometry_prepare);
}
bool tdn_object_render_geometry_draw(int window, int id) {
    return step(drawing(window, id), &tdc::Object::render_geometry_draw);
}
bool tdn_object_render_geometry_finish(int window, int id) {
    return step(drawing(window, id), &tdc::Object::render_geometry_finish);
}
bool tdn_object_render_ptr(void* renderer, void* object) { return render(drawing_at(renderer, object)); }
bool tdn_object_render_geometry_ptr(void* renderer, void* object) {
    return step(drawing_at(renderer, object), &tdc::Object::render_geometry);
}
bool tdn_object_render_geometry_prepare_ptr(void* renderer, void* object) {
    return step(drawing_at(renderer, object), &tdc::Object::render_geometry_prepare);
}

// Works on whichever program the renderer holds as current at the moment of the call, so the
// wanted program has to be made current first.
bool tdn_object_update_automatic_uniforms(int window, int id) {
    const Drawing d = drawing(window, id);
    if (!d) return false;
    tdc::GpuProgramData* program = d.renderer->get_current_gpu_program_data();
    // The fixed-matrices switch is read back from the object, so a change made through
    // tdn_object_set_use_fixed_mvp_matrices_state() counts from the next call.
    return d.object->bind_gpu_program_uniforms(d.renderer, program,
                                               d.object->get_use_fixed_mvp_matrices_state());
}

bool tdn_object_display_tripod(int window, int id, float x, float y, float z) {
    return display_tripod(drawing(window, id), x, y, z);
}
bool tdn_object_display_tripod_ptr(void* renderer, void* object, float x, float y, float z) {
    return display_tripod(drawing_at(renderer, object), x, y, z);
}
bool tdn_object_display_grid(int window, int id) { return display_grid(drawing(window, id)); }
bool tdn_object_display_grid_ptr(void* renderer, void* object) {
    return display_grid(drawing_at(renderer, object));
}

// The switches by id take no window: find_object() defaults to window 0, so they reach the current
// window's copy of the object.
bool tdn_object_set_use_fixed_mvp_matrices_state(int id, bool state) {
    return switch_state(find_object(id), &tdc::Object::set_use_fixed_mvp_matrices_state, state);
}
bool tdn_object_set_use_fixed_mvp_matrices_state_ptr(void* object, bool state) {
    return switch_state(object_at(object), &tdc::Object::set_use_fixed_mvp_matrices_state, state);
}
bool tdn_object_use_gl2_vertex_array(int id, bool state) {
    return switch_state(find_object(id), &tdc::Object::set_use_gl2_vertex_array_state, state);
}
bool tdn_object_use_gl2_vertex_array_ptr(void* object, bool state) {
    return switch_state(object_at(object), &tdc::Object::set_use_gl2_vertex_array_state, state);
}
bool tdn_object_use_old_opengl(int id, bool state) {
    return switch_state(find_object(id), &tdc::Object::set_opengl_2_3_rendering_states, state);
}
bool tdn_object_use_generic_vertex_attribs(int id, bool state) {
    return switch_state(find_object(id), &tdc::Object::set_use_generic_vertex_attribs_state, state);
}
bool tdn_object_set_tessellation_state(int id, bool state) {
    return switch_state(find_object(id), &tdc::Object::set_tessellation_state, state);
}
bool tdn_object_set_tessellation_state_ptr(void* object, bool state) {
    return switch_state(object_at(object), &tdc::Object::set_tessellation_state, state);
}

// The name is searched for the lower-case text camera: my_camera_matrix matches, Camera does not.
// A name without it changes nothing and still answers true, as long as the object exists.
bool tdn_object_set_automatic_uniform_state(int id, int state, const char* name) {
    if (!name) return false;
    tdc::Object* o = find_object(id);
    if (!o) return false;
    if (std::string_view(name).find("camera") != std::string_view::npos)
        o->automatic_uniform_send_camera_matrices(state != 0);
    return true;
}

// Goes through switch_aid(), which passes null where switch_state() passes the object itself.
bool tdn_object_set_display_tripod_state(int id, bool state) {
    return switch_aid(find_object(id), &tdc::Object::set_display_tripod_state, state);
}
bool tdn_object_set_display_tripod_state_ptr(void* object, bool state) {
    return switch_aid(object_at(object), &tdc::Object::set_display_tripod_state, state);
}
bool tdn_object_set_tripod_size(int id, float x, float y, float z) {
    return set_tripod_size(find_object(id), x, y, z);
}
bool tdn_object_set_tripod_size_ptr(void* object, float x, float y, float z) {
    return set_tripod_size(object_at(object), x, y, z);
}
bool tdn_object_set_display_grid_state(int id, bool state) {
    return switch_aid(find_object(id), &tdc::Object::set_display_grid_state, state);
}
bool tdn_object_set_display_grid_state_ptr(void* object, bool state) {
    return switch_aid(object_at(object), &tdc::Object::set_display_grid_state, state);
}
bool tdn_object_set_grid_params(int id, float fa, float fb, int ia, int ib, bool ba, bool bb) {
    return set_grid_params(find_object(id), fa, fb, ia, ib, ba, bb);
}
bool tdn_object_set_grid_params_ptr(void* object, float fa, float fb, int ia, int ib, bool ba, bool bb) {
    return set_grid_params(object_at(object), fa, fb, ia, ib, ba, bb);
}

bool tdn_object_bounding_volume_update(int id, int flag) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->bounding_volume_update(flag != 0);
    return true;
}
bool tdn_c_object_update_bounding_volume(int id) { return tdn_object_bounding_volume_update(id, 0); }

bool tdn_object_bounding_volume_set_radius(int id, float r) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->bounding_volume_set_sphere_radius(r);
    return true;
}
bool tdn_object_bounding_volume_set_aabb_min(int id, float x, float y, float z) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    // The corner is a point, hence w = 1: (-1, -2, -3) is handed over as (-1, -2, -3, 1).
    o->bounding_volume_set_aabb_min({x, y, z, 1.0f});
    return true;
}
bool tdn_object_bounding_volume_set_aabb_max(int id, float x, float y, float z) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->bounding_volume_set_aabb_max({x, y, z, 1.0f});
    return true;
}

// out needs room for four floats: a centre of (1, 2, 3) with radius 5 gives 1, 2, 3, 5. Nothing is
// written when the object is missing.
bool tdn_object_bounding_volume_get_center_radius(int id, float* out) {
    if (!out) return false;
    tdc::Object* o = find_object(id);
    if (!o) return false;
    write3(o->get_absolute_bounding_volume_center(), out);
    out[3] = o->get_absolute_bounding_sphere_radius();
    return true;
}
bool tdn_object_bounding_volume_get_size(int id, float* out) {
    if (!out) return false;
    tdc::Object* o = find_object(id);
    if (!o) return false;
    write3(o->get_absolute_bounding_box_size(), out);
    return true;
}

// Each output is optional: a null pointer skips that value without failing the call. The values
// come from the plain getters, where tdn_c_object_get_global_bounding_volume() uses the absolute
// ones.
bool tdn_c_object_get_bounding_volume(int id, float* size, float* center, float* radius) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    if (size) write3(o->get_bounding_box_size(), size);
    if (center) write3(o->get_bounding_volume_center(), center);
    if (radius) *radius = o->get_bounding_sphere_radius();
    return true;
}
bool tdn_c_object_get_global_bounding_volume(int id, float* size, float* center, float* radius) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    if (size) write3(o->get_absolute_bounding_box_size(), size);
    if (center) write3(o->get_absolute_bounding_volume_center(), center);
    if (radius) *radius = o->get_absolute_bounding_sphere_radius();
    return true;
}

// The four pointers go to the core as they are, and the answer tells only whether the object was
// found.
bool tdn_object_get_plane_equation(int id, float* a, float* b, float* c, float* d) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->get_plane_equation(a, b, c, d);
    return true;
}
