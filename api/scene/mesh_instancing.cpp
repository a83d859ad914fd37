// The exported mesh instancing and data sharing.
#include "tdn/mesh_instancing.h"

#include "api/scene/mesh_lookup.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"
#include "tdn/utils.h"

namespace {

using tdc::vec4;

// Takes back a void pointer that was made from a Node pointer, hence the step through Node. The
// exports below test the handle for null before they call this, because they use the result at
// once.
tdc::Mesh* at(void* mesh) { return static_cast<tdc::Mesh*>(static_cast<tdc::Node*>(mesh)); }

// Finds the mesh in the window and runs use on it once. True means the mesh was found and says
// nothing about what use achieved. The helpers below pass on the site they were given, so a failed
// lookup is tied to their caller and not to a line inside the helper.
template <class Use>
bool on_mesh(int window, int mesh, Use&& use, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdc::Mesh* m = tdn::window_mesh(window, mesh, nullptr, site);
    if (!m) return false;
    use(m);
    return true;
}

// location chooses the instance attribute, so position, rotation, colour and scale share this one
// path and each is passed on as four components.
bool set_value(int window, int mesh, u32 location, u64 index, const vec4& v,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    return on_mesh(
        window, mesh, [&](tdc::Mesh* m) { m->set_instance_value(location, index, v); }, site);
}

// out needs room for four floats, even for a position or scale that was set from three. A null out
// is refused before the lookup, and a mesh that is not found leaves out untouched.
bool get_value(int window, int mesh, u32 location, u64 index, float* out,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!out) return tdn::fail_at(site, "no place for the value");
    return on_mesh(
        window, mesh,
        [&](tdc::Mesh* m) {
            const vec4 v = m->get_instance_value(location, index);
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
            out[3] = v.w;
        },
        site);
}

// Each attribute is given its range separately through location, so setting the one for positions
// does not set those for rotations, colours or scales.
bool set_range(int window, int mesh, u32 location, u64 first, u64 count,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    return on_mesh(
        window, mesh, [&](tdc::Mesh* m) { m->set_instance_update_range(location, first, count); }, site);
}

}  // namespace

// The lookup also hands back the window, because clearing needs its renderer. w is read only after
// m has proved non-null.
bool tdn_mesh_clear_cpu_gpu_data(int window, int mesh, bool clear_cpu, bool clear_gpu) {
    tdn::Window3d* w = nullptr;
    tdc::Mesh* m = tdn::window_mesh(window, mesh, &w);
    if (!m) return false;
    m->clear_cpu_gpu_data(w->renderer, clear_cpu, clear_gpu);
    return true;
}

// Both ids are looked up in the same window, and the second only once the first is found. mesh is
// the one that share_mesh_data is called on, other the one passed to it, so swapping the ids
// changes the meaning of the call.
bool tdn_mesh_share_mesh_data(int window, int mesh, int other) {
    tdn::Window3d* w = nullptr;
    tdc::Mesh* a = tdn::window_mesh(window, mesh, &w);
    tdc::Mesh* b = a ? tdn::window_mesh(window, other) : nullptr;
    return b && a->share_mesh_data(w->renderer, b);
}

// With no window to ask, the caller supplies the renderer, which is passed on as given. Both mesh
// handles are required.
bool tdn_mesh_share_mesh_data_ptr(void* renderer, void* mesh, void* other) {
    if (!mesh || !other) return false;
    return at(mesh)->share_mesh_data(static_cast<tdc::Renderer*>(renderer), at(other));
}

bool tdn_mesh_set_num_instances_to_render(int window, int mesh, u64 count) {
    return on_mesh(window, mesh, [&](tdc::Mesh* m) { m->instancing_set_num_instances_to_render(count); });
}

// Instancing through this call needs separate vertex arrays, a layout chosen by the allocation
// params when the mesh gets its storage. It is too late to change that here, so a mesh with the
// other layout is refused, and the trace names the setter to call before creating the mesh.
bool TDN_C_Mesh_InitInstancing(int window, int mesh, u64 count) {
    if (count == 0) return TDN_FAIL("no instances to make");
    tdc::Mesh* m = tdn::window_mesh(window, mesh);
    if (!m) return false;
    if (m->get_mesh_data()->separate()) return m->instancing_init(count, tdc::InstancingInitParams{});
    const char* name = m->get_name();
    // A null name becomes empty text, since %s must not be given a null pointer.
    tdn::Utils::tracef_error(
        "Mesh %s(%d) - instancing requires separate vertex arrays. Instancing init failed.", name ? name : "",
        mesh);
    tdn::Utils::trace("Call td_mesh.set_vertex_alloc_params_separate_vertex_arrays(1) before mesh creation.");
    return false;
}

// A null mesh or a count of 0 is refused without a message; past that the answer is that of
// instancing_init.
bool TDN_C_Mesh_InitInstancing_ptr(void* mesh, u64 count) {
    return mesh && count != 0 && at(mesh)->instancing_init(count, tdc::InstancingInitParams{});
}

