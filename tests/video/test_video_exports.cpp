// The video and decoder families against the recording fake: which exports load the plugin and
// how often it is started, what reaches each slot, the texture records the creators leave, and
// the audio plugin's hand-over.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "tdn/mesh.h"
#include "video_fixture.h"

namespace {

using test_fakes::PluginExport;
using video_test::FakeTest;

// Tests take this count before and after a refused call; an equal count shows that the call left
// no texture record behind in that registry.
size_t textures_in(tdn::SceneRegistry* registry) { return registry->list(tdn::RECORD_KIND_TEXTURE).size(); }
// The scene's registry and a window's own registry are separate lists, so the tests that check for
// leftovers count in both.
tdn::SceneRegistry* scene() { return tdn::engine_kernel()->scene->registry.get(); }
// Looks only in the window's own registry, so a record found here shows that the window has it,
// whatever the scene's list holds. Callers check the result for null before reading it.
tdn::TextureRecord* texture_record(tdn::Window3d* w, int id) {
    return tdn::record_cast<tdn::TextureRecord>(tdn::scene_registry_find_in_list_by_id(
        w->registry.get(), tdn::RECORD_KIND_TEXTURE, static_cast<tdn::u32>(id)));
}

// Counts whole-string matches, so the arguments are part of the key: "set_audio_plugin ptr" does
// not count an entry "set_audio_plugin null", and "start" matches only the bare call.
size_t count_of(const std::vector<std::string>& calls, const std::string& call) {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
}

// Builds the table behind the loading test. Each row has a label, whether the call loads the
// plugin when it is not loaded yet, the call itself, and the journal text of the slot it reaches.
// That text is empty for the rows that do not load, and for stream_open, whose entry contains a
// node id known only at run time.
std::vector<PluginExport> exports() {
    // The out-values are static because the lambdas capture nothing and run after this function
    // has returned; ordinary locals could not be named in them and would be gone by then.
    static int i = 0;
    static float f = 0;
    static double d = 0;
    static char name[128];
    return {
        {"ffmpeg_load_plugin", true, [] { return tdn_ffmpeg_load_plugin(); }, "start"},
        {"video_init", true, [] { return tdn_video_init(); }, "start"},
        {"set_option_1i", true, [] { return tdn_video_set_option_1i("threads", 2); },
         "set_option_1i \"threads\" 2"},
        {"set_option_str", true, [] { return tdn_video_set_option_str("hw_device", ""); },
         "set_option_str \"hw_device\" \"\""},
        {"stream_open", true, [] { return tdn_video_stream_open(0, &i, "a.mp4", 1, 1); }, ""},
        {"hw_device_check", true, [] { return tdn_av_hw_device_check(0, "cuda"); },
         "hw_device_check \"cuda\""},
        {"hw_decoder_is_initialized", true, [] { return tdn_av_hw_decoder_is_initialized(0, 3, "cuda"); },
         "hw_decoder_is_initialized 3 \"cuda\""},
        {"decoder_open", true, [] { return tdn_av_decoder_open(0, "a.mp4", true, &i); },
         "decoder_open \"a.mp4\" true"},
        {"grab_frame", false, [] { return tdn_video_stream_grab_frame(0, 1); }, ""},
        {"stream_close", false, [] { return tdn_video_stream_close(0, 1); }, ""},
        {"get_framerate", false, [] { return tdn_video_get_framerate(0, 1, &d); }, ""},
        {"get_duration", false, [] { return tdn_video_get_duration(0, 1, &i); }, ""},
        {"convert", false, [] { return tdn_video_convert_frame_time_to_frame_number(0, 1, 5, &i); }, ""},
        {"seek_frame", false, [] { return tdn_video_seek_frame(0, 1, 5); }, ""},
        {"seek_frame_time", false, [] { return tdn_video_seek_frame_time(0, 1, 5); }, ""},
        {"decoder_close", false, [] { return tdn_av_decoder_close(0, 3); }, ""},
        {"start_thread", false, [] { return tdn_av_start_processing_thread(0, 3, true, true); }, ""},
        {"stop_thread", false, [] { return tdn_av_stop_processing_thread(0, 3); }, ""},
        {"process_frame", false, [] { return tdn_av_process_frame(0, 3, true, true); }, ""},
        {"frame_stats", false, [] { return tdn_av_get_video_frame_stats(3, &i, &i); }, ""},
        {"init_rgb24", false, [] { return tdn_av_video_init_texture_rgb24(0, 3, &i); }, ""},
        {"update_rgb24", false, [] { return tdn_av_video_update_texture_rgb24(0, 3, 1); }, ""},
        {"init_yuv420", false, [] { return tdn_av_video_init_texture_yuv420(0, 3, &i, &i, &i); }, ""},
        {"update_yuv420", false, [] { return tdn_av_video_update_texture_yuv420(0, 3, 1, 1, 1, 1, 1, 1); },
         ""},
        {"init_nv12", false, [] { return tdn_av_video_init_texture_nv12(0, 3, &i, &i); }, ""},
        {"update_nv12", false, [] { return tdn_av_video_update_texture_nv12(0, 3, 1, 1, 1, 1); }, ""},
        {"video_index", false, [] { return tdn_av_video_stream_get_index(0, 3, &i); }, ""},
        {"audio_index", false, [] { return tdn_av_audio_stream_get_index(0, 3, &i); }, ""},
        {"set_volume", false, [] { return tdn_av_audio_set_volume(0, 3, 0.5f); }, ""},
        {"pause", false, [] { return tdn_av_pause(0, 3, true); }, ""},
        {"reset_streams", false, [] { return tdn_av_reset_streams(0, 3); }, ""},
        {"elapsed", false, [] { return tdn_av_get_elapsed_time(0, 3, &f); }, ""},
        {"duration", false, [] { return tdn_av_get_duration(0, 3, &i); }, ""},
        {"resolution", false, [] { return tdn_av_video_get_resolution(0, 3, &i, &i); }, ""},
        {"num_frames", false, [] { return tdn_av_get_num_frames(0, 3, &i, &i); }, ""},
        {"codec_name", false, [] { return tdn_av_get_codec_name(0, 3, name, name); }, ""},
        {"seek", false, [] { return tdn_av_seek_frame_time(0, 3, 100); }, ""},
        {"rotation", false, [] { return tdn_av_get_rotation(0, 3, &f); }, ""},
    };
}

TEST_F(FakeTest, LoadingExportsLoadThePluginAndTheOthersAnswerFalseWithoutIt) {
    window();
    // The two numbers are the rows flagged true and the rows flagged false in the table, 8 and 30.
    // A row added to the table has to be counted here as well.
    expect_loading_and_cached(exports(), loads, 8, 30);
}

TEST_F(FakeTest, ThePluginIsStartedTwiceWhenItLoadsAndOnceMoreByVideoInit) {
    window();
    int id = 0;
    // An unscripted slot answers false, so success has to be scripted. The answer stays in force
    // for later calls, which is why the second open below needs no new one.
    script.answer("video_stream_open", {1});
    ASSERT_TRUE(tdn_video_stream_open(0, &id, "/v/a.mp4", 1, 1));
    EXPECT_EQ(count_of(calls(), "start"), 2u);
    EXPECT_EQ(loads, 1);
    // Emptying the journal makes the next count cover the second open alone; otherwise the two
    // starts of the first load would still be in it.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_video_stream_open(0, &id, "/v/a.mp4", 1, 1));
    EXPECT_EQ(count_of(calls(), "start"), 0u);
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_video_init());
    // Comparing the whole list, not a count, shows that with the plugin already loaded
    // tdn_video_init makes this one call and no other.
    EXPECT_EQ(calls(), std::vector<std::string>{"start"});
    // A start that fails is what tdn_video_init answers.
    script.fail("start");
    EXPECT_FALSE(tdn_video_init());
}

