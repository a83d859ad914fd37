// Bad input to the real plugin on the "No Output" back-end: files cut short or unknown, records out
// of range, ids and handles it does not hold, volumes that are not numbers, null outputs; the
// argument sweep of td_audio with a sound playing, with and without a window; and no device.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "audio_real.h"
#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"

namespace {

using namespace audio_test;

// Gives the real plugin bad input and checks that it refuses it, writes defined outputs and still
// works afterwards. The fixture picks the null back-end and then loads the plugin, so playback
// runs without a sound card. Most checks go through the exports; the PCM stream has its own test,
// which talks to the plugin interface directly. The Lua sweep calls the td_audio functions with
// odd arguments while a sound plays. The last test builds on RealTest instead, because it needs a
// different back-end set before loading.
class FaultTest : public RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        // Must come before load(): OpenAL Soft reads its driver list from the environment when it
        // starts.
        setenv("ALSOFT_DRIVERS", "null", 1);
        load();
    }
    // The id the next sound gets, found by making one.
    int next_id() {
        int id = 0;
        // A small valid record: 10 ms, one channel, 8000 Hz. The sound stays in the plugin, so a
        // second call gives the following id unless something else took one in between.
        EXPECT_TRUE(tdn_audio_sound_create_v2(10, 1, 8000, 0, 0, 1, 100, 0.5f, &id));
        return id;
    }
};