// Hands out the array's own bytes and not a copy, so the mesh keeps ownership and the caller must
// not free them. Without a mesh or an array for attrib the result is null and the size 0. Writing
// through the pointer marks nothing as changed; tdn_mesh_instancing_attrib_buffer_update_needed
// does that afterwards.
u8* tdn_mesh_instancing_attrib_buffer_get(int window, int mesh, u64 attrib, u64* size) {
    tdc::Mesh* m = tdn::window_mesh(window, mesh);
    tdc::VertexAttribArray* a = m ? m->get_vertex_attrib_array(attrib) : nullptr;
    if (size) *size = a ? a->size : 0;
    return a ? a->data() : nullptr;
}

// An attribute without an array is passed over, and the result still only tells whether the mesh
// was found.
bool tdn_mesh_instancing_attrib_buffer_update_needed(int window, int mesh, u64 attrib) {
    return on_mesh(window, mesh, [&](tdc::Mesh* m) {
        if (tdc::VertexAttribArray* a = m->get_vertex_attrib_array(attrib)) a->update_needed = true;
    });
}

bool tdn_mesh_set_instance_position_update_range(int window, int mesh, u64 first, u64 count) {
    return set_range(window, mesh, tdc::INSTANCE_ATTRIB_POSITION, first, count);
}
bool tdn_mesh_set_instance_rotation_update_range(int window, int mesh, u64 first, u64 count) {
    return set_range(window, mesh, tdc::INSTANCE_ATTRIB_ROTATION, first, count);
}
bool tdn_mesh_set_instance_color_update_range(int window, int mesh, u64 first, u64 count) {
    return set_range(window, mesh, tdc::INSTANCE_ATTRIB_COLOR, first, count);
}
bool tdn_mesh_set_instance_scale_update_range(int window, int mesh, u64 first, u64 count) {
    return set_range(window, mesh, tdc::INSTANCE_ATTRIB_SCALE, first, count);
}

// Fixes w at 1; tdn_mesh_set_instance_position_v2 leaves it to the caller.
bool TDN_C_Mesh_SetInstancePosition(int window, int mesh, u64 index, float x, float y, float z) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_POSITION, index, {x, y, z, 1.0f});
}
bool tdn_mesh_set_instance_position_v2(int window, int mesh, u64 index, float x, float y, float z, float w) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_POSITION, index, {x, y, z, w});
}
// Both pointers must lead to four floats. One lookup serves both values, where the separate
// setters would each make their own.
bool tdn_mesh_set_instance_position_rotation(int window, int mesh, u64 index, const float* position,
                                             const float* rotation) {
    if (!position || !rotation) return false;
    const vec4 p{position[0], position[1], position[2], position[3]};
    const vec4 r{rotation[0], rotation[1], rotation[2], rotation[3]};
    return on_mesh(window, mesh, [&](tdc::Mesh* m) { m->set_instance_position_rotation(index, p, r); });
}
// Works on the handle directly, without a window or a lookup, so null is the only case that
// returns false.
bool TDN_C_Mesh_SetInstancePosition_ptr(void* mesh, u64 index, float x, float y, float z) {
    if (!mesh) return false;
    at(mesh)->set_instance_position(index, {x, y, z, 1.0f});
    return true;
}
bool TDN_C_Mesh_SetInstanceOrientation(int window, int mesh, u64 index, float x, float y, float z) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_ROTATION, index, {x, y, z, 0.0f});
}
// The four numbers go into the rotation attribute as given: no angle is converted and no axis
// normalized on the way.
bool TDN_C_Mesh_SetInstanceAxisAngle(int window, int mesh, u64 index, float x, float y, float z, float w) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_ROTATION, index, {x, y, z, w});
}
// Another name for the call above, so both write the same four values to the same attribute.
bool tdn_mesh_set_instance_orientation_v2(int window, int mesh, u64 index, float x, float y, float z,
                                          float w) {
    return TDN_C_Mesh_SetInstanceAxisAngle(window, mesh, index, x, y, z, w);
}
bool TDN_C_Mesh_SetInstanceOrientation_ptr(void* mesh, u64 index, float x, float y, float z) {
    if (!mesh) return false;
    at(mesh)->set_instance_rotation(index, {x, y, z, 1.0f});
    return true;
}
bool TDN_C_Mesh_SetInstanceColor(int window, int mesh, u64 index, float r, float g, float b, float a) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_COLOR, index, {r, g, b, a});
}
// A scale of (2, 2, 2) is passed on as (2, 2, 2, 1).
bool TDN_C_Mesh_SetInstanceScale(int window, int mesh, u64 index, float x, float y, float z) {
    return set_value(window, mesh, tdc::INSTANCE_ATTRIB_SCALE, index, {x, y, z, 1.0f});
}
bool tdn_mesh_get_instance_position(int window, int mesh, u64 index, float* out) {
    return get_value(window, mesh, tdc::INSTANCE_ATTRIB_POSITION, index, out);
}
// Gives the rotation attribute as four raw components, without converting it to angles or to an
// axis.
bool tdn_mesh_get_instance_orientation(int window, int mesh, u64 index, float* out) {
    return get_value(window, mesh, tdc::INSTANCE_ATTRIB_ROTATION, index, out);
}
bool tdn_mesh_get_instance_color(int window, int mesh, u64 index, float* out) {
    return get_value(window, mesh, tdc::INSTANCE_ATTRIB_COLOR, index, out);
}
bool tdn_mesh_get_instance_scale(int window, int mesh, u64 index, float* out) {
    return get_value(window, mesh, tdc::INSTANCE_ATTRIB_SCALE, index, out);
}
