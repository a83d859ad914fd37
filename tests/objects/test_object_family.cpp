// The object family: the type test of its lookup, its out-pointers, and the transforms (position,
// orientation, Euler angles, scale, the matrix, parents, rotation between two directions, the
// in-place scale and the distance), through the exported functions and td_object.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects_fixture.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using objects_test::ObjectsTest;

// Moves, turns and scales objects by id through the C functions and td_object, then reads the
// result back and compares it with values worked out by hand. An object has separate parts, such
// as position and orientation, and a matrix of 16 floats, and the tests pin down how they feed
// each other: the part setters show up in the matrix, set_transform shows up in the position, and
// the in-place scale changes the matrix alone. make_object supplies the ids, and kEps is the
// tolerance where trigonometry leaves rounding noise.
constexpr float kEps = 1e-5f;

class ObjectFamily : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        w = add_window();
    }
    // The record goes into the window's copy as well as the scene registry, so the id works at
    // once.
    int make_object() { return id_of(in_window(tdn::create_object_record(kernel()), w)); }
    // Gives the core object for the _ptr functions. The cast is unchecked, so the id must belong
    // to an object node, as those from make_object do.
    tdc::Object* core(int id) {
        return static_cast<tdc::Object*>(
            tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(id)));
    }
    tdn::Window3d* w = nullptr;
};

