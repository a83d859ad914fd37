// Shared variables through the exported functions and the td_utils entries: lookups by name and by
// id, the values and the five array kinds, texts copied out and converted, sizes within the limit.

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "shared_data_fixture.h"
#include "tdc/zip.h"
#include "tdn/shared_variables.h"

namespace {

using shared_data_test::SharedDataTest;
using SharedVariablesTest = SharedDataTest;

// Every export on a variable that exists, so that only the missing kernel can fail it.
void call_every_export(const char* name, int id, bool expected) {
    // This one int serves in turn as out-id, stored pointer, buffer and read target; its value is
    // not checked. The _v2 calls go by the id parameter, which stays the same although the two
    // creates below write new ids into i.
    int i = 0;
    float f4[4] = {};
    int i4[4] = {};
    char* text = nullptr;
    wchar_t* wide = nullptr;
    void* p = nullptr;
    unsigned long long size = 0;
    float f = 0;
    // A braced list runs its calls from first to last, and the order counts: kill and killall
    // stand at the end because the calls before them need the variable. With a kernel, the creates
    // add two more variables of the same name, but lookups by name still find the oldest. The
    // array calls then meet a variable made without an array and are expected to answer true all
    // the same, so true means that the variable was found, not that an element was.
    const bool answers[] = {
        tdn_utils_shared_variable_create(0, &i, name),
        tdn_utils_shared_variable_create_v2(0, &i, name, "integer", 2),
        tdn_utils_shared_variable_is_exist(0, name),
        tdn_utils_shared_variable_get_id(0, name, &i),
        tdn_utils_shared_variable_set_value_4f(0, name, 1, 2, 3, 4),
        tdn_utils_shared_variable_set_value_4f_v2(0, id, 1, 2, 3, 4),
        tdn_utils_shared_variable_get_value_4f(0, name, f4),
        tdn_utils_shared_variable_get_value_4f_v2(0, id, f4),
        tdn_utils_shared_variable_set_value_4i(0, name, 1, 2, 3, 4),
        tdn_utils_shared_variable_set_value_4i_v2(0, id, 1, 2, 3, 4),
        tdn_utils_shared_variable_get_value_4i(0, name, i4),
        tdn_utils_shared_variable_get_value_4i_v2(0, id, i4),
        tdn_utils_shared_variable_set_value_str(0, name, "t"),
        tdn_utils_shared_variable_set_value_str_v2(0, id, "t"),
        tdn_utils_shared_variable_get_value_str(0, name, &text),
        tdn_utils_shared_variable_get_value_str_v2(0, id, &text),
        tdn_utils_shared_variable_set_value_wstr(0, name, L"t"),
        tdn_utils_shared_variable_set_value_wstr_v2(0, id, L"t"),
        tdn_utils_shared_variable_get_value_wstr(0, name, &wide),
        tdn_utils_shared_variable_get_value_wstr_v2(0, id, &wide),
        tdn_utils_shared_variable_set_value_ptr(0, name, &i),
        tdn_utils_shared_variable_set_value_ptr_v2(0, id, &i),
        tdn_utils_shared_variable_get_value_ptr(0, name, &p),
        tdn_utils_shared_variable_get_value_ptr_v2(0, id, &p),
        tdn_utils_shared_variable_set_value_buffer(0, name, &i, 4),
        tdn_utils_shared_variable_get_value_buffer(0, name, &p, &size),
        tdn_utils_shared_variable_set_array_value_1f(0, name, 0, 1),
        tdn_utils_shared_variable_set_array_value_1f_v2(0, id, 0, 1),
        tdn_utils_shared_variable_get_array_value_1f(0, name, 0, &f),
        tdn_utils_shared_variable_get_array_value_1f_v2(0, id, 0, &f),
        tdn_utils_shared_variable_set_array_value_1i(0, name, 0, 1),
        tdn_utils_shared_variable_set_array_value_1i_v2(0, id, 0, 1),
        tdn_utils_shared_variable_get_array_value_1i(0, name, 0, &i),
        tdn_utils_shared_variable_get_array_value_1i_v2(0, id, 0, &i),
        tdn_utils_shared_variable_set_array_value_ptr(0, name, 0, &i),
        tdn_utils_shared_variable_set_array_value_ptr_v2(0, id, 0, &i),
        tdn_utils_shared_variable_get_array_value_ptr(0, name, 0, &p),
        tdn_utils_shared_variable_get_array_value_ptr_v2(0, id, 0, &p),
        tdn_utils_shared_variable_set_array_value_str(0, name, 0, "t"),
        tdn_utils_shared_variable_set_array_value_str_v2(0, id, 0, "t"),
        tdn_utils_shared_variable_get_array_value_str(0, name, 0, &text),
        tdn_utils_shared_variable_get_array_value_str_v2(0, id, 0, &text),
        tdn_utils_shared_variable_set_array_value_wstr(0, name, 0, L"t"),
        tdn_utils_shared_variable_set_array_value_wstr_v2(0, id, 0, L"t"),
        tdn_utils_shared_variable_get_array_value_wstr(0, name, 0, &wide),
        tdn_utils_shared_variable_get_array_value_wstr_v2(0, id, 0, &wide),
        tdn_utils_shared_variable_kill(0, name),
        tdn_utils_shared_variable_killall(0),
    };
    // Counts from 0 in the order of the list above, so that a failure names the export by its
    // position.
    int at = 0;
    for (bool answer : answers) EXPECT_EQ(answer, expected) << "export " << at++;
}

// No fixture here, hence no kernel. The id 1 is arbitrary, since without a kernel there is no
// variable to look up.
TEST(SharedVariablesWithoutKernel, EveryExportAnswersFalse) {
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    call_every_export("a", 1, false);
}

// The same calls as in the case above, now with a kernel and a real id, so that a false there can
// be put down to the missing kernel and not to the arguments.
TEST_F(SharedVariablesTest, WithAKernelEveryExportAnswersTrueOnAVariableThatExists) {
    int id = 0;
    ASSERT_TRUE(tdn_utils_shared_variable_create(0, &id, "a"));
    call_every_export("a", id, true);
}

// A null name or out-pointer: false, one trace, nothing written.
TEST_F(SharedVariablesTest, NullNamesAndOutPointersAnswerFalseWithOneTraceEach) {
    int id = 0;
    ASSERT_TRUE(tdn_utils_shared_variable_create(0, &id, "a"));
    const struct {
        const char* what;
        // A lambda without captures converts to a function pointer. The id is known at run time
        // only, so it is passed in as an argument, and rows that go by name ignore it.
        bool (*call)(int id);
    } cases[] = {
        {"create", [](int) { return tdn_utils_shared_variable_create(0, nullptr, nullptr); }},
        {"create_v2",
         [](int) { return tdn_utils_shared_variable_create_v2(0, nullptr, nullptr, "float", 2); }},
        {"create_v2 type",
         [](int) { return tdn_utils_shared_variable_create_v2(0, nullptr, "b", nullptr, 2); }},
        {"kill", [](int) { return tdn_utils_shared_variable_kill(0, nullptr); }},
        {"get_id", [](int) { return tdn_utils_shared_variable_get_id(0, "a", nullptr); }},
        {"get_value_4f", [](int) { return tdn_utils_shared_variable_get_value_4f(0, "a", nullptr); }},
        {"get_value_4i_v2", [](int id) { return tdn_utils_shared_variable_get_value_4i_v2(0, id, nullptr); }},
        {"set_value_str", [](int) { return tdn_utils_shared_variable_set_value_str(0, nullptr, "t"); }},
        {"get_value_str", [](int) { return tdn_utils_shared_variable_get_value_str(0, "a", nullptr); }},
        {"get_value_wstr_v2",
         [](int id) { return tdn_utils_shared_variable_get_value_wstr_v2(0, id, nullptr); }},
        {"get_value_ptr", [](int) { return tdn_utils_shared_variable_get_value_ptr(0, "a", nullptr); }},
        {"get_value_buffer",
         [](int) {
             // One good out-pointer is not enough: the null size alone makes the call fail.
             void* p = nullptr;
             return tdn_utils_shared_variable_get_value_buffer(0, "a", &p, nullptr);
         }},
        {"get_array_value_1f",
         [](int) { return tdn_utils_shared_variable_get_array_value_1f(0, "a", 0, nullptr); }},
        {"get_array_value_str_v2",
         [](int id) { return tdn_utils_shared_variable_get_array_value_str_v2(0, id, 0, nullptr); }},
        {"set_array_value_1i",
         [](int) { return tdn_utils_shared_variable_set_array_value_1i(0, nullptr, 0, 1); }},
        {"unknown name", [](int) { return tdn_utils_shared_variable_set_value_4f(0, "none", 1, 2, 3, 4); }},
        {"unknown id",
         [](int id) { return tdn_utils_shared_variable_set_value_4f_v2(0, id + 1000, 1, 2, 3, 4); }},
    };
    for (const auto& c : cases) {
        // Rows that fail in the same way could otherwise be held back as repeats, and the count of
        // 1 below would miss them.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(c.call(id)) << c.what;
        EXPECT_EQ(traces.count("tdn_utils_shared_variable_"), 1) << c.what << "\n" << traces.all();
    }
    // A question answers without a trace.
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_utils_shared_variable_is_exist(0, nullptr));
    EXPECT_FALSE(tdn_utils_shared_variable_is_exist(0, "none"));
    EXPECT_EQ(traces.all(), "");
}

