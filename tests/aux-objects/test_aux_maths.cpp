// The maths exports and their td_utils entries against values computed by maths_cases.py:
// normalisation and length, rotations, hexadecimal colours, packing, alignments, HSV and the
// random generators (the engine's own steps, seeding and the core generator's guards).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "lua-libs/lua_results.h"
#include "maths_cases.h"
#include "tdc/math.h"
#include "tdc/maths.h"
#include "tdn/utils_math.h"

namespace {

using tdn::test::results;

// Gives each test a fresh Lua state with the libraries loaded, so script entries can be checked
// next to the C exports. `L` is a plain pointer taken from `state`, which owns it, so `state` has
// to be declared first. The three helpers differ in what they return: `eval` runs a chunk and
// gives its result as text, `shown` lists a call's results with their types, and `numbers` gives
// them as doubles.
class AuxMaths : public ::testing::Test {
protected:
    std::string eval(const std::string& code) { return tdn::test::eval(L, code); }
    std::string shown(const std::string& call) { return results(L, call); }
    std::vector<double> numbers(const std::string& call) { return tdn::test::numbers(L, call); }
    std::unique_ptr<lua_State, tdn::test::StateCloser> state = tdn::test::lua_with_libraries();
    lua_State* L = state.get();
};

// v turned by the rotation matrix m (nine floats, row after row).
tdc::vec3 turned(const float* m, const tdc::vec3& v) {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}
// v turned by the quaternion q (x, y, z, w).
tdc::vec3 turned_q(const float* q, const tdc::vec3& v) {
    // The matrix stores its columns one after the other, so the first row is m[0], m[4], m[8].
    // `turned` above reads the opposite layout, and the two index patterns can't be swapped.
    tdc::mat4 m;
    m.from_quat({q[0], q[1], q[2], q[3]});
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
void expect_near(const tdc::vec3& a, const tdc::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Three digits are a short form in which each is doubled: 123 gives 0x11, 0x22 and 0x33, that is
// 17, 34 and 51, each over 255.
TEST_F(AuxMaths, HexColoursFollowTheDigitRule) {
    for (const maths_cases::HexCase& c : maths_cases::kHex) {
        SCOPED_TRACE(c.text);
        // -7 can't come from a colour, so any element still holding it was left alone.
        float rgb[3] = {-7.0f, -7.0f, -7.0f};
        EXPECT_EQ(tdn_utils_hex_color_to_rgb(c.text, rgb), c.ok);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rgb[i], c.ok ? c.rgb[i] : -7.0f) << i;  // a refusal writes nothing
        // The script entry returns three numbers even for text the export refuses, so the table's
        // colour is compared in both cases.
        const std::vector<double> got = numbers(std::string("td_utils.hex_color_to_rgb('") + c.text + "')");
        EXPECT_EQ(got, (std::vector<double>{c.rgb[0], c.rgb[1], c.rgb[2]}));
    }
    float rgb[3];
    EXPECT_FALSE(tdn_utils_hex_color_to_rgb(nullptr, rgb));
    EXPECT_FALSE(tdn_utils_hex_color_to_rgb("#fff", nullptr));
    EXPECT_EQ(shown("td_utils.hex_color_to_rgb({})"), "float:0.0 float:0.0 float:0.0");
    // A number is read as its text.
    EXPECT_EQ(numbers("td_utils.hex_color_to_rgb(123)"),
              (std::vector<double>{17.0f / 255.0f, 34.0f / 255.0f, 51.0f / 255.0f}));
}

// The results are compared exactly. Multiplying by 1 / length can differ in the last bit from
// dividing by the length, so changing one for the other could fail here.
TEST_F(AuxMaths, NormalisationMultipliesByTheReciprocal) {
    for (const maths_cases::NormalizeCase& c : maths_cases::kNormalize) {
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2]);
        float in[3] = {c.in[0], c.in[1], c.in[2]}, out[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(tdn_utils_math_normalize_vec3(in, out), c.ok ? 1 : 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.ok ? c.out[i] : 9.0f) << i;
    }
    EXPECT_EQ(shown("td_utils.math_normalize_vec3(0, 0, 0)"), "float:0.0 float:0.0 float:0.0");
    // The length of (3, 0, 4) is 5, which gives 0.6 and 0.8. Seven digits hide the
    // single-precision rest that would show if the value were printed in full.
    EXPECT_EQ(
        eval("local x, y, z = td_utils.math_normalize_vec3(3, 0, 4) return string.format('%.7g %g %.7g', x, "
             "y, z)"),
        "0.6 0 0.8");
    float v[3] = {1, 2, 3};
    EXPECT_EQ(tdn_utils_math_normalize_vec3(nullptr, v), 0);
    EXPECT_EQ(tdn_utils_math_normalize_vec3(v, nullptr), 0);
}

// With one vector null the result is the other's length; with both it is the distance between
// them: (1, 2, 3) to (3, 4, 0) gives the square root of 4 + 4 + 9. With neither, the call returns
// 0 and leaves the output as it was.
TEST_F(AuxMaths, LengthsOfEitherOrBothVectors) {
    float a[3] = {1, 2, 3}, b[3] = {3, 4, 0}, out = -1.0f;
    ASSERT_EQ(tdn_utils_math_length_vec3(nullptr, b, &out), 1);
    EXPECT_EQ(out, 5.0f);
    ASSERT_EQ(tdn_utils_math_length_vec3(a, nullptr, &out), 1);
    EXPECT_FLOAT_EQ(out, std::sqrt(14.0f));
    ASSERT_EQ(tdn_utils_math_length_vec3(a, b, &out), 1);
    EXPECT_FLOAT_EQ(out, std::sqrt(4.0f + 4.0f + 9.0f));
    out = -1.0f;
    EXPECT_EQ(tdn_utils_math_length_vec3(nullptr, nullptr, &out), 0);
    EXPECT_EQ(out, -1.0f);
    EXPECT_EQ(tdn_utils_math_length_vec3(a, b, nullptr), 0);
    EXPECT_EQ(eval("return td_utils.math_length_vec3(1, 1, 1, 4, 5, 1)"), "5.0");
    // NaN is the one number that differs from itself, so the comparison is true only if the root
    // of -1 is NaN.
    EXPECT_EQ(eval("return td_utils.math_sqrt(-1) ~= td_utils.math_sqrt(-1)"), "true");  // NaN
    EXPECT_EQ(numbers("td_utils.math_sqrt(2)"), std::vector<double>{std::sqrt(2.0f)});   // single precision
}

TEST_F(AuxMaths, FromToRotationsTurnTheFirstDirectionIntoTheSecond) {
    struct Case {
        const char* what;
        float from[3], to[3];
    };
    // Several directions are not of unit length, so the exports have to cope with that themselves.
    // Opposite directions have no single axis to turn about; the checks look only at where the
    // first direction lands, so they accept any half turn that gets there.
    const Case cases[] = {
        {"perpendicular", {1, 0, 0}, {0, 1, 0}}, {"equal", {0, 0, 2}, {0, 0, 2}},
        {"opposite", {0, 1, 0}, {0, -3, 0}},     {"oblique", {1, 2, 3}, {-2, 0.5f, 1}},
        {"zero", {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float from[3] = {c.from[0], c.from[1], c.from[2]}, to[3] = {c.to[0], c.to[1], c.to[2]};
        float m[3][3];
        tdn_utils_math_from_to_rotation(from, to, m);
        tdc::vec3 f(from[0], from[1], from[2]), t(to[0], to[1], to[2]);
        // A zero vector has no direction to normalise, so this case expects the identity, tested
        // by a vector that must come back unchanged, and skips the quaternion checks.
        if (f.length() == 0.0f) {
            expect_near(turned(&m[0][0], {1, 2, 3}), {1, 2, 3});  // the identity
            continue;
        }
        f.normalize();
        t.normalize();
        expect_near(turned(&m[0][0], f), t);
        // The same rotation as a quaternion, through the 3 x 3 export.
        float q[4];
        // The quaternion is made from the matrix just checked, so a failure here with the matrix
        // passing points to the conversion or to its row order.
        tdn_utils_math_quat_from_rotation_matrix3x3(&m[0][0], q);
        expect_near(turned_q(q, f), t);
        float qv[4];
        ASSERT_TRUE(tdn_utils_quat_from_vectors_rotation(qv, from, to));
        expect_near(turned_q(qv, f), t);
    }
    // Directions that are not finite give the identity.
    for (float bad : {NAN, INFINITY}) {
        float from[3] = {bad, 0, 1}, to[3] = {0, 1, 0}, m[3][3];
        tdn_utils_math_from_to_rotation(from, to, m);
        expect_near(turned(&m[0][0], {1, 2, 3}), {1, 2, 3});
    }
    // The script entry writes the rows in order.
    const std::vector<double> rows = numbers("td_utils.math_from_to_rotation_matrix3x3(1, 0, 0, 0, 1, 0)");
    // The quarter turn about z that takes x to y. Its first column, (0, 1, 0), is the image of x;
    // written by columns, the -1 and the 1 would change places.
    const std::vector<double> want = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], want[i], 1e-6) << i;
}

TEST_F(AuxMaths, QuaternionsOfEulerAnglesMatricesAndLookAt) {
    // A turn of 0.7 radians about z as a matrix, against the Euler angles of the same turn.
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    // Rows come first here as well. Read by columns, the same nine numbers would be a turn of -0.7
    // and the quaternion's z would change sign.
    float m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    float from_matrix[4], from_euler[4];
    tdn_utils_math_quat_from_rotation_matrix3x3(m, from_matrix);
    tdn_utils_quat_from_euler_angles(from_euler, 0, 0, 0.7f);
    // Both should be about (0, 0, 0.343, 0.939), the sine and cosine of half the angle. q and -q
    // are the same rotation, but this compares the elements, so the signs must agree as well.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(from_matrix[i], from_euler[i], 1e-6f) << i;
    EXPECT_EQ(eval("local x, y, z, w = td_utils.math_quat_from_rotation_matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1) "
                   "return string.format('%g %g %g %g', x, y, z, w)"),
              "0 0 0 1");
    // Look-at: -z turns onto the direction, +y stays up where the direction allows.
    struct Case {
        float position[3], target[3], up[3];
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, -5}, {0, 1, 0}},
                          {{1, 2, 3}, {4, 2, 3}, {0, 1, 0}},
                          {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}},  // up along the direction
                          {{0, 0, 0}, {1, -1, 2}, {0, 0, 1}}};
    for (const Case& k : cases) {
        float p[3] = {k.position[0], k.position[1], k.position[2]};
        float t[3] = {k.target[0], k.target[1], k.target[2]};
        float u[3] = {k.up[0], k.up[1], k.up[2]};
        float q[4];
        ASSERT_TRUE(tdn_utils_quat_from_lookat(q, p, t, u));
        // The expected direction is target minus position, so the second case, with its position
        // away from the origin, looks along (3, 0, 0).
        tdc::vec3 d(t[0] - p[0], t[1] - p[1], t[2] - p[2]);
        d.normalize();
        expect_near(turned_q(q, {0, 0, -1}), d);
    }
    float q[4], v[3] = {1, 0, 0};
    EXPECT_FALSE(tdn_utils_quat_from_lookat(q, v, v, nullptr));
    EXPECT_FALSE(tdn_utils_quat_from_vectors_rotation(nullptr, v, v));
}

