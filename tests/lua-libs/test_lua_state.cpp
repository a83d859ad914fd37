// The state opener: standard and extension libraries, print, the lenient argument reader and the
// whole-size reader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/failure_trace.h"
#include "lua_test_state.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_libs.h"

namespace {

using tdn::test::eval;
using tdn::test::run;
using tdn::test::TraceCapture;

// Gives each test its own Lua state with the standard and extension libraries registered. The
// unique_ptr owns the state and closes it through StateCloser when the fixture is destroyed, so
// tests need no cleanup and cannot see each other's globals.
class LuaState : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use L without
    // checking it for null. The opener gets false for its verbose flag, so it adds no traces of
    // its own.
    void SetUp() override {
        ASSERT_NE(L, nullptr);
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
    }
    std::unique_ptr<lua_State, tdn::test::StateCloser> state{luaL_newstate()};
    // Borrowed from state. Members are initialised in the order they are declared, so this has to
    // stay below state, or get() would read a pointer that is not yet constructed.
    lua_State* L = state.get();
};

// Both registration calls answer false for a null state instead of touching it, whether or not the
// verbose flag is set.
TEST(LuaStateOpener, NullStateIsRefused) {
    EXPECT_FALSE(lua_host_register_libraries(nullptr, nullptr, true));
    EXPECT_FALSE(lua_host_register_td_libraries(nullptr, "td_"));
}

// A registration that left a library table behind would shift every positive stack index its
// caller uses later, so the height is checked after each of the two calls.
TEST(LuaStateOpener, FreshStateStackIsBalanced) {
    std::unique_ptr<lua_State, tdn::test::StateCloser> s{luaL_newstate()};
    ASSERT_TRUE(lua_host_register_libraries(nullptr, s.get(), true));
    EXPECT_EQ(lua_gettop(s.get()), 0);
    ASSERT_TRUE(lua_host_register_td_libraries(s.get(), "td_"));
    EXPECT_EQ(lua_gettop(s.get()), 0);
}

// The whole vector is compared, so a missing line, an extra one or a changed order fails. The
// second half opens another state with the flag off and expects no line at all.
TEST(LuaStateOpener, VerboseOpenerTracesEachLibraryInOrder) {
    std::unique_ptr<lua_State, tdn::test::StateCloser> s{luaL_newstate()};
    TraceCapture traces;
    ASSERT_TRUE(lua_host_register_libraries(nullptr, s.get(), true));
    std::vector<std::string> expected = {
        "LuaFileSystem initialized ok.",         "UTF8 initialized ok.",
        "LuaSocket core initialized ok.",        "Mime core initialized ok.",
        "LuaSQL SQLite3 driver initialized ok.", "LuaGL initialized ok.",
    };
    EXPECT_EQ(traces.lines, expected);

    TraceCapture quiet;
    std::unique_ptr<lua_State, tdn::test::StateCloser> q{luaL_newstate()};
    ASSERT_TRUE(lua_host_register_libraries(nullptr, q.get(), false));
    EXPECT_TRUE(quiet.lines.empty());
}

