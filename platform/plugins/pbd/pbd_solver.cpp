// The solver's state and its step: prediction, neighbours, the constraint iterations and the
// velocity update. Shapes and planes are in pbd_contacts.cpp.

#include <algorithm>
#include <cmath>
#include <utility>

#include "pbd.h"
#include "pbd_math.h"
#include "pbd_solver_parts.h"

namespace pbd {

// find_neighbours packs a particle's place in the active list into 20 bits, so the upper limit
// must not exceed 1048576.
Solver::Solver(uint32_t max_particles) : max_(std::clamp<uint32_t>(max_particles, 1, kMaxParticles)) {}

// A negative active_count_ means the whole list; otherwise the list's first entries up to that
// count. With 100 listed, 40 gives 40 and 200 gives 100.
uint32_t Solver::active_count() const {
    const auto listed = static_cast<uint32_t>(active_.size());
    if (active_count_ < 0) return listed;
    return std::min(listed, static_cast<uint32_t>(active_count_));
}

const char* Solver::set_particles(const Particles& p) {
    if (p.count() > max_) return "the set holds more particles than the solver takes";
    // Both refusals come before the first assignment, so a rejected set leaves the solver's state
    // intact.
    if (const char* why = check(p)) return why;
    x_ = p.positions;
    v_ = p.velocities;
    phases_ = p.phases;
    active_ = p.active;
    // The positions given here are remembered as the rest pose, which collide_particles hands to
    // phases_collide.
    rest_.resize(3 * size_t{p.count()});
    for (size_t i = 0; i < p.count(); ++i)
        for (int k = 0; k < 3; ++k) rest_[3 * i + k] = x_[4 * i + k];
    return nullptr;
}

// Copies what both sides have room for. p must already be sized; its entries beyond n and its
// active list are left alone.
void Solver::get_particles(Particles& p) const {
    const size_t n = std::min<size_t>(p.count(), count());
    std::copy_n(x_.begin(), 4 * n, p.positions.begin());
    std::copy_n(v_.begin(), 3 * n, p.velocities.begin());
    std::copy_n(phases_.begin(), n, p.phases.begin());
}

const char* Solver::step(float dt, int substeps) {
    if (!std::isfinite(dt) || dt < 0.0f) return "the time step must be finite and not negative";
    if (substeps < 1 || substeps > kMaxSubsteps) return "the sub-steps must be 1 to 64";
    // Must return before the sub-steps, because update_velocities divides by the sub-step's
    // length.
    if (dt == 0.0f) return nullptr;
    const float h = dt / static_cast<float>(substeps);
    for (int s = 0; s < substeps; ++s) substep(h);
    return nullptr;
}

// Two numberings are in play: x_, v_, phases_ and rest_ go by particle index i, while p_, delta_,
// counts_, normal_ and the neighbour lists go by place k in stepped_. Positions in x_ stay at the
// sub-step's start until update_velocities commits them.
void Solver::substep(float h) {
    const Settings& s = settings_;
    const uint32_t m = active_count();
    stepped_.resize(m);
    for (uint32_t k = 0; k < m; ++k) stepped_[k] = static_cast<uint32_t>(active_[k]);
    p_.resize(3 * size_t{m});
    delta_.resize(3 * size_t{m});
    counts_.resize(m);
    // A zero normal means no contact, so last sub-step's contacts must be cleared.
    normal_.assign(3 * size_t{m}, 0.0f);

    V3 accel = load(s.gravity.data());
    const float a_len = length(accel);
    // Shortens the acceleration without turning it.
    if (s.max_acceleration > 0.0f && a_len > s.max_acceleration) accel = accel * (s.max_acceleration / a_len);
    const V3 wind = load(s.wind.data());
    // Capped at 1, where the velocity just becomes the wind's; more would overshoot it. Drag 3
    // with h 0.5 gives 1.
    const float drag = std::min(1.0f, s.drag * h);
    // Floored at 0, since a strong damping would otherwise reverse the velocity.
    const float keep = std::max(0.0f, 1.0f - s.damping * h);
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        float* x = &x_[4 * size_t{i}];
        V3 v = load(&v_[3 * size_t{i}]);
        if (x[3] > 0.0f) {
            v = v + accel * h;
            v = v + (wind - v) * drag;
            v = v * keep;
            // The velocity before any constraint is kept, because update_velocities takes the
            // approach speed for the bounce from it.
            store(&v_[3 * size_t{i}], v);
            store(&p_[3 * size_t{k}], load(x) + v * h);
        } else {
            // Immovable particles still get a position, as their neighbours read it.
            store(&p_[3 * size_t{k}], load(x));
        }
    }

