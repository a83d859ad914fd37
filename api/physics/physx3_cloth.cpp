// The exported PhysX 3 cloth, which only PhysX 3 has.

#include "api/physics/physx_common.h"
#include "engine/window3d.h"
#include "tdc/math.h"
#include "tdc/node.h"
#include "tdn/physx3.h"

namespace {

namespace px = tdn::physx;
using K = px::PhysX3Traits;
using tdn::CallSite;

// The mesh of the window (by the window-id rule), with the plugin from the kernel record.
tdc::Mesh* window_mesh(int window, int mesh, tdc::PhysX3Plugin*& p, const CallSite& site) {
    p = px::recorded<K>(site);
    if (!p) return nullptr;
    tdn::Window3d* w =
        tdn::kernel_window3d_or_fail(tdn::engine_kernel(), static_cast<tdc::u32>(window), site);
    if (!w) return nullptr;
    return static_cast<tdc::Mesh*>(w->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH, site));
}

template <class Op>
bool on_cloth(Op&& op, const CallSite& site) {
    return px::on_cached<K>(op, site);
}

}  // namespace

bool tdn_physx3_cloth_create_from_mesh(int window, int scene, int mesh, int* cloth, int flag,
                                       const float* position, const float* angles,
                                       const float* acceleration) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Mesh* m = window_mesh(window, mesh, p, site);
    if (!m) return false;
    if (!position || !angles || !acceleration)
        return tdn::fail_at(site, "a cloth needs its position, angles and acceleration (three floats each)");
    const float at[4] = {position[0], position[1], position[2], 1.0f};
    tdc::quat q;
    q.from_euler(angles[0], angles[1], angles[2]);
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    const float vector[4] = {acceleration[0], acceleration[1], acceleration[2], 0.0f};
    const int id = p->cloth_create_from_mesh(flag != 0, scene, m, at, rotation, vector);
    return tdn::id_written(id, cloth, "cloth", site);
}

bool tdn_physx3_cloth_is_running_on_gpu(int cloth, int* gpu) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    if (!gpu) return tdn::fail_at(site, "no out-pointer for the state");
    *gpu = p->cloth_is_running_on_gpu(cloth) ? 1 : 0;
    return true;
}

bool tdn_physx3_cloth_set_gpu_state(int cloth, int gpu) {
    return on_cloth([=](auto& p) { p.cloth_set_gpu_state(cloth, gpu != 0); }, CallSite::current());
}

bool tdn_physx3_cloth_update_mesh_vertex_data(int window, int cloth, int mesh, int a, int b) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Mesh* m = window_mesh(window, mesh, p, CallSite::current());
    return m && p->cloth_update_mesh_vertex_data(cloth, m, a != 0, b != 0);
}

bool tdn_physx3_cloth_update_particles_from_mesh_particles(int window, int cloth, int mesh) {
    tdc::PhysX3Plugin* p = nullptr;
    tdc::Mesh* m = window_mesh(window, mesh, p, CallSite::current());
    return m && p->cloth_update_particles_from_mesh_particles(cloth, m);
}

// The plugin would read the pointer: a null one is refused here.
bool tdn_physx3_cloth_set_external_acceleration(int cloth, const float* acceleration) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    if (!acceleration) return tdn::fail_at(site, "no acceleration (three floats)");
    p->cloth_set_external_acceleration(cloth, acceleration);
    return true;
}

bool tdn_physx3_cloth_set_damping_coefficient(int cloth, float v) {
    return on_cloth([=](auto& p) { p.cloth_set_damping_coefficient(cloth, v); }, CallSite::current());
}
bool tdn_physx3_cloth_set_friction_coefficient(int cloth, float v) {
    return on_cloth([=](auto& p) { p.cloth_set_friction_coefficient(cloth, v); }, CallSite::current());
}
bool tdn_physx3_cloth_set_drag_coefficient(int cloth, float v) {
    return on_cloth([=](auto& p) { p.cloth_set_drag_coefficient(cloth, v); }, CallSite::current());
}
bool tdn_physx3_cloth_set_solver_frequency(int cloth, float v) {
    return on_cloth([=](auto& p) { p.cloth_set_solver_frequency(cloth, v); }, CallSite::current());
}
bool tdn_physx3_cloth_set_solver_type(int cloth, int type) {
    return on_cloth([=](auto& p) { p.cloth_set_solver_type(cloth, type); }, CallSite::current());
}
bool tdn_physx3_cloth_set_stiffness(int cloth, float v) {
    return on_cloth([=](auto& p) { p.cloth_set_stiffness(cloth, v); }, CallSite::current());
}

bool tdn_physx3_cloth_add_collision_plane(int cloth, const float* plane) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    if (!plane) return tdn::fail_at(site, "no plane (four floats)");
    const float copy[4] = {plane[0], plane[1], plane[2], plane[3]};
    p->cloth_add_collision_plane(cloth, copy);
    return true;
}

bool tdn_physx3_cloth_set_collision_sphere(int cloth, const float* sphere) {
    const CallSite site = CallSite::current();
    tdc::PhysX3Plugin* p = px::cached<K>(site);
    if (!p) return false;
    if (!sphere) return tdn::fail_at(site, "no sphere (four floats)");
    const float copy[4] = {sphere[0], sphere[1], sphere[2], sphere[3]};
    p->cloth_set_collision_spheres(cloth, copy, 1);
    return true;
}