TEST_F(SharedVariablesTest, NamesRepeatAndTheFirstIsFoundUntilItIsKilled) {
    // first and second are Lua globals; they keep the two ids for the later evaluations in the
    // same state.
    ASSERT_EQ(
        run("first = td_utils.shared_variable_create('a') second = td_utils.shared_variable_create('a')"),
        "");
    EXPECT_EQ(eval("return first ~= 0 and second ~= 0 and first ~= second"), "true");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_id('a') == first"), "true");
    // The 2 goes to the second variable by id while the name still leads to the first. Once kill
    // has taken the first away, the name leads to the second, and reading by name gives the 2.
    ASSERT_EQ(run("td_utils.shared_variable_set_value_4i_v2(second, 2, 0, 0, 0) "
                  "td_utils.shared_variable_kill('a')"),
              "");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_id('a') == second"), "true");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_value_4i('a')"), "2");
    EXPECT_EQ(eval("td_utils.shared_variable_kill('a') return td_utils.shared_variable_is_exist('a')"), "0");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_id('a')"), "0");
    // A null out-id is allowed, unlike a null name; the variable can then be reached by its name.
    ASSERT_TRUE(tdn_utils_shared_variable_create(0, nullptr, "b"));
    EXPECT_TRUE(tdn_utils_shared_variable_killall(0));
    EXPECT_FALSE(tdn_utils_shared_variable_is_exist(0, "b"));
}

