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

    float inner = 0.35f;  // from the centre to a wall's inner face
    float wall = 0.25f;   // a wall's half thickness: thick, so that no particle is pushed through
    float wall_height = 1.0f;
    float rest_offset = 0.025f, contact_offset = 0.1f;
    float gravity = -10.0f;  // the plugin's scenes start with (0, -10, 0)
    // The block poured: nx * ny * nz particles `spacing` apart from `corner`, in one corner.
    int nx = 10, ny = 10, nz = 10;
    float spacing = 0.05f;
    float corner[3] = {-0.325f, 0.2f, -0.325f};
    // Settings given after the creator's, by the library's names.
    std::function<void(pbd::Settings&)> more;

    int count() const { return nx * ny * nz; }

    // The floor's top is y = 0; the walls' inner faces are at x and z = +-inner. The walls reach
    // down through the floor and across the box, so that a particle pushed into a wall near a foot
    // or a corner leaves it through its inner face.
    std::array<Box, 5> boxes() const {
        const float out = inner + wall, across = inner + 2.0f * wall;
        const float mid = 0.5f * wall_height - wall, up = 0.5f * wall_height + wall;
        return {{{{0.0f, -wall, 0.0f}, {across, wall, across}},
                 {{out, mid, 0.0f}, {wall, up, across}},
                 {{-out, mid, 0.0f}, {wall, up, across}},
                 {{0.0f, mid, out}, {across, up, wall}},
                 {{0.0f, mid, -out}, {across, up, wall}}}};
    }

    // Three floats a particle.
    std::vector<float> block() const {
        std::vector<float> p;
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x) {
                    p.push_back(corner[0] + spacing * static_cast<float>(x));
                    p.push_back(corner[1] + spacing * static_cast<float>(y));
                    p.push_back(corner[2] + spacing * static_cast<float>(z));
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

    // The solver library's own run of the block: four floats a particle after `steps` steps.
    std::vector<float> own_run(int steps) const {
        pbd::Solver solver(static_cast<uint32_t>(count()));
        settings(solver.settings());
        solver.set_shapes(shapes());
        const std::vector<float> at = block();
        pbd::Particles p(static_cast<uint32_t>(count()));
        const int phase = pbd::make_phase(0, pbd::kPhaseSelfCollide | pbd::kPhaseFluid, 0);
        for (int i = 0; i < count(); ++i) {
            for (int k = 0; k < 3; ++k) p.positions[4 * i + k] = at[3 * i + k];
            p.positions[4 * i + 3] = 1.0f;
            p.phases[i] = phase;
            p.active.push_back(i);
        }
        solver.set_particles(p);
        for (int i = 0; i < steps; ++i) solver.step(kStep, 1);
        solver.get_particles(p);
        return p.positions;
    }

    // The fill height that the particles' volume at the fluid's rest spacing gives.
    float volume_height(float rest_spacing) const {
        const float width = 2.0f * inner;
        return static_cast<float>(count()) * rest_spacing * rest_spacing * rest_spacing / (width * width);
    }
};

}  // namespace physx5_test