    // Searched once, on the predicted positions, and reused by each iteration. The margin takes in
    // particles that the corrections may bring into range.
    find_neighbours(s.radius + s.particle_collision_margin);
    const float relax = s.relaxation_factor;
    for (int it = 0; it < s.num_iterations; ++it) {
        collide_particles(relax);
        density(relax);
        // Shapes and planes come last, so an iteration does not end with particles pushed into
        // them by the two passes before.
        collide_shapes_and_planes();
    }
    update_velocities(h);
}

void Solver::find_neighbours(float search) {
    const uint32_t m = static_cast<uint32_t>(stepped_.size());
    const std::array<int, 3>& g = settings_.grid_size;
    // Cells are as wide as the search distance, so whatever lies within it is in the same cell or
    // one of the 26 around it.
    const float inv = 1.0f / search;
    auto cell_of = [&](const float* p, int axis) {
        const float c = std::floor(p[axis] * inv);
        // Far-out positions wrap like any other: only the cell's place in the grid matters.
        const double wrapped = std::fmod(static_cast<double>(c), static_cast<double>(g[axis]));
        int w = static_cast<int>(wrapped);
        // fmod keeps the sign, so cell -1 in a grid of 64 comes out as -1 and moves to 63.
        if (w < 0) w += g[axis];
        return w;
    };
    auto key = [&](int cx, int cy, int cz) {
        return (static_cast<uint64_t>(cx) * static_cast<uint64_t>(g[1]) + static_cast<uint64_t>(cy)) *
                   static_cast<uint64_t>(g[2]) +
               static_cast<uint64_t>(cz);
    };
    cells_.resize(m);
    for (uint32_t k = 0; k < m; ++k) {
        const float* p = &p_[3 * size_t{k}];
        // The cell sits above the low 20 bits and k within them, so sorting groups particles by
        // cell, in order of k. Cell 5 with k 3 gives 5242883.
        cells_[k] = (key(cell_of(p, 0), cell_of(p, 1), cell_of(p, 2)) << 20) | k;
    }
    std::sort(cells_.begin(), cells_.end());

    // The neighbours of k lie in neighbours_ from neighbour_start_[k] up to, but without,
    // neighbour_start_[k + 1].
    neighbour_start_.assign(size_t{m} + 1, 0);
    neighbours_.clear();
    const float search2 = search * search;
    std::vector<uint64_t> around;
    std::vector<std::pair<float, uint32_t>> found;
    for (uint32_t k = 0; k < m; ++k) {
        const float* p = &p_[3 * size_t{k}];
        const int c[3] = {cell_of(p, 0), cell_of(p, 1), cell_of(p, 2)};
        around.clear();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    around.push_back(
                        key((c[0] + dx + g[0]) % g[0], (c[1] + dy + g[1]) % g[1], (c[2] + dz + g[2]) % g[2]));
        std::sort(around.begin(), around.end());
        // In a grid with an extent below 3, different offsets wrap to the same cell; without this
        // its particles would be counted more than once.
        around.erase(std::unique(around.begin(), around.end()), around.end());
        found.clear();
        for (uint64_t cell : around) {
            auto it = std::lower_bound(cells_.begin(), cells_.end(), cell << 20);
            for (; it != cells_.end() && (*it >> 20) == cell; ++it) {
                const auto j = static_cast<uint32_t>(*it & 0xFFFFFu);
                if (j == k) continue;
                const float d2 = dot(load(p) - load(&p_[3 * size_t{j}]), load(p) - load(&p_[3 * size_t{j}]));
                // The distance test also drops particles from far cells that wrapped onto this
                // one.
                if (d2 < search2) found.emplace_back(d2, j);
            }
        }
        if (found.size() > static_cast<size_t>(kMaxNeighbours)) {
            // Keeps the nearest, with ties going to the lower index. A capped list can make the
            // relation one-sided: k may list j while j does not list k.
            std::partial_sort(found.begin(), found.begin() + kMaxNeighbours, found.end());
            found.resize(kMaxNeighbours);
        }
        // Index order fixes the order in which later float sums are added up, and so their
        // rounding.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& f : found) neighbours_.push_back(f.second);
        neighbour_start_[k + 1] = static_cast<uint32_t>(neighbours_.size());
    }
}