TEST_F(FaultTest, BytesThatAreNoSoundOrCutShortMakeNoSoundAndLeaveNoRecord) {
    write_sine(dir / "sine.wav", 44100, 440, 0.5);
    // A well-formed file; its three channels are the reason it is refused.
    write_sine(dir / "three.wav", 44100, 440, 0.1, 3);
    std::vector<unsigned char> wav = file_bytes(dir / "sine.wav");
    std::vector<unsigned char> three = file_bytes(dir / "three.wav");
    // The header still announces all 22050 frames (44100 * 0.5), while about half of their bytes
    // are there.
    std::vector<unsigned char> cut(wav.begin(), wav.begin() + static_cast<long>(wav.size() / 2));
    // The RIFF header takes 12 bytes and the format chunk another 24, so 30 bytes end in the
    // middle of the format chunk.
    std::vector<unsigned char> header(wav.begin(), wav.begin() + 30);
    std::vector<unsigned char> noise(4000, 0x5A);
    const int before = next_id();
    struct Case {
        const char* what;
        std::vector<unsigned char>* bytes;
    };
    for (const Case& c : {Case{"cut in half", &cut}, Case{"header only", &header}, Case{"no format", &noise},
                          Case{"three channels", &three}}) {
        // Whole and streamed sounds must both refuse at creation, so a streamed one may not put
        // the error off until it is played.
        for (int streamed : {0, 1}) {
            // Starts at a value no creator gives, to show that failure writes 0 here.
            int id = -9;
            EXPECT_FALSE(tdn_audio_sound_create_from_buffer(c.bytes->data(), c.bytes->size(), streamed, &id))
                << c.what;
            EXPECT_EQ(id, 0) << c.what;
        }
    }
    std::ofstream(dir / "empty.wav").close();
    int id = -9;
    EXPECT_FALSE(tdn_audio_sound_create((dir / "empty.wav").c_str(), 1, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create((dir / "missing.wav").c_str(), 1, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create("", 1, 0, &id));
    // No failed creator took an id or left a sound behind.
    EXPECT_EQ(next_id(), before + 1);
    int state = 0;
    unsigned int value = 7;
    // This id has not been given out. The export still answers true and reports state -1, with the
    // 7 in value replaced by 0.
    EXPECT_TRUE(tdn_audio_sound_get_open_state(before + 2, &state, &value));
    EXPECT_EQ(state, -1);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(warned("FMOD sound_create_from_buffer: the bytes: the file is cut short"));
}

TEST_F(FaultTest, RecordsOutsideTheGeneratorsRangesMakeNoSound) {
    struct Case {
        int duration, channels, rate, waveform;
        float frequency, amplitude;
    };
    // NaN compares false with everything, so a check that merely asks whether a value is too low
    // or too high would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row has one field out of range and the rest valid. Several sit one step past a limit:
    // 600001 ms, 7999 and 192001 Hz, and a 4001 Hz tone at a rate of 8000, where half the rate is
    // 4000.
    const Case cases[] = {
        {0, 1, 8000, 0, 100, 0.5f},    {-1, 1, 8000, 0, 100, 0.5f}, {600001, 1, 8000, 0, 100, 0.5f},
        {10, 0, 8000, 0, 100, 0.5f},   {10, 3, 8000, 0, 100, 0.5f}, {10, 1, 7999, 0, 100, 0.5f},
        {10, 1, 192001, 0, 100, 0.5f}, {10, 1, 8000, 5, 100, 0.5f}, {10, 1, 8000, -1, 100, 0.5f},
        {10, 1, 8000, 0, 4001, 0.5f},  {10, 1, 8000, 0, nan, 0.5f}, {10, 1, 8000, 0, 100, nan},
        {10, 1, 8000, 0, 100, 1.5f},   {10, 1, 8000, 0, -1, 0.5f},
    };
    for (const Case& c : cases) {
        int id = -9;
        EXPECT_FALSE(tdn_audio_sound_create_v2(c.duration, c.channels, c.rate, c.waveform, 0, 1, c.frequency,
                                               c.amplitude, &id))
            << c.duration << " " << c.channels << " " << c.rate << " " << c.waveform;
        EXPECT_EQ(id, 0);
    }
    // An update out of range is taken into the record, and refused at the next play.
    const int s = next_id();
    // Three channels are refused at creation, but the update merely stores them and answers true.
    // The sound is made from its record again at play, and that is where it fails.
    EXPECT_TRUE(tdn_audio_sound_update_audio_data_params(s, 10, 3, 8000, 0, 0, 1, 100, 0.5f));
    unsigned long long handle = 0;
    EXPECT_FALSE(tdn_audio_sound_play(s, &handle));
    // Valid values bring the same sound back after the refused play. Its length is then the new 50
    // ms, not the 10 ms it was created with.
    EXPECT_TRUE(tdn_audio_sound_update_audio_data_params(s, 50, 2, 16000, 4, 1, 7, 0, 0.5f));
    EXPECT_TRUE(tdn_audio_sound_play(s, &handle));
    unsigned int ms = 0;
    EXPECT_TRUE(tdn_audio_sound_get_duration_ms(s, &ms));
    EXPECT_EQ(ms, 50u);
}

TEST_F(FaultTest, IdsAndHandlesThePluginDoesNotHoldAreRefused) {
    const int s = next_id();
    unsigned long long handle = 0;
    ASSERT_TRUE(tdn_audio_sound_play(s, &handle));
    float v = 0;
    unsigned int ms = 0;
    unsigned long long count = 0;
    // Near misses of the real handle: zero, the next number, one with bit 16 flipped, all bits
    // set, and the low 16 bits alone. The whole value has to match, not a part of it.
    const unsigned long long stale[] = {0, handle + 1, handle ^ (1ull << 16), ~0ull, handle & 0xFFFF};
    for (unsigned long long h : stale) {
        EXPECT_FALSE(tdn_audio_sound_get_volume(s, &v, h)) << h;
        EXPECT_FALSE(tdn_audio_sound_set_paused(s, true, h)) << h;
        EXPECT_FALSE(tdn_audio_sound_spectrum_read(s, h, nullptr)) << h;
    }
    // The handle names an instance of its own sound only.
    EXPECT_FALSE(tdn_audio_sound_get_volume(s + 1, &v, handle));
    EXPECT_FALSE(tdn_audio_sound_play(999, &handle));
    EXPECT_FALSE(tdn_audio_sound_get_duration_ms(999, &ms));
    EXPECT_FALSE(tdn_audio_sound_set_loop_state(999, true));
    EXPECT_FALSE(tdn_audio_sound_update_audio_data_params(999, 10, 1, 8000, 0, 0, 1, 100, 0.5f));
    // Killing an id that does not exist still answers true, unlike the other calls on 999 above.
    EXPECT_TRUE(tdn_audio_sound_kill(999));
    // A 10 ms sound ends; its handle is refused from then on, and a new play gets another handle.
    ASSERT_TRUE(wait_for([&] { return !tdn_audio_sound_get_position_ms(s, &ms, handle); }, 5));
    bool playing = true;
    // An ended instance is not an error for is_playing: the call answers true and writes false
    // into playing.
    EXPECT_TRUE(tdn_audio_sound_is_playing(s, &playing, handle));
    EXPECT_FALSE(playing);
    unsigned long long again = 0;
    ASSERT_TRUE(tdn_audio_sound_play(s, &again));
    // A new play may not reuse the old number, or a caller still holding the old handle would
    // control the new instance.
    EXPECT_NE(again, handle);
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_num_values(s, &count, handle));
    // Killing the sound ends its instances.
    tdn_audio_sound_kill(s);
    EXPECT_FALSE(tdn_audio_sound_get_volume(s, &v, again));
}

TEST_F(FaultTest, VolumesThatAreNotGainsAndNullOutputsAreRefused) {
    int s = 0;
    // Two seconds and looped, so the instance cannot end while the checks below use its handle.
    ASSERT_TRUE(tdn_audio_sound_create_v2(2000, 1, 8000, 0, 1, 1, 100, 0.5f, &s));
    unsigned long long handle = 0;
    ASSERT_TRUE(tdn_audio_sound_play(s, &handle));
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f})
        EXPECT_FALSE(tdn_audio_sound_set_volume(s, bad, handle)) << bad;
    EXPECT_TRUE(tdn_audio_sound_set_volume(s, 0.25f, handle));
    float v = 0;
    EXPECT_TRUE(tdn_audio_sound_get_volume(s, &v, handle));
    // 0.25 is exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(v, 0.25f);
    EXPECT_FALSE(tdn_audio_sound_get_volume(s, nullptr, handle));
    EXPECT_FALSE(tdn_audio_sound_get_position_ms(s, nullptr, handle));
    EXPECT_FALSE(tdn_audio_sound_get_duration_ms(s, nullptr));
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_num_values(s, nullptr, handle));
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_value(s, 0, nullptr, handle));
    unsigned long long count = 7;
    // Asking for the count before a read is allowed and gives 0, replacing the 7; asking for a
    // value then is refused, since index 0 is already past the end.
    EXPECT_TRUE(tdn_audio_sound_spectrum_get_num_values(s, &count, handle));
    EXPECT_EQ(count, 0u) << "nothing read yet";
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_value(s, 0, &v, handle));
    ASSERT_TRUE(tdn_audio_sound_spectrum_read(s, handle, "hann"));
    // Index 512 is past the end after a read, so the highest index there can be is 511.
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_value(s, 512, &v, handle));
    EXPECT_FALSE(tdn_audio_sound_spectrum_get_value(s, ~0ull, &v, handle));
    unsigned int state_value = 0;
    // Called on the plugin itself to pass a null output. The state is returned, not written, so it
    // is still 0 for this ready sound.
    EXPECT_EQ(dynamic_cast<tdc::FmodPlugin*>(slot())->sound_get_open_state(s, nullptr), 0);
    EXPECT_EQ(dynamic_cast<tdc::FmodPlugin*>(slot())->sound_get_open_state(s, &state_value), 0);
    // A play without a handle plays all the same.
    EXPECT_TRUE(tdn_audio_sound_play(s, nullptr));
}

