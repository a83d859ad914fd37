// The exported object family: lookup, creation and transforms.
#include "tdn/object.h"

#include "api/scene/object_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/finite_values.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "tdc/node.h"

namespace {

using tdn::object_lookup::find_object;
using tdn::object_lookup::object_at;

void write_xyz(const tdc::vec4& v, float* x, float* y, float* z) {
    // Each place is optional, so a caller can ask for y alone and pass null for the other two.
    if (x) *x = v.x;
    if (y) *y = v.y;
    if (z) *z = v.z;
}

using tdn::CallSite;
using tdn::finite_or_fail;

bool set_position(tdc::Object* o, float x, float y, float z, const CallSite& site = CallSite::current()) {
    // All three numbers are checked before the object is touched, so one NaN or infinity leaves
    // the old position whole. The site makes the trace point at the exported function.
    if (!o || !finite_or_fail("position", {x, y, z}, site)) return false;
    o->set_position(x, y, z);
    return true;
}

bool set_euler(tdc::Object* o, float x, float y, float z, const CallSite& site = CallSite::current()) {
    if (!o || !finite_or_fail("orientation", {x, y, z}, site)) return false;
    o->set_orientation_euler_xyz(x, y, z);
    return true;
}

bool set_scale(tdc::Object* o, float x, float y, float z, const CallSite& site = CallSite::current()) {
    // Only finiteness is asked for: zero and negative factors pass on to the object.
    if (!o || !finite_or_fail("scale", {x, y, z}, site)) return false;
    o->set_scale(x, y, z);
    return true;
}

bool get_absolute_position(tdc::Object* o, float* x, float* y, float* z) {
    // The object comes from an id or from a raw pointer; a null from either lookup ends here with
    // the outputs unchanged.
    if (!o) return false;
    write_xyz(o->get_absolute_position(), x, y, z);
    return true;
}

}  // namespace

bool tdn_object_create(int* id) {
    if (!id) return TDN_FAIL("no place for the id");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::RegistryRecord* record = tdn::create_object_record(k);
    // A null record is reported as a missing scene, and the caller's id is left as it was.
    if (!record) return TDN_FAIL("there is no scene to make the object in");
    *id = static_cast<int>(record->id);
    // Registration follows the creation, and it is what completes the call: the id handed out
    // belongs to this same record.
    tdn::scene_plain_register(k, 0, record);
    return true;
}

bool tdn_object_copy_transform(int dst, int src) {
    tdc::Object* to = find_object(dst);
    // The source is looked up only when the target was found, so a null source covers both misses
    // in one check.
    tdc::Object* from = to ? find_object(src) : nullptr;
    if (!from) return false;
    // The matrix is taken by value, so writing the target cannot disturb what is being read, even
    // when both ids name the same object.
    const tdc::mat4 m = from->get_transform();
    to->set_transform(m);
    return true;
}

bool TDN_C_Object_Set_Position(int id, float x, float y, float z) {
    return set_position(find_object(id), x, y, z);
}

bool TDN_C_Object_Set_Position_ptr(void* object, float x, float y, float z) {
    return set_position(object_at(object), x, y, z);
}

bool tdn_object_get_position(int id, float* x, float* y, float* z) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    write_xyz(o->get_position(), x, y, z);
    return true;
}

bool tdn_object_get_position_ptr(void* object, float* x, float* y, float* z) {
    tdc::Object* o = object_at(object);
    if (!o) return false;
    // Unlike the call by id, which skips null places, this one insists on all three and writes
    // nothing if one is missing.
    if (!x || !y || !z) return TDN_FAIL("no place for x, y or z");
    write_xyz(o->get_position(), x, y, z);
    return true;
}

bool tdn_object_get_absolute_position(int id, float* x, float* y, float* z) {
    return get_absolute_position(find_object(id), x, y, z);
}

bool tdn_object_get_absolute_position_ptr(void* object, float* x, float* y, float* z) {
    return get_absolute_position(object_at(object), x, y, z);
}

bool tdn_object_set_absolute_transform_update_mode(int id, int mode) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    // The object judges the mode; its refusal becomes a traced failure that names the number.
    return o->absolute_transform_set_update_mode(mode) || TDN_FAIL("there is no update mode %d", mode);
}

bool tdn_object_set_transform(int id, const float* m) {
    if (!m) return TDN_FAIL("no matrix for object %d", id);
    tdc::Object* o = find_object(id);
    // The caller must supply 16 floats. All of them are checked before the first is used, so the
    // matrix is replaced whole or not at all.
    if (!o || !finite_or_fail("matrix", m, 16)) return false;
    o->set_transform(m);
    return true;
}

bool tdn_object_get_transform(int id, float* m) {
    if (!m) return TDN_FAIL("no place for the matrix of object %d", id);
    tdc::Object* o = find_object(id);
    if (!o) return false;
    const float* stored = o->get_transform_float_ptr();
    // The values are copied out, so the caller's 16 floats do not follow later changes of the
    // object.
    for (int i = 0; i < 16; ++i) m[i] = stored[i];
    return true;
}