// The "and" joins two checks in one answer. Two missing entries would still be rawequal, as nil
// equals nil, but then type gives "nil"; a global that differs from package.loaded gives false. So
// "table" proves that both names hold the same library.
TEST_F(LuaState, StandardLibrariesAreGlobalsAndLoaded) {
    for (const char* name :
         {"_G", "package", "coroutine", "table", "io", "os", "string", "math", "utf8", "debug", "lfs"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(eval(L, std::string("return rawequal(package.loaded['") + name + "'], _G['" + name +
                              "']) and type(_G['" + name + "'])"),
                  "table");
    }
}

// The text holds 8 characters in 13 bytes, so a byte count would show up in the first check. Lua's
// own utf8 library has no sub, width or upper, so the later lines also prove that the global was
// replaced. Each of the two wide characters takes two columns, hence 4.
TEST_F(LuaState, Utf8HandlesMultiByteText) {
    EXPECT_EQ(eval(L, "return utf8.len('h\u00e9llo \u4e16\u754c')"), "8");
    EXPECT_EQ(eval(L, "return utf8.char(0x4e16, 0x754c)"), "\u4e16\u754c");
    EXPECT_EQ(eval(L, "return utf8.sub('h\u00e9llo', 2, 3)"), "\u00e9l");
    EXPECT_EQ(eval(L, "return utf8.width('\u4e16\u754c')"), "4");
    EXPECT_EQ(eval(L, "return utf8.upper('h\u00e9llo')"), "H\u00c9LLO");
}

TEST_F(LuaState, LfsCurrentDirIsTheProcessDirectory) {
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(eval(L, "return lfs.currentdir()"), cwd);
    EXPECT_EQ(eval(L, "return lfs.attributes('.', 'mode')"), "directory");
}

// Client and server run on one thread: the listen backlog lets connect finish before accept is
// called. Port 0 has the system choose a free port, which getsockname reads back, so parallel runs
// do not collide. With the timeouts a lost message fails an assert instead of hanging the test.
// The '*l' reads drop the newline, which is why "ping" and "-pong" join directly.
TEST_F(LuaState, SocketCoreMakesATcpRoundTripOnLoopback) {
    const char* code = R"(
        local socket = require('socket.core')
        local server = assert(socket.tcp())
        assert(server:bind('127.0.0.1', 0))
        assert(server:listen(1))
        local _, port = server:getsockname()
        local client = assert(socket.tcp())
        client:settimeout(5)
        server:settimeout(5)
        assert(client:connect('127.0.0.1', port))
        local conn = assert(server:accept())
        conn:settimeout(5)
        assert(client:send('ping\n'))
        local line = assert(conn:receive('*l'))
        assert(conn:send(line .. '-pong\n'))
        local reply = assert(client:receive('*l'))
        client:close(); conn:close(); server:close()
        return reply
    )";
    EXPECT_EQ(eval(L, code), "ping-pong");
}

// The absence checks come first because require stores what it loads in package.loaded. The extra
// parentheses around the b64 call keep just its first result. Three bytes fill one group of four
// base64 characters, so "YWJj" has no padding.
TEST_F(LuaState, SocketAndMimeCoresAreBoundToNoName) {
    EXPECT_EQ(eval(L, "return tostring(socket) .. tostring(mime)"), "nilnil");
    EXPECT_EQ(eval(L, "return package.loaded['socket.core'] == nil and package.loaded['mime.core'] == nil"),
              "true");
    EXPECT_EQ(eval(L, "return (require('mime.core').b64('abc'))"), "YWJj");
}

// The connection is closed and opened again before the SELECT, so the row has to come from the
// file and not from a cache of the first connection. The lua delimiter on the raw string is needed
// because the INSERT statement contains a parenthesis followed by a quote, which would end a plain
// one.
TEST_F(LuaState, LuaSqlRoundTripOnAnSqliteFile) {
    std::filesystem::path db =
        std::filesystem::temp_directory_path() / ("tdn_luasql_" + std::to_string(::getpid()) + ".db");
    // The process id keeps parallel runs apart, but ids are reused: a file left by an aborted run
    // would make CREATE TABLE fail.
    std::filesystem::remove(db);
    // The path goes in as a global and not as part of the chunk, so its characters need no Lua
    // quoting.
    lua_pushstring(L, db.string().c_str());
    lua_setglobal(L, "db_path");
    const char* code = R"lua(
        local driver = require('luasql')
        local env = assert(driver.sqlite3())
        local con = assert(env:connect(db_path))
        assert(con:execute('CREATE TABLE t (id INTEGER, name TEXT)'))
        assert(con:execute("INSERT INTO t VALUES (7, 'seven')"))
        con:close()
        con = assert(env:connect(db_path))
        local cur = assert(con:execute('SELECT id, name FROM t'))
        local id, name = cur:fetch()
        cur:close(); con:close(); env:close()
        return id .. ':' .. name
    )lua";
    EXPECT_EQ(eval(L, code), "7:seven");
    EXPECT_TRUE(std::filesystem::exists(db));
    std::filesystem::remove(db);
}

TEST_F(LuaState, GlModuleCarriesItsVersion) {
    EXPECT_EQ(eval(L, "return gl._VERSION"), "1.7");
    EXPECT_EQ(eval(L, "return rawequal(package.loaded.gl, gl)"), "true");
}

