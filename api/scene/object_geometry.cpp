// The exported object family: geometry and material lists.
#include "api/scene/object_lookup.h"
#include "tdc/lighting.h"
#include "tdc/resource.h"
#include "tdn/object.h"

namespace {

using tdn::object_lookup::find_object;
using tdn::object_lookup::object_at;

// The object's change, once it is found.
template <class Change>
bool change(tdc::Object* o, Change&& change_it) {
    // True means that the object was found and the change was run; the change has no way to report
    // a failure of its own.
    if (!o) return false;
    change_it(*o);
    return true;
}

template <class Count>
bool count(tdc::Object* o, u64* n, Count&& count_it, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The place is checked before the object, because the callers by id pass a null object when n
    // is null. That way the trace names the missing place and not a missing object.
    if (!n) return tdn::fail_at(site, "no place for the count");
    if (!o) return false;
    *n = count_it(*o);
    return true;
}

// The manager finds materials by id across all objects, and the caller has to be ready for null.
tdc::Material* manager_material(int id) { return tdc::MaterialMgr::get().get_resource(static_cast<u32>(id)); }

}  // namespace

bool tdn_object_get_num_vertices(int id, u64* n) {
    // With no place for the count the lookup is skipped, so that count traces a single failure.
    // The other counts by id work the same way.
    return count(n ? find_object(id) : nullptr, n,
                 [](tdc::Object& o) { return o.get_num_vertices(nullptr); });
}
bool tdn_object_get_num_vertices_v2(int id, u64* n) {
    return count(n ? find_object(id) : nullptr, n,
                 [](tdc::Object& o) { return o.get_num_vertices_v2(nullptr); });
}
bool tdn_object_get_num_faces(int id, u64* n) {
    return count(n ? find_object(id) : nullptr, n, [](tdc::Object& o) { return o.get_num_faces(nullptr); });
}
bool tdn_object_get_num_faces_v2(int id, u64* n) {
    return count(n ? find_object(id) : nullptr, n,
                 [](tdc::Object& o) { return o.get_num_faces_v2(nullptr); });
}
bool tdn_object_get_num_vertices_ptr(void* object, u64* n) {
    // Here a null n ends the call at once, before count could trace it, so this form fails
    // silently where the one by id leaves a message.
    return n && count(object_at(object), n, [](tdc::Object& o) { return o.get_num_vertices(nullptr); });
}
bool tdn_object_get_num_faces_ptr(void* object, u64* n) {
    return n && count(object_at(object), n, [](tdc::Object& o) { return o.get_num_faces(nullptr); });
}

bool tdn_object_compute_faces_normal(int id) {
    // The object is both the one called and the argument, as in the vertex and face edits that
    // follow.
    return change(find_object(id), [](tdc::Object& o) { o.compute_faces_normal(&o); });
}
bool tdn_object_compute_vertices_normal(int id) {
    return change(find_object(id), [](tdc::Object& o) { o.compute_vertices_normal(&o); });
}
bool tdn_object_average_vertices_normal(int id, float angle) {
    return change(find_object(id), [&](tdc::Object& o) { o.average_vertices_normal(angle, &o); });
}
bool tdn_object_set_vertices_color(int id, float r, float g, float b, float a) {
    return change(find_object(id), [&](tdc::Object& o) { o.set_vertices_color({r, g, b, a}, &o); });
}
bool tdn_object_translate_vertices_position(int id, float x, float y, float z) {
    // This edits the vertices and leaves the position set through the object's transform to the
    // calls made for that.
    return change(find_object(id), [&](tdc::Object& o) { o.translate_vertices_position({x, y, z}, &o); });
}
bool tdn_object_scale_vertices_position(int id, float x, float y, float z) {
    // The fourth part is fixed at 1, so the caller's three factors are the only ones that scale.
    return change(find_object(id), [&](tdc::Object& o) { o.scale_vertices_position({x, y, z, 1.0f}, &o); });
}
bool tdn_object_rotate_vertices_quaternion(int id, float x, float y, float z, float w) {
    // The quaternion selects one overload of rotate_vertices_position; the Euler call below
    // reaches the other by passing three separate angles.
    return change(find_object(id),
                  [&](tdc::Object& o) { o.rotate_vertices_position(tdc::quat(x, y, z, w), &o); });
}
bool tdn_object_rotate_vertices_euler_xyz(int id, float x, float y, float z) {
    return change(find_object(id), [&](tdc::Object& o) { o.rotate_vertices_position(x, y, z, &o); });
}
bool tdn_object_flip_faces(int id) {
    return change(find_object(id), [](tdc::Object& o) { o.flip_faces(&o); });
}
bool tdn_object_flip_vertex_normals(int id) {
    return change(find_object(id), [](tdc::Object& o) { o.flip_vertex_normals(&o); });
}
bool tdn_object_dump_all_vertices_and_faces(int id, bool vertices, bool faces) {
    // The two flags are independent, and with both off the call still tells whether the object
    // exists.
    return change(find_object(id), [&](tdc::Object& o) {
        if (vertices) o.dump_all_vertices();
        if (faces) o.dump_all_faces();
    });
}

bool tdn_object_set_all_materials_texture_unit_offset(int id, u64 offset) {
    return change(find_object(id),
                  [&](tdc::Object& o) { o.set_all_materials_texture_unit_offset(offset, &o); });
}
bool tdn_object_get_num_materials(int id, u64* n) {
    return count(n ? find_object(id) : nullptr, n, [](tdc::Object& o) { return o.get_num_materials(); });
}

bool tdn_object_get_material(int id, u64 index, int* material) {
    if (!material) return TDN_FAIL("no place for the material id");
    tdc::Object* o = find_object(id);
    if (!o) return false;
    // An index without a material leaves the caller's value as it was and still returns true. A
    // caller can set -1 beforehand to tell the two cases apart.
    if (tdc::Material* m = o->get_material_by_index(index)) *material = static_cast<int>(m->getid());
    return true;
}

bool tdn_object_add_material(int id, int material) {
    return change(find_object(id), [&](tdc::Object& o) {
        // An id that the manager does not know adds nothing, yet the result is true because the
        // object was found.
        if (tdc::Material* m = manager_material(material)) o.add_material(m, nullptr);
    });
}
// Found in the object's own list: a material whose record was killed has left the manager, and the
// list's reference is what still keeps it.
bool tdn_object_remove_material(int id, int material) {
    return change(find_object(id), [&](tdc::Object& o) {
        // The ids are compared one by one in list order. If the list holds 5, 9 and 7, asking for
        // 9 stops at index 1, and asking for 4 runs to the end, removes nothing and still gives
        // true.
        for (u64 i = 0; i < o.get_num_materials(); ++i)
            if (tdc::Material* m = o.get_material_by_index(i); m->getid() == static_cast<u32>(material)) {
                // The removal changes the list under the loop and may drop the last reference to
                // m, so the lambda returns at once and uses neither again.
                o.remove_material(m, nullptr);
                return;
            }
    });
}
bool tdn_object_remove_all_materials(int id) {
    return change(find_object(id), [](tdc::Object& o) { o.remove_all_materials(nullptr, nullptr); });
}