bool tdn_object_set_orientation(int id, float x, float y, float z, float w) {
    tdc::Object* o = find_object(id);
    if (!o || !finite_or_fail("orientation", {x, y, z, w})) return false;
    // The parts go in the order x, y, z, w and are not normalised here.
    o->set_orientation(tdc::quat(x, y, z, w));
    return true;
}

bool tdn_object_rotate(int id, float x, float y, float z, float w, int mode) {
    tdc::Object* o = find_object(id);
    if (!o || !finite_or_fail("rotation", {x, y, z, w})) return false;
    // The numbers are checked before the mode, so a bad mode is reported only for a rotation that
    // is finite.
    return o->rotate(tdc::quat(x, y, z, w), mode) || TDN_FAIL("there is no rotation mode %d", mode);
}

bool tdn_object_get_orientation(int id, float* x, float* y, float* z, float* w) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    const tdc::quat& q = o->get_orientation();
    if (x) *x = q.x;
    if (y) *y = q.y;
    if (z) *z = q.z;
    if (w) *w = q.w;
    return true;
}

bool tdn_object_get_orientation_euler_angles(int id, float* x, float* y, float* z) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->get_orientation_euler_angles(x, y, z);
    return true;
}

bool tdn_object_get_absolute_orientation_euler_angles(int id, float* x, float* y, float* z) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->get_absolute_orientation_euler_angles(x, y, z);
    return true;
}

bool tdn_object_get_absolute_orientation(int id, float* q) {
    if (!q) return TDN_FAIL("no place for the orientation of object %d", id);
    tdc::Object* o = find_object(id);
    if (!o) return false;
    tdc::quat r;
    o->get_absolute_orientation(&r);
    // The caller's array needs four floats and receives them as x, y, z, w, the order in which
    // tdn_object_set_orientation takes them.
    q[0] = r.x;
    q[1] = r.y;
    q[2] = r.z;
    q[3] = r.w;
    return true;
}

bool tdn_object_get_orientation_vectors(int id, float* vx, float* vy, float* vz) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->get_orientation_vectors_v2(vx, vy, vz);
    return true;
}

bool tdn_object_get_absolute_orientation_vectors(int id, float* vx, float* vy, float* vz) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    o->get_absolute_orientation_vectors_v2(vx, vy, vz);
    return true;
}

bool tdn_object_set_orientation_v2(int id, float x1, float y1, float z1, float x2, float y2, float z2) {
    tdc::Object* o = find_object(id);
    // The vectors are checked apart, so that the trace names the one that is not finite; the
    // second is not checked if the first fails.
    if (!o || !finite_or_fail("first vector", {x1, y1, z1}) || !finite_or_fail("second vector", {x2, y2, z2}))
        return false;
    tdc::vec4 from(x1, y1, z1, 1.0f), to(x2, y2, z2, 1.0f);
    // Both vectors are normalised before the rotation from the first to the second is derived. The
    // result replaces the object's orientation and is not added to it.
    from.normalize();
    to.normalize();
    tdc::quat q;
    q.from_vector_rotation(from, to);
    o->set_orientation(q);
    return true;
}

bool tdn_object_set_transform_order(int id, int order) {
    tdc::Object* o = find_object(id);
    if (!o) return false;
    // The order is kept by the object's tripod and not by the object itself, and the tripod
    // decides whether the number is known.
    return o->get_tripod()->set_transform_order(order) || TDN_FAIL("there is no transform order %d", order);
}

bool TDN_C_Object_Set_Orientation_Euler(int id, float x, float y, float z) {
    return set_euler(find_object(id), x, y, z);
}

bool TDN_C_Object_Set_Orientation_Euler_ptr(void* object, float x, float y, float z) {
    return set_euler(object_at(object), x, y, z);
}

bool TDN_C_Object_Set_Scale(int id, float x, float y, float z) { return set_scale(find_object(id), x, y, z); }

bool TDN_C_Object_Set_Scale_ptr(void* object, float x, float y, float z) {
    return set_scale(object_at(object), x, y, z);
}

bool tdn_object_transform_update_scale(int id, float sx, float sy, float sz) {
    tdc::Object* o = find_object(id);
    if (!o || !finite_or_fail("scale", {sx, sy, sz})) return false;
    // Each row by its factor: a rotated matrix stays a rotation followed by the scale.
    tdc::mat4& m = *o->get_transform_mat4_ptr();
    // The stored matrix is changed in place, so calls add up: a factor of 2 given twice scales by
    // 4. A factor of 0 clears its row, and no later factor brings it back.
    for (u32 column = 0; column < 4; ++column) {
        // Four floats make a column, so for column 1 these are m[4], m[5] and m[6], while m[7]
        // stays. Column 3 is included: with sx 2, a 10 in m[12] becomes 20.
        m[4 * column] *= sx;
        m[4 * column + 1] *= sy;
        m[4 * column + 2] *= sz;
    }
    return true;
}

bool tdn_c_object_get_distance(int a, int b, float* d) {
    if (!d) return TDN_FAIL("no place for the distance");
    tdc::Object* first = find_object(a);
    // Both objects must be found before the distance is written. It is measured between absolute
    // positions, and an object's distance to itself is 0.
    tdc::Object* second = first ? find_object(b) : nullptr;
    if (!second) return false;
    *d = (first->get_absolute_position() - second->get_absolute_position()).length();
    return true;
}
