// The process-wide arrays through the exported functions and the td_utils entries: sizes, bounds,
// the text array's terminated copies, and their life beside the kernel's.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/global_arrays.h"
#include "shared_data_fixture.h"
#include "tdc/zip.h"
#include "tdn/global_arrays.h"

namespace {

using shared_data_test::SharedDataTest;

// The arrays belong to the process, not to the engine that the fixture starts, so sizes and values
// would carry over from one case to the next unless the teardown here released them.
class GlobalArraysTest : public SharedDataTest {
protected:
    void TearDown() override {
        tdn::engine_global_arrays_free();
        tdn::engine_global_array_char_free();
        SharedDataTest::TearDown();
    }
};

// The entry names are built from the kind, so one loop runs the same steps on three arrays. The
// expected texts differ in form, since Lua prints a float zero as 0.0 and an integer zero as 0.
TEST_F(GlobalArraysTest, NumberArraysHoldTheirElementsWithinBounds) {
    // 1.5 has no integer form, so the integer arrays store 0 for it rather than 1; the float array
    // keeps it, whether it comes as a number or as a numeric string.
    const struct {
        const char* kind;
        const char* stored;  // what storing 1.5 and "1.5" at index 1 gives back
    } kinds[] = {{"int", "0"}, {"int64", "0"}, {"float", "1.5"}};
    for (const auto& k : kinds) {
        const std::string a = std::string("td_utils.global_array_") + k.kind;
        SCOPED_TRACE(a);
        ASSERT_EQ(run(a + "_alloc(3)"), "");
        EXPECT_EQ(eval("return " + a + "_get(0) + " + a + "_get(2)"),
                  std::string(k.kind) == "float" ? "0.0" : "0");
        EXPECT_EQ(eval(a + "_set(2, 9) return " + a + "_get(2)"),
                  std::string(k.kind) == "float" ? "9.0" : "9");
        EXPECT_EQ(eval(a + "_set(1, 1.5) return " + a + "_get(1)"), k.stored);
        EXPECT_EQ(eval(a + "_set(1, '1.5') return " + a + "_get(1)"), k.stored);
        // 3 is one past the end of three elements, and the other two are negative. The write is
        // dropped and the read answers the kind's zero, without a script error.
        for (const char* index : {"3", "-1", "math.mininteger"})
            EXPECT_EQ(eval(a + "_set(" + index + ", 4) return " + a + "_get(" + index + ")"),
                      std::string(k.kind) == "float" ? "0.0" : "0")
                << index;
        // Indices by the integer rule: 2.5 and 2^63 (no integer) are 0.
        EXPECT_EQ(eval(a + "_set(2.5, 4) return " + a + "_get(0)"),
                  std::string(k.kind) == "float" ? "4.0" : "4");
        EXPECT_EQ(eval(a + "_set(2^63, 5) return " + a + "_get(0)"),
                  std::string(k.kind) == "float" ? "5.0" : "5");
        // A second alloc discards every earlier value.
        EXPECT_EQ(eval(a + "_alloc(4) return " + a + "_get(2)"),
                  std::string(k.kind) == "float" ? "0.0" : "0");
    }
    // The loop left the int64 array with four elements, so index 3 is its last. 2^53 is a float in
    // Lua; it comes back without a .0, thus as an integer, and is too big for 32 bits.
    EXPECT_EQ(eval("td_utils.global_array_int64_set(3, 2^53) return td_utils.global_array_int64_get(3)"),
              "9007199254740992");
    // The int array has four elements here as well. Index 4 is one past them and ~0ull is the
    // largest index there is; both must fail and leave the 5 in place.
    int value = 5;
    EXPECT_FALSE(tdn_utils_global_array_int_get(4, &value));
    EXPECT_FALSE(tdn_utils_global_array_int_get(~0ull, &value));
    EXPECT_EQ(value, 5);
    // A null out-pointer is accepted when the index is in range, so the call can serve as a bare
    // bounds check.
    EXPECT_TRUE(tdn_utils_global_array_int_get(3, nullptr));
    // Zero elements is a valid size: the call succeeds, and the array is left without even an
    // index 0.
    EXPECT_TRUE(tdn_utils_global_array_int_alloc(0));
    EXPECT_FALSE(tdn_utils_global_array_int_get(0, &value));
}

TEST_F(GlobalArraysTest, TextsAreCutToTheirLengthAndAlwaysTerminated) {
    // Two elements of eight bytes: seven characters and the terminator, so the ten letters are cut
    // to abcdefg.
    ASSERT_EQ(run("td_utils.global_array_char_alloc(2, 8)"), "");
    EXPECT_EQ(
        eval("td_utils.global_array_char_set(0, 'abcdefghij') return td_utils.global_array_char_get(0)"),
        "abcdefg");
    EXPECT_EQ(eval("return td_utils.global_array_char_get(1)"), "");
    EXPECT_EQ(eval("td_utils.global_array_char_set(1, 12) return td_utils.global_array_char_get(1)"), "12");
    // A missing text leaves the element as it was, while the number in the line before was stored
    // as its digits.
    EXPECT_EQ(eval("td_utils.global_array_char_set(1) return td_utils.global_array_char_get(1)"), "12");
    EXPECT_EQ(eval("td_utils.global_array_char_set(1, 'xy') return td_utils.global_array_char_get(1)"), "xy");
    EXPECT_EQ(eval("return td_utils.global_array_char_get(2)"), "");

    // The full element, m − 1 characters, comes out in m bytes that end with a zero.
    char out[9];
    std::memset(out, '#', sizeof(out));
    ASSERT_TRUE(tdn_utils_global_array_char_get(0, out));
    // The explicit length of 8 makes the comparison take in the zeros, where a C string would end
    // at the first.
    EXPECT_EQ(std::string(out, 8), std::string("abcdefg\0", 8));
    EXPECT_EQ(out[8], '#') << "m bytes, no more";
    std::memset(out, '#', sizeof(out));
    ASSERT_TRUE(tdn_utils_global_array_char_get(1, out));
    EXPECT_EQ(std::string(out, 8), std::string("xy\0\0\0\0\0\0", 8));
    EXPECT_FALSE(tdn_utils_global_array_char_set(0, nullptr));
    EXPECT_FALSE(tdn_utils_global_array_char_get(2, out));

    // m = 0 leaves no array; m = 1 holds empty texts only.
    ASSERT_EQ(run("td_utils.global_array_char_alloc(2, 0)"), "");
    EXPECT_FALSE(tdn_utils_global_array_char_set(0, "a"));
    EXPECT_FALSE(tdn_utils_global_array_char_get(0, out));
    ASSERT_TRUE(tdn_utils_global_array_char_alloc(1, 1));
    EXPECT_EQ(eval("td_utils.global_array_char_set(0, 'a') return td_utils.global_array_char_get(0)"), "");

    // Scripts get at most 4095 characters.
    ASSERT_TRUE(tdn_utils_global_array_char_alloc(1, 70001));
    EXPECT_EQ(eval("td_utils.global_array_char_set(0, string.rep('z', 70000)) return "
                   "#td_utils.global_array_char_get(0)"),
              "4095");
}

TEST_F(GlobalArraysTest, SizesPastTheLimitLeaveTheArrayEmptyWithOneTrace) {
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    tdc::utils::set_data_size_limit(4096);
    // 1025 floats × 4 = 4100 bytes and 513 int64 × 8 = 4104 bytes are the smallest counts past
    // 4096. A count of -1 must be refused as too large as well.
    const struct {
        const char* code;
    } rows[] = {
        {"td_utils.global_array_int_alloc(-1)"},      {"td_utils.global_array_int64_alloc(2^40)"},
        {"td_utils.global_array_float_alloc(1025)"},  {"td_utils.global_array_int64_alloc(513)"},
        {"td_utils.global_array_char_alloc(-1, 8)"},  {"td_utils.global_array_char_alloc(2^40, 1)"},
        {"td_utils.global_array_char_alloc(456, 8)"},  // 456 × 9 = 4104
        {"td_utils.global_array_char_alloc(1, -1)"},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(tdn_utils_global_array_int_alloc(1));
        ASSERT_TRUE(tdn_utils_global_array_int64_alloc(1));
        ASSERT_TRUE(tdn_utils_global_array_float_alloc(1));
        ASSERT_TRUE(tdn_utils_global_array_char_alloc(1, 1));
        // A failure that repeats an earlier row's would otherwise leave no trace to count.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        ASSERT_EQ(run(r.code), "");
        EXPECT_EQ(traces.count("pass the data size limit of 4096 bytes"), 1) << r.code << "\n"
                                                                             << traces.all();
        // The refused array is empty; the others keep their element.
        const std::string code = r.code;
        // int_alloc does not occur inside int64_alloc, so exactly one of the four flags is set per
        // row.
        const bool ints = code.find("int_alloc") != std::string::npos;
        const bool int64s = code.find("int64_alloc") != std::string::npos;
        const bool floats = code.find("float_alloc") != std::string::npos;
        const bool texts = code.find("char_alloc") != std::string::npos;
        char text[1];
        long long big = 0;
        float f = 0;
        EXPECT_EQ(tdn_utils_global_array_int_get(0, nullptr), !ints) << r.code;
        EXPECT_EQ(tdn_utils_global_array_int64_get(0, &big), !int64s) << r.code;
        EXPECT_EQ(tdn_utils_global_array_float_get(0, &f), !floats) << r.code;
        EXPECT_EQ(tdn_utils_global_array_char_get(0, text), !texts) << r.code;
    }
    // Sizes up to the limit are allowed: 1024 × 4 = 4096 reaches it exactly, and the texts take
    // 455 × 9 = 4095.
    EXPECT_TRUE(tdn_utils_global_array_int_alloc(1024));
    EXPECT_TRUE(tdn_utils_global_array_char_alloc(455, 8));
    tdc::utils::set_data_size_limit(limit);
}

// The arrays belong to the library: they need no kernel and keep their values through its cleanup.
TEST_F(GlobalArraysTest, ArraysOutliveTheKernel) {
    ASSERT_TRUE(tdn_utils_global_array_float_alloc(2));
    ASSERT_TRUE(tdn_utils_global_array_float_set(1, 2.5f));
    ASSERT_TRUE(tdn_utils_global_array_char_alloc(1, 4));
    ASSERT_TRUE(tdn_utils_global_array_char_set(0, "abc"));
    ASSERT_TRUE(engine.core3d_stop());
    ASSERT_TRUE(engine.cleanup());
    // From here until the restart no kernel exists, so the reads and the new allocation depend on
    // the library alone.
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    float value = 0;
    EXPECT_TRUE(tdn_utils_global_array_float_get(1, &value));
    EXPECT_EQ(value, 2.5f);
    char text[4];
    EXPECT_TRUE(tdn_utils_global_array_char_get(0, text));
    EXPECT_STREQ(text, "abc");
    EXPECT_TRUE(tdn_utils_global_array_int_alloc(1));
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    // The new kernel has not emptied the array either.
    EXPECT_TRUE(tdn_utils_global_array_float_get(1, &value));
}

}  // namespace