// The edge cases of the entries, and their name, count and integer rules.
TEST_F(SharedVariablesTest, TheEntriesFollowTheirArgumentRules) {
    // Sets up what the rows use: arr with three elements, p with two, dbl of an element type that
    // gets no storage, two with its count of 2.7 cut to 2, and the plain variable a. ints keeps an
    // id for a _v2 row, and dbl one to compare with 0.
    ASSERT_EQ(run("ints = td_utils.shared_variable_create_array('arr', 'integer', 3)"
                  " td_utils.shared_variable_create_array('p', 'pointer', 2)"
                  " dbl = td_utils.shared_variable_create_array('dbl', 'double', 4)"
                  " td_utils.shared_variable_create_array('two', 'float', 2.7)"
                  " td_utils.shared_variable_create('a')"),
              "");
    // The rows run in order on the same variables, and some build on others: index 2 of arr reads
    // 0 before it gets its 7, and the third component of a is read a row after it was set. Indices
    // are cut to whole numbers, 2.9 to 2, but integer values are not: 1.5 is stored as 0.
    const struct {
        // What a missing variable gives depends on the entry: nil from the narrow text getters, an
        // empty text from the wide one, zeros from the numeric ones. A variable that exists but
        // lacks the element gives an empty narrow text, so for narrow texts nil tells the two
        // apart.
        const char* code;
        // A number is not taken as a text here: set_value_str with 12 leaves the text empty,
        // whereas the global text arrays store its digits. In the four-value setters true becomes
        // 0, as does 4.5 among integers, while the string '3' counts as a number.
        const char* expected;
    } cases[] = {
        {"return td_utils.shared_variable_create(5)", "0"},  // a number is no name
        {"return td_utils.shared_variable_create()", "0"},
        {"return td_utils.shared_variable_create_array('x', 'float', 0)", "0"},
        {"return td_utils.shared_variable_create_array('x', 'float')", "0"},
        {"return td_utils.shared_variable_create_array('x', 5, 2)", "0"},
        {"return td_utils.shared_variable_is_exist('x')", "0"},
        {"return td_utils.shared_variable_get_array_value_1i('arr', 0)", "0"},
        {"return td_utils.shared_variable_get_array_value_1i('arr', 2)", "0"},
        {"td_utils.shared_variable_set_array_value_1i('arr', 3, 9) return "
         "td_utils.shared_variable_get_array_value_1i('arr', 3)",
         "0"},
        {"td_utils.shared_variable_set_array_value_1i('arr', -1, 9) return "
         "td_utils.shared_variable_get_array_value_1i('arr', -1)",
         "0"},
        {"td_utils.shared_variable_set_array_value_1i('arr', 2.9, 1.5) return "
         "td_utils.shared_variable_get_array_value_1i('arr', 2)",
         "0"},  // 2.9 is index 2; 1.5 is no integer
        {"td_utils.shared_variable_set_array_value_1i('arr', 2.9, '7') return "
         "td_utils.shared_variable_get_array_value_1i('arr', 2)",
         "7"},
        {"td_utils.shared_variable_set_array_value_1i_v2(ints, 1, 8) return "
         "td_utils.shared_variable_get_array_value_1i('arr', 1)",
         "8"},
        {"return td_utils.shared_variable_get_array_value_ptr('p', 1) == nil", "false"},
        {"return td_utils.shared_variable_get_array_value_ptr('p', 0) == "
         "td_utils.shared_variable_get_value_ptr('none')",
         "true"},  // both null light userdata
        {"return dbl ~= 0", "true"},
        {"return td_utils.shared_variable_get_array_value_1f('dbl', 0)", "0.0"},
        {"return td_utils.shared_variable_get_array_value_str('dbl', 0)", ""},
        {"return td_utils.shared_variable_get_array_value_wstr('dbl', 0)", ""},
        {"td_utils.shared_variable_set_array_value_1f('two', 1, '2.5') return "
         "td_utils.shared_variable_get_array_value_1f('two', 1)",
         "2.5"},
        {"td_utils.shared_variable_set_array_value_1f('two', 2, 1) return "
         "td_utils.shared_variable_get_array_value_1f('two', 2)",
         "0.0"},  // 2.7 made two elements
        {"return td_utils.shared_variable_get_value_str('missing')", "nil"},
        {"local x, y, z, w = td_utils.shared_variable_get_value_4f('missing') return x + y + z + w", "0.0"},
        {"local a, b, c, d = td_utils.shared_variable_get_value_4i_v2(0) return a + b + c + d", "0"},
        {"return td_utils.shared_variable_get_array_value_str('a', 0)", ""},
        {"return td_utils.shared_variable_get_array_value_str('missing', 0)", "nil"},
        {"return td_utils.shared_variable_get_value_wstr('missing')", ""},
        {"td_utils.shared_variable_set_value_4f('a', 1, '2', 3.5, true) return select(4, "
         "td_utils.shared_variable_get_value_4f('a'))",
         "0.0"},
        {"return select(3, td_utils.shared_variable_get_value_4f('a'))", "3.5"},
        {"td_utils.shared_variable_set_value_4i('a', 1, 2.0, '3', 4.5) return select(3, "
         "td_utils.shared_variable_get_value_4i('a'))",
         "3"},
        {"return select(4, td_utils.shared_variable_get_value_4i('a'))", "0"},
        {"td_utils.shared_variable_set_value_str('a', 12) return td_utils.shared_variable_get_value_str('a')",
         ""},
        {"td_utils.shared_variable_set_value_str('a', 'text') td_utils.shared_variable_set_value_str('a')"
         " return td_utils.shared_variable_get_value_str('a')",
         "text"},  // no text changes nothing
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.expected) << c.code;
}

