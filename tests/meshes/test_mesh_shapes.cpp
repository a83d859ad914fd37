// The shape generators (counts, indices, normals and winding, caps) and their creators, updates
// and script entries.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/scene_registry.h"
#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdc/mesh_shapes.h"
#include "tdc/texture.h"
#include "tdn/mesh.h"

namespace {

using tdc::f32;
using tdc::u32;
using tdc::u64;

// Builds each generated mesh shape and checks its geometry, then the creator, update and script
// entries that wrap the shapes. For the direct checks, parameters are set, build() fills the
// storage, and read() flattens that storage into plain vectors which the tests compare with
// counts, normals and winding. The creation tests go through ids and registries instead: a refused
// call must leave no record behind and no id written. Ribbons are compared with a second ribbon
// rebuilt from all its points, as their storage grows with each point.
struct Geometry {
    // Parallel arrays: p[i] and n[i] are the position and normal of vertex i.
    std::vector<tdc::vec3> p, n;
    // Flat list of indices into p, three for each face.
    std::vector<u32> f;
};

Geometry read(tdc::Mesh& m) {
    Geometry g;
    tdc::MeshData* d = m.get_mesh_data();
    for (u64 i = 0; i < d->num_vertices(); ++i) {
        // Four floats, as get_vertex fills x, y, z and w; the w is then dropped.
        f32 v[4];
        d->get_vertex(i, tdc::MESH_ATTRIB_POSITION, v);
        g.p.push_back({v[0], v[1], v[2]});
        d->get_vertex(i, tdc::MESH_ATTRIB_NORMAL, v);
        g.n.push_back({v[0], v[1], v[2]});
    }
    for (u64 i = 0; i < d->num_faces(); ++i) {
        u32 v[3];
        d->get_face(i, v);
        g.f.insert(g.f.end(), v, v + 3);
    }
    return g;
}

// Each row states the counts worked out by hand. The loop below then checks indices, unit normals
// and winding the same way for all rows.
TEST(MeshShapes, EveryShapeBuildsSoundGeometry) {
    struct Case {
        const char* what;
        // Returns the shape with its parameters set but not built, so the loop owns both the build
        // and the mesh.
        std::function<std::unique_ptr<tdc::Mesh>()> make;
        u64 vertices, faces;
        bool convex;  // closed and convex around the origin
    };
    auto sphere = [](int s, int t) {
        auto m = std::make_unique<tdc::MeshSphere>();
        m->set_build_params(0.5f, s, t);
        return m;
    };
    auto cylinder = [](int axis) {
        auto m = std::make_unique<tdc::MeshCylinder>();
        m->set_build_params(axis, 0.5f, 2, 8, 2);
        return m;
    };
    // The setup is optional: shapes without parameters, such as the dodecahedron, need just the
    // type name.
    auto par = [](const char* type, std::function<void(tdc::MeshParShape&)> setup = nullptr) {
        auto m = std::make_unique<tdc::MeshParShape>();
        m->set_shape_type(type);
        if (setup) setup(*m);
        return m;
    };
    // Solids give each face its own vertices so that normals stay flat. A dodecahedron has 12
    // pentagons of 5 vertices, 60 in all, each cut into 3 triangles, 36 in all.
    auto solid = [](int n) {
        auto m = std::make_unique<tdc::MeshPlatonicSolid>();
        m->set_build_params(n, 2);
        return m;
    };
    // Grids repeat the vertices along their seam, so a by b cells take (a+1)(b+1) vertices and 2ab
    // triangles. A sphere of 8 by 6 has 9 * 7 = 63 vertices, but at the poles one triangle of each
    // cell is left out: 96 - 16 = 80. Subdividing multiplies the faces by four, so icosphere 2 has
    // 20 * 16 = 320.
    const Case cases[] = {
        {"quad", [] { return std::make_unique<tdc::MeshQuad>(); }, 4, 2, false},
        {"pq torus 2, 3",
         [] {
             auto m = std::make_unique<tdc::MeshPQTorus>();
             m->set_build_params(2, 3, 1, 0.4f, 0.1f, 30, 8, 1, 0, 0, 0);
             return m;
         },
         31 * 9, 2 * 30 * 8, false},
        {"pq torus raised to its minimum",
         [] {
             auto m = std::make_unique<tdc::MeshPQTorus>();
             // Neither NaN nor -1 is usable as a count. They are raised to 15 steps and 3 facets,
             // hence 16 * 4 vertices; a plain less-than test would let NaN pass.
             m->set_build_params(-2, 5, 1, 0.4f, 0.1f, std::nanf(""), -1, 1, 0, 0, 0);
             return m;
         },
         16 * 4, 2 * 15 * 3, false},
        {"trefoil knot",
         [&] { return par("trefoil_knot", [](auto& m) { m.set_build_params_trefoil_knot(20, 6); }); }, 21 * 7,
         240, false},
        {"klein bottle",
         [&] { return par("klein_bottle", [](auto& m) { m.set_build_params_klein_bottle(32, 24); }); },
         33 * 25, 2 * 32 * 24, false},
        {"parametric sphere",
         [&] { return par("sphere", [](auto& m) { m.set_build_params_parametric_sphere(8, 6); }); }, 63, 80,
         true},
        {"subdivided sphere 0",
         [&] { return par("subdivided_sphere", [](auto& m) { m.set_build_params_subdivided_sphere(0); }); },
         6, 8, true},
        {"subdivided sphere 2",
         [&] { return par("subdivided_sphere", [](auto& m) { m.set_build_params_subdivided_sphere(2); }); },
         66, 128, true},
        {"rock", [&] { return par("rock", [](auto& m) { m.set_build_params_rock(7, 1); }); }, 42, 80, true},
        {"l-system",
         [&] {
             // The rule turns one F into five, so two rounds give 25, and each F draws a box of 24
             // vertices and 12 triangles.
             return par("lsystem", [](auto& m) { m.set_build_params_lsystem(2, 25, "F; F = F[+F]F[-F]F"); });
         },
         25 * 24, 25 * 12, false},
        {"l-system in 3D",
         [&] {
             // Six capital F draw boxes; the small f moves on without drawing and adds nothing to
             // the count.
             return par("lsystem", [](auto& m) { m.set_build_params_lsystem(1, 30, "X;X=F&F^F\\F/F|fF"); });
         },
         6 * 24, 6 * 12, false},
        {"dodecahedron by name", [&] { return par("dodecahedron"); }, 60, 36, true},
        {"tetrahedron", [&] { return solid(0); }, 12, 4, true},
        {"cube", [&] { return solid(1); }, 24, 12, true},
        {"octahedron", [&] { return solid(2); }, 24, 8, true},
        {"dodecahedron", [&] { return solid(3); }, 60, 36, true},
        {"icosahedron", [&] { return solid(4); }, 60, 20, true},
        {"ellipse with a hole",
         [] {
             auto m = std::make_unique<tdc::MeshEllipse>();
             m->set_build_params(1, 0.5f, 8, 2, 0.25f);
             return m;
         },
         27, 32, false},
        {"full ellipse",
         [] {
             auto m = std::make_unique<tdc::MeshEllipse>();
             // Two slices and no rings are raised to 3 and 1: 4 * 2 vertices and 2 * 3 * 1 faces.
             m->set_build_params(1, 0.5f, 2, 0, 0);
             return m;
         },
         8, 6, false},
        {"gear",
         [] {
             auto m = std::make_unique<tdc::MeshGear>();
             m->set_build_params(0.25f, 1, 0.25f, 8, 0.1f);
             return m;
         },
         8 * 48, 8 * 24, false},
        {"gear without a hole",
         [] {
             auto m = std::make_unique<tdc::MeshGear>();
             // Two teeth are raised to three. Without a hole each tooth takes 40 vertices and 20
             // triangles, against 48 and 24 with one.
             m->set_build_params(0, 1, 0.5f, 2, 0.2f);
             return m;
         },
         3 * 40, 3 * 20, false},
        {"terrain",
         [] {
             // The texture is gone when this lambda returns, before the loop builds the mesh, so
             // set_build_params has to take the heights at once.
             tdc::Texture t;
             EXPECT_TRUE(t.load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"));
             auto m = std::make_unique<tdc::MeshTerrain>();
             m->set_build_params(&t, 4, 2, 2, 1);
             return m;
         },
         25, 32, false},
        {"triangle", [] { return std::make_unique<tdc::MeshTriangle>(); }, 3, 1, false},
        {"plane 3x2",
         [] {
             auto m = std::make_unique<tdc::MeshPlane>();
             m->set_build_params_v2(2, 1, 3, 2, 0, 0, 0);
             return m;
         },
         12, 12, false},
        {"plane with negative segments",
         [] {
             auto m = std::make_unique<tdc::MeshPlane>();
             // Segment counts below one become one, leaving a single cell.
             m->set_build_params_v2(2, 1, -5, 0, 0, 0, 0);
             return m;
         },
         4, 2, false},
        {"sphere 8x6", [&] { return sphere(8, 6); }, 63, 80, true},
        {"sphere at its minimum", [&] { return sphere(0, -1); }, 12, 6, true},
        {"torus 8",
         [] {
             auto m = std::make_unique<tdc::MeshTorus>();
             m->set_build_params(1, 0.25f, 8);
             return m;
         },
         81, 128, false},
        {"icosphere 0",
         [] {
             auto m = std::make_unique<tdc::MeshIcoSphere>();
             m->set_build_params(1, 0);
             return m;
         },
         12, 20, true},
        {"icosphere 2",
         [] {
             auto m = std::make_unique<tdc::MeshIcoSphere>();
             m->set_build_params(1, 2);
             return m;
         },
         162, 320, true},
        {"box 1x2x3",
         [] {
             auto m = std::make_unique<tdc::MeshBox>();
             // Each pair of opposite sides has its own grid: with 1, 2 and 3 segments, 3 * 4, 2 *
             // 4 and 2 * 3 vertices a side. Edges are not shared between sides, unlike in the
             // eight-vertex box.
             m->set_build_params(1, 2, 3, 1, 2, 3);
             return m;
         },
         2 * (3 * 4 + 2 * 4 + 2 * 3), 4 * (2 * 3 + 1 * 3 + 1 * 2), true},
        {"eight-vertex box",
         [] {
             auto m = std::make_unique<tdc::MeshBox8v>();
             m->set_build_params(1, 2, 3);
             return m;
         },
         8, 12, true},
        {"cylinder along x", [&] { return cylinder(0); }, 27 + 2 * 10, 32 + 16, true},
        {"cylinder along y", [&] { return cylinder(1); }, 27 + 2 * 10, 32 + 16, true},
        {"cylinder along z", [&] { return cylinder(2); }, 27 + 2 * 10, 32 + 16, true},
        {"disc",
         [] {
             auto m = std::make_unique<tdc::MeshDisc>();
             m->set_build_params(0.25f, 1, 6);
             return m;
         },
         14, 12, false},
    };
    // The wall of a cylinder with 8 slices and 2 stacks is 9 * 3 = 27 vertices; each cap adds a
    // centre and a ring of 9, so 10, and 8 triangles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<tdc::Mesh> mesh = c.make();
        ASSERT_TRUE(mesh->build(nullptr));
        EXPECT_TRUE(mesh->is_type_of(tdc::NODE_TYPE_MESH));
        const Geometry g = read(*mesh);
        EXPECT_EQ(g.p.size(), c.vertices);
        EXPECT_EQ(g.f.size() / 3, c.faces);
        // An assertion rather than an expectation, because the winding check below indexes g.p
        // with these values.
        for (u32 i : g.f) ASSERT_LT(i, g.p.size());
        for (size_t i = 0; i < g.n.size(); ++i) {
            EXPECT_NEAR(g.n[i].length(), 1.0f, 1e-4f);
            if (c.convex) {
                // With the origin inside a convex shape, an outward normal makes an acute angle
                // with its vertex's position.
                EXPECT_GT(g.n[i].dot(g.p[i]), 0.0f) << i;
            }
        }
        for (size_t f = 0; f < g.f.size(); f += 3) {
            const tdc::vec3 a = g.p[g.f[f]], b = g.p[g.f[f + 1]], d = g.p[g.f[f + 2]];
            const tdc::vec3 face = (b - a).cross(d - a);
            // The cross product is twice the triangle's area. Triangles that collapse to a line
            // have no direction to test, so they are passed over.
            if (face.length() < 1e-6f) continue;
            // Wound counter-clockwise seen from the side the normals face.
            EXPECT_GT(face.dot(g.n[g.f[f]] + g.n[g.f[f + 1]] + g.n[g.f[f + 2]]), 0.0f) << f / 3;
            if (c.convex) {
                // The sum of the corners points to the triangle's centre, so this catches a shape
                // whose normals and winding both face inward, which the check above would accept.
                EXPECT_GT(face.dot(a + b + d), 0.0f) << f / 3;
            }
        }
    }
}

// Seen from +z the order is bottom left, top left, top right, bottom right.
TEST(MeshShapes, TheQuadsCornersAreInTheOrderTheDemosColourThem) {
    tdc::MeshQuad quad;
    quad.set_build_params(2, 4);
    ASSERT_TRUE(quad.build(nullptr));
    const Geometry g = read(quad);
    const tdc::vec3 corners[4] = {{-1, -2, 0}, {-1, 2, 0}, {1, 2, 0}, {1, -2, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.p[i], corners[i]) << i;
    EXPECT_EQ(g.n[0], (tdc::vec3{0, 0, 1}));
    ASSERT_TRUE(quad.update_params(4, 2));
    // After the update to 4 by 2, the top right corner is at half of each size, (2, 1).
    EXPECT_EQ(read(quad).p[2], (tdc::vec3{2, 1, 0}));
    tdc::MeshQuad unbuilt;
    // Updating moves existing vertices, so a quad without a build has nothing to update.
    EXPECT_FALSE(unbuilt.update_params(1, 1));
}

TEST(MeshShapes, OversizedSubdivisionsFailTheBuildWithoutAllocating) {
    tdc::MeshSphere sphere;
    // The product is about 2^62 vertices, so the count must be computed in 64 bits; in 32 bits it
    // could wrap to something small and let an undersized allocation through.
    sphere.set_build_params(1, 0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_FALSE(sphere.build(nullptr));
    EXPECT_EQ(sphere.get_num_vertices(), 0u);
    tdc::MeshIcoSphere ico;
    // Level 12 means 20 * 4^12, about 335 million faces. At 16, 4^16 is 2^32 and would wrap to 0
    // in 32 bits, and the last value would overflow a shift as well.
    for (int n : {12, 16, 0x7FFFFFFF}) {
        ico.set_build_params(1, n);
        EXPECT_FALSE(ico.build(nullptr)) << n;
    }
    tdc::MeshBox box;
    // A side of 100001 * 100001 vertices is about 10^10, more than a 32-bit index can reach.
    box.set_build_params(1, 1, 1, 100000, 100000, 1);
    EXPECT_FALSE(box.build(nullptr));
    tdc::MeshCylinder cylinder;
    // The axes are 0, 1 and 2 for x, y and z.
    cylinder.set_build_params(3, 1, 1, 8, 1);  // no such axis
    EXPECT_FALSE(cylinder.build(nullptr));
}

class MeshShapeCreation : public objects_test::ObjectsTest {
protected:
    // Picks the captured lines of one level in the order they were logged; lines[i] and levels[i]
    // belong together.
    std::vector<std::string> at(const tdn::test::TraceCapture& c, tdc::LogLevel level) {
        std::vector<std::string> out;
        for (size_t i = 0; i < c.lines.size(); ++i)
            if (c.levels[i] == level) out.push_back(c.lines[i]);
        return out;
    }
};

// Every creator, for the window cases: one window, an unknown id, and two windows seen from a
// thread that owns neither.
TEST_F(MeshShapeCreation, CreatorsNeedTheirWindowAndRegisterInBoth) {
    using Creator = std::function<bool(int window, int* id)>;
    // Wrapped to one signature so that the same checks run over all of them; the sizes are small
    // and valid, so a refusal can only come from the window.
    const std::pair<const char*, Creator> creators[] = {
        {"plane", [](int w, int* id) { return TDN_C_Mesh_Create_Plane(w, id, 1, 1, 1, 1, 0, 0, 0); }},
        {"quad", [](int w, int* id) { return TDN_C_Mesh_Create_Quad(w, id, 1, 1); }},
        {"triangle", [](int w, int* id) { return TDN_C_Mesh_Create_Triangle(w, id); }},
        {"torus", [](int w, int* id) { return TDN_C_Mesh_Create_Torus(w, id, 1, 0.2f, 8); }},
        {"icosphere", [](int w, int* id) { return tdn_mesh_create_icosphere(w, id, 1, 1); }},
        {"sphere", [](int w, int* id) { return TDN_C_Mesh_Create_Sphere(w, id, 10, 20, 20); }},
        {"cylinder", [](int w, int* id) { return TDN_C_Mesh_Create_Cylinder(w, id, 2, 1, 1, 8, 1); }},
        {"disc", [](int w, int* id) { return TDN_C_Mesh_Create_Disc(w, id, 0, 1, 8); }},
        {"box", [](int w, int* id) { return TDN_C_Mesh_Create_Box(w, id, 1, 1, 1, 1, 1, 1); }},
        {"box 8v", [](int w, int* id) { return tdn_mesh_create_box_8v(w, id, 1, 1, 1); }},
        {"pq torus",
         [](int w, int* id) {
             return TDN_C_Mesh_Create_PQTorus(w, id, 2, 3, 1, 0.3f, 0.1f, 32, 6, 1, 0, 0, 0);
         }},
        {"solid by name", [](int w, int* id) { return tdn_mesh_create_platonic_solid(w, id, "cube"); }},
        {"trefoil knot", [](int w, int* id) { return tdn_mesh_create_trefoil_knot(w, id, 16, 4); }},
        {"klein bottle", [](int w, int* id) { return tdn_mesh_create_klein_bottle(w, id, 8, 8); }},
        {"parametric sphere", [](int w, int* id) { return tdn_mesh_create_parametric_sphere(w, id, 8, 8); }},
        {"subdivided sphere", [](int w, int* id) { return tdn_mesh_create_subdivided_sphere(w, id, 1); }},
        {"rock", [](int w, int* id) { return tdn_mesh_create_rock(w, id, 3, 1); }},
        {"l-system", [](int w, int* id) { return tdn_mesh_create_lsystem(w, id, 2, 30, "F;F=F+F"); }},
        {"ellipse", [](int w, int* id) { return TDN_C_Mesh_Create_Ellipse(w, id, 1, 2, 8, 1, 0); }},
        {"solid by number", [](int w, int* id) { return tdn_mesh_create_platonic_solid_v2(w, id, 3, 1); }},
        {"gear", [](int w, int* id) { return tdn_mesh_create_gear(w, id, 0.2f, 1, 0.2f, 10, 0.1f); }},
    };
    tdn::Window3d* first = add_window();
    for (const auto& [what, create] : creators) {
        SCOPED_TRACE(what);
        int id = 0;
        // Window 0 is enough while there is a single window.
        ASSERT_TRUE(create(0, &id));
        ASSERT_NE(id, 0);
        tdn::RegistryRecord* r = tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->owner_key, first->id);
        // The scene's registry and the window's own must hold the same record, not two copies.
        EXPECT_EQ(tdn::scene_registry_find_by_id(first->registry.get(), static_cast<u32>(id)), r);
        // The window can also be named by its id, and the out-pointer may be null.
        EXPECT_TRUE(create(static_cast<int>(first->id), nullptr));
        // Counted before the failing call: a record left behind by a refused creator would show as
        // a larger list.
        const size_t before = scene()->list(tdn::RECORD_KIND_MESH).size();
        int none = 0;
        EXPECT_FALSE(create(0x7FFFFFF0, &none));
        EXPECT_EQ(scene()->list(tdn::RECORD_KIND_MESH).size(), before);
        EXPECT_EQ(none, 0);
    }
    // From here on window 0 is ambiguous unless the calling thread owns one of the windows.
    add_window();
    for (const auto& [what, create] : creators) {
        SCOPED_TRACE(what);
        const size_t before = scene()->list(tdn::RECORD_KIND_MESH).size();
        bool made = true;
        // The creator is copied into the capture by name, since before C++20 a lambda cannot
        // capture a structured binding directly. Joining at once makes it correct to read made on
        // the next line, and its preset true shows that the thread did write it.
        std::thread([&, create = create] { made = create(0, nullptr); }).join();
        EXPECT_FALSE(made);
        EXPECT_EQ(scene()->list(tdn::RECORD_KIND_MESH).size(), before);
    }
    // Comes last, since it takes away the windows that the checks above rely on.
    engine.cleanup();
    for (const auto& [what, create] : creators) EXPECT_FALSE(create(0, nullptr)) << what;
}

TEST_F(MeshShapeCreation, AFailedBuildIsTracedAndAnsweredFalse) {
    add_window();
    // Rows fail for different reasons. Fourteen rounds of FF+F make 3^14 = 4782969 boxes, over 114
    // million vertices. A thousand rounds of F=F never grow the text, so the number of rounds
    // itself must be limited. Missing rules, a rule without its sign, unknown names and solid
    // number 5, one past the icosahedron, end in the same traced error.
    const std::function<bool(int*)> oversized[] = {
        [](int* id) { return TDN_C_Mesh_Create_Sphere(0, id, 1, 1 << 13, 1 << 13); },
        [](int* id) { return tdn_mesh_create_icosphere(0, id, 1, 14); },
        [](int* id) { return TDN_C_Mesh_Create_Box(0, id, 1, 1, 1, 1 << 20, 1 << 20, 1); },
        [](int* id) { return tdn_mesh_create_lsystem(0, id, 14, 25, "F;F=FF+F"); },
        [](int* id) { return tdn_mesh_create_lsystem(0, id, 1000, 25, "F;F=F"); },
        [](int* id) { return tdn_mesh_create_lsystem(0, id, 1, 25, nullptr); },
        [](int* id) { return tdn_mesh_create_lsystem(0, id, 1, 25, "F;rule without its sign"); },
        [](int* id) { return tdn_mesh_create_platonic_solid(0, id, "nonesuch"); },
        [](int* id) { return tdn_mesh_create_platonic_solid(0, id, nullptr); },
        [](int* id) { return tdn_mesh_create_platonic_solid_v2(0, id, 5, 1); },
        [](int* id) {
            // 1e30 lies beyond the range of an integer, so it has to be limited before it is
            // converted to a count.
            return TDN_C_Mesh_Create_PQTorus(0, id, 2, 3, 1, 0.3f, 0.1f, 1e30f, 1e30f, 1, 0, 0, 0);
        },
        [](int* id) { return tdn_mesh_create_gear(0, id, 0.2f, 1, 0.2f, 1 << 20, 0.1f); },
        [](int* id) { return TDN_C_Mesh_Create_Ellipse(0, id, 1, 1, 1 << 13, 1 << 13, 0); },
    };
    for (const auto& create : oversized) {
        // A new capture for each row, so the count below holds that row's errors alone.
        tdn::test::TraceCapture capture;
        // -1 is not an id a creator would hand out; finding it again shows that failure leaves the
        // out-variable alone.
        int id = -1;
        EXPECT_FALSE(create(&id));
        EXPECT_EQ(id, -1);
        const auto errors = at(capture, tdc::LogLevel::error);
        // Exactly one line, and an assertion because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("*** mesh (id="), std::string::npos);
        EXPECT_NE(
            errors[0].find("): build failed (probably due to a bad_alloc error: the number of vertices or "
                           "faces is too large)"),
            std::string::npos);
    }
    // Counts below the minimum are raised to it; a count past the cap is refused before the build.
    EXPECT_EQ(eval("return td_mesh.create_sphere(-1, -1, -1) ~= 0"), "true");
    EXPECT_EQ(eval("return td_mesh.create_sphere(1, 0x7FFFFFFF, 0x7FFFFFFF)"), "0");
    // A number names no shape, and no name is none.
    EXPECT_EQ(eval("return td_mesh.create_platonic_solid(12) + td_mesh.create_platonic_solid()"), "0");
    EXPECT_EQ(eval("return td_mesh.create_platonic_solid('icosahedron') ~= 0"), "true");
}

TEST_F(MeshShapeCreation, UpdatesAcceptTheirShapesOnly) {
    add_window();
    int plane = 0, quad = 0, box = 0, box8 = 0, sphere = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Plane(0, &plane, 1, 1, 1, 1, 0, 0, 0));
    ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 1, 1));
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &box, 1, 1, 1, 1, 1, 1));
    ASSERT_TRUE(tdn_mesh_create_box_8v(0, &box8, 1, 1, 1));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 8));
    // The five flags are the answers expected from each update for the five meshes made above, so
    // one row states which shapes an update accepts.
    struct Case {
        const char* update;
        std::function<bool(int)> call;
        bool plane, quad, box, box8, sphere;
    };
    // Both boxes can be resized, but tiling one side needs vertices of its own for that side. The
    // eight-vertex box shares each corner among three sides, so tiling refuses it.
    const Case cases[] = {
        {"plane size", [](int m) { return tdn_mesh_update_plane_size(m, 2, 2); }, true, false, false, false,
         false},
        {"quad size", [](int m) { return TDN_C_Mesh_Update_Quad_Size(m, 2, 2); }, false, true, false, false,
         false},
        {"box size", [](int m) { return tdn_mesh_update_box_size(m, 2, 2, 2); }, false, false, true, true,
         false},
        {"box tiling", [](int m) { return tdn_mesh_update_box_face_uv_tiling(m, 5, 2, 3); }, false, false,
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        EXPECT_EQ(c.call(plane), c.plane);
        EXPECT_EQ(c.call(quad), c.quad);
        EXPECT_EQ(c.call(box), c.box);
        EXPECT_EQ(c.call(box8), c.box8);
        EXPECT_EQ(c.call(sphere), c.sphere);
        EXPECT_FALSE(c.call(0x7FFFFFF0));
    }
    // The sides are numbered 0 to 5; the table above used the last valid one.
    EXPECT_FALSE(tdn_mesh_update_box_face_uv_tiling(box, 6, 1, 1));
    auto* node = static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(box)));
    // A width of 2 puts the first corner at x = 1. This relies on the box size row having run in
    // the loop.
    EXPECT_EQ(read(*node).p[0].x, 1.0f);  // resized to 2
    EXPECT_TRUE(TDN_C_Mesh_Update_Quad_Size_ptr(
        tdn::scene_registry_get_core_node(scene(), static_cast<u32>(quad)), 3, 3));
    // The node is a live mesh but a box, so the pointer form has to check the shape as well as
    // null.
    EXPECT_FALSE(TDN_C_Mesh_Update_Quad_Size_ptr(node, 3, 3));
    EXPECT_FALSE(TDN_C_Mesh_Update_Quad_Size_ptr(nullptr, 3, 3));
}

