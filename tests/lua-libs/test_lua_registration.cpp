// Registration of the script libraries: the 47 lists, the prefix rule, the module rules and the
// function-list dump.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/traces.h"
#include "lua_test_state.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::test::eval;
using tdn::test::run;
using tdn::test::TraceCapture;

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Checks script library registration against a table of expected counts and marker positions, then
// checks the dump of function names. Most tests open a fresh state through opened_state, which
// registers the base libraries before the prefixed ones; those that need to prepare the globals
// first do the two steps themselves. Results come back as strings through eval, as C arrays
// through lib_copy, or as trace lines through a TraceCapture. The libraries table is shared: its
// row order is the expected registration order, and its marker column gives the expected length of
// each library's dump.
StatePtr opened_state(const char* prefix) {
    StatePtr s{luaL_newstate()};
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so cannot
    // stand in a function that returns a state.
    EXPECT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
    EXPECT_TRUE(lua_host_register_td_libraries(s.get(), prefix));
    return s;
}

// Library word, entry count and the marker's 0-based position (-1: none), as each library's own
// description gives them.
struct LibRow {
    const char* word;
    size_t entries;
    // Also the number of entries ahead of the marker: window has 21 entries with the marker at 20,
    // so 20 names precede it.
    int marker;
};
// clang-format off
const LibRow libraries[] = {
    {"utils", 432, 352},
    {"window", 21, 20},
    {"node", 17, 11},
    {"object", 107, 61},
    {"camera", 58, 42},
    {"gpu_program", 132, 117},
    {"mesh", 164, 135},
    {"renderer", 277, 229},
    {"texture", 107, 71},
    {"input", 22, 21},
    {"render_target", 42, -1},
    {"vertex_pool", 45, 25},
    {"model", 33, 28},
    {"material", 24, -1},
    {"polyline", 17, 12},
    {"opencl", 6, -1},
    {"gml", 107, 86},
    {"app", 30, 29},
    {"skybox", 2, -1},
    {"as", 6, -1},
    {"rivatuner", 15, -1},
    {"physx3", 130, 111},
    {"ps", 16, 13},
    {"gpumon", 15, -1},
    {"audio", 23, 20},
    {"dl", 26, -1},
    {"gpu_buffer", 34, -1},
    {"leap", 11, -1},
    {"rpi", 32, -1},
    {"av", 29, -1},
    {"nvg", 41, -1},
    {"font", 27, 25},
    {"logiled", 6, -1},
    {"vr", 13, 10},
    {"light", 10, -1},
    {"imgui", 447, 430},
    {"asus_aura", 8, -1},
    {"imagemagick", 51, 49},
    {"sqlite3", 50, 49},
    {"bullet3", 65, 51},
    {"vb", 19, 17},
    {"physx4", 110, 94},
    {"physx5", 135, 119},
    {"cuda", 9, -1},
    {"flex", 52, 48},
    {"vk", 159, -1},
    {"box2d", 50, 47},
};
// clang-format on