TEST_F(FaultTest, APcmStreamRefusesWhatItCannotPlay) {
    // The stream calls are made on the plugin's own interface, which the slot gives after a cast.
    auto* audio = dynamic_cast<tdc::FmodPlugin*>(slot());
    unsigned long long handle = 0;
    EXPECT_EQ(audio->pcm_stream_open(7999, 2, &handle), 0);
    EXPECT_EQ(audio->pcm_stream_open(48000, 3, &handle), 0);
    const int stream = audio->pcm_stream_open(48000, 1, &handle);
    ASSERT_GT(stream, 0);
    // One frame more than a single call may queue. The stream is mono, so one sample is one frame
    // and size() is the frame count.
    std::vector<short> samples(tdc::kPcmStreamMaxFrames + 1);
    EXPECT_FALSE(audio->pcm_stream_queue(stream, nullptr, 10));
    EXPECT_FALSE(audio->pcm_stream_queue(stream, samples.data(), 0));
    EXPECT_FALSE(audio->pcm_stream_queue(stream, samples.data(), samples.size()));
    // Turning this count into bytes would wrap around to a small number, so it has to be refused
    // as a frame count.
    EXPECT_FALSE(audio->pcm_stream_queue(stream, samples.data(), ~0ull));
    // Full: refused until some has played.
    size_t queued = 0;
    while (audio->pcm_stream_queue(stream, samples.data(), tdc::kPcmStreamMaxFrames)) ++queued;
    EXPECT_EQ(queued, tdc::kPcmStreamMaxQueuedFrames / tdc::kPcmStreamMaxFrames);
    // Streams and sounds share the int ids but not their calls: a stream cannot be played as a
    // sound, and below a sound cannot be queued to or closed as a stream.
    EXPECT_FALSE(tdn_audio_sound_play(stream, &handle));
    unsigned int ms = 0;
    EXPECT_FALSE(tdn_audio_sound_get_duration_ms(stream, &ms));
    int s = next_id();
    EXPECT_FALSE(audio->pcm_stream_queue(s, samples.data(), 10));
    EXPECT_FALSE(audio->pcm_stream_close(s));
    EXPECT_TRUE(audio->pcm_stream_close(stream));
    EXPECT_FALSE(audio->pcm_stream_close(stream));
}