TEST_F(MeshShapeCreation, DeprecatedEntriesWarnOnEveryCall) {
    add_window();
    // Pairs of a shape's name and its script arguments; the name also goes into the function
    // called and into the warning expected.
    const char* shapes[][2] = {{"plane", "1, 1, 1, 1, 0, 0, 0"},
                               {"sphere", "1, 8, 8"},
                               {"disc", "0, 1, 8, 0, 0, 0"},
                               {"cylinder", "1, 1, 8, 1"},
                               {"box", "1, 1, 1, 1, 1, 1"},
                               {"torus", "1, 0.2, 8, 0, 0, 0"},
                               {"pqtorus", "2, 3, 1, 0.3, 0.1, 32, 6, 1, 0, 0, 0"},
                               {"ellipse", "1, 2, 8, 1, 0"}};
    for (const auto& [shape, args] : shapes) {
        SCOPED_TRACE(shape);
        tdn::test::TraceCapture capture;
        const std::string call = std::string("td_mesh.create_") + shape + "_v2(" + args + ")";
        // The script's and runs the second call only when the first gave an id, so true means that
        // both calls were made and both succeeded.
        EXPECT_EQ(eval("return (" + call + " ~= 0) and (" + call + " ~= 0)"), "true");
        const std::string text =
            std::string("td_mesh.create_") + shape +
            "_v2() is DEPRECATED - use td_mesh.set_vertex_alloc_params() + td_mesh.create_" + shape + "().";
        const auto warnings = at(capture, tdc::LogLevel::warning);
        // Two warnings for two calls: the notice is not limited to the first use.
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[0].find(text), std::string::npos) << warnings[0];
    }
    // The current entries do the same work and must not warn.
    tdn::test::TraceCapture plain;
    EXPECT_EQ(eval("local m = td_mesh.create_plane(2, 2, 1, 1) td_mesh.resize_plane(m, 1, 1) return m ~= 0"),
              "true");
    EXPECT_TRUE(at(plain, tdc::LogLevel::warning).empty());
}