// Pushes are gathered from unchanged positions and applied afterwards, so the outcome does not
// depend on which particle is handled first.
void Solver::collide_particles(float relax) {
    const Settings& s = settings_;
    const uint32_t m = static_cast<uint32_t>(stepped_.size());
    const float rest = s.solid_rest();
    std::fill(delta_.begin(), delta_.end(), 0.0f);
    std::fill(counts_.begin(), counts_.end(), 0);
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        const float wi = x_[4 * size_t{i} + 3];
        if (wi <= 0.0f) continue;
        const int pi = phases_[i];
        const V3 pk = load(&p_[3 * size_t{k}]);
        V3 sum;
        int n = 0;
        for (uint32_t e = neighbour_start_[k]; e < neighbour_start_[k + 1]; ++e) {
            const uint32_t j = neighbours_[e];
            const uint32_t jj = stepped_[j];
            const int pj = phases_[jj];
            if (!phases_collide(pi, pj, &rest_[3 * size_t{i}], &rest_[3 * size_t{jj}], rest)) continue;
            const float wj = x_[4 * size_t{jj} + 3];
            const V3 d = pk - load(&p_[3 * size_t{j}]);
            const float dist = length(d);
            if (dist >= rest) continue;
            // Particles at the same spot have no direction between them; comparing indices sends
            // one up and the other down.
            const V3 normal = dist > 1e-9f ? d * (1.0f / dist) : V3{0.0f, i < jj ? 1.0f : -1.0f, 0.0f};
            // Equal masses take half each, and against an immovable neighbour wi takes the whole.
            // With a rest distance of 0.2 and a gap of 0.15, equal partners move 0.025 each.
            const float share = wi / (wi + wj);
            V3 push = normal * ((rest - dist) * share);
            if (s.particle_friction > 0.0f) {
                // How far the pair slid against each other since the sub-step's start; the part
                // across the normal is what friction reduces.
                const V3 moved =
                    (pk - load(&x_[4 * size_t{i}])) - (load(&p_[3 * size_t{j}]) - load(&x_[4 * size_t{jj}]));
                const V3 tangent = moved - normal * dot(moved, normal);
                push = push - tangent * (std::min(1.0f, s.particle_friction) * share);
            }
            sum = sum + push;
            ++n;
        }
        if (n) {
            store(&delta_[3 * size_t{k}], sum);
            counts_[k] = n;
        }
    }
    // The mean of the pushes is applied, scaled by relax, so a particle in many contacts is not
    // thrown by their sum.
    for (uint32_t k = 0; k < m; ++k)
        if (counts_[k])
            store(&p_[3 * size_t{k}],
                  load(&p_[3 * size_t{k}]) +
                      load(&delta_[3 * size_t{k}]) * (relax / static_cast<float>(counts_[k])));
}