// One table drives the same writes and reads for six element types. Each array is named after its
// own type, so the kind column is both the type and the variable's name in the generated scripts.
TEST_F(SharedVariablesTest, ArraysOfEachKindAtTheirEdges) {
    ASSERT_EQ(run("for _, k in ipairs({'integer', 'float', 'real', 'string', 'wstring', 'pointer'}) do"
                  "  td_utils.shared_variable_create_array(k, k, 3) end"),
              "");
    const struct {
        const char* kind;
        // float and real share the 1f entries; the other kinds have their own.
        const char* set;    // entry suffix
        const char* value;  // written at each index
        const char* read;   // what index 0 and n - 1 give back
        const char* empty;  // what the others give back
    } kinds[] = {
        {"integer", "1i", "7", "7", "0"},
        {"float", "1f", "0.5", "0.5", "0.0"},
        {"real", "1f", "0.25", "0.25", "0.0"},
        {"string", "str", "'s'", "s", ""},
        {"wstring", "wstr", "'w'", "w", ""},
        {"pointer", "ptr", "td_utils.renderer_getptr()", "true", "false"},
    };
    for (const auto& k : kinds) {
        const std::string set =
            std::string("td_utils.shared_variable_set_array_value_") + k.set + "('" + k.kind + "', ";
        const std::string get =
            std::string("td_utils.shared_variable_get_array_value_") + k.set + "('" + k.kind + "', ";
        // A pointer has no fixed printed form, so it is compared with renderer_getptr() inside
        // Lua, and the row expects true or false.
        const bool pointer = std::string(k.kind) == "pointer";
        // 0 and 2 are the ends of three elements, and 2.9 falls on 2 once more. 3, -1 and 2^63
        // must change nothing and raise no error.
        for (const char* index : {"0", "2", "3", "-1", "2.9", "2^63"}) {
            SCOPED_TRACE(std::string(k.kind) + " at " + index);
            ASSERT_EQ(run(set + index + ", " + k.value + ")"), "");
        }
        // Index 1 was not written and must still be empty, which would reveal a stray write. 2^63
        // reads as empty although element 0 holds a value: it counts as out of range here, while
        // the global arrays take it for index 0.
        for (const char* index : {"0", "1", "2", "3", "-1", "2^63"}) {
            const std::string read =
                "return " + (pointer ? get + index + ") == td_utils.renderer_getptr()" : get + index + ")");
            const bool written = std::string(index) == "0" || std::string(index) == "2";
            EXPECT_EQ(eval(read), written ? k.read : k.empty) << k.kind << " at " << index;
        }
    }
}