// Where two meshes' storage or bounding volumes first differ; empty when they hold the same.
std::string difference(tdc::Mesh& a, tdc::Mesh& b) {
    // Compares from coarse to fine and returns at the first mismatch, so the text names one place
    // to look.
    const tdc::MeshData* x = a.get_mesh_data();
    const tdc::MeshData* y = b.get_mesh_data();
    // Counts are settled first, because the loops below use the first mesh's counts to index both.
    if (x->num_vertices() != y->num_vertices() || x->num_faces() != y->num_faces())
        return "counts " + std::to_string(x->num_vertices()) + "/" + std::to_string(x->num_faces()) +
               " and " + std::to_string(y->num_vertices()) + "/" + std::to_string(y->num_faces());
    // Equal values in different layouts would still read alike through get_vertex, so the layouts
    // are compared on their own.
    if (x->separate() != y->separate() || x->faces_32bit() != y->faces_32bit()) return "layouts";
    for (u32 attrib = 0; attrib < tdc::MESH_ATTRIB_COUNT; ++attrib)
        if (x->components(attrib) != y->components(attrib)) return "components of " + std::to_string(attrib);
    for (u64 i = 0; i < x->num_vertices(); ++i)
        for (u32 attrib = 0; attrib < tdc::MESH_ATTRIB_COUNT; ++attrib) {
            // Compared exactly, without a tolerance: growing must carry out the same arithmetic as
            // a full build.
            f32 u[4], v[4];
            x->get_vertex(i, attrib, u);
            y->get_vertex(i, attrib, v);
            for (int c = 0; c < 4; ++c)
                if (u[c] != v[c])
                    return "vertex " + std::to_string(i) + " attribute " + std::to_string(attrib) + ": " +
                           std::to_string(u[c]) + " and " + std::to_string(v[c]);
        }
    for (u64 i = 0; i < x->num_faces(); ++i) {
        u32 u[3], v[3];
        x->get_face(i, u);
        y->get_face(i, v);
        if (u[0] != v[0] || u[1] != v[1] || u[2] != v[2]) return "face " + std::to_string(i);
    }
    const tdc::BoundingVolume* p = a.get_bounding_volume();
    const tdc::BoundingVolume* q = b.get_bounding_volume();
    // The volumes matter too, as a ribbon that grows has to extend its box instead of computing it
    // anew.
    if (!(p->get_aabb_min() == q->get_aabb_min()) || !(p->get_aabb_max() == q->get_aabb_max()) ||
        p->get_sphere_radius() != q->get_sphere_radius())
        return "bounding volumes";
    return "";
}