TEST_F(ObjectFamily, EveryThreeDimensionalNodeIsAnObjectAndNothingElse) {
    struct Case {
        const char* what;
        tdn::RegistryRecord* record;
        bool accepted;
    };
    // The first two rows are nodes without a place in space; the others are different node types
    // that must all pass the same lookup.
    const Case cases[] = {
        {"texture", tdn::create_texture_record(kernel()), false},
        {"GPU program", tdn::create_gpu_program_record(kernel()), false},
        {"mesh", tdn::create_mesh_record(kernel()), true},
        {"camera", tdn::create_camera_record(kernel()), true},
        {"light", tdn::create_light_record(kernel()), true},
        {"plain object", tdn::create_object_record(kernel()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = id_of(in_window(c.record, w));
        // None of the positions set below contains 9, so a 9 that is still there means the getter
        // wrote nothing.
        float x = 9, y = 9, z = 9;
        EXPECT_EQ(TDN_C_Object_Set_Position(id, 1, 2, 3), c.accepted);
        EXPECT_EQ(tdn_object_get_position(id, &x, &y, &z), c.accepted);
        EXPECT_EQ(x, c.accepted ? 1.0f : 9.0f);  // nothing written when refused
        // Doubles the matrix but not the stored position. The text read next is therefore "1.0 2.0
        // 3.0" for the position, then 2.0 for matrix element 13, the x translation, which went
        // from 1 to 2.
        EXPECT_EQ(tdn_object_transform_update_scale(id, 2, 2, 2), c.accepted);
        EXPECT_EQ(
            eval("return table.concat({td_object.get_position(" + std::to_string(id) + ")}, ' ') .. ' ' .. " +
                 "select(13, td_object.get_transform(" + std::to_string(id) + "))"),
            c.accepted ? "1.0 2.0 3.0 2.0" : "0.0 0.0 0.0 0.0");
    }
    EXPECT_FALSE(TDN_C_Object_Set_Scale(0x7FFFFFF0, 1, 1, 1));
}

TEST_F(ObjectFamily, OptionalOutPointersAreSkippedAndRequiredOnesRefused) {
    const int id = make_object();
    ASSERT_TRUE(TDN_C_Object_Set_Position(id, 1, 2, 3));
    float y = 0, q[4] = {}, m[16] = {}, d = -1;
    // The getter by id skips a null out-pointer and still fills the others.
    EXPECT_TRUE(tdn_object_get_position(id, nullptr, &y, nullptr));
    EXPECT_EQ(y, 2.0f);
    EXPECT_TRUE(tdn_object_get_absolute_position(id, nullptr, nullptr, nullptr));
    EXPECT_TRUE(tdn_object_get_orientation(id, nullptr, nullptr, nullptr, q));
    // The C buffer holds w first, while the Lua calls take and return x, y, z, w, where the
    // identity is 0, 0, 0, 1.
    EXPECT_EQ(q[0], 1.0f);  // w of the identity
    EXPECT_TRUE(tdn_object_get_orientation_vectors(id, nullptr, nullptr, q));
    // The two _ptr getters differ: the absolute one skips null out-pointers, the local one below
    // refuses the call if one is null.
    EXPECT_TRUE(tdn_object_get_absolute_position_ptr(core(id), nullptr, &y, nullptr));
    EXPECT_FALSE(tdn_object_get_position_ptr(core(id), nullptr, &y, &y));
    EXPECT_FALSE(tdn_object_get_position_ptr(nullptr, &y, &y, &y));
    EXPECT_FALSE(tdn_object_get_absolute_orientation(id, nullptr));
    EXPECT_FALSE(tdn_object_get_transform(id, nullptr));
    EXPECT_FALSE(tdn_object_set_transform(id, nullptr));
    EXPECT_FALSE(tdn_c_object_get_distance(id, id, nullptr));
    // d starts at -1, so the 0 checked next must have been written by this call.
    EXPECT_TRUE(tdn_c_object_get_distance(id, id, &d));
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(eval("return td_object.get_distance(" + std::to_string(id) + ", " + std::to_string(id) + ")"),
              "0.0");
    EXPECT_FALSE(TDN_C_Object_Set_Scale_ptr(nullptr, 1, 1, 1));
    EXPECT_TRUE(tdn_object_get_transform(id, m));
}

TEST_F(ObjectFamily, TransformsRoundTrip) {
    const int id = make_object();
    const std::string sid = std::to_string(id);
    // Each % in set and get is replaced by the object's id; want is the rounded result of get.
    struct Case {
        const char* set;
        const char* get;
        const char* want;
    };
    // The rows share one object and depend on their order: "4 5 6" in the seventh row is the
    // position set in the second. In the sixth row the first rotation is wiped by the identity,
    // and the next one turns about x by 2 * atan2(0.6, 0.8) = 1.287. A quarter turn about z sends
    // the x axis to 0 1 0 and the y axis to -1 0 0. Elements 13 to 15 of a matrix are the
    // translation, so set_transform moves the position to 7 8 9.
    const Case cases[] = {
        {"set_position(%, 1, -2, 3.5)", "get_position(%)", "1 -2 3.5"},
        {"setpos(%, 4, 5, 6)", "get_absolute_position(%)", "4 5 6"},
        {"set_orientation(%, 0, 0, 0.6, 0.8)", "get_orientation(%)", "0 0 0.6 0.8"},
        {"set_euler_angles(%, 0.25, -0.5, 1)", "get_orientation_euler_angles(%)", "0.25 -0.5 1"},
        {"set_orientation(%, 0, 0, 0.6, 0.8)", "get_absolute_orientation(%)", "0 0 0.6 0.8"},
        {"rotate(%, 0, 0, 0.6, 0.8, 0) td_object.set_orientation(%, 0, 0, 0, 1) td_object.rotate(%, 0.6, 0, "
         "0, 0.8, 0)",
         "get_absolute_orientation_euler_angles(%)", "1.287 0 0"},
        {"set_transform_order(%, 0) td_object.set_absolute_transform_update_mode(%, 0)", "get_position(%)",
         "4 5 6"},
        {"set_euler_angles(%, 0, 0, math.pi / 2)", "get_orientation_vectors(%)", "0 1 0 -1 0 0 0 0 1"},
        {"set_euler_angles(%, 0, 0, math.pi / 2)", "get_orientation_vector_z(%)", "0 0 1"},
        {"set_scale(%, 2, 3, 4) td_object.set_position(%, 0, 0, 0) td_object.set_orientation(%, 0, 0, 0, 1)",
         "get_transform(%)", "2 0 0 0 0 3 0 0 0 0 4 0 0 0 0 1"},
        {"set_transform(%, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1)", "get_position(%)", "7 8 9"},
        // Fewer than 17 arguments: the missing elements are 0.
        {"set_transform(%, 1, 2, 3)", "get_transform(%)", "1 2 3 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    };
    // Numbers rounded to 4 places, so that float noise does not show.
    const std::string round =
        "local function r(...) local t = {} for i, v in ipairs({...}) do "
        "t[i] = string.format('%.4f', v):gsub('%.?0+$', ''):gsub('^%-0$', '0') end return table.concat(t, ' "
        "') end ";
    for (const Case& c : cases) {
        std::string set = c.set, get = c.get;
        // Both strings are filled in before the trace is set, so a failure shows the call with its
        // real id.
        for (std::string* s : {&set, &get})
            for (size_t at; (at = s->find('%')) != std::string::npos;) s->replace(at, 1, sid);
        SCOPED_TRACE(set);
        ASSERT_EQ(run("td_object." + set), "");
        // The helper r cuts trailing zeros and the sign of zero: 3.5000 prints as 3.5 and -0.0000
        // as 0.
        EXPECT_EQ(eval(round + "return r(td_object." + get + ")"), c.want);
    }
    float m[16];
    // Mixes a quarter turn, uneven scales and a translation. The comparison is exact, so the
    // matrix has to be stored as given and not rebuilt from position, angles and scale.
    const float given[16] = {0, 1, 0, 0, -2, 0, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
    ASSERT_TRUE(tdn_object_set_transform(id, given));
    ASSERT_TRUE(tdn_object_get_transform(id, m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], given[i]) << i;
    const int copy = make_object();
    ASSERT_TRUE(tdn_object_copy_transform(copy, id));
    ASSERT_TRUE(tdn_object_get_transform(copy, m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], given[i]) << i;
    // Copying from an unknown id must leave the target alone: its element 13 is still the 4 copied
    // before.
    EXPECT_EQ(eval("td_object.copy_transform(" + std::to_string(copy) +
                   ", 0x7FFFFFF0) return select(13, "
                   "td_object.get_transform(" +
                   std::to_string(copy) + "))"),
              "4.0");
    // 16 zeros and three zeros when not found.
    EXPECT_EQ(eval("return select('#', td_object.get_transform(0x7FFFFFF0)) .. ' ' .. "
                   "select('#', td_object.get_orientation_vectors(0x7FFFFFF0)) .. ' ' .. "
                   "table.concat({td_object.get_orientation_vector_z(0x7FFFFFF0)}, ' ')"),
              "16 9 0.0 0.0 0.0");
}

// The parent's quarter turn about z sends the child's local (1, 0, 0) to (0, 1, 0). Adding the
// parent's position (1, 2, 3) gives (1, 3, 3), which lies at distance 1 from the parent.
TEST_F(ObjectFamily, AChildIsPlacedThroughItsParent) {
    const int parent = make_object(), child = make_object();
    ASSERT_TRUE(tdn_node_add_child(parent, child));
    ASSERT_TRUE(TDN_C_Object_Set_Position(parent, 1, 2, 3));
    ASSERT_TRUE(TDN_C_Object_Set_Orientation_Euler(parent, 0, 0, 1.5707963f));
    ASSERT_TRUE(TDN_C_Object_Set_Position(child, 1, 0, 0));
    float x, y, z, d;
    ASSERT_TRUE(tdn_object_get_absolute_position(child, &x, &y, &z));
    EXPECT_NEAR(x, 1, kEps);
    EXPECT_NEAR(y, 3, kEps);
    EXPECT_NEAR(z, 3, kEps);
    ASSERT_TRUE(tdn_c_object_get_distance(parent, child, &d));
    EXPECT_NEAR(d, 1, kEps);
    // The child has no rotation of its own, so the quarter turn read here comes from the parent.
    ASSERT_TRUE(tdn_object_get_absolute_orientation_euler_angles(child, nullptr, nullptr, &z));
    EXPECT_NEAR(z, 1.5707963f, kEps);
    ASSERT_TRUE(
        tdn_object_set_absolute_transform_update_mode(child, tdc::ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY));
    ASSERT_TRUE(tdn_object_get_absolute_position(child, &x, nullptr, nullptr));
    EXPECT_EQ(x, 1.0f);
    // 99 is outside the accepted modes and orders, and each of the three functions has to refuse
    // it instead of storing it.
    EXPECT_FALSE(tdn_object_set_absolute_transform_update_mode(child, 99));
    EXPECT_FALSE(tdn_object_set_transform_order(child, 99));
    EXPECT_FALSE(tdn_object_rotate(child, 0, 0, 0, 1, 99));
    tdn_node_remove_child(parent, child);
}

TEST_F(ObjectFamily, OrientationFromTwoDirectionsTurnsTheFirstIntoTheSecond) {
    const int id = make_object();
    struct Case {
        const char* what;
        float from[3], to[3];
    };
    // Lengths differ on purpose, since the direction alone may count. Opposite vectors are the
    // special case: their cross product is zero and gives no axis, yet a half turn must come out.
    // Equal directions must give no turn at all.
    const Case cases[] = {
        {"perpendicular", {1, 0, 0}, {0, 0, 2}},
        {"equal", {0, 3, 0}, {0, 1, 0}},
        {"opposite", {0, 0, 1}, {0, 0, -5}},
        {"oblique", {1, 1, 0}, {0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            tdn_object_set_orientation_v2(id, c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2]));
        float axes[3][4];
        // Reads where the object's x, y and z axes point after the turn, which describes the
        // rotation without relying on the quaternion's layout.
        ASSERT_TRUE(tdn_object_get_orientation_vectors(id, axes[0], axes[1], axes[2]));
        const float from_len =
            std::sqrt(c.from[0] * c.from[0] + c.from[1] * c.from[1] + c.from[2] * c.from[2]);
        const float to_len = std::sqrt(c.to[0] * c.to[0] + c.to[1] * c.to[1] + c.to[2] * c.to[2]);
        for (int i = 0; i < 3; ++i) {
            float turned = 0;
            // Rotates the unit vector by hand, as the sum of each turned axis times that
            // component. For (1, 0, 0) just the x axis counts, and it must have become (0, 0, 1).
            for (int a = 0; a < 3; ++a) turned += axes[a][i] * c.from[a] / from_len;
            EXPECT_NEAR(turned, c.to[i] / to_len, kEps) << i;
        }
    }
}

// The stored matrix is scaled row by row (S * M), so that a rotated matrix stays a rotation.
TEST_F(ObjectFamily, UpdateScaleScalesTheStoredMatrixByRows) {
    const int id = make_object();
    struct Case {
        const char* what;
        float in[16], out[16];
    };
    // Elements 0, 4, 8 and 12 are multiplied by 2, the next of each group of four by 3, the third
    // by 4, and the fourth stays. In the turned case the 1 at index 1 becomes 3, the -1 at index 4
    // becomes -2, and the translation 1, 2, 3 becomes 2, 6, 12.
    const Case cases[] = {
        {"unrotated, translated by 1, 1, 1",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1},
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 3, 4, 1}},
        {"a quarter turn about z, translated by 1, 2, 3",
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
         {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the whole matrix anew, so the scale of the previous row does not add up with this
        // one.
        ASSERT_TRUE(tdn_object_set_transform(id, c.in));
        ASSERT_TRUE(tdn_object_transform_update_scale(id, 2, 3, 4));
        float m[16];
        ASSERT_TRUE(tdn_object_get_transform(id, m));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], c.out[i]) << i;
    }
    // Only the matrix changed: the parts read from it before stay.
    float x;
    ASSERT_TRUE(tdn_object_get_position(id, &x, nullptr, nullptr));
    // The matrix now has 2 as its x translation, while the position still has the 1 that
    // set_transform read from the unscaled matrix.
    EXPECT_EQ(x, 1.0f);
}

}  // namespace
