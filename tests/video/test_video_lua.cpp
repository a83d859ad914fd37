// td_av against the recording fake: its defaults without the plugin, the argument rules of the
// updates and the seek, and the entries that share a function or ignore an argument.

#include <gtest/gtest.h>

#include <lua.hpp>

#include "lua-libs/lua_results.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "video_fixture.h"

namespace {

using video_test::FakeTest;

// Joins FakeTest's engine, where the fake plugin answers from script and each creation raises
// loads, with a Lua state. results() gives the returned values as type:value pairs, so an integer
// 0 and a float 0.0 stay distinct.
class LuaTest : public tdn::test::WithLua<FakeTest> {};

// SetUp has registered the fake's file, so a load would succeed here. The zero in loads therefore
// shows that these entries never ask for one.
TEST_F(LuaTest, WithoutThePluginEntriesPushTheirDefaultsAndLoadNothing) {
    window();
    EXPECT_EQ(results("td_av.get_codec_name(1)"), "string: string:");
    EXPECT_EQ(results("td_av.get_streams_index(1)"), "integer:-1 integer:-1");
    EXPECT_EQ(results("td_av.get_num_frames(1)"), "integer:0 integer:0");
    EXPECT_EQ(results("td_av.video_get_frame_stats(1)"), "integer:0 integer:0");
    EXPECT_EQ(results("td_av.get_elapsed_time(1)"), "float:0.0");
    EXPECT_EQ(results("td_av.video_get_rotation(1)"), "float:0.0");
    EXPECT_EQ(results("td_av.video_init_texture_yuv420(1)"), "integer:0 integer:0 integer:0");
    EXPECT_EQ(results("td_av.video_init_texture_nv12(1)"), "integer:0 integer:0");
    EXPECT_EQ(results("td_av.video_update_texture_nv12(1, 2, 3, 4, 5)"), "integer:0");
    EXPECT_EQ(results("td_av.seek_frame_time(1, 5)"), "integer:0");
    // No value at all is pushed here, which is different from pushing a 0.
    EXPECT_EQ(results("td_av.stop_audio_video_processing(1)"), "");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(LuaTest, DecoderOpenLoadsThePluginAndPushesTheIdWhateverItIs) {
    // A negative id passes unchanged; it is not turned into the 0 of a failed open.
    script.answer("decoder_open", {-3});
    EXPECT_EQ(results("td_av.decoder_open('a.mp4', 2)"), "integer:-3");
    // The sound argument is an integer in Lua, and the 2 reaches the plugin as true.
    EXPECT_EQ(last_call(), "decoder_open \"a.mp4\" true");
    EXPECT_EQ(loads, 1);
}

TEST_F(LuaTest, DecoderOpenPushesZeroWithoutARegisteredPlugin) {
    // An empty file name takes the place of the one registered in SetUp, so the factory that
    // counts loads is not reached.
    ASSERT_TRUE(engine.register_plugin_filename("FFmpeg", ""));
    EXPECT_EQ(results("td_av.decoder_open('a.mp4', 1)"), "integer:0");
    EXPECT_EQ(results("td_av.hw_device_check('cuda')"), "integer:0");
    EXPECT_EQ(loads, 0);
}

TEST_F(LuaTest, UpdateValuesButTheLastPassThrough32BitsAndTheSeekTimeIsTruncated) {
    window();
    script.answer("video_init_texture_yuv420", {1});
    script.answer("video_update_texture_yuv420", {1});
    script.answer("video_update_texture_nv12", {1});
    // The texture entries do not load the plugin themselves, as the first test shows, so this call
    // does it. Its 0 is the unscripted answer.
    ASSERT_EQ(results("td_av.hw_device_check('x')"), "integer:0");
    const std::string ids = results("td_av.video_init_texture_yuv420(4)");
    int y = 0, u = 0, v = 0;
    ASSERT_EQ(std::sscanf(ids.c_str(), "integer:%d integer:%d integer:%d", &y, &u, &v), 3) << ids;
    const std::string nodes =
        "nodes:{" + std::to_string(y) + "," + std::to_string(u) + "," + std::to_string(v) + "}";
    // 4294967301 is 2^32 + 5 and arrives as 5. The -1 becomes a 32-bit -1 and widens to 2^64 - 1,
    // while the last value, 2^40, arrives whole.
    const std::string t = std::to_string(y) + ", 4294967301, " + std::to_string(u) + ", -1, " +
                          std::to_string(v) + ", 1099511627776";
    EXPECT_EQ(results("td_av.video_update_texture_yuv420(4, " + t + ")"), "integer:1");
    EXPECT_EQ(last_call(),
              "video_update_texture_yuv420 4 ptr " + nodes + " {5,18446744073709551615,1099511627776}");
    // The same number goes in both places: the first is cut to 5, the last keeps all its bits.
    EXPECT_EQ(results("td_av.video_update_texture_nv12(4, " + std::to_string(y) + ", 4294967301, " +
                      std::to_string(u) + ", 4294967301)"),
              "integer:1");
    EXPECT_EQ(last_call(), "video_update_texture_nv12 4 ptr nodes:{" + std::to_string(y) + "," +
                               std::to_string(u) + "} {5,4294967301}");
    // Truncation is toward zero, so -2.9 gives -2 and not -3. A numeric string is converted, and
    // 0/0, a NaN in Lua, becomes 0.
    for (auto [time, passed] : {std::pair{"2.9", "2"}, {"-2.9", "-2"}, {"'7'", "7"}, {"0/0", "0"}}) {
        results(std::string("td_av.seek_frame_time(3, ") + time + ")");
        EXPECT_EQ(last_call(), std::string("seek_frame_time 3 ") + passed) << time;
    }
    results("td_av.set_volume(3, 0.25)");
    EXPECT_EQ(last_call(), "audio_set_volume 3 0.25");
}

TEST_F(LuaTest, TextureEntriesShareTheirFunctionsAndIgnoreTheExtraArgument) {
    window();
    // Lua compares functions by identity, so true means one function under two names.
    EXPECT_EQ(results("td_av.video_update_texture == td_av.video_update_texture_rgb24"), "boolean:true");
    EXPECT_EQ(results("td_av.video_init_texture == td_av.video_init_texture_rgb24"), "boolean:true");
    script.answer("video_init_texture_rgb24", {1});
    ASSERT_EQ(results("td_av.hw_device_check('x')"), "integer:0");
    const std::string a = results("td_av.video_init_texture(7, 99)");
    const std::string made = last_call();
    const std::string b = results("td_av.video_init_texture(7)");
    EXPECT_NE(a, "integer:0");
    // Each call makes a new texture with its own id. The journal lines are therefore compared only
    // up to "node:", where the 99 would show if it were passed on.
    EXPECT_NE(a, b);
    EXPECT_EQ(made.substr(0, made.find("node:")), "video_init_texture_rgb24 7 ptr ");
    EXPECT_EQ(last_call().substr(0, last_call().find("node:")), "video_init_texture_rgb24 7 ptr ");
}

TEST_F(LuaTest, FrameStatsPushTheDroppedCountFirst) {
    script.answer("get_video_frame_stats", {9});
    script.answer("get_video_frame_stats_2", {2});
    ASSERT_EQ(results("td_av.hw_device_check('x')"), "integer:0");
    // The script's plain key answers the first output and the _2 key the second, so 9 is the shown
    // count and 2 the dropped one. Lua gets them in reverse.
    EXPECT_EQ(results("td_av.video_get_frame_stats(1)"), "integer:2 integer:9");
    script.answer("video_stream_get_index", {0});
    script.answer("audio_stream_get_index", {1});
    EXPECT_EQ(results("td_av.get_streams_index(1)"), "integer:0 integer:1");
}

}  // namespace