// A ribbon grown point by point holds what one build from all its points makes: across changes of
// its thickness, cross vector and layout, changes that other calls made to its storage and box,
// and the widening of its faces once its vertices outgrow 16-bit indices.
TEST(Ribbon, GrownPointByPointItHoldsWhatOneBuildOfItsPointsMakes) {
    // One ribbon only has points added; the other gets the same points and is rebuilt from all of
    // them before each comparison.
    tdc::MeshRibbon grown, whole;
    auto params = grown.get_vertex_alloc_params();
    // Leaves the faces at 16 bits for as long as they fit, so that the widening at the end can be
    // observed.
    params.force_face_u32 = 0;
    // Applies a change to both ribbons, keeping their parameters equal; the changes that only one
    // receives are made outside it.
    auto both = [&](auto&& change) {
        change(grown);
        change(whole);
    };
    both([&](tdc::MeshRibbon& r) {
        r.set_vertex_alloc_params(params);
        r.set_thickness(0.5f);
    });
    // Runs on across the calls to add, so each point gets the next number, and its position and
    // colour follow from that number.
    u64 added = 0;
    auto add = [&](u64 count, const char* after) {
        SCOPED_TRACE(after);
        for (u64 i = 0; i < count; ++i, ++added) {
            const f32 t = static_cast<f32>(added);
            const tdc::vec4 position{std::sin(t * 0.01f) * t, t * 0.5f, -t, 1};
            const tdc::vec4 colour{t / 40000, 1 - t / 40000, 0.5f, 1};
            // The index returned counts points, not vertices. A failure here leaves only this
            // lambda, not the test.
            ASSERT_EQ(grown.add_point(position, colour), added);
            whole.add_point(position, colour);
        }
        // Built once per batch, while the other ribbon was updated at each point. After one point
        // there are two vertices and no face yet, which must match as well.
        ASSERT_TRUE(whole.build(nullptr));
        EXPECT_EQ(difference(grown, whole), "");
        EXPECT_TRUE(grown.get_mesh_data()->faces_in_range());
    };
    add(1, "the first point");
    add(1, "the second point");
    add(98, "a hundred points");
    both([](tdc::MeshRibbon& r) { r.set_cross_vector({0, 0.6f, 0.8f, 0}); });
    add(1, "a new cross vector");
    // The thickness applies to earlier points too, so adding one more point has to move all the
    // vertices before it.
    both([](tdc::MeshRibbon& r) { r.set_thickness(2); });
    add(1, "a new thickness");
    const f32 far[4] = {90, 90, 90, 1};
    // Vertex 3 belongs to the second point, as each point makes two. The next add_point has to
    // notice the foreign write and restore it, or the comparison fails.
    ASSERT_TRUE(grown.get_mesh_data()->set_vertex(3, tdc::MESH_ATTRIB_POSITION, far));
    add(1, "a vertex that another call moved");
    // Widens the box of the grown ribbon alone; extending this box by the new point would keep the
    // false minimum.
    grown.bounding_volume_set_aabb_min({-1000, -1000, -1000, 1});
    add(1, "a box that another call set");
    // Frees the storage but not the points, from which the next add_point must make everything
    // again.
    grown.clear_cpu_gpu_data(nullptr, true, false);
    add(1, "storage that another call freed");
    // Separate arrays and positions of three components: the stored vertices cannot be kept as
    // they are.
    params.separate_vertex_arrays = 1;
    params.vertex_attrib_dim[tdc::MESH_ATTRIB_POSITION] = 3;
    both([&](tdc::MeshRibbon& r) { r.set_vertex_alloc_params(params); });
    add(1, "a new layout");
    EXPECT_TRUE(grown.get_mesh_data()->separate());
    EXPECT_FALSE(grown.get_mesh_data()->faces_32bit());
    // 106 points exist by now, so 32894 more bring 33000 points and 66000 vertices, past the 65536
    // that 16-bit indices can address. The faces already stored have to be widened along the way.
    add(33000 - added, "more vertices than 16-bit indices reach");
    EXPECT_TRUE(grown.get_mesh_data()->faces_32bit());
    EXPECT_EQ(grown.get_num_vertices(), 66000u);
}