// First finds each fluid particle's density and its multiplier lambda_, then turns the multipliers
// of both partners into moves. Here h is the kernel radius, not the time step.
void Solver::density(float relax) {
    const Settings& s = settings_;
    const uint32_t m = static_cast<uint32_t>(stepped_.size());
    const float h = s.radius;
    const Kernels kern(h);
    const float rho0 = rest_density(kern, s.fluid_rest());
    // Keeps the division for lambda_ finite when a particle has no fluid neighbours and its
    // gradients are 0.
    const float eps = 0.01f / (h * h);
    const float fluid_rest = s.fluid_rest();
    lambda_.assign(m, 0.0f);
    rho_.assign(m, 0.0f);
    bool any = false;
    for (uint32_t k = 0; k < m; ++k) {
        if (!(phases_[stepped_[k]] & kPhaseFluid)) continue;
        any = true;
        const V3 pk = load(&p_[3 * size_t{k}]);
        // The particle counts towards its own density, as find_neighbours leaves it out of its
        // list.
        float rho = kern.poly6(0.0f);
        V3 grad_self;
        float grad2 = 0.0f;
        for (uint32_t e = neighbour_start_[k]; e < neighbour_start_[k + 1]; ++e) {
            const uint32_t j = neighbours_[e];
            if (!(phases_[stepped_[j]] & kPhaseFluid)) continue;
            const V3 d = pk - load(&p_[3 * size_t{j}]);
            const float r = length(d);
            rho += kern.poly6(r * r);
            const V3 g = kern.spiky_grad(d, r) * (1.0f / rho0);
            grad_self = grad_self + g;
            grad2 += dot(g, g);
        }
        rho_[k] = rho;
        // Too low a density is not corrected here: 1.2 times rest gives 0.2, and 0.8 times gives
        // 0.
        const float c = std::max(0.0f, rho / rho0 - 1.0f);
        lambda_[k] = -c / (grad2 + dot(grad_self, grad_self) + eps);
    }
    if (!any) return;
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        // delta_ still holds the pushes of collide_particles, and the last loop adds it for every
        // k, so entries without a fluid move must be zeroed.
        store(&delta_[3 * size_t{k}], V3{});
        if (!(phases_[i] & kPhaseFluid) || x_[4 * size_t{i} + 3] <= 0.0f) continue;
        const V3 pk = load(&p_[3 * size_t{k}]);
        V3 sum, centre;
        int n = 0;
        for (uint32_t e = neighbour_start_[k]; e < neighbour_start_[k + 1]; ++e) {
            const uint32_t j = neighbours_[e];
            if (!(phases_[stepped_[j]] & kPhaseFluid)) continue;
            const V3 d = pk - load(&p_[3 * size_t{j}]);
            const float r = length(d);
            sum = sum + kern.spiky_grad(d, r) * ((lambda_[k] + lambda_[j]) / rho0);
            if (s.cohesion > 0.0f && r > fluid_rest && r > 1e-9f && h > fluid_rest) {
                // The pull is 0 at the rest spacing and again at the kernel radius. With rest 0.1,
                // radius 0.2 and r 0.15, t is 0.5 and the pull is 0.0125 times the cohesion.
                const float t = (r - fluid_rest) / (h - fluid_rest);
                sum = sum - d * (s.cohesion * 0.5f * (r - fluid_rest) * (1.0f - t) / r);
            }
            centre = centre + load(&p_[3 * size_t{j}]);
            ++n;
        }
        if (s.surface_tension > 0.0f && n) {
            // Surface tension draws towards the neighbours' centre in proportion to the missing
            // density: 0.3 at 0.7 of rest, nothing in a full neighbourhood.
            const float sparse = std::max(0.0f, 1.0f - rho_[k] / rho0);
            sum = sum + (centre * (1.0f / static_cast<float>(n)) - pk) * (s.surface_tension * sparse);
        }
        // A step of a strongly compressed fluid is far past the constraint's linear range: at
        // most a quarter of the rest spacing per iteration keeps it from blowing apart.
        const float len = length(sum) * relax;
        const float most = 0.25f * fluid_rest;
        // The length is compared after relaxation, but the cap scales the raw sum, so the move
        // comes out exactly as long as the limit.
        store(&delta_[3 * size_t{k}], sum * (len > most ? most / length(sum) : relax));
    }
    for (uint32_t k = 0; k < m; ++k)
        store(&p_[3 * size_t{k}], load(&p_[3 * size_t{k}]) + load(&delta_[3 * size_t{k}]));
}

