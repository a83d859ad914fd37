#pragma once
// How the particle-system, polyline, vertex-pool and n-body functions, and their script entries,
// find what they work on: a node of exactly its type in the copy of the window that the id rule names (0: the
// current window). A miss is traced as the caller's failure and answered with null.

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "tdc/polyline.h"
#include "tdc/vertex_pool.h"

namespace tdn::points_lookup {

template <class Core>
Core* find(u32 window, int id, u32 type, const CallSite& site) {
    Kernel* k = engine_kernel();
    return k ? window3d_get_node_of_type_by_id<Core>(k, window, static_cast<u32>(id), type, site) : nullptr;
}

inline tdc::Polyline* find_polyline(int id, const CallSite& site = CallSite::current()) {
    return find<tdc::Polyline>(0, id, tdc::NODE_TYPE_POLYLINE, site);
}

inline tdc::VertexPool* find_vertex_pool(int window, int id, const CallSite& site = CallSite::current()) {
    return find<tdc::VertexPool>(static_cast<u32>(window), id, tdc::NODE_TYPE_VERTEX_POOL, site);
}

// A vertex-pool record made with the n-body flag.
inline VertexPoolRecord* find_nbody_record(int window, int id, const CallSite& site = CallSite::current()) {
    Kernel* k = engine_kernel();
    auto* r = k ? window3d_get_record_of_kind_by_id<VertexPoolRecord>(k, static_cast<u32>(window),
                                                                      static_cast<u32>(id), site)
                : nullptr;
    if (!r) return nullptr;
    if (r->has_nbody() && r->core_node()) return r;
    fail_at(site, "vertex pool %d was made without the n-body simulation", id);
    return nullptr;
}

// The n-body arrays, for the setters that fill one of them.
inline tdc::vec4* nbody_positions(VertexPoolRecord& r) { return r.nbody_positions.get(); }
inline tdc::vec4* nbody_velocities(VertexPoolRecord& r) { return r.nbody_velocities.get(); }
inline f32* nbody_masses(VertexPoolRecord& r) { return r.nbody_masses.get(); }
inline f32* nbody_vel_damping(VertexPoolRecord& r) { return r.nbody_vel_damping.get(); }

// A vector into a caller's array of four.
inline void put4(const tdc::vec4& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

}  // namespace tdn::points_lookup