TEST_F(FakeTest, StreamOpenPassesMode2AsSuchAndEveryOtherModeAs1) {
    tdn::Window3d* w = window();
    script.answer("video_stream_open", {1});
    // Each pair is the mode given and the mode the plugin must receive. The value is not clamped
    // to the nearest valid one: 5 becomes 1, not 2, and 0 and -2 also become 1.
    for (auto [mode, passed] : {std::pair{2, 2}, {5, 1}, {1, 1}, {0, 1}, {-2, 1}}) {
        int id = 0;
        ASSERT_TRUE(tdn_video_stream_open(0, &id, "/v/a.mp4", 1, mode));
        // The expected entry is built from the id the export wrote, so a match shows that the node
        // handed to the plugin is the same one the caller gets back.
        EXPECT_EQ(last_call(), "video_stream_open ptr node:" + std::to_string(id) + " \"/v/a.mp4\" " +
                                   std::to_string(passed))
            << mode;
        tdn::TextureRecord* record = texture_record(w, id);
        ASSERT_NE(record, nullptr);
        // A stream's record is already marked compiled when the open returns, unlike the records
        // of the decoder's init forms, which start out uncompiled.
        EXPECT_TRUE(record->compiled);
    }
}

TEST_F(FakeTest, AFailedStreamOpenLeavesNoRecordAndWritesNoId) {
    tdn::Window3d* w = window();
    // Loading here leaves the slot's own false answer as the cause of the first failure, since no
    // answer is scripted for video_stream_open in this test.
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    const size_t in_scene = textures_in(scene()), in_copy = textures_in(w->registry.get());
    // Starts at a value unlike any id, so that a write on the failing path, even of 0, would show.
    int id = -4;
    EXPECT_FALSE(tdn_video_stream_open(0, &id, "/v/bad.mp4", 1, 1));
    EXPECT_FALSE(tdn_video_stream_open(0, &id, nullptr, 1, 1));
    EXPECT_EQ(id, -4);
    EXPECT_EQ(textures_in(scene()), in_scene);
    EXPECT_EQ(textures_in(w->registry.get()), in_copy);
}