// Red is the lowest byte and alpha the highest: 1 + 2 * 256 + 3 * 65536 + 4 * 16777216 is
// 67305985, the value the script entry gives below.
TEST_F(AuxMaths, PackingAlignmentsAndTheirBadInput) {
    EXPECT_EQ(tdn_utils_pack_rgba(1, 2, 3, 4), 0x04030201u);
    unsigned char r, g, b, a;
    tdn_utils_unpack_rgba(0x04030201u, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
    // 77 differs from the 1 that unpacking would write, so it shows that one null output stops the
    // writes to the others too.
    r = 77;
    tdn_utils_unpack_rgba(0x04030201u, &r, &g, &b, nullptr);  // a null output: nothing written
    EXPECT_EQ(r, 77);
    EXPECT_EQ(shown("td_utils.unpack_rgba_u8(td_utils.pack_rgba_u8(10, 20, 30, 255))"),
              "integer:10 integer:20 integer:30 integer:255");
    struct Case {
        const char* args;
        const char* packed;
    };
    // Whole parts keep their low eight bits, so 256 becomes 0 and -1 becomes 255, while 2.9 loses
    // its fraction. NaN and the infinities count as 0. Alpha 255 must come out as a positive
    // integer, not as a negative 32-bit one.
    const Case packs[] = {
        {"1, 2, 3, 4", "integer:67305985"}, {"256, 0, 0, 0", "integer:0"},
        {"-1, 0, 0, 0", "integer:255"},     {"0/0, 1/0, -1/0, 1e300", "integer:0"},
        {"2.9, 0, 0, 0", "integer:2"},      {"0, 0, 0, 255", "integer:4278190080"},
    };
    for (const Case& c : packs)
        EXPECT_EQ(shown(std::string("td_utils.pack_rgba_u8(") + c.args + ")"), c.packed) << c.args;

    // Alignments need not be powers of two, so a bit mask wouldn't do: 13 lies between 12 and 24,
    // and 1000 goes down to 142 * 7 = 994. A value already aligned, such as 24, stays.
    EXPECT_EQ(tdn_utils_align_up_u32(13, 12), 24u);
    EXPECT_EQ(tdn_utils_align_down_u32(13, 12), 12u);
    EXPECT_EQ(tdn_utils_align_up_u64(24, 12), 24u);
    EXPECT_EQ(tdn_utils_align_down_u64(1000, 7), 994u);
    test_fakes::CapturedTraces traces;
    EXPECT_EQ(tdn_utils_align_up_u32(13, 0), 13u);  // no division by zero
    EXPECT_EQ(tdn_utils_align_down_u64(13, 0), 13u);
    // The next multiple of 32 is 2^32, which doesn't fit in 32 bits, and the result is 0.
    EXPECT_EQ(tdn_utils_align_up_u32(0xFFFFFFF0u, 32), 0u);  // past the range
    EXPECT_EQ(tdn_utils_align_up_u64(~0ull, 2), 0u);
    // Counts the two calls with alignment 0 above. It has to stay ahead of the script line below,
    // which passes 0 once more.
    EXPECT_EQ(traces.count("alignment 0"), 2);
    EXPECT_EQ(shown("td_utils.align_up(13, 8), td_utils.align_down(13, 8), td_utils.align_up(5, 0)"),
              "integer:16 integer:8 integer:5");
}

TEST_F(AuxMaths, HsvAgainstColorsysAndRoundTrips) {
    for (const maths_cases::HsvCase& c : maths_cases::kHsv) {
        SCOPED_TRACE(testing::Message() << c.hsv[0] << " " << c.hsv[1] << " " << c.hsv[2]);
        float hsv[3] = {c.hsv[0], c.hsv[1], c.hsv[2]}, rgb[3], back[3];
        tdn_utils_hsv2rgb(hsv, rgb);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-6f) << i;
        tdn_utils_rgb2hsv(rgb, back);
        // A grey has no hue, so with saturation 0 the way back can't recover the hue that went in.
        if (c.hsv[1] > 0.0f) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], hsv[i], 1e-5f) << i;
        }
    }
    float grey[3] = {0.8f, 0.2f, 0.4f}, kept[3] = {0.8f, 0.2f, 0.4f};
    // The colour is changed in place: factor 0 makes the three channels equal, and factor 1 leaves
    // them as they were.
    tdn_utils_rgb_change_saturation(grey, 0.0f);
    EXPECT_NEAR(grey[0], grey[1], 1e-6f);
    EXPECT_NEAR(grey[1], grey[2], 1e-6f);
    tdn_utils_rgb_change_saturation(kept, 1.0f);
    EXPECT_NEAR(kept[0], 0.8f, 1e-6f);
    EXPECT_NEAR(kept[1], 0.2f, 1e-6f);
    EXPECT_EQ(shown("td_utils.rgb2hsv(td_utils.hsv2rgb(0.5, 1, 1))"), "float:0.5 float:1.0 float:1.0");
    // NaN hue: no sextant, read as 0.
    EXPECT_EQ(shown("td_utils.hsv2rgb(0/0, 1, 1)"), "float:1.0 float:0.0 float:0.0");
}