TEST_F(MeshShapeCreation, RibbonsGrowPointByPoint) {
    add_window();
    int sphere = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 8));
    const std::string ribbon = eval("return td_mesh.ribbon_create(0.5)");
    ASSERT_NE(ribbon, "0");
    // Each index gets its own decimal digit: 0 + 10 * 1 + 100 * 2 = 210, so a wrong answer shows
    // which call gave it.
    EXPECT_EQ(
        eval("return td_mesh.ribbon_add_point(" + ribbon + ", 0, 0, 0, 1) + 10 * td_mesh.ribbon_add_point(" +
             ribbon + ", 0, 1, 0, 1) + 100 * td_mesh.ribbon_add_point_v2(" + ribbon +
             ", 0, 2, 0, 1, 1, 0, 0, 1)"),
        "210");
    // A sphere is a mesh but not a ribbon; the 0 looks like a first point's index.
    EXPECT_EQ(eval("return td_mesh.ribbon_add_point(" + std::to_string(sphere) + ", 0, 0, 0, 1)"), "0");
    auto* node = static_cast<tdc::Mesh*>(
        tdn::scene_registry_get_core_node(scene(), static_cast<u32>(std::stoi(ribbon))));
    // Three points make 3 * 2 vertices, and the two stretches between them 2 * 2 triangles.
    EXPECT_EQ(node->get_num_vertices(), 6u);
    EXPECT_EQ(node->get_num_faces(), 4u);
    EXPECT_TRUE(node->get_mesh_data()->faces_in_range());
    // The vertices lie half the thickness of 0.5 to either side of the point.
    EXPECT_EQ(eval("return select(1, td_mesh.get_vertex_position(" + ribbon + ", 1))"), "0.25");
    // Vertex 5 is the second one of the third point, whose colour was red, so its green is 0.
    EXPECT_EQ(eval("return select(2, td_mesh.get_vertex_color(" + ribbon + ", 5))"), "0.0");
    // Here the out-pointer for the index is required, whereas the shape creators accept null.
    EXPECT_FALSE(tdn_mesh_ribbon_add_point(0, std::stoi(ribbon), 0, 0, 0, 1, 1, 1, 1, 1, nullptr));
    EXPECT_FALSE(tdn_mesh_ribbon_set_cross_vector(0, sphere, 0, 1, 0));
    EXPECT_TRUE(tdn_mesh_ribbon_set_cross_vector(0, std::stoi(ribbon), 0, 0, 1));
}

}  // namespace

