// Object geometry on shape meshes (counts, normals, whole-geometry moves with their bounding
// volume, the dump) and object material lists.

#include <gmock/gmock.h>

#include <cmath>

#include "materials_fixture.h"
#include "tdc/lighting.h"
#include "tdc/mesh.h"
#include "tdc/resource.h"
#include "tdn/light.h"
#include "tdn/material.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace materials_test {
namespace {

using tdc::u32;
using tdc::u64;
using tdc::vec4;

// Checks geometry operations on box and sphere meshes, and the material lists of objects, through
// the C functions and td_object in Lua. SetUp opens one window, and the helpers find meshes in it
// by id. Most geometry tests call an operation by id and then read the result from the core mesh
// data, as copied vertex attributes or as rounded bounds. Expected values come from the shape
// itself, such as the box's original normals or its known size, so the size passed to box()
// matters to each test.
class ObjectGeometryTest : public MaterialsTest {
protected:
    void SetUp() override {
        MaterialsTest::SetUp();
        w = add_window();
    }
    // With the last three arguments at 1 the tests count on 24 vertices, four for each of the six
    // sides, and 12 triangles. Vertices are not shared between sides, so each corner has three
    // normals.
    int box(float width, float height, float depth) {
        int id = 0;
        EXPECT_TRUE(TDN_C_Mesh_Create_Box(0, &id, width, height, depth, 1, 1, 1));
        return id;
    }
    int sphere() {
        int id = 0;
        EXPECT_TRUE(TDN_C_Mesh_Create_Sphere(0, &id, 1, 16, 8));
        return id;
    }
    // The result is the mesh's live data, not a copy. The id must name a mesh of the window w,
    // since nothing is checked before the dereference.
    tdc::MeshData& data(int id) { return *node_in<tdc::Mesh>(w, id)->get_mesh_data(); }
    // Returns copies, so a list taken before an operation can serve as the reference after it.
    std::vector<vec4> all(int id, u32 attrib) {
        std::vector<vec4> out;
        const tdc::MeshData& d = data(id);
        for (u64 i = 0; i < d.num_vertices(); ++i) {
            float v[4];
            d.get_vertex(i, attrib, v);
            out.push_back({v[0], v[1], v[2], v[3]});
        }
        return out;
    }
    // Compares x, y and z and ignores w, so a test that cares about w has to check it separately.
    static bool near(const vec4& a, const vec4& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    }
    // Box size and centre of the bounding volume, six numbers.
    std::vector<float> bounds(int id) {
        float size[3], center[3], radius = 0;
        EXPECT_TRUE(tdn_c_object_get_bounding_volume(id, size, center, &radius));
        std::vector<float> out = {size[0], size[1], size[2], center[0], center[1], center[2]};
        // Rounding to three decimals lets the callers compare exactly: a rotated side of 5.9999995
        // becomes 6. Adding 0.0f turns a negative zero into a plain one.
        for (float& f : out) f = std::round(f * 1000) / 1000 + 0.0f;
        return out;
    }
    int material() {
        int id = 0;
        EXPECT_TRUE(tdn_material_create(0, &id));
        return id;
    }