// Strings and numbers each give a line of their own, and nil, tables and booleans are skipped
// without leaving an empty one: print(1, nil, 'a') traces "1" and "a". wprint and print2 are held
// to the same rule.
TEST_F(LuaState, PrintWritesOneTraceLinePerStringOrNumber) {
    struct Case {
        const char* call;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"print(1, nil, 'a')", {"1", "a"}},
        {"print(2.5, {}, true, 'x y')", {"2.5", "x y"}},
        {"print()", {}},
        {"wprint('w', 3)", {"w", "3"}},
        {"print2(nil, 'two')", {"two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TraceCapture traces;
        EXPECT_EQ(run(L, c.call), "");
        EXPECT_EQ(traces.lines, c.lines);
    }
    // select('#') counts results, so it tells a function that returns nothing from one that
    // returns nil.
    EXPECT_EQ(eval(L, "return select('#', print('r'))"), "0");
}

// The reader is called from a C function so that it sees the arguments by position.
struct ReaderResult {
    i64 integer;
    f64 number;
    u64 count;
    std::string string;  // "<null>" for no text
    std::string name;
};
ReaderResult last_read;

// The order of the reads matters. For the number 5, arg_name gives null, but once arg_string has
// turned the stack slot into the string "5", arg_name would find text there. Both texts are copied
// because Lua owns the characters and may free them after the call.
int read_first_argument(lua_State* L) {
    last_read.integer = tdn::lua::arg_int(L, 1);
    last_read.number = tdn::lua::arg_number(L, 1);
    last_read.count = tdn::lua::arg_count(L, 1);
    const char* n = tdn::lua::arg_name(L, 1);
    last_read.name = n ? n : "<null>";
    const char* s = tdn::lua::arg_string(L, 1);  // converts a number in place: read last
    last_read.string = s ? s : "<null>";
    return 0;
}

// The integer reader takes a number only when it has no fraction, so 2.5 reads 0, while the count
// reader truncates it to 2. Negative counts wrap around: -3.7 truncates to -3, which is max - 2 as
// a u64. A count that is too large, such as 1e300, stops at max, and NaN counts as 0. The empty
// arg stands for a call with no argument.
TEST_F(LuaState, LenientReaderNeverRaises) {
    constexpr u64 max = std::numeric_limits<u64>::max();
    struct Case {
        const char* arg;
        i64 integer;
        f64 number;
        u64 count;
        const char* string;
        const char* name;
    };
    const Case cases[] = {
        {"2.5", 0, 2.5, 2, "2.5", "<null>"},
        {"2.0", 2, 2.0, 2, "2.0", "<null>"},
        {"'2'", 2, 2.0, 2, "2", "2"},
        {"true", 0, 0.0, 0, "<null>", "<null>"},
        {"nil", 0, 0.0, 0, "<null>", "<null>"},
        {"", 0, 0.0, 0, "<null>", "<null>"},
        {"{}", 0, 0.0, 0, "<null>", "<null>"},
        {"'abc'", 0, 0.0, 0, "abc", "abc"},
        {"5", 5, 5.0, 5, "5", "<null>"},
        {"-1", -1, -1.0, max, "-1", "<null>"},
        {"2.9", 0, 2.9, 2, "2.9", "<null>"},
        {"-0.5", 0, -0.5, 0, "-0.5", "<null>"},
        {"-3.7", 0, -3.7, max - 2, "-3.7", "<null>"},
        {"1e300", 0, 1e300, max, "1e+300", "<null>"},
        {"0/0", 0, std::nan(""), 0, "-nan", "<null>"},
    };
    lua_register(L, "read_first", read_first_argument);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // Fatal on purpose: after a call that did not go through, last_read would still hold the
        // values of the case before.
        ASSERT_EQ(run(L, std::string("read_first(") + c.arg + ")"), "");
        EXPECT_EQ(last_read.integer, c.integer);
        // NaN compares unequal even to itself, so it needs a test of its own. Its text is left
        // unchecked below, because the sign printed for a NaN differs between platforms.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(last_read.number));
        else
            EXPECT_DOUBLE_EQ(last_read.number, c.number);
        EXPECT_EQ(last_read.count, c.count);
        if (!std::isnan(c.number)) {
            EXPECT_EQ(last_read.string, c.string);
        }
        EXPECT_EQ(last_read.name, c.name);
    }
}

// The string argument is the shape, and the count that push_neutral answers serves directly as the
// number of results for Lua.
int push_shape(lua_State* L) { return tdn::lua::push_neutral(L, lua_tostring(L, 1)); }