namespace {

TEST_F(MeshShapeCreation, TerrainsTakeTheirHeightsFromATextureOfTheWindow) {
    tdn::Window3d* w = add_window();
    // The record is made without being put in a window, which sets up the first refusal below.
    tdn::TextureRecord* texture = tdn::create_texture_record(kernel());
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(
        static_cast<tdc::Texture*>(texture->core_node())->load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"));
    int sphere = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 8));
    const size_t before = scene()->list(tdn::RECORD_KIND_MESH).size();
    int id = 0;
    EXPECT_FALSE(
        tdn_mesh_create_terrain(0, &id, static_cast<int>(texture->id), 1, 2, 2, 1));  // not in the copy
    in_window(texture, w);
    // The sphere's id is valid in this window but names no texture.
    EXPECT_FALSE(tdn_mesh_create_terrain(0, &id, sphere, 1, 2, 2, 1));
    EXPECT_FALSE(tdn_mesh_create_terrain(0, &id, 0x7FFFFFF0, 1, 2, 2, 1));
    // All three refusals must leave neither a mesh record nor an id.
    EXPECT_EQ(scene()->list(tdn::RECORD_KIND_MESH).size(), before);
    EXPECT_EQ(id, 0);

    ASSERT_TRUE(tdn_mesh_create_terrain(0, &id, static_cast<int>(texture->id), 1, 2, 2, 1));
    auto* node = static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)));
    // The far corners (-z) are the image's top row: red, then green; the near left one blue.
    const Geometry g = read(*node);
    // One subdivision gives a single cell, so each corner takes its height from one pixel of the 2
    // by 2 image.
    ASSERT_EQ(g.p.size(), 4u);
    EXPECT_EQ(g.p[0].z, -1.0f);
    // The height is the pixel's luminance times the scale of 1, with the weights 0.299 for red,
    // 0.587 for green and 0.114 for blue.
    EXPECT_NEAR(g.p[0].y, 0.299f, 1e-3f);
    EXPECT_NEAR(g.p[1].y, 0.587f, 1e-3f);
    EXPECT_NEAR(g.p[2].y, 0.114f, 1e-3f);
    tdn::test::TraceCapture capture;
    const std::string call = "td_mesh.create_terrain_v2(" + std::to_string(texture->id) + ", 4, 1, 1, 1)";
    // Each of the two calls must both create a mesh and warn.
    EXPECT_EQ(eval("return (" + call + " ~= 0) and (" + call + " ~= 0)"), "true");
    EXPECT_EQ(at(capture, tdc::LogLevel::warning).size(), 2u);
}

}  // namespace