    tdn::Window3d* w = nullptr;
};

TEST_F(ObjectGeometryTest, CountsOfTheObjectAndOfItsSubtree) {
    const int b = box(2, 2, 2), s = sphere();
    int light = 0;
    ASSERT_TRUE(tdn_light_create(0, &light));
    // Read from the mesh, so the expected sums don't depend on how the sphere is divided.
    const u64 sphere_vertices = data(s).num_vertices(), sphere_faces = data(s).num_faces();
    ASSERT_TRUE(tdn_node_add_child(b, s));
    struct Case {
        bool (*count)(int, u64*);
        int id;
        u64 expected;
    };
    // The plain counts stop at the object itself, while the v2 counts add its children: 24 for the
    // box alone, 24 plus the sphere's with the child. A light has no vertices or faces, which is
    // an answer of 0 and not a failure.
    const Case cases[] = {
        {tdn_object_get_num_vertices, b, 24},
        {tdn_object_get_num_faces, b, 12},
        {tdn_object_get_num_vertices_v2, b, 24 + sphere_vertices},
        {tdn_object_get_num_faces_v2, b, 12 + sphere_faces},
        {tdn_object_get_num_vertices, light, 0},
        {tdn_object_get_num_faces_v2, light, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a count of 0 must have been written by the call.
        u64 n = 99;
        EXPECT_TRUE(c.count(c.id, &n));
        EXPECT_EQ(n, c.expected);
    }
    EXPECT_FALSE(tdn_object_get_num_vertices(b, nullptr));
    EXPECT_FALSE(tdn_object_get_num_faces(987654, nullptr));
    EXPECT_EQ(eval("return td_object.get_num_faces_v2(" + std::to_string(b) + ")"),
              std::to_string(12 + sphere_faces));
    EXPECT_EQ(eval("return td_object.get_num_vertices(987654)"), "0");
    // Gives Lua the core mesh under the name box, because the _ptr functions take a node pointer
    // instead of an id.
    set_pointer("box", node_in<tdc::Mesh>(w, b));
    EXPECT_EQ(eval("return td_object.get_num_vertices_ptr(box)"), "24");
    EXPECT_EQ(eval("return td_object.get_num_faces_ptr(nil)"), "0");
}

TEST_F(ObjectGeometryTest, NormalsFromFacesAveragedAndFlipped) {
    const int b = box(2, 2, 2);
    // The normals the box was created with are the reference for most comparisons below.
    const std::vector<vec4> made = all(b, tdc::MESH_ATTRIB_NORMAL);
    // Wrong normals first, so that the computed ones show.
    ASSERT_TRUE(tdn_object_flip_vertex_normals(b));
    ASSERT_TRUE(tdn_object_compute_vertices_normal(b));
    std::vector<vec4> n = all(b, tdc::MESH_ATTRIB_NORMAL);
    for (size_t i = 0; i < n.size(); ++i) EXPECT_TRUE(near(n[i], made[i])) << i;

    // Within 45 degrees no corner's normals meet; within 100 every corner's three do.
    ASSERT_TRUE(tdn_object_average_vertices_normal(b, 45));
    n = all(b, tdc::MESH_ATTRIB_NORMAL);
    for (size_t i = 0; i < n.size(); ++i) EXPECT_TRUE(near(n[i], made[i])) << i;
    EXPECT_EQ(run("td_object.smooth_vertices_normal(" + std::to_string(b) + ", 100)"), "");
    const std::vector<vec4> p = all(b, tdc::MESH_ATTRIB_POSITION);
    n = all(b, tdc::MESH_ATTRIB_NORMAL);
    // The corners of this box lie at plus or minus 1 on each axis, so the average of a corner's
    // three normals is its position divided by the square root of 3: corner (1, 1, 1) gets about
    // (0.577, 0.577, 0.577).
    const float k = 1 / std::sqrt(3.0f);
    for (size_t i = 0; i < n.size(); ++i)
        EXPECT_TRUE(near(n[i], {p[i].x * k, p[i].y * k, p[i].z * k, 0})) << i;

    // Flipped faces turn the computed normals inwards; flipped normals point out again.
    ASSERT_TRUE(tdn_object_flip_faces(b));
    // This also replaces the averaged normals left by the smoothing above; without it the flip
    // below could not lead back to the original ones.
    ASSERT_TRUE(tdn_object_compute_vertices_normal(b));
    ASSERT_TRUE(tdn_object_flip_vertex_normals(b));
    n = all(b, tdc::MESH_ATTRIB_NORMAL);
    for (size_t i = 0; i < n.size(); ++i) EXPECT_TRUE(near(n[i], made[i])) << i;

    // A sphere's computed normals point away from its centre (its poles, whose faces meet in a
    // point, keep theirs).
    const int s = sphere();
    ASSERT_TRUE(tdn_object_compute_faces_normal(s));
    ASSERT_TRUE(tdn_object_compute_vertices_normal(s));
    const std::vector<vec4> sp = all(s, tdc::MESH_ATTRIB_POSITION), sn = all(s, tdc::MESH_ATTRIB_NORMAL);
    for (size_t i = 0; i < sn.size(); ++i) {
        EXPECT_NEAR(sn[i].length(), 1, 1e-4) << i;
        // The sphere has radius 1, so the product is close to the cosine of the angle between
        // normal and position. The limit of 0.9 allows about 25 degrees, since flat faces only
        // approximate the curve.
        EXPECT_GT(sn[i].dot(sp[i]), 0.9f) << i;
        EXPECT_EQ(sn[i].w, 0);
    }
}

TEST_F(ObjectGeometryTest, MovesOfTheVerticesCarryTheBoundingVolume) {
    struct Case {
        const char* what;
        std::function<bool(int)> move;
        std::vector<float> expected;  // size, centre
    };
    // This is pi / 2 radians, or 90 degrees.
    const float half_turn = 3.14159265f / 2;
    // Each result follows from the 2 x 4 x 6 box made in the loop. The scale gives 2 x 2, 4 x 1
    // and 6 x 0.5, so 4, 4, 3. The quaternion turns 90 degrees about z and swaps the x and y
    // sizes; the Euler angles turn 90 degrees about x and swap y and z.
    const Case cases[] = {
        {"translate",
         [](int id) { return tdn_object_translate_vertices_position(id, 1, 2, 3); },
         {2, 4, 6, 1, 2, 3}},
        {"scale",
         [](int id) { return tdn_object_scale_vertices_position(id, 2, 1, 0.5f); },
         {4, 4, 3, 0, 0, 0}},
        {"quaternion",
         [](int id) { return tdn_object_rotate_vertices_quaternion(id, 0, 0, 0.70710678f, 0.70710678f); },
         {4, 2, 6, 0, 0, 0}},
        {"euler",
         [&](int id) { return tdn_object_rotate_vertices_euler_xyz(id, half_turn, 0, 0); },
         {2, 6, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box for each case keeps one move from adding to the next.
        const int b = box(2, 4, 6);
        ASSERT_TRUE(c.move(b));
        EXPECT_EQ(bounds(b), c.expected);
    }
    // Normals turn with the vertices and keep their length under a scale.
    const int b = box(2, 4, 6);
    ASSERT_TRUE(tdn_object_rotate_vertices_quaternion(b, 0, 0, 0.70710678f, 0.70710678f));
    // If the scale were applied to the normals as well, their length would be 3.
    ASSERT_TRUE(tdn_object_scale_vertices_position(b, 3, 3, 3));
    for (const vec4& n : all(b, tdc::MESH_ATTRIB_NORMAL)) EXPECT_NEAR(n.length(), 1, 1e-4);
    EXPECT_EQ(run("td_object.set_vertices_color(" + std::to_string(b) + ", 1, 0, 0, 1)"), "");
    for (const vec4& c : all(b, tdc::MESH_ATTRIB_COLOR)) EXPECT_TRUE(near(c, {1, 0, 0, 1}));
    EXPECT_FALSE(tdn_object_translate_vertices_position(987654, 1, 1, 1));
}

TEST_F(ObjectGeometryTest, TheDumpWritesWhatItIsAskedFor) {
    const int b = box(2, 2, 2);
    struct Case {
        bool vertices, faces;
        size_t vertex_lines, face_lines;
    };
    for (const Case& c : {Case{false, true, 0, 12}, Case{true, false, 24, 0}, Case{true, true, 24, 12}}) {
        // Declared inside the loop so that each case counts just its own lines.
        tdn::test::TraceCapture traces;
        ASSERT_TRUE(tdn_object_dump_all_vertices_and_faces(b, c.vertices, c.faces));
        size_t vertex_lines = 0, face_lines = 0;
        for (const std::string& line : traces.lines) {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test, and its result adds 0 or 1. A line that mentions faces further on is
            // not counted.
            vertex_lines += line.rfind("vertex ", 0) == 0;
            face_lines += line.rfind("face ", 0) == 0;
        }
        EXPECT_EQ(vertex_lines, c.vertex_lines);
        EXPECT_EQ(face_lines, c.face_lines);
    }
    tdn::test::TraceCapture traces;
    EXPECT_EQ(run("td_object.dump_vertices_faces(" + std::to_string(b) + ", 0, 1)"), "");
    EXPECT_THAT(traces.lines, ::testing::Contains(::testing::HasSubstr("12 faces")));
    EXPECT_THAT(traces.lines, ::testing::Contains("face 0: 0 1 3"));
}

TEST_F(ObjectGeometryTest, MaterialListsByIdAndIndex) {
    const int b = box(1, 1, 1), first = material(), second = material();
    ASSERT_TRUE(tdn_object_add_material(b, first));
    ASSERT_TRUE(tdn_object_add_material(b, second));
    // An add that changes nothing still returns true, here and in the next two calls, so the count
    // below is what shows that they had no effect.
    ASSERT_TRUE(tdn_object_add_material(b, first));   // listed once
    ASSERT_TRUE(tdn_object_add_material(b, 987654));  // names nothing: no failure, no change
    ASSERT_TRUE(tdn_object_add_material(b, b));       // a mesh is no material
    u64 count = 0;
    ASSERT_TRUE(tdn_object_get_num_materials(b, &count));
    EXPECT_EQ(count, 2u);
    // An index past the end returns true but leaves the result alone, so -7 survives. A caller of
    // the C function has to set a start value to notice this; the Lua form answers 0.
    int m = -7;
    EXPECT_TRUE(tdn_object_get_material(b, 99, &m));
    EXPECT_EQ(m, -7);
    EXPECT_TRUE(tdn_object_get_material(b, 1, &m));
    EXPECT_EQ(m, second);
    EXPECT_FALSE(tdn_object_get_material(b, 0, nullptr));
    const std::string id = std::to_string(b);
    EXPECT_EQ(eval("return td_object.get_material(" + id + ", 99)"), "0");
    EXPECT_EQ(eval("return td_object.get_material(" + id + ", 0)"), std::to_string(first));

    // The offset reaches every material of the list.
    EXPECT_EQ(run("td_object.set_materials_texture_unit_offset(" + id + ", 5)"), "");
    for (int each : {first, second})
        EXPECT_EQ(tdc::MaterialMgr::get().get_resource(static_cast<u32>(each))->get_texture_unit_offset(),
                  5u);

    // The second material moves up from index 1 to index 0, as the checks below read.
    EXPECT_EQ(run("td_object.remove_material(" + id + ", " + std::to_string(first) + ")"), "");
    EXPECT_EQ(eval("return td_object.get_num_materials(" + id + ")"), "1");
    EXPECT_EQ(eval("return td_object.get_material(" + id + ", 0)"), std::to_string(second));
    EXPECT_EQ(run("td_object.remove_all_materials(" + id + ")"), "");
    EXPECT_EQ(eval("return td_object.get_num_materials(" + id + ")"), "0");
    EXPECT_FALSE(tdn_object_remove_all_materials(987654));
}

}  // namespace
}  // namespace materials_test
