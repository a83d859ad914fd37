// td_audio against the recording fake: its defaults without the plugin, which entries load it, the
// argument order of the per-instance setters, the handle's 64 bits, and the buffer's bounds.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "audio_fixture.h"
#include "lua-libs/lua_results.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using audio_test::FakeTest;
using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Runs td_audio expressions in a Lua state and compares the pushed values, written as type and
// value, with the call the fake plugin recorded. Tests that need a loaded plugin first call
// load_plugin(), because the other entries answer with defaults until a creator has run. The last
// test uses a bare state of its own, without the engine, to look at the table's name and size.
class LuaTest : public tdn::test::WithLua<FakeTest> {
protected:
    void load_plugin() {
        script.answer("sound_create", {1});
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // it would still run.
        ASSERT_EQ(results("td_audio.sound_create_v3('x', 0)"), "integer:1");
    }
};

TEST_F(LuaTest, WithoutThePluginEntriesPushTheirDefaultsAndLoadNothing) {
    // Without a plugin the state is -1 and the value 0, the same pair the real plugin gives for an
    // unknown id.
    EXPECT_EQ(results("td_audio.sound_get_open_state(1)"), "integer:-1 integer:0");
    EXPECT_EQ(results("td_audio.sound_play(1)"), "integer:0");
    EXPECT_EQ(results("td_audio.sound_is_playing(1, 2)"), "integer:0");
    EXPECT_EQ(results("td_audio.sound_get_volume(1, 2)"), "float:0.0");
    EXPECT_EQ(results("td_audio.sound_spectrum_get_value(1, 2, 3)"), "float:0.0");
    EXPECT_EQ(results("td_audio.sound_spectrum_get_num_values(1, 2)"), "integer:0");
    EXPECT_EQ(results("td_audio.sound_get_duration_ms(1)"), "integer:0");
    EXPECT_EQ(results("td_audio.sound_kill(1)"), "");
    EXPECT_EQ(results("td_audio.update()"), "");
    // A creator would normally load the plugin, but this call lacks the entry name and is refused
    // before that, so loads stays 0.
    EXPECT_EQ(results("td_audio.sound_create_from_zip('a.zip')"), "integer:0");
    EXPECT_EQ(loads, 0);
}

TEST_F(LuaTest, ANumberAsAFileNameOpensTheFileOfItsText) {
    script.answer("sound_create", {5});
    // Lua turns the number into the text 42. The 1 keeps the demo directory out of the path, and
    // the final 0 means not streamed.
    EXPECT_EQ(results("td_audio.sound_create(42, 1, 0)"), "integer:5");
    EXPECT_EQ(last_call(), "sound_create \"42\" false");
    EXPECT_EQ(loads, 1);
    // A flag is any integer but 0, however wide.
    EXPECT_EQ(results("td_audio.sound_create_v3('a', 4294967296)"), "integer:5");
    EXPECT_EQ(last_call(), "sound_create \"a\" true");
}

TEST_F(LuaTest, TruthValuesAreIntegersAndHandlesKeepTheir64Bits) {
    load_plugin();
    script.answer("sound_is_playing", {1});
    EXPECT_EQ(results("td_audio.sound_is_playing(1, 2)"), "integer:1");
    script.answer("sound_play", {1});
    // A double holds whole numbers exactly up to 2^53, so this handle survives the script. Cut to
    // 32 bits it would come back as 5.
    script.outputs("sound_play", {1099511627781.0});  // 2^40 + 5
    EXPECT_EQ(results("td_audio.sound_play(3)"), "integer:1099511627781");
    tdn::test::run(state.get(), "td_audio.sound_set_volume(3, 1099511627781, 0.5)");
    EXPECT_EQ(last_call(), "sound_set_volume 3 0.5 1099511627781");
    // -1 as a handle is all 64 bits.
    tdn::test::run(state.get(), "td_audio.sound_spectrum_read_v2(3, -1, 'rect')");
    EXPECT_EQ(last_call(), "sound_spectrum_read 3 18446744073709551615 \"rect\"");
}

