// The n-body simulation of vertex pools: the setters and the gravitational step.
#include <algorithm>
#include <cmath>

#include "api/scene/points_lookup.h"
#include "tdc/vertex_pool.h"
#include "tdn/vertex_pool.h"

namespace {

using namespace tdn::points_lookup;

// Gives the record and not the core pool, because the body arrays and nbody_count belong to the
// record. Null means that no such record was found.
tdn::VertexPoolRecord* nbody(int window, int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    return find_nbody_record(window, id, site);
}

// Takes no length: data must hold nbody_count elements, so for 1000 bodies 1000 values of T are
// read. field picks the array in the record, which lets one template serve both the vec4 and the
// float arrays.
template <class T>
bool copy_all(int window, int id, const T* data, T* (*field)(tdn::VertexPoolRecord&),
              const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!data) return tdn::fail_at(site, "no values for vertex pool %d", id);
    tdn::VertexPoolRecord* r = nbody(window, id, site);
    if (!r) return false;
    std::copy(data, data + r->nbody_count, field(*r));
    return true;
}

// Changes one body and leaves the others alone. With 10 bodies the indices 0 to 9 are accepted; 10
// is traced as a failure at the exporting function's site.
template <class T>
bool set_one(int window, int id, u64 index, const T& value, T* (*field)(tdn::VertexPoolRecord&),
             const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::VertexPoolRecord* r = nbody(window, id, site);
    if (!r) return false;
    if (index >= r->nbody_count)
        return tdn::fail_at(site, "body %llu of vertex pool %d is past its %llu bodies",
                            static_cast<unsigned long long>(index), id,
                            static_cast<unsigned long long>(r->nbody_count));
    field(*r)[index] = value;
    return true;
}

constexpr double kG = 6.67428e-11;
constexpr double kSoftening = 0.0001;                 // m^2
constexpr double kAstronomicalUnit = 149597880320.0;  // m

}  // namespace

// Positions are in metres, as the step divides them by the length of the astronomical unit for
// drawing. Their w is not moved by the simulation; it is only scaled into the drawn vertex.
bool tdn_vertexpool_nbody_set_positions(int window, int id, const tdc::vec4* data) {
    return copy_all(window, id, data, nbody_positions);
}
bool tdn_vertexpool_nbody_set_velocities(int window, int id, const tdc::vec4* data) {
    return copy_all(window, id, data, nbody_velocities);
}
bool tdn_vertexpool_nbody_set_masses(int window, int id, const float* data) {
    return copy_all(window, id, data, nbody_masses);
}
bool tdn_vertexpool_nbody_set_vel_damping(int window, int id, const float* data) {
    return copy_all(window, id, data, nbody_vel_damping);
}
bool tdn_vertexpool_nbody_set_position(int window, int id, u64 index, const tdc::vec4& p) {
    return set_one(window, id, index, p, nbody_positions);
}
bool tdn_vertexpool_nbody_set_velocity(int window, int id, u64 index, const tdc::vec4& v) {
    return set_one(window, id, index, v, nbody_velocities);
}
bool tdn_vertexpool_nbody_set_mass(int window, int id, u64 index, float mass) {
    return set_one(window, id, index, mass, nbody_masses);
}

// In double: planetary masses times G overflow f32 (the Sun and the Earth give about 8e44), and an
// acceleration rather than a force lets a body of mass 0 follow the others.
bool tdn_vertexpool_nbody_run_gravitational_simulation_step(int window, int id, float dt, float scale) {
    tdn::VertexPoolRecord* r = nbody(window, id);
    if (!r) return false;
    auto* pool = static_cast<tdc::VertexPool*>(r->core_node());
    // The loops index the record's arrays and the pool's vertices with the same i, so n must not
    // exceed either size.
    const u64 n = std::min(r->nbody_count, pool->get_pool_size());
    tdc::vec4* p = r->nbody_positions.get();
    tdc::vec4* v = r->nbody_velocities.get();
    tdc::vec4* f = r->nbody_forces.get();
    const f32* m = r->nbody_masses.get();
    // Factors from simulated to drawn values. With scale 20 a body one astronomical unit from the
    // origin is drawn at distance 20, and a is 1, so w is drawn unchanged.
    const double s = static_cast<double>(scale) / kAstronomicalUnit;
    const double a = static_cast<double>(scale) / 20.0;
    for (u64 i = 0; i < n; ++i) {
        double acc[3] = {0.0, 0.0, 0.0};
        for (u64 j = 0; j < n; ++j) {
            if (j == i) continue;
            const double d[3] = {static_cast<double>(p[j].x) - p[i].x, static_cast<double>(p[j].y) - p[i].y,
                                 static_cast<double>(p[j].z) - p[i].z};
            // The softening keeps r2 above zero: two bodies at the same point give 0.0001 and not
            // a division by zero.
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + kSoftening;
            // This is G * m / r^3; multiplying by the unnormalised d below restores one r and
            // gives G * m / r^2 towards body j. A mass of 1.989e30 kg at one astronomical unit
            // gives about 0.0059 m/s^2.
            const double k = kG * static_cast<double>(m[j]) / (r2 * std::sqrt(r2));
            for (int c = 0; c < 3; ++c) acc[c] += k * d[c];
        }
        // Kept for the integration below, which must see every body where the step began.
        f[i] = {static_cast<f32>(acc[0]), static_cast<f32>(acc[1]), static_cast<f32>(acc[2]), 0.0f};
    }
    // The velocity is updated first and the position then uses the new velocity. With v 0,
    // acceleration 2 and dt 0.5, v becomes 1 and the body moves by 0.5.
    for (u64 i = 0; i < n; ++i) {
        const double ddt = dt;
        v[i].x = static_cast<f32>(v[i].x + f[i].x * ddt);
        v[i].y = static_cast<f32>(v[i].y + f[i].y * ddt);
        v[i].z = static_cast<f32>(v[i].z + f[i].z * ddt);
        p[i].x = static_cast<f32>(p[i].x + v[i].x * ddt);
        p[i].y = static_cast<f32>(p[i].y + v[i].y * ddt);
        p[i].z = static_cast<f32>(p[i].z + v[i].z * ddt);
        const double mi = m[i];
        // Until here f held the acceleration; it is turned into a force only after the velocity
        // has used it.
        f[i] = {static_cast<f32>(f[i].x * mi), static_cast<f32>(f[i].y * mi), static_cast<f32>(f[i].z * mi),
                0.0f};
        // Only the drawn vertex is scaled. p stays in metres, so the next step continues from
        // unscaled values.
        pool->set_vertex_position_fast(i, {static_cast<f32>(p[i].x * s), static_cast<f32>(p[i].y * s),
                                           static_cast<f32>(p[i].z * s), static_cast<f32>(p[i].w * a)});
    }
    return true;
}