// The name is always set: an empty element type makes a variable without an array, found by its
// name and id, and not by the empty name.
TEST_F(SharedVariablesTest, AnEmptyElementTypeKeepsTheNameAndMakesNoArray) {
    ASSERT_EQ(run("x = td_utils.shared_variable_create_array('x', '', 4)"), "");
    EXPECT_NE(eval("return x"), "0");
    EXPECT_EQ(eval("return td_utils.shared_variable_is_exist('x')"), "1");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_id('x') == x"), "true");
    EXPECT_EQ(eval("return td_utils.shared_variable_is_exist('')"), "0");
    // The write is dropped and the read gives 0, because there is no array behind the name.
    EXPECT_EQ(eval("td_utils.shared_variable_set_array_value_1i('x', 0, 5) return "
                   "td_utils.shared_variable_get_array_value_1i('x', 0)"),
              "0");
    // The four plain values do not depend on the array: written by id, they are read back by name.
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_4i_v2(x, 3, 0, 0, 0) return "
                   "td_utils.shared_variable_get_value_4i('x')"),
              "3");
}

// Sizes from scripts are checked before anything is allocated: AddressSanitizer's allocator would
// abort on the first two rows.
TEST_F(SharedVariablesTest, ArraysPastTheDataSizeLimitCreateNothingWithOneTrace) {
    // The limit is global state, so the old value is kept and put back at the end for the cases
    // that follow.
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    tdc::utils::set_data_size_limit(4096);
    // An integer counts 4 bytes and a pointer 8: 1025 × 4 = 4100 and 513 × 8 = 4104 are just past
    // 4096. -1 and 2^40 must end in the same refusal, not in a size that wrapped round to a small
    // one.
    const struct {
        const char* type;
        const char* count;
    } rows[] = {
        {"integer", "-1"},  {"float", "2^40"},  {"integer", "1025"},  // 4096 / 4 + 1
        {"pointer", "513"}, {"string", "2^40"}, {"wstring", "-1"},
    };
    for (const auto& r : rows) {
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(eval(std::string("return td_utils.shared_variable_create_array('big', '") + r.type + "', " +
                       r.count + ")"),
                  "0")
            << r.type << " " << r.count;
        EXPECT_EQ(traces.count("pass the data size limit of 4096 bytes"), 1) << r.type << " " << r.count;
        // A refusal must not leave behind a variable that lacks its array.
        EXPECT_FALSE(tdn_utils_shared_variable_is_exist(0, "big"));
    }
    // 1024 × 4 = 4096 bytes reach the limit exactly and are allowed.
    EXPECT_TRUE(tdn_utils_shared_variable_create_v2(0, nullptr, "fits", "integer", 1024));
    // Starts at 1 so that the 0 read from the last element, index 1023, is known to come from the
    // array.
    int value = 1;
    EXPECT_TRUE(tdn_utils_shared_variable_get_array_value_1i(0, "fits", 1023, &value));
    EXPECT_EQ(value, 0);
    // An unknown kind allocates nothing, whatever its count.
    EXPECT_TRUE(tdn_utils_shared_variable_create_v2(0, nullptr, "unknown", "double", ~0ull));
    tdc::utils::set_data_size_limit(limit);
}

