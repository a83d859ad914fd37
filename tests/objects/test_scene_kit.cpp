// What the scene families add to the binding kit: matrices as positional numbers, vectors of which
// scripts see three floats, zeros for a missing object, the {x, y, z, w} table walker, and the
// node argument of `_ptr` entries, which reaches only live nodes of the entry's family.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "objects_fixture.h"
#include "scripting/lua/binding.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using namespace tdn::lua;
using objects_test::ObjectsTest;

bool copy16(const f32* in, f32* out) {
    for (int i = 0; i < 16; ++i) out[i] = in[i];
    return true;
}

bool vectors(f32* first, f32* second, f32* third) {
    for (f32* v : {first, second, third})
        if (v)
            for (int i = 0; i < 4; ++i) v[i] = static_cast<f32>(i + 1);
    return second == nullptr;
}

int zeros(lua_State* L) { return push_zeros(L, static_cast<int>(arg_int(L, 1))); }

TEST_F(ObjectsTest, MatricesAndVectorsPassAsPositionalNumbers) {
    lua_register(L, "copy16", (entry<copy16, in_f32s<16>, out_f32s<16>>));
    lua_register(L, "xyz", (answer<vectors, out_f32s<4, 3>, no_f32s, out_f32s<4, 3>>));
    lua_register(L, "zeros", zeros);
    // Missing numbers read 0, and every element comes back in order.
    EXPECT_EQ(eval("return table.concat({copy16(1, 2, '3')}, ' ')"),
              "1.0 2.0 3.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0");
    EXPECT_EQ(eval("return select('#', copy16(table.unpack({}, 1, 20)))"), "16");
    // Four floats written, three pushed; the array not asked for is null.
    EXPECT_EQ(eval("return table.concat({xyz()}, ' ')"), "1 1.0 2.0 3.0 1.0 2.0 3.0");
    EXPECT_EQ(eval("return table.concat({zeros(3)}, ' ') .. '|' .. select('#', zeros(0))"), "0.0 0.0 0.0|0");
}

// The walker under a C function: the records it took, "x y z w;" each.
int walk(lua_State* L) {
    std::string out;
    walk_xyzw_table(L, 2, arg_count(L, 1), [&](u64 n, const f32* v) {
        out += std::to_string(n) + ":";
        for (int i = 0; i < 4; ++i) out += " " + std::to_string(static_cast<int>(v[i]));
        out += ";";
    });
    lua_pushstring(L, out.c_str());
    return 1;
}

TEST_F(ObjectsTest, TheTableWalkerTakesRecordsInOrderUpToTheCount) {
    lua_register(L, "walk", walk);
    ASSERT_EQ(run("records = {{x = 1, y = 2, z = 3, w = 4}, 5, 'text', {y = 7}, {x = '8', w = true}}"), "");
    struct Case {
        const char* call;
        const char* taken;
    };
    const Case cases[] = {
        {"walk(10, records)", "0: 1 2 3 4;1: 0 7 0 0;2: 8 0 0 0;"},  // non-table values skipped
        {"walk(2, records)", "0: 1 2 3 4;1: 0 7 0 0;"},              // stops at the count
        {"walk(0, records)", ""},
        {"walk(-1, records)", "0: 1 2 3 4;1: 0 7 0 0;2: 8 0 0 0;"},  // -1 is the largest count
        {"walk(5, {})", ""},
        // No metamethod runs: a field that is not there reads 0.
        {"walk(1, {setmetatable({}, {__index = function() error('ran') end})})", "0: 0 0 0 0;"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("return ") + c.call), c.taken) << c.call;
    // Not a table: the standard argument error, and nothing taken.
    for (const char* bad : {"walk(3, 5)", "walk(3)", "walk(3, 'xyzw')"}) {
        const std::string error = run(bad);
        EXPECT_NE(error.find("bad argument #2"), std::string::npos) << error;
        EXPECT_NE(error.find("table expected"), std::string::npos) << error;
    }
}

std::vector<std::string> warnings(const tdn::test::TraceCapture& capture) {
    std::vector<std::string> out;
    for (size_t i = 0; i < capture.lines.size(); ++i)
        if (capture.levels[i] == tdc::LogLevel::warning) out.push_back(capture.lines[i]);
    return out;
}

// Scripts can hand any userdata to a `_ptr` entry; only a live node of the entry's family reaches
// the core library, and anything else does nothing.
TEST_F(ObjectsTest, PtrEntriesReachOnlyLiveNodesOfTheirFamily) {
    tdn::Window3d* w = add_window();
    tdn::RegistryRecord* object = in_window(tdn::create_object_record(kernel()), w);
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), w);
    tdn::RegistryRecord* killed = in_window(tdn::create_object_record(kernel()), w);
    set_pointer("object", object->core_node());
    set_pointer("texture", texture->core_node());
    set_pointer("killed", killed->core_node());
    ASSERT_TRUE(tdn_node_kill(0, id_of(killed)));
    refresh(w);  // the killed node is released now: its address names nothing

    tdn::failure_traces_reset();
    tdn::test::TraceCapture capture;
    EXPECT_EQ(eval("td_object.setpos_ptr(object, 1, 2, 3) return "
                   "table.concat({td_object.get_position_ptr(object)}, ' ')"),
              "1.0 2.0 3.0");
    EXPECT_TRUE(capture.lines.empty());

    struct Case {
        const char* value;
        const char* warning;  // empty: plain none, no trace
    };
    const Case cases[] = {
        {"nil", ""},
        {"42", ""},
        {"'text'", ""},
        {"null_pointer", ""},
        {"io.stdout", "argument 1 is no live node of type 5"},
        {"require('socket.core').tcp()", "argument 1 is no live node of type 5"},
        {"texture", "argument 1 is no live node of type 5"},
        {"killed", "argument 1 is no live node of type 5"},
    };
    set_pointer("null_pointer", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        tdn::failure_traces_reset();
        tdn::test::TraceCapture each;
        const std::string v = std::string("(") + c.value + ")";
        EXPECT_EQ(
            eval("td_object.set_position_ptr(" + v + ", 7, 7, 7) td_object.set_scale_ptr(" + v +
                 ", 7, 7, 7) return table.concat({td_object.get_absolute_position_ptr(" + v + ")}, ' ')"),
            "0.0 0.0 0.0");
        if (*c.warning)
            EXPECT_EQ(warnings(each), (std::vector<std::string>{
                                          std::string("td_object.set_position_ptr: ") + c.warning,
                                          std::string("td_object.set_scale_ptr: ") + c.warning,
                                          std::string("td_object.get_absolute_position_ptr: ") + c.warning,
                                      }));
        else
            EXPECT_TRUE(each.lines.empty());
    }
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(id_of(object), &x, &y, &z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
}

}  // namespace