TEST_F(LuaTest, PerInstanceSettersTakeTheHandleSecond) {
    load_plugin();
    struct Case {
        const char* call;
        const char* made;
    };
    // Lua passes the handle straight after the sound, while the plugin takes it last for volume,
    // pause and spectrum values. With handle 77 and volume 0.25, a mix-up would show in the text.
    // The rows also show that a left-out window name arrives as null and that a loop state of 2
    // counts as true.
    const Case cases[] = {
        {"td_audio.sound_set_volume(3, 77, 0.25)", "sound_set_volume 3 0.25 77"},
        {"td_audio.sound_set_paused(3, 77, 1)", "sound_set_paused 3 true 77"},
        {"td_audio.sound_set_paused(3, 77, 0)", "sound_set_paused 3 false 77"},
        {"td_audio.sound_spectrum_get_value(3, 77, 5)", "sound_spectrum_get_value 3 5 {0} 77"},
        {"td_audio.sound_spectrum_read(3, 77)", "sound_spectrum_read 3 77 null"},
        {"td_audio.sound_get_position_ms(3, 77)", "sound_get_position_ms 3 {0} 77"},
        {"td_audio.sound_get_volume(3, 77)", "sound_get_volume 3 {0} 77"},
        {"td_audio.sound_set_loop_state(3, 2)", "sound_set_loop_state 3 true"},
        {"td_audio.sound_create_v2(100, 1, 8000, 1, 0, 3, 440, 0.5)", "sound_create_v2 ptr"},
        {"td_audio.sound_kill(3)", "sound_kill 3"},
        {"td_audio.update()", "update"},
    };
    for (const Case& c : cases) {
        tdn::test::run(state.get(), c.call);
        EXPECT_EQ(last_call(), c.made) << c.call;
    }
    script.answer("sound_get_open_state", {0});
    script.outputs("sound_get_open_state", {100});
    // Two values are pushed: the plugin's return value first, then the output it filled in.
    EXPECT_EQ(results("td_audio.sound_get_open_state(3)"), "integer:0 integer:100");
}

TEST_F(LuaTest, ABufferSizePastAFullUserdatasBlockReadsNothing) {
    script.answer("sound_create_from_buffer", {8});
    // io.stdout is a full userdata: its block is a few words long.
    EXPECT_EQ(results("td_audio.sound_create_from_buffer(io.stdout, 100000, 0)"), "integer:0");
    // The expected text stops before the block's size, which depends on the platform's Lua build.
    EXPECT_TRUE(warned("td_audio.sound_create_from_buffer: 100000 bytes from a block of"));
    EXPECT_EQ(results("td_audio.sound_create_from_buffer(io.stdout, -1, 0)"), "integer:0");
    EXPECT_EQ(results("td_audio.sound_create_from_buffer(io.stdout, 0, 0)"), "integer:0");
    // A string is refused even though it holds more than the four bytes asked for; the buffer has
    // to be a userdata.
    EXPECT_EQ(results("td_audio.sound_create_from_buffer('bytes', 4, 0)"), "integer:0");
    for (const std::string& c : calls()) EXPECT_EQ(c.find("sound_create"), std::string::npos) << c;
    // Four bytes fit in the block, so this call does reach the plugin, with the 1 passed on as
    // true.
    EXPECT_EQ(results("td_audio.sound_create_from_buffer(io.stdout, 4, 1)"), "integer:8");
    EXPECT_EQ(last_call(), "sound_create_from_buffer {} 4 true");
}

TEST(LuaAudioOpener, WithoutAPrefixTheLibraryIsTdnAudio) {
    StatePtr s{luaL_newstate()};
    // The chunk below needs pairs, type and tostring from the standard libraries.
    luaL_openlibs(s.get());
    // A null prefix selects the default name, so the table is tdn_audio and the global td_audio
    // stays nil.
    luaopen_td_audio(s.get(), nullptr);
    EXPECT_EQ(tdn::test::eval(s.get(), R"(
        local n = 0
        for _, v in pairs(tdn_audio) do if type(v) == "function" then n = n + 1 end end
        return tostring(n) .. " " .. type(tdn_audio.sound_create_v2) .. " " .. tostring(td_audio))"),
              "23 function nil");
}

}  // namespace