TEST_F(AuxMaths, OwnGeneratorsFollowTheirSteps) {
    for (const maths_cases::RandomCase& c : maths_cases::kRandom) {
        SCOPED_TRACE(testing::Message() << (c.is32 ? "random32" : "random16") << " from " << c.state);
        // The generator's state is shared by the whole process, so each case sets its own start.
        // After the call the state must equal the table's next one, which checks the step as well
        // as the value.
        tdc::Math::_next = c.state;
        lua_getglobal(L, "td_utils");
        lua_getfield(L, -1, c.is32 ? "random32" : "random16");
        lua_pushnumber(L, c.lo);
        lua_pushnumber(L, c.hi);
        ASSERT_EQ(lua_pcall(L, 2, 1, 0), LUA_OK);
        EXPECT_EQ(static_cast<float>(lua_tonumber(L, -1)), c.value);
        // The call took the function and its two arguments and left one result, so the result and
        // the td_utils table are what remains to remove.
        lua_pop(L, 2);
        EXPECT_EQ(tdc::Math::_next.load(), c.next);
    }
    // srandom reproduces a run; the seed's low 32 bits count.
    ASSERT_EQ(tdn::test::run(L, "td_utils.srandom(424242 + 2^32)"), "");
    // The draws continue one sequence, so their order matters and nothing else may draw from this
    // generator in between. Nine digits are enough to bring a float back exactly from text.
    for (int i = 0; i < maths_cases::kRunLength; ++i)
        ASSERT_EQ(
            static_cast<float>(std::stod(eval("return string.format('%.9g', td_utils.random32(0, 1))"))),
            maths_cases::kRun[i])
            << i;
}