TEST_F(SharedVariablesTest, TextsNarrowAndWideExcludeEachOtherAndRoundTrip) {
    ASSERT_EQ(run("td_utils.shared_variable_create('a')"
                  " td_utils.shared_variable_create_array('w', 'wstring', 2)"
                  " td_utils.shared_variable_create_array('s', 'string', 1)"),
              "");
    // A variable holds a narrow or a wide text, not both: setting one empties the other. The
    // brackets keep an empty text visible in the joined result.
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_str('a', 'narrow') "
                   "td_utils.shared_variable_set_value_wstr('a', 'wide')"
                   " return '[' .. td_utils.shared_variable_get_value_str('a') .. '][' .. "
                   "td_utils.shared_variable_get_value_wstr('a') .. ']'"),
              "[][wide]");
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_str('a', 'narrow')"
                   " return '[' .. td_utils.shared_variable_get_value_str('a') .. '][' .. "
                   "td_utils.shared_variable_get_value_wstr('a') .. ']'"),
              "[narrow][]");
    // No text sets an empty wide text, which empties the narrow one too.
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_wstr('a') return "
                   "td_utils.shared_variable_get_value_str('a')"),
              "");

    // The Greek letters take two bytes, the euro sign three, the globe four and a space one, so
    // the four lengths of UTF-8 are covered within 25 bytes.
    const std::string greek =
        "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 \xe2\x82\xac \xf0\x9f\x8c\x8d";
    ASSERT_EQ(run("td_utils.shared_variable_set_array_value_wstr('w', 1, '" + greek + "')"), "");
    EXPECT_EQ(eval("return td_utils.shared_variable_get_array_value_wstr('w', 1)"), greek);
    EXPECT_EQ(eval("return td_utils.shared_variable_get_array_value_wstr('w', 0)"), "");
    wchar_t* wide = nullptr;
    ASSERT_TRUE(tdn_utils_shared_variable_get_array_value_wstr(0, "w", 1, &wide));
    // The stored wide form is checked too, since the round trip alone would also succeed if both
    // conversions were wrong in matching ways.
    EXPECT_EQ(std::wstring(wide), L"\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u20ac \U0001F30D");
    EXPECT_EQ(eval("td_utils.shared_variable_set_array_value_wstr('w', 1) return "
                   "td_utils.shared_variable_get_array_value_wstr('w', 1)"),
              "");

    // Long texts: a narrow one whole; a wide one cut at 2047 characters on the way in.
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_str('a', string.rep('n', 70000)) return "
                   "#td_utils.shared_variable_get_value_str('a')"),
              "70000");
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_wstr('a', string.rep('w', 70000)) return "
                   "#td_utils.shared_variable_get_value_wstr('a')"),
              "2047");
    // Out of UTF-8 at most 4095 bytes, cut before a character that would not fit whole.
    std::wstring euros(2000, L'\u20ac');  // three bytes each
    ASSERT_TRUE(tdn_utils_shared_variable_set_value_wstr(0, "a", euros.c_str()));
    // 2000 × 3 = 6000 bytes are too many; 4095 / 3 = 1365 characters fit with nothing left over.
    EXPECT_EQ(eval("return #td_utils.shared_variable_get_value_wstr('a')"), "4095");
    // One single-byte character shifts the boundary: 1 + 1364 × 3 = 4093, and another euro sign
    // would make 4096, past 4095. The cut falls before it, so no partial character comes out.
    euros.insert(0, L"x");
    ASSERT_TRUE(tdn_utils_shared_variable_set_value_wstr(0, "a", euros.c_str()));
    EXPECT_EQ(eval("return #td_utils.shared_variable_get_value_wstr('a')"), "4093");

    // The exported getters hand out the variable's own characters; a null text changes nothing.
    char* text = nullptr;
    ASSERT_TRUE(tdn_utils_shared_variable_set_array_value_str(0, "s", 0, "element"));
    ASSERT_TRUE(tdn_utils_shared_variable_get_array_value_str(0, "s", 0, &text));
    EXPECT_STREQ(text, "element");
    // Answers true although it writes nothing, so the return value does not tell whether a text
    // was stored.
    ASSERT_TRUE(tdn_utils_shared_variable_set_array_value_str(0, "s", 0, nullptr));
    EXPECT_EQ(eval("return td_utils.shared_variable_get_array_value_str('s', 0)"), "element");
    // s has one element. Index 5 still answers true and sets the pointer to an empty text rather
    // than null, so the result tells nothing about the index being out of range.
    ASSERT_TRUE(tdn_utils_shared_variable_get_array_value_str(0, "s", 5, &text));
    EXPECT_STREQ(text, "");
}