// Each letter stands for one result: i an integer, n a float, s an empty string and p a userdata
// that is not nil. An empty shape pushes nothing. The last case asks for 20 results, as many as
// the free stack slots Lua guarantees a C function.
TEST_F(LuaState, NeutralResultsFollowTheShape) {
    lua_register(L, "shape", push_shape);
    EXPECT_EQ(eval(L, "return select('#', shape(''))"), "0");
    EXPECT_EQ(eval(L, "local a, b, c = shape('ins') return math.type(a) .. math.type(b) .. '[' .. c .. ']'"),
              "integerfloat[]");
    EXPECT_EQ(eval(L, "local p = shape('p') return type(p) .. tostring(p ~= nil)"), "userdatatrue");
    EXPECT_EQ(eval(L, "return select('#', shape('iiiiiiiiiiiiiiiiiiii'))"), "20");
}

// What the adapters hand over: each in_ kind its own script argument, in order past the fixed and
// out kinds; each out kind a zeroed place, pushed after the call.
struct ProbeCall {
    u32 window = 0;
    int fixed = 0;
    std::string text;
    f32 number = 0.0f;
};
ProbeCall probed;

// The parameters follow the order of the kinds in the entry<> list below. Whatever is read is kept
// in probed for the test to inspect, with text copied because the pointer belongs to Lua.
bool probe(u32 window, int fixed, const char* text, i32* out, f32 number, char* name, u32* wide) {
    probed = {window, fixed, text ? text : "<null>", number};
    *out += 42;                    // the place starts at 0
    std::memcpy(name, "abcd", 4);  // fills the buffer without a terminator
    *wide = 0xFFFFFFFFu;
    return true;
}
const char* no_text() { return nullptr; }
bool yes() { return true; }

TEST_F(LuaState, AdaptersReadInOrderAndPushTheOutValuesAfterTheCall) {
    using namespace tdn::lua;
    // fixed<7> and the out kinds take no script argument, so 'abc' is argument 2 and 2.5 is
    // argument 3 although they fill later parameters. entry drops the bool that probe returns, and
    // just the three out values are pushed. answer pushes the return value too.
    lua_register(L, "probe",
                 (entry<probe, in_window, fixed<7>, in_string, out_i32, in_f32, out_text<4>, out<u32, i32>>));
    lua_register(L, "no_text", answer<no_text>);
    lua_register(L, "yes", answer<yes>);
    // The out i32 starts at 0 and gains 42. The text is cut at its 4 bytes, as no terminator
    // follows. 0xFFFFFFFF is pushed through i32 and so arrives as -1.
    EXPECT_EQ(eval(L, "return table.concat({probe(3, 'abc', 2.5)}, ' ')"), "42 abcd -1");
    EXPECT_EQ(probed.window, 3u);
    EXPECT_EQ(probed.fixed, 7);
    EXPECT_EQ(probed.text, "abc");
    EXPECT_EQ(probed.number, 2.5f);
    EXPECT_EQ(eval(L, "return select('#', probe())"), "3");  // missing arguments read 0 and no text
    EXPECT_EQ(probed.text, "<null>");
    // A null text is pushed as an empty string, since joining nil would raise an error, and true
    // is pushed as the number 1, not as a Lua boolean.
    EXPECT_EQ(eval(L, "return '[' .. no_text() .. ']' .. yes()"), "[]1");
}

// A size the kit hands over whole: one that fits reaches the function, any other is refused with
// the number the script gave, and the function is not called.
int sized_calls = 0;
bool sized(u32 size, u32* out) {
    ++sized_calls;
    *out = size;
    return true;
}

