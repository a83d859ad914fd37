#pragma once
// What the solver's passes share: which phases collide, and the fluid kernels.

#include <cmath>
#include <cstdint>

#include "pbd.h"
#include "pbd_math.h"

namespace pbd {

// Whether two particles collide: fluids with each other never (their density keeps them apart);
// one group only when it collides with itself, and, with the rest filter, only when their rest
// positions lie at least `rest` apart.
inline bool phases_collide(int a, int b, const float* rest_a, const float* rest_b, float rest) {
    if ((a & kPhaseFluid) && (b & kPhaseFluid)) return false;
    if ((a & kPhaseGroupMask) != (b & kPhaseGroupMask)) return true;
    if (!(a & kPhaseSelfCollide)) return false;
    if (a & kPhaseSelfCollideFilter) {
        const V3 d = load(rest_a) - load(rest_b);
        if (dot(d, d) < rest * rest) return false;
    }
    return true;
}

// Smoothing kernels of support h, unnormalised: poly6 of a squared distance, the spiky kernel's
// gradient at offset d of length r.
struct Kernels {
    explicit Kernels(float support) : h(support), h2(support * support) {}
    float poly6(float r2) const {
        if (r2 >= h2) return 0.0f;
        const float t = 1.0f - r2 / h2;
        return t * t * t;
    }
    // poly6 scaled to 1 at 0, for the velocity smoothing.
    float poly6_norm(float r2) const { return poly6(r2); }
    V3 spiky_grad(V3 d, float r) const {
        if (r >= h || r <= 1e-9f) return {};
        const float t = 1.0f - r / h;
        return d * (-3.0f * t * t / (h * r));
    }
    float h, h2;
};

// The density of a particle in a cubic lattice of the rest spacing: the fluid's rest density.
inline float rest_density(const Kernels& k, float spacing) {
    const int reach = static_cast<int>(std::ceil(k.h / spacing));
    float rho = 0.0f;
    for (int x = -reach; x <= reach; ++x)
        for (int y = -reach; y <= reach; ++y)
            for (int z = -reach; z <= reach; ++z) {
                const float r2 = spacing * spacing * static_cast<float>(x * x + y * y + z * z);
                rho += k.poly6(r2);
            }
    return rho;
}

}  // namespace pbd
