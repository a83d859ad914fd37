#pragma once
// A position-based fluid poured into a box of five static boxes (a floor and four walls), as the
// PhysX 5 plugin file makes it from its creator's offsets and its scene, and as the solver library
// runs it directly with the same particles and shapes.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <functional>
#include <vector>

#include "pbd.h"

namespace physx5_test {

inline constexpr float kStep = 1.0f / 60.0f;

struct FluidBox {
    struct Box {
        float at[3];
        float half[3];
    };

    // Sizes in double, as a script computes them, narrowed where they are handed over.
    double inner = 0.35;  // from the centre to a wall's inner face
    double wall = 0.25;   // a wall's half thickness: thick, so that no particle is pushed through
    double wall_height = 1.0;
    float rest_offset = 0.025f, contact_offset = 0.1f;
    float gravity = -10.0f;  // the plugin's scenes start with (0, -10, 0)
    // The block poured: nx * ny * nz particles `spacing` apart from `corner`, x fastest, then z.
    int nx = 10, ny = 10, nz = 10;
    double spacing = 0.05;
    double corner[3] = {-0.325, 0.2, -0.325};
    // Settings given after the creator's, by the library's names.
    std::function<void(pbd::Settings&)> more;

    // A block `side` particles square and `layers` high from (corner, 0.1, corner) in a box of that
    // inner half-width.
    static FluidBox square(double inner, int side, int layers, double corner) {
        FluidBox box;
        box.inner = inner;
        box.nx = box.nz = side;
        box.ny = layers;
        box.corner[0] = box.corner[2] = corner;
        box.corner[1] = 0.1;
        return box;
    }

    int count() const { return nx * ny * nz; }

    // The floor's top is y = 0; the walls' inner faces are at x and z = +-inner. The walls reach
    // down through the floor and across the box, so that a particle pushed into a wall near a foot
    // or a corner leaves it through its inner face.
    std::array<Box, 5> boxes() const {
        const double out = inner + wall, across = inner + 2 * wall;
        const double mid = 0.5 * wall_height - wall, up = 0.5 * wall_height + wall;
        const double b[5][6] = {{0, -wall, 0, across, wall, across},
                                {out, mid, 0, wall, up, across},
                                {-out, mid, 0, wall, up, across},
                                {0, mid, out, across, up, wall},
                                {0, mid, -out, across, up, wall}};
        std::array<Box, 5> made{};
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k) {
                made[i].at[k] = static_cast<float>(b[i][k]);
                made[i].half[k] = static_cast<float>(b[i][3 + k]);
            }
        return made;
    }

    // Three floats a particle.
    std::vector<float> block() const {
        std::vector<float> p;
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x) {
                    p.push_back(static_cast<float>(corner[0] + spacing * x));
                    p.push_back(static_cast<float>(corner[1] + spacing * y));
                    p.push_back(static_cast<float>(corner[2] + spacing * z));
                }
        return p;
    }

    // The solver's settings from the creator's offsets and the scene's gravity.
    void settings(pbd::Settings& s) const {
        pbd::set_1f(s, "collisionDistance", rest_offset);
        pbd::set_1f(s, "shapeCollisionMargin", contact_offset - rest_offset);
        pbd::set_1f(s, "radius", contact_offset);
        pbd::set_3f(s, "gravity", 0.0f, gravity, 0.0f);
        if (more) more(s);
    }

    // The boxes as the scene's actors hold them (Bullet's half-extents with its margin).
    std::vector<pbd::Shape> shapes() const {
        std::vector<pbd::Shape> out;
        const float unturned[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (const Box& b : boxes()) {
            const btVector3 h =
                btBoxShape(btVector3(b.half[0], b.half[1], b.half[2])).getHalfExtentsWithMargin();
            const float half[3] = {h.x(), h.y(), h.z()};
            pbd::Shape s;
            pbd::make_box(b.at, unturned, half, 0, &s);
            out.push_back(s);
        }
        return out;
    }

    // The block as the solver takes it: a fluid that collides with itself, every particle active.
    pbd::Particles particles() const {
        const std::vector<float> at = block();
        pbd::Particles p(static_cast<uint32_t>(count()));
        const int phase = pbd::make_phase(0, pbd::kPhaseSelfCollide | pbd::kPhaseFluid, 0);
        for (int i = 0; i < count(); ++i) {
            for (int k = 0; k < 3; ++k) p.positions[4 * i + k] = at[3 * i + k];
            p.positions[4 * i + 3] = 1.0f;
            p.phases[i] = phase;
            p.active.push_back(i);
        }
        return p;
    }

    // A solver of the library holding the block among the shapes, with the settings.
    void prepare(pbd::Solver& solver) const {
        settings(solver.settings());
        solver.set_shapes(shapes());
        solver.set_particles(particles());
    }

    // The solver library's own run of the block: four floats a particle after `steps` steps.
    std::vector<float> own_run(int steps) const {
        pbd::Solver solver(static_cast<uint32_t>(count()));
        prepare(solver);
        for (int i = 0; i < steps; ++i) solver.step(kStep, 1);
        pbd::Particles p(static_cast<uint32_t>(count()));
        solver.get_particles(p);
        return p.positions;
    }

    // The fill height that the particles' volume at the fluid's rest spacing gives.
    float volume_height(float rest_spacing) const {
        const double width = 2 * inner;
        return static_cast<float>(count() * double{rest_spacing} * rest_spacing * rest_spacing /
                                  (width * width));
    }
};

}  // namespace physx5_test