TEST_F(FakeTest, PerTextureExportsCheckTheOutPointerAndTheNodeBeforeCallingThePlugin) {
    window();
    script.answer("video_stream_open", {1});
    int id = 0;
    ASSERT_TRUE(tdn_video_stream_open(0, &id, "/v/a.mp4", 1, 1));
    // A mesh gives an id that exists but belongs to the wrong kind of node, while 999999 below
    // stands for an id with no node. Both must be refused.
    int mesh = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
    // Drops the entries of the setup, so the empty journal expected below speaks for the refused
    // calls only.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_video_get_framerate(0, id, nullptr));
    EXPECT_FALSE(tdn_video_get_duration(0, id, nullptr));
    EXPECT_FALSE(tdn_video_convert_frame_time_to_frame_number(0, id, 1, nullptr));
    double fps = 0;
    EXPECT_FALSE(tdn_video_get_framerate(0, mesh, &fps));
    EXPECT_FALSE(tdn_video_seek_frame(0, 999999, 1));
    EXPECT_TRUE(calls().empty()) << ::testing::PrintToString(calls());

    script.answer("video_get_framerate", {12.5});
    script.answer("video_convert_frame_time_to_frame_number", {7});
    ASSERT_TRUE(tdn_video_get_framerate(0, id, &fps));
    EXPECT_EQ(fps, 12.5);
    int frame = 0;
    // The time 600 goes in and the scripted 7 comes out, so the result is the plugin's answer and
    // is not worked out by the export.
    ASSERT_TRUE(tdn_video_convert_frame_time_to_frame_number(0, id, 600, &frame));
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(last_call(), "video_convert_frame_time_to_frame_number node:" + std::to_string(id) + " 600");
    // Closing answers true although no answer is scripted for its slot. The texture's node
    // outlives the close: the seeks below use the same id and still reach the plugin.
    EXPECT_TRUE(tdn_video_stream_close(0, id));
    EXPECT_EQ(last_call(), "video_stream_close node:" + std::to_string(id));
    // The slot's bool.
    EXPECT_FALSE(tdn_video_seek_frame_time(0, id, 5));
    script.answer("video_seek_frame_time", {1});
    EXPECT_TRUE(tdn_video_seek_frame_time(0, id, 5));
}