// A variable has one pointer and one buffer size. The buffer setter writes both, the pointer
// setter just the pointer.
TEST_F(SharedVariablesTest, ThePointerIsSharedByThePointerAndBufferSetters) {
    ASSERT_TRUE(tdn_utils_shared_variable_create(0, nullptr, "a"));
    int p = 0, q = 0;
    ASSERT_TRUE(tdn_utils_shared_variable_set_value_buffer(0, "a", &p, 100));
    ASSERT_TRUE(tdn_utils_shared_variable_set_value_ptr(0, "a", &q));
    void* pointer = nullptr;
    unsigned long long size = 0;
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_buffer(0, "a", &pointer, &size));
    EXPECT_EQ(pointer, &q);
    // Still the size from the buffer setter: replacing the pointer does not reset it.
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(eval("td_utils.shared_variable_set_value_buffer('a', td_utils.renderer_getptr(), '64')"
                   " local p, n = td_utils.shared_variable_get_value_buffer('a')"
                   " return tostring(p == td_utils.renderer_getptr()) .. n"),
              "true64");
    // A missing variable gives a null light userdata, which is not nil in Lua, and the size 0, so
    // a script can't detect the absence by comparing the pointer with nil.
    EXPECT_EQ(eval("local p, n = td_utils.shared_variable_get_value_buffer('missing') return tostring(p ~= "
                   "nil) .. n"),
              "true0");
}

}  // namespace
