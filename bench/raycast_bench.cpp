// A ray cast of tdn_utils_raycast_object against a sphere mesh of 200,000 triangles, beside the
// same triangles, already in world space, tested by the same ray-triangle test written inline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_engine.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdn/aux_tools.h"
#include "tdn/mesh.h"

namespace {

// Some 200,000 triangles: about 2 x 400 x 251.
constexpr int kSlices = 400, kStacks = 252;

// Corners are held by value, so the timed loop of the baseline walks one contiguous vector and
// reads neither the mesh nor its matrix.
struct Tri {
    float a[3], b[3], c[3];
};

// Solves o + h*d = a + u*e1 + v*e2 by Cramer's rule and returns h, in multiples of d's length, or
// -1 for a miss. A triangle behind the origin also gives a negative h, so the caller has to take
// any negative value as no hit.
float inline_hit(const float* o, const float* d, const Tri& t) {
    const float e1[3] = {t.b[0] - t.a[0], t.b[1] - t.a[1], t.b[2] - t.a[2]};
    const float e2[3] = {t.c[0] - t.a[0], t.c[1] - t.a[1], t.c[2] - t.a[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                        d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // The determinant is near 0 when the ray runs parallel to the triangle or the triangle has no
    // area; this return comes before the division. Taking the absolute value lets both windings
    // count as hits.
    if (std::abs(det) < 1e-12f) return -1.0f;
    const float inv = 1.0f / det;
    const float s[3] = {o[0] - t.a[0], o[1] - t.a[1], o[2] - t.a[2]};
    const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                        s[0] * e1[1] - s[1] * e1[0]};
    const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    // Both weights can be in range and the point still outside: u = 0.7 and v = 0.6 sum to 1.3,
    // beyond the edge from b to c.
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
}

void raycast(benchmark::State& state) {
    const bool engine_call = state.range(0) == 1;
    // The benchmark library may call this function several times, so the window is made once and
    // shared, while each call adds its own sphere.
    static const tdc::u32 window = bench::new_null_window();
    int id = 0;
    if (!window || !TDN_C_Mesh_Create_Sphere(static_cast<int>(window), &id, 2.0f, kSlices, kStacks)) {
        state.SkipWithError("no sphere");
        return;
    }
    auto* mesh =
        static_cast<tdc::Mesh*>(tdn::window3d_node(window, static_cast<tdc::u32>(id), tdc::NODE_TYPE_MESH));
    if (!mesh || mesh->get_mesh_data()->num_faces() < 200000) {
        state.SkipWithError("the sphere has fewer triangles than wanted");
        return;
    }
    // This has to come before the matrix is read for the baseline, so that both sides test the
    // moved sphere.
    mesh->set_position(1.0f, 0.5f, 0.0f);
    // The baseline's triangles, in world space once and for all.
    std::vector<Tri> world;
    const tdc::mat4& m = mesh->get_absolute_transform();
    tdc::MeshData* data = mesh->get_mesh_data();
    for (tdc::u64 f = 0; f < data->num_faces(); ++f) {
        tdc::u32 v[3];
        data->get_face(f, v);
        Tri t;
        float* out[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            float p[4];
            data->get_vertex(v[k], tdc::MESH_ATTRIB_POSITION, p);
            const tdc::vec4 w = tdc::transform_point(m, {p[0], p[1], p[2], 1.0f});
            out[k][0] = w.x, out[k][1] = w.y, out[k][2] = w.z;
        }
        world.push_back(t);
    }
    // Relative to the mesh position the ray runs at x = 0.3, y = 0.2 towards -z. Its direction has
    // length 1, so h is a world distance.
    float o[3] = {1.3f, 0.7f, 10.0f}, d[3] = {0.0f, 0.0f, -1.0f};
    for (auto _ : state) {
        if (engine_call) {
            float distance = 0.0f;
            benchmark::DoNotOptimize(tdn_utils_raycast_object(static_cast<int>(window), o, d, id, nullptr,
                                                              &distance, nullptr, true));
            benchmark::DoNotOptimize(distance);
        } else {
            // -1 stands for no hit yet; results of 12, -1 and 8 in turn leave 8.
            float best = -1.0f;
            for (const Tri& t : world) {
                const float h = inline_hit(o, d, t);
                if (h >= 0.0f && (best < 0.0f || h < best)) best = h;
            }
            benchmark::DoNotOptimize(best);
        }
    }
}
BENCHMARK(raycast)->Name("Raycast/object")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(raycast)->Name("Raycast/inline_world")->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