TEST_F(FakeTest, DecoderOpenWithoutALoadedAudioPluginHandsNothingOverAndLoadsNone) {
    // Makes the audio plugin available without loading it, so audio_loads staying 0 shows that
    // opening a decoder does not pull it in.
    offer_audio();
    script.answer("decoder_open", {0});
    int id = -1;
    EXPECT_FALSE(tdn_av_decoder_open(0, "a.mp4", false, &id));
    // A decoder handle of 0 means failure, yet it is still written over the -1. This differs from
    // a failed stream open, which leaves the caller's id alone.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(audio_loads, 0);
    EXPECT_EQ(count_of(calls(), "set_audio_plugin ptr"), 0u);
    script.answer("decoder_open", {4});
    EXPECT_TRUE(tdn_av_decoder_open(0, "a.mp4", true, &id));
    EXPECT_EQ(id, 4);
    // The out-pointer is optional here: the open still succeeds with null, and the handle is just
    // not reported.
    EXPECT_TRUE(tdn_av_decoder_open(0, "a.mp4", true, nullptr));
    EXPECT_EQ(audio_loads, 0);
}

TEST_F(FakeTest, EveryOpenHandsTheLoadedAudioPluginOverFirst) {
    offer_audio();
    // Asking for the audio plugin is what loads it, and it has to be loaded before the opens for
    // them to have something to hand over.
    ASSERT_NE(tdn::get_fmod_plugin(), nullptr);
    script.answer("decoder_open", {2});
    int id = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, "a.mp4", true, &id));
    ASSERT_TRUE(tdn_av_decoder_open(0, "b.mp4", true, &id));
    std::vector<std::string> made;
    // Keeps only entries that begin with one of the two names, as rfind with position 0 tests a
    // prefix. Start calls and the like drop out, leaving the order of hand-over and open, which
    // must repeat for each open.
    for (const std::string& c : calls())
        if (c.rfind("set_audio_plugin", 0) == 0 || c.rfind("decoder_open", 0) == 0) made.push_back(c);
    EXPECT_EQ(made, (std::vector<std::string>{"set_audio_plugin ptr", "decoder_open \"a.mp4\" true",
                                              "set_audio_plugin ptr", "decoder_open \"b.mp4\" true"}));
}

TEST_F(FakeTest, UnloadingTheAudioPluginHandsTheVideoPluginNullFirst) {
    offer_audio();
    tdc::Plugin* audio = tdn::get_fmod_plugin();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    tdc::Journal::get().clear();
    EXPECT_EQ(engine.unload_plugin(audio->get_id()), 1);
    // Reads the raw journal, whose entries carry the plugin's name, because the order being
    // checked runs across two plugins.
    const std::vector<std::string> all = tdc::Journal::get().entries();
    ASSERT_GE(all.size(), 2u);
    // The video plugin holds a pointer to the audio plugin, so it must be given null before the
    // audio plugin stops; in the reverse order it would keep a pointer to a stopped plugin.
    EXPECT_EQ(all[0], "FFmpeg.set_audio_plugin null");
    EXPECT_EQ(all[1], "FMOD.stop");
    // And at shut-down, whatever the order of unloading.
    ASSERT_NE(tdn::get_fmod_plugin(), nullptr);
    tdc::Journal::get().clear();
    engine.plugins_unload_all();
    // Exactly one null is expected: none would leave the pointer in place, and two would mean that
    // the hand-over ran again during the same shut-down.
    EXPECT_EQ(count_of(calls(), "set_audio_plugin null"), 1u);
}

TEST_F(FakeTest, InitFormsMakeTheirRecordsInArrayOrderAndNoneWhenTheSlotFails) {
    tdn::Window3d* w = window();
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    script.answer("video_init_texture_yuv420", {1});
    int y = 0, u = 0, v = 0;
    ASSERT_TRUE(tdn_av_video_init_texture_yuv420(0, 5, &y, &u, &v));
    EXPECT_EQ(last_call(), "video_init_texture_yuv420 5 ptr nodes:{" + std::to_string(y) + "," +
                               std::to_string(u) + "," + std::to_string(v) + "}");
    // Ids grow as records are made, so y < u < v shows the creation order, and the entry above
    // shows that the plugin received the nodes in that same order.
    EXPECT_LT(y, u);
    EXPECT_LT(u, v);
    for (int id : {y, u, v}) {
        tdn::TextureRecord* r = texture_record(w, id);
        ASSERT_NE(r, nullptr);
        // Making the record does not compile it; after a successful init the three textures exist
        // but are still marked uncompiled.
        EXPECT_FALSE(r->compiled);
    }

    // The baseline is taken after the successful init, so its three textures are included and only
    // leftovers of the failing calls could change the counts.
    const size_t in_scene = textures_in(scene()), in_copy = textures_in(w->registry.get());
    int a = -1, b = -1, c = -1;
    // A failing slot, and null out-pointers (refused before anything is made or called).
    script.answer("video_init_texture_yuv420", {0});
    EXPECT_FALSE(tdn_av_video_init_texture_yuv420(0, 5, &a, &b, &c));
    // The nv12 and rgb24 slots have no scripted answer in this test, so they fail as the yuv420
    // slot now does.
    EXPECT_FALSE(tdn_av_video_init_texture_nv12(0, 5, &a, &b));
    EXPECT_FALSE(tdn_av_video_init_texture_rgb24(0, 5, &a));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_av_video_init_texture_rgb24(0, 5, nullptr));
    // One null among valid pointers refuses the whole call, and a and c stay unwritten.
    EXPECT_FALSE(tdn_av_video_init_texture_yuv420(0, 5, &a, nullptr, &c));
    EXPECT_FALSE(tdn_av_video_init_texture_nv12(0, 5, nullptr, &b));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(textures_in(scene()), in_scene);
    EXPECT_EQ(textures_in(w->registry.get()), in_copy);
}