// td_audio's entries given ids of a sound and a playing instance first, then every kind of value.
std::string sweep_with_ids(int sound, unsigned long long handle) {
    tdn::test::StatePtr s{luaL_newstate()};
    lua_host_register_libraries(nullptr, s.get(), false);
    lua_host_register_td_libraries(s.get(), "td_");
    // Each function is called under pcall with eight argument lists, twice per list: after the
    // sound's id and handle, then alone. That makes 16 calls. Errors are gathered, not raised, so
    // one run reports them all, and the names are sorted because pairs has no fixed order. An
    // empty result means no call raised an error.
    return tdn::test::eval(s.get(),
                           "local ids = {" + std::to_string(sound) + ", " + std::to_string(handle) + R"(}
        local tails = {
          {}, {-1, -1, -1, -1, -1, -1, -1, -1}, {0/0, 1/0, -1/0, 1e308, -1e308, 0/0, 1/0, -1/0},
          {math.maxinteger, math.mininteger, math.maxinteger}, {"", "x", {}, true, print},
          {io.stdout, 18446744073709551615, 1}, {string.rep("a", 70000)}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
        }
        local failures = {}
        local names = {}
        for k, v in pairs(td_audio) do if type(v) == "function" then names[#names + 1] = k end end
        table.sort(names)
        for _, name in ipairs(names) do
          for _, tail in ipairs(tails) do
            local ok, err = pcall(td_audio[name], ids[1], ids[2], table.unpack(tail))
            if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
            ok, err = pcall(td_audio[name], table.unpack(tail))
            if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
          end
        end
        td_audio.update()
        return table.concat(failures, "\n"))");
}

TEST_F(FaultTest, TheArgumentSweepPassesWithASoundPlayingWithAndWithoutAWindow) {
    int s = 0;
    // Three seconds, stereo and looped, so that an instance is playing when the sweep begins.
    ASSERT_TRUE(tdn_audio_sound_create_v2(3000, 2, 22050, 2, 1, 1, 300, 0.5f, &s));
    unsigned long long handle = 0;
    ASSERT_TRUE(tdn_audio_sound_play(s, &handle));
    EXPECT_EQ(tdn::test::sweep(), "");
    EXPECT_EQ(sweep_with_ids(s, handle), "");
    // The same two sweeps run again with a window in the kernel, since entries may take another
    // path once there is one.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
    EXPECT_EQ(sweep_with_ids(s, handle), "");
    // The plugin still plays afterwards.
    int tone = 0;
    // Made anew because the sweep also calls sound_kill with the id of the sound above.
    ASSERT_TRUE(tdn_audio_sound_create_v2(100, 1, 8000, 0, 0, 1, 100, 0.5f, &tone));
    EXPECT_TRUE(tdn_audio_sound_play(tone, &handle));
}

TEST_F(RealTest, WithoutASoundDeviceThePluginLoadsAndMakesNothing) {
    // The wave writer with no file to write does not open.
    setenv("ALSOFT_CONF", TDN_AUDIO_WAVE_CONF, 1);
    unsetenv("TDN_AUDIO_OUT");
    unsetenv("ALSOFT_DRIVERS");
    load();
    int id = -9;
    EXPECT_FALSE(tdn_audio_sound_create_v2(100, 1, 8000, 0, 0, 1, 100, 0.5f, &id));
    EXPECT_EQ(id, 0);
    unsigned char bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(tdn_audio_sound_create_from_buffer(bytes, 4, 0, &id));
    // The plugin is loaded, so this false comes from the missing device and not from a missing
    // plugin.
    EXPECT_FALSE(tdn_audio_update());
    unsigned long long handle = 0;
    EXPECT_FALSE(tdn_audio_sound_play(1, &handle));
    EXPECT_TRUE(warned("FMOD init: no sound device"));
    EXPECT_TRUE(warned("there is no sound device"));
}

}  // namespace