namespace {

// Each creator's parameters reach the shape in the order of its arguments: the sizes show in the
// bounding box of what it built.
TEST_F(MeshShapeCreation, ParametersArriveInTheirOrder) {
    tdn::Window3d* w = add_window();
    auto* texture = static_cast<tdn::TextureRecord*>(in_window(tdn::create_texture_record(kernel()), w));
    ASSERT_TRUE(
        static_cast<tdc::Texture*>(texture->core_node())->load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"));
    const int tex = static_cast<int>(texture->id);
    // The arguments differ from one another where a swap could matter, so two exchanged parameters
    // change the box.
    struct Case {
        const char* what;
        std::function<bool(int*)> create;
        tdc::vec3 size;
        f32 tolerance;
    };
    // Radii show up doubled: a torus of 1 and 0.25 is 2 * 1.25 wide and 0.5 high. A cube whose
    // corners lie sqrt(3) from the centre has edges of 2. The l-system draws two unit segments at
    // a right angle, each 0.1 thick, so each extent is 1 plus half a thickness, 1.05. The
    // terrain's height scale of 0 keeps it flat.
    const Case cases[] = {
        {"plane",
         [](int* id) { return TDN_C_Mesh_Create_Plane(0, id, 2, 4, 3, 1, 0, 0, 0); },
         {2, 0, 4},
         1e-5f},
        {"quad", [](int* id) { return TDN_C_Mesh_Create_Quad(0, id, 2, 4); }, {2, 4, 0}, 1e-5f},
        {"torus",
         [](int* id) { return TDN_C_Mesh_Create_Torus(0, id, 1, 0.25f, 16); },
         {2.5f, 0.5f, 2.5f},
         1e-4f},
        {"pq torus",
         [](int* id) { return TDN_C_Mesh_Create_PQTorus(0, id, 1, 2, 1, 0.25f, 0.1f, 256, 8, 2, 0, 0, 0); },
         {2.7f, 1.2f, 1.7f},
         0.03f},
        {"sphere", [](int* id) { return TDN_C_Mesh_Create_Sphere(0, id, 0.5f, 16, 16); }, {1, 1, 1}, 1e-3f},
        {"cylinder along x",
         [](int* id) { return TDN_C_Mesh_Create_Cylinder(0, id, 0, 0.5f, 3, 8, 1); },
         {3, 1, 1},
         1e-5f},
        {"ellipse",
         [](int* id) { return TDN_C_Mesh_Create_Ellipse(0, id, 1, 2, 16, 1, 0); },
         {2, 0, 4},
         1e-5f},
        {"disc", [](int* id) { return TDN_C_Mesh_Create_Disc(0, id, 0.25f, 1.5f, 16); }, {3, 0, 3}, 1e-5f},
        {"cube by number",
         [](int* id) { return tdn_mesh_create_platonic_solid_v2(0, id, 1, std::sqrt(3.0f)); },
         {2, 2, 2},
         1e-5f},
        {"gear",
         [](int* id) { return tdn_mesh_create_gear(0, id, 0.2f, 1, 0.5f, 8, 0.2f); },
         {2.1f, 2.1f, 0.5f},
         0.1f},
        {"terrain",
         [tex](int* id) { return tdn_mesh_create_terrain(0, id, tex, 1, 3, 5, 0); },
         {3, 0, 5},
         1e-5f},
        {"l-system",
         [](int* id) { return tdn_mesh_create_lsystem(0, id, 1, 90, "F;F=F+F"); },
         {1.05f, 1.05f, 0.1f},
         1e-5f},
    };
    // The tolerance is set per row, as the knot and the gear only approximate their extents with
    // few vertices.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = 0;
        ASSERT_TRUE(c.create(&id));
        const tdc::vec4 size =
            static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)))
                ->get_bounding_box_size();
        EXPECT_NEAR(size.x, c.size.x, c.tolerance);
        EXPECT_NEAR(size.y, c.size.y, c.tolerance);
        EXPECT_NEAR(size.z, c.size.z, c.tolerance);
    }
}

}  // namespace