TEST_F(FakeTest, UpdatesCheckEveryIdBeforeCallingThePlugin) {
    window();
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    script.answer("video_init_texture_nv12", {1});
    script.answer("video_update_texture_nv12", {1});
    script.answer("video_update_texture_yuv420", {1});
    int y = 0, uv = 0, mesh = 0;
    ASSERT_TRUE(tdn_av_video_init_texture_nv12(0, 2, &y, &uv));
    ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
    tdc::Journal::get().clear();
    // The bad id is placed last here, first in the next call and third in the yuv420 call, so a
    // check that stopped at the first good id would let a call through to the plugin.
    EXPECT_FALSE(tdn_av_video_update_texture_nv12(0, 2, y, 1, mesh, 2));
    EXPECT_FALSE(tdn_av_video_update_texture_nv12(0, 2, mesh, 1, uv, 2));
    EXPECT_FALSE(tdn_av_video_update_texture_yuv420(0, 2, y, 1, uv, 1, 999999, 1));
    EXPECT_TRUE(calls().empty());
    // 0xFFFFFFFFFF is 1099511627775, which needs 40 bits. Finding it whole in the journal shows
    // that the value beside each texture id is not cut to 32 bits on the way.
    EXPECT_TRUE(tdn_av_video_update_texture_nv12(0, 2, y, 4, uv, 0xFFFFFFFFFFull));
    EXPECT_EQ(last_call(), "video_update_texture_nv12 2 ptr nodes:{" + std::to_string(y) + "," +
                               std::to_string(uv) + "} {4,1099511627775}");
    // The same id may appear twice in one update. The ids are passed in argument order, neither
    // sorted nor merged, and each keeps its value: uv with 1, y with 2, uv with 3.
    EXPECT_TRUE(tdn_av_video_update_texture_yuv420(0, 2, uv, 1, y, 2, uv, 3));
    EXPECT_EQ(last_call(), "video_update_texture_yuv420 2 ptr nodes:{" + std::to_string(uv) + "," +
                               std::to_string(y) + "," + std::to_string(uv) + "} {1,2,3}");
}

TEST_F(FakeTest, WindowZeroWithTwoWindowsOnAThreadThatOwnsNoneAnswersFalse) {
    tdn::Window3d* w = window();
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    // Both slots are scripted to succeed, so a false answer on the other thread can come only from
    // the window lookup.
    script.answer("video_init_texture_rgb24", {1});
    script.answer("video_stream_open", {1});
    int id = 0;
    // Names the window by its id to get a valid texture, so the update and the grab below are not
    // refused for a bad texture id.
    ASSERT_TRUE(tdn_av_video_init_texture_rgb24(static_cast<int>(w->id), 1, &id));
    // With a second window there is no longer a single one that 0 could stand for on a thread
    // without its own.
    window();
    const size_t in_scene = textures_in(scene());
    tdc::Journal::get().clear();
    std::thread([id] {
        int other = -1;
        EXPECT_FALSE(tdn_av_video_init_texture_rgb24(0, 1, &other));
        EXPECT_FALSE(tdn_av_video_update_texture_rgb24(0, 1, id));
        EXPECT_FALSE(tdn_video_stream_open(0, &other, "/a.mp4", 1, 1));
        EXPECT_FALSE(tdn_video_stream_grab_frame(0, id));
        EXPECT_EQ(other, -1);
    }).join();
    EXPECT_TRUE(calls().empty()) << ::testing::PrintToString(calls());
    EXPECT_EQ(textures_in(scene()), in_scene);
}