TEST_F(AuxMaths, CoreGeneratorsAreSeededAndGuarded) {
    // The chunk seeds the generator itself, which is why running it twice must give the same five
    // numbers.
    const std::string run =
        "td_utils.random_init(7) local t = {} for i = 1, 5 do t[#t + 1] = "
        "td_utils.random_uniform_real(0, 10) end return table.concat(t, ' ')";
    EXPECT_EQ(eval(run), eval(run));
    // The bounds pass through single precision, which can't hold 2^24 + 1 = 16777217, so both
    // become 16777216.
    EXPECT_EQ(eval("return td_utils.random_uniform_int(2^24 + 1, 2^24 + 1)"), "16777216");
    EXPECT_EQ(eval("return td_utils.random_uniform_int(4, 4)"), "4");
    EXPECT_EQ(eval("return td_utils.random_uniform_int(1e12, 1e12)"), "2147483647");  // clamped
    test_fakes::CapturedTraces traces;
    EXPECT_EQ(
        eval("for i = 1, 50 do local v = td_utils.random_uniform_int(9, 3) if v < 3 or v > 9 then return v "
             "end end return 'ok'"),
        "ok");  // bounds the wrong way round: in order
    EXPECT_EQ(eval("local v = td_utils.random_uniform_real(5, 1) return v >= 1 and v < 5"), "true");
    // A mean that is NaN, negative or zero gives 0.
    EXPECT_EQ(shown("td_utils.random_poisson(0/0), td_utils.random_poisson(-1), td_utils.random_poisson(0)"),
              "float:0.0 float:0.0 float:0.0");
    EXPECT_EQ(eval("return math.type(td_utils.random_poisson(4))"), "float");
    // With a deviation of zero or less the result is the mean itself.
    EXPECT_EQ(shown("td_utils.random_normal(2.5, 0), td_utils.random_normal(2.5, -1)"),
              "float:2.5 float:2.5");
    EXPECT_GT(traces.count("wrong way round"), 0);
    EXPECT_GT(traces.count("poisson mean"), 0);
    EXPECT_EQ(eval("local v = td_utils.random() return v >= 0 and v < 1"), "true");
}

}  // namespace