// A good call gives the answer 1 and the size; a refusal gives 0 and an out value that is still
// zero. 4294967312 is 2^32 + 16, so a reader that cut it to 32 bits would pass 16 on unnoticed.
// Truncation comes before the range check: -0.5 becomes 0 and fits, while -1.5 becomes -1 and is
// refused, with the message showing the number as given.
TEST_F(LuaState, SizesAreReadWholeAndOneThatDoesNotFitCallsNothing) {
    using namespace tdn::lua;
    lua_register(L, "sized", (answer<sized, in_size<u32, "test.sized">, out_u32>));
    struct Case {
        const char* arg;
        const char* pushed;  // the answer and the out value
        const char* trace;   // of a refusal; null for none
    };
    const Case cases[] = {
        {"16", "1 16", nullptr},
        {"16.9", "1 16", nullptr},  // truncated toward zero, as counts are
        {"-0.5", "1 0", nullptr},
        {"'32'", "1 32", nullptr},
        {"4294967295", "1 4294967295", nullptr},
        // The lenient rule: missing or unconvertible reads 0.
        {"nil", "1 0", nullptr},
        {"'many'", "1 0", nullptr},
        {"{}", "1 0", nullptr},
        {"4294967296", "0 0", "test.sized: argument 1 is 4294967296, not a size from 0 to 4294967295"},
        {"4294967312", "0 0", "test.sized: argument 1 is 4294967312,"},
        {"1e18", "0 0", "test.sized: argument 1 is 1000000000000000000,"},
        {"2^63", "0 0", "test.sized: argument 1 is 9.2233720368548e+18,"},
        {"-1", "0 0", "test.sized: argument 1 is -1,"},
        {"-1.5", "0 0", "test.sized: argument 1 is -1.5,"},
        {"math.mininteger", "0 0", "test.sized: argument 1 is -9223372036854775808,"},
        {"0/0", "0 0", "test.sized: argument 1 is nan,"},
        {"-(0/0)", "0 0", "test.sized: argument 1 is nan,"},
        {"math.huge", "0 0", "test.sized: argument 1 is inf,"},
        {"-math.huge", "0 0", "test.sized: argument 1 is -inf,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        tdn::failure_traces_reset();
        TraceCapture traces;
        // The counter runs on through all cases, so each one compares against its value from just
        // before the call.
        const int calls = sized_calls;
        EXPECT_EQ(eval(L, std::string("return table.concat({sized(") + c.arg + ")}, ' ')"), c.pushed);
        EXPECT_EQ(sized_calls, calls + (c.trace ? 0 : 1));
        // Fatal because lines[0] and levels[0] are read next. The text is then matched as a
        // prefix, so most cases leave out the range at the end.
        ASSERT_EQ(traces.lines.size(), c.trace ? 1u : 0u);
        if (c.trace) {
            EXPECT_EQ(traces.lines[0].find(c.trace), 0u) << traces.lines[0];
            EXPECT_EQ(traces.levels[0], tdc::LogLevel::warning);
        }
    }
    // The checking reader alone, for entries written as functions: a size past its own limit.
    u64 size = 7;
    lua_pushinteger(L, 300);
    tdn::failure_traces_reset();
    TraceCapture traces;
    EXPECT_FALSE(arg_size(L, -1, 255, "test.byte", &size));
    // The 7 set before has been overwritten: a refusal also clears the result, so no old value is
    // left in it.
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(traces.lines[0], "test.byte: argument -1 is 300, not a size from 0 to 255");
    // The limit itself is allowed, so 300 passes with a limit of 300.
    EXPECT_TRUE(arg_size(L, -1, 300, "test.byte", &size));
    EXPECT_EQ(size, 300u);
    lua_pop(L, 1);
}

// Float constants are written by their bits; the function gets the float itself, sign and all.
f32 fixed_floats[3];
void float_probe(f32 a, f32 b, f32 c) {
    fixed_floats[0] = a;
    fixed_floats[1] = b;
    fixed_floats[2] = c;
}

// -0.0f equals 0.0f in a comparison, so the sign bit is tested separately. The smallest denormal
// would turn into 0 if it were rounded or flushed on the way.
TEST_F(LuaState, FloatConstantsReachTheFunctionAsWritten) {
    using namespace tdn::lua;
    constexpr f32 tiny = std::numeric_limits<f32>::denorm_min();
    lua_register(L, "floats",
                 (entry<float_probe, fixed_f32<f32_bits(0.5f)>, fixed_f32<f32_bits(-0.0f)>,
                        fixed_f32<f32_bits(tiny)>>));
    EXPECT_EQ(eval(L, "return select('#', floats(9, 9, 9))"), "0");  // reads no argument, pushes nothing
    EXPECT_EQ(fixed_floats[0], 0.5f);
    EXPECT_EQ(fixed_floats[1], 0.0f);
    EXPECT_TRUE(std::signbit(fixed_floats[1]));
    EXPECT_EQ(fixed_floats[2], tiny);
}

}  // namespace