int marker_position(const tdn::lua::LibCopy& copy) {
    // Stops short of the terminating entry. Written as i + 1 < count because count - 1 would wrap
    // round for an empty copy, whose count is 0.
    for (size_t i = 0; i + 1 < copy.count; ++i) {
        if (copy.entries[i].name && std::strcmp(copy.entries[i].name, "_stop_dump_") == 0)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(LuaRegistration, EveryLibraryHasItsListInOrder) {
    StatePtr s = opened_state("td_");
    lua_State* L = s.get();
    ASSERT_EQ(std::size(libraries), 47u);
    for (const LibRow& row : libraries) {
        SCOPED_TRACE(row.word);
        tdn::lua::LibCopy copy = tdn::lua::lib_copy(row.word);
        // The copy counts its terminator as well, so utils with 432 entries gives 433. This is
        // fatal because the back() call and the loops below rely on the size.
        ASSERT_EQ(copy.count, row.entries + 1) << "entries plus the terminating one";
        EXPECT_EQ(copy.entries.back().name, nullptr);
        EXPECT_EQ(marker_position(copy), row.marker);
        // Every entry is a function of the library table, and the table is package.loaded's.
        std::string lib = std::string("td_") + row.word;
        // rawequal compares identity without metamethods, so an equal-looking second table under
        // package.loaded would fail here.
        ASSERT_EQ(eval(L, "return rawequal(package.loaded['" + lib + "'], " + lib + ")"), "true");
        lua_getglobal(L, lib.c_str());
        for (size_t i = 0; i + 1 < copy.count; ++i) {
            // Pushes the field above the library table, which stays at -2 and is back at -1 after
            // each pop. The loop leaves out the terminator, whose null name could not be looked
            // up.
            lua_getfield(L, -1, copy.entries[i].name);
            EXPECT_TRUE(lua_iscfunction(L, -1)) << copy.entries[i].name;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

TEST(LuaRegistration, LibrariesAreRegisteredInTheirOrder) {
    // The globals are watched as they are made.
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
    // __newindex fires just for keys that are absent, so each new global is noted once. The rawset
    // stores it without calling the handler again. The handler is installed after the base
    // libraries so that their globals stay out of the list, and order itself is made before the
    // metatable is set.
    ASSERT_EQ(run(L, R"(
        order = {}
        setmetatable(_G, {__newindex = function(t, k, v) order[#order + 1] = k; rawset(t, k, v) end})
    )"),
              "");
    ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
    lua_getglobal(L, "order");
    ASSERT_EQ(lua_rawlen(L, -1), 47u);
    for (size_t i = 0; i < 47; ++i) {
        // Lua sequences start at 1, so row 0 of the table is compared with order[1].
        lua_rawgeti(L, -1, static_cast<lua_Integer>(i + 1));
        EXPECT_EQ(std::string(lua_tostring(L, -1)), std::string("td_") + libraries[i].word);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

TEST(LuaRegistration, PrefixVariants) {
    struct Case {
        const char* prefix;
        const char* library;  // the table as a Lua expression
        const char* loaded;   // its package.loaded key
    };
    // A null prefix falls back to tdn_, while an empty one leaves the bare word. A dot in the
    // prefix nests the libraries in a table, yet the package.loaded key stays the flat text
    // td.mesh.
    const Case cases[] = {
        {"td_", "td_mesh", "td_mesh"}, {"xx_", "xx_mesh", "xx_mesh"}, {nullptr, "tdn_mesh", "tdn_mesh"},
        {"", "mesh", "mesh"},          {"td.", "td.mesh", "td.mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        StatePtr s = opened_state(c.prefix);
        lua_State* L = s.get();
        // The and passes on its right side just when the tables are identical, so "function"
        // proves both facts at once; a mismatch would give "false".
        EXPECT_EQ(eval(L, std::string("return rawequal(package.loaded['") + c.loaded + "'], " + c.library +
                              ") and type(" + c.library + ".create_sphere)"),
                  "function");
        EXPECT_EQ(eval(L, std::string("return type(") + c.library + "._stop_dump_)"), "function");
    }
    // A nested prefix makes one global table holding the words.
    StatePtr s = opened_state("td.");
    // The nil at the end shows that the dotted prefix made no flat td_mesh global beside the
    // nested table.
    EXPECT_EQ(eval(s.get(), "return type(td.utils) .. type(td.imgui) .. type(td_mesh)"), "tabletablenil");
}

TEST(LuaRegistration, ASecondPrefixKeepsTheFirstLibraries) {
    StatePtr s = opened_state("td_");
    lua_State* L = s.get();
    ASSERT_TRUE(lua_host_register_td_libraries(L, "xx_"));
    EXPECT_EQ(eval(L, "return type(td_mesh) .. type(xx_mesh)"), "tabletable");
    // Registering again into the same state reuses the table.
    ASSERT_EQ(run(L, "kept = td_mesh; td_mesh.extra = 1"), "");
    ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
    EXPECT_EQ(eval(L, "return rawequal(kept, td_mesh) and td_mesh.extra"), "1");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaRegistration, NameConflictIsTracedAndAnsweredFalse) {
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
    // Takes the name with a number before registration, so the library cannot get its table there.
    ASSERT_EQ(run(L, "td_mesh = 5"), "");
    TraceCapture traces;
    EXPECT_FALSE(lua_host_register_td_libraries(L, "td_"));
    EXPECT_EQ(lua_gettop(L), 0);
    bool found = false;
    // The capture appends to lines and levels together, so one index serves both.
    for (size_t i = 0; i < traces.lines.size(); ++i) {
        if (traces.lines[i].find("name conflict for module 'td_mesh'") != std::string::npos) {
            found = true;
            EXPECT_EQ(traces.levels[i], tdc::LogLevel::error);
        }
    }
    EXPECT_TRUE(found);
    // The state stays usable, and the libraries before the conflict are there.
    EXPECT_EQ(eval(L, "return type(td_utils) .. td_mesh"), "table5");
}

TEST(LuaRegistration, ANestedPrefixThroughAValueConflicts) {
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
    ASSERT_EQ(run(L, "td = 'text'"), "");
    // The prefix needs td to be a table, but it is a string. The call is refused and the string is
    // left as it was.
    EXPECT_FALSE(lua_host_register_td_libraries(L, "td."));
    EXPECT_EQ(eval(L, "return td"), "text");
}

TEST(LuaRegistration, MarkerIsCallableAndReturnsNothing) {
    StatePtr s = opened_state("td_");
    // select('#') counts results, which tells no result (0) apart from a single nil (1).
    EXPECT_EQ(eval(s.get(), "return select('#', td_window._stop_dump_())"), "0");
    EXPECT_EQ(eval(s.get(), "return rawequal(td_window._stop_dump_, td_imgui._stop_dump_)"), "true");
}

// Pushes 42 and returns 1, the number of results Lua takes from the stack. The known value lets a
// test tell this entry from stop_dump, which returns nothing.
int answer(lua_State* L) {
    lua_pushinteger(L, 42);
    return 1;
}

TEST(LuaRegistration, EntriesAreSetInOrderAndAMissingFunctionIsFalse) {
    const tdn::lua::LibEntry list[] = {
        {"first", answer},
        {"hole", nullptr},
        {"_stop_dump_", tdn::lua::stop_dump},
        {"after", answer},
        {"first", tdn::lua::stop_dump},
        {nullptr, nullptr},
    };
    StatePtr s{luaL_newstate()};
    lua_State* L = s.get();
    luaL_openlibs(L);
    EXPECT_TRUE(tdn::lua::register_lua_lib(L, "t_", "probe", list));
    EXPECT_EQ(lua_gettop(L), 1) << "the library table is left on the stack";
    lua_pop(L, 1);
    // A null function is stored as false, so the name exists but cannot be called. The text joins
    // "false" from hole with 42 from after, which also shows that entries past the hole and the
    // marker are registered.
    EXPECT_EQ(eval(L, "return tostring(t_probe.hole) .. t_probe.after()"), "false42");
    EXPECT_EQ(eval(L, "return select('#', t_probe.first())"), "0") << "a later entry of the same name wins";
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("probe");
    // Five named entries and the terminator. The repeated name counts twice here, though the Lua
    // table holds it once.
    EXPECT_EQ(copy.count, 6u);
    // Without a state only the copy is kept.
    EXPECT_TRUE(tdn::lua::register_lua_lib(nullptr, nullptr, "probe_copy_only", list));
    EXPECT_EQ(tdn::lua::lib_copy("probe_copy_only").count, 6u);
    EXPECT_EQ(tdn::lua::lib_copy("never_registered").count, 0u);
}

TEST(LuaDump, GoldenLinesOfASmallLibraryInEachFormat) {
    // The entry with a null name but a real function must be skipped without ending the walk, as
    // resize after it is still expected. The marker does end it, so hidden appears in no format.
    const tdn::lua::LibEntry list[] = {
        {"create", answer}, {nullptr, answer},  {"resize", answer}, {"_stop_dump_", tdn::lua::stop_dump},
        {"hidden", answer}, {nullptr, nullptr},
    };
    struct Case {
        int format;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {"td_skybox.create", "td_skybox.resize"}},
        {1, {"td_skybox.create()", "td_skybox.resize()"}},
        {2, {"<li>td_skybox.create()</li>", "<li>td_skybox.resize()</li>"}},
        {3,
         {"<li><a href=\"scripting_skybox.php#create\">td_skybox.create()</a></li>",
          "<li><a href=\"scripting_skybox.php#resize\">td_skybox.resize()</a></li>"}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A new capture for each case, so that lines from one format do not run into the next.
        TraceCapture traces;
        tdn::lua::dump_lua_lib_funcs(std::size(list), list, "td_", "skybox", c.format);
        EXPECT_EQ(traces.lines, c.lines);
    }
    // The count bounds the walk.
    TraceCapture traces;
    // With a count of 1 the walk ends after create, although resize would otherwise follow.
    tdn::lua::dump_lua_lib_funcs(1, list, "td_", "skybox", 0);
    EXPECT_EQ(traces.lines, std::vector<std::string>{"td_skybox.create"});
}

TEST(LuaDump, ListingFollowsTheFixedOrderAndLeavesFourOut) {
    StatePtr s = opened_state("td_");
    TraceCapture traces;
    lua_host_list_libraries("td_", 0);
    std::vector<std::string> libs;  // the library of each function line, in order, once each
    size_t breaks = 0;
    for (const std::string& line : traces.lines) {
        // Separator lines carry no library name. The 43 listed libraries are expected to give 42
        // of them, one fewer than the libraries.
        if (line == "<br>") {
            ++breaks;
            continue;
        }
        std::string lib = line.substr(0, line.find('.'));
        // Collapses runs of the same library. One whose lines came in two separate runs would be
        // entered twice and fail the comparison with order.
        if (libs.empty() || libs.back() != lib) libs.push_back(lib);
    }
    EXPECT_EQ(breaks, 42u);
    const std::vector<std::string> order = {
        "td_asus_aura",   "td_audio",       "td_av",         "td_box2d",
        "td_bullet3",     "td_camera",      "td_cuda",       "td_font",
        "td_flex",        "td_gml",         "td_gpu_buffer", "td_gpu_program",
        "td_imagemagick", "td_imgui",       "td_input",      "td_leap",
        "td_light",       "td_logiled",     "td_material",   "td_mesh",
        "td_model",       "td_nvg",         "td_node",       "td_object",
        "td_opencl",      "td_vr",          "td_ps",         "td_physx3",
        "td_physx4",      "td_physx5",      "td_polyline",   "td_render_target",
        "td_renderer",    "td_rivatuner",   "td_rpi",        "td_skybox",
        "td_sqlite3",     "td_texture",     "td_utils",      "td_vb",
        "td_vk",          "td_vertex_pool", "td_window"};
    EXPECT_EQ(libs, order);
    // Each library prints exactly its names before the marker.
    for (const LibRow& row : libraries) {
        std::string lib = std::string("td_") + row.word + ".";
        size_t n = 0;
        // rfind from position 0 is a starts-with test, and adding the bool counts the matches. The
        // dot at the end of lib keeps td_as. from matching the lines of td_asus_aura.
        for (const std::string& line : traces.lines) n += line.rfind(lib, 0) == 0;
        bool left_out = !std::strcmp(row.word, "app") || !std::strcmp(row.word, "as") ||
                        !std::strcmp(row.word, "gpumon") || !std::strcmp(row.word, "dl");
        // Without a marker all entries are printed, such as both of skybox; with one, just those
        // ahead of it, such as 352 of the 432 in utils.
        size_t expected = left_out ? 0 : (row.marker < 0 ? row.entries : size_t(row.marker));
        EXPECT_EQ(n, expected) << row.word;
    }
}

// Each line of a dump also reaches the scripting-trace log while it is open, in order: a script's
// dump is read where its other output is.
TEST(LuaDump, LinesReachTheScriptingTraceLog) {
    StatePtr s = opened_state("td_");
    const std::string file = std::string(TDN_TEST_BINARY_DIR) + "/dump_scripting.log";
    // Clears a leftover from an earlier run, whose lines could otherwise be mixed into the count.
    std::remove(file.c_str());
    ASSERT_TRUE(tdn::traces_scripting_log_create(file.c_str(), false));
    TraceCapture traces;
    lua_host_list_libraries("td_", 2);
    tdn::traces_scripting_log_kill();
    lua_host_list_libraries("td_", 2);  // the log is gone: the trace only
    std::ifstream in(file);
    std::vector<std::string> logged;
    for (std::string line; std::getline(in, line);) logged.push_back(line);
    ASSERT_EQ(traces.lines.size() % 2, 0u);
    // The trace saw two identical dumps and the log file one, so the first half of the trace is
    // what the file must match.
    const size_t dumped = traces.lines.size() / 2;
    // Guards against an empty pass: two dumps of no lines would also agree with an empty log.
    ASSERT_GT(dumped, 100u);
    ASSERT_EQ(logged.size(), dumped);
    for (size_t i = 0; i < dumped; ++i) {
        const std::string& line = traces.lines[i];
        // Needed before the subtraction below, which would wrap round for a shorter logged line
        // and make substr throw.
        ASSERT_GE(logged[i].size(), line.size());
        EXPECT_EQ(logged[i].substr(logged[i].size() - line.size()), line) << "after its header";
    }
    std::remove(file.c_str());
}

TEST(LuaDump, WindowListsItsEntriesBeforeTheMarker) {
    StatePtr s = opened_state("td_");
    TraceCapture traces;
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("window");
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "window", 0);
    // window has its marker at position 20, so positions 0 to 19 are printed although the count
    // passed in covers the whole list.
    ASSERT_EQ(traces.lines.size(), 20u);
    EXPECT_EQ(traces.lines.front(), "td_window.getsize");
    EXPECT_EQ(traces.lines.back(), "td_window.keyboard_is_key_down_raw");
}

}  // namespace

namespace {

TEST(LuaRegistration, SharedNamesAreTheSameFunction) {
    StatePtr s = opened_state("td_");
    // Pairs of names that must lead to one C function. Some join unrelated names, such as is_rpi
    // and get_virtual_screen, so a change to the function behind one name also changes the other.
    const char* same[][2] = {
        {"td_vk.get_api_name", "td_renderer.get_api_name"},
        {"td_vk.render_pass_begin", "td_renderer.vk_command_list_render_pass_begin"},
        {"td_renderer.vsync", "td_renderer.set_vsync"},
        {"td_renderer.update_virtual_screen", "td_window._stop_dump_"},
        {"td_utils.stop_demo", "td_app.stop_demo"},
        {"td_utils.is_rpi", "td_renderer.get_virtual_screen"},
        {"td_object.setpos", "td_object.set_position"},
    };
    for (const auto& pair : same) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(eval(s.get(), std::string("return rawequal(") + pair[0] + ", " + pair[1] + ")"), "true");
    }
    // The counterexample: these two names look alike but are bound to different functions.
    EXPECT_EQ(eval(s.get(), "return rawequal(td_vk.command_buffer_kill, td_renderer.command_list_kill)"),
              "false");
    // The first 0 is the value is_sbc returns, the second the number of results from nop. An
    // is_sbc that returned the float 0.0 would give "0.00" and fail.
    EXPECT_EQ(eval(s.get(), "return td_utils.is_sbc() .. select('#', td_utils.nop())"), "00");
}

}  // namespace