// Velocity is what the constraints left of the motion, divided by the time step. The later terms
// change velocity alone, so they show in positions from the next sub-step on.
void Solver::update_velocities(float h) {
    const Settings& s = settings_;
    const uint32_t m = static_cast<uint32_t>(stepped_.size());
    const float inv_h = 1.0f / h;
    // New velocities first (in delta_), so that viscosity and vorticity read every neighbour's.
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        const V3 v = x_[4 * size_t{i} + 3] > 0.0f
                         ? (load(&p_[3 * size_t{k}]) - load(&x_[4 * size_t{i}])) * inv_h
                         : V3{};
        store(&delta_[3 * size_t{k}], v);
    }
    const Kernels kern(s.radius);
    const bool fluid_terms = s.viscosity > 0.0f || s.vorticity_confinement > 0.0f;
    // lambda_ is borrowed as scratch, four floats per particle: the vorticity vector and its
    // length. density refills it before its next use.
    std::vector<float>& omega = lambda_;
    if (s.vorticity_confinement > 0.0f) omega.assign(4 * size_t{m}, 0.0f);
    if (s.vorticity_confinement > 0.0f) {
        for (uint32_t k = 0; k < m; ++k) {
            if (!(phases_[stepped_[k]] & kPhaseFluid)) continue;
            const V3 pk = load(&p_[3 * size_t{k}]), vk = load(&delta_[3 * size_t{k}]);
            V3 w;
            for (uint32_t e = neighbour_start_[k]; e < neighbour_start_[k + 1]; ++e) {
                const uint32_t j = neighbours_[e];
                if (!(phases_[stepped_[j]] & kPhaseFluid)) continue;
                const V3 d = pk - load(&p_[3 * size_t{j}]);
                w = w + cross(load(&delta_[3 * size_t{j}]) - vk, kern.spiky_grad(d, length(d)));
            }
            store(&omega[4 * size_t{k}], w);
            omega[4 * size_t{k} + 3] = length(w);
        }
    }
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        // Immovable particles keep their stored position and velocity.
        if (x_[4 * size_t{i} + 3] <= 0.0f) continue;
        V3 v = load(&delta_[3 * size_t{k}]);
        const V3 pk = load(&p_[3 * size_t{k}]);
        if (fluid_terms && (phases_[i] & kPhaseFluid)) {
            V3 visc, eta;
            for (uint32_t e = neighbour_start_[k]; e < neighbour_start_[k + 1]; ++e) {
                const uint32_t j = neighbours_[e];
                if (!(phases_[stepped_[j]] & kPhaseFluid)) continue;
                const V3 d = pk - load(&p_[3 * size_t{j}]);
                const float r = length(d);
                // Both velocities come from delta_ rather than from v, so particles already
                // finished in this loop do not influence the rest.
                visc = visc +
                       (load(&delta_[3 * size_t{j}]) - load(&delta_[3 * size_t{k}])) * kern.poly6_norm(r * r);
                if (s.vorticity_confinement > 0.0f)
                    eta = eta + kern.spiky_grad(d, r) * (-omega[4 * size_t{j} + 3]);
            }
            v = v + visc * std::min(1.0f, s.viscosity);
            const float el = length(eta);
            // Without a clear direction in eta the term is left out, which also avoids dividing by
            // 0.
            if (s.vorticity_confinement > 0.0f && el > 1e-9f)
                v = v + cross(eta * (1.0f / el), load(&omega[4 * size_t{k}])) * (s.vorticity_confinement * h);
        }
        const V3 n = load(&normal_[3 * size_t{k}]);
        if (dot(n, n) > 0.0f) {
            const float before = dot(load(&v_[3 * size_t{i}]), n);
            float now = dot(v, n);
            // The speed is only ever raised to the bounce speed. Approaching at -4 with
            // restitution 0.5 asks for 2, so a current 0 gains 2 while a current 3 stays.
            if (before < 0.0f && now < -s.restitution * before) {
                v = v + n * (-s.restitution * before - now);
                now = -s.restitution * before;
            }
            // Adhesion takes its share of the leaving speed, bounce included; at 1 the particle
            // does not leave along the normal.
            if (now > 0.0f) v = v - n * (now * s.adhesion);
        }
        const float speed = length(v);
        if (s.max_speed > 0.0f && speed > s.max_speed) v = v * (s.max_speed / speed);
        float* x = &x_[4 * size_t{i}];
        // A sleeping particle also keeps its old position, so tiny corrections do not add up to a
        // slow creep. A threshold of 0 puts nothing to sleep.
        if (length(v) < s.sleep_threshold) {
            store(&v_[3 * size_t{i}], V3{});
            continue;
        }
        store(&v_[3 * size_t{i}], v);
        // Writes three floats, leaving the inverse mass in the fourth as it is.
        store(x, pk);
    }
}

}  // namespace pbd