TEST_F(FakeTest, CodecNamesAreCopiedWholeUpTo127CharactersAndANullBufferIsSkipped) {
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    const std::string forty(40, 'c');
    const std::string long_name(300, 'L');
    // Only the pointer is given to the script, so both strings are locals that live until the test
    // ends.
    script.answer_pointer("get_codec_name", forty.c_str());
    script.answer_pointer("get_codec_name_2", long_name.c_str());
    char first[128], second[128];
    // Filling the buffers with 'x' exposes a missing terminator: without a zero at index 40, the
    // first name would read on into the x's.
    std::memset(first, 'x', sizeof first);
    std::memset(second, 'x', sizeof second);
    ASSERT_TRUE(tdn_av_get_codec_name(0, 1, first, second));
    EXPECT_EQ(std::string(first), forty);
    // Of 300 characters 127 are kept, and the last of the 128 bytes holds the terminator.
    EXPECT_EQ(std::string(second), std::string(127, 'L'));
    std::memset(first, 'x', sizeof first);
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_av_get_codec_name(0, 1, first, nullptr));
    EXPECT_EQ(std::string(first), forty);
    // The skipped buffer also skips its slot: get_codec_name_2 is not called at all.
    EXPECT_EQ(calls(), std::vector<std::string>{"get_codec_name 1"});
    // A plugin that answers null gives an empty name.
    script.answer_pointer("get_codec_name", nullptr);
    ASSERT_TRUE(tdn_av_get_codec_name(0, 1, first, nullptr));
    EXPECT_STREQ(first, "");
}

TEST_F(FakeTest, GettersWriteWhatTheTableSaysInItsOrder) {
    ASSERT_TRUE(tdn_ffmpeg_load_plugin());
    script.answer("get_video_frame_stats", {11});
    script.answer("get_video_frame_stats_2", {3});
    int shown = 0, dropped = 0;
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_av_get_video_frame_stats(6, &shown, &dropped));
    // The second value is fetched first: the _2 slot fills dropped with 3, then the plain slot
    // fills shown with 11. Swapping the two calls would break this comparison.
    EXPECT_EQ(calls(), (std::vector<std::string>{"get_video_frame_stats_2 6", "get_video_frame_stats 6"}));
    EXPECT_EQ(shown, 11);
    EXPECT_EQ(dropped, 3);
    // Here one null pointer refuses the call, while the duration and frame-count getters below
    // accept null and answer true.
    EXPECT_FALSE(tdn_av_get_video_frame_stats(6, nullptr, &dropped));
    float f = 0;
    EXPECT_FALSE(tdn_av_get_rotation(0, 6, nullptr));
    EXPECT_FALSE(tdn_av_get_elapsed_time(0, 6, nullptr));
    EXPECT_FALSE(tdn_av_video_stream_get_index(0, 6, nullptr));
    // Null pointers skipped, true.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_av_get_duration(0, 6, nullptr));
    int frames = 0;
    EXPECT_TRUE(tdn_av_get_num_frames(0, 6, nullptr, &frames));
    // A single entry covers both calls above: the duration getter made no plugin call for its null
    // pointer, and the frame getter asked only for the value it could store.
    EXPECT_EQ(calls(), std::vector<std::string>{"get_num_frames_2 6"});
    // process_frame answers the result slot.
    script.answer("process_frame_result", {1});
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_av_process_frame(0, 6, true, false));
    EXPECT_EQ(calls(), (std::vector<std::string>{"process_frame 6 true false", "process_frame_result 6"}));
    // Volume, pause and reset answer true whatever the plugin did.
    EXPECT_TRUE(tdn_av_audio_set_volume(0, 6, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(tdn_av_pause(0, 6, true));
    EXPECT_TRUE(tdn_av_reset_streams(0, 6));
    EXPECT_TRUE(tdn_av_get_rotation(0, 6, &f));
}

}  // namespace
